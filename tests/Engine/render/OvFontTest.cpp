#include "Engine/render/OvFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvFontAtlas.h"
#include "FontTestHost.h"
#include "platform/text/FakeFonts.h"

namespace
{
using platform::text::FakeFontSystem;

// Fonts over the fake face system, whose glyphs at cell height h are boxes: every character has
// a = 1, b = h / 2, c = 1, the space a = 0, b = 0, c = h / 3. So at 16 pixels a letter's record
// is a = 0, w = 10, c = 0, h = 16 (advance 10) and the space advances 5.
class OvFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvConfig::Destroy();
        auto system = std::make_unique<FakeFontSystem>();
        fonts = system.get();
        platform::text::replaceFontSystem(std::move(system));
    }
    void TearDown() override
    {
        DeleteAllFonts();
        platform::text::replaceFontSystem(nullptr);
        OvConfig::Destroy();
    }

    static void Settings(const std::string& text)
    {
        const std::string ini = "[Fonts]\n" + text;
        OvConfig::LoadText(OvString("UI"), ini.data(), static_cast<int32_t>(ini.size()));
    }

    FakeFontSystem* fonts = nullptr;
    FontTestHost host;
};

TEST_F(OvFontTest, SpecSizesFollowTheScreenAndTheScales)
{
    const struct
    {
        const char* spec;
        int32_t screenWidth, screenHeight;
        const char* settings;
        const char* face;
        int32_t height;
        float scale;
    } cases[] = {
        {"Courier New:16", 1280, 1024, "", "Courier New", 20, 1.0f},  // min(20, 21)
        {"Courier New:16", 1024, 768, "", "Courier New", 16, 1.0f},
        {"Courier New:16", 2048, 768, "", "Courier New", 16, 1.0f},   // the height limits
        {"*:24", 1024, 768, "", "Arial", 24, 1.0f},
        {"*:24", 1024, 768, "DefaultFontName=Courier New\n", "Courier New", 24, 1.0f},
        {"+:12", 1024, 768, "DefaultUnicodeFontName=Courier New\n", "Courier New", 12, 1.0f},
        {"Arial:16", 1024, 768, "GlobalScale=1.5\n", "Arial", 24, 1.0f},
        {"Arial:16", 1024, 768, "SmoothingScale=2\n", "Arial", 32, 0.5f},
        {"Unknown Face:16", 1024, 768, "DefaultUnicodeFontScale=1.5\n", "Arial", 16, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.spec) + " " + c.settings);
        OvConfig::Destroy();
        Settings(c.settings);
        host.screenWidth = c.screenWidth;
        host.screenHeight = c.screenHeight;
        OvFont* font = GetFont(OvString(c.spec));
        ASSERT_NE(font, nullptr);
        ASSERT_FALSE(font->IsEmpty());
        EXPECT_STREQ(font->faceName.Text(), c.face);
        EXPECT_EQ(font->height, c.height);
        EXPECT_FLOAT_EQ(font->scale, c.scale);
        DeleteAllFonts();
    }
}

TEST_F(OvFontTest, FallbackFaceIsScaledAndNamesTheFont)
{
    Settings("DefaultUnicodeFontScale=1.5\n");
    const OvFont* font = GetFont(OvString("Unknown Face:16"));
    ASSERT_FALSE(font->IsEmpty());
    EXPECT_STREQ(font->faceName.Text(), "Arial");
    EXPECT_EQ(font->Glyph('A').h, 24);
    EXPECT_EQ(fonts->requests().front().family, "Unknown Face");
    EXPECT_EQ(fonts->requests().back().family, "Arial");
    EXPECT_EQ(fonts->requests().back().height, 24);
}

TEST_F(OvFontTest, StyleTokensAreTakenOutOfTheFaceName)
{
    GetFont(OvString("Arial$B$I:16"));
    GetFont(OvString("Courier New$U$S:16"));
    ASSERT_EQ(fonts->requests().size(), 2u);
    const auto& boldItalic = fonts->requests()[0];
    EXPECT_EQ(boldItalic.family, "Arial");
    EXPECT_TRUE(boldItalic.bold && boldItalic.italic);
    EXPECT_FALSE(boldItalic.underline || boldItalic.strikeOut);
    const auto& lined = fonts->requests()[1];
    EXPECT_EQ(lined.family, "Courier New");
    EXPECT_FALSE(lined.bold || lined.italic);
    EXPECT_TRUE(lined.underline && lined.strikeOut);
}

TEST_F(OvFontTest, AtlasHoldsTheWesternCharsetPackedWithoutOverlap)
{
    const OvFont* font = GetFont(OvString("Arial:16"));
    ASSERT_FALSE(font->IsEmpty());
    const OvFontAtlasImage& atlas = FontTestHost::Atlas(*font);
    // 219 cells of 10 x 16 (one pixel apart) need ten rows of 23: 256 x 256 after 32 x 32,
    // 64 x 32, 64 x 64, 128 x 64, 128 x 128 and 256 x 128 were too small.
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 256);
    EXPECT_EQ(font->lineHeight, 16);

    const auto western = platform::text::loadCodePage(1252);
    std::vector<const OvGlyph*> placed;
    for (uint32_t unit = 0; unit < 65536; ++unit)
    {
        const OvGlyph& glyph = font->Glyph(unit);
        const bool inCharset = unit >= 32 && std::count(western->toUnicode.begin(), western->toUnicode.end(), unit) > 0;
        ASSERT_EQ(glyph.Exists(), inCharset) << unit;
        if (!glyph.Exists())
            continue;
        EXPECT_GE(glyph.x, 1);
        EXPECT_GE(glyph.y, 1);
        EXPECT_LT(glyph.x + glyph.w, atlas.width);
        EXPECT_LT(glyph.y + glyph.h, atlas.height);
        EXPECT_FLOAT_EQ(glyph.u, glyph.x / 256.0f);
        EXPECT_FLOAT_EQ(glyph.dv, glyph.h / 256.0f);
        for (const OvGlyph* other : placed)
        {
            const bool apart = glyph.x >= other->x + other->w + 1 || other->x >= glyph.x + glyph.w + 1 ||
                               glyph.y >= other->y + other->h + 1 || other->y >= glyph.y + glyph.h + 1;
            ASSERT_TRUE(apart) << unit;
        }
        placed.push_back(&glyph);
    }
    EXPECT_EQ(placed.size(), 219u);

    const OvGlyph& a = font->Glyph('A');
    EXPECT_EQ(a.a, 0);
    EXPECT_EQ(a.w, 10);
    EXPECT_EQ(a.c, 0);
    EXPECT_EQ(a.h, 16);
    EXPECT_EQ(font->Glyph(' ').Advance(), 5);
    // The box ink lands one pixel inside the cell (x + 1 to x + 9), rows 2 to 12 of the cell,
    // as white with alpha = coverage; nothing around it.
    auto texel = [&](int32_t x, int32_t y) { return atlas.texels[static_cast<size_t>(y) * atlas.width + x]; };
    EXPECT_EQ(texel(a.x + 1, a.y + 2), 0xFFFFFFFFu);
    EXPECT_EQ(texel(a.x + 8, a.y + 11), 0xFFFFFFFFu);
    EXPECT_EQ(texel(a.x, a.y + 5), 0x00FFFFFFu);
    EXPECT_EQ(texel(a.x + 9, a.y + 5), 0x00FFFFFFu);
    EXPECT_EQ(texel(a.x + 5, a.y + 12), 0x00FFFFFFu);
}

TEST_F(OvFontTest, FurtherCharsetsAddTheirCodeUnitsOnceEach)
{
    // Cyrillic (204), Central European (238), again Western; the list ends at its empty field.
    Settings("Charsets=204,238,0,,161\n");
    const OvFont* font = GetFont(OvString("Arial:16"));
    ASSERT_FALSE(font->IsEmpty());
    std::vector<int> charsets;
    for (const auto& request : fonts->requests())
        charsets.push_back(request.charset);
    EXPECT_EQ(charsets, (std::vector<int>{0, 204, 238}));
    EXPECT_TRUE(font->Glyph(0x0416).Exists());   // Cyrillic Zhe
    EXPECT_TRUE(font->Glyph(0x0141).Exists());   // L with stroke
    EXPECT_FALSE(font->Glyph(0x03A9).Exists());  // Greek Omega: 161 came after the end
}

TEST_F(OvFontTest, InvalidAndFailingFontsAreCachedEmpty)
{
    EXPECT_EQ(GetFont(OvString()), nullptr);
    {
        OvDebugTraceCapture capture;
        OvFont* invalid = GetFont(OvString("Arial16"));
        EXPECT_EQ(GetFont(OvString("Arial16")), invalid);
        ASSERT_EQ(capture.Traces().size(), 1u);
        EXPECT_EQ(capture.Traces()[0], "INVALID FONT: Arial16\n");
        EXPECT_TRUE(invalid->built);
        EXPECT_TRUE(invalid->IsEmpty());
    }

    // No face at all: every size from 16 down is tried with the face and with the fallback, and
    // the retries stop once rounding no longer shrinks the size (5 stays 5).
    Settings("DefaultUnicodeFontName=Also Unknown\n");
    OvFont* missing = GetFont(OvString("Unknown Face:16"));
    EXPECT_TRUE(missing->IsEmpty());
    std::vector<int> heights;
    for (const auto& request : fonts->requests())
        if (request.family == "Unknown Face")
            heights.push_back(request.height);
    EXPECT_EQ(heights, (std::vector<int>{16, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
    EXPECT_EQ(fonts->requests().size(), 22u);

    // A texture that cannot be made fails the build the same way, and ends.
    host.refuseTextures = true;
    EXPECT_TRUE(GetFont(OvString("Arial:4"))->IsEmpty());
    EXPECT_EQ(host.created, 1);

    int32_t width = -1, height = -1;
    EXPECT_EQ(missing->GetTextExtent(OvString("text"), width, height, 0), 0);
    EXPECT_EQ(width, 0);
    CanvasText item;
    item.font = missing;
    item.text = "text";
    missing->DrawText(item);
    EXPECT_TRUE(host.quads.empty());
}

TEST_F(OvFontTest, AtlasBeyond2048RetriesAtNinetyPercent)
{
    // 300-pixel cells of 152 x 300: 13 per row and 6 rows do not hold 219 glyphs.
    OvFont* font = GetFont(OvString("Arial:300"));
    ASSERT_FALSE(font->IsEmpty());
    std::vector<int> heights;
    for (const auto& request : fonts->requests())
        heights.push_back(request.height);
    ASSERT_GE(heights.size(), 2u);
    int expected = 300;
    for (int height : heights)
    {
        EXPECT_EQ(height, expected);
        expected = RoundToInt(expected * 0.9);
    }
    EXPECT_EQ(font->height, heights.back());
    EXPECT_FLOAT_EQ(font->scale, 300.0f / font->height);
    EXPECT_EQ(FontTestHost::Atlas(*font).width, 2048);
}

TEST_F(OvFontTest, PackingGrowsHeightFirstWhenItIsTheSmaller)
{
    // Cells of 8 x 14: three per row at a width of 32, six at 64; two rows at a height of 32,
    // four at 64.
    const struct
    {
        int glyphs;
        int32_t width, height;
    } cases[] = {
        {1, 32, 32}, {6, 32, 32}, {7, 64, 32}, {12, 64, 32}, {13, 64, 64}, {24, 64, 64}, {25, 128, 64},
    };
    for (const auto& c : cases)
    {
        std::vector<OvGlyph> glyphs(65536);
        for (int i = 0; i < c.glyphs; ++i)
        {
            glyphs[65 + i].w = 8;
            glyphs[65 + i].h = 14;
        }
        int32_t width = 32, height = 32;
        while (!PackGlyphs(glyphs.data(), width, height))
            (height < width ? height : width) *= 2;
        EXPECT_EQ(width, c.width) << c.glyphs;
        EXPECT_EQ(height, c.height) << c.glyphs;
    }

    // A glyph wider than any row fails instead of being placed across the edge.
    std::vector<OvGlyph> wide(65536);
    wide['A'] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 10};
    wide['B'] = {0, 0, 0, 0, 0, 0, 0, 0, 40, 10};
    EXPECT_FALSE(PackGlyphs(wide.data(), 32, 64));
    // Rows end below their tallest glyph when heights differ.
    std::vector<OvGlyph> mixed(65536);
    mixed['A'] = {0, 0, 0, 0, 0, 0, 0, 0, 20, 20};
    mixed['B'] = {0, 0, 0, 0, 0, 0, 0, 0, 20, 5};
    ASSERT_TRUE(PackGlyphs(mixed.data(), 32, 64));
    EXPECT_EQ(mixed['B'].y, mixed['A'].y + 21);
}

TEST_F(OvFontTest, ModeChangeRebuildsForTheNewScreen)
{
    OvFont* font = GetFont(OvString("Arial:16"));
    OvFont* invalid = GetFont(OvString("no colon"));
    ASSERT_EQ(font->height, 16);
    OvTexture* const oldAtlas = font->texture;
    host.screenWidth = 2048;
    host.screenHeight = 1536;
    RebuildAllFonts();
    EXPECT_EQ(GetFont(OvString("Arial:16")), font);
    EXPECT_EQ(font->height, 32);
    EXPECT_EQ(FontTestHost::Atlas(*font).width, 512);
    // The texture manager keeps atlases across modes: each change gives the old one back once.
    EXPECT_EQ(host.released, std::vector<OvTexture*>{oldAtlas});
    EXPECT_TRUE(invalid->IsEmpty());
    EXPECT_EQ(host.created, 2);

    // A rebuild that cannot make its atlas leaves the font empty, the old atlas given back.
    OvTexture* const secondAtlas = font->texture;
    host.refuseTextures = true;
    RebuildAllFonts();
    EXPECT_TRUE(font->IsEmpty());
    EXPECT_EQ(host.released, (std::vector<OvTexture*>{oldAtlas, secondAtlas}));
}

TEST(OvFontColorTest, ParseColorReadsAarrggbb)
{
    const OvTextColor red = ParseColor(OvString("FFFF0000"));
    EXPECT_FLOAT_EQ(red.a, 1.0f);
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
    const OvTextColor mixed = ParseColor(OvString("80336699"));
    EXPECT_FLOAT_EQ(mixed.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(mixed.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(mixed.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(mixed.b, 0x99 / 255.0f);
}
}  // namespace
