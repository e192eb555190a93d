// The phase fader over the UI manager on a fake host, ticked as the game tick does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "Engine/ui/OvUIPicture.h"
#include "game/frontend/CPhaseFader.h"
#include "tests/Engine/ui/UITestSupport.h"

namespace
{
std::vector<std::string> calls;

void FirstCallback() { calls.push_back("first"); }
void SecondCallback() { calls.push_back("second"); }

class PhaseFader : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        calls.clear();
        ui.inputEnabled = 1;
    }
    void TearDown() override
    {
        // Back to idle for the next test: the fader is one static object.
        ui.DestroyNow(ui.FindComponent(fader.FrameName()));
        fader.Update();
        UITest::TearDown();
    }
    void Start(CPhaseFader::Callback callback) { fader.Start(callback, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f); }
    // One game tick of 0.1 s: the fader, then the UI manager.
    void Tick()
    {
        fader.Update();
        ui.Tick(0.1f);
        elapsed += 0.1f;
    }
    OvUIComponent* Frame() { return ui.FindComponent(fader.FrameName()); }

    CPhaseFader& fader = CPhaseFader::Get();
    float elapsed = 0.0f;
};

TEST_F(PhaseFader, CoversRunsTheCallbackOnceThenUncoversAndGivesInputBack)
{
    Start(FirstCallback);
    OvUIComponent* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parent, ui.Root());
    EXPECT_EQ(frame->layer, 1);
    EXPECT_TRUE(frame->fullScreen);
    EXPECT_FALSE(ui.inputEnabled);

    float calledAt = -1.0f;
    while (elapsed < 2.0f && calls.empty())
    {
        Tick();
        if (!calls.empty())
            calledAt = elapsed;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calledAt, 0.5f);
    EXPECT_LE(calledAt, 0.75f);
    EXPECT_EQ(fader.State(), CPhaseFader::FadingOut);

    while (elapsed < 3.0f && !ui.inputEnabled)
        Tick();
    EXPECT_TRUE(ui.inputEnabled);
    EXPECT_GE(elapsed - calledAt, 0.5f);
    EXPECT_LE(elapsed - calledAt, 0.75f);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(fader.State(), CPhaseFader::Idle);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PhaseFader, SecondStartRunsOnlyTheSecondCallback)
{
    // During the fade-out: the old frame goes at once and the new one starts transparent.
    Start(FirstCallback);
    while (calls.empty() && elapsed < 2.0f)
        Tick();
    Tick();
    OvUIComponent* closing = Frame();
    ASSERT_NE(closing, nullptr);
    EXPECT_LT(closing->visibilityFade, 1.0f);
    Start(SecondCallback);
    EXPECT_EQ(ui.FadeOutRoot()->children.size(), 0u);
    EXPECT_FALSE(Frame()->visible);
    Tick();
    EXPECT_LE(Frame()->visibilityFade, 0.25f);  // from transparent, not from where the old one was
    while (calls.size() < 2 && elapsed < 4.0f)
        Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    // During the fade-in: the frame keeps its alpha and takes the new colour.
    calls.clear();
    ui.DestroyNow(Frame());
    fader.Update();
    Start(FirstCallback);
    Tick();
    Tick();
    Tick();
    const float alpha = Frame()->visibilityFade;
    EXPECT_GT(alpha, 0.0f);
    fader.Start(SecondCallback, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(Frame()->visibilityFade, alpha);
    EXPECT_EQ(Frame()->baseColor.r, 1.0f);
    while (calls.empty() && elapsed < 6.0f)
        Tick();
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

OvUIComponent* builtScreen = nullptr;
void BuildScreen()
{
    builtScreen = new OvUIColorFrame(OvUIMain::Get().Root(), "NewScreen", 0.0f, 0.0f, 1.0f, 1.0f);
    builtScreen->layer = 1;
}

TEST_F(PhaseFader, ScreenBuiltInTheCallbackLiesUnderTheFrame)
{
    Start(BuildScreen);
    while (!builtScreen && elapsed < 2.0f)
        Tick();
    ASSERT_NE(builtScreen, nullptr);
    Tick();
    host.images.clear();
    ui.RenderFrontLayer();
    // The untextured quads in drawing order: the new screen, then the frame fading out over it.
    std::vector<uint32_t> colours;
    for (const DrawnImage& image : host.images)
        if (!image.texture)
            colours.push_back(image.colour);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    EXPECT_LT(colours[1] >> 24, 255u);
    EXPECT_EQ(colours[1] & 0xFFFFFFu, 0u);
    builtScreen = nullptr;
}

TEST_F(PhaseFader, IdleUpdateDoesNothingAndALostFrameStillChangesTheScreen)
{
    ui.inputEnabled = 0;  // as a screen left it
    fader.Update();
    EXPECT_FALSE(ui.inputEnabled);
    EXPECT_EQ(Frame(), nullptr);

    Start(FirstCallback);
    Tick();
    OvDebugTraceCapture capture;
    ui.DestroyNow(Frame());
    fader.Update();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(ui.inputEnabled);
    EXPECT_EQ(fader.State(), CPhaseFader::Idle);
    EXPECT_TRUE(capture.Contains("destroyed"));
}
}  // namespace
