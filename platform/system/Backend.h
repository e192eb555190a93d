#pragma once
// Internal: what each backend supplies, and the device state both of them feed.

#include "platform/system/System.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system::detail {

class SystemBackend {
public:
    virtual ~SystemBackend() = default;

    virtual bool CreateWindow(const WindowDesc& desc) = 0;
    virtual void DestroyWindow() = 0;
    virtual bool HasWindow() const = 0;
    virtual void* NativeHandle() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Maximise() = 0;
    virtual bool SetMode(WindowMode mode, int width, int height) = 0;
    virtual Size WindowSize() const = 0;
    virtual Size DesktopSize() = 0;
    virtual void ShowCursor(bool visible) = 0;
    virtual void ConfineCursor(bool confine) = 0;

    // Translates the native messages waiting now into events (through Deliver).
    virtual void Pump(std::vector<Event>& out) = 0;

    virtual InputStart StartInput(bool useJoystick) = 0;
    virtual void StopInput() = 0;
    virtual bool HasJoystick() const = 0;
    virtual std::string JoystickName() const = 0;
    virtual bool JoystickAttached() = 0;
    virtual void ReadJoystick(JoystickState& state) = 0;

    virtual std::int64_t CounterNow() = 0;
    virtual std::int64_t CounterFrequency() = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
};

// Device state shared by the backends: keys and buttons follow the events delivered, so the state
// a reader sees is the one the last pump left.
struct DeviceState {
    std::array<std::uint8_t, 256> keys{};
    std::array<std::uint8_t, 8> buttons{};
    int deltaX = 0, deltaY = 0, wheel = 0;  // accumulated until the next ReadMouse
    int cursorX = 0, cursorY = 0;
    bool focused = false;
    bool cursorConfined = false;
    bool inputStarted = false;
    bool keyboardAcquired = false, mouseAcquired = false, joystickAcquired = false;
    bool destroyPending = false;  // a Destroyed event is owed to the next pump

    bool AltDown() const { return keys[56] || keys[184]; }
    bool CtrlDown() const { return keys[29] || keys[157]; }
    bool ShiftDown() const { return keys[42] || keys[54]; }
};

DeviceState& Devices();

// Applies an event to the device state and appends it to `out`; a KeyDown of F4 with Alt held is
// followed by a Close with `alt` set, as a window system does with Alt+F4.
void Deliver(Event event, std::vector<Event>& out);

SystemBackend& NativeBackend();
SystemBackend& ScriptedBackend();

// Diagnostics of the layer, on stderr.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform::system::detail
