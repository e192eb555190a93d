#include <gtest/gtest.h>

#include "Engine/render/OvRenderDevice.h"
#include "UITestSupport.h"

namespace
{
class OvUIFadesTest : public UITest
{
protected:
    // An invisible window of that fade speed, queued to fade in.
    RecordingComponent* QueuedWindow(float speed)
    {
        RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
        window->SetFadeSpeed(speed);
        window->visible = 0;
        ui.ShowWithFade("Window", false);
        return window;
    }
};

TEST_F(OvUIFadesTest, AWindowShownWhileAnotherClosesWaitsForItToGo)
{
    Make(ui.Root(), "Main", 0, 0, 100, 100);
    RecordingComponent* options = Make(ui.Root(), "Options", 0, 0, 100, 100);
    options->visible = 0;
    ui.CloseWithFade("Main", false);
    ui.ShowWithFade("Options", false);
    EXPECT_FALSE(ui.IsFadeOutIdle());
    ui.Tick(0.1f);
    EXPECT_FALSE(options->visible);
    ui.Tick(0.1f);  // Main reaches 0 and is destroyed; then the queued fade-in starts
    EXPECT_EQ(ui.FindComponent("Main"), nullptr);
    EXPECT_TRUE(ui.IsFadeOutIdle());
    EXPECT_TRUE(options->visible);
    EXPECT_FLOAT_EQ(options->visibilityFade, 0.5f);
    EXPECT_FALSE(options->enabled);
    ui.Tick(0.1f);
    EXPECT_TRUE(options->enabled);
}

TEST_F(OvUIFadesTest, CloseMovesAVisibleComponentUnderFadeOutAndDestroysAnInvisibleOneAtOnce)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 100, 100, 300, 300);
    RecordingComponent* button = Make(window, "Window$Button", 10, 10, 50, 50);
    RecordingComponent* hidden = Make(window, "Window$Hidden", 10, 10, 50, 50);
    hidden->visible = 0;
    ui.CloseWithFade("Window$Hidden", false);
    EXPECT_EQ(ui.FindComponent("Window$Hidden"), nullptr);

    ui.CloseWithFade("Window$Button", false);
    EXPECT_EQ(button->Parent(), ui.FadeOutRoot());
    EXPECT_FALSE(window->HasChild(button));
    EXPECT_EQ(button->GetScreenX(), 10);  // now counted from the UI box's corner
    EXPECT_FALSE(button->enabled);
    ui.CloseWithFade("Window$Button", false);  // already fading out: nothing
    ui.DestroyClosingComponents();
    EXPECT_EQ(ui.FindComponent("Window$Button"), nullptr);
}

TEST_F(OvUIFadesTest, HidingAQueuedComponentTakesItOffTheQueueAndFadesFromFull)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    window->visible = 0;
    ui.ShowWithFade("Window", false);
    ui.ShowWithFade("Window", false);  // queued already: nothing
    EXPECT_EQ(ui.FadeInRoot()->Children().size(), 1u);
    ui.HideWithFade("Window", false);
    EXPECT_TRUE(ui.FadeInRoot()->Children().empty());
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->visibilityFade, 1.0f);
    EXPECT_EQ(window->Parent(), ui.Root());
}

TEST_F(OvUIFadesTest, AClosingComponentShownAgainReturnsToTheLiveTree)
{
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    ui.CloseWithFade("Window", false);
    ui.Tick(0.1f);
    ui.ShowWithFade("Window", true);
    EXPECT_EQ(window->Parent(), ui.Root());
    EXPECT_TRUE(ui.Root()->HasChild(window));
    EXPECT_TRUE(ui.IsFadeOutIdle());
    ui.Tick(0.1f);  // from the alpha it was drawn with
    EXPECT_FLOAT_EQ(window->visibilityFade, 1.0f);
    EXPECT_TRUE(window->enabled);
}

TEST_F(OvUIFadesTest, LayersDrawTheTreeThenClosingComponentsThenTopmost)
{
    RecordingComponent* back = Make(ui.Root(), "Back", 0, 0, 100, 100);
    back->layer = -1;
    RecordingComponent* list = Make(ui.Root(), "List", 0, 0, 100, 100);
    list->SetTopmost(true);
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    Make(window, "Window$A", 0, 0, 10, 10);
    Make(window, "Window$B", 0, 0, 10, 10);  // the head: drawn last
    Make(ui.Root(), "Closing", 0, 0, 100, 100);
    ui.CloseWithFade("Closing", false);
    RecordingComponent* fader = Make(ui.Root(), "Fader", 0, 0, 100, 100);
    fader->layer = 1;
    log.clear();
    ui.RenderBackLayer();
    ui.RenderMiddleLayer();
    ui.RenderFrontLayer();
    EXPECT_EQ(log, (std::vector<std::string>{"Back draw", "Window draw", "Window$A draw", "Window$B draw",
                                             "Closing draw", "List draw", "Fader draw"}));
    EXPECT_EQ(ui.currentLayer, 0);
}
TEST_F(OvUIFadesTest, NoQueuedFadeInStartsWhileAnythingClosesHoweverLong)
{
    RecordingComponent* slow = Make(ui.Root(), "Slow", 0, 0, 100, 100);
    slow->SetFadeSpeed(0.1f);
    RecordingComponent* next = Make(ui.Root(), "Next", 0, 0, 100, 100);
    next->visible = 0;
    ui.CloseWithFade("Slow", false);
    ui.ShowWithFade("Next", false);
    for (int frame = 0; frame < 99; ++frame)
        ui.Tick(0.1f);
    EXPECT_FALSE(next->visible);
    EXPECT_NE(ui.FindComponent("Slow"), nullptr);
    ui.Tick(0.1f);
    ui.Tick(0.1f);  // float steps may leave the closing fade a hair above zero for one frame
    EXPECT_EQ(ui.FindComponent("Slow"), nullptr);
    EXPECT_TRUE(next->visible);
}

TEST_F(OvUIFadesTest, AFastFadeInStillTakesTwoClampedFrames)
{
    RecordingComponent* window = QueuedWindow(5.0f);
    EXPECT_FALSE(window->visible);  // queued until the next tick
    ui.Tick(0.1f);
    EXPECT_TRUE(window->visible);
    EXPECT_FLOAT_EQ(window->visibilityFade, 0.5f);
    EXPECT_FALSE(window->enabled);
    ui.Tick(0.1f);
    EXPECT_FLOAT_EQ(window->visibilityFade, 1.0f);
    EXPECT_TRUE(window->enabled);
}

TEST_F(OvUIFadesTest, ASecondShowDuringAFadeInKeepsItsAlpha)
{
    RecordingComponent* window = QueuedWindow(2.0f);
    ui.Tick(0.1f);
    ASSERT_FLOAT_EQ(window->visibilityFade, 0.2f);
    ui.ShowWithFade("Window", false);
    EXPECT_TRUE(ui.FadeInRoot()->Children().empty());
    EXPECT_TRUE(window->visible);
    ui.Tick(0.1f);
    EXPECT_FLOAT_EQ(window->visibilityFade, 0.4f);
}

TEST_F(OvUIFadesTest, HidingFromTheDrawnAlphaContinuesWhereTheFadeInStood)
{
    RecordingComponent* window = QueuedWindow(2.0f);
    ui.Tick(0.1f);
    ui.Tick(0.1f);  // drawn at 0.4
    ui.HideWithFade("Window", true);
    EXPECT_FLOAT_EQ(window->visibilityFade, 0.4f);
    EXPECT_EQ(window->visibilityFadeDirection, -1);
    ui.Tick(0.1f);
    ui.Tick(0.1f);
    ui.Tick(0.1f);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(window->Parent(), ui.Root());  // hidden, not closed
}

TEST_F(OvUIFadesTest, ClosingTheHoveredComponentHandsTheHoverToRoot)
{
    Make(ui.Root(), "Window", 100, 100, 300, 300);
    ui.QueueMouseMove(200, 200, 0);
    Process();
    ASSERT_EQ(ui.Hover(), ui.FindComponent("Window"));
    ui.CloseWithFade("Window", false);
    EXPECT_EQ(ui.Hover(), ui.Root());
}

TEST_F(OvUIFadesTest, TheFrameDrawsBackLayerThenGameThenFrontLayersAndTheArrowLast)
{
    AtlasPieces pieces;
    pieces.Set("MouseArrow", 480, 0, 32, 32);
    pieces.Set("Skin", 0, 0, 8, 8);
    ui.Init();  // the arrow's entry is read at start
    host.cursorX = 0;
    ui.QueueMouseMove(300, 200, 0);
    Process();
    auto* back = new SkinnedComponent(ui.Root(), "Back", "Skin", false);
    back->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    back->layer = -1;
    auto* menu = new SkinnedComponent(ui.Root(), "Menu", "Skin", false);
    menu->SetRect(0.1f, 0.1f, 0.2f, 0.2f);
    auto* fader = new SkinnedComponent(ui.Root(), "Fader", "Skin", false);
    fader->SetRect(0.0f, 0.0f, 0.5f, 0.5f);
    fader->layer = 1;

    // Init has pointed the program's device at the three layers; a copy is walked here.
    const OvRenderDeviceLinks& installed = gRenderDevice.links;
    ASSERT_TRUE(installed.uiBackLayer && installed.uiMiddleLayer && installed.uiFrontLayer);
    OvRenderDeviceLinks links;
    OvAddUILinks(links);
    auto frame = [&] {
        host.draws.clear();
        links.uiBackLayer();
        host.draws.push_back("game");
        links.uiMiddleLayer();
        links.uiFrontLayer();
        return host.draws;
    };
    EXPECT_EQ(frame(), (std::vector<std::string>{"image 0,0 1024x768", "flush", "game", "image 102,76 204x153",
                                                 "flush", "image 0,0 512x384", "flush", "image 300,200 32x32",
                                                 "flush"}));
    const DrawnImage& arrow = host.images.back();
    EXPECT_EQ(arrow.colour, 0xFFFFFFFFu);
    EXPECT_EQ(arrow.blendMode, 1);
    EXPECT_FLOAT_EQ(arrow.left, 480.0f / 512.0f);

    ui.arrowVisible = 0;
    const std::vector<std::string> drawn = frame();
    EXPECT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn.back(), "flush");
    EXPECT_EQ(drawn[drawn.size() - 2], "image 0,0 512x384");
}
}  // namespace
