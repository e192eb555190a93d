/*
 * Drives OvInput through the scripted platform backend, which stands in for keyboard, mouse,
 * joystick, focus and window. A test sets the device state, runs a frame, and then reads the
 * public state arrays, takes events with the Consume methods, or looks at what the hooks received.
 * A frame is BeginFrame followed by Poll: the first drops what belonged to the last frame, the
 * second reads the devices and derives events from the changes. Keys give their event when
 * pressed, mouse and joystick buttons when released. The scripted devices keep their state between
 * frames until the test changes it.
 */
#include "Engine/foundation/OvInput.h"

#include "Engine/foundation/OvString.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sys = platform::system;

namespace
{
// Key codes, used directly as indices into the 256-entry keyboard arrays.
constexpr int kA = 30;
constexpr int kSpace = 57;
constexpr int kF9 = 67;

// What polling sent to the UI, as "down 30", "up 30", "move 12,34,120", "button down 0".
std::vector<std::string> uiEvents;

// The hooks are plain functions without a context argument, so the recorders share uiEvents. It
// keeps the order of the calls, which the tests compare as well.
void RecordKeyDown(int32_t key) { uiEvents.push_back("down " + std::to_string(key)); }
void RecordKeyUp(int32_t key) { uiEvents.push_back("up " + std::to_string(key)); }
void RecordMove(int32_t x, int32_t y, int32_t wheel)
{
    uiEvents.push_back("move " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(wheel));
}
void RecordButtonDown(int32_t button) { uiEvents.push_back("button down " + std::to_string(button)); }
void RecordButtonUp(int32_t button) { uiEvents.push_back("button up " + std::to_string(button)); }
// Scaling by two makes it visible which position was forwarded: a cursor at 6,4 arrives as 12,8
// when this hook is used.
void BackBufferCursor(int32_t& x, int32_t& y)
{
    int clientX = 0;
    int clientY = 0;
    sys::GetCursorPosition(clientX, clientY);
    x = clientX * 2;  // a back buffer twice the window's size
    y = clientY * 2;
}

// The list holds the indices of the buttons that are down. A button is marked with 0x80 in the
// device state, whereas OvInput reports it as 1.
sys::JoystickState JoystickWith(int x, int y, int z, std::vector<int> buttonsDown)
{
    sys::JoystickState state;
    state.x = x;
    state.y = y;
    state.z = z;
    for (int button : buttonsDown)
        state.buttons[button] = 0x80;
    return state;
}

class OvInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is chosen before anything is started, and the reset removes device state
        // left by an earlier test.
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        uiEvents.clear();
    }

    void TearDown() override
    {
        // Shutdown runs while the scripted backend is still selected, so that it releases the
        // devices it was started with. Some tests have shut input down already, so a second call
        // must do no harm.
        input.Shutdown();
        sys::scripted::Reset();
        sys::UseBackend(sys::Backend::Native);
    }

    void Start(bool withJoystick = false)
    {
        // The joystick has to be attached before Init, because Init is what looks for one; setting
        // its state alone does not attach it.
        if (withJoystick)
            sys::scripted::AttachJoystick("Pad");
        ASSERT_TRUE(input.Init(true));
    }

    // One engine tick in the foreground with a usable device.
    void Frame()
    {
        // BeginFrame must come before Poll. It clears events and movement and centres the axes;
        // called after Poll it would wipe what was just read.
        input.BeginFrame();
        input.Poll();
    }

    OvInput input;
};

TEST_F(OvInputTest, HeldKeyGivesOnePressEventAndANewOneAfterReleaseAndPress)
{
    Start();
    sys::scripted::PressKey(kA);
    Frame();
    EXPECT_EQ(input.keyboardNow[kA], 1);
    EXPECT_EQ(input.keyboardPrevious[kA], 0);
    EXPECT_EQ(input.pendingEvents, 1);
    EXPECT_TRUE(input.ConsumeKeyPress(kA));

    // The key was never released in the scripted device, so now and previous are both 1, and
    // without a change there is no event.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_EQ(input.keyboardNow[kA], 1) << frame;
        EXPECT_EQ(input.keyboardPrevious[kA], 1) << frame;
        EXPECT_FALSE(input.ConsumeKeyPress(kA)) << frame;
        EXPECT_EQ(input.pendingEvents, 0) << frame;
    }

    sys::scripted::ReleaseKey(kA);
    Frame();
    EXPECT_EQ(input.keyboardNow[kA], 0);
    EXPECT_FALSE(input.ConsumeKeyPress(kA));  // releasing a key is no event

    sys::scripted::PressKey(kA);
    Frame();
    EXPECT_TRUE(input.ConsumeKeyPress(kA));
}

TEST_F(OvInputTest, MouseAndJoystickButtonsGiveTheirEventInTheFrameOfTheRelease)
{
    Start(true);
    // Both buttons go down here, and the frame reports them as held without any event; contrast
    // the key press in the test above.
    sys::scripted::SetMouseButton(1, true);
    sys::scripted::SetJoystick(JoystickWith(32767, 32767, 32767, {5}));
    Frame();
    EXPECT_EQ(input.mouseNow[1], 1);
    EXPECT_EQ(input.joystickNow[5], 1);
    EXPECT_EQ(input.pendingEvents, 0);
    EXPECT_FALSE(input.ConsumeMouseClick(1));
    EXPECT_FALSE(input.ConsumeJoystickButton(5));

    Frame();  // still held
    EXPECT_EQ(input.pendingEvents, 0);

    sys::scripted::SetMouseButton(1, false);
    sys::scripted::SetJoystick(JoystickWith(32767, 32767, 32767, {}));
    Frame();
    EXPECT_EQ(input.mouseNow[1], 0);
    EXPECT_EQ(input.joystickNow[5], 0);
    // One event for the mouse button and one for the joystick button, both caused by the release.
    EXPECT_EQ(input.pendingEvents, 2);
    EXPECT_TRUE(input.ConsumeMouseClick(1));
    EXPECT_TRUE(input.ConsumeJoystickButton(5));
    EXPECT_EQ(input.pendingEvents, 0);
}

TEST_F(OvInputTest, EventsAreTakenOnceAndThoseNotTakenAreGoneNextFrame)
{
    Start();
    sys::scripted::PressKey(kSpace);
    sys::scripted::PressKey(kF9);
    Frame();
    ASSERT_EQ(input.pendingEvents, 2);

    // Looking at the flags and the count takes nothing.
    EXPECT_EQ(input.keyboardEvent[kSpace], 1);
    EXPECT_EQ(input.keyboardEvent[kF9], 1);
    EXPECT_EQ(input.pendingEvents, 2);

    // Taking an event clears its flag and lowers the count, so a second attempt in the same frame
    // fails and leaves the count alone.
    EXPECT_TRUE(input.ConsumeKeyPress(kSpace));
    EXPECT_EQ(input.pendingEvents, 1);
    EXPECT_EQ(input.keyboardEvent[kSpace], 0);
    EXPECT_FALSE(input.ConsumeKeyPress(kSpace));
    EXPECT_EQ(input.pendingEvents, 1);

    // F9 was left untaken: the next frame has no trace of it although the key is still down.
    input.BeginFrame();
    EXPECT_EQ(input.keyboardEvent[kF9], 0);
    // Polling does not bring the event back, since F9 was already down in the previous frame.
    input.Poll();
    EXPECT_EQ(input.pendingEvents, 0);
    EXPECT_FALSE(input.ConsumeKeyPress(kF9));
}

TEST_F(OvInputTest, IndicesOutsideTheirRangeTakeNothing)
{
    Start(true);
    // One real event is left pending, so that a bad index taking something would show in the
    // count.
    sys::scripted::PressKey(kA);
    Frame();
    ASSERT_EQ(input.pendingEvents, 1);

    struct Case
    {
        // A pointer to a member function lets one table run all three Consume methods.
        bool (OvInput::*consume)(int32_t);
        int32_t index;
    };
    // The upper values are the first ones out of range: 256 keys, 8 mouse buttons and 128 joystick
    // buttons.
    const Case cases[] = {
        {&OvInput::ConsumeKeyPress, -1},       {&OvInput::ConsumeKeyPress, 256},
        {&OvInput::ConsumeMouseClick, -1},     {&OvInput::ConsumeMouseClick, 8},
        {&OvInput::ConsumeJoystickButton, -1}, {&OvInput::ConsumeJoystickButton, 128},
        {&OvInput::ConsumeKeyPress, 0},  // code 0 is no key and never has an event
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE((input.*c.consume)(c.index)) << c.index;
        EXPECT_EQ(input.pendingEvents, 1) << c.index;
    }
    EXPECT_TRUE(input.ConsumeKeyPress(kA));
}

TEST_F(OvInputTest, EitherKeyOfAModifierSetsItsSummary)
{
    Start();
    struct Case
    {
        int key;
        uint8_t alt, ctrl, shift;
    };
    // Each modifier has two key codes: 29 and 157 for Ctrl, 42 and 54 for Shift, 56 and 184 for
    // Alt. The ordinary key at the end must set none of them.
    const Case cases[] = {
        {29, 0, 1, 0}, {157, 0, 1, 0}, {42, 0, 0, 1}, {54, 0, 0, 1},
        {56, 1, 0, 0}, {184, 1, 0, 0}, {kA, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        sys::scripted::PressKey(c.key);
        Frame();
        EXPECT_EQ(input.altDown, c.alt) << c.key;
        EXPECT_EQ(input.ctrlDown, c.ctrl) << c.key;
        EXPECT_EQ(input.shiftDown, c.shift) << c.key;
        sys::scripted::ReleaseKey(c.key);
        Frame();
        // The sum is zero only if none of the three flags is left set after the release.
        EXPECT_EQ(input.altDown + input.ctrlDown + input.shiftDown, 0) << c.key;
    }

    // Both Ctrl keys, then one of them let go: still down.
    sys::scripted::PressKey(29);
    sys::scripted::PressKey(157);
    Frame();
    sys::scripted::ReleaseKey(29);
    Frame();
    EXPECT_EQ(input.ctrlDown, 1);
}

TEST_F(OvInputTest, WithoutAJoystickTheAxesStayCentredAndNoJoystickEventArises)
{
    // A joystick moved and pressed, but none attached when input started.
    sys::scripted::SetJoystick(JoystickWith(0, 65535, 100, {0, 1}));
    Start();
    EXPECT_FALSE(input.HasJoystick());
    for (int frame = 0; frame < 3; ++frame)
    {
        // Joystick buttons give their event on release, so letting them go in the last frame is
        // the moment an event would arise if the device were read.
        if (frame == 2)
            sys::scripted::SetJoystick(JoystickWith(0, 65535, 100, {}));
        Frame();
        EXPECT_EQ(input.joystickX, 32767);
        EXPECT_EQ(input.joystickY, 32767);
        EXPECT_EQ(input.joystickZ, 32767);
        EXPECT_EQ(input.joystickNow[0], 0);
        EXPECT_EQ(input.pendingEvents, 0);
    }
}

TEST_F(OvInputTest, AJoystickGivesItsAxesForTheFrameTheyWereRead)
{
    Start(true);
    ASSERT_TRUE(input.HasJoystick());
    sys::scripted::SetJoystick(JoystickWith(0, 65535, 1000, {}));
    Frame();
    EXPECT_EQ(input.joystickX, 0);
    EXPECT_EQ(input.joystickY, 65535);
    EXPECT_EQ(input.joystickZ, 1000);
    input.BeginFrame();  // a frame that is not polled
    // 32767 is the centre value. BeginFrame puts the axes back to it, so a position counts only
    // for the frame whose Poll read it.
    EXPECT_EQ(input.joystickX, 32767);
    EXPECT_EQ(input.joystickY, 32767);
    EXPECT_EQ(input.joystickZ, 32767);
}

TEST_F(OvInputTest, MouseMovementAndWheelBelongToTheFrameThatReadThem)
{
    Start();
    sys::scripted::MoveMouse(5, -3);
    sys::scripted::MoveMouse(2, 1);
    sys::scripted::TurnWheel(-1);
    Frame();
    // Movements between two frames add up: 5 + 2 = 7 and -3 + 1 = -2. One wheel step counts 120,
    // so a step back gives -120.
    EXPECT_EQ(input.mouseDeltaX, 7);
    EXPECT_EQ(input.mouseDeltaY, -2);
    EXPECT_EQ(input.mouseWheel, -120);
    // Nothing has moved since, so the deltas fall back to zero instead of repeating.
    Frame();
    EXPECT_EQ(input.mouseDeltaX, 0);
    EXPECT_EQ(input.mouseDeltaY, 0);
    EXPECT_EQ(input.mouseWheel, 0);
}

TEST_F(OvInputTest, NothingIsReportedInTheBackground)
{
    Start(true);
    OvInputHooks hooks;
    // The move hook matters most here: in the foreground it is called each frame even without
    // movement, so an empty list shows that nothing was forwarded.
    hooks.queueKeyDown = RecordKeyDown;
    hooks.queueMouseMove = RecordMove;
    input.SetHooks(hooks);

    // Focus goes first and the devices change afterwards, so none of these changes has been seen
    // by an earlier frame.
    sys::scripted::SetFocus(false);
    sys::scripted::PressKey(kA);
    sys::scripted::SetMouseButton(0, true);
    sys::scripted::MoveMouse(10, 10);
    sys::scripted::SetJoystick(JoystickWith(0, 0, 0, {2}));
    Frame();
    EXPECT_EQ(input.keyboardNow[kA], 0);
    EXPECT_EQ(input.mouseNow[0], 0);
    EXPECT_EQ(input.joystickNow[2], 0);
    EXPECT_EQ(input.mouseDeltaX, 0);
    EXPECT_EQ(input.joystickX, 32767);
    EXPECT_EQ(input.pendingEvents, 0);
    EXPECT_TRUE(uiEvents.empty());
}

TEST_F(OvInputTest, AKeyStillHeldWhenPollingResumesGivesANewPress)
{
    Start();
    sys::scripted::PressKey(kA);
    Frame();
    ASSERT_TRUE(input.ConsumeKeyPress(kA));

    // Frames the engine does not poll (device lost or game in the background): all up.
    for (int frame = 0; frame < 2; ++frame)
    {
        input.BeginFrame();
        EXPECT_EQ(input.keyboardNow[kA], 0);
    }
    // The scripted key is still down from the start of the test. The frames without Poll counted
    // it as up, so this one sees a change from up to down and reports a press.
    Frame();
    EXPECT_TRUE(input.ConsumeKeyPress(kA));
}

TEST_F(OvInputTest, PollingForwardsKeyAndButtonChangesAndTheCursorEveryFrame)
{
    Start();
    OvInputHooks hooks;
    hooks.queueKeyDown = RecordKeyDown;
    hooks.queueKeyUp = RecordKeyUp;
    hooks.queueMouseMove = RecordMove;
    hooks.queueMouseButtonDown = RecordButtonDown;
    hooks.queueMouseButtonUp = RecordButtonUp;
    hooks.cursorPosition = BackBufferCursor;
    input.SetHooks(hooks);

    // The cursor hook doubles the position 6,4 to 12,8, and one wheel step forward becomes 120.
    sys::scripted::MoveMouse(6, 4);
    sys::scripted::TurnWheel(1);
    sys::scripted::PressKey(kA);
    sys::scripted::SetMouseButton(0, true);
    Frame();
    // Within a poll, key changes are sent first, then the cursor, then the mouse buttons. The UI
    // therefore knows the current position before it gets a click.
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"down 30", "move 12,8,120", "button down 0"}));

    uiEvents.clear();
    Frame();  // nothing changed: only the cursor
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"move 12,8,0"}));

    // The hooks get both edges of a button, down and up, although ConsumeMouseClick reports the
    // release alone.
    uiEvents.clear();
    sys::scripted::ReleaseKey(kA);
    sys::scripted::SetMouseButton(0, false);
    sys::scripted::PressKey(kSpace);
    Frame();
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"up 30", "down 57", "move 12,8,0", "button up 0"}));
}

TEST_F(OvInputTest, WithoutACursorHookTheWindowPositionIsForwarded)
{
    Start();
    // The cursorPosition hook stays unset, so 40,25 arrives unscaled.
    OvInputHooks hooks;
    hooks.queueMouseMove = RecordMove;
    input.SetHooks(hooks);
    sys::scripted::MoveMouse(40, 25);
    Frame();
    EXPECT_EQ(uiEvents, (std::vector<std::string>{"move 40,25,0"}));
}

TEST_F(OvInputTest, AnUnpluggedJoystickIsMarkedLostAndTakenBackWhenItReturns)
{
    Start(true);
    sys::scripted::SetJoystick(JoystickWith(100, 200, 300, {3}));
    Frame();
    ASSERT_EQ(input.joystickNow[3], 1);

    sys::scripted::DetachJoystick();
    // Two frames show that the loss lasts while the device is away, and that the held button 3
    // does not turn into a release event.
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame();
        EXPECT_EQ(input.joystickLost, 1) << frame;
        EXPECT_EQ(input.joystickNow[3], 0) << frame;
        EXPECT_EQ(input.joystickX, 32767) << frame;
        EXPECT_EQ(input.pendingEvents, 0) << frame;  // not read: no release either
    }

    // Plugged in again with the button let go: the frame that takes it back uses the state read
    // before the loss, the next one reads the device.
    sys::scripted::SetJoystick(JoystickWith(32767, 32767, 32767, {}));
    sys::scripted::AttachJoystick("Pad");
    Frame();
    EXPECT_EQ(input.joystickLost, 0);
    EXPECT_EQ(input.joystickNow[3], 1);
    EXPECT_EQ(input.joystickX, 100);
    Frame();
    EXPECT_EQ(input.joystickNow[3], 0);
    EXPECT_EQ(input.joystickX, 32767);
    // Button 3 was down in the frame that took the device back and is up in this one, so its
    // release is reported now, after the reconnection.
    EXPECT_TRUE(input.ConsumeJoystickButton(3));
}

TEST_F(OvInputTest, ADeviceNotAcquiredIsTakenBackAndReusesItsLastState)
{
    Start();
    sys::scripted::PressKey(kA);
    Frame();
    // Gives the keyboard up without any key changing. Space is then pressed while the device is
    // not acquired, so the last state read holds kA alone.
    input.AcquireKeyboard(false);
    sys::scripted::PressKey(kSpace);
    Frame();  // acquired again; this frame sees the keys as last read
    EXPECT_EQ(input.keyboardNow[kA], 1);
    EXPECT_EQ(input.keyboardNow[kSpace], 0);
    // The first frame that really reads the keyboard again; the press of Space is reported here,
    // one frame late.
    Frame();
    EXPECT_EQ(input.keyboardNow[kSpace], 1);
    EXPECT_TRUE(input.ConsumeKeyPress(kSpace));
}

TEST_F(OvInputTest, StartUpFailuresReportTheirTextAndLeaveInputStopped)
{
    struct Case
    {
        sys::InputStart result;
        const char* text;
    };
    const Case cases[] = {
        {sys::InputStart::SystemFailed, "Error: Cannot initialize DirectInput"},
        {sys::InputStart::KeyboardFailed, "Error: Cannot create keyboard device"},
        {sys::InputStart::MouseFailed, "Error: Cannot create mouse device"},
    };
    for (const Case& c : cases)
    {
        // The failure applies to one start: after the loop Init succeeds without the script being
        // reset.
        sys::scripted::FailInputStart(c.result);
        OvString lastError;
        // Each failing stage has its own text, and input must count as stopped whichever stage
        // failed.
        EXPECT_FALSE(input.Init(true, &lastError));
        EXPECT_STREQ(lastError.Text(), c.text);
        EXPECT_EQ(input.initialised, 0);

        sys::scripted::PressKey(kA);
        Frame();  // polling a stopped input reads nothing
        EXPECT_EQ(input.keyboardNow[kA], 0);
        // Lets the key go so that the next case starts with the keyboard at rest.
        sys::scripted::ReleaseKey(kA);
    }

    OvString lastError;
    EXPECT_TRUE(input.Init(true, &lastError));
    EXPECT_TRUE(lastError.IsEmpty());
    EXPECT_TRUE(input.Init(true));  // already started
}

TEST_F(OvInputTest, ShutdownReleasesTheDevicesAndAllowsANewStart)
{
    Start(true);
    input.Shutdown();
    EXPECT_EQ(input.initialised, 0);
    std::array<uint8_t, 256> keys{};
    // Asks the platform layer directly, which shows that the device itself was released and not
    // merely that OvInput marked itself as stopped.
    EXPECT_EQ(sys::ReadKeyboard(keys), sys::ReadResult::NotAcquired);
    // The key stays down across the restart. The new start begins with the keys counted as up, so
    // the first frame after it reports a press.
    sys::scripted::PressKey(kA);
    Frame();
    EXPECT_EQ(input.keyboardNow[kA], 0);

    ASSERT_TRUE(input.Init(true));
    // The scripted joystick is still attached, and the second Init finds it again.
    EXPECT_TRUE(input.HasJoystick());
    Frame();
    EXPECT_TRUE(input.ConsumeKeyPress(kA));
}

TEST_F(OvInputTest, AnExclusiveMouseKeepsTheCursorUntilItIsSharedAgainOrInputStops)
{
    sys::WindowDesc desc;
    // An exclusive mouse is confined to a window and hides its cursor, so a window has to exist
    // first.
    ASSERT_TRUE(sys::CreateWindow(desc));
    Start();
    input.SetMouseExclusive(true);
    EXPECT_TRUE(sys::scripted::Window().cursorConfined);
    EXPECT_FALSE(sys::scripted::Window().cursorVisible);
    input.SetMouseExclusive(false);
    EXPECT_FALSE(sys::scripted::Window().cursorConfined);
    EXPECT_TRUE(sys::scripted::Window().cursorVisible);

    input.SetMouseExclusive(true);
    // Shutdown is called with the mouse still exclusive and must free and show the cursor by
    // itself; otherwise it would stay hidden after input stops.
    input.Shutdown();
    EXPECT_FALSE(sys::scripted::Window().cursorConfined);
    EXPECT_TRUE(sys::scripted::Window().cursorVisible);
    sys::DestroyWindow();
}

}  // namespace
