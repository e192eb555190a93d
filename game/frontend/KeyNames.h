#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

// The names the controls page shows for bindings. Keyboard codes are the stored ones (set-1 scan
// codes, 0x80 added for the extended keys), named as a US keyboard labels them. Code 0 is no key
// and has the empty name; every other code has a name no other code shares ("KEY <code>" where
// the keyboard has no label), so rows showing the same name hold the same binding.
OvString GetKeyName(int32_t code);

// "MOUSE <code + 1>" with the mouse flag, else "JOY <code + 1>" with the joystick flag, else the
// key's name.
OvString GetBindingName(int32_t code, bool mouse, bool joystick);
