/*
 * Builds fonts by name and size from real typefaces and checks their metrics, their atlas and the
 * text they draw. Exact shapes depend on the faces, so many checks are ranges or comparisons
 * between glyphs. Drawn text reaches the host as quads, which it composites into a small screen
 * where inked pixels are counted. Fonts and configuration are shared by the whole process, so they
 * are cleared around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvFont.h"
#include "FontTestHost.h"

namespace
{
// Fonts from the packaged faces through fontconfig and FreeType.
class OvFontRealFacesTest : public ::testing::Test
{
protected:
    void SetUp() override { OvConfig::Destroy(); }
    void TearDown() override
    {
        DeleteAllFonts();
        OvConfig::Destroy();
    }

    // Inked pixels of a text drawn at (x, y) on a 256 x 64 screen, and how many lie in the box.
    int InkOf(const char* spec, const char* text, int32_t x, int32_t y, int& inBox)
    {
        // The host collects quads from draw to draw, so those of an earlier text must go first or
        // their ink would be counted again.
        host.quads.clear();
        OvFont* font = GetFont(OvString(spec));
        CanvasText item;
        item.font = font;
        item.text = text;
        item.x = x;
        item.y = y;
        font->DrawText(item);
        int32_t width = 0, height = 0;
        font->GetTextExtent(OvString(text), width, height, 0);
        const std::vector<uint8_t> screen = host.Composite(256, 64);
        inBox = CountInk(screen, 256, x, y, x + width, y + height);
        return CountInk(screen, 256, 0, 0, 256, 64);
    }

    FontTestHost host;
};

TEST_F(OvFontRealFacesTest, ArialAtlasHoldsTheSampleTextWithPlausibleMetrics)
{
    const OvFont* font = GetFont(OvString("Arial:16"));
    ASSERT_FALSE(font->IsEmpty());
    EXPECT_EQ(font->height, 16);
    EXPECT_GE(font->lineHeight, 16);
    EXPECT_LE(font->lineHeight, 20);
    for (const char32_t unit : std::u32string(U"Korvathane 1:23.45 \u00C4\u00E9\u20AC!"))
    {
        const OvGlyph& glyph = font->Glyph(unit);
        ASSERT_TRUE(glyph.Exists()) << static_cast<uint32_t>(unit);
        EXPECT_EQ(glyph.h, font->lineHeight);
        EXPECT_GT(glyph.Advance(), 0);
        EXPECT_LT(glyph.Advance(), 16);
    }
    EXPECT_GT(font->Glyph('W').Advance(), font->Glyph('i').Advance());
    // Outside the Western charset: Cyrillic, Greek, CJK, and control characters.
    for (const uint32_t unit : {0x0416u, 0x03A9u, 0x4E2Du, 0x0009u, 0x0001u})
        EXPECT_FALSE(font->Glyph(unit).Exists()) << unit;

    const OvFontAtlasImage& atlas = FontTestHost::Atlas(*font);
    EXPECT_LE(atlas.width, 256);
    int inked = 0;
    for (const uint32_t texel : atlas.texels)
    {
        // Each texel is white and carries the glyph's shape in its alpha byte alone; those at
        // least half covered count as ink.
        ASSERT_EQ(texel & 0x00FFFFFFu, 0x00FFFFFFu);
        inked += (texel >> 24) >= 128;
    }
    EXPECT_GT(inked, 2000);
}

TEST_F(OvFontRealFacesTest, DrawnTextInksItsMeasuredBoxOnly)
{
    int inBox = 0;
    const int ink = InkOf("Arial:16", "Race time 1:23.45", 10, 20, inBox);
    EXPECT_GT(ink, 150);
    // Equal counts mean that no pixel lies outside the box from GetTextExtent.
    EXPECT_EQ(inBox, ink);

    const int boldInk = InkOf("Arial$B:16", "Race time 1:23.45", 10, 20, inBox);
    EXPECT_GT(boldInk, ink);
}

TEST_F(OvFontRealFacesTest, CourierNewIsMonospacedAndScaledForTheScreen)
{
    // Set before GetFont, which works out the pixel height for the screen: 16 becomes 20 here, a
    // factor of 1.25.
    host.screenWidth = 1280;
    host.screenHeight = 1024;
    const OvFont* font = GetFont(OvString("Courier New:16"));
    ASSERT_FALSE(font->IsEmpty());
    EXPECT_EQ(font->height, 20);
    // One wide letter sets the measure; narrow letters, a full stop and the space must all match
    // it.
    const int32_t advance = font->Glyph('M').Advance();
    for (const char unit : std::string("il.W0 "))
        EXPECT_EQ(font->Glyph(static_cast<uint8_t>(unit)).Advance(), advance) << unit;
}
}  // namespace
