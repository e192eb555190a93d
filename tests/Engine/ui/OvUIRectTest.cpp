/*
 * Checks the way from an atlas piece in the configuration to the quads that the fake host records.
 * A test writes the piece's keys first, then builds a skinned component, whose layout turns
 * relative rectangles into pixels, and renders the middle layer into the host's image list. That
 * list is emptied before rendering, so that its count and order belong to one pass. The atlas size
 * is shared configuration, which the fixture sets back after a test. Two conversions are checked
 * without drawing: atlas pixels to texture coordinates, and float colours to packed bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UITestSupport.h"

namespace
{
class OvUIRectTest : public UITest
{
protected:
    void TearDown() override
    {
        *atlasWidth = 512.0f;
        *atlasHeight = 1024.0f;
        // The atlas size goes back to its defaults first, since a test may leave zero or NaN there
        // and later tests divide by it.
        UITest::TearDown();
    }
    // A component at (x, y) of the reference space, of that size, skinned as asked.
    SkinnedComponent* Skinned(const char* name, const char* piece, bool ninePart, int32_t x, int32_t y, int32_t width,
                              int32_t height, bool threeState = false)
    {
        // The component is attached to the root on construction, and the tests never delete it
        // themselves. The pieces must already be set by then, as every caller does.
        auto* component = new SkinnedComponent(ui.Root(), name, piece, ninePart, threeState);
        component->SetRect(x / 1024.0f, y / 768.0f, width / 1024.0f, height / 768.0f);
        return component;
    }

    AtlasPieces pieces;
    // Pointers to the live configuration values: a write through them takes effect at the next
    // atlas lookup.
    float* atlasWidth = OvConfig::GetFloat("UITextureMap.General.NativeHorzRes", 512.0f);
    float* atlasHeight = OvConfig::GetFloat("UITextureMap.General.NativeVertRes", 1024.0f);
};

TEST_F(OvUIRectTest, AtlasEntriesDivideByTheAtlasSizeAndMissingPiecesAreZero)
{
    pieces.Set("Piece", 64, 128, 32, 16);
    OvUIAtlasEntry entry = ui.GetAtlasEntry("Piece");
    EXPECT_EQ(entry.x, 64);
    EXPECT_EQ(entry.height, 16);
    // Texture coordinates are edges, not sizes: left is 64 / 512, right is (64 + 32) / 512 =
    // 0.1875, and bottom is (128 + 16) / 1024 = 0.140625.
    EXPECT_FLOAT_EQ(entry.left, 0.125f);
    EXPECT_FLOAT_EQ(entry.top, 0.125f);
    EXPECT_FLOAT_EQ(entry.right, 0.1875f);
    EXPECT_FLOAT_EQ(entry.bottom, 0.140625f);

    entry = ui.GetAtlasEntry("NoSuchPiece");
    EXPECT_EQ(entry.width, 0);
    EXPECT_EQ(entry.left + entry.top + entry.right + entry.bottom, 0.0f);
}

TEST_F(OvUIRectTest, AtlasSizesOfZeroOrBelowFallBackToTheDefaults)
{
    pieces.Set("Piece", 64, 128, 32, 16);
    // NaN needs its own case because it compares false with everything: a check for "zero or
    // below" alone would let it through into the division.
    const struct
    {
        float width, height;
    } cases[] = {{0.0f, 0.0f}, {-256.0f, -1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases)
    {
        *atlasWidth = c.width;
        *atlasHeight = c.height;
        const OvUIAtlasEntry entry = ui.GetAtlasEntry("Piece");
        EXPECT_FLOAT_EQ(entry.left, 64.0f / 512.0f) << c.width;
        // The bottom edge is 128 + 16 = 144. Width and height fall back separately, each to its
        // own default.
        EXPECT_FLOAT_EQ(entry.bottom, 144.0f / 1024.0f) << c.height;
    }
}

TEST_F(OvUIRectTest, ColoursBecomeBytesClampedAndRoundedHalfUp)
{
    // A channel is clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.999
    // gives 254.7 and so 255, 0.001 gives 0.3 and so 0. NaN has to end as 0, since converting it
    // straight to an integer is undefined in C++.
    const struct
    {
        float channel;
        uint32_t byte;
    } cases[] = {{1.0f, 255}, {7.0f, 255}, {0.0f, 0}, {-0.5f, 0}, {0.5f, 128}, {0.2f, 51},
                 {0.999f, 255}, {0.001f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(OvUIColorToArgb({c.channel, 0.0f, 0.0f, 0.0f}), c.byte << 16) << c.channel;
    // The packed order is alpha, red, green, blue from the top byte down, so blue with half alpha
    // has 0x80 on top and 0xFF at the bottom.
    EXPECT_EQ(OvUIColorToArgb({0.0f, 0.0f, 1.0f, 0.5f}), 0x800000FFu);
    EXPECT_EQ(OvUIColorToArgb({1.0f, 0.0f, 0.0f, 1.0f}), 0xFFFF0000u);
    EXPECT_EQ(OvUIColorToArgb({0.0f, 1.0f, 0.0f, 0.0f}), 0x0000FF00u);
}

TEST_F(OvUIRectTest, NinePartCornersKeepTheirSizeWhileEdgesAndBackgroundStretch)
{
    pieces.SetFrame("Frame", 16);
    SkinnedComponent* window = Skinned("Window", "Frame", true, 100, 50, 300, 200);
    const OvUINinePartRect& frame = *window->frame;
    // The rectangle is looked up anew on each call, so the same lambda shows the new layout after
    // the resize below.
    auto at = [&](OvUINinePartRect::Piece piece) { return frame.PieceRect(piece)->pixelRect; };
    EXPECT_EQ(at(OvUINinePartRect::Top).x, 16);
    // Edges lose a corner at both ends: 300 - 2 x 16 = 268 across and 200 - 2 x 16 = 168 down. The
    // far corner starts at 300 - 16 = 284 and 200 - 16 = 184, counted from the frame's own origin.
    EXPECT_EQ(at(OvUINinePartRect::Top).width, 268);
    EXPECT_EQ(at(OvUINinePartRect::Left).height, 168);
    EXPECT_EQ(at(OvUINinePartRect::Background).width, 268);
    EXPECT_EQ(at(OvUINinePartRect::Background).height, 168);
    EXPECT_EQ(at(OvUINinePartRect::BottomRight).x, 284);
    EXPECT_EQ(at(OvUINinePartRect::BottomRight).y, 184);
    EXPECT_EQ(at(OvUINinePartRect::BottomRight).width, 16);
    EXPECT_EQ(frame.pixelRect.width, 300);

    // Drawn top row first, left to right, from the owner's screen position, blend mode 1.
    host.images.clear();
    ui.RenderMiddleLayer();
    ASSERT_EQ(host.images.size(), 9u);
    // Each position is the window's (100, 50) plus the piece's offset, so the last column is at
    // 100 + 284 = 384 and the last row at 50 + 184 = 234.
    const int32_t expected[9][2] = {{100, 50},  {116, 50},  {384, 50},  {100, 66}, {116, 66},
                                    {384, 66}, {100, 234}, {116, 234}, {384, 234}};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(host.images[i].x, expected[i][0]) << i;
        EXPECT_EQ(host.images[i].y, expected[i][1]) << i;
        EXPECT_EQ(host.images[i].blendMode, 1);
        EXPECT_EQ(host.images[i].texture, FakeUIHost::FakeTexture());
    }

    // At twice the resolution the corners grow with the box: proportions stay.
    ui.OnResize(2048, 1536);
    EXPECT_EQ(at(OvUINinePartRect::TopLeft).width, 32);
    EXPECT_EQ(at(OvUINinePartRect::BottomRight).x, 568);
}

TEST_F(OvUIRectTest, AFrameSmallerThanItsCornersIsDrawnWithNegativeSizes)
{
    pieces.SetFrame("Frame", 16);
    SkinnedComponent* window = Skinned("Window", "Frame", true, 0, 0, 20, 24);
    // The width is not clamped at zero: 20 - 2 x 16 = -12.
    EXPECT_EQ(window->frame->PieceRect(OvUINinePartRect::Top)->pixelRect.width, -12);
    // Heights in 768ths are not exact in binary: truncation may take one pixel more.
    EXPECT_NEAR(window->frame->PieceRect(OvUINinePartRect::Left)->pixelRect.height, -8, 1);
    host.images.clear();
    ui.RenderMiddleLayer();
    ASSERT_EQ(host.images.size(), 9u);
    // The piece constants serve as indices here because the nine quads are recorded in the same
    // order as the constants.
    EXPECT_EQ(host.images[OvUINinePartRect::Background].width, -12);
    EXPECT_LT(host.images[OvUINinePartRect::Background].height, 0);
    EXPECT_EQ(host.images[OvUINinePartRect::BottomRight].x, 4);  // the right corner overlaps the left one
}

TEST_F(OvUIRectTest, APieceWithoutKeysShowsTheAtlasCornerOrNothingInAFrame)
{
    SkinnedComponent* picture = Skinned("Picture", "Missing", false, 10, 10, 40, 30);
    SkinnedComponent* window = Skinned("Window", "MissingFrame", true, 100, 100, 200, 100);
    // Corners take their size from the atlas entry, which is all zero for a missing piece. A plain
    // skin takes its size from the component instead, so the picture keeps its 40 x 30 pixels.
    EXPECT_EQ(window->frame->PieceRect(OvUINinePartRect::TopLeft)->pixelRect.width, 0);
    host.images.clear();
    ui.RenderMiddleLayer();
    // Pieces of no size are still submitted: one quad for the picture and nine for the frame.
    ASSERT_EQ(host.images.size(), 10u);
    // The older child is drawn first: the picture, then the frame's nine pieces of no size.
    const DrawnImage& image = host.images.front();
    EXPECT_EQ(image.x, picture->GetScreenX());
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(image.right, 0.0f);
    EXPECT_EQ(image.bottom, 0.0f);
    EXPECT_EQ(host.images.back().width, 0);
}

TEST_F(OvUIRectTest, ADirectPixelRectLastsUntilTheNextLayout)
{
    pieces.Set("Caret", 0, 0, 2, 16);
    SkinnedComponent* box = Skinned("Box", "Caret", false, 0, 0, 100, 20);
    // Only the pixel rectangle changes. The relative one stays at 100 / 1024, and the next layout
    // computes the pixels from it again, which discards this placement.
    box->rect->SetPixelRect(37, 2, 2, 16);
    host.images.clear();
    ui.RenderMiddleLayer();
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].x, 37);
    EXPECT_EQ(box->rect->relRect.width, 100 / 1024.0f);

    // The size is the same as before, yet the layout still runs.
    ui.OnResize(1024, 768);  // a resize lays every component out again
    EXPECT_EQ(box->rect->pixelRect.x, 0);
    EXPECT_EQ(box->rect->pixelRect.width, 100);
}

TEST_F(OvUIRectTest, AThreeStateSkinStacksItsPiecesInTheDrawHoverAndPressColours)
{
    // The skin finds its three pieces by adding these endings to the base name "Button_Big".
    pieces.Set("Button_Big_Normal", 0, 0, 64, 32);
    pieces.Set("Button_Big_Over", 0, 32, 64, 32);
    pieces.Set("Button_Big_Clicked", 0, 64, 64, 32);
    SkinnedComponent* button = Skinned("Button", "Button_Big", false, 10, 10, 64, 32, true);
    button->baseColor = {1.0f, 1.0f, 1.0f, 0.8f};
    button->hoverFade = 0.5f;
    // The tick works out the drawn colours from the base colour and the fades. Passing zero time
    // keeps the hover fade at 0.5.
    ui.Tick(0.0f);
    host.images.clear();
    ui.RenderMiddleLayer();
    ASSERT_EQ(host.images.size(), 3u);
    EXPECT_EQ(host.images[0].colour, 0xCCFFFFFFu);  // 0.8
    // 0.8 x 0.5 = 0.4, and 0.4 x 255 = 102, which is 0x66. The pressed piece is submitted too,
    // with alpha 0, so the count stays at three in any state.
    EXPECT_EQ(host.images[1].colour, 0x66FFFFFFu);  // half the drawn alpha: 0.4
    EXPECT_EQ(host.images[2].colour >> 24, 0u);     // not pressed
    EXPECT_FLOAT_EQ(host.images[0].top, 0.0f);
    EXPECT_FLOAT_EQ(host.images[1].top, 32.0f / 1024.0f);
    EXPECT_FLOAT_EQ(host.images[2].top, 64.0f / 1024.0f);
    for (const DrawnImage& image : host.images)
        EXPECT_EQ(image.x, 10);
}
}  // namespace
