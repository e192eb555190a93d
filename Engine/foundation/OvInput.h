#pragma once

#include <cstdint>

class OvString;

// The last mouse state read: movement since the previous read and the eight buttons.
struct OvMouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;  // 120 per notch
    uint8_t buttons[8] = {};  // non-zero while down
};

// The last joystick state read. Axes run from 0 to 65535 with 32767 at rest; hats are hundredths
// of degrees clockwise from up, -1 when centred.
struct OvJoystickState
{
    int32_t x = 32767;
    int32_t y = 32767;
    int32_t z = 32767;
    int32_t rx = 32767;
    int32_t ry = 32767;
    int32_t rz = 32767;
    int32_t sliders[2] = {32767, 32767};
    int32_t hats[4] = {-1, -1, -1, -1};
    uint8_t buttons[128] = {};  // bit 7 set while down
};

// Where polling sends what changed: the UI manager's input queue, and the cursor position in
// back-buffer pixels. They live above this layer, so the engine hands them in. A null queue
// function drops its events; without a cursor function the window's client position is used.
struct OvInputHooks
{
    void (*queueKeyDown)(int32_t keyCode) = nullptr;
    void (*queueKeyUp)(int32_t keyCode) = nullptr;
    void (*queueMouseMove)(int32_t x, int32_t y, int32_t wheel) = nullptr;
    void (*queueMouseButtonDown)(int32_t button) = nullptr;
    void (*queueMouseButtonUp)(int32_t button) = nullptr;
    void (*cursorPosition)(int32_t& x, int32_t& y) = nullptr;
};

// The engine's one input object: keyboard, mouse and the first joystick, read once per frame.
// It keeps the down states of this frame and of the previous one and derives press events a reader
// can take once: a key's event arises in the frame it goes down, a mouse or joystick button's in
// the frame it is let go. An event not taken within its frame is gone.
//
// Keys are the keyboard codes 0-255 that saves and key bindings store (1 Escape, 57 Space, 67 F9);
// mouse buttons 0-7 (0 left, 1 right, 2 middle); joystick buttons 0-127.
//
// Readers may also use this frame's arrays, deltas, axes, summaries and `pendingEvents` directly;
// reading them takes nothing.
class OvInput
{
public:
    static constexpr int32_t kKeyCount = 256;
    static constexpr int32_t kMouseButtonCount = 8;
    static constexpr int32_t kJoystickButtonCount = 128;
    static constexpr int32_t kAxisCentre = 32767;

    OvInput() = default;
    virtual ~OvInput() = default;
    OvInput(const OvInput&) = delete;
    OvInput& operator=(const OvInput&) = delete;

    // The process-wide input object, usable from static constructors.
    static OvInput& Get();

    // Opens the devices (with useJoystick also the first joystick attached now; none is not an
    // error). On failure writes the reason into `lastError` when given and returns false.
    // Returns true at once when already started.
    bool Init(bool useJoystick, OvString* lastError = nullptr);
    // Every key and button up, no movement, axes centred, no events: the start of each tick.
    void BeginFrame();
    // Reads the devices into this frame. The engine calls it right after BeginFrame while the
    // render device is usable and the game owns the foreground; without the input focus it reads
    // nothing, so a background frame stays as BeginFrame left it.
    void Poll();
    void Shutdown();

    // True when the event is pending; it is then taken. False for no event or an index out of range.
    bool ConsumeKeyPress(int32_t key);
    bool ConsumeMouseClick(int32_t button);
    bool ConsumeJoystickButton(int32_t button);

    void SetHooks(const OvInputHooks& newHooks) { hooks = newHooks; }
    const OvInputHooks& Hooks() const { return hooks; }

    // Device control the game itself never uses. Exclusive: the game alone gets the device while
    // it has the foreground (for the mouse: the cursor is confined and hidden); the acquire
    // operations take (true) or give up (false) the device.
    virtual void SetMouseExclusive(bool exclusive);
    virtual void SetKeyboardExclusive(bool exclusive);
    virtual void AcquireMouse(bool acquire);
    virtual void AcquireKeyboard(bool acquire);
    virtual void AcquireJoystick(bool acquire);
    virtual void SetJoystickExclusive(bool exclusive);

    bool HasJoystick() const { return hasJoystick != 0; }

    uint8_t initialised = 0;
    OvMouseState mouseState;
    OvJoystickState joystickState;
    uint8_t keyboardLost = 0;
    uint8_t mouseLost = 0;
    uint8_t joystickLost = 0;
    int32_t pendingEvents = 0;  // press events set by the last poll and not yet taken
    uint8_t keyboardRaw[kKeyCount] = {};  // bit 7 set while the key is down

    uint8_t keyboardNow[kKeyCount] = {};
    uint8_t keyboardPrevious[kKeyCount] = {};
    uint8_t keyboardEvent[kKeyCount] = {};
    uint8_t mouseNow[kMouseButtonCount] = {};
    uint8_t mousePrevious[kMouseButtonCount] = {};
    uint8_t mouseEvent[kMouseButtonCount] = {};
    uint8_t joystickNow[kJoystickButtonCount] = {};
    uint8_t joystickPrevious[kJoystickButtonCount] = {};
    uint8_t joystickEvent[kJoystickButtonCount] = {};

    int32_t mouseDeltaX = 0;  // movement of this frame, 0 when the mouse was not read
    int32_t mouseDeltaY = 0;
    int32_t mouseWheel = 0;
    int32_t joystickX = kAxisCentre;  // 0-65535, centred when the joystick was not read
    int32_t joystickY = kAxisCentre;
    int32_t joystickZ = kAxisCentre;

    uint8_t altDown = 0;    // 56 or 184
    uint8_t ctrlDown = 0;   // 29 or 157
    uint8_t shiftDown = 0;  // 42 or 54

private:
    bool ReadKeyboard();
    bool ReadMouse();
    bool ReadJoystick();
    void ForwardToUI(bool keyboardRead, bool mouseRead);

    OvInputHooks hooks;
    uint8_t hasJoystick = 0;
    uint8_t mouseExclusive = 0;
    uint8_t keyboardExclusive = 0;
    uint8_t joystickExclusive = 0;
};
