// The picture, the progress bar and the colour frame on the fake host.

#include <gtest/gtest.h>

#include "Engine/ui/OvUIPicture.h"
#include "Engine/foundation/OvConfig.h"
#include "UITestSupport.h"

namespace
{
class UIPictures : public UITest
{
protected:
    void Frame()
    {
        // The tick passes no time, so a fade set by a test keeps its value. Both host lists are
        // emptied just before rendering, which lets a test count the quads of this frame alone.
        // The log is not emptied: its entries add up from one call to the next.
        ui.Tick(0.0f);
        host.draws.clear();
        host.images.clear();
        ui.RenderMiddleLayer();
    }
};

TEST_F(UIPictures, PictureWithoutTextureHidesItselfAndItsChildren)
{
    // Rectangles are fractions of the 1024 x 768 reference space. The fake screen has that size
    // here, so 100 / 1024 comes back as pixel 100 in the quad.
    auto* picture = new OvUIPicture(ui.Root(), "Pic", 100 / 1024.0f, 50 / 768.0f, 200 / 1024.0f, 100 / 768.0f);
    Make(picture, "Child", 0, 0, 10, 10);
    Frame();
    EXPECT_TRUE(host.images.empty());
    // The empty log shows that the child was not drawn either, although only its parent lacks a
    // texture.
    EXPECT_TRUE(log.empty());

    picture->texture = FakeUIHost::FakeTexture();
    Frame();
    ASSERT_EQ(host.images.size(), 1u);
    const DrawnImage& quad = host.images[0];
    EXPECT_EQ(quad.x, 100);
    EXPECT_EQ(quad.y, 50);
    EXPECT_EQ(quad.width, 200);
    EXPECT_EQ(quad.height, 100);
    EXPECT_EQ(quad.texture, FakeUIHost::FakeTexture());
    EXPECT_EQ(quad.blendMode, 1);
    EXPECT_EQ(log, std::vector<std::string>{"Child draw"});
}

TEST_F(UIPictures, ProgressBarLightsItsValueOfTheMiddlePiece)
{
    AtlasPieces atlas;
    atlas.Set("ProgressBarLeft", 0, 0, 20, 10);
    atlas.Set("ProgressBarMiddle", 20, 0, 10, 10);
    atlas.Set("ProgressBarRight", 30, 0, 30, 10);
    atlas.Set("ProgressBarLitSegment", 60, 0, 10, 10);
    ui.Init();
    auto* bar = new OvUIProgressBar(ui.Root(), "Bar", 100 / 1024.0f, 0.0f, 250 / 1024.0f, 20 / 768.0f);
    // The end pieces keep their atlas widths, and the middle gets what remains: 250 - 20 - 30 =
    // 200 pixels.
    EXPECT_FLOAT_EQ(bar->fullWidth, 200 / 1024.0f);

    struct Case
    {
        float value;
        int32_t litWidth;
    };
    // Unclamped: above 1 the segment runs over the right piece.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 100}, Case{1.5f, 300}})
    {
        // The value scales the lit segment from the 200 pixels of the middle piece: 0.5 gives 100,
        // and 1.5 gives 300, which reaches from 120 to 420, past the right piece's start at 320.
        bar->SetValue(c.value);
        Frame();
        ASSERT_EQ(host.images.size(), 4u) << c.value;
        EXPECT_EQ(host.images[0].x, 100);   // left
        EXPECT_EQ(host.images[1].x, 120);   // middle
        EXPECT_EQ(host.images[1].width, 200);
        EXPECT_EQ(host.images[2].x, 320);   // right
        EXPECT_EQ(host.images[3].x, 120);   // lit, drawn last
        EXPECT_EQ(host.images[3].width, c.litWidth) << c.value;
    }

    // A new rectangle shows the segment at full width until the next value.
    bar->SetRect(100 / 1024.0f, 0.0f, 150 / 1024.0f, 20 / 768.0f);
    // The middle is now 150 - 20 - 30 = 100 pixels. The last value was 1.5, so a segment that
    // still followed it would be 150 wide.
    Frame();
    ASSERT_EQ(host.images.size(), 4u);
    EXPECT_EQ(host.images[3].width, 100);
}

TEST_F(UIPictures, ColourFrameDrawsInItsFadedColourAndIsHitWhenTransparent)
{
    auto* frame = new OvUIColorFrame(ui.Root(), "Cover", 0.0f, 0.0f, 1.0f, 1.0f);
    frame->baseColor = {0.0f, 0.0f, 0.0f, 1.0f};
    frame->visibilityFade = 0.5f;
    Frame();
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].texture, nullptr);
    EXPECT_EQ(host.images[0].width, 1024);
    // The alpha is 1.0 x 0.5, and 127.5 rounds up to 128.
    EXPECT_EQ(host.images[0].colour >> 24, 128u);  // half the base alpha, not the base colour

    frame->baseColor.a = 0.0f;
    // The hit test ignores alpha, so an invisible frame still takes the pointer from what lies
    // behind it. Only clearing enabled lets the hit through to the root.
    EXPECT_EQ(ui.Root()->FindHit(500, 400, 0), frame);
    frame->enabled = 0;
    EXPECT_EQ(ui.Root()->FindHit(500, 400, 0), ui.Root());
}

TEST_F(UIPictures, ColourFrameRowsStackUnderTheirBaseNameKeys)
{
    // These pointers lead into the configuration itself, so writing through them changes what the
    // builders below read. The values outlive the test and are therefore put back at its end.
    OvString* value = OvConfig::GetString("UI.Components.Team", OvString());
    int32_t* deltaY = OvConfig::GetInt("UI.Components.Team$DeltaY", 10);
    int32_t* colour = OvConfig::GetInt("UI.Components.Team$Color", static_cast<int32_t>(0xFFFFFFFFu));
    *value = "x,10,100,50,20";
    *deltaY = 30;
    *colour = static_cast<int32_t>(0x80FF0000u);
    // The row number goes into the component's name but not into its keys: row 2 reads the "Team"
    // keys and lies at 100 + 2 x 30 = 160.
    OvUIColorFrame* row = ui.CreateColorFrameRowFromConfig("Team", "", 2);
    EXPECT_STREQ(row->name.Text(), "Team 2");
    EXPECT_EQ(row->parent, ui.Root());
    EXPECT_FLOAT_EQ(row->relRect.y, 160 / 768.0f);
    EXPECT_EQ(OvUIColorToArgb(row->baseColor), 0x80FF0000u);

    // Without a colour key a frame is opaque white; a missing value builds it at zero size.
    OvUIColorFrame* plain = ui.CreateColorFrameFromConfig("Unset", "");
    EXPECT_EQ(OvUIColorToArgb(plain->baseColor), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(plain->relRect.width, 0.0f);
    *value = OvString();
    *deltaY = 10;
    *colour = static_cast<int32_t>(0xFFFFFFFFu);
}
}  // namespace

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/ui/OvUIMovie.h"

namespace
{
TEST_F(UIPictures, MovieThatFailsToOpenDrawsNothingAndIsNeverHit)
{
    OvString* value = OvConfig::GetString("UI.Components.Movie", OvString());
    *value = "x,0,0,1024,768";
    // The builder reads the rectangle during this call, so the key can be reset right after it.
    // The movie starts disabled.
    OvUIMovie* movie = ui.CreateMovieFromConfig("Movie", "");
    *value = OvString();
    ASSERT_EQ(movie->parent, ui.Root());
    EXPECT_FALSE(movie->enabled);
    Make(movie, "Child", 0, 0, 10, 10);
    // The capture must exist before the load, whose failure is reported only by its result and a
    // trace naming the file.
    OvDebugTraceCapture capture;
    EXPECT_FALSE(movie->Load(".\\Movies\\no-such-movie.seq", false));
    EXPECT_TRUE(capture.Contains("no-such-movie"));
    // A second load closes the first before it opens.
    EXPECT_FALSE(movie->Load(".\\Movies\\no-such-movie.seq", false));
    // Playing after a failed load must leave the movie closed: it covers the whole screen, yet
    // neither it nor its child draws, and the hit goes to the root.
    movie->Play(true);
    Frame();
    EXPECT_TRUE(host.images.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ui.Root()->FindHit(500, 400, 0), ui.Root());

    // With no player object at all, a load has to return false rather than reach through the empty
    // pointer.
    movie->player.reset();
    EXPECT_FALSE(movie->Load(".\\Movies\\menu.seq", false));
}
}  // namespace
