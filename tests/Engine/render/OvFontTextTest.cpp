#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/render/OvFont.h"
#include "FontTestHost.h"
#include "platform/text/FakeFonts.h"

namespace
{
// Measuring and drawing with the fake faces at 16 pixels: letters advance 10 (cells 10 x 16,
// drawn from the pen), the space advances 5, an empty line is 16 high.
class OvFontTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvConfig::Destroy();
        platform::text::replaceFontSystem(std::make_unique<platform::text::FakeFontSystem>());
        font = GetFont(OvString("Arial:16"));
        ASSERT_FALSE(font->IsEmpty());
    }
    void TearDown() override
    {
        DeleteAllFonts();
        platform::text::replaceFontSystem(nullptr);
        OvConfig::Destroy();
    }

    CanvasText Item(const char* text, int32_t flags = 0)
    {
        CanvasText item;
        item.font = font;
        item.text = text;
        item.x = 100;
        item.y = 50;
        item.width = 200;
        item.height = 100;
        item.flags = flags;
        return item;
    }

    FontTestHost host;
    OvFont* font = nullptr;
};

TEST_F(OvFontTextTest, MeasuresLinesCodesAndWrapping)
{
    const struct
    {
        const char* text;
        int32_t wrap;
        int32_t width, height;
    } cases[] = {
        {"", 0, 0, 16},
        {"AB", 0, 20, 16},
        {"AB CD", 0, 45, 16},
        {"AB ", 0, 25, 16},
        {"A\nBC", 0, 20, 32},
        {"A\r\nBC", 0, 20, 32},  // CR LF is one break
        {"A\rBC", 0, 20, 32},
        {"A\n\nB", 0, 10, 48},
        {"A\n", 0, 10, 32},
        {"A\x03" "FFFF0000B\x02" "C", 0, 30, 16},  // colour digits take no room
        {"A\x01" "80808080B", 0, 20, 16},
        {"A\x05\x1F" "B", 0, 20, 16},              // other codes are ignored
        {"AB\x03" "FF00", 0, 20, 16},              // a code cut short ends the text
        {"A\xD0\x96" "B\xF0\x9F\x98\x80", 0, 20, 16},  // no glyph: Cyrillic Zhe, an emoji
        {"AB CD", 1000, 45, 16},                   // wider than the text: one line over both words
        {"AB CD", 45, 20, 32},                     // reaching the width breaks at the space
        {"AB CD", 46, 45, 16},
        {"AB CD EF", 50, 45, 32},
        {"ABCDEFGH", 30, 80, 16},                  // a word without space never breaks
        {"AB ", 1000, 20, 16},                     // a trailing space is not counted
        {"AB CD\nEF GH IJ", 70, 45, 48},        // the second line breaks again
    };
    for (const auto& c : cases)
    {
        int32_t width = -1, height = -1;
        const int32_t returned = font->GetTextExtent(OvString(c.text), width, height, c.wrap);
        EXPECT_EQ(width, c.width) << '"' << c.text << "\" wrap " << c.wrap;
        EXPECT_EQ(height, c.height) << '"' << c.text << "\" wrap " << c.wrap;
        EXPECT_EQ(returned, height);
    }
}

TEST_F(OvFontTextTest, InsertedBreaksReplaceTheWrappingSpaces)
{
    OvString text("AB CD EF GH");
    int32_t width = 0, height = 0;
    font->MeasureText(text, width, height, 50, true);
    EXPECT_STREQ(text.Text(), "AB CD\nEF GH");
    EXPECT_EQ(height, 32);

    // Measuring again, now without wrapping, finds the same two lines.
    font->GetTextExtent(text, width, height, 0);
    EXPECT_EQ(width, 45);
    EXPECT_EQ(height, 32);
}

TEST_F(OvFontTextTest, SmoothingScaleMeasuresInDrawnPixels)
{
    DeleteAllFonts();
    OvConfig::LoadText(OvString("UI"), "[Fonts]\nSmoothingScale=2\n", 26);
    OvFont* smooth = GetFont(OvString("Arial:16"));
    ASSERT_EQ(smooth->height, 32);
    int32_t width = 0, height = 0;
    smooth->GetTextExtent(OvString("AB C"), width, height, 0);
    EXPECT_EQ(width, 32);  // (18 + 18 + 10 + 18) x 0.5
    EXPECT_EQ(height, 16);
}

TEST_F(OvFontTextTest, ColourCodesSetMultiplyAndRestoreTheItemsColour)
{
    CanvasText item = Item("A\x03" "FFFF0000B\x02" "C\x01" "80FFFF00D\x03" "FF00");
    item.red = 0.0f;
    item.green = 1.0f;
    item.blue = 0.0f;
    item.alpha = 0.5f;
    font->DrawText(item);
    ASSERT_EQ(host.quads.size(), 4u);
    EXPECT_EQ(host.quads[0].second.colour, 0x8000FF00u);
    EXPECT_EQ(host.quads[1].second.colour, 0xFFFF0000u);  // opaque red whatever the item's colour
    EXPECT_EQ(host.quads[2].second.colour, 0x8000FF00u);
    EXPECT_EQ(host.quads[3].second.colour, 0x4000FF00u);  // (0.5, 1, 1, 0) x the item's colour
    for (const auto& [texture, quad] : host.quads)
        EXPECT_EQ(texture, font->texture);
}

TEST_F(OvFontTextTest, QuadsFollowThePenTheAlignmentAndTheItemScale)
{
    const struct
    {
        const char* text;
        int32_t flags;
        float scale;
        std::vector<std::pair<int32_t, int32_t>> corners;  // top-left of each glyph quad
    } cases[] = {
        {"AB", 0, 1.0f, {{100, 50}, {110, 50}}},
        {"A B", 0, 1.0f, {{100, 50}, {109, 50}, {115, 50}}},  // the space's cell starts 1 before its pen
        {"A\nB", 0, 1.0f, {{100, 50}, {100, 66}}},
        {"AB", CanvasText::kCentreX | CanvasText::kCentreY, 1.0f, {{190, 92}, {200, 92}}},
        {"AB", CanvasText::kRight | CanvasText::kBottom, 1.0f, {{280, 134}, {290, 134}}},
        {"AB", CanvasText::kRight, 2.0f, {{260, 50}, {280, 50}}},
        {"AB CD EF GH IJ KL MN OP QR ST", CanvasText::kWrap, 1.0f, {}},
    };
    for (const auto& c : cases)
    {
        host.quads.clear();
        CanvasText item = Item(c.text, c.flags);
        item.scale = c.scale;
        font->DrawText(item);
        if (c.corners.empty())
        {
            // Wrapped at the box width of 200: the text holds a break, the second line is drawn
            // one line lower, nothing passes the box.
            EXPECT_NE(std::string(item.text.Text()).find('\n'), std::string::npos);
            ASSERT_FALSE(host.quads.empty());
            EXPECT_EQ(host.quads.back().second.y, 66);
            for (const auto& [texture, quad] : host.quads)
                EXPECT_LE(quad.x + quad.width, 300);
            continue;
        }
        ASSERT_EQ(host.quads.size(), c.corners.size()) << c.text;
        for (size_t i = 0; i < c.corners.size(); ++i)
        {
            EXPECT_EQ(host.quads[i].second.x, c.corners[i].first) << c.text << " glyph " << i;
            EXPECT_EQ(host.quads[i].second.y, c.corners[i].second) << c.text << " glyph " << i;
        }
        const OvGlyphQuad& first = host.quads.front().second;
        EXPECT_EQ(first.width, static_cast<int32_t>(10 * c.scale));
        EXPECT_EQ(first.height, static_cast<int32_t>(16 * c.scale));
    }
}

TEST_F(OvFontTextTest, DrawnTextLeavesInkWhereItsGlyphsAre)
{
    CanvasText item = Item("AA A");
    item.x = 4;
    item.y = 3;
    font->DrawText(item);
    const std::vector<uint8_t> screen = host.Composite(64, 32);
    // Each fake glyph is a box of 8 x 10 pixels, one pixel in from its quad and two rows down.
    for (int32_t left : {5, 15, 30})
        EXPECT_EQ(CountInk(screen, 64, left, 5, left + 8, 15), 80) << left;
    EXPECT_EQ(CountInk(screen, 64, 0, 0, 64, 32), 240);
}
}  // namespace
