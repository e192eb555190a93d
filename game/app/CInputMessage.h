#pragma once

#include <cstdint>

// The control record of one craft for one frame: the game tick fills the player's from the mouse
// and the joystick, the key bindings its command bytes. Only the fields the shell writes are here
// yet; the race adds the rest.
struct CInputMessage
{
    uint8_t commands[13] = {};
    int32_t mouseDeltaX = 0;
    int32_t mouseDeltaY = 0;

    void Reset() { *this = CInputMessage(); }
};

// The player's record, cleared at the start of every game tick.
CInputMessage& GlobalControlRecord();
