#include "Engine/foundation/OvStandInComponents.h"

#include "Engine/foundation/OvAppWindow.h"
#include "platform/system/System.h"

namespace sys = platform::system;

OvStandInComponents& OvStandInComponents::Get()
{
    static OvStandInComponents components;
    return components;
}

// ---- Render device ---------------------------------------------------------------------------

bool OvStandInRenderDevice::Create(const OvRenderDeviceStart& start, OvString& lastError)
{
    windowMode = start.windowMode;
    vsync = start.vsync;
    if (created)
        return true;
    if (!start.window || !start.window->Exists() || start.width <= 0 || start.height <= 0)
    {
        lastError = "Error: Cannot create DirectX device";
        return false;
    }
    backBufferWidth = start.width;
    backBufferHeight = start.height;
    clearColor = 0xFF000000u;
    created = true;
    if (renderFrameAtCreation)
        RenderFrame();
    return true;
}

int32_t OvStandInRenderDevice::CheckDeviceLost()
{
    return created ? Usable : Failed;
}

void OvStandInRenderDevice::RenderFrame()
{
    if (!created)
        return;
    if (renderBackLayer)
        renderBackLayer();
    if (renderCallback)
        renderCallback();
    if (renderMiddleLayer)
        renderMiddleLayer();
    if (renderFrontLayer)
        renderFrontLayer();
    ++framesRendered;
}

bool OvStandInRenderDevice::ChangeMode(int32_t width, int32_t height, int32_t multisampleType,
                                       int32_t multisampleQuality, bool newVsync, int32_t newWindowMode)
{
    if (!created || width <= 0 || height <= 0)
        return false;
    backBufferWidth = width;
    backBufferHeight = height;
    vsync = newVsync;
    windowMode = newWindowMode;
    if (lostCallback)
        lostCallback();
    if (resetCallback)
        resetCallback();
    return true;
}

// ---- Audio -----------------------------------------------------------------------------------

bool OvStandInAudio::Init(OvString& lastError)
{
    started = true;
    return true;
}

void OvStandInAudio::Update()
{
    if (started)
        ++updates;
}

void OvStandInAudio::Shutdown()
{
    StopMusic();
    started = false;
}

void OvStandInAudio::PlayMusic(const OvString& stream, bool loop)
{
    musicName = stream;
    musicLooping = loop;
    musicPaused = false;
}

void OvStandInAudio::StopMusic()
{
    musicName = OvString();
    musicPaused = false;
}

// ---- Input -----------------------------------------------------------------------------------

bool OvStandInInput::Init(bool useJoystick, OvString& lastError)
{
    switch (sys::StartInput(useJoystick))
    {
    case sys::InputStart::Ok:
        started = true;
        keys.fill(0);
        pressesTaken.fill(0);
        return true;
    case sys::InputStart::SystemFailed:
        lastError = "Error: Cannot initialize DirectInput";
        return false;
    case sys::InputStart::KeyboardFailed:
        lastError = "Error: Cannot create keyboard device";
        return false;
    case sys::InputStart::MouseFailed:
        lastError = "Error: Cannot create mouse device";
        return false;
    }
    return false;
}

void OvStandInInput::BeginFrame()
{
    mouseDeltaX = mouseDeltaY = 0;
}

void OvStandInInput::Poll()
{
    if (!started)
        return;
    if (sys::ReadKeyboard(keys) != sys::ReadResult::Ok)
    {
        sys::Acquire(sys::InputDevice::Keyboard);
        keys.fill(0);
    }
    for (int32_t code = 0; code < 256; ++code)
        if (!(keys[code] & 0x80))
            pressesTaken[code] = 0;
    sys::MouseState mouse;
    if (sys::ReadMouse(mouse) == sys::ReadResult::Ok)
    {
        mouseDeltaX = mouse.deltaX;
        mouseDeltaY = mouse.deltaY;
    }
    else
        sys::Acquire(sys::InputDevice::Mouse);
    sys::JoystickState joystick;
    if (sys::HasJoystick())
    {
        if (sys::ReadJoystick(joystick) == sys::ReadResult::Ok)
        {
            joystickX = joystick.x;
            joystickY = joystick.y;
        }
        else
            sys::Acquire(sys::InputDevice::Joystick);
    }
}

bool OvStandInInput::ConsumeKeyPress(int32_t keyCode)
{
    if (!IsKeyDown(keyCode) || pressesTaken[keyCode])
        return false;
    pressesTaken[keyCode] = 1;
    return true;
}

void OvStandInInput::Shutdown()
{
    if (started)
        sys::StopInput();
    started = false;
    keys.fill(0);
}

// ---- Physics ---------------------------------------------------------------------------------

bool OvStandInPhysics::Init(const OvGravity& sceneGravity, OvString& lastError)
{
    gravity = sceneGravity;
    started = true;
    return true;
}

void OvStandInPhysics::BeginStep(float seconds)
{
    stepSeconds = seconds;
    stepping = true;
}

void OvStandInPhysics::EndStep()
{
    if (stepping)
        simulatedTime += stepSeconds;
    stepping = false;
}
