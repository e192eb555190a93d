/*
 * Checks that the recipe parser accepts a commented recipe and refuses bad lines, and that drawing
 * depends on nothing but the recipe: equal recipes give equal texels, another seed gives others.
 */
#include "tools/TubeVista.h"

#include <gtest/gtest.h>

namespace
{
TEST(TubeVista, SameRecipeSamePictureOpaqueAndNotFlat)
{
    VistaRecipe recipe;
    std::string error;
    ASSERT_TRUE(ParseVistaRecipe("# backdrop\nwidth=64\nheight=48\nseed=9\nrings=12\n", recipe, error)) << error;
    const std::vector<uint32_t> first = DrawTubeVista(recipe), second = DrawTubeVista(recipe);
    ASSERT_EQ(first.size(), 64u * 48u);
    EXPECT_EQ(first, second);
    // Both start at the opposite extreme, so the first texel sets them; only the low byte, one
    // colour channel, is measured.
    uint32_t darkest = 0xFF, brightest = 0;
    for (uint32_t texel : first)
    {
        EXPECT_EQ(texel >> 24, 0xFFu);
        darkest = std::min(darkest, texel & 0xFF);
        brightest = std::max(brightest, texel & 0xFF);
    }
    EXPECT_GT(brightest - darkest, 0x60u);
    recipe.seed = 10;
    EXPECT_NE(DrawTubeVista(recipe), first);
}

TEST(TubeVista, RefusesBadLinesNamingThem)
{
    // Each text holds one bad line; the rings case starts with an empty line to show that blank
    // lines are counted too.
    const std::pair<const char*, const char*> cases[] = {
        {"width=8\n", "line 1: width"},
        {"height=4096\n", "line 1: height"},
        {"\nrings=3\n", "line 2: rings"},
        {"seed=-1\n", "line 1: seed"},
        {"colour=3\n", "line 1: unknown key"},
        {"width 64\n", "line 1: no '='"},
    };
    for (const auto& [text, expected] : cases)
    {
        VistaRecipe recipe;
        std::string error;
        EXPECT_FALSE(ParseVistaRecipe(text, recipe, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
    }
}
}  // namespace
