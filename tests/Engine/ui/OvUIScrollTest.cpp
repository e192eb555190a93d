// Scroll bars and the scroll frame on the fake host: input through the UI manager's queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "UIListTestSupport.h"

namespace
{
int scrolls = 0;
void CountScroll(OvUIComponent*) { ++scrolls; }

// A horizontal bar at (100, 99) of 216 x 24 pixels: arrows of 16, segment 16..200, thumb of 32,
// so the thumb travels 152 pixels.
class UIScrollBars : public UIListTest
{
protected:
    void SetUp() override
    {
        UIListTest::SetUp();
        scrolls = 0;
        bar = new OvUIHScrollBar(ui.Root(), "Volume", RelX(100), RelY(99), RelX(216), RelY(24));
        bar->OnScroll = CountScroll;
    }
    int32_t ThumbX() const { return bar->thumb->GetScreenX(); }

    OvUIHScrollBar* bar = nullptr;
    const int32_t midY = 111;
};

TEST_F(UIScrollBars, PartsAreNamedAfterTheBarAndLaidAlongIt)
{
    EXPECT_EQ(ui.FindComponent("VolumeButtonLeft"), bar->lowButton);
    EXPECT_EQ(ui.FindComponent("VolumeButtonRight"), bar->highButton);
    EXPECT_EQ(ui.FindComponent("VolumeButtonThumb"), bar->thumb);
    EXPECT_EQ(bar->thumb->parent, bar);
    EXPECT_EQ(bar->highButton->GetScreenX(), 300);
    EXPECT_EQ(bar->segment->pixelRect.x, 16);
    EXPECT_EQ(bar->segment->pixelRect.width, 184);
    EXPECT_EQ(bar->trackPixels, 152);
    EXPECT_EQ(ThumbX(), 116);
    bar->SetPosition(0.5f);
    EXPECT_EQ(ThumbX(), 116 + 76);
    EXPECT_EQ(scrolls, 0);  // SetPosition raises nothing
}

TEST_F(UIScrollBars, TenHighArrowClicksReachOneAndFurtherClicksStillScroll)
{
    for (int i = 0; i < 12; ++i)
        Release(308, midY);
    EXPECT_EQ(bar->position, 1.0f);
    EXPECT_EQ(scrolls, 12);
    EXPECT_EQ(ThumbX(), 116 + 152);
    Release(108, midY);
    EXPECT_FLOAT_EQ(bar->position, 0.9f);
    EXPECT_EQ(scrolls, 13);
}

TEST_F(UIScrollBars, SegmentClicksStepTowardThePointerWithoutJumping)
{
    bar->SetPosition(0.5f);
    Release(290, midY);  // right of the thumb
    EXPECT_FLOAT_EQ(bar->position, 0.6f);
    Release(130, midY);  // left of it
    EXPECT_FLOAT_EQ(bar->position, 0.5f);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(bar->pressFade, 0.0f);  // a segment click shows no press
}

TEST_F(UIScrollBars, APositiveWheelLowersThePositionOverTheSegmentAndOverTheThumb)
{
    struct Case
    {
        const char* where;
        int32_t x;
        int32_t wheel;
        float expected;
    };
    const Case cases[] = {
        {"segment", 290, 1, 0.4f},
        {"thumb", 116 + 76 + 16, 1, 0.4f},
        {"segment", 290, -1, 0.6f},
    };
    for (const Case& c : cases)
    {
        bar->SetPosition(0.5f);
        scrolls = 0;
        WheelMove(c.x, midY, c.wheel);
        EXPECT_FLOAT_EQ(bar->position, c.expected) << c.where;
        EXPECT_EQ(scrolls, 1) << c.where;
    }
}

TEST_F(UIScrollBars, SetRectPutsTheThumbAtTheSegmentStartAndKeepsThePosition)
{
    bar->SetPosition(0.7f);
    bar->SetRect(RelX(100), RelY(99), RelX(216), RelY(24));
    EXPECT_EQ(ThumbX(), 116);
    EXPECT_FLOAT_EQ(bar->position, 0.7f);
}

TEST_F(UIScrollBars, DraggingTheThumbFollowsThePointerOverTheTrack)
{
    const int32_t grab = 132;
    Drag(grab, midY, {{grab + 76, midY}, {grab + 152, midY}, {grab + 400, 300}});
    EXPECT_EQ(bar->position, 1.0f);  // the full track is exactly 1, and beyond it clamps
    EXPECT_EQ(bar->dragging, 0);
    EXPECT_EQ(scrolls, 4);  // every drag move and the release
    EXPECT_EQ(ThumbX(), 116 + 152);

    // Back by half the track: from where the new drag starts.
    scrolls = 0;
    Drag(grab + 152, midY, {{grab + 76, midY}});
    EXPECT_FLOAT_EQ(bar->position, 0.5f);
    EXPECT_EQ(scrolls, 2);
}

TEST_F(UIScrollBars, ADragWithoutTrackKeepsThePosition)
{
    // 64 pixels: the segment between the arrows is as long as the thumb.
    bar->SetRect(RelX(100), RelY(99), RelX(64), RelY(24));
    ASSERT_EQ(bar->trackPixels, 0);
    Drag(132, midY, {{150, midY}, {90, midY}});
    EXPECT_EQ(bar->position, 0.0f);
    EXPECT_FALSE(std::isnan(bar->position));
}

TEST_F(UIScrollBars, TheVerticalBarRunsTheSameDesignAlongY)
{
    // At (100, 96), 18 x 192: arrows of 24, segment 24..168, thumb of 48, track 96.
    auto* vertical = new OvUIVScrollBar(ui.Root(), "Rows", RelX(100), RelY(96), RelX(18), RelY(192));
    vertical->OnScroll = CountScroll;
    EXPECT_EQ(ui.FindComponent("RowsButtonUp"), vertical->lowButton);
    EXPECT_EQ(ui.FindComponent("RowsButtonDown"), vertical->highButton);
    EXPECT_EQ(vertical->trackPixels, 96);
    const int32_t grabY = 96 + 24 + 24;
    Drag(109, grabY, {{109, grabY + 48}});
    EXPECT_FLOAT_EQ(vertical->position, 0.5f);
    EXPECT_EQ(vertical->thumb->GetScreenY(), 96 + 24 + 48);
    Release(109, 96 + 180);  // the down arrow
    EXPECT_FLOAT_EQ(vertical->position, 0.6f);

    scrolls = 0;
    vertical->StepUp(0.25f);
    EXPECT_FLOAT_EQ(vertical->position, 0.35f);
    vertical->StepDown(5.0f);
    EXPECT_EQ(vertical->position, 1.0f);
    EXPECT_EQ(scrolls, 0);
}

// ---- Scroll frame ----------------------------------------------------------------------------

// A frame in a window at (0, 0): view (100, 96) of 200 x 192 pixels; bars 18 wide and 24 high.
class UIScrollFrames : public UIListTest
{
protected:
    void SetUp() override
    {
        UIListTest::SetUp();
        window = Make(ui.Root(), "Window", 0, 0, 1024, 768);
        frame = new OvUIScrollFrame(window, "Pane", RelX(100), RelY(96), RelX(200), RelY(192));
    }

    RecordingComponent* window = nullptr;
    OvUIScrollFrame* frame = nullptr;
};

TEST_F(UIScrollFrames, BarsAreChildrenOfTheParentAndStayWhenOnlyTheFrameGoes)
{
    ASSERT_NE(frame->verticalBar, nullptr);
    EXPECT_EQ(ui.FindComponent("Pane$VScroll"), frame->verticalBar);
    EXPECT_EQ(ui.FindComponent("Pane$HScroll"), frame->horizontalBar);
    EXPECT_EQ(frame->verticalBar->parent, window);
    EXPECT_EQ(frame->verticalBar->visible, 0);
    EXPECT_EQ(frame->verticalBar->GetScreenX(), 300 - 18);
    ui.DestroyNow(frame);
    EXPECT_NE(ui.FindComponent("Pane$VScroll"), nullptr);
    EXPECT_NE(ui.FindComponent("Pane$HScroll"), nullptr);
}

TEST_F(UIScrollFrames, BarsShowOnlyForContentMoreThanAThousandthLongerThanTheView)
{
    const float viewWidth = RelX(200);
    const float viewHeight = RelY(192);
    frame->SetContentWidth(viewWidth + 0.0009f);
    frame->SetContentHeight(viewHeight + 0.0009f);
    EXPECT_EQ(frame->horizontalBar->visible, 0);
    EXPECT_EQ(frame->verticalBar->visible, 0);

    frame->SetContentHeight(viewHeight + 0.0011f);
    EXPECT_EQ(frame->verticalBar->visible, 1);
    EXPECT_EQ(frame->verticalBar->pixelRect.height, 192);  // alone: the whole view's height
    frame->SetContentWidth(viewWidth + 0.0011f);
    EXPECT_EQ(frame->horizontalBar->visible, 1);
    // Both: each leaves the corner to the other.
    EXPECT_EQ(frame->verticalBar->pixelRect.height, 192 - 24);
    EXPECT_EQ(frame->horizontalBar->pixelRect.width, 200 - 18);
    EXPECT_EQ(frame->horizontalBar->GetScreenY(), 96 + 192 - 24);

    frame->SetContentHeight(viewHeight);
    EXPECT_EQ(frame->verticalBar->visible, 0);
    EXPECT_EQ(frame->horizontalBar->pixelRect.width, 200);
}

TEST_F(UIScrollFrames, ContentMovesAgainstTheBarAndItsLastRowMeetsTheViewBottomAtOne)
{
    frame->SetContentHeight(RelY(576));
    RecordingComponent* row = Make(frame, "Row", 0, 552, 200, 24);  // the last row of the content
    struct Case
    {
        float position;
        int32_t frameY;
    };
    for (const Case c : {Case{0.0f, 96}, Case{0.5f, 96 - 192}, Case{1.0f, 96 - 384}})
    {
        frame->verticalBar->SetPosition(c.position);
        EXPECT_EQ(frame->GetScreenY(), c.frameY) << c.position;
    }
    EXPECT_EQ(row->GetScreenY() + row->pixelRect.height, 96 + 192);
    EXPECT_EQ(frame->GetScreenX(), 100);  // no horizontal bar: no horizontal offset
}

TEST_F(UIScrollFrames, AChildBelowTheViewIsNotHitUntilScrolledIn)
{
    frame->SetContentHeight(RelY(576));
    Make(frame, "Deep", 0, 300, 200, 24);
    WheelMove(150, 96 + 310, 0);  // where the child lies, below the view
    EXPECT_NE(ui.Hover()->name, OvString("Deep"));
    frame->verticalBar->SetPosition(1.0f);  // the child now lies at 12, above the view
    WheelMove(150, 96 - 384 + 310, 0);
    EXPECT_NE(ui.Hover()->name, OvString("Deep"));  // scrolled above the view
    frame->verticalBar->SetPosition(0.5f);
    WheelMove(150, 96 - 192 + 310, 0);
    EXPECT_EQ(ui.Hover()->name, OvString("Deep"));
}

TEST_F(UIScrollFrames, RenderClipsTheChildrenToTheViewAndSwitchesTheClipOff)
{
    auto* inside = new OvUILabel(frame, "Inside", "", 0.0f, 0.0f, RelX(50), RelY(24), 0, 0, 0, 0, 0, 0, 0);
    inside->transparent = 0;  // a solid quad
    Render();
    const std::vector<std::string> expected = {"flush", "scissor 100,96,300,288", "quad 100,96 50x24", "flush",
                                               "scissor off"};
    std::vector<std::string> clip;
    for (const std::string& draw : host.draws)
        if (draw == "flush" || draw.rfind("scissor", 0) == 0 || draw.rfind("quad", 0) == 0)
            clip.push_back(draw);
    clip.resize(std::min(clip.size(), expected.size()));  // the layer's own flush follows
    EXPECT_EQ(clip, expected);
}

TEST_F(UIScrollFrames, WheelEventsAndWheelMovesBothStepTheVerticalBar)
{
    frame->SetContentHeight(RelY(576));
    Make(frame, "Line", 0, 0, 200, 24)->bubbleMouseMove = 1;  // as a list's cells pass moves on
    WheelMove(150, 100, 0);
    // One notch: 120 x 0.001 through the wheel event, then 0.1 more with the next move.
    ui.QueueWheel(120);
    WheelMove(150, 100, 1);
    EXPECT_NEAR(frame->verticalBar->position, 0.0f, 1e-6);  // the wheel went up from the top
    frame->verticalBar->SetPosition(0.5f);
    ui.QueueWheel(-120);
    Process();
    EXPECT_NEAR(frame->verticalBar->position, 0.62f, 1e-5);
    WheelMove(150, 100, -1);
    EXPECT_NEAR(frame->verticalBar->position, 0.72f, 1e-5);
    WheelMove(150, 100, 1);
    EXPECT_NEAR(frame->verticalBar->position, 0.62f, 1e-5);

    // Setting the content height again scrolls back to the top.
    frame->SetContentHeight(RelY(600));
    EXPECT_EQ(frame->verticalBar->position, 0.0f);
}
// ---- Builders and sizes ----------------------------------------------------------------------

using UIScrollBuilders = UIListTest;

TEST_F(UIScrollBuilders, BuildersPlaceTheWidgetsAndTakeTheirFadeSpeeds)
{
    SetFloat("UI.Fade.HScrollBar", 3.0f);
    SetFloat("UI.Fade.VScrollBar", 4.0f);
    SetString("UI.Components.Slider", "x,100,99,216,24");
    SetString("UI.Components.Pane", "x,100,96,200,192");
    SetString("UI.Components.Scores", "x,100,96,400,312,0");
    OvUIHScrollBar* slider = ui.CreateHScrollBarFromConfig("Slider", "", CountScroll);
    EXPECT_EQ(slider->OnScroll, &CountScroll);
    EXPECT_EQ(slider->GetScreenX(), 100);
    EXPECT_EQ(slider->pixelRect.width, 216);
    EXPECT_EQ(slider->fadeSpeed, 3.0f);
    OvUIScrollFrame* pane = ui.CreateScrollFrameFromConfig("Pane", "");
    EXPECT_EQ(pane->viewPixels.x, 100);
    EXPECT_EQ(pane->viewPixels.height, 192);
    EXPECT_EQ(pane->verticalBar->parent, ui.Root());
    EXPECT_EQ(pane->fadeSpeed, 4.0f);
    EXPECT_EQ(ui.CreateMultiListFromConfig("Scores", "")->fadeSpeed, 3.0f);
}

TEST_F(UIScrollBuilders, FrameBarsAndListHeadersFollowTheBackBuffersRatioToTheUIBox)
{
    // Unlike other pieces: on a wider screen the bar widens, on a taller one the header grows.
    struct Case
    {
        int32_t screenWidth, screenHeight;
        int32_t barWidth, headerHeight;
    };
    for (const Case c : {Case{1024, 768, 18, 24}, Case{1280, 768, 23, 24}, Case{1024, 1024, 18, 32}})
    {
        host.screenWidth = c.screenWidth;
        host.screenHeight = c.screenHeight;
        StartUI();
        auto* pane = new OvUIScrollFrame(ui.Root(), "Pane", RelX(100), RelY(96), RelX(200), RelY(192));
        EXPECT_EQ(pane->verticalBar->pixelRect.width, c.barWidth) << c.screenWidth << "x" << c.screenHeight;
        auto* list = new OvUIMultiList(ui.Root(), "Scores", 0.0f, 0.0f, RelX(400), RelY(312), {RelX(100)});
        EXPECT_EQ(list->scrollFrame->viewPixels.y, c.headerHeight) << c.screenWidth << "x" << c.screenHeight;
    }
}
}  // namespace
