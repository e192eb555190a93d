/*
 * Draws HUD pictures from short text sources and checks the pixels that come out. One test looks
 * for visible pixels in each listed cell of the two atlases, taking the largest alpha as its
 * measure. The other draws full-screen pictures and then feeds in sources that must fail with a
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/HudTextures.h"

namespace
{

// The largest alpha inside the cell (left, top) - (right, bottom).
int MaxAlpha(const HudPicture& picture, int left, int top, int right, int bottom)
{
    // Starting from 0 makes an empty cell count as fully transparent. Right and bottom are
    // exclusive and nothing is clipped, so a cell must lie inside the picture.
    int alpha = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            alpha = std::max(alpha, int(picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3]));
    return alpha;
}

// Every cell the HUD cuts from its two atlases has something in it, inside the atlas.
TEST(HudTexturesTest, AtlasesHoldEveryCellTheHudDraws)
{
    struct Cell
    {
        int left, top, right, bottom;
    };
    // The sizes are lower limits, so an atlas may grow without touching this table, but a cell
    // that moves needs its rectangle changed here too.
    const struct
    {
        const char* source;
        int minimumWidth, minimumHeight;
        std::vector<Cell> cells;
    } atlases[] = {
        {"kind hud\n", 800, 480,
         {{0, 0, 252, 192}, {256, 44, 384, 192}, {388, 0, 640, 192}, {672, 44, 800, 192}, {312, 227, 460, 312},
          {142, 200, 304, 380}, {470, 207, 599, 311}, {614, 215, 720, 321}, {0, 392, 64, 456}, {64, 392, 128, 456},
          {128, 392, 192, 456}, {192, 392, 256, 456}, {0, 464, 16, 472}, {32, 464, 48, 472}, {64, 464, 96, 480},
          {96, 464, 128, 480}, {0, 201, 128, 232}, {0, 248, 128, 280}, {0, 296, 128, 359}, {0, 360, 128, 392}}},
        {"# rings, markers, crosshair\nkind locking\n", 928, 256,
         {{0, 0, 256, 256}, {256, 0, 512, 256}, {512, 0, 768, 256}, {768, 0, 784, 31}, {800, 0, 816, 31},
          {832, 0, 848, 31}, {864, 0, 880, 31}, {896, 0, 928, 32}}},
    };
    for (const auto& atlas : atlases)
    {
        HudPicture picture;
        std::string error;
        ASSERT_TRUE(DrawHudPicture(atlas.source, picture, error)) << error;
        EXPECT_GE(picture.width, atlas.minimumWidth);
        EXPECT_GE(picture.height, atlas.minimumHeight);
        // ASSERT, because MaxAlpha indexes this buffer directly, four bytes to a pixel.
        ASSERT_EQ(picture.pixels.size(), size_t(picture.width) * size_t(picture.height) * 4);
        for (const Cell& c : atlas.cells)
            EXPECT_GT(MaxAlpha(picture, c.left, c.top, c.right, c.bottom), 100) << c.left << "," << c.top;
    }
}

TEST(HudTexturesTest, FullScreenPicturesAndBadSources)
{
    for (const char* source : {"kind blood", "kind translocator 1", "kind translocator 3"})
    {
        HudPicture picture;
        std::string error;
        EXPECT_TRUE(DrawHudPicture(source, picture, error)) << source << ": " << error;
        EXPECT_GT(picture.width, 0);
    }
    HudPicture first, second;
    std::string error;
    ASSERT_TRUE(DrawHudPicture("kind translocator 1", first, error));
    ASSERT_TRUE(DrawHudPicture("kind translocator 2", second, error));
    EXPECT_NE(first.pixels, second.pixels) << "the three frames flicker";
    // The first two and the last name no kind, "spiral" is unknown, and translocator needs a frame
    // number, with 4 already out of range.
    for (const char* bad : {"", "# nothing\n", "kind spiral", "kind translocator 4", "kind translocator", "size 4"})
    {
        HudPicture picture;
        std::string message;
        EXPECT_FALSE(DrawHudPicture(bad, picture, message)) << bad;
        EXPECT_FALSE(message.empty()) << bad;
    }
}

}  // namespace
