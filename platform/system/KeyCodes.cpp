/*
 * Turns SDL scancodes into keyboard codes from 0 to 255 and gives those codes display names. Two
 * constant lists hold the data, and the first lookup in each unpacks it into an array indexed by
 * scancode or by code, so later lookups are a range check and one read. Code 0 stands for no key:
 * unlisted scancodes map to it and its name is empty. The lists meet only in the code number, so a
 * code added to the first but not the second shows up as "KEY" and its number. Two scancodes may
 * share a code, as with 43 and 160, so the translation cannot be run backwards.
 */
#include "platform/system/KeyCodes.h"

#include "platform/system/System.h"

#include <SDL_scancode.h>

#include <array>
#include <string>
#include <utility>

namespace platform::system {
namespace {

// The keyboard codes are the PC set-1 scan codes of the keys, with 0x80 added for the extended
// (E0-prefixed) ones: the numbering that saves and key bindings store.
constexpr std::pair<SDL_Scancode, int> kScancodeTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},           {SDL_SCANCODE_4, 5},          {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},           {SDL_SCANCODE_7, 8},          {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},          {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},     {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},          {SDL_SCANCODE_W, 17},         {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},          {SDL_SCANCODE_T, 20},         {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},          {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},          {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_LCTRL, 29},     {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},          {SDL_SCANCODE_D, 32},         {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},          {SDL_SCANCODE_H, 35},         {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},          {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    // The ISO '#' key sits where the ANSI backslash is and sends the same scan code.
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},          {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},          {SDL_SCANCODE_B, 48},         {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},          {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},      {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},       {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F2, 60},        {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},         {SDL_SCANCODE_F5, 63},        {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},         {SDL_SCANCODE_F8, 66},        {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},        {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_8, 72},      {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},   {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},       {SDL_SCANCODE_KP_PLUS, 78},   {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_KP_3, 81},      {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},  {SDL_SCANCODE_SYSREQ, 84},    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},        {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},       {SDL_SCANCODE_F15, 102},      {SDL_SCANCODE_F16, 103},
    {SDL_SCANCODE_F17, 104},       {SDL_SCANCODE_F18, 105},      {SDL_SCANCODE_F19, 106},
    {SDL_SCANCODE_F20, 107},       {SDL_SCANCODE_F21, 108},      {SDL_SCANCODE_F22, 109},
    {SDL_SCANCODE_F23, 110},       {SDL_SCANCODE_INTERNATIONAL2, 112}, {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_F24, 118},       {SDL_SCANCODE_INTERNATIONAL4, 121}, {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125}, {SDL_SCANCODE_KP_EQUALS, 141}, {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_STOP, 149},      {SDL_SCANCODE_AUDIONEXT, 153}, {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_MUTE, 160},
    // Keyboards report their mute key under either name.
    {SDL_SCANCODE_AUDIOMUTE, 160},
    {SDL_SCANCODE_CALCULATOR, 161}, {SDL_SCANCODE_AUDIOPLAY, 162}, {SDL_SCANCODE_AUDIOSTOP, 164},
    {SDL_SCANCODE_VOLUMEDOWN, 174}, {SDL_SCANCODE_VOLUMEUP, 176}, {SDL_SCANCODE_AC_HOME, 178},
    {SDL_SCANCODE_KP_COMMA, 179},  {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},      {SDL_SCANCODE_PAUSE, 197},    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},     {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},      {SDL_SCANCODE_RGUI, 220},     {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_POWER, 222},     {SDL_SCANCODE_SLEEP, 223},    {SDL_SCANCODE_AC_SEARCH, 229},
    {SDL_SCANCODE_AC_BOOKMARKS, 230}, {SDL_SCANCODE_AC_REFRESH, 231}, {SDL_SCANCODE_AC_STOP, 232},
    {SDL_SCANCODE_AC_FORWARD, 233}, {SDL_SCANCODE_AC_BACK, 234}, {SDL_SCANCODE_COMPUTER, 235},
    {SDL_SCANCODE_MAIL, 236},      {SDL_SCANCODE_MEDIASELECT, 237},
};

// Names of the codes, in capitals like the names the controls page shows for the arrows and the
// modifiers (which are the same here).
constexpr std::pair<int, const char*> kNameTable[] = {
    {1, "ESC"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"},
    {10, "9"}, {11, "0"}, {12, "-"}, {13, "="}, {14, "BACKSPACE"}, {15, "TAB"}, {16, "Q"},
    {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {26, "["}, {27, "]"}, {28, "ENTER"}, {29, "L CTRL"}, {30, "A"}, {31, "S"},
    {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, ";"},
    {40, "'"}, {41, "`"}, {42, "L SHIFT"}, {43, "\\"}, {44, "Z"}, {45, "X"}, {46, "C"},
    {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "/"},
    {54, "R SHIFT"}, {55, "NUM *"}, {56, "L ALT"}, {57, "SPACE"}, {58, "CAPS LOCK"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"},
    {66, "F8"}, {67, "F9"}, {68, "F10"}, {69, "NUM LOCK"}, {70, "SCROLL LOCK"}, {71, "NUM 7"},
    {72, "NUM 8"}, {73, "NUM 9"}, {74, "NUM -"}, {75, "NUM 4"}, {76, "NUM 5"}, {77, "NUM 6"},
    {78, "NUM +"}, {79, "NUM 1"}, {80, "NUM 2"}, {81, "NUM 3"}, {82, "NUM 0"}, {83, "NUM ."},
    {84, "SYS REQ"}, {86, "OEM 102"}, {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"},
    {102, "F15"}, {103, "F16"}, {104, "F17"}, {105, "F18"}, {106, "F19"}, {107, "F20"},
    {108, "F21"}, {109, "F22"}, {110, "F23"}, {112, "KANA"}, {115, "ABNT C1"}, {118, "F24"},
    {121, "CONVERT"}, {123, "NOCONVERT"}, {125, "YEN"}, {126, "ABNT C2"}, {141, "NUM ="},
    {144, "PREV TRACK"}, {145, "AT"}, {146, "COLON"}, {147, "UNDERLINE"}, {148, "KANJI"},
    {149, "STOP"}, {150, "AX"}, {151, "UNLABELED"}, {153, "NEXT TRACK"}, {156, "NUM ENTER"},
    {157, "R CTRL"}, {160, "MUTE"}, {161, "CALCULATOR"}, {162, "PLAY/PAUSE"},
    {164, "MEDIA STOP"}, {174, "VOLUME DOWN"}, {176, "VOLUME UP"}, {178, "WEB HOME"},
    {179, "NUM ,"}, {181, "NUM /"}, {183, "PRINT SCREEN"}, {184, "R ALT"}, {197, "PAUSE"},
    {199, "HOME"}, {200, "UP"}, {201, "PG UP"}, {203, "LEFT"}, {205, "RIGHT"}, {207, "END"},
    {208, "DOWN"}, {209, "PG DOWN"}, {210, "INSERT"}, {211, "DELETE"}, {219, "L WIN"},
    {220, "R WIN"}, {221, "MENU"}, {222, "POWER"}, {223, "SLEEP"}, {227, "WAKE"},
    {229, "WEB SEARCH"}, {230, "WEB FAVORITES"}, {231, "WEB REFRESH"}, {232, "WEB STOP"},
    {233, "WEB FORWARD"}, {234, "WEB BACK"}, {235, "MY COMPUTER"}, {236, "MAIL"},
    {237, "MEDIA SELECT"},
};

// Unpacks the pair list on the first call. The language runs the initialiser of a local static
// once, even when threads race for it, and the array is only read afterwards.
const std::array<int, SDL_NUM_SCANCODES>& ScancodeTable() {
    static const std::array<int, SDL_NUM_SCANCODES> table = [] {
        // The empty braces set each entry to 0, which is what makes an unlisted scancode come out
        // as "no code".
        std::array<int, SDL_NUM_SCANCODES> codes{};
        // The scancode is the index and the code the value, so listing two scancodes with one code
        // is fine, but of two lines with the same scancode the later would win. Backslash and the
        // ISO '#' key fill two entries with 43.
        for (const auto& [scancode, code] : kScancodeTable) codes[scancode] = code;
        return codes;
    }();
    // Handing out a reference spares a copy of the whole array on each key event; the static
    // outlives its callers.
    return table;
}

// Builds the 256 names in two passes, generic names first and real ones over them, so each code
// but 0 ends up with some text to show.
const std::array<std::string, 256>& NameTable() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> names;
        // Starts at 1 so that code 0 keeps an empty name. Code 85, which the name list leaves out,
        // stays "KEY 85".
        for (int code = 1; code < 256; ++code) names[code] = "KEY " + std::to_string(code);
        // Has to come after the generic pass, which would otherwise wipe the real names: code 28
        // is first "KEY 28", then "ENTER". The codes index the array unchecked, so a new line in
        // the list must stay within 0 to 255.
        for (const auto& [code, name] : kNameTable) names[code] = name;
        return names;
    }();
    // The strings are not changed after this, which keeps the views that KeyName hands out valid.
    return table;
}

}  // namespace

namespace detail {

// Looks the scancode up in the unpacked table. Right Ctrl, for example, gives 157, which is 29 for
// left Ctrl plus 0x80, and those are the two entries CtrlDown tests in the device state.
int KeyCodeFromScancode(int scancode) {
    // The array index is unchecked, so both ends are tested here; SDL_NUM_SCANCODES is itself one
    // past the last entry.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    // May still be 0 for a scancode in range, so callers cannot tell an unlisted key from a bad
    // value.
    return ScancodeTable()[scancode];
}

}  // namespace detail

// Returns a view into the static name table, so nothing is copied and the text stays valid for the
// caller to keep. 28 gives "ENTER", 85 gives "KEY 85" and 0 an empty view.
std::string_view KeyName(int keyCode) {
    // Codes may come from stored bindings, so values outside the table are answered with an empty
    // view instead of an index past the end.
    if (keyCode < 0 || keyCode > 255) return {};
    return NameTable()[keyCode];
}

}  // namespace platform::system
