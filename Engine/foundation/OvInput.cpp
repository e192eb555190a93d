/*
 * Reads keyboard, mouse and joystick once per frame and turns the raw states into down flags,
 * one-time events and messages for the UI. BeginFrame moves the current flags into the previous
 * ones, then Poll reads the devices, compares the two sets and ends by forwarding the changes
 * through the hooks. Each device passes through Recover, which decides whether its stored state
 * counts for this frame. The Consume calls then take events until the next BeginFrame clears them,
 * so the order within a frame is BeginFrame, Poll, readers.
 */
#include "Engine/foundation/OvInput.h"

#include "Engine/foundation/OvString.h"
#include "platform/system/System.h"

#include <array>

namespace sys = platform::system;

namespace
{
// A read that reported lost input marks the device lost and lets it go; a device that was not
// acquired, or is marked lost and did not report it again, is acquired again. After a successful
// acquire the device counts as read, with the state it read last time. Returns whether the device
// was read this frame.
bool Recover(sys::ReadResult result, sys::InputDevice device, uint8_t& lost)
{
    bool read = result == sys::ReadResult::Ok;
    if (result == sys::ReadResult::Lost)
    {
        lost = 1;
        sys::Unacquire(device);
    }
    // A device lost in this very read waits for a later frame. Example: Lost sets the flag and
    // returns false; if the next read gives NotAcquired and Acquire succeeds, the flag clears and
    // the result is true. If Acquire fails, the flag stays as it was and the next poll tries
    // again.
    if (result == sys::ReadResult::NotAcquired || (lost && result != sys::ReadResult::Lost))
    {
        if (sys::Acquire(device))
        {
            lost = 0;
            read = true;
        }
    }
    return read;
}

void ClientCursorPosition(int32_t& x, int32_t& y)
{
    int clientX = 0;
    int clientY = 0;
    sys::GetCursorPosition(clientX, clientY);
    x = clientX;
    y = clientY;
}

// This frame's states become the previous ones; everything starts up and without events.
void StartFrame(uint8_t* now, uint8_t* previous, uint8_t* events, int32_t count)
{
    for (int32_t index = 0; index < count; ++index)
    {
        // Must be copied before the current state is cleared. A frame that is not read therefore
        // leaves "up" behind as the next previous state, and a key still held then counts as a new
        // press.
        previous[index] = now[index];
        now[index] = 0;
        events[index] = 0;
    }
}

// Button states of one read: a click is complete when the button is let go, so the event marks
// the release. Returns the number of events set.
int32_t TakeButtons(const uint8_t* read, uint8_t* now, const uint8_t* previous, uint8_t* events, int32_t count)
{
    int32_t released = 0;
    for (int32_t button = 0; button < count; ++button)
    {
        // Any non-zero byte counts as down and becomes 1, so sources that set only bit 7 work too.
        // With previous 1 and read 0 the event is set; with previous 0 and read 0x80 only the down
        // state changes.
        now[button] = read[button] ? 1 : 0;
        if (!now[button] && previous[button])
        {
            events[button] = 1;
            ++released;
        }
    }
    return released;
}

// Takes a pending event: true once per event, false for an index outside 0..count-1.
bool Consume(uint8_t* events, int32_t count, int32_t index, int32_t& pendingEvents)
{
    if (index < 0 || index >= count || !events[index])
        return false;
    events[index] = 0;
    // Kept in step with the event array: one event set by Poll is counted once and taken once, and
    // a second call for the same index in that frame returns false.
    --pendingEvents;
    return true;
}
}  // namespace

OvInput& OvInput::Get()
{
    static OvInput input;
    return input;
}

bool OvInput::Init(bool useJoystick, OvString* lastError)
{
    if (initialised)
        return true;
    const char* failure = nullptr;
    switch (sys::StartInput(useJoystick))
    {
        case sys::InputStart::Ok: break;
        case sys::InputStart::SystemFailed: failure = "Error: Cannot initialize DirectInput"; break;
        case sys::InputStart::KeyboardFailed: failure = "Error: Cannot create keyboard device"; break;
        case sys::InputStart::MouseFailed: failure = "Error: Cannot create mouse device"; break;
    }
    if (failure)
    {
        // The caller may pass null when it does not want the reason. `initialised` is still 0 on
        // this path, so Init can be called again.
        if (lastError)
            *lastError = failure;
        return false;
    }
    // No joystick is not an error: the game runs on keyboard and mouse.
    hasJoystick = sys::HasJoystick() ? 1 : 0;
    keyboardLost = mouseLost = joystickLost = 0;
    // The results are not checked: a device that cannot be acquired yet is tried again by Recover
    // when a later read reports NotAcquired. The joystick is left to that path altogether.
    sys::Acquire(sys::InputDevice::Keyboard);
    sys::Acquire(sys::InputDevice::Mouse);
    initialised = 1;
    return true;
}

void OvInput::BeginFrame()
{
    // Run this once before each Poll. A second run without a poll between them would leave the
    // previous states all up, so held keys would raise new press events and button releases would
    // go unnoticed.
    StartFrame(keyboardNow, keyboardPrevious, keyboardEvent, kKeyCount);
    StartFrame(mouseNow, mousePrevious, mouseEvent, kMouseButtonCount);
    StartFrame(joystickNow, joystickPrevious, joystickEvent, kJoystickButtonCount);
    mouseDeltaX = mouseDeltaY = mouseWheel = 0;
    joystickX = joystickY = joystickZ = kAxisCentre;
}

bool OvInput::ReadKeyboard()
{
    std::array<uint8_t, kKeyCount> keys{};
    sys::ReadResult result = sys::ReadKeyboard(keys);
    // Copied only after a good read, so keyboardRaw keeps the last known state, which Poll uses
    // when Recover has just acquired the device again.
    if (result == sys::ReadResult::Ok)
        for (int32_t key = 0; key < kKeyCount; ++key)
            keyboardRaw[key] = keys[key];
    return Recover(result, sys::InputDevice::Keyboard, keyboardLost);
}

bool OvInput::ReadMouse()
{
    sys::MouseState mouse;
    sys::ReadResult result = sys::ReadMouse(mouse);
    if (result == sys::ReadResult::Ok)
    {
        mouseState.x = mouse.deltaX;
        mouseState.y = mouse.deltaY;
        mouseState.wheel = mouse.wheel;
        for (int32_t button = 0; button < kMouseButtonCount; ++button)
            mouseState.buttons[button] = mouse.buttons[button];
    }
    return Recover(result, sys::InputDevice::Mouse, mouseLost);
}

bool OvInput::ReadJoystick()
{
    // Returning false leaves the joystick buttons up and the axes centred, as BeginFrame set them.
    if (!hasJoystick)
        return false;
    sys::JoystickState joystick;
    sys::ReadResult result = sys::ReadJoystick(joystick);
    if (result == sys::ReadResult::Ok)
    {
        joystickState.x = joystick.x;
        joystickState.y = joystick.y;
        joystickState.z = joystick.z;
        joystickState.rx = joystick.rx;
        joystickState.ry = joystick.ry;
        joystickState.rz = joystick.rz;
        // One hat is read; the other hats and the sliders keep their initial values.
        joystickState.hats[0] = joystick.pov;
        for (int32_t button = 0; button < kJoystickButtonCount; ++button)
            joystickState.buttons[button] = joystick.buttons[button];
    }
    return Recover(result, sys::InputDevice::Joystick, joystickLost);
}

void OvInput::Poll()
{
    if (!initialised)
        return;
    // Foreground-only devices: another program's input is never the game's.
    if (!sys::HasInputFocus())
        return;

    const bool keyboardRead = ReadKeyboard();
    const bool mouseRead = ReadMouse();
    const bool joystickRead = ReadJoystick();

    // Restarts the count for the events set below. Polling twice without BeginFrame would raise
    // events again that a reader had already taken, because the previous states have not moved on.
    pendingEvents = 0;
    if (keyboardRead)
    {
        for (int32_t key = 0; key < kKeyCount; ++key)
        {
            keyboardNow[key] = (keyboardRaw[key] & 0x80) ? 1 : 0;
            // Only the change from up to down is an event, so a held key gives one: raw 0x80 over
            // two frames sets it in the first, and in the second the previous state is already 1.
            if (keyboardNow[key] && !keyboardPrevious[key])
            {
                keyboardEvent[key] = 1;
                ++pendingEvents;
            }
        }
        ctrlDown = (keyboardNow[29] || keyboardNow[157]) ? 1 : 0;
        shiftDown = (keyboardNow[42] || keyboardNow[54]) ? 1 : 0;
        altDown = (keyboardNow[56] || keyboardNow[184]) ? 1 : 0;
    }
    if (mouseRead)
    {
        pendingEvents += TakeButtons(mouseState.buttons, mouseNow, mousePrevious, mouseEvent, kMouseButtonCount);
        mouseDeltaX = mouseState.x;
        mouseDeltaY = mouseState.y;
        mouseWheel = mouseState.wheel;
    }
    if (joystickRead)
    {
        pendingEvents += TakeButtons(joystickState.buttons, joystickNow, joystickPrevious, joystickEvent,
                                     kJoystickButtonCount);
        joystickX = joystickState.x;
        joystickY = joystickState.y;
        joystickZ = joystickState.z;
    }
    ForwardToUI(keyboardRead, mouseRead);
}

void OvInput::ForwardToUI(bool keyboardRead, bool mouseRead)
{
    if (keyboardRead)
    {
        for (int32_t key = 0; key < kKeyCount; ++key)
        {
            // Works from the two state arrays and not from the events, because the UI needs both
            // directions while an event marks only one of them.
            if (keyboardNow[key] == keyboardPrevious[key])
                continue;
            void (*queue)(int32_t) = keyboardNow[key] ? hooks.queueKeyDown : hooks.queueKeyUp;
            if (queue)
                queue(key);
        }
    }
    if (!mouseRead)
        return;
    int32_t x = 0;
    int32_t y = 0;
    (hooks.cursorPosition ? hooks.cursorPosition : ClientCursorPosition)(x, y);
    // Sent on every frame the mouse was read, even without movement, and ahead of the buttons so
    // that the position is queued before a press or release. x and y are a position, not the
    // frame's movement; the wheel value is this frame's.
    if (hooks.queueMouseMove)
        hooks.queueMouseMove(x, y, mouseWheel);
    for (int32_t button = 0; button < kMouseButtonCount; ++button)
    {
        if (mouseNow[button] == mousePrevious[button])
            continue;
        void (*queue)(int32_t) = mouseNow[button] ? hooks.queueMouseButtonDown : hooks.queueMouseButtonUp;
        if (queue)
            queue(button);
    }
}

void OvInput::Shutdown()
{
    if (!initialised)
        return;
    sys::Unacquire(sys::InputDevice::Keyboard);
    sys::Unacquire(sys::InputDevice::Mouse);
    if (hasJoystick)
        sys::Unacquire(sys::InputDevice::Joystick);
    // Frees and shows the cursor again while the input system is still running; it also resets the
    // flag, so a later request for exclusive use takes effect.
    if (mouseExclusive)
        SetMouseExclusive(false);
    sys::StopInput();
    // With this cleared, AcquireJoystick does nothing until a new Init finds a joystick.
    hasJoystick = 0;
    initialised = 0;
}

bool OvInput::ConsumeKeyPress(int32_t key)
{
    return Consume(keyboardEvent, kKeyCount, key, pendingEvents);
}

bool OvInput::ConsumeMouseClick(int32_t button)
{
    return Consume(mouseEvent, kMouseButtonCount, button, pendingEvents);
}

bool OvInput::ConsumeJoystickButton(int32_t button)
{
    return Consume(joystickEvent, kJoystickButtonCount, button, pendingEvents);
}

void OvInput::SetMouseExclusive(bool exclusive)
{
    // The flag is stored as 0 or 1, so the argument is brought to the same form first. Asking for
    // the current mode changes nothing: two calls with true confine and hide the cursor once.
    if (mouseExclusive == (exclusive ? 1 : 0))
        return;
    mouseExclusive = exclusive ? 1 : 0;
    sys::ConfineCursor(exclusive);
    sys::ShowCursor(!exclusive);
}

// The system layer shares the keyboard and the joystick with other programs in any case; the
// choice is kept for whoever asks.
void OvInput::SetKeyboardExclusive(bool exclusive) { keyboardExclusive = exclusive ? 1 : 0; }
void OvInput::SetJoystickExclusive(bool exclusive) { joystickExclusive = exclusive ? 1 : 0; }

namespace
{
void SetAcquired(sys::InputDevice device, bool acquire)
{
    // Giving a device up lasts only until a poll whose read reports NotAcquired, since Recover
    // then acquires it again.
    if (acquire)
        sys::Acquire(device);
    else
        sys::Unacquire(device);
}
}  // namespace

void OvInput::AcquireMouse(bool acquire) { SetAcquired(sys::InputDevice::Mouse, acquire); }
void OvInput::AcquireKeyboard(bool acquire) { SetAcquired(sys::InputDevice::Keyboard, acquire); }

void OvInput::AcquireJoystick(bool acquire)
{
    if (hasJoystick)
        SetAcquired(sys::InputDevice::Joystick, acquire);
}
