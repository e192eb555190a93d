#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvTimer.h"
#include "game/app/CGameApplication.h"
#include "game/app/CGameContext.h"
#include "game/race/CInputMessage.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"

namespace
{
constexpr int32_t kKeyF9 = 67;
constexpr int32_t kModifierKeys[] = {56, 184, 29, 157, 42, 54};  // Alt, Ctrl and Shift, left and right

bool ModifierHeld(const OvInput& input)
{
    for (int32_t key : kModifierKeys)
        if (input.keyboardNow[key])
            return true;
    return false;
}

// Sound effects are muted and the music paused while another program has the focus.
void FollowFocus()
{
    OvAudioDevice& audio = OvAudioDevice::Instance();
    if (OvAppWindow::IsApplicationForeground())
    {
        if (audio.AreEffectsMuted())
            audio.SetEffectsMuted(false);
        if (audio.IsMusicPaused())
            audio.ResumeMusic();
    }
    else
    {
        if (!audio.AreEffectsMuted())
            audio.SetEffectsMuted(true);
        if (!audio.IsMusicPaused())
            audio.PauseMusic();
    }
}
}  // namespace

void EngineTickCallback()
{
    OvProfileScope section(110, "Tick");
    GameTick(CGameContext::Get());
}

void GameTick(CGameContext& context)
{
    FollowFocus();
    CInputMessage& record = CInputMessage::Global();
    record.Reset();

    OvInput& input = OvInput::Get();
    if (!ModifierHeld(input) && input.ConsumeKeyPress(kKeyF9))
        context.showFps = !context.showFps;

    const COptionsSettings& options = COptionsSettings::Get();
    record.mouseDeltaX += static_cast<int32_t>(input.mouseState.x * options.mouseSensitivity);
    float deltaY = input.mouseState.y * options.mouseSensitivity;
    if (options.keyBindings.invertMouse)
        deltaY = -deltaY;
    record.mouseDeltaY += static_cast<int32_t>(deltaY);

    ReadJoystickInput();

    // The fader's callback queues phase requests: they are applied in this same tick.
    CPhaseFader::Get().Update();

    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.ProcessRequests();
    phases.Tick();
}

int32_t JoystickAxisValue(int32_t axis, float deadZone)
{
    constexpr int32_t kCentre = 32767;
    int32_t zone = static_cast<int32_t>(deadZone * 32767.0);
    // A dead zone of the whole half axis would divide by zero: keep one step of travel.
    if (zone < 0)
        zone = 0;
    if (zone > kCentre - 1)
        zone = kCentre - 1;
    int32_t offset = axis - kCentre;
    if ((offset < 0 ? -offset : offset) <= zone)
        return 0;
    double travel = offset + (axis < kCentre ? zone : -zone);
    // The positive half is one step longer than the negative: keep both within 70.
    double value = 70.0 / (kCentre - zone) * travel;
    return static_cast<int32_t>(value > 70.0 ? 70.0 : value < -70.0 ? -70.0 : value);
}

void ReadJoystickInput()
{
    const COptionsSettings& options = COptionsSettings::Get();
    const OvJoystickState& joystick = OvInput::Get().joystickState;
    int32_t x = JoystickAxisValue(joystick.x, options.joystickDeadzone);
    int32_t y = JoystickAxisValue(joystick.y, options.joystickDeadzone);
    CInputMessage& record = CInputMessage::Global();
    record.mouseDeltaX += static_cast<int32_t>(x * options.joystickSensitivity);
    float deltaY = y * options.joystickSensitivity;
    if (options.keyBindings.invertMouse)
        deltaY = -deltaY;
    record.mouseDeltaY += static_cast<int32_t>(deltaY);
}

void OnPostRender()
{
    // The frame-rate overlay (F9) joins with the 2-D canvas and the game fonts.
    OvPhaseManager::Get().Render();
}
