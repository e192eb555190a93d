#include <gtest/gtest.h>

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvFont.h"
#include "UITestSupport.h"

namespace
{
using OvUIMainTest = UITest;

TEST_F(OvUIMainTest, UIBoxKeepsTheSourceAspectCentredOnTheBackBuffer)
{
    const struct
    {
        int32_t width, height;
        float scale;
        int32_t boxWidth, boxHeight, offsetX, offsetY;
    } cases[] = {
        {1280, 1024, 1.0f, 1280, 960, 0, 32},
        {1920, 1080, 1.0f, 1440, 1080, 240, 0},
        {1024, 768, 1.0f, 1024, 768, 0, 0},
        {1024, 768, 0.5f, 512, 384, 256, 192},
        {800, 600, 2.0f, 1600, 1200, -400, -300},  // beyond the back buffer
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " scale " + std::to_string(c.scale));
        *scale = c.scale;
        ui.OnResize(c.width, c.height);
        EXPECT_EQ(ui.boxWidth, c.boxWidth);
        EXPECT_EQ(ui.boxHeight, c.boxHeight);
        EXPECT_EQ(ui.boxOffsetX, c.offsetX);
        EXPECT_EQ(ui.boxOffsetY, c.offsetY);
        // The full-screen mapping takes the back buffer's corners to themselves in pixels.
        EXPECT_EQ(ui.BoxToScreenX(ui.RelativeToPixelX(ui.ScreenToBoxX(0.0f))), 0);
        EXPECT_NEAR(ui.BoxToScreenX(ui.RelativeToPixelX(ui.ScreenToBoxX(1.0f))), c.width, 1);
        EXPECT_NEAR(ui.BoxToScreenY(ui.RelativeToPixelY(ui.ScreenToBoxY(1.0f))), c.height, 1);
    }
}

TEST_F(OvUIMainTest, SettingsOfNoSizeFallBackWithATrace)
{
    OvDebugTraceCapture capture;
    *sourceWidth = 0;
    *sourceHeight = -5;
    *scale = 0.0f;
    host.screenWidth = 1920;
    host.screenHeight = 1080;
    StartUI();
    EXPECT_EQ(ui.sourceWidth, 1024);
    EXPECT_EQ(ui.sourceHeight, 768);
    EXPECT_EQ(ui.boxWidth, 1440);
    EXPECT_EQ(ui.boxHeight, 1080);
    EXPECT_TRUE(capture.Contains("UI.Components.SrcW"));
    EXPECT_TRUE(capture.Contains("UI.Components.SrcH"));
    EXPECT_TRUE(capture.Contains("UI.Components.Scale"));
}

TEST_F(OvUIMainTest, ConversionsTruncateAndAZeroBoxGivesZero)
{
    EXPECT_EQ(ui.RelativeToPixelX(0.1f), 102);
    EXPECT_EQ(ui.RelativeToPixelY(0.1f), 76);
    EXPECT_EQ(ui.RelativeToPixelX(-0.1f), -102);  // toward zero
    EXPECT_FLOAT_EQ(ui.PixelToRelativeX(512), 0.5f);
    EXPECT_FLOAT_EQ(ui.PixelToRelativeY(384), 0.5f);

    ui.OnResize(0, 0);
    EXPECT_EQ(ui.boxWidth, 0);
    EXPECT_EQ(ui.PixelToRelativeX(10), 0.0f);
    EXPECT_EQ(ui.PixelToRelativeY(10), 0.0f);
    EXPECT_EQ(ui.ScreenToBoxX(0.5f), 0.0f);
}

TEST_F(OvUIMainTest, FontSpecsScaleTheSizeRoundingHalfAwayFromZero)
{
    float* fontScale = OvConfig::GetFloat("UI.Fonts.UIFontScale", 1.0f);
    EXPECT_EQ(ui.UIFontSpec(8, ""), OvString("*:8"));
    EXPECT_EQ(ui.UIFontSpec(12, "Courier New"), OvString("Courier New:12"));
    *fontScale = 1.5f;
    EXPECT_EQ(ui.UIFontSpec(9, ""), OvString("*:14"));    // 13.5
    EXPECT_EQ(ui.UIFontSpec(-9, ""), OvString("*:-14"));  // -13.5
    EXPECT_EQ(ui.UIFontSpec(10, "+"), OvString("+:15"));
    EXPECT_EQ(ui.GetUIFont(9, ""), GetFont("*:14"));
    *fontScale = 1.0f;
    DeleteAllFonts();
}

TEST_F(OvUIMainTest, InitLoadsThePinnedAtlasAndReadsTheSettings)
{
    const char ini[] =
        "[General]\nImagefile=MenuAtlas\nNativeHorzRes=512\nNativeVertRes=1024\n"
        "[MouseArrow]\nXPos=64\nYPos=128\nWidth=32\nHeight=16\n";
    OvConfig::LoadText("UITextureMap", ini, sizeof ini - 1);
    host.cursorX = 300;
    host.cursorY = 200;
    host.texturesAsked.clear();
    host.pinned.clear();
    StartUI();
    EXPECT_EQ(host.texturesAsked, (std::vector<std::string>{"MenuAtlas"}));
    EXPECT_EQ(host.pinned, (std::vector<OvTexture*>{FakeUIHost::FakeTexture()}));
    EXPECT_EQ(ui.atlasTexture, FakeUIHost::FakeTexture());
    EXPECT_EQ(ui.arrowWidth, 32);
    EXPECT_EQ(ui.arrowHeight, 16);
    EXPECT_FLOAT_EQ(ui.arrowEntry.left, 0.125f);
    EXPECT_FLOAT_EQ(ui.arrowEntry.bottom, 0.140625f);
    EXPECT_EQ(ui.arrowX, 300);
    EXPECT_EQ(ui.arrowY, 200);
    EXPECT_FLOAT_EQ(ui.titleWidth, 100.0f / 1024.0f);
    EXPECT_EQ(ui.defaultFontSize, 8);
    EXPECT_EQ(static_cast<uint32_t>(ui.captionColor), 0xFF27414Bu);
    EXPECT_FLOAT_EQ(ui.captionColorF.r, 0x27 / 255.0f);
    EXPECT_FLOAT_EQ(ui.defaultFadeSpeed, 0.2f);
    EXPECT_TRUE(ui.inputEnabled);
    EXPECT_EQ(ui.Focus(), ui.Root());
    EXPECT_EQ(ui.Hover(), ui.Root());

    // The arrow is drawn last, at its atlas size, over the front layer.
    host.draws.clear();
    ui.RenderFrontLayer();
    EXPECT_EQ(host.draws, (std::vector<std::string>{"flush", "image 300,200 32x16", "flush"}));
    ui.arrowVisible = 0;
    host.draws.clear();
    ui.RenderFrontLayer();
    EXPECT_EQ(host.draws, (std::vector<std::string>{"flush"}));
}

TEST_F(OvUIMainTest, ANameHeldTwiceDestroysTheFirstSubtree)
{
    RecordingComponent* first = Make(ui.Root(), "Window", 0, 0, 100, 100);
    Make(first, "Window$Ok", 0, 0, 10, 10);
    RecordingComponent* second = Make(ui.Root(), "Window", 0, 0, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"Window deleted", "Window$Ok deleted"}));
    EXPECT_EQ(ui.FindComponent("Window"), second);
    EXPECT_EQ(ui.FindComponent("Window$Ok"), nullptr);
    EXPECT_EQ(ui.Root()->Children(), (std::vector<OvUIComponent*>{second}));

    // Names compare byte for byte.
    EXPECT_EQ(ui.FindComponent("window"), nullptr);
}

TEST_F(OvUIMainTest, ANameTakenFromAnAncestorOfTheParentBuildsWithoutOne)
{
    OvDebugTraceCapture capture;
    RecordingComponent* window = Make(ui.Root(), "Window", 0, 0, 100, 100);
    RecordingComponent* inner = Make(window, "Window$Inner", 0, 0, 10, 10);
    RecordingComponent* replacement = new RecordingComponent(inner, "Window", &log);
    EXPECT_EQ(replacement->Parent(), nullptr);
    EXPECT_EQ(ui.FindComponent("Window"), replacement);
    EXPECT_EQ(ui.FindComponent("Window$Inner"), nullptr);
    EXPECT_TRUE(capture.Contains("Window"));
}

TEST_F(OvUIMainTest, RenameKeepsBothNamesUntilTheFirstGoes)
{
    RecordingComponent* a = Make(ui.Root(), "A", 0, 0, 10, 10);
    RecordingComponent* b = Make(ui.Root(), "B", 0, 0, 10, 10);
    b->Rename("A");  // no check: two share the name, the first registered is found
    EXPECT_EQ(ui.FindComponent("A"), a);
    EXPECT_EQ(ui.FindComponent("B"), nullptr);
    ui.DestroyNow(b);
    EXPECT_EQ(ui.FindComponent("A"), a);  // b's removal left a's entry alone
}

TEST_F(OvUIMainTest, FocusAndModalRootFollowTheirComponents)
{
    RecordingComponent* edit = Make(ui.Root(), "Edit", 0, 0, 10, 10);
    ui.SetFocus("Edit");
    ui.SetFocus("Edit");
    ui.SetFocus("Nothing");  // unknown names do nothing
    EXPECT_EQ(log, (std::vector<std::string>{"Edit focus gained", "Edit focus lost", "Edit focus gained"}));
    EXPECT_EQ(ui.Focus(), edit);

    ui.SetModalRoot("Edit");
    EXPECT_EQ(ui.ModalRoot(), edit);
    ui.DestroyComponent("Edit");
    EXPECT_EQ(ui.Focus(), ui.Root());
    EXPECT_EQ(ui.ModalRoot(), nullptr);
    ui.SetModalRoot("Edit");
    EXPECT_EQ(ui.ModalRoot(), nullptr);
}

TEST_F(OvUIMainTest, ResizeRelaysEveryRootIncludingFadingComponents)
{
    RecordingComponent* live = Make(ui.Root(), "Live", 512, 384, 100, 100);
    RecordingComponent* closing = Make(ui.Root(), "Closing", 512, 384, 100, 100);
    RecordingComponent* queued = Make(ui.Root(), "Queued", 512, 384, 100, 100);
    queued->visible = 0;
    ui.CloseWithFade("Closing", false);
    ui.ShowWithFade("Queued", false);
    ASSERT_EQ(closing->Parent(), ui.FadeOutRoot());
    ui.OnResize(2048, 1536);
    for (OvUIComponent* component : {static_cast<OvUIComponent*>(live), static_cast<OvUIComponent*>(closing),
                                     static_cast<OvUIComponent*>(queued)})
    {
        SCOPED_TRACE(component->name.Text());
        EXPECT_EQ(component->pixelRect.x, 1024);
        EXPECT_EQ(component->pixelRect.width, 200);
    }
}

TEST_F(OvUIMainTest, ShutdownDeletesParentlessComponentsOnceWithTheirQueuedChildren)
{
    RecordingComponent* loose = new RecordingComponent(ui.FindComponent("No such parent"), "Loose", &log);
    RecordingComponent* child = Make(loose, "Loose$Child", 0, 0, 10, 10);
    child->visible = 0;
    ui.ShowWithFade("Loose$Child", false);
    ASSERT_TRUE(ui.FadeInRoot()->HasChild(child));
    Make(ui.Root(), "Tree", 0, 0, 10, 10);
    ui.Shutdown();
    EXPECT_EQ(log, (std::vector<std::string>{"Loose deleted", "Loose$Child deleted", "Tree deleted"}));
    EXPECT_EQ(ui.Root(), nullptr);
    EXPECT_EQ(ui.Hover(), nullptr);
    EXPECT_EQ(ui.Focus(), nullptr);
    EXPECT_EQ(ui.ModalRoot(), nullptr);
    EXPECT_FALSE(ui.IsInitialised());
}

TEST_F(OvUIMainTest, EventsQueuedBeforeShutdownTouchNothingAndASecondInitStartsClean)
{
    Make(ui.Root(), "Button", 0, 0, 100, 100);
    ui.QueueMouseMove(10, 10, 0);
    ui.QueueMouseButtonDown(0);
    ui.QueueKeyDown(30);
    ui.DestroyComponent("Nothing");
    ui.Shutdown();
    log.clear();
    ui.ProcessEvents();
    ui.Tick(0.1f);
    ui.RenderMiddleLayer();
    EXPECT_TRUE(ui.QueuedEvents().empty());
    EXPECT_TRUE(log.empty());

    ui.Init();
    EXPECT_EQ(ui.FindComponent("Button"), nullptr);
    EXPECT_NE(ui.FindComponent("Root"), nullptr);
    EXPECT_EQ(ui.Hover(), ui.Root());
    EXPECT_EQ(ui.heldButtons, 0);
    EXPECT_TRUE(ui.Root()->Children().empty());
}
}  // namespace
