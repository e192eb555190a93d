/*
 * Plays user actions into the scripted backend of platform::system and checks what a program would
 * see. An action shows up in two independent ways: in the device state, which ReadKeyboard and
 * ReadMouse report at once, and in the event queue, which PumpEvents hands over and empties.
 * Backend, devices, window and queue are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <vector>

namespace sys = platform::system;
using sys::EventKind;

namespace {

// The codes index the 256-entry keyboard array, so they must stay below 256. The right Alt key is
// the left one plus 128: 56 + 128 = 184.
constexpr int kAltLeft = 56, kAltRight = 184, kF4 = 62, kSpace = 57, kA = 30, kCtrlRight = 157;

class ScriptedSystem : public ::testing::Test {
protected:
    void SetUp() override {
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
    }
    void TearDown() override {
        sys::StopInput();
        // An open window pins the backend, so it must not survive into another test. Destroying it
        // queues a Destroyed event, and later tests expect an empty queue, which is why Reset
        // comes last.
        sys::DestroyWindow();
        sys::scripted::Reset();
    }

    static std::vector<EventKind> Kinds(const std::vector<sys::Event>& events) {
        std::vector<EventKind> kinds;
        for (const sys::Event& event : events) kinds.push_back(event.kind);
        return kinds;
    }

    static std::array<std::uint8_t, 256> Keys() {
        std::array<std::uint8_t, 256> keys{};
        // The read succeeds only after StartInput, so callers must have started the devices.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::Ok);
        return keys;
    }
};

TEST_F(ScriptedSystem, TypedCharacterComesWithPressAndRelease) {
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    sys::scripted::PressKey(kA, u'a');
    EXPECT_EQ(Keys()[kA], 0x80);  // the state changes with the action, before any pump
    sys::scripted::ReleaseKey(kA);
    EXPECT_EQ(Keys()[kA], 0);

    std::vector<sys::Event> events = sys::PumpEvents();
    ASSERT_EQ(Kinds(events), (std::vector{EventKind::KeyDown, EventKind::KeyUp}));
    for (const sys::Event& event : events) {
        EXPECT_EQ(event.keyCode, kA);
        // ReleaseKey is given no character, so the backend has to remember the one typed with the
        // press and repeat it on the release.
        EXPECT_EQ(event.character, u'a');
    }
    EXPECT_TRUE(sys::PumpEvents().empty());
}

TEST_F(ScriptedSystem, AltF4ClosesWithAltAndOnlyWithAlt) {
    struct Case {
        int modifier;  // 0 = none
        bool closes;
    };
    for (Case c : {Case{0, false}, Case{kAltLeft, true}, Case{kAltRight, true}, Case{kCtrlRight, false}}) {
        // Without this the Alt key of an earlier case would still be held when the Ctrl case
        // presses F4, and the window would close.
        sys::scripted::Reset();
        if (c.modifier) sys::scripted::PressKey(c.modifier);
        sys::scripted::PressKey(kF4);
        std::vector<sys::Event> events = sys::PumpEvents();
        ASSERT_FALSE(events.empty());
        bool closed = events.back().kind == EventKind::Close;
        EXPECT_EQ(closed, c.closes) << "modifier " << c.modifier;
        if (closed) {
            EXPECT_TRUE(events.back().alt);
            // Alt and F4 give three events: Alt down, F4 down, Close. Index 3 - 2 = 1 is the F4
            // press.
            EXPECT_EQ(events[events.size() - 2].kind, EventKind::KeyDown);  // the key first, then the close
        }
    }
}

TEST_F(ScriptedSystem, KeyEventsCarryTheModifiersHeld) {
    sys::scripted::PressKey(kAltLeft);
    sys::scripted::PressKey(kSpace, u' ');
    sys::scripted::ReleaseKey(kAltLeft);
    sys::scripted::PressKey(kCtrlRight);
    sys::scripted::PressKey(kA, u'a');
    // No devices were started, yet the key events arrive: the queue does not depend on StartInput.
    // The order is Alt down, Space down, Alt up, Ctrl down, A down, so index 1 is Space with Alt
    // and index 4 is A with Ctrl.
    std::vector<sys::Event> events = sys::PumpEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(events[1].alt);  // Alt+Space
    EXPECT_FALSE(events[1].ctrl);
    EXPECT_FALSE(events[4].alt);
    EXPECT_TRUE(events[4].ctrl);
}

TEST_F(ScriptedSystem, LosingFocusReleasesEverythingHeld) {
    ASSERT_EQ(sys::StartInput(false), sys::InputStart::Ok);
    EXPECT_TRUE(sys::HasInputFocus());
    sys::scripted::PressKey(kA);
    sys::scripted::SetMouseButton(1, true);
    // The key and the button are still held here and no release follows. Losing focus itself has
    // to clear them, or they would seem stuck after the return.
    sys::scripted::SetFocus(false);
    EXPECT_FALSE(sys::HasInputFocus());
    EXPECT_EQ(Keys()[kA], 0);
    // This movement must be dropped, not saved up: the first read after the return expects a delta
    // of 0, not 300.
    sys::scripted::MoveMouse(300, 0);  // in another program's window
    sys::scripted::SetFocus(true);
    sys::MouseState mouse;
    ASSERT_EQ(sys::ReadMouse(mouse), sys::ReadResult::Ok);
    EXPECT_EQ(mouse.buttons[1], 0);
    EXPECT_EQ(mouse.deltaX, 0);
    EXPECT_TRUE(sys::HasInputFocus());
    // Only the last event is checked, which leaves open what else the loss of focus queues.
    EXPECT_EQ(Kinds(sys::PumpEvents()).back(), EventKind::FocusGained);
}

TEST_F(ScriptedSystem, MouseMovementAddsUpUntilRead) {
    ASSERT_EQ(sys::StartInput(false), sys::InputStart::Ok);
    sys::scripted::MoveMouse(5, -2);
    sys::scripted::MoveMouse(3, 7);
    sys::scripted::TurnWheel(-2);
    sys::scripted::SetMouseButton(0, true);
    int x = 0, y = 0;
    // The cursor starts at 0, 0 after the reset and follows the sums: 5 + 3 = 8 and -2 + 7 = 5.
    sys::GetCursorPosition(x, y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 5);

    sys::MouseState mouse;
    ASSERT_EQ(sys::ReadMouse(mouse), sys::ReadResult::Ok);
    EXPECT_EQ(mouse.deltaX, 8);
    EXPECT_EQ(mouse.deltaY, 5);
    // One wheel step counts 120, so two steps back give -240, in the device state and in the event
    // alike.
    EXPECT_EQ(mouse.wheel, -240);
    EXPECT_EQ(mouse.buttons[0], 0x80);
    // A read takes the movement and the wheel with it, so a second read finds 0. Buttons are a
    // state and not a sum.
    ASSERT_EQ(sys::ReadMouse(mouse), sys::ReadResult::Ok);
    EXPECT_EQ(mouse.deltaX, 0);
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_EQ(mouse.buttons[0], 0x80);  // held buttons stay down

    std::vector<sys::Event> events = sys::PumpEvents();
    // The two moves stay separate events although the device read adds them up, and reading the
    // device has not removed them from the queue.
    ASSERT_EQ(Kinds(events), (std::vector{EventKind::MouseMove, EventKind::MouseMove, EventKind::Wheel,
                                          EventKind::ButtonDown}));
    EXPECT_EQ(events[2].wheel, -240);
}

TEST_F(ScriptedSystem, DevicesReadOnlyWhileStartedAndAcquired) {
    std::array<std::uint8_t, 256> keys{};
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::NotAcquired);
    // Acquiring is refused too as long as input has not been started.
    EXPECT_FALSE(sys::Acquire(sys::InputDevice::Keyboard));

    sys::scripted::FailInputStart(sys::InputStart::MouseFailed);
    EXPECT_EQ(sys::StartInput(true), sys::InputStart::MouseFailed);
    // When the mouse fails, the whole start fails: the keyboard is not left readable on its own.
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::NotAcquired);
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);  // the failure was for one start only
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::Ok);

    // After a successful start the devices are already acquired. Giving one up and taking it back
    // needs no new start.
    sys::Unacquire(sys::InputDevice::Keyboard);
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::NotAcquired);
    EXPECT_TRUE(sys::Acquire(sys::InputDevice::Keyboard));
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::Ok);
}

TEST_F(ScriptedSystem, JoystickIsFoundAtStartAndLostWhenUnplugged) {
    sys::JoystickState state;
    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    EXPECT_FALSE(sys::HasJoystick());
    EXPECT_EQ(sys::ReadJoystick(state), sys::ReadResult::NotAcquired);
    // After the failed read the axis still shows 32767 and not 0, the value used below for a
    // pushed stick, so a missing joystick does not look like a pushed one.
    EXPECT_EQ(state.x, 32767);
    // Input is stopped before the joystick is attached, so that the StartInput calls below are the
    // ones that look for it.
    sys::StopInput();

    sys::scripted::AttachJoystick("Pad");
    sys::JoystickState pushed;
    pushed.x = 0;
    pushed.buttons[3] = 0x80;
    sys::scripted::SetJoystick(pushed);
    ASSERT_EQ(sys::StartInput(false), sys::InputStart::Ok);
    EXPECT_FALSE(sys::HasJoystick());  // not asked for
    sys::StopInput();

    ASSERT_EQ(sys::StartInput(true), sys::InputStart::Ok);
    ASSERT_TRUE(sys::HasJoystick());
    EXPECT_EQ(sys::JoystickName(), "Pad");
    ASSERT_EQ(sys::ReadJoystick(state), sys::ReadResult::Ok);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.buttons[3], 0x80);

    sys::scripted::DetachJoystick();
    // Lost differs from NotAcquired: the joystick was there and has gone. The failed Acquire must
    // not change that answer.
    EXPECT_EQ(sys::ReadJoystick(state), sys::ReadResult::Lost);
    EXPECT_FALSE(sys::Acquire(sys::InputDevice::Joystick));
    EXPECT_EQ(sys::ReadJoystick(state), sys::ReadResult::Lost);
}

TEST_F(ScriptedSystem, WindowLifeAndItsDestroyedMessage) {
    sys::scripted::FailWindowCreation(true);
    EXPECT_FALSE(sys::CreateWindow({}));
    EXPECT_FALSE(sys::HasWindow());
    sys::scripted::FailWindowCreation(false);

    std::vector<int> creations;
    // The hook is set after the failed attempt and receives a running number for each window
    // created.
    sys::scripted::SetWindowCreatedHook([&](int creation) { creations.push_back(creation); });
    sys::WindowDesc desc;
    desc.title = "Korvathane";
    desc.mode = sys::WindowMode::Desktop;
    desc.maximise = true;
    ASSERT_TRUE(sys::CreateWindow(desc));
    EXPECT_EQ(sys::GetNativeWindow().handle, nullptr);
    EXPECT_EQ(sys::GetWindowSize().width, 1920);  // desktop-sized
    sys::scripted::WindowRecord record = sys::scripted::Window();
    EXPECT_TRUE(record.visible);
    EXPECT_TRUE(record.maximised);
    EXPECT_EQ(record.desc.title, "Korvathane");

    sys::ConfineCursor(true);
    EXPECT_TRUE(sys::IsCursorConfined());
    EXPECT_TRUE(sys::SetWindowMode(sys::WindowMode::FullScreen, 1024, 768));
    EXPECT_EQ(sys::GetWindowSize().width, 1024);

    sys::DestroyWindow();
    // Destroying the window also ends the cursor's confinement and sets the size to 0, so no
    // caller goes on with values of a window that is gone.
    EXPECT_FALSE(sys::IsCursorConfined());
    EXPECT_EQ(sys::GetWindowSize().width, 0);
    EXPECT_EQ(Kinds(sys::PumpEvents()), std::vector{EventKind::Destroyed});
    EXPECT_TRUE(sys::PumpEvents().empty());
    sys::DestroyWindow();  // without a window: nothing owed
    EXPECT_TRUE(sys::PumpEvents().empty());

    ASSERT_TRUE(sys::CreateWindow(desc));
    // Counting starts at 1 and the failed creation at the top took no number, so the two windows
    // are 1 and 2.
    EXPECT_EQ(creations, (std::vector{1, 2}));
}

TEST_F(ScriptedSystem, PumpHookScriptsFrames) {
    int pumps = 0;
    sys::scripted::SetPumpHook([&] {
        // The hook runs inside PumpEvents before the events are collected, so a Close queued
        // during the third pump comes back from that same call.
        if (++pumps == 3) sys::scripted::QueueEvent(sys::Event{EventKind::Close});
    });
    EXPECT_TRUE(sys::PumpEvents().empty());
    EXPECT_TRUE(sys::PumpEvents().empty());
    std::vector<sys::Event> third = sys::PumpEvents();
    ASSERT_EQ(Kinds(third), std::vector{EventKind::Close});
    EXPECT_FALSE(third[0].alt);
}

TEST_F(ScriptedSystem, SleepAdvancesTheScriptedClock) {
    ASSERT_EQ(sys::CounterFrequency(), 1000000000);
    EXPECT_EQ(sys::CounterNow(), 0);
    sys::SleepMilliseconds(5);
    sys::SleepMilliseconds(0);
    sys::SleepMilliseconds(-3);
    sys::scripted::AdvanceClock(0.25);
    // The counter has 1000000000 ticks a second: 5 ms are 5000000 ticks and 0.25 s are 250000000,
    // together 255000000. Sleeps of zero or less add nothing.
    EXPECT_EQ(sys::CounterNow(), 255000000);
    // Only sleeping counts here; the quarter second from AdvanceClock does not.
    EXPECT_DOUBLE_EQ(sys::scripted::SleptSeconds(), 0.005);
}

TEST_F(ScriptedSystem, BackendStaysWhileAWindowIsOpen) {
    ASSERT_TRUE(sys::CreateWindow({}));
    // The request is ignored without an error, so a caller who must know has to ask
    // CurrentBackend.
    sys::UseBackend(sys::Backend::Native);
    EXPECT_EQ(sys::CurrentBackend(), sys::Backend::Scripted);
    EXPECT_TRUE(sys::HasWindow());
}

TEST_F(ScriptedSystem, MessageBoxesAreRecordedWithTheDefaultCaption) {
    sys::ShowMessageBox("Game is already running!");
    sys::ShowMessageBox("Error: Cannot create OpenAL device", "Error initializing game engine");
    // Records read caption first, then text, the reverse of the argument order. "Error" is the
    // caption when none is given.
    EXPECT_EQ(sys::scripted::MessagesShown(),
              (std::vector<std::string>{"Error|Game is already running!",
                                        "Error initializing game engine|Error: Cannot create OpenAL device"}));
}

}  // namespace
