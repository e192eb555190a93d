#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

// Hides a change of screen behind a full-screen colour: fades a colour frame in over everything,
// runs the callback once the screen is covered (it queues the phase requests), then fades the
// frame out over the new screen. UI input is off meanwhile. The frame belongs to the UI manager
// and is looked up by name each time. Main thread only.
class CPhaseFader
{
public:
    using Callback = void (*)();

    enum State : int32_t
    {
        Idle = 0,
        FadingIn = 1,
        FadingOut = 2,  // the callback has run
    };

    static CPhaseFader& Get();

    // Speed in alpha units per second; callers pass 2.0 and opaque black.
    void Start(Callback callback, float speed, float r, float g, float b, float a);
    // Once a frame from the game tick, after the input record and before the phase requests
    // are applied, so that requests the callback queues take effect in the same tick.
    void Update();

    int32_t State() const { return state; }
    const OvString& FrameName() const { return frameName; }

private:
    int32_t state = Idle;
    Callback callback = nullptr;
    OvString frameName{"CFadingPhase_UIFader"};
};
