/*
 * Checks what a component does within its tree: layout in pixels, hit tests, child order, fades,
 * inherited alpha and the passing on of events. The tests build small trees of recording
 * components under the root, then call the components directly or step them with Tick and
 * ProcessEvents. Handlers write into a shared log, which is compared as an ordered list, so both
 * the calls and their order count. The expected pixels assume a back buffer of 1024 x 768 unless a
 * test resizes it.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"

namespace
{
using OvUIComponentTest = UITest;

TEST_F(OvUIComponentTest, LayoutConvertsBothEdgesSoNeighboursTouch)
{
    RecordingComponent* component = new RecordingComponent(ui.Root(), "Box", nullptr);
    // Each edge is scaled and truncated by itself, and the size is the difference. The top is
    // 76.8, so 76, and the bottom 153.6, so 153, which gives a height of 77. Truncating the height
    // alone would give 76 and leave a one pixel gap to a neighbour that starts at 0.2.
    component->SetRect(0.1f, 0.1f, 0.1f, 0.1f);
    EXPECT_EQ(component->pixelRect.x, 102);
    EXPECT_EQ(component->pixelRect.y, 76);
    EXPECT_EQ(component->pixelRect.width, 102);
    EXPECT_EQ(component->pixelRect.height, 77);

    RecordingComponent* child = new RecordingComponent(component, "Box$Child", nullptr);
    // The child's offset is truncated by itself and added to the parent's truncated corner: 38.4
    // becomes 38 and the screen y is 76 + 38 = 114. Scaling the summed 0.15 would give 115.
    child->SetRect(0.05f, 0.05f, 0.01f, 0.01f);
    EXPECT_EQ(child->GetScreenX(), 102 + 51);
    EXPECT_EQ(child->GetScreenY(), 76 + 38);
}

TEST_F(OvUIComponentTest, FullScreenCoversTheBackBufferOutsideTheBox)
{
    ui.OnResize(1920, 1080);
    RecordingComponent* cover = new RecordingComponent(ui.Root(), "Cover", nullptr);
    cover->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    // The flag changes the mapping after SetRect has run, and the pixel rectangle must follow
    // without a second SetRect.
    cover->SetFullScreen(true);
    EXPECT_EQ(cover->GetScreenX(), 0);
    EXPECT_EQ(cover->GetScreenY(), 0);
    EXPECT_EQ(cover->pixelRect.width, 1920);
    EXPECT_EQ(cover->pixelRect.height, 1080);
}

TEST_F(OvUIComponentTest, HitTestIncludesTheEdgesAndNeedsEnabled)
{
    RecordingComponent* dot = new RecordingComponent(ui.Root(), "Dot", nullptr);
    dot->SetRect(0.5f, 0.5f, 0.0f, 0.0f);  // a zero size still hits its corner
    EXPECT_TRUE(dot->HitTest(512, 384));
    EXPECT_FALSE(dot->HitTest(513, 384));
    RecordingComponent* box = Make(ui.Root(), "Box", 100, 100, 50, 50);
    // The box starts at 100 and is 50 wide, and 150 still hits: the far edge is included, so two
    // boxes that touch both contain the edge they share.
    EXPECT_TRUE(box->HitTest(150, 150));
    EXPECT_FALSE(box->HitTest(99, 120));
    box->enabled = 0;
    EXPECT_FALSE(box->HitTest(120, 120));
}

TEST_F(OvUIComponentTest, TheLaterChildIsInFrontDrawnLastAndHitFirst)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 500, 500);
    RecordingComponent* first = Make(window, "First", 10, 10, 100, 100);
    RecordingComponent* second = Make(window, "Second", 50, 50, 100, 100);
    // First covers 10 to 110 and Second 50 to 150, so (60, 60) lies in both and the order decides,
    // while (20, 20) lies in First alone.
    EXPECT_EQ(window->FindHit(60, 60, 0), second);
    EXPECT_EQ(window->FindHit(20, 20, 0), first);
    EXPECT_EQ(window->FindHit(300, 300, 0), window);
    second->layer = -1;  // another layer: skipped with its subtree
    EXPECT_EQ(window->FindHit(60, 60, 0), first);

    first->MoveChildToBack(second);  // not a child: nothing
    window->MoveChildToBack(second);
    // Children() runs from front to back: a new child enters at the head, and the one sent to the
    // back becomes the last.
    EXPECT_EQ(window->Children(), (std::vector<OvUIComponent*>{first, second}));
    second->BringToFront();
    EXPECT_EQ(window->Children(), (std::vector<OvUIComponent*>{second, first}));
    EXPECT_TRUE(ui.Root()->Contains(second));
    EXPECT_TRUE(second->IsWithin(ui.Root()));
    EXPECT_FALSE(first->IsWithin(second));
}

TEST_F(OvUIComponentTest, FadesStepByTheFadeSpeedAndTheFrameTime)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    // The fade in starts from 0 even for a component that was fully shown, and takes it out of hit
    // tests until the fade reaches 1. Each tick adds the frame time times the speed, here 0.1 * 5
    // = 0.5, so two ticks complete it.
    window->StartFadeIn();
    EXPECT_FALSE(window->enabled);
    ui.Tick(0.1f);  // speed 5: half way
    EXPECT_FLOAT_EQ(window->visibilityFade, 0.5f);
    EXPECT_FALSE(window->enabled);
    ui.Tick(0.1f);
    EXPECT_FLOAT_EQ(window->visibilityFade, 1.0f);
    EXPECT_TRUE(window->enabled);
    EXPECT_EQ(window->visibilityFadeDirection, 0);

    // Reaching 0 also clears the visible flag, so the owner need not hide the component after the
    // fade.
    window->StartFadeOut();
    ui.Tick(0.1f);
    ui.Tick(0.1f);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(window->visibilityFade, 0.0f);

    // An invisible component fades all the same and shows the value it reached.
    window->visibilityFadeDirection = 1;
    ui.Tick(0.1f);
    EXPECT_FLOAT_EQ(window->visibilityFade, 0.5f);
    EXPECT_FALSE(window->visible);
}

TEST_F(OvUIComponentTest, InheritedAlphaMultipliesThroughTheTree)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    RecordingComponent* child = Make(window, "Window$Label", 0, 0, 10, 10);
    RecordingComponent* own = Make(window, "Window$Own", 0, 0, 10, 10);
    own->inheritAlpha = 0;
    // A child's alpha is its own base alpha times its parent's drawn alpha: 0.8 * 0.5 = 0.4. With
    // inheritAlpha off the parent's half does not count and the alpha stays 1.
    child->baseColor.a = 0.8f;
    window->StartFadeOut();
    ui.Tick(0.1f);  // the window at half its alpha
    EXPECT_FLOAT_EQ(window->drawColor.a, 0.5f);
    EXPECT_FLOAT_EQ(child->drawColor.a, 0.4f);
    EXPECT_FLOAT_EQ(own->drawColor.a, 1.0f);
    EXPECT_FLOAT_EQ(ui.Root()->drawColor.a, 1.0f);  // a root never fades itself

    child->HandleMouseEnter();
    ui.Tick(0.1f);
    EXPECT_FLOAT_EQ(child->hoverFade, 0.5f);
    EXPECT_FLOAT_EQ(child->hoverColor.a, child->drawColor.a * 0.5f);
}

TEST_F(OvUIComponentTest, ChildrenTakeTheirParentsFadeSpeedAndLayer)
{
    RecordingComponent* back = Make(ui.Root(), "Back", 0, 0, 100, 100);
    // Speed and layer are set before the child exists, so the child can only have them from
    // joining this parent. The root keeps its speed of 5: nothing travels upwards.
    back->SetFadeSpeed(2.0f);
    back->layer = -1;
    RecordingComponent* child = Make(back, "Back$Child", 0, 0, 10, 10);
    EXPECT_EQ(child->fadeSpeed, 2.0f);
    EXPECT_EQ(child->layer, -1);
    EXPECT_EQ(ui.Root()->fadeSpeed, 5.0f);
}

// Adds the delta to the component the callback was raised on, which shows that the parent's
// callback ran and with what value.
void CountWheel(int32_t delta, OvUIComponent* component)
{
    component->userData += static_cast<std::uintptr_t>(delta);
}

TEST_F(OvUIComponentTest, WheelsBubbleByDefaultMovesAndKeysOnlyWhenFlagged)
{
    RecordingComponent* frame = Make(ui.Root(), "Frame", 0, 0, 100, 100);
    RecordingComponent* label = Make(frame, "Frame$Label", 0, 0, 10, 10);
    frame->OnWheel = &CountWheel;
    label->HandleWheel(120);  // no callback of its own: passed on
    label->HandleMouseMove(5, 5, 0);
    label->HandleKeyDown(30);
    label->bubbleKeyDown = 1;
    label->HandleKeyDown(31);
    EXPECT_EQ(frame->userData, 120u);
    EXPECT_EQ(log, (std::vector<std::string>{"Frame$Label wheel 120", "Frame wheel 120", "Frame$Label move 5,5",
                                             "Frame$Label key down 30", "Frame$Label key down 31",
                                             "Frame key down 31"}));
}

TEST_F(OvUIComponentTest, TopmostSetFollowsTheNameItWasAddedUnder)
{
    RecordingComponent* list = Make(ui.Root(), "List", 0, 0, 100, 100);
    list->SetTopmost(true);
    // The rename falls between joining the topmost set and being destroyed. A removal that looked
    // for the new name alone could miss the entry and leave a dead pointer for the next hit test.
    list->Rename("List2");
    ui.DestroyNow(list);
    // Nothing dangles in the topmost set: a hit test walks it.
    ui.QueueMouseMove(10, 10, 0);
    ui.ProcessEvents();
    EXPECT_EQ(ui.Hover(), ui.Root());
}

TEST_F(OvUIComponentTest, BroadcastReachesEveryDescendantTailFirst)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    Make(window, "A", 0, 0, 10, 10);
    Make(window, "B", 0, 0, 10, 10);  // the head
    // The broadcast starts at the root, and the component released over gets it too. A parent
    // comes before its children, and among these the tail, A, comes before the head, B.
    ui.Root()->BroadcastMouseReleased(window);
    EXPECT_EQ(log, (std::vector<std::string>{"Window released over Window", "A released over Window",
                                             "B released over Window"}));
}
}  // namespace
