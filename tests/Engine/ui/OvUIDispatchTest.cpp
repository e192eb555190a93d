/*
 * Checks how queued input turns into calls on components. A test queues moves, presses, keys or
 * wheel turns, processes the queue and compares the shared log, in which the order of the calls
 * matters as much as the calls. Moves are aimed by the hit test unless a press holds the capture,
 * keys go to the focus and wheels to the hover. Two tests drive the whole chain from a scripted
 * platform backend through the hooks of OvInput, and put the earlier hooks back at the end because
 * that object is shared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvInput.h"
#include "platform/system/System.h"
#include "UITestSupport.h"

namespace
{
using OvUIDispatchTest = UITest;

TEST_F(OvUIDispatchTest, MovesCoalesceIntoTheLastAheadOfTheOtherEvents)
{
    RecordingComponent* box = Make(ui.Root(), "Box", 0, 0, 100, 100);
    ui.SetFocus("Box");
    // SetFocus has already written its own entry, which is not part of what is compared.
    log.clear();
    ui.QueueKeyDown(30);
    // The key was queued first, yet the merged move is delivered before it, at the last position
    // (20, 20). The wheel value 120 of this move leaves no wheel entry in the log.
    ui.QueueMouseMove(10, 10, 120);
    // A press takes the focus away before the component sees it and gives it back afterwards, even
    // when the same component had it. A handler therefore sees a focus loss, the press and a focus
    // gain.
    ui.QueueMouseButtonDown(0);
    ui.QueueMouseMove(20, 20, 0);
    Process();
    EXPECT_EQ(log, (std::vector<std::string>{"Box enter", "Box move 20,20", "Box key down 30", "Box focus lost",
                                             "Box down 0", "Box focus gained"}));
    EXPECT_EQ(ui.Hover(), box);
    EXPECT_EQ(ui.lastMouseX, 20);
    EXPECT_EQ(ui.arrowY, 20);
}

TEST_F(OvUIDispatchTest, CaptureKeepsThePressedComponentUntilTheReleaseThenHoverCatchesUp)
{
    Make(ui.Root(), "Button", 0, 0, 100, 100);
    Make(ui.Root(), "Other", 200, 0, 100, 100);
    ui.QueueMouseMove(50, 50, 0);
    Process();
    ui.QueueMouseButtonDown(0);
    Process();
    // The move is processed by itself, between press and release. Queued in one batch with others
    // it would be merged and delivered ahead of them, and the drag would not be seen.
    ui.QueueMouseMove(250, 50, 0);  // dragged off
    Process();
    ui.QueueMouseButtonUp(0);
    Process();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Button enter", "Button move 50,50", "Button down 0", "Button focus gained",
                       "Button move 250,50",  // captured: no leave while held
                       "Button up 0",         // fires although the pointer is elsewhere
                       "Button released over Button", "Other released over Button",  // tail first
                       "Button leave", "Other enter", "Other move 250,50",  // the synthetic move
                   }));
    EXPECT_EQ(ui.Hover(), ui.FindComponent("Other"));
    EXPECT_EQ(ui.heldButtons, 0);
}

TEST_F(OvUIDispatchTest, HitTestCasesOfLayersTopmostModalRootAndLetterbox)
{
    struct Case
    {
        const char* what;
        int32_t width, height;  // back buffer
        int32_t x, y;           // pointer
        bool modal;
        const char* hovered;
    };
    const Case cases[] = {
        {"layer 0 before layer -1", 1024, 768, 30, 30, false, "Front"},
        {"topmost over the tree", 1024, 768, 310, 310, false, "List"},
        {"modal root beats topmost", 1024, 768, 310, 310, true, "Dialog$Ok"},
        {"outside the modal root", 1024, 768, 30, 30, true, "Root"},
        {"empty space", 1024, 768, 900, 700, false, "Root"},
        {"letterbox: full-screen cover not hit", 1920, 1080, 100, 500, false, "Root"},
        {"letterbox: topmost full-screen hit", 1920, 1080, 100, 100, false, "Overlay"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host.screenWidth = c.width;
        host.screenHeight = c.height;
        // The back buffer size has to be set before the start. Starting again for each case also
        // drops the modal root of the case before.
        StartUI();
        RecordingComponent* back = Make(ui.Root(), "Back", 0, 0, 100, 100);
        // Back and Front cover the same area, so a hit at (30, 30) depends on their layers.
        back->layer = -1;
        Make(ui.Root(), "Front", 0, 0, 100, 100);
        Make(ui.Root(), "Window", 300, 300, 100, 100);
        // The point (310, 310) lies in Window, List and Dialog at once. Without a modal root the
        // topmost List wins; with one, the search stays inside Dialog and finds its button,
        // although Dialog was sent to the back.
        Make(ui.Root(), "List", 300, 300, 50, 50)->SetTopmost(true);
        RecordingComponent* dialog = Make(ui.Root(), "Dialog", 280, 280, 200, 200);
        dialog->SendToBack();
        Make(dialog, "Dialog$Ok", 0, 0, 200, 200);
        RecordingComponent* cover = Make(ui.Root(), "Cover", 0, 0, 1024, 768);
        // On the wide screen the point (100, 500) shows the cover, yet the hover is Root: a
        // full-screen child of the tree is not found out there. The topmost overlay is found at
        // (100, 100).
        cover->SetFullScreen(true);
        cover->SendToBack();
        cover->visible = c.width != 1024;  // in the box it would cover everything
        RecordingComponent* overlay = Make(ui.Root(), "Overlay", 0, 0, 1024, 200);
        overlay->SetFullScreen(true);
        overlay->SetTopmost(true);
        overlay->layer = 1;
        // Being topmost, the overlay would take the hit at (30, 30) from Front in the 1024 pixel
        // cases, so it is hidden there.
        if (c.width == 1024)
            overlay->visible = 0;
        if (c.modal)
            ui.SetModalRoot("Dialog");
        ui.QueueMouseMove(c.x, c.y, 0);
        Process();
        EXPECT_STREQ(ui.Hover()->name.Text(), c.hovered);
    }
}

TEST_F(OvUIDispatchTest, APressOnEmptySpaceFocusesRoot)
{
    Make(ui.Root(), "Edit", 0, 0, 100, 100);
    Click(50, 50);
    Process();
    log.clear();
    Click(600, 600);
    Process();
    // The focus falls back to the root and not to null, so code that asks for the focus still gets
    // a component here.
    EXPECT_EQ(ui.Focus(), ui.Root());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Edit focus lost"), 1);
}

TEST_F(OvUIDispatchTest, AComponentAddedUnderTheRestingPointerBecomesTheHover)
{
    // This move leaves the pointer resting at (50, 50). The popup made later receives exactly that
    // position, although no second move is queued.
    ui.QueueMouseMove(50, 50, 0);
    Process();
    Make(ui.Root(), "Popup", 0, 0, 100, 100);
    ui.QueueKeyDown(57);  // no move queued: the tree change makes one (the key goes to "Root")
    Process();
    EXPECT_EQ(log, (std::vector<std::string>{"Popup enter", "Popup move 50,50"}));
}

// The button number counts modulo 32: 33 is treated as button 1 and dropped, 32 as button 0 and
// queued.
TEST_F(OvUIDispatchTest, OnlyTheLeftButtonIsQueued)
{
    ui.QueueMouseButtonDown(1);
    ui.QueueMouseButtonUp(1);
    ui.QueueMouseButtonDown(2);
    ui.QueueMouseButtonDown(33);  // bit 1 again
    EXPECT_TRUE(ui.QueuedEvents().empty());
    ui.QueueMouseButtonDown(32);  // bit 0
    EXPECT_EQ(ui.QueuedEvents().size(), 1u);
}

// The window half of the game's input: typed characters, wheel turns and double clicks.
class TypingWindow final : public OvAppWindow
{
protected:
    // A character is queued as a negative number, so that it can share the queue with the positive
    // keyboard codes: 'a' is 97 and arrives as -97. A key without a character gives 0 and is
    // skipped, since 0 has no negative to tell it by.
    void OnKeyDown(int32_t, char16_t character) override
    {
        if (character)
            OvUIMain::Get().QueueKeyDown(-static_cast<int32_t>(character));
    }
    void OnKeyUp(int32_t, char16_t character) override
    {
        if (character)
            OvUIMain::Get().QueueKeyUp(-static_cast<int32_t>(character));
    }
    void OnMouseWheel(int32_t delta) override { OvUIMain::Get().QueueWheel(delta); }
    void OnLeftButtonDoubleClick(int32_t, int32_t) override { OvUIMain::Get().QueueDoubleClick(); }
};

TEST_F(OvUIDispatchTest, KeysFromThePollAndTheWindowGoToTheFocusAndWheelsToTheHover)
{
    namespace sys = platform::system;
    // The scripted backend must be chosen and reset before the window and the input start, as both
    // are to run on it.
    sys::UseBackend(sys::Backend::Scripted);
    sys::scripted::Reset();
    TypingWindow window;
    ASSERT_TRUE(window.Create("Test", "Test", 0, 1024, 768, true, true, true, false, false, false));
    OvInput& input = OvInput::Get();
    ASSERT_TRUE(input.Init(false));
    // Kept for the end of the test: OvInput is shared, and these hooks would otherwise go on
    // feeding the UI in later tests.
    const OvInputHooks previous = input.Hooks();
    OvInputHooks hooks;
    hooks.queueKeyDown = [](int32_t key) { OvUIMain::Get().QueueKeyDown(key); };
    hooks.queueKeyUp = [](int32_t key) { OvUIMain::Get().QueueKeyUp(key); };
    hooks.queueMouseMove = [](int32_t x, int32_t y, int32_t wheel) { OvUIMain::Get().QueueMouseMove(x, y, wheel); };
    hooks.cursorPosition = [](int32_t& x, int32_t& y) { x = y = 5; };
    input.SetHooks(hooks);
    // One engine frame. Because the poll queues its key before the window's messages are pumped,
    // code 30 reaches the edit before the character -97. The pump runs until it reports nothing
    // left, so a frame handles all waiting messages together.
    auto frame = [&] {
        input.BeginFrame();
        input.Poll();  // before the window's messages, as in the engine's frame
        while (window.PumpMessages())
        {
        }
        ui.ProcessEvents();
    };

    RecordingComponent* edit = Make(ui.Root(), "Edit", 0, 0, 100, 100);
    RecordingComponent* label = Make(edit, "Edit$Label", 0, 0, 10, 10);
    ui.SetFocus("Edit");
    // Settles the hover on the label under (5, 5) first, so that its enter entry is gone from the
    // log before the key is pressed.
    frame();
    log.clear();
    sys::scripted::PressKey(30, u'a');
    frame();
    sys::scripted::ReleaseKey(30);
    // One turn arrives as a delta of 120. It bubbles from the label to its parent, while the
    // double click stays with the label.
    sys::scripted::TurnWheel(1);
    sys::Event doubleClick;
    doubleClick.kind = sys::EventKind::DoubleClick;
    sys::scripted::QueueEvent(doubleClick);
    frame();
    EXPECT_EQ(ui.Hover(), label);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Edit$Label move 5,5", "Edit key down 30", "Edit key down -97",  // press
                       "Edit$Label move 5,5", "Edit key up 30", "Edit key up -97",      // release
                       "Edit$Label wheel 120", "Edit wheel 120",  // bubbles from the label
                       "Edit$Label double",
                   }));

    input.SetHooks(previous);
    input.Shutdown();
    window.Destroy();
}

TEST_F(OvUIDispatchTest, EventsAreDroppedWhileInputIsOffAndCaptureOutlivesADroppedRelease)
{
    Make(ui.Root(), "Button", 0, 0, 100, 100);
    Make(ui.Root(), "Other", 200, 0, 100, 100);
    ui.QueueMouseMove(50, 50, 0);
    ui.QueueMouseButtonDown(0);
    Process();
    // Processing with input off still empties the queue, so the release is lost and not merely
    // delayed. The capture does not end without it, and the later move at (250, 50) goes to Button
    // although Other lies there.
    ui.inputEnabled = 0;
    ui.QueueMouseButtonUp(0);
    ui.QueueKeyDown(30);
    Process();
    EXPECT_TRUE(ui.QueuedEvents().empty());
    ui.inputEnabled = 1;
    log.clear();
    ui.QueueMouseMove(250, 50, 0);
    Process();
    EXPECT_EQ(log, (std::vector<std::string>{"Button move 250,50"}));  // still captured
}

void DestroySelf(int32_t, OvUIComponent* component)
{
    // The destroy is requested while this component's own handler runs. The write that follows is
    // valid because the deletion waits until the handler has returned.
    OvUIMain::Get().DestroyComponent(component->name);
    component->userData = 1;  // still alive here
}

void RebuildParent(int32_t, OvUIComponent* component)
{
    // A screen that rebuilds its window from a button of that window.
    OvUIComponent* window = new OvUIComponent(OvUIMain::Get().Root(), component->parent->name);
    // Half the screen still covers the pointer at (50, 50), so the hover must move to the new
    // window.
    window->SetRect(0.0f, 0.0f, 0.5f, 0.5f);
}

TEST_F(OvUIDispatchTest, DestroysFromAHandlerWaitForItsReturn)
{
    RecordingComponent* button = Make(ui.Root(), "Button", 0, 0, 100, 100);
    button->OnMouseUp = &DestroySelf;
    Click(50, 50);
    Process();
    EXPECT_EQ(ui.FindComponent("Button"), nullptr);
    EXPECT_EQ(log.back(), "Button deleted");
    // Hover and focus both pointed at the deleted button, so they have to return to the root and
    // not keep its address.
    EXPECT_EQ(ui.Hover(), ui.Root());
    EXPECT_EQ(ui.Focus(), ui.Root());

    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 200, 200);
    RecordingComponent* ok = Make(window, "Window$Ok", 0, 0, 100, 100);
    ok->OnMouseUp = &RebuildParent;
    ok->bubbleMouseUp = 1;  // the bubble after the callback still reaches a live parent
    Click(50, 50);
    Process();
    OvUIComponent* rebuilt = ui.FindComponent("Window");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, window);
    EXPECT_EQ(ui.FindComponent("Window$Ok"), nullptr);
    EXPECT_EQ(ui.Hover(), rebuilt);
}

TEST_F(OvUIDispatchTest, AWindowFadingInUnderARestingPointerIsHoveredAfterTheNextPoll)
{
    namespace sys = platform::system;
    sys::UseBackend(sys::Backend::Scripted);
    sys::scripted::Reset();
    sys::scripted::SetFocus(true);
    OvInput& input = OvInput::Get();
    ASSERT_TRUE(input.Init(false));
    OvInputHooks hooks;
    hooks.queueMouseMove = [](int32_t x, int32_t y, int32_t wheel) { OvUIMain::Get().QueueMouseMove(x, y, wheel); };
    hooks.cursorPosition = [](int32_t& x, int32_t& y) { x = y = 50; };
    const OvInputHooks previous = input.Hooks();
    input.SetHooks(hooks);

    auto frame = [&] {
        input.BeginFrame();
        input.Poll();
        // Events are handled before the tick. A component enabled by this tick can therefore be
        // hit in the next frame at the earliest.
        ui.ProcessEvents();
        ui.Tick(0.1f);
    };
    // Places the pointer at (50, 50) before the window exists, so the hover starts at the root.
    frame();
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    window->visible = 0;
    ui.ShowWithFade("Window", false);
    frame();  // the fade starts: half way at speed 5
    EXPECT_FALSE(window->enabled);
    frame();  // disabled while it was hit, enabled at the end of the tick; the tree did not change
    EXPECT_TRUE(window->enabled);
    EXPECT_EQ(ui.Hover(), ui.Root());
    frame();  // only the poll's move finds it
    EXPECT_EQ(ui.Hover(), window);

    input.SetHooks(previous);
    input.Shutdown();
}
}  // namespace
