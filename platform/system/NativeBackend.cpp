// The native backend over SDL2.
#include "platform/system/Backend.h"
#include "platform/system/KeyCodes.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::system::detail {
namespace {

// The offscreen and dummy drivers have no desktop and no other program: nothing can take the
// focus from the game's window, and no message box can be shown.
bool IsHeadlessDriver(const char* driver) {
    // The null test comes first because strcmp needs a real string, and both an unset variable and
    // SDL without video give null here.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Decides whether a message box could be seen, without starting video itself. The variable
// suppresses boxes only when it is neither empty nor "0".
bool DisplayAvailable() {
    // Scripts and tests on a real display can keep boxes that nobody would click away.
    if (const char* quiet = std::getenv("KORV_NO_MESSAGE_BOX"); quiet && *quiet && std::strcmp(quiet, "0") != 0)
        return false;
    // Once video runs, the driver in use settles the question and the environment no longer
    // matters.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    // Before that, the environment is the only clue: a headless driver asked for by name rules a
    // box out even when a display is set.
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

// First UTF-16 unit of the first character of a UTF-8 text (0 for an empty or broken text).
char16_t FirstUtf16Unit(const char* text) {
    // Read as unsigned, bytes from 0x80 up compare as 128 to 255 and not as negative numbers.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    unsigned lead = bytes[0];
    // Plain ASCII is its own code. An empty text ends up here too, its terminator giving 0.
    if (lead < 0x80) return static_cast<char16_t>(lead);
    // The lead byte tells the length. Continuation bytes (0x80 to 0xBF) and the overlong leads
    // 0xC0 and 0xC1 get length 0 and are refused below, as are leads above 0xF4, which would pass
    // U+10FFFF.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    // Keeps the payload bits of the lead: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // A text cut short fails here on its terminator, so the loop does not read beyond the end.
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits. For C3 A9 the lead leaves 3, and 3 << 6 with 0x29 gives
        // 0xE9.
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    if (code < 0x10000) return static_cast<char16_t>(code);
    // Beyond 16 bits only the high surrogate is returned and the low one is lost: U+1F600 leaves
    // 0xF600, shifted to 0x3D, giving 0xD83D.
    return static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
}

// Keys that type a control character (no text event comes for them): Backspace, Tab, Enter, Esc
// and Ctrl with a letter, as keyboards have typed them since the teletype.
char16_t ControlCharacter(const SDL_Keysym& key) {
    // Goes by the key symbol of the current layout, not by the key's place on the board.
    switch (key.sym) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        default: break;
    }
    // Letters map to 1 to 26, so Ctrl+C gives 3; this relies on SDL's letter symbols being
    // consecutive. With Alt held as well, the combination types nothing here.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return static_cast<char16_t>(key.sym - SDLK_a + 1);
    return 0;
}

// SDL counts left, middle, right from 1, while the game wants right before middle, hence the
// explicit cases. The result is not limited to the eight buttons of the device state; Translate
// drops what does not fit.
int ButtonFromSdl(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return sdlButton - 1;  // X1 -> 3, X2 -> 4, further buttons after them
    }
}

// SDL axes run -32768..32767 with 0 at rest; the game's from 0 to 65535 with 32767 at rest.
int AxisFromSdl(Sint16 value) {
    // The two halves differ by one step in length, so each is scaled on its own: -32768 gives
    // 32767 - 32767 = 0.
    if (value < 0) return 32767 + (value * 32767) / 32768;
    // 32767 gives 32767 + 32768 = 65535, and 0 stays at 32767. The products fit in an int.
    return 32767 + (value * 32768) / 32767;
}

// A trigger runs 0..32767; both triggers share one axis, the left raising it, the right lowering.
int TriggersFromSdl(Sint16 left, Sint16 right) {
    // Equal pulls cancel out at 32767. The left trigger alone, fully pulled, gives 16383 and so
    // 49150; the right alone gives 16385.
    int combined = (static_cast<int>(left) - static_cast<int>(right)) / 2;
    return AxisFromSdl(static_cast<Sint16>(combined));
}

// Angles are in hundredths of a degree, clockwise from up. Centre, and opposite directions held
// together on a pad, give -1.
int PovFromHat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return -1;
    }
}

// Keeps one window and at most one joystick, both as raw SDL handles that are null while closed.
// CreateWindow has to succeed before visibility, mode or size are asked for, since those use the
// handle unchecked. Pump is the path for input events: it empties SDL's queue, Translate turns
// each entry into an event, and Deliver records it in the shared device state. Joystick state
// bypasses that path and is polled by ReadJoystick.
class SdlBackend final : public SystemBackend {
public:
    bool CreateWindow(const WindowDesc& desc) override {
        if (!AcquireVideo()) return false;
        // SDL picks the pixel format while creating an OpenGL window, so the attributes must be
        // set before that call.
        SetPixelFormat(desc.multisampleSamples);
        // Created hidden and without a frame, so that icon, size and mode are settled before
        // anything appears. Sizes below 1 are raised to 1.
        window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(desc.width, 1), std::max(desc.height, 1),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        // Multisampling is a wish, not a condition: a driver that refuses the samples gets a
        // second try with none. The caller learns of it only through the trace.
        if (!window_ && desc.multisampleSamples > 0) {
            Trace("no window with %d samples (%s); trying without", desc.multisampleSamples, SDL_GetError());
            SetPixelFormat(0);
            window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(desc.width, 1), std::max(desc.height, 1),
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        }
        if (!window_) {
            Trace("cannot create the window: %s", SDL_GetError());
            ReleaseVideo();
            return false;
        }
        // Must be stored before SetMode, which reads it when it frames a centred window.
        framed_ = desc.framed;
        SetIcon(desc.icon);
        // The result is left aside: if full screen is refused, the window still exists and
        // creation counts as a success.
        SetMode(desc.mode, desc.width, desc.height);
        // Forgets characters of keys held in an earlier window, whose release would otherwise
        // repeat them in this one.
        typed_.fill(0);
        if (desc.show) {
            SDL_ShowWindow(window_);
            if (desc.maximise) SDL_MaximizeWindow(window_);
            SDL_RaiseWindow(window_);
        }
        // SDL sends text events only while text input is on, and Translate takes the characters of
        // key presses from them.
        SDL_StartTextInput();
        int x = 0, y = 0;
        // Seeds the cursor position, which motion events would not supply until the mouse first
        // moves.
        SDL_GetMouseState(&x, &y);
        DeviceState& devices = Devices();
        devices.cursorX = x;
        devices.cursorY = y;
        // A headless driver may never report focus, so its window is taken as focused from the
        // start.
        devices.focused = IsHeadlessDriver(SDL_GetCurrentVideoDriver()) ||
                          (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
        return true;
    }

    void DestroyWindow() override {
        // Makes a second call harmless, and one after a failed CreateWindow.
        if (!window_) return;
        SDL_SetWindowMouseGrab(window_, SDL_FALSE);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // Cleared directly, not left to a focus event from a window that no longer exists.
        Devices().focused = false;
        ReleaseVideo();
    }

    bool HasWindow() const override { return window_ != nullptr; }
    void* NativeHandle() const override { return window_; }

    void SetVisible(bool visible) override {
        if (visible) SDL_ShowWindow(window_); else SDL_HideWindow(window_);
    }

    void Maximise() override { SDL_MaximizeWindow(window_); }

    bool SetMode(WindowMode mode, int width, int height) override {
        // SDL answers with a negative number on failure; the first display is used then.
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        // Filled with the requested size first, so that a failed bounds query still leaves a
        // usable rectangle at 0, 0.
        SDL_Rect bounds{0, 0, width, height};
        SDL_GetDisplayBounds(display, &bounds);
        switch (mode) {
            case WindowMode::FullScreen: {
                // Refresh rate and format stay zero, which lets SDL choose them.
                SDL_DisplayMode wanted{};
                wanted.w = width;
                wanted.h = height;
                // A size no mode reaches takes the desktop's mode: the window covers the screen all
                // the same, and the device scales its back buffer into it.
                SDL_DisplayMode mode{};
                // Three steps: the closest mode SDL finds, else the desktop's mode, else the
                // requested size as it stands.
                if (!SDL_GetClosestDisplayMode(display, &wanted, &mode) &&
                    SDL_GetDesktopDisplayMode(display, &mode) != 0)
                    mode = wanted;
                // Has to precede the switch below, which enters the mode stored here.
                SDL_SetWindowDisplayMode(window_, &mode);
                // Full screen is the window manager's to grant. Without one (a bare X server) the
                // window would keep its size and place while SDL reports the mode's size, and the
                // frame would be drawn for a screen the window does not cover: it is placed and
                // sized as the mode first, which holds whether a manager takes over or not.
                SDL_SetWindowPosition(window_, bounds.x, bounds.y);
                SDL_SetWindowSize(window_, mode.w, mode.h);
                if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
                    Trace("full screen refused (%s)", SDL_GetError());
                    return false;
                }
                return true;
            }
            case WindowMode::Desktop:
                // Full screen ends first, because SDL would keep a full-screen window at its
                // mode's size whatever is set afterwards.
                SDL_SetWindowFullscreen(window_, 0);
                SDL_SetWindowBordered(window_, SDL_FALSE);
                SDL_SetWindowPosition(window_, bounds.x, bounds.y);
                SDL_SetWindowSize(window_, bounds.w, bounds.h);
                return true;
            case WindowMode::Centred:
                SDL_SetWindowFullscreen(window_, 0);
                SDL_SetWindowBordered(window_, framed_ ? SDL_TRUE : SDL_FALSE);
                // Size before position: centring works from the current size, so the other order
                // would centre the old one.
                SDL_SetWindowSize(window_, width, height);
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                      SDL_WINDOWPOS_CENTERED_DISPLAY(display));
                return true;
        }
        // Reached only by a value that is none of the named modes.
        return false;
    }

    Size WindowSize() const override {
        // A minimised window reports a default Size in place of the size it will have once
        // restored.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return {};
        Size size;
        SDL_GetWindowSize(window_, &size.width, &size.height);
        return size;
    }

    // Works without a window because it starts video itself. It measures display 0, not the
    // display the window is on, and a failed query leaves the Size at its default.
    Size DesktopSize() override {
        if (!AcquireVideo()) return {};
        SDL_DisplayMode mode{};
        Size size;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
        ReleaseVideo();
        return size;
    }

    void ShowCursor(bool visible) override {
        // Before video runs the request is dropped, not remembered.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void ConfineCursor(bool confine) override {
        // Likewise not remembered: a window opened later starts out unconfined until this is
        // called again.
        if (window_) SDL_SetWindowMouseGrab(window_, confine ? SDL_TRUE : SDL_FALSE);
    }

    void Pump(std::vector<Event>& out) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        // The queue is emptied into a list first because pairing a key with its text needs a look
        // at the following event. The list does not grow during the loop below, so pointers into
        // it hold.
        std::vector<SDL_Event> pending;
        SDL_Event raw;
        while (SDL_PollEvent(&raw)) pending.push_back(raw);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const SDL_Event& current = pending[i];
            // A key's typed text follows its key event at once: take it as the key's character.
            const SDL_Event* text = nullptr;
            // Stepping over the text event keeps it from being reported twice: pressing A yields
            // one KeyDown carrying 'a', with no Text after it. Text that does not directly follow
            // a key press becomes a Text event of its own.
            if (current.type == SDL_KEYDOWN && i + 1 < pending.size() && pending[i + 1].type == SDL_TEXTINPUT)
                text = &pending[++i];
            Translate(current, text, out);
        }
    }

    InputStart StartInput(bool useJoystick) override {
        if (!AcquireVideo()) return InputStart::SystemFailed;
        inputHoldsVideo_ = true;
        // Finding no joystick is no failure; only video that cannot start makes this return
        // SystemFailed.
        if (useJoystick) OpenFirstJoystick();
        return InputStart::Ok;
    }

    void StopInput() override {
        CloseJoystick();
        if (inputHoldsVideo_) ReleaseVideo();
        inputHoldsVideo_ = false;
    }

    bool HasJoystick() const override { return joystick_ != nullptr; }

    std::string JoystickName() const override {
        // The controller's name is preferred where there is one. SDL may have no name at all, and
        // a std::string cannot be built from null.
        const char* name = controller_ ? SDL_GameControllerName(controller_) : SDL_JoystickName(joystick_);
        return name ? name : "";
    }

    // The handle outlives an unplugged device, so HasJoystick can stay true while this turns
    // false.
    bool JoystickAttached() override { return joystick_ && SDL_JoystickGetAttached(joystick_); }

    void ReadJoystick(JoystickState& state) override {
        // Refreshes the readings directly, so they are current without a Pump before.
        SDL_JoystickUpdate();
        // Starting from a fresh state leaves axes and buttons the device lacks at their defaults.
        state = JoystickState{};
        // A recognised controller is read through SDL's mapping, which puts sticks and buttons in
        // the same places for each model. It does not fill rz.
        if (controller_) {
            auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
            state.x = AxisFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTX));
            state.y = AxisFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTY));
            state.z = TriggersFromSdl(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
            state.rx = AxisFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTX));
            state.ry = AxisFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTY));
            // Pad buttons in the order pads have on the other platforms: A B X Y LB RB Back Start
            // LS RS, then the rest.
            static constexpr SDL_GameControllerButton kOrder[] = {
                SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSTICK,
                SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_MISC1,
                SDL_CONTROLLER_BUTTON_PADDLE1, SDL_CONTROLLER_BUTTON_PADDLE2, SDL_CONTROLLER_BUTTON_PADDLE3,
                SDL_CONTROLLER_BUTTON_PADDLE4, SDL_CONTROLLER_BUTTON_TOUCHPAD};
            // Pressed is 0x80 and released 0. A lands at index 0, Start at 7 and the touchpad at
            // 16.
            for (std::size_t i = 0; i < std::size(kOrder); ++i)
                state.buttons[i] = SDL_GameControllerGetButton(controller_, kOrder[i]) ? 0x80 : 0;
            auto pad = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller_, b) != 0; };
            // Joins the four pad buttons into a hat value so both kinds of device share
            // PovFromHat: up with right becomes 4500.
            Uint8 hat = (pad(SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0) |
                        (pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0) |
                        (pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0) |
                        (pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0);
            state.pov = PovFromHat(hat);
            return;
        }
        // Other joysticks have no mapping, so their axes are taken in device order. The limit of 6
        // matches this list, and 128 below bounds the buttons.
        int* axes[] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz};
        int axisCount = std::min(SDL_JoystickNumAxes(joystick_), 6);
        for (int i = 0; i < axisCount; ++i) *axes[i] = AxisFromSdl(SDL_JoystickGetAxis(joystick_, i));
        int buttonCount = std::min(SDL_JoystickNumButtons(joystick_), 128);
        for (int i = 0; i < buttonCount; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
        if (SDL_JoystickNumHats(joystick_) > 0) state.pov = PovFromHat(SDL_JoystickGetHat(joystick_, 0));
    }

    std::int64_t CounterNow() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Nanoseconds of a clock that setting the system time does not move: 2 s and 5 ns give
        // 2000000005. The seconds are widened before multiplying.
        return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // Ticks per second of CounterNow; the two have to change together.
    std::int64_t CounterFrequency() override { return 1000000000; }

    void Sleep(int milliseconds) override {
        // 1500 ms splits into 1 s and 500000000 ns, since the nanosecond part must stay below a
        // full second.
        timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
        // When a signal interrupts the sleep, nanosleep writes the remaining time back into rest,
        // so the loop resumes and does not start over. Other errors, such as a negative time, end
        // it.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }

    void ShowMessage(std::string_view text, std::string_view caption) override {
        if (!DisplayAvailable()) return;
        // With video started SDL asks the display's own driver, not a helper program.
        AcquireVideo();
        // A string_view need not end in a zero, which SDL's C strings require, hence the copies.
        std::string message(text), title(caption);
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) != 0)
            Trace("no message box: %s", SDL_GetError());
    }

private:
    bool AcquireVideo() {
        // Without this hint SDL queues a quit event when the last window closes, which would end
        // the game between two of its windows.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        // SDL counts these calls, so repeating them while video runs is cheap and valid.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Trace("cannot start SDL video: %s", SDL_GetError());
            return false;
        }
        // The screen saver and display power-saving stay off while the game runs.
        SDL_DisableScreenSaver();
        // Loaded once for the process: SDL would unload the GL driver with the last window, and
        // the game opens one window after another (one per pass).
        if (!glLoaded_ && SDL_GL_LoadLibrary(nullptr) == 0) glLoaded_ = true;
        return true;
    }

    // Video stays up once started: shutting it down unloads the GL driver libraries, and the game
    // opens a new window in its next pass anyway.
    void ReleaseVideo() {}

    static void SetPixelFormat(int samples) {
        // Starts from SDL's defaults, so the retry without samples inherits nothing from the
        // failed attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // The buffer count and the sample count go together; 0 or less turns both off.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    }

    void SetIcon(const WindowIcon& icon) {
        if (icon.width <= 0 || icon.height <= 0) return;
        // SDL will read width times height pixels, so a shorter buffer would be overrun. The cast
        // widens the product before it is multiplied.
        if (icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height) {
            Trace("window icon ignored: %zu pixels for %d x %d", icon.pixels.size(), icon.width, icon.height);
            return;
        }
        // The surface borrows the icon's pixels instead of copying them; SDL merely lacks a const
        // parameter. A row is width times 4 bytes, 128 for 32 pixels.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        // SDL keeps its own copy of the icon, so the surface can go at once. The pixels still
        // belong to the icon.
        SDL_FreeSurface(surface);
    }

    void OpenFirstJoystick() {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
            Trace("no joystick support: %s", SDL_GetError());
            return;
        }
        joystickSubsystem_ = true;
        // Stops at the first device that opens. A controller that fails to open is tried again as
        // a plain joystick.
        for (int i = 0; i < SDL_NumJoysticks() && !joystick_; ++i) {
            if (SDL_IsGameController(i) && (controller_ = SDL_GameControllerOpen(i)))
                joystick_ = SDL_GameControllerGetJoystick(controller_);
            else
                joystick_ = SDL_JoystickOpen(i);
        }
    }

    void CloseJoystick() {
        // Closing a controller also closes the joystick it lent out, so only one of the two
        // handles may be closed.
        if (controller_) SDL_GameControllerClose(controller_);
        else if (joystick_) SDL_JoystickClose(joystick_);
        controller_ = nullptr;
        joystick_ = nullptr;
        // The flag pairs this with the start in OpenFirstJoystick, so the subsystems are not shut
        // down without having been started.
        if (joystickSubsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        joystickSubsystem_ = false;
    }

    // Yields at most one event per SDL event; an early return drops the input before Deliver sees
    // it.
    void Translate(const SDL_Event& raw, const SDL_Event* text, std::vector<Event>& out) {
        Event event;
        switch (raw.type) {
            case SDL_QUIT:
                event.kind = EventKind::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so a held key is one KeyDown until its KeyUp.
                if (raw.key.repeat) return;  // its text goes with it
                int scancode = raw.key.keysym.scancode;
                if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
                event.kind = raw.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
                // May be 0 for a key without a code; the event is sent all the same, as its
                // character can still matter.
                event.keyCode = KeyCodeFromScancode(scancode);
                // Text input has no release: the release repeats what the press typed.
                if (raw.type == SDL_KEYDOWN)
                    typed_[scancode] = text ? FirstUtf16Unit(text->text.text) : ControlCharacter(raw.key.keysym);
                event.character = typed_[scancode];
                // Cleared only after the release has taken the character.
                if (raw.type == SDL_KEYUP) typed_[scancode] = 0;
                break;
            }
            case SDL_TEXTINPUT:
                event.kind = EventKind::Text;
                event.character = FirstUtf16Unit(raw.text.text);
                if (!event.character) return;
                break;
            case SDL_MOUSEMOTION:
                // Movement is summed because several motions can arrive in one pump, while the
                // position just takes the latest value.
                Devices().deltaX += raw.motion.xrel;
                Devices().deltaY += raw.motion.yrel;
                event.kind = EventKind::MouseMove;
                event.x = raw.motion.x;
                event.y = raw.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                event.button = ButtonFromSdl(raw.button.button);
                // The device state has eight button slots, so higher numbers are dropped.
                if (event.button < 0 || event.button > 7) return;
                event.x = raw.button.x;
                event.y = raw.button.y;
                // A double click replaces the ButtonDown. SDL keeps counting quick clicks, so four
                // of them on the left button give down, double, down, double.
                if (raw.type == SDL_MOUSEBUTTONUP) event.kind = EventKind::ButtonUp;
                else if (event.button == 0 && raw.button.clicks >= 2 && raw.button.clicks % 2 == 0)
                    event.kind = EventKind::DoubleClick;
                else event.kind = EventKind::ButtonDown;
                break;
            case SDL_MOUSEWHEEL: {
                int notches = raw.wheel.y;
                // Undoes the reversed scrolling direction a system may apply, so the sign keeps
                // one meaning.
                if (raw.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                // Purely sideways scrolling has no vertical part and ends here.
                if (notches == 0) return;
                event.kind = EventKind::Wheel;
                // One notch counts 120, so two notches give 240.
                event.wheel = notches * 120;
                break;
            }
            case SDL_DISPLAYEVENT:
                event.kind = EventKind::DisplayChanged;
                break;
            case SDL_WINDOWEVENT:
                if (!TranslateWindowEvent(raw.window, event)) return;
                break;
            default:
                return;
        }
        Deliver(event, out);
    }

    // Fills in the event and returns true, or returns false for window events that have no
    // counterpart, which Translate then drops.
    bool TranslateWindowEvent(const SDL_WindowEvent& window, Event& event) {
        switch (window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                // Window managers turn Alt+F4 into a plain close request: Alt tells them apart.
                event.kind = EventKind::Close;
                // Either source will do: the device state knows the keys already delivered, SDL
                // the modifiers it holds now.
                event.alt = Devices().AltDown() || (SDL_GetModState() & KMOD_ALT) != 0;
                return true;
            case SDL_WINDOWEVENT_EXPOSED: event.kind = EventKind::Paint; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = EventKind::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: event.kind = EventKind::FocusLost; return true;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: event.kind = EventKind::DisplayChanged; return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                event.kind = EventKind::Size;
                event.sizeKind = window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximised : SizeKind::Restored;
                // Asked of the window itself, because the maximise and restore events carry no
                // size.
                if (window_) SDL_GetWindowSize(window_, &event.width, &event.height);
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
                event.kind = EventKind::Size;
                event.sizeKind = SizeKind::Minimised;
                return true;
            default:
                return false;
        }
    }

    SDL_Window* window_ = nullptr;
    bool framed_ = false;
    bool glLoaded_ = false;
    bool inputHoldsVideo_ = false;
    bool joystickSubsystem_ = false;
    // Set for both kinds of device; when controller_ is set too, this handle belongs to it.
    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    // Character typed by each key now held, by scancode; 0 for keys that are up or typed nothing.
    std::array<char16_t, SDL_NUM_SCANCODES> typed_{};
};

}  // namespace

// The one instance is made on the first call. Making it starts nothing in SDL; CreateWindow and
// StartInput do that.
SystemBackend& NativeBackend() {
    static SdlBackend backend;
    return backend;
}

}  // namespace platform::system::detail
