#pragma once

#include <string>
#include <string_view>
#include <vector>

// Refuses what the configuration dialect would silently misread, so authors find it at build
// time instead of as a wrong value in the game. Each message is "<file>:<line>: <what>".
std::vector<std::string> CheckIniText(std::string_view fileName, std::string_view text);

// The UI file's own rules, on top of the above: a widget name in [Components] holds no '.' (the
// key would not split into file, section and key), a list's (a name with "$ColumnWidths") no '$',
// and every colour is '#' and 8 hex digits
// ("$Color" keys, "TextColorNormal", "CaptionColor", "DefaultColor", "SelectedColor", the third
// field of "$Shadow", and any field written with '#').
std::vector<std::string> CheckUiIniText(std::string_view fileName, std::string_view text);
