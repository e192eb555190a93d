#pragma once

#include <cstdint>

// One hold-to-repeat key of the menu pages that step through a list with the rotate keys: steps
// at once, then once every interval while held.
struct MenuAutoRepeat
{
    uint8_t repeating = 0;
    float timer = 0.0f;
    // True when the held key should step in this frame.
    bool Advance(bool held, float interval, float frameTime);
};

// "game.Input.AutoRepeatNextPrevButton" (default 0.5 s), the live record: the options may change
// it while a page is open.
float MenuAutoRepeatInterval();

// Maps the live key bindings into the control record, then steps back (-1) on the held
// rotate-left command and on (+1) on the held rotate-right one, each with its own repeat.
void StepWithRotateKeys(MenuAutoRepeat& previous, MenuAutoRepeat& next, void (*step)(int32_t direction));
