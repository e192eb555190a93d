/*
 * Forwards window, input, clock and message calls to the chosen backend and adds the rules that
 * hold for both. Device state sits in one shared DeviceState: Deliver updates it from events, and
 * the read functions hand out copies if the device is acquired. The backend has to be chosen
 * before a window or the input devices are opened, and StartInput must succeed before Acquire or a
 * read can. DestroyWindow only leaves a mark, which the next PumpEvents turns into an event.
 */
#include "platform/system/Backend.h"

#include <cstdarg>
#include <cstdio>

namespace platform::system {
namespace detail {

// Created at first use, so it does not depend on the order in which static objects are
// initialised.
DeviceState& Devices() {
    static DeviceState state;
    return state;
}

void Trace(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("system: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// Takes the event by value because it fills in the modifiers before storing it. State is updated
// first and the event appended afterwards, to whichever list the caller passes.
void Deliver(Event event, std::vector<Event>& out) {
    DeviceState& devices = Devices();
    constexpr int kF4 = 62;
    switch (event.kind) {
        case EventKind::KeyDown:
        case EventKind::KeyUp:
            // Modifiers are read before this key's own state is stored, so they describe what was
            // held before the event.
            event.alt = devices.AltDown();
            event.ctrl = devices.CtrlDown();
            event.shift = devices.ShiftDown();
            // The check protects the 256-entry array and leaves out code 0. An event with a code
            // outside the range is still passed on, just without a held state.
            if (event.keyCode > 0 && event.keyCode < 256)
                devices.keys[event.keyCode] = event.kind == EventKind::KeyDown ? 0x80 : 0;
            break;
        case EventKind::MouseMove:
            devices.cursorX = event.x;
            devices.cursorY = event.y;
            break;
        case EventKind::ButtonDown:
        case EventKind::DoubleClick:
        case EventKind::ButtonUp:
            // A DoubleClick stands in for the second ButtonDown, so it has to mark the button as
            // held as well.
            if (event.button >= 0 && event.button < 8)
                devices.buttons[event.button] = event.kind == EventKind::ButtonUp ? 0 : 0x80;
            break;
        case EventKind::Wheel:
            // Adds up until ReadMouse takes it: two events of 120 read as 240.
            devices.wheel += event.wheel;
            break;
        case EventKind::FocusGained:
        case EventKind::FocusLost:
            // Nothing held can be released while another program has the keyboard, and movement
            // made for another program is not the game's.
            devices.focused = event.kind == EventKind::FocusGained;
            // Only the state is cleared; no KeyUp or ButtonUp events are made for what was held.
            devices.keys.fill(0);
            devices.buttons.fill(0);
            devices.deltaX = devices.deltaY = devices.wheel = 0;
            break;
        default:
            break;
    }
    out.push_back(event);
    // The Close follows its KeyDown in the same list, so a reader sees the key first. F4 without
    // Alt adds nothing.
    if (event.kind == EventKind::KeyDown && event.keyCode == kF4 && event.alt) {
        Event close;
        close.kind = EventKind::Close;
        close.alt = true;
        out.push_back(close);
    }
}

}  // namespace detail

namespace {

Backend gBackend = Backend::Native;

// Looked up again for each call, so a change made by UseBackend takes effect at once.
detail::SystemBackend& Active() {
    return gBackend == Backend::Scripted ? detail::ScriptedBackend() : detail::NativeBackend();
}

bool IsAcquired(InputDevice device) {
    const detail::DeviceState& devices = detail::Devices();
    switch (device) {
        case InputDevice::Keyboard: return devices.keyboardAcquired;
        case InputDevice::Mouse: return devices.mouseAcquired;
        case InputDevice::Joystick: return devices.joystickAcquired;
    }
    // Reached only by a value outside the enumerators, which counts as not acquired.
    return false;
}

}  // namespace

void UseBackend(Backend backend) {
    if (backend == gBackend) return;
    // An open window or started input belongs to the backend that opened it; switching now would
    // send the later closing calls to the other one.
    if (Active().HasWindow() || detail::Devices().inputStarted) {
        detail::Trace("backend not changed: a window or the input devices are open");
        return;
    }
    gBackend = backend;
    // Keys, movement and flags left by the old backend must not show up under the new one. The
    // scripted backend then gets its full reset, which also turns the focus on.
    detail::Devices() = detail::DeviceState{};
    if (backend == Backend::Scripted) scripted::Reset();
}

Backend CurrentBackend() { return gBackend; }

bool CreateWindow(const WindowDesc& desc) {
    // Goes straight to the backend instead of through DestroyWindow, so replacing a window does
    // not announce a Destroyed.
    if (Active().HasWindow()) Active().DestroyWindow();
    // Drops a Destroyed that is still waiting: after DestroyWindow and CreateWindow without a pump
    // between them, the event would otherwise seem to be about the new window.
    detail::Devices().destroyPending = false;
    return Active().CreateWindow(desc);
}

void DestroyWindow() {
    // Returning early keeps a second call from announcing another Destroyed.
    if (!Active().HasWindow()) return;
    Active().DestroyWindow();
    detail::Devices().cursorConfined = false;
    detail::Devices().destroyPending = true;
}

bool HasWindow() { return Active().HasWindow(); }
NativeWindow GetNativeWindow() { return NativeWindow{Active().NativeHandle()}; }
void ShowWindow() { if (HasWindow()) Active().SetVisible(true); }
void HideWindow() { if (HasWindow()) Active().SetVisible(false); }
void MaximiseWindow() { if (HasWindow()) Active().Maximise(); }

bool SetWindowMode(WindowMode mode, int width, int height) {
    // Sizes of zero or less are refused in every mode, Desktop included.
    if (!HasWindow() || width <= 0 || height <= 0) return false;
    return Active().SetMode(mode, width, height);
}

Size GetWindowSize() { return HasWindow() ? Active().WindowSize() : Size{}; }
Size GetDesktopSize() { return Active().DesktopSize(); }
bool HasInputFocus() { return detail::Devices().focused; }
void ShowCursor(bool visible) { Active().ShowCursor(visible); }

void ConfineCursor(bool confine) {
    // Without a window there is nothing to confine to, so a request for true is turned into a
    // release and recorded as such.
    if (!HasWindow()) confine = false;
    Active().ConfineCursor(confine);
    detail::Devices().cursorConfined = confine;
}

bool IsCursorConfined() { return detail::Devices().cursorConfined; }

void GetCursorPosition(int& x, int& y) {
    x = detail::Devices().cursorX;
    y = detail::Devices().cursorY;
}

std::vector<Event> PumpEvents() {
    std::vector<Event> events;
    if (detail::Devices().destroyPending) {
        // Cleared before the backend pumps, so a DestroyWindow made by the scripted pump hook sets
        // it anew and is announced by the next call.
        detail::Devices().destroyPending = false;
        Event destroyed;
        destroyed.kind = EventKind::Destroyed;
        // Goes in ahead of whatever the backend delivers in this pump.
        events.push_back(destroyed);
    }
    Active().Pump(events);
    return events;
}

InputStart StartInput(bool useJoystick) {
    detail::DeviceState& devices = detail::Devices();
    // A repeated call does not look at useJoystick, so picking up a joystick later takes StopInput
    // and a new start.
    if (devices.inputStarted) return InputStart::Ok;
    InputStart result = Active().StartInput(useJoystick);
    // On failure no flag has been touched, so the call can simply be repeated.
    if (result != InputStart::Ok) return result;
    devices.inputStarted = true;
    devices.keyboardAcquired = devices.mouseAcquired = true;
    devices.joystickAcquired = Active().HasJoystick();
    // Movement gathered before the start would otherwise appear as a jump in the first ReadMouse.
    devices.deltaX = devices.deltaY = devices.wheel = 0;
    return result;
}

void StopInput() {
    detail::DeviceState& devices = detail::Devices();
    // Lets callers stop without knowing whether the start succeeded; the backend is told only if
    // it did.
    if (!devices.inputStarted) return;
    Active().StopInput();
    devices.inputStarted = false;
    devices.keyboardAcquired = devices.mouseAcquired = devices.joystickAcquired = false;
}

bool HasJoystick() { return detail::Devices().inputStarted && Active().HasJoystick(); }
std::string JoystickName() { return HasJoystick() ? Active().JoystickName() : std::string(); }

bool Acquire(InputDevice device) {
    detail::DeviceState& devices = detail::Devices();
    if (!devices.inputStarted) return false;
    switch (device) {
        case InputDevice::Keyboard: devices.keyboardAcquired = true; return true;
        case InputDevice::Mouse: devices.mouseAcquired = true; return true;
        case InputDevice::Joystick:
            // Keyboard and mouse are granted whenever input runs, but a joystick must be open and
            // still attached. A failed try also clears the flag.
            devices.joystickAcquired = HasJoystick() && Active().JoystickAttached();
            return devices.joystickAcquired;
    }
    return false;
}

void Unacquire(InputDevice device) {
    detail::DeviceState& devices = detail::Devices();
    switch (device) {
        case InputDevice::Keyboard: devices.keyboardAcquired = false; break;
        case InputDevice::Mouse: devices.mouseAcquired = false; break;
        case InputDevice::Joystick: devices.joystickAcquired = false; break;
    }
}

ReadResult ReadKeyboard(std::array<std::uint8_t, 256>& keys) {
    // On NotAcquired the caller's array is left unchanged, so its old contents must not be taken
    // for a new reading.
    if (!IsAcquired(InputDevice::Keyboard)) return ReadResult::NotAcquired;
    keys = detail::Devices().keys;
    return ReadResult::Ok;
}

ReadResult ReadMouse(MouseState& mouse) {
    if (!IsAcquired(InputDevice::Mouse)) return ReadResult::NotAcquired;
    detail::DeviceState& devices = detail::Devices();
    mouse.deltaX = devices.deltaX;
    mouse.deltaY = devices.deltaY;
    mouse.wheel = devices.wheel;
    mouse.buttons = devices.buttons;
    // Reading uses up the movement: after moves of 5 and 3 the first read gives 8 and the next 0.
    // Buttons are levels and stay until released.
    devices.deltaX = devices.deltaY = devices.wheel = 0;
    return ReadResult::Ok;
}

ReadResult ReadJoystick(JoystickState& joystick) {
    if (!HasJoystick()) return ReadResult::NotAcquired;
    // Checked before the acquired flag, so an unplugged joystick keeps reporting Lost on each
    // read. Once it is attached again the cleared flag gives NotAcquired until Acquire succeeds.
    if (!Active().JoystickAttached()) {
        detail::Devices().joystickAcquired = false;
        return ReadResult::Lost;
    }
    if (!IsAcquired(InputDevice::Joystick)) return ReadResult::NotAcquired;
    Active().ReadJoystick(joystick);
    return ReadResult::Ok;
}

std::int64_t CounterNow() { return Active().CounterNow(); }
std::int64_t CounterFrequency() { return Active().CounterFrequency(); }

void SleepMilliseconds(int milliseconds) {
    // Zero and negative times return at once and do not reach the backend.
    if (milliseconds > 0) Active().Sleep(milliseconds);
}

void ShowMessageBox(std::string_view text, std::string_view caption) {
    if (caption.empty()) caption = "Error";
    // Written before the backend is called, because a box may wait for the player. The lengths are
    // passed explicitly since a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    Active().ShowMessage(text, caption);
}

}  // namespace platform::system
