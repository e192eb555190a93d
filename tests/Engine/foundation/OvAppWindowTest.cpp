/*
 * Checks how OvAppWindow turns system events into handler calls, with the scripted backend in
 * place of a real window system. A test queues key, mouse or window events, lets PumpMessages take
 * them, and compares the strings that RecordingWindow's handlers collected, order included. The
 * quit flag is static and so outlives each window, which is why the fixture clears it both before
 * and after a test.
 */
#include "Engine/foundation/OvAppWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/System.h"

namespace sys = platform::system;

namespace
{
constexpr int kAlt = 56;
constexpr int kSpace = 57;
constexpr int kF4 = 62;
constexpr int kA = 30;

class RecordingWindow final : public OvAppWindow
{
public:
    std::vector<std::string> calls;
    bool allowClose = true;
    bool quitSeenAtClose = false;

protected:
    void OnClose(bool* allow) override
    {
        calls.push_back("Close");
        // Sampled inside the handler, since a look at the flag after the pump could not tell
        // whether it was set before or after the close was handled.
        quitSeenAtClose = QuitRequested();
        *allow = allowClose;
    }
    void OnDestroy() override { calls.push_back("Destroy"); }
    void OnKeyDown(int32_t keyCode, char16_t character) override
    {
        // The character is logged as a number: u'a' on key 30 gives "KeyDown 30 97", and a key
        // without a character ends in 0.
        calls.push_back("KeyDown " + std::to_string(keyCode) + " " + std::to_string(int(character)));
    }
    void OnKeyUp(int32_t keyCode, char16_t character) override
    {
        calls.push_back("KeyUp " + std::to_string(keyCode) + " " + std::to_string(int(character)));
    }
    void OnChar(char16_t character) override { calls.push_back("Char " + std::to_string(int(character))); }
    void OnMouseWheel(int32_t delta) override { calls.push_back("Wheel " + std::to_string(delta)); }
    void OnRightButtonDown(int32_t x, int32_t y) override { calls.push_back("RightDown"); }
    void OnLeftButtonUp(int32_t x, int32_t y) override { calls.push_back("LeftUp"); }
    void OnLeftButtonDoubleClick(int32_t x, int32_t y) override { calls.push_back("DoubleClick"); }
    void OnIdle() override { calls.push_back("Idle"); }
};

class OvAppWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is chosen and reset before Create, so the window is made by the scripted one
        // and starts from a fresh script.
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        OvAppWindow::SetQuitRequested(false);
        ASSERT_TRUE(window.Create("Korvathane", "Korvathane", 102, 800, 600, true, true, true, false, true, false));
        // Drops whatever creation itself logged, so tests that call the window directly also start
        // from an empty list.
        window.calls.clear();
    }
    void TearDown() override { OvAppWindow::SetQuitRequested(false); }

    std::vector<std::string> Pump()
    {
        // Clearing first means the result holds the calls of this pump alone.
        window.calls.clear();
        window.PumpMessages();
        return window.calls;
    }

    RecordingWindow window;
};

using Calls = std::vector<std::string>;

TEST_F(OvAppWindowTest, CreateMapsTheGameWindowModes)
{
    sys::scripted::WindowRecord record = sys::scripted::Window();
    EXPECT_EQ(record.desc.mode, sys::WindowMode::Desktop);  // windowed and maximised: the intro pass
    EXPECT_EQ(record.desc.title, "Korvathane");
    EXPECT_FALSE(record.cursorVisible);
    EXPECT_TRUE(window.IsAlive());
    EXPECT_TRUE(window.IsMaximised());

    // The scripted record describes the window created last, so from here on it is about this one
    // and no longer about the fixture's window.
    RecordingWindow fullScreen;
    ASSERT_TRUE(fullScreen.Create("K", "K", 102, 1024, 768, true, false, true, false, false, false));
    EXPECT_EQ(sys::scripted::Window().desc.mode, sys::WindowMode::FullScreen);
    EXPECT_EQ(sys::scripted::Window().desc.width, 1024);

    sys::scripted::FailWindowCreation(true);
    RecordingWindow failed;
    EXPECT_FALSE(failed.Create("K", "K", 102, 640, 480, true, true, false, false, false, false));
    EXPECT_FALSE(failed.IsAlive());
    // A refused creation must leave no trace: the class name "K" passed in is not kept.
    EXPECT_TRUE(failed.ClassName().IsEmpty());
}

TEST_F(OvAppWindowTest, AltF4SetsTheQuitFlagBeforeTheCloseIsHandled)
{
    sys::scripted::PressKey(kAlt);
    // Alt has not been released, so F4 arrives while it is held.
    sys::scripted::PressKey(kF4);
    Pump();
    EXPECT_TRUE(window.quitSeenAtClose);
    EXPECT_TRUE(OvAppWindow::QuitRequested());
    EXPECT_FALSE(window.IsAlive());
    EXPECT_FALSE(sys::HasWindow());
}

TEST_F(OvAppWindowTest, CloseFromTheWindowManagerWithAltHeldCountsAsAltF4)
{
    // No key event is queued here; the alt mark on the close event has to be enough by itself.
    sys::Event close;
    close.kind = sys::EventKind::Close;
    close.alt = true;
    sys::scripted::QueueEvent(close);
    Pump();
    EXPECT_TRUE(OvAppWindow::QuitRequested());
}

TEST_F(OvAppWindowTest, PlainCloseDestroysWithoutQuitting)
{
    sys::Event close;
    close.kind = sys::EventKind::Close;
    sys::scripted::QueueEvent(close);
    sys::scripted::PressKey(kA, u'a');  // after the window went: dropped
    // Idle is logged once per pump, ahead of the queued events. The missing "KeyDown 30 97" shows
    // that the key queued behind the close never reached a handler.
    EXPECT_EQ(Pump(), (Calls{"Idle", "Close", "Destroy"}));
    EXPECT_FALSE(OvAppWindow::QuitRequested());
    EXPECT_FALSE(window.IsAlive());
    EXPECT_FALSE(window.PumpMessages());  // not alive: nothing is taken
}

TEST_F(OvAppWindowTest, VetoedCloseKeepsTheWindow)
{
    window.allowClose = false;
    window.Close();
    EXPECT_TRUE(window.IsAlive());
    EXPECT_TRUE(sys::HasWindow());
    // Close is called directly, without a pump, so there is no Idle entry; the veto ends the
    // sequence before Destroy.
    EXPECT_EQ(window.calls, (Calls{"Close"}));
}

TEST_F(OvAppWindowTest, AltSpaceIsSwallowedAndOtherKeysPassWithTheirCharacters)
{
    sys::scripted::PressKey(kAlt);
    sys::scripted::PressKey(kSpace, u' ');
    sys::scripted::ReleaseKey(kSpace);
    sys::scripted::PressKey(kA, u'a');
    sys::scripted::ReleaseKey(kA);
    sys::scripted::ReleaseKey(kAlt);
    // With Alt held, the press of Space gives neither KeyDown nor Char, yet its release still
    // arrives as "KeyUp 57 32". The A key is pressed with Alt down too and passes whole: KeyDown,
    // then Char 97, then KeyUp. Alt has no character, so no Char follows its KeyDown.
    EXPECT_EQ(Pump(), (Calls{"Idle", "KeyDown 56 0", "KeyUp 57 32", "KeyDown 30 97", "Char 97", "KeyUp 30 97",
                             "KeyUp 56 0"}));
}

TEST_F(OvAppWindowTest, MouseMessagesReachTheirHandlers)
{
    sys::scripted::TurnWheel(-2);
    sys::scripted::SetMouseButton(1, true);
    sys::scripted::SetMouseButton(0, false);
    sys::Event doubleClick;
    doubleClick.kind = sys::EventKind::DoubleClick;
    sys::scripted::QueueEvent(doubleClick);
    sys::Event move;
    move.kind = sys::EventKind::MouseMove;
    move.x = 12;
    move.y = 34;
    sys::scripted::QueueEvent(move);
    // Each wheel notch counts 120, as on Windows, so -2 notches become -240. The move adds no
    // entry, as RecordingWindow does not log moves; its effect shows in MouseX and MouseY.
    EXPECT_EQ(Pump(), (Calls{"Idle", "Wheel -240", "RightDown", "LeftUp", "DoubleClick"}));
    EXPECT_EQ(window.MouseX(), 12);
    EXPECT_EQ(window.MouseY(), 34);
}

TEST_F(OvAppWindowTest, DisplayChangeMaximisesOnlyWhenAsked)
{
    // Created again without being maximised, because the fixture's window starts maximised and
    // could not show the difference.
    ASSERT_TRUE(window.Create("K", "K", 102, 640, 480, true, true, true, false, false, false));
    sys::Event change;
    change.kind = sys::EventKind::DisplayChanged;
    sys::scripted::QueueEvent(change);
    Pump();
    // No callback has been set in this test yet, and the display change alone must not maximise
    // the window.
    EXPECT_FALSE(sys::scripted::Window().maximised);
    OvAppWindow::SetDisplayChangeMaximises([] { return true; });
    sys::scripted::QueueEvent(change);
    Pump();
    EXPECT_TRUE(sys::scripted::Window().maximised);
    // The callback is set on the class and not on this window, so it would otherwise stay in force
    // for later tests.
    OvAppWindow::SetDisplayChangeMaximises(nullptr);
}

TEST_F(OvAppWindowTest, SystemQuitRequestSetsTheQuitFlag)
{
    sys::Event quit;
    quit.kind = sys::EventKind::Quit;
    sys::scripted::QueueEvent(quit);
    Pump();
    // Unlike a plain close, a system quit raises the flag without Alt, and the window goes as
    // well.
    EXPECT_TRUE(OvAppWindow::QuitRequested());
    EXPECT_FALSE(window.IsAlive());
}
}  // namespace
