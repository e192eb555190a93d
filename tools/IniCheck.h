#pragma once

#include <string>
#include <string_view>
#include <vector>

// Refuses what the configuration dialect would silently misread, so authors find it at build
// time instead of as a wrong value in the game. Each message is "<file>:<line>: <what>".
std::vector<std::string> CheckIniText(std::string_view fileName, std::string_view text);
