/*
 * Turns held rotate keys into single list steps: StepWithRotateKeys refreshes the control record
 * from the bindings, then feeds each key's state to its own repeat timer.
 */
#include "game/frontend/MenuAutoRepeat.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "game/frontend/COptionsSettings.h"
#include "game/race/CInputMessage.h"

// With an interval of 0.5 and frames of 0.25, a key held from frame 1 steps in frames 1, 5 and 8.
// Release clears the timer, so the next press steps at once.
bool MenuAutoRepeat::Advance(bool held, float interval, float frameTime)
{
    if (!held)
    {
        repeating = 0;
        timer = 0.0f;
        return false;
    }
    bool step = false;
    if (!repeating)
    {
        repeating = 1;
        step = true;
    }
    else if (timer > interval)
    {
        // The next step follows in the next frame.
        repeating = 0;
        timer = 0.0f;
    }
    timer += frameTime;
    return step;
}

float MenuAutoRepeatInterval()
{
    static const float* interval = OvConfig::GetFloat("game.Input.AutoRepeatNextPrevButton", 0.5f);
    return *interval;
}

void StepWithRotateKeys(MenuAutoRepeat& previous, MenuAutoRepeat& next, void (*step)(int32_t direction))
{
    CInputMessage& input = CInputMessage::Global();
    COptionsSettings::Get().keyBindings.MapToCommands(&input);
    const float frameTime = OvTimer::Get().frameTimeF;
    const float interval = MenuAutoRepeatInterval();
    if (previous.Advance(input.rotateLeft != 0, interval, frameTime))
        step(-1);
    // Not an else: with both keys held, one frame can step back and then on.
    if (next.Advance(input.rotateRight != 0, interval, frameTime))
        step(+1);
}
