// The builder's film-grain texture: grey values around the middle, one grain per seed, and sources
// it refuses.

#include "tools/GrainTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(GrainTextureTest, GrainSpreadsAroundMiddleGreyAndFollowsItsSeed)
{
    GrainSource grain;
    std::string error;
    ASSERT_TRUE(ParseGrainSource("; comment\nsize = 64\ncontrast = 0.5 ; half\nseed = 3\n", grain, error)) << error;
    EXPECT_EQ(grain.size, 64);
    const std::vector<uint8_t> pixels = GrainPixels(grain);
    ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
    double sum = 0.0;
    std::set<uint8_t> values;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_TRUE(pixels[i] == pixels[i + 1] && pixels[i] == pixels[i + 2] && pixels[i + 3] == 255) << i / 4;
        // Contrast 0.5 keeps every value within a quarter of the range around the middle.
        EXPECT_LE(std::abs(int(pixels[i]) - 128), 64) << i / 4;
        sum += pixels[i];
        values.insert(pixels[i]);
    }
    EXPECT_NEAR(sum / (64 * 64), 127.5, 3.0);
    EXPECT_GT(values.size(), 40u);  // grain, not a flat grey

    EXPECT_EQ(GrainPixels(grain), pixels);
    GrainSource other = grain;
    other.seed = 4;
    EXPECT_NE(GrainPixels(other), pixels);
}

TEST(GrainTextureTest, BadSourcesAreRefusedWithTheirLine)
{
    for (const char* text : {"size = 100\n", "size = 2048\n", "contrast = 1.5\n", "colour = 1\n", "\nsize 64\n",
                             "seed = x\n"}) {
        GrainSource grain;
        std::string error;
        EXPECT_FALSE(ParseGrainSource(text, grain, error)) << text;
        EXPECT_NE(error.find("line "), std::string::npos) << text;
    }
}

}  // namespace
