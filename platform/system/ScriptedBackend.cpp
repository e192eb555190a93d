// The scripted backend: no window and no devices; tests queue what the player does.
#include "platform/system/Backend.h"

#include <utility>

namespace platform::system {
namespace detail {
namespace {

// Keeps the whole script as plain fields: the functions in namespace scripted write them, and the
// SystemBackend overrides read them or record what the game asked for. State shared with the
// native backend, such as held keys and cursor position, is in DeviceState instead.
class Scripted final : public SystemBackend {
public:
    bool CreateWindow(const WindowDesc& desc) override {
        if (failWindow) return false;
        record.exists = true;
        record.visible = desc.show;
        // A window created hidden is recorded as not maximised, even when the desc asks for it.
        record.maximised = desc.show && desc.maximise;
        record.desc = desc;
        ++record.creations;
        // Called last, so a hook that looks at Window() finds the new window already recorded. A
        // creation refused by failWindow neither counts nor calls the hook.
        if (createdHook) createdHook(record.creations);
        return true;
    }

    // The desc and the number of creations are kept, so tests can still look at them after the
    // window has gone.
    void DestroyWindow() override {
        record.exists = record.visible = record.maximised = false;
        record.cursorConfined = false;
    }

    bool HasWindow() const override { return record.exists; }
    void* NativeHandle() const override { return nullptr; }
    void SetVisible(bool visible) override { record.visible = visible; }
    void Maximise() override { record.maximised = true; }

    bool SetMode(WindowMode mode, int width, int height) override {
        record.desc.mode = mode;
        record.desc.width = width;
        record.desc.height = height;
        return true;
    }

    // Desktop mode ignores the recorded size: a desc of 800 x 600 still reports 1920 x 1080 on the
    // default desktop.
    Size WindowSize() const override {
        if (record.desc.mode == WindowMode::Desktop) return desktop;
        return {record.desc.width, record.desc.height};
    }

    Size DesktopSize() override { return desktop; }
    void ShowCursor(bool visible) override { record.cursorVisible = visible; }
    void ConfineCursor(bool confine) override { record.cursorConfined = confine; }

    void Pump(std::vector<Event>& out) override {
        // The hook runs before the queue is copied, so events it queues arrive in this same pump.
        // Events are appended because PumpEvents may already have put a Destroyed in the list.
        if (pumpHook) pumpHook();
        out.insert(out.end(), queue.begin(), queue.end());
        queue.clear();
    }

    InputStart StartInput(bool useJoystick) override {
        // Taking the result also sets it back to Ok, so a failure set by FailInputStart hits one
        // start and the next one succeeds.
        InputStart result = std::exchange(inputResult, InputStart::Ok);
        joystickOpen = result == InputStart::Ok && useJoystick && !joystickName.empty();
        return result;
    }

    void StopInput() override { joystickOpen = false; }
    bool HasJoystick() const override { return joystickOpen; }
    std::string JoystickName() const override { return joystickName; }
    // Needs both flags: a joystick attached after StartInput has not been opened, and one detached
    // since then stays open but is no longer attached.
    bool JoystickAttached() override { return joystickOpen && joystickAttached; }
    void ReadJoystick(JoystickState& state) override { state = joystick; }

    std::int64_t CounterNow() override { return clock; }
    // The clock counts nanoseconds, which is the unit Sleep and AdvanceClock add in.
    std::int64_t CounterFrequency() override { return 1000000000; }

    void Sleep(int milliseconds) override {
        // No real time passes. Sleep(16) adds 16000000 counts and 0.016 s to the total. The cast
        // comes before the multiplication because 3000 ms would already overflow a 32-bit int.
        clock += static_cast<std::int64_t>(milliseconds) * 1000000;
        slept += milliseconds / 1000.0;
    }

    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back(std::string(caption) + "|" + std::string(text));
    }

    scripted::WindowRecord record;
    bool failWindow = false;
    Size desktop{1920, 1080};
    std::vector<Event> queue;
    std::function<void()> pumpHook;
    std::function<void(int)> createdHook;
    InputStart inputResult = InputStart::Ok;
    std::string joystickName;
    bool joystickAttached = false;
    bool joystickOpen = false;
    JoystickState joystick;
    // The character each key typed when pressed, by key code, so that ReleaseKey can put the same
    // one in its KeyUp.
    std::array<char16_t, 256> typed{};
    std::int64_t clock = 0;
    double slept = 0.0;
    std::vector<std::string> messages;
};

// Built at first use and shared by the overrides and the scripted functions.
Scripted& Script() {
    static Scripted backend;
    return backend;
}

}  // namespace

SystemBackend& ScriptedBackend() { return Script(); }

}  // namespace detail

namespace scripted {

void Reset() {
    // Assigning a new object drops the window record, queue, hooks and clock in one step, so a
    // field added to Scripted is reset through its initialiser.
    detail::Script() = detail::Scripted{};
    detail::Devices() = detail::DeviceState{};
    detail::Devices().focused = true;
}

// Deliver changes the device state now, while the event itself waits in the queue. ReadKeyboard
// can therefore see a key as held before PumpEvents has returned its KeyDown.
void QueueEvent(const Event& event) { detail::Deliver(event, detail::Script().queue); }

void PressKey(int keyCode, char16_t character) {
    // Code 0 means no key and has no slot; codes outside 1-255 still produce an event.
    if (keyCode > 0 && keyCode < 256) detail::Script().typed[keyCode] = character;
    Event event;
    event.kind = EventKind::KeyDown;
    event.keyCode = keyCode;
    event.character = character;
    QueueEvent(event);
}

void ReleaseKey(int keyCode) {
    Event event;
    event.kind = EventKind::KeyUp;
    event.keyCode = keyCode;
    // The exchange empties the slot, so releasing again without a new press gives character 0.
    if (keyCode > 0 && keyCode < 256) event.character = std::exchange(detail::Script().typed[keyCode], 0);
    QueueEvent(event);
}

void MoveMouse(int deltaX, int deltaY) {
    detail::DeviceState& devices = detail::Devices();
    // Movement is added here because Deliver takes only the cursor position from a MouseMove. From
    // a cursor at 100, 50, a move of 5, -3 adds those deltas and sends the position 105, 47. The
    // position is not limited to the window.
    devices.deltaX += deltaX;
    devices.deltaY += deltaY;
    Event event;
    event.kind = EventKind::MouseMove;
    event.x = devices.cursorX + deltaX;
    event.y = devices.cursorY + deltaY;
    QueueEvent(event);
}

void TurnWheel(int notches) {
    Event event;
    event.kind = EventKind::Wheel;
    // Two notches towards the player, -2, give -240.
    event.wheel = notches * 120;
    QueueEvent(event);
}

void SetMouseButton(int button, bool down) {
    Event event;
    event.kind = down ? EventKind::ButtonDown : EventKind::ButtonUp;
    event.button = button;
    // Clicks happen where the cursor is now, so call MoveMouse first to click elsewhere.
    event.x = detail::Devices().cursorX;
    event.y = detail::Devices().cursorY;
    QueueEvent(event);
}

void SetFocus(bool focused) {
    Event event;
    event.kind = focused ? EventKind::FocusGained : EventKind::FocusLost;
    QueueEvent(event);
}

void AttachJoystick(std::string_view name) {
    // StartInput takes an empty name to mean no joystick, so an unnamed one needs a substitute
    // here.
    detail::Script().joystickName = name.empty() ? "Scripted joystick" : std::string(name);
    detail::Script().joystickAttached = true;
}

// Name and open state stay as they are, so HasJoystick remains true and ReadJoystick can report
// Lost instead of NotAcquired.
void DetachJoystick() { detail::Script().joystickAttached = false; }
void SetJoystick(const JoystickState& state) { detail::Script().joystick = state; }
void SetPumpHook(std::function<void()> hook) { detail::Script().pumpHook = std::move(hook); }
void SetWindowCreatedHook(std::function<void(int)> hook) { detail::Script().createdHook = std::move(hook); }
void FailWindowCreation(bool fail) { detail::Script().failWindow = fail; }
void FailInputStart(InputStart result) { detail::Script().inputResult = result; }
void SetDesktopSize(int width, int height) { detail::Script().desktop = {width, height}; }

void AdvanceClock(double seconds) {
    // The cast truncates towards zero, so half a count is added away from zero to round to the
    // nearest: 1.6 counts become 2.1 and then 2, and -1.6 becomes -2. SleptSeconds is not
    // affected.
    detail::Script().clock += static_cast<std::int64_t>(seconds * 1e9 + (seconds >= 0 ? 0.5 : -0.5));
}

double SleptSeconds() { return detail::Script().slept; }
WindowRecord Window() { return detail::Script().record; }
std::vector<std::string> MessagesShown() { return detail::Script().messages; }

}  // namespace scripted
}  // namespace platform::system
