#include <gtest/gtest.h>

#include "UITestSupport.h"

namespace
{
using OvUIFadesTest = UITest;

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
}  // namespace
