/*
 * Parses small poster descriptions, draws them and checks chosen pixels, a count of covered
 * pixels, or the error for a line that cannot be read. Drawing is given the parsed poster, and the
 * helper At needs that same poster to find a pixel, because the buffer itself does not carry its
 * width.
 */
#include "tools/PosterSource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The members stand in the order of the bytes in the buffer, blue first, so pure red is written
// {0, 0, 255, 255}.
struct Pixel
{
    int blue, green, red, alpha;
    bool operator==(const Pixel&) const = default;
};

// The position is not checked: x and y must lie inside the poster that produced the pixels.
Pixel At(const std::vector<uint8_t>& pixels, const PosterSource& poster, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * size_t(poster.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(PosterSourceTest, LayersAreDrawnInOrderOverTheSky)
{
    PosterSource poster;
    std::string error;
    ASSERT_TRUE(ParsePosterSource("# a comment\nsize 64 32\nsky 0,0,0 0,0,255  # top black\n"
                                  "sun 0.5 0.5 0.25 255,0,0\nframe 0,255,0 2\n",
                                  poster, error))
        << error;
    const std::vector<uint8_t> pixels = DrawPoster(poster);
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    // Blue runs from 0 in row 0 to 255 in row 31, so row 2 gives 255 * 2 / 31 = 16.5, just below
    // the half, hence 16, and row 29 gives 238.5, just above it, hence 239. Both rows are the
    // outermost ones the frame of 2 pixels leaves free, and column 10 lies clear of the sun.
    EXPECT_EQ(At(pixels, poster, 10, 2), (Pixel{16, 0, 0, 255}));    // near the top of the sky
    EXPECT_EQ(At(pixels, poster, 10, 29), (Pixel{239, 0, 0, 255}));  // near its bottom
    EXPECT_EQ(At(pixels, poster, 32, 16), (Pixel{0, 0, 255, 255}));  // the sun's centre
    EXPECT_EQ(At(pixels, poster, 1, 20), (Pixel{0, 255, 0, 255}));   // the frame over all
    EXPECT_EQ(At(pixels, poster, 63, 0), (Pixel{0, 255, 0, 255}));
}

TEST(PosterSourceTest, BandsCrossThePictureHalfCovered)
{
    PosterSource poster;
    std::string error;
    ASSERT_TRUE(ParsePosterSource("size 32 32\nsky 0,0,0 0,0,0\nbands 4 255,255,255 255\n", poster, error)) << error;
    const std::vector<uint8_t> pixels = DrawPoster(poster);
    int lit = 0;
    // Looks at the blue byte of each pixel. White bands at full opacity over black leave 255 or 0,
    // and a softened edge pixel would not be counted, so exactly 512 of the 1024 pixels must be
    // lit.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] == 255;
    EXPECT_EQ(lit, 32 * 32 / 2);
}

TEST(PosterSourceTest, UnreadableLinesAreRefusedWithTheirLine)
{
    // The missing sky is known only at the end, so it has no line number. The other rows cover a
    // size that is too small, a colour value above 255, too few and too many values, numbers out
    // of range and an unknown word.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"size 64 32\n", "a poster needs its \"sky\" line"},
        {"sky 0,0,0 1,2,3\nsize 8 8\n", "line 2: \"size\""},
        {"sky 0,0,0 1,2,300\n", "line 1: \"sky\""},
        {"sky 0,0,0 1,2\n", "line 1: \"sky\""},
        {"sky 0,0,0 1,2,3 4\n", "line 1: \"sky\""},
        {"sky 0,0,0 1,2,3\nbands 0 1,1,1 10\n", "line 2: \"bands\""},
        {"sky 0,0,0 1,2,3\nsun 0.5 0.5 -1 1,1,1\n", "line 2: \"sun\""},
        {"sky 0,0,0 1,2,3\nglow 1\n", "line 2: \"glow\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        PosterSource poster;
        std::string error;
        EXPECT_FALSE(ParsePosterSource(c.text, poster, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
}  // namespace
