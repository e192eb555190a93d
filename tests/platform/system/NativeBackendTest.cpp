// The SDL backend, headless under SDL's offscreen driver (set by the test harness). Messages are
// pushed into SDL's queue as the window system would send them.
#include "platform/system/System.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace sys = platform::system;
using sys::EventKind;

namespace {

// Gives each test a 640 x 480 window with input started and an empty event queue. Tests push raw
// SDL events, pump them through the system layer and check what comes out.
class NativeSystem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sys::CurrentBackend(), sys::Backend::Native);
        sys::WindowDesc desc;
        desc.title = "Korvathane";
        desc.width = 640;
        desc.height = 480;
        ASSERT_TRUE(sys::CreateWindow(desc));
        ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
        sys::PumpEvents();  // what the window system says about the new window
        // Pushed key, text, button and window events carry this id, so they appear to belong to
        // the window under test.
        windowId_ = SDL_GetWindowID(static_cast<SDL_Window*>(sys::GetNativeWindow().handle));
    }
    void TearDown() override {
        sys::StopInput();
        sys::DestroyWindow();
        // Destroying the window queues an event of its own; pumping here keeps it out of the next
        // test.
        sys::PumpEvents();
    }

    // The press state is derived from the event type so the two cannot disagree. sym and mod
    // matter just for keys whose character does not arrive as text, such as Enter or Ctrl+A.
    void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false, SDL_Keycode sym = 0, Uint16 mod = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId_;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId_;
        // The event starts zeroed and at most size - 1 bytes are copied, so the text stays
        // terminated; longer text is cut off.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId_;
        event.window.event = id;
        SDL_PushEvent(&event);
    }
    // The position is fixed at (10, 20), which the mouse test reads back. Two clicks on a press
    // mark it as a double click.
    void PushButton(Uint32 type, Uint8 button, Uint8 clicks = 1) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId_;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = 10;
        event.button.y = 20;
        SDL_PushEvent(&event);
    }

    // Events of the kinds under test (the offscreen driver adds a few of its own).
    static std::vector<sys::Event> Pump(std::initializer_list<EventKind> kinds) {
        // Empties the whole queue and keeps the order of arrival. Events of other kinds are lost,
        // so a test must ask for everything it needs in one call.
        std::vector<sys::Event> kept;
        for (const sys::Event& event : sys::PumpEvents())
            for (EventKind kind : kinds)
                if (event.kind == kind) kept.push_back(event);
        return kept;
    }

    Uint32 windowId_ = 0;
};

TEST_F(NativeSystem, WindowCarriesAnOpenGlContextForTheGpuLayer) {
    auto* window = static_cast<SDL_Window*>(sys::GetNativeWindow().handle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(sys::GetWindowSize().width, 640);
    EXPECT_EQ(sys::GetWindowSize().height, 480);
    EXPECT_TRUE(sys::HasInputFocus());  // nothing else can hold it on the offscreen driver

    // The window layer only prepares the window; creating a context here shows that the requested
    // attributes were in place when the window was made.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    // SDL answers these queries from the current context, so they have to come before the context
    // is deleted. Depth and stencil are lower bounds because a driver may grant more than was
    // asked for.
    int major = 0, profile = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(major, 3);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    SDL_GL_DeleteContext(context);
}

TEST_F(NativeSystem, WindowModes) {
    sys::Size desktop = sys::GetDesktopSize();
    ASSERT_GT(desktop.width, 0);
    // Desktop mode takes its size from the desktop; the 640 x 480 passed in has no effect.
    ASSERT_TRUE(sys::SetWindowMode(sys::WindowMode::Desktop, 640, 480));
    EXPECT_EQ(sys::GetWindowSize().width, desktop.width);
    EXPECT_EQ(sys::GetWindowSize().height, desktop.height);
    ASSERT_TRUE(sys::SetWindowMode(sys::WindowMode::FullScreen, desktop.width, desktop.height));
    auto* window = static_cast<SDL_Window*>(sys::GetNativeWindow().handle);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    ASSERT_TRUE(sys::SetWindowMode(sys::WindowMode::Centred, 320, 200));
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(sys::GetWindowSize().width, 320);
    // A zero width is refused and reported through the return value.
    EXPECT_FALSE(sys::SetWindowMode(sys::WindowMode::Centred, 0, 200));

    // The event arrives through the pump even though the window is already gone. TearDown then
    // calls DestroyWindow a second time, with no window left.
    sys::DestroyWindow();
    EXPECT_EQ(sys::GetNativeWindow().handle, nullptr);
    EXPECT_EQ(Pump({EventKind::Destroyed}).size(), 1u);
}

// Text is folded into its key event: a press, its repeat and the release come out as exactly one
// KeyDown and one KeyUp, both carrying the character, with no separate Text event.
TEST_F(NativeSystem, KeyPressTypesItsCharacterOnPressAndRelease) {
    struct Case {
        SDL_Scancode scancode;
        const char* text;  // nullptr: no text event comes
        int code;
        char16_t character;
        SDL_Keycode sym = 0;
        Uint16 mod = 0;
    };
    // The code follows the physical key and the character follows the text, so the semicolon key
    // keeps code 39 while typing é. For the emoji U+1F600 the first half is 0xD800 + (0xF600 >>
    // 10) = 0xD83D. Without text, the character comes from sym and mod: Backspace gives 8, Enter
    // 13 and Ctrl+A 1.
    const Case cases[] = {
        {SDL_SCANCODE_A, "a", 30, u'a'},
        {SDL_SCANCODE_SEMICOLON, "\xC3\xA9", 39, u'\u00E9'},             // é on a French layout
        {SDL_SCANCODE_Q, "\xF0\x9F\x98\x80", 16, static_cast<char16_t>(0xD83D)},  // first of a surrogate pair
        {SDL_SCANCODE_F1, nullptr, 59, 0, SDLK_F1},
        {SDL_SCANCODE_BACKSPACE, nullptr, 14, 8, SDLK_BACKSPACE},
        {SDL_SCANCODE_KP_ENTER, nullptr, 156, 13, SDLK_KP_ENTER},
        {SDL_SCANCODE_A, nullptr, 30, 1, SDLK_a, KMOD_LCTRL},  // Ctrl+A
    };
    for (const Case& c : cases) {
        PushKey(SDL_KEYDOWN, c.scancode, false, c.sym, c.mod);
        if (c.text) PushText(c.text);
        PushKey(SDL_KEYDOWN, c.scancode, true, c.sym, c.mod);  // auto-repeat, with its text
        if (c.text) PushText(c.text);
        PushKey(SDL_KEYUP, c.scancode, false, c.sym, c.mod);
        std::vector<sys::Event> events = Pump({EventKind::KeyDown, EventKind::KeyUp, EventKind::Text});
        // Stops the test before events[0] and events[1] are read. A repeat that slipped through,
        // or a stray Text event, would make the count larger.
        ASSERT_EQ(events.size(), 2u) << c.code;
        EXPECT_EQ(events[0].kind, EventKind::KeyDown);
        EXPECT_EQ(events[1].kind, EventKind::KeyUp);
        for (const sys::Event& event : events) {
            EXPECT_EQ(event.keyCode, c.code);
            EXPECT_EQ(event.character, c.character) << c.code;
        }
    }
    PushText("x");  // text from an input method, without a key
    // With no key press to attach to, the text comes out as an event of its own, and no KeyDown is
    // made up for it.
    std::vector<sys::Event> text = Pump({EventKind::Text, EventKind::KeyDown});
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].character, u'x');
}

TEST_F(NativeSystem, KeyboardStateFollowsTheMessages) {
    std::array<std::uint8_t, 256> keys{};
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    // Pushing alone changes nothing that ReadKeyboard sees; the state is updated while the
    // messages are pumped.
    sys::PumpEvents();
    ASSERT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::Ok);
    EXPECT_EQ(keys[157], 0x80);
    EXPECT_EQ(keys[57], 0x80);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    sys::PumpEvents();
    EXPECT_FALSE(sys::HasInputFocus());
    ASSERT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::Ok);
    // No key-up was ever pushed: losing focus releases held keys by itself. Otherwise a key let go
    // in another window would stay down here.
    EXPECT_EQ(keys[157], 0);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    sys::PumpEvents();
    EXPECT_TRUE(sys::HasInputFocus());
}

TEST_F(NativeSystem, AltF4AndCloseRequests) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F4);
    std::vector<sys::Event> events = Pump({EventKind::KeyDown, EventKind::Close});
    // The two key presses come first, then the Close that the combination produces. PushKey passes
    // no modifier for F4, so the alt flag has to come from the earlier Alt press.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].kind, EventKind::Close);
    EXPECT_TRUE(events[2].alt);

    // The window manager took F4 for itself and sent a close while Alt is down.
    PushKey(SDL_KEYUP, SDL_SCANCODE_F4);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    events = Pump({EventKind::Close});
    // One close request gives one event. Alt is still held from the start of the test, so the flag
    // stays set although F4 is up.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].alt);

    // With Alt released, the same window message must come out as an ordinary close.
    PushKey(SDL_KEYUP, SDL_SCANCODE_LALT);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    events = Pump({EventKind::Close});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].alt);
    EXPECT_TRUE(sys::HasWindow());  // a close request is only a request
}

TEST_F(NativeSystem, MouseButtonsWheelAndMovement) {
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    // A flipped wheel reports the opposite sign, so y = 1 here counts as -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    SDL_PushEvent(&motion);

    std::vector<sys::Event> events =
        Pump({EventKind::ButtonDown, EventKind::DoubleClick, EventKind::Wheel, EventKind::MouseMove});
    // Four buttons, two wheel turns and two movements. The two identical movements are delivered
    // separately, not merged.
    ASSERT_EQ(events.size(), 8u);
    // Button numbers run left 0, right 1, middle 2, with the extra buttons after them; SDL's own
    // order places middle before right.
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[1].button, 2);
    EXPECT_EQ(events[2].button, 4);
    EXPECT_EQ(events[3].kind, EventKind::DoubleClick);
    EXPECT_EQ(events[3].x, 10);
    // One notch is 120 units, so two notches give 240 and the flipped one gives -120.
    EXPECT_EQ(events[4].wheel, 240);
    EXPECT_EQ(events[5].wheel, -120);

    int x = 0, y = 0;
    sys::GetCursorPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    sys::MouseState mouse;
    ASSERT_EQ(sys::ReadMouse(mouse), sys::ReadResult::Ok);
    // Movement and wheel add up over all pumped events: 7 + 7 = 14, -3 - 3 = -6 and 240 - 120 =
    // 120.
    EXPECT_EQ(mouse.deltaX, 14);
    EXPECT_EQ(mouse.deltaY, -6);
    EXPECT_EQ(mouse.wheel, 120);
    EXPECT_EQ(mouse.buttons[0], 0x80);  // the double click's press holds the button
    EXPECT_EQ(mouse.buttons[1], 0x80);
    EXPECT_EQ(mouse.buttons[3], 0);
}

// Virtual joysticks stand in for the player's pad.
class NativeJoystick : public ::testing::Test {
protected:
    // The subsystems must be up before Attach, which the tests call ahead of StartInput.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0); }
    // Input is stopped first, then the handle is closed, then the device detached, and SDL's
    // subsystems go last. The checks on joystick_ and index_ let a test unplug the device itself
    // or never attach one.
    void TearDown() override {
        sys::StopInput();
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    void Attach(SDL_JoystickType type, int axes, int buttons, int hats) {
        index_ = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr);
    }
    sys::JoystickState Read() {
        sys::JoystickState state;
        EXPECT_EQ(sys::ReadJoystick(state), sys::ReadResult::Ok);
        return state;
    }

    // -1 means nothing is attached, since 0 is a valid SDL device index.
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(NativeJoystick, NoneAttachedIsNoError) {
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    EXPECT_FALSE(sys::HasJoystick());
    sys::JoystickState state;
    EXPECT_NE(sys::ReadJoystick(state), sys::ReadResult::Ok);
    // Even after a failed read the axis holds the centre of its 0 to 65535 range, so a caller that
    // goes on to use the state sees a stick at rest.
    EXPECT_EQ(state.x, 32767);
}

TEST_F(NativeJoystick, GameControllerAxesAndButtons) {
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    ASSERT_TRUE(sys::HasJoystick());

    struct Case {
        Sint16 raw;
        int expected;
    };
    // The signed SDL range is shifted up by 32768: -32768 gives 0, -16384 gives 16384 and 32767
    // gives 65535. The centre is the exception: 0 must give 32767, the rest value, where the shift
    // alone would give 32768.
    for (Case c : {Case{-32768, 0}, Case{0, 32767}, Case{32767, 65535}, Case{-16384, 16384}}) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, c.raw);
        EXPECT_EQ(Read().x, c.expected) << c.raw;
    }
    // Centred again so that the read below starts from a stick at rest.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    sys::JoystickState state = Read();
    EXPECT_GT(state.z, 32767);  // the left trigger raises z
    EXPECT_EQ(state.y, 32767);
    EXPECT_EQ(state.buttons[0], 0x80);
    // The left shoulder is reported as button 4, which is not its SDL number, so controller
    // buttons are reordered before they reach the state.
    EXPECT_EQ(state.buttons[4], 0x80);
    EXPECT_EQ(state.buttons[1], 0);
    // Hundredths of a degree clockwise from up, so right is 9000. This device has no hat; the
    // value comes from the directional pad buttons.
    EXPECT_EQ(state.pov, 9000);

    // Simulates pulling the pad out during play. Clearing both members keeps TearDown from closing
    // and detaching it a second time.
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    // Lost tells a device that went away from a good read, and acquiring it again fails while it
    // is still unplugged.
    EXPECT_EQ(sys::ReadJoystick(state), sys::ReadResult::Lost);
    EXPECT_FALSE(sys::Acquire(sys::InputDevice::Joystick));
}

TEST_F(NativeJoystick, PlainJoystickInItsOwnOrder) {
    // Three axes, twenty buttons and one hat, not a game controller, so axes and buttons keep the
    // device's own numbering: axis 1 is y, axis 2 is z and button 19 stays 19.
    Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 20, 1);
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    ASSERT_TRUE(sys::HasJoystick());
    SDL_JoystickSetVirtualAxis(joystick_, 1, -32768);
    SDL_JoystickSetVirtualAxis(joystick_, 2, 32767);
    SDL_JoystickSetVirtualButton(joystick_, 19, 1);
    SDL_JoystickSetVirtualHat(joystick_, 0, SDL_HAT_LEFTUP);
    sys::JoystickState state = Read();
    EXPECT_EQ(state.x, 32767);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.z, 65535);
    EXPECT_EQ(state.rx, 32767);  // an axis the stick does not have rests
    EXPECT_EQ(state.buttons[19], 0x80);
    // Left and up together are 315 degrees clockwise from up, in hundredths.
    EXPECT_EQ(state.pov, 31500);
}

}  // namespace
