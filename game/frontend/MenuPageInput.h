#pragma once

// Input shared by the menu pages (single race, campaign, high scores, encyclopedia): the way back
// to the main menu by Back or Escape, and the rotate keys' hold-to-repeat stepping.

#include <cstdint>

// Menu sound 1 and a switch of the top phase to the main menu; nothing while a phase request of
// this frame is still pending, so a second event of the same frame cannot switch twice.
void ReturnToMainMenu();

// The page's input handler: a press of Escape returns to the main menu.
void HandleMenuPageEscape();

// One hold-to-repeat key: steps at once, then once every interval while held.
struct MenuAutoRepeat
{
    uint8_t repeating = 0;
    float timer = 0.0f;
    // True when the held key should step in this frame.
    bool Advance(bool held, float interval, float frameTime);
};

// Which way the held rotate keys step in this frame: -1, +1 or 0, from the live key bindings
// mapped into the global control record, rotate-left being previous and rotate-right next, each
// with its own repeat; "game.Input.AutoRepeatNextPrevButton" seconds between repeats.
struct MenuStepKeys
{
    MenuAutoRepeat previous;
    MenuAutoRepeat next;
    // Both directions may step in one frame; the callback gets -1 first, then +1.
    template <typename Step>
    void Run(Step&& step)
    {
        bool back = false, on = false;
        Poll(back, on);
        if (back)
            step(-1);
        if (on)
            step(+1);
    }
    void Poll(bool& back, bool& on);
};
