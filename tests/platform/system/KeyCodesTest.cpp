/*
 * These tests pin the mapping from SDL scancodes to the stored key codes, and from those codes to
 * the names shown for them. Chosen anchor values guard individual entries, while sweeps over the
 * full input range check that the lookup is defined everywhere and that neither codes nor names
 * collide by accident. Both functions are called directly, so no window or started input is
 * needed. Code 0 means that a scancode has no key code, and the name lookup answers it with an
 * empty string.
 */
#include "platform/system/KeyCodes.h"
#include "platform/system/System.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace sys = platform::system;
using platform::system::detail::KeyCodeFromScancode;

// Codes that saves and bindings hold: a wrong entry here silently rebinds a player's controls.
TEST(KeyCodes, ScancodesGiveTheStoredCodes) {
    const std::pair<SDL_Scancode, int> anchors[] = {
        {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_1, 2},      {SDL_SCANCODE_0, 11},    {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_RETURN, 28},  {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30},    {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_Z, 44},     {SDL_SCANCODE_M, 50},    {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56},    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_F1, 59},   {SDL_SCANCODE_F9, 67},
        {SDL_SCANCODE_F10, 68},     {SDL_SCANCODE_F11, 87},   {SDL_SCANCODE_F12, 88},  {SDL_SCANCODE_F15, 102},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_RALT, 184},   {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200},  {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_LEFT, 203},   {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_KP_7, 71},    {SDL_SCANCODE_KP_0, 82},  {SDL_SCANCODE_KP_PERIOD, 83},
    };
    // The SDL name in the message identifies the failing key, as the codes alone say little.
    for (const auto& [scancode, code] : anchors)
        EXPECT_EQ(KeyCodeFromScancode(scancode), code) << SDL_GetScancodeName(scancode);
}

TEST(KeyCodes, TableIsTotalAndOneToOne) {
    // Every key of a full-size ISO or ANSI keyboard has a code.
    for (int scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_KP_PERIOD; ++scancode)
        EXPECT_NE(KeyCodeFromScancode(scancode), 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    // SDL numbers the modifier keys in a block of their own, far above the main range, so the loop
    // above does not reach them.
    for (int scancode = SDL_SCANCODE_LCTRL; scancode <= SDL_SCANCODE_RGUI; ++scancode)
        EXPECT_NE(KeyCodeFromScancode(scancode), 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    EXPECT_NE(KeyCodeFromScancode(SDL_SCANCODE_NONUSBACKSLASH), 0);

    // Defined for every value; two keys share a code only where keyboards send the same one.
    const std::set<std::set<int>> shared = {{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
                                            {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE}};
    // Inverts the mapping: each code collects the scancodes that produce it, so a set with more
    // than one member is a shared code.
    std::map<int, std::set<int>> byCode;
    // Starts below zero and runs past SDL's last scancode to cover out-of-range input as well;
    // such values must still give a code from 0 to 255.
    for (int scancode = -5; scancode < SDL_NUM_SCANCODES + 5; ++scancode) {
        int code = KeyCodeFromScancode(scancode);
        ASSERT_GE(code, 0);
        ASSERT_LE(code, 255);
        // Many scancodes may map to 0, so it is left out of the check for sharing.
        if (code != 0) byCode[code].insert(scancode);
    }
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_UNKNOWN), 0);
    for (const auto& [code, scancodes] : byCode)
        if (scancodes.size() > 1) {
            // The whole set has to match an allowed one. A third scancode landing on the backslash
            // code would fail even though the other two may share it.
            EXPECT_TRUE(shared.count(scancodes)) << "code " << code << " shared";
        }
}

TEST(KeyNames, EveryCodeHasItsOwnShortName) {
    const std::map<int, std::string> fixed = {
        {200, "UP"},      {208, "DOWN"},    {203, "LEFT"},      {205, "RIGHT"},   {29, "L CTRL"},
        {157, "R CTRL"},  {42, "L SHIFT"},  {54, "R SHIFT"},    {201, "PG UP"},   {209, "PG DOWN"},
        {181, "NUM /"},   {56, "L ALT"},    {184, "R ALT"},     {28, "ENTER"},    {156, "NUM ENTER"},
        {210, "INSERT"},  {211, "DELETE"},  {199, "HOME"},      {207, "END"}};
    std::set<std::string> seen;
    for (int code = 1; code < 256; ++code) {
        std::string name(sys::KeyName(code));
        EXPECT_FALSE(name.empty()) << code;
        EXPECT_LE(name.size(), 19u) << code;
        // insert reports false when the name is already there, which catches two codes that would
        // look the same to a player.
        EXPECT_TRUE(seen.insert(name).second) << "repeated name " << name;
        if (auto it = fixed.find(code); it != fixed.end()) {
            EXPECT_EQ(name, it->second);
        }
    }
    // Valid codes run from 1 to 255; the values just outside, 0 and 256, get an empty name like
    // those further off.
    for (int code : {0, -1, 256, 1000}) EXPECT_EQ(sys::KeyName(code), "") << code;
    EXPECT_EQ(sys::KeyName(30), "A");
    EXPECT_EQ(sys::KeyName(57), "SPACE");
    // A code without a name of its own falls back to its number, which keeps names non-empty and
    // distinct.
    EXPECT_EQ(sys::KeyName(85), "KEY 85");
}
