#pragma once
// The game's one door to the operating system: its window and the messages it receives, the
// keyboard, mouse and joystick, the clock, message boxes, the single-instance guard and the folders
// the game lives in. Two backends sit behind it: the native one (SDL2) and a scripted one with no
// window and no devices, which tests drive by queueing what a player would do.
//
// Keys are numbered by the game's keyboard codes 0-255 (the codes saves and key bindings store:
// 1 Esc, 30 A, 57 Space, 67 F9, 29/157 Ctrl, 42/54 Shift, 56/184 Alt, 200 Up ...); 0 is "no key".
// Mouse buttons are 0 left, 1 right, 2 middle, 3-7 the others. Everything runs on the main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

// ---- Backend ---------------------------------------------------------------------------------

enum class Backend : std::uint8_t { Native, Scripted };

// Chooses the backend; only while no window and no input devices are open (ignored otherwise).
// The native backend is the default.
void UseBackend(Backend backend);
Backend CurrentBackend();

// ---- Window ----------------------------------------------------------------------------------

enum class WindowMode : std::uint8_t {
    Desktop,     // borderless, covering the whole desktop at the desktop's resolution
    FullScreen,  // full screen at width x height (the nearest mode the display offers)
    Centred,     // a window of width x height centred on the primary display
};

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom; empty = no icon
};

struct WindowDesc {
    std::string title;
    int width = 800;
    int height = 600;
    WindowMode mode = WindowMode::Centred;
    bool framed = false;    // Centred only: a normal window frame (development play)
    bool show = true;
    bool maximise = false;
    int multisampleSamples = 0;  // samples of the default framebuffer; 0 = none
    WindowIcon icon;
};

// The native window for platform/gpu: on the native backend `handle` is the SDL_Window*, created
// with SDL_WINDOW_OPENGL after the GL attributes were set (3.3 core profile, double-buffered RGBA8,
// depth 24, stencil 8, the desc's multisampling), so a context made from it now gets them. Null on
// the scripted backend and while no window exists.
struct NativeWindow {
    void* handle = nullptr;
};

struct Size {
    int width = 0;
    int height = 0;
};

// Opens the one game window (closing a previous one first). False when it cannot be created.
bool CreateWindow(const WindowDesc& desc);
// Destroys the window; the next PumpEvents delivers EventKind::Destroyed. Harmless without one.
void DestroyWindow();
bool HasWindow();
NativeWindow GetNativeWindow();

void ShowWindow();
void HideWindow();
void MaximiseWindow();
// Changes mode and size of the existing window (display-mode changes of the options page).
bool SetWindowMode(WindowMode mode, int width, int height);
Size GetWindowSize();   // client area in pixels; 0 x 0 without a window or while minimised
Size GetDesktopSize();  // the primary display's desktop resolution

// "Foreground" for the game: the window has the keyboard focus.
bool HasInputFocus();

void ShowCursor(bool visible);
// Keeps the cursor inside the window (true) or frees it.
void ConfineCursor(bool confine);
bool IsCursorConfined();
// Cursor position in client pixels (last position seen by PumpEvents).
void GetCursorPosition(int& x, int& y);

// ---- Window messages -------------------------------------------------------------------------

enum class EventKind : std::uint8_t {
    Close,           // the player or the window manager asks to close the window (it stays open)
    Destroyed,       // the window was destroyed by DestroyWindow
    Quit,            // the system asks the program to end (terminal interrupt, session end)
    Paint,           // the window's contents must be drawn again
    Size,            // width, height, sizeKind
    FocusGained,
    FocusLost,
    DisplayChanged,  // the desktop resolution or the display arrangement changed
    KeyDown,         // keyCode, character, alt/ctrl/shift; never an auto-repeat
    KeyUp,           // keyCode, character (the one its press typed), alt/ctrl/shift
    Text,            // character typed without a key of its own (input methods)
    MouseMove,       // x, y
    ButtonDown,      // button, x, y
    ButtonUp,        // button, x, y
    DoubleClick,     // the second press of a left double click, in place of its ButtonDown; x, y
    Wheel,           // wheel: 120 per notch, positive away from the player
};

enum class SizeKind : std::uint8_t { Restored, Minimised, Maximised };

struct Event {
    EventKind kind = EventKind::Paint;
    int keyCode = 0;          // KeyDown / KeyUp: keyboard code 0-255 (0 for keys without one)
    char16_t character = 0;   // KeyDown / KeyUp / Text: first UTF-16 unit typed, 0 when none
    bool alt = false;         // key events: modifiers held; Close: Alt was held (Alt+F4)
    bool ctrl = false;
    bool shift = false;
    int x = 0;                // mouse events: client pixels
    int y = 0;
    int button = 0;           // ButtonDown / ButtonUp: 0-7
    int wheel = 0;
    int width = 0;            // Size
    int height = 0;
    SizeKind sizeKind = SizeKind::Restored;
};

// Takes every pending message, in order. Alt+F4 pressed in the window arrives as its KeyDown
// followed by a Close with `alt` set; a Close from the window manager while Alt is held has `alt`
// set too. Screen saver and display power-saving stay off while the layer is running.
std::vector<Event> PumpEvents();

// ---- Input devices ---------------------------------------------------------------------------

enum class InputDevice : std::uint8_t { Keyboard, Mouse, Joystick };

enum class InputStart : std::uint8_t { Ok, SystemFailed, KeyboardFailed, MouseFailed };

enum class ReadResult : std::uint8_t {
    Ok,
    Lost,         // the device's input was lost (unplugged); acquire it again
    NotAcquired,  // the device is not acquired; acquire it
};

struct MouseState {
    int deltaX = 0;  // movement since the last read, in mouse units (not clamped at the window edge)
    int deltaY = 0;
    int wheel = 0;   // 120 per notch
    std::array<std::uint8_t, 8> buttons{};  // 0x80 when down
};

struct JoystickState {
    // Axes 0-65535, 32767 at rest. A game controller maps left stick x/y, the triggers (z: left
    // raises, right lowers), right stick rx/ry; a plain joystick its axes 0-5 in order.
    int x = 32767, y = 32767, z = 32767, rx = 32767, ry = 32767, rz = 32767;
    // Hat in hundredths of degrees clockwise from up; -1 centred.
    int pov = -1;
    std::array<std::uint8_t, 128> buttons{};  // 0x80 when down
};

// Opens keyboard and mouse, and with useJoystick the first joystick attached now (a game
// controller where one is mapped); no joystick is not an error. Idempotent.
InputStart StartInput(bool useJoystick);
void StopInput();
bool HasJoystick();
std::string JoystickName();  // empty without one

bool Acquire(InputDevice device);    // false when the device cannot be acquired (or is absent)
void Unacquire(InputDevice device);

// Immediate states as seen by the last PumpEvents. Keyboard: 0x80 for each code held.
ReadResult ReadKeyboard(std::array<std::uint8_t, 256>& keys);
ReadResult ReadMouse(MouseState& mouse);
ReadResult ReadJoystick(JoystickState& joystick);

// Name of a keyboard code, at most 19 characters: every code 1-255 has its own, unique name
// (codes no key produces are named "KEY <code>"); code 0 and codes outside 0-255 have "".
std::string_view KeyName(int keyCode);

// ---- Time ------------------------------------------------------------------------------------

std::int64_t CounterNow();        // monotonic counter
std::int64_t CounterFrequency();  // counts per second
void SleepMilliseconds(int milliseconds);

struct LocalTime {
    int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 0;                 // 0 Sunday
};
LocalTime NowLocal();

// ---- Process and folders ---------------------------------------------------------------------

// A switch for test support only (never a player setting): true when $KORV_TEST_<name> is set to
// anything but "" or "0". The game a player runs never sets these.
bool TestSupportSwitch(std::string_view name);

// Folder of the running executable, without a trailing '/'. Safe before main.
const std::string& ExecutableFolder();
bool SetWorkingFolder(const std::string& folder);

// The user's documents folder: $KORV_DOCUMENTS_DIR when set, else the XDG documents folder,
// else ~/Documents. Empty when none can be found.
std::string DocumentsFolder();
// documents/subfolder (e.g. "My Games/Korvathane"), created with its parents when missing;
// empty when the documents folder is unknown, the subfolder is not a plain relative path, or it
// cannot be created.
std::string SaveFolder(std::string_view subfolder);

// Puts a fully written file in the place of `target` so that a crash at any moment leaves either
// the old file or the new one: the written file reaches the disk before the rename, the folder
// after it. On failure the written file is removed, the target is left as it was and false results.
bool ReplaceFile(const std::string& written, const std::string& target);
// Removes a file; false when it was not there or cannot be removed.
bool RemoveFile(const std::string& path);

enum class InstanceGuard : std::uint8_t {
    Acquired,        // this process is the only one; the guard lasts until the process ends
    AlreadyRunning,  // another living process holds the guard
    Unavailable,     // the lock file could not be opened: nothing is known (the game runs on)
};
// Single-instance guard of the given name (a lock file in $XDG_RUNTIME_DIR, else the temp folder;
// released by the kernel when the process dies). Calling it again in the same process returns
// the first answer.
InstanceGuard AcquireInstanceGuard(std::string_view name);

// A message for the player. Empty caption = the default one ("Error"). Always written to stderr;
// shown in a box (waiting for the player) when a display is there: never on the offscreen or dummy
// drivers, nor with $KORV_NO_MESSAGE_BOX set (for scripts and tests on a real display).
void ShowMessageBox(std::string_view text, std::string_view caption = {});

// ---- Scripted backend (tests) ----------------------------------------------------------------
// Nothing here has an effect on the native backend. The focus stays on while no window exists, so
// input can be tested without one.
namespace scripted {

// Fresh state: no window, devices released, empty queues, no hooks, clock at 0, focus on. Choosing
// the scripted backend starts from this state.
void Reset();

// Delivered by the next PumpEvents; key, button, wheel and focus events change the device state at
// once, as the player's action would.
void QueueEvent(const Event& event);
// A key press as the player makes it: key state down and a KeyDown (with the typed character);
// ReleaseKey: key state up and a KeyUp. Alt+F4 (F4 pressed with 56 or 184 down) adds a Close.
void PressKey(int keyCode, char16_t character = 0);
void ReleaseKey(int keyCode);
void MoveMouse(int deltaX, int deltaY);  // adds to the movement and moves the cursor
void TurnWheel(int notches);
void SetMouseButton(int button, bool down);  // state and ButtonDown / ButtonUp event
void SetFocus(bool focused);                 // state and FocusGained / FocusLost event

void AttachJoystick(std::string_view name);  // seen by the next StartInput
void DetachJoystick();                       // reads report Lost
void SetJoystick(const JoystickState& state);

// Called at the start of every PumpEvents (frame-by-frame scripts), and after every CreateWindow
// that succeeds with its number, counted from 1 since Reset (scripts for each pass).
void SetPumpHook(std::function<void()> hook);
void SetWindowCreatedHook(std::function<void(int creation)> hook);

void FailWindowCreation(bool fail);
void FailFileReplace(bool fail);  // ReplaceFile fails as a failed rename would, until turned off
void FailInputStart(InputStart result);  // what the next StartInput returns
void SetDesktopSize(int width, int height);

void AdvanceClock(double seconds);  // SleepMilliseconds advances it too
double SleptSeconds();              // total slept since Reset

struct WindowRecord {
    bool exists = false, visible = false, maximised = false;
    bool cursorVisible = true, cursorConfined = false;
    WindowDesc desc;  // of the last CreateWindow
    int creations = 0;
};
WindowRecord Window();
std::vector<std::string> MessagesShown();  // "caption|text" of each ShowMessageBox

}  // namespace scripted

}  // namespace platform::system
