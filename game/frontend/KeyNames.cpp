/*
 * Translates a binding's code and device flags into the text shown for it. GetBindingName picks
 * the device and hands keyboard codes to GetKeyName, which searches two constant tables in turn
 * and falls back to a numbered name. No state is kept between calls.
 */
#include "game/frontend/KeyNames.h"

#include <iterator>
#include <string>

namespace
{
struct NamedKey
{
    int32_t code;
    const char* name;
};

// Fixed names of the keys whose scan codes alone would be ambiguous (the extended ones) and of
// the modifiers.
constexpr NamedKey kFixedNames[] = {
    {200, "UP"},      {208, "DOWN"},    {203, "LEFT"},      {205, "RIGHT"},  {29, "L CTRL"},
    {157, "R CTRL"},  {42, "L SHIFT"},  {54, "R SHIFT"},    {201, "PG UP"},  {181, "NUM /"},
    {56, "L ALT"},    {184, "R ALT"},   {28, "ENTER"},      {156, "NUM ENTER"}, {210, "INSERT"},
    {211, "DELETE"},  {199, "HOME"},    {207, "END"},       {209, "PG DOWN"},
};

// Every other labelled key.
constexpr NamedKey kKeyNames[] = {
    {1, "ESC"},          {2, "1"},           {3, "2"},            {4, "3"},           {5, "4"},
    {6, "5"},            {7, "6"},           {8, "7"},            {9, "8"},           {10, "9"},
    {11, "0"},           {12, "-"},          {13, "="},           {14, "BACKSPACE"},  {15, "TAB"},
    {16, "Q"},           {17, "W"},          {18, "E"},           {19, "R"},          {20, "T"},
    {21, "Y"},           {22, "U"},          {23, "I"},           {24, "O"},          {25, "P"},
    {26, "["},           {27, "]"},          {30, "A"},           {31, "S"},          {32, "D"},
    {33, "F"},           {34, "G"},          {35, "H"},           {36, "J"},          {37, "K"},
    {38, "L"},           {39, ";"},          {40, "'"},           {41, "`"},          {43, "\\"},
    {44, "Z"},           {45, "X"},          {46, "C"},           {47, "V"},          {48, "B"},
    {49, "N"},           {50, "M"},          {51, ","},           {52, "."},          {53, "/"},
    {55, "NUM *"},       {57, "SPACE"},      {58, "CAPS LOCK"},   {59, "F1"},         {60, "F2"},
    {61, "F3"},          {62, "F4"},         {63, "F5"},          {64, "F6"},         {65, "F7"},
    {66, "F8"},          {67, "F9"},         {68, "F10"},         {69, "NUM LOCK"},   {70, "SCROLL LOCK"},
    {71, "NUM 7"},       {72, "NUM 8"},      {73, "NUM 9"},       {74, "NUM -"},      {75, "NUM 4"},
    {76, "NUM 5"},       {77, "NUM 6"},      {78, "NUM +"},       {79, "NUM 1"},      {80, "NUM 2"},
    {81, "NUM 3"},       {82, "NUM 0"},      {83, "NUM ."},       {86, "< >"},        {87, "F11"},
    {88, "F12"},         {100, "F13"},       {101, "F14"},        {102, "F15"},       {141, "NUM ="},
    {179, "NUM ,"},      {183, "PRINT SCREEN"}, {197, "PAUSE"},   {219, "L WIN"},     {220, "R WIN"},
    {221, "MENU"},
};

// Linear search for the first row with this code. Null means the table has none, and GetKeyName
// then moves on to its next source of a name.
const char* FindName(const NamedKey* table, size_t count, int32_t code)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].code == code)
            return table[i].name;
    return nullptr;
}

// The joined std::string is a temporary that lives until the end of the full expression, so its
// text is still valid while the OvString is constructed.
OvString Numbered(const char* prefix, int32_t number) { return OvString((prefix + std::to_string(number)).c_str()); }
}  // namespace

OvString GetKeyName(int32_t code)
{
    if (code == 0)
        return OvString();
    // No code is in both tables, so the order of the two searches does not affect a result today.
    // A code added to both would take its fixed name.
    if (const char* name = FindName(kFixedNames, std::size(kFixedNames), code))
        return OvString(name);
    if (const char* name = FindName(kKeyNames, std::size(kKeyNames), code))
        return OvString(name);
    // Code 84, for example, is in neither table and becomes "KEY 84".
    return Numbered("KEY ", code);
}

OvString GetBindingName(int32_t code, bool mouse, bool joystick)
{
    // Button codes count from 0 and their names from 1, so code 0 with the mouse flag is "MOUSE
    // 1". The flags have to be tested before GetKeyName, which would give that code the empty
    // name.
    if (mouse)
        return Numbered("MOUSE ", code + 1);
    if (joystick)
        return Numbered("JOY ", code + 1);
    return GetKeyName(code);
}
