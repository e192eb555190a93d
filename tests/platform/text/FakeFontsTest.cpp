/*
 * Checks the fake font system, whose glyphs are plain boxes computed from the cell height, so that
 * layout code can be tested with exact numbers and without font files. It also records requests,
 * can be told to refuse charsets or lack characters, and can take the place of the process-wide
 * font system.
 */
#include "platform/text/FakeFonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::text {
namespace {

TEST(FakeFonts, GlyphsAreBoxesSizedByTheCellHeight) {
    FakeFontSystem fonts;
    const auto face = fonts.openFace(FaceRequest{"Arial", 16});
    ASSERT_TRUE(face);
    EXPECT_EQ(face->family(), "Arial");
    const FaceMetrics metrics = face->metrics();
    EXPECT_EQ(metrics.ascent, 12);
    EXPECT_EQ(metrics.descent, 4);
    EXPECT_EQ(metrics.height, 16);
    EXPECT_EQ(metrics.internalLeading, 2);
    EXPECT_EQ(metrics.externalLeading, 0);

    const GlyphWidths letter = face->widths(U'A').value();
    EXPECT_EQ(letter.a, 1);
    EXPECT_EQ(letter.b, 8);
    EXPECT_EQ(letter.c, 1);
    const GlyphWidths space = face->widths(U' ').value();
    EXPECT_EQ(space.a + space.b + space.c, 5);
    // A line feed has no widths at all, which is not the same as widths of zero.
    EXPECT_FALSE(face->widths(U'\n'));

    // The ink box: columns x + a to x + a + b, rows internal leading to ascent.
    std::vector<std::uint8_t> pixels(20 * 20);
    // Drawn at 3, 1 the box covers columns 3 + 1 = 4 up to 12 and rows 1 + 2 = 3 up to 1 + 12 =
    // 13, which is 8 times 10 = 80 pixels.
    face->draw(U'A', CoverageBitmap{pixels.data(), 20, 20, 20}, 3, 1);
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 3 && y < 13;
            EXPECT_EQ(pixels[size_t(y) * 20 + x], inside ? 255 : 0) << x << "," << y;
            ink += pixels[size_t(y) * 20 + x] != 0;
        }
    EXPECT_EQ(ink, 80);
}

TEST(FakeFonts, RefusalsAndRecordedRequests) {
    FakeFontSystem fonts;
    fonts.makeMissing(U'\u20AC');
    fonts.refuseCharset(204);

    FaceRequest request{"Arial", 20, true, true, true, true};
    const auto face = fonts.openFace(request);
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->hasGlyph(U'\u20AC'));
    EXPECT_TRUE(face->hasGlyph(U'\u0416'));

    request.charset = 204;
    EXPECT_FALSE(fonts.openFace(request));
    EXPECT_FALSE(fonts.openFace(FaceRequest{"Tahoma", 20}));
    EXPECT_FALSE(fonts.openFace(FaceRequest{"Arial", 0}));
    EXPECT_FALSE(fonts.openFace(FaceRequest{"Arial", kMaxFaceHeight + 1}));

    // The test creates no such file, so the fake takes the family from the file name, Tahoma.
    EXPECT_TRUE(fonts.registerFontFile("/game/Fonts/Tahoma.ttf"));
    EXPECT_TRUE(fonts.openFace(FaceRequest{"Tahoma", 20}));
    EXPECT_TRUE(fonts.unregisterFontFile("/game/Fonts/Tahoma.ttf"));
    EXPECT_FALSE(fonts.unregisterFontFile("/game/Fonts/Tahoma.ttf"));

    // Refused requests are recorded too: two for Arial with and without the charset, Tahoma, two
    // bad heights, and Tahoma again once registered.
    ASSERT_EQ(fonts.requests().size(), 6u);
    const FaceRequest& first = fonts.requests().front();
    EXPECT_TRUE(first.bold && first.italic && first.underline && first.strikeOut);
    EXPECT_EQ(fonts.requests()[1].charset, 204);
}

TEST(FakeFonts, ReplacesTheProcessFontSystemUntilPutBack) {
    auto fake = std::make_unique<FakeFontSystem>(std::vector<std::string>{"Only Fake"});
    // Ownership moves into replaceFontSystem, so a plain pointer is kept for comparing.
    FakeFontSystem* installed = fake.get();
    replaceFontSystem(std::move(fake));
    EXPECT_EQ(&fontSystem(), installed);
    EXPECT_TRUE(fontSystem().openFace(FaceRequest{"Only Fake", 10}));
    EXPECT_FALSE(fontSystem().openFace(FaceRequest{"Arial", 10}));

    // The call hands back the previous system, and the temporary owner destroys it at the end of
    // this statement. After that, installed must not be used.
    EXPECT_EQ(replaceFontSystem(nullptr).get(), installed);
    // The real one again, made on first use.
    const auto arial = fontSystem().openFace(FaceRequest{"Arial", 10});
    ASSERT_TRUE(arial);
    // The fake would have answered "Arial", the name it was asked for, so this name shows that the
    // real system is back.
    EXPECT_EQ(arial->family(), "Liberation Sans");
}

} // namespace
} // namespace platform::text
