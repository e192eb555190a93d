/*
 * Handles input for menu pages: Escape leads back to the main menu, and the rotate keys repeat
 * while held. Poll refreshes the control record from the live bindings before it feeds the two
 * repeat timers, and adds one frame's time per call, so it is meant to run once a frame.
 */
#include "game/frontend/MenuPageInput.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvTimer.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/race/CInputMessage.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick2 = 1;

float RepeatInterval()
{
    // The live record: the options may change it while a page is open.
    static const float* interval = OvConfig::GetFloat("game.Input.AutoRepeatNextPrevButton", 0.5f);
    return *interval;
}
}  // namespace

void ReturnToMainMenu()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    // While a phase request is waiting, a further call neither plays the sound nor queues a second
    // switch.
    if (phases.PendingRequests() > 0)
        return;
    PlayMenuSound(kClick2);
    phases.Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
}

void HandleMenuPageEscape()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        ReturnToMainMenu();
}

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
    // Also runs in the frame that re-arms, so that time counts towards the next interval: at 0.5
    // with frames of 0.25, steps fall in frames 1, 5 and 8.
    timer += frameTime;
    return step;
}

void MenuStepKeys::Poll(bool& back, bool& on)
{
    CInputMessage& input = CInputMessage::Global();
    COptionsSettings::Get().keyBindings.MapToCommands(&input);
    const float frameTime = OvTimer::Get().frameTimeF;
    const float interval = RepeatInterval();
    // Both repeats advance on each call, because a timer clears only when it sees its key up.
    back = previous.Advance(input.rotateLeft != 0, interval, frameTime);
    on = next.Advance(input.rotateRight != 0, interval, frameTime);
}
