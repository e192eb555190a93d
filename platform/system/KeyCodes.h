#pragma once
// Internal: the translation of SDL scancodes into the game's keyboard codes.

namespace platform::system::detail {

// Keyboard code 0-255 of an SDL scancode; 0 for scancodes (or values) the game has no code for.
int KeyCodeFromScancode(int scancode);

}  // namespace platform::system::detail
