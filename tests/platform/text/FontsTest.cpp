/*
 * Exercises the real font system with the Liberation and DejaVu fonts installed on the machine,
 * judging faces by their metrics, their widths and the ink they leave in small pictures. Each
 * suite makes one font system that its tests share through a static pointer. The second suite
 * renames a packaged font in memory, writes it to a temporary folder and registers it with that
 * shared system, so its tests must unregister what they add.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::text {
namespace {

// An 8-bit picture the tests draw into and read back.
struct Picture {
    // The pixels start at 0, which is no coverage. The size is computed from the parameters, which
    // hide the members of the same name here.
    Picture(int width, int height) : width(width), height(height), pixels(size_t(width) * height) {}

    // The view points into this picture's pixels, so the picture must outlive it. The last value
    // is the distance between rows, equal to the width because the rows have no padding.
    CoverageBitmap view() { return {pixels.data(), width, height, width}; }
    std::uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Pixels of at least half coverage in columns [left, right) and rows [top, bottom).
    int ink(int left, int top, int right, int bottom) const {
        // The rectangle is cut to the picture first, so callers may pass edges outside it. A
        // rectangle that is empty after cutting counts 0.
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
                count += at(x, y) >= 128;
        return count;
    }
    int ink() const { return ink(0, 0, width, height); }

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// The parts are the space before the ink, the ink box and the space after it. The outer two can be
// negative when a letter hangs over its neighbours, so the ink may be wider than the advance.
int advance(const GlyphWidths& widths) { return widths.a + widths.b + widths.c; }

// Lays the text out one character after another, as the game's atlas text does.
int drawText(const Face& face, std::u32string_view text, Picture& picture, int x, int y) {
    for (char32_t codePoint : text) {
        face.draw(codePoint, picture.view(), x, y);
        // value() throws for a character the face lacks, so the text may hold only characters the
        // face has. The result is the pen position after the last advance.
        x += advance(face.widths(codePoint).value());
    }
    return x;
}

class Fonts : public testing::Test {
protected:
    // Opening fonts once per suite saves time. UserFonts inherits this pair of functions, so that
    // suite builds a fresh system in the same pointer after the first one was deleted.
    static void SetUpTestSuite() { system_ = createFontSystem().release(); }
    static void TearDownTestSuite() { delete system_; }

    static std::unique_ptr<Face> open(const std::string& family, int height = 16, bool bold = false,
                                      bool italic = false) {
        FaceRequest request;
        request.family = family;
        request.height = height;
        request.bold = bold;
        request.italic = italic;
        return system_->openFace(request);
    }

    static FontSystem* system_;
};

FontSystem* Fonts::system_ = nullptr;

TEST_F(Fonts, WindowsFamiliesResolveToPackagedLookAlikes) {
    // Names match without regard to case or spaces, as "arial" and "CourierNew" show. family()
    // gives the name of the face that was loaded, not the one asked for.
    const struct {
        const char* asked;
        const char* loaded;
    } cases[] = {
        {"Arial", "Liberation Sans"},       {"arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"}, {"CourierNew", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"}, {"Tahoma", "DejaVu Sans"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"}, {"Liberation Sans", "Liberation Sans"},
    };
    for (const auto& c : cases) {
        const auto face = open(c.asked);
        ASSERT_TRUE(face) << c.asked;
        EXPECT_EQ(face->family(), c.loaded) << c.asked;
    }
}

TEST_F(Fonts, UnknownFamilyOrHeightIsNotFoundSoTheCallerCanFallBack) {
    EXPECT_FALSE(open("No Such Face"));
    EXPECT_FALSE(open(""));
    // Valid heights run from 1 to kMaxFaceHeight, both included. Outside them the result is empty
    // and the message on stderr must contain the rejected number.
    for (int height : {0, -16, kMaxFaceHeight + 1, 100000}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(open("Arial", height)) << height;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::to_string(height)), std::string::npos);
    }
    const auto largest = open("Arial", kMaxFaceHeight);
    ASSERT_TRUE(largest);
    // The ink of the largest 'A' must be wider than half the height, so the size was really
    // applied and not cut down on the way.
    EXPECT_GT(largest->widths(U'A')->b, kMaxFaceHeight / 2);
    EXPECT_TRUE(open("Arial", 1));
}

TEST_F(Fonts, CellHeightIsTheRequestedHeight) {
    for (int height : {6, 8, 12, 16, 20, 24, 32, 50, 100, 200}) {
        for (const char* family : {"Arial", "Courier New", "Verdana"}) {
            const FaceMetrics metrics = open(family, height)->metrics();
            // Ascent and descent are whole pixels, so their sum may miss the requested height by
            // one.
            EXPECT_NEAR(metrics.height, height, 1) << family << " " << height;
            EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
            EXPECT_GE(metrics.ascent, 2 * metrics.descent) << family << " " << height;
            EXPECT_GE(metrics.internalLeading, 0);
            // The limits use integer division, so they stay usable at small sizes. At height 6 the
            // internal leading must be below 6 / 4 + 1 = 2, and at 200 below 51.
            EXPECT_LT(metrics.internalLeading, height / 4 + 1);
            EXPECT_GE(metrics.externalLeading, 0);
            EXPECT_LE(metrics.externalLeading, height / 8 + 1);
            EXPECT_GT(metrics.averageWidth, height / 4) << family << " " << height;
            EXPECT_LT(metrics.averageWidth, height * 3 / 4) << family << " " << height;
        }
    }
}

TEST_F(Fonts, ArialAtSixteenHasTheClassicCell) {
    // 16 pixels of cell is an em of 14: ascent 13, descent 3, two pixels of internal leading.
    const FaceMetrics metrics = open("Arial", 16)->metrics();
    EXPECT_EQ(metrics.ascent, 13);
    EXPECT_EQ(metrics.descent, 3);
    EXPECT_EQ(metrics.internalLeading, 2);
    EXPECT_EQ(metrics.externalLeading, 0);
}

TEST_F(Fonts, GlyphWidthsFollowTheLetters) {
    const auto arial = open("Arial", 32);
    const GlyphWidths i = arial->widths(U'i').value();
    const GlyphWidths w = arial->widths(U'W').value();
    EXPECT_LT(i.b, w.b);
    EXPECT_GT(i.a, 0); // 'i' stands away from its neighbours
    EXPECT_GT(advance(i), 0);

    const GlyphWidths space = arial->widths(U' ').value();
    // A space has no ink box, so its whole advance sits in the last part.
    EXPECT_EQ(space.a, 0);
    EXPECT_EQ(space.b, 0);
    EXPECT_GT(space.c, 4);

    // Italic 'f' hangs over its neighbours: a negative C width.
    EXPECT_LT(open("Times New Roman", 32, false, true)->widths(U'f').value().c, 0);

    const auto courier = open("Courier New", 20);
    // In a fixed-width face the advance of 'M' is the measure for the narrow letters, the space
    // and the punctuation alike.
    const int cell = advance(courier->widths(U'M').value());
    for (char32_t codePoint : std::u32string_view(U"il.W@ 3"))
        EXPECT_EQ(advance(courier->widths(codePoint).value()), cell) << char(codePoint);
}

TEST_F(Fonts, GlyphCoverage) {
    const auto arial = open("Arial", 16);
    for (char32_t codePoint : {U'A', U'\u20AC', U'\u00E9', U'\u0178', U'\u0416'})
        EXPECT_TRUE(arial->hasGlyph(codePoint)) << uint32_t(codePoint);
    EXPECT_FALSE(arial->hasGlyph(U'\u4E00'));
    // Control characters must count as missing, so that a caller does not draw a box or a blank
    // for a line break.
    for (const char* family : {"Arial", "Verdana", "Courier New"})
        for (char32_t control : {U'\0', U'\r', U'\n', U'\x01'})
            EXPECT_FALSE(open(family)->hasGlyph(control)) << family << " " << uint32_t(control);
    // The three calls have to agree on a missing character: hasGlyph is false, widths is empty and
    // draw leaves the picture untouched.
    EXPECT_FALSE(arial->widths(U'\u4E00'));

    Picture picture(32, 32);
    arial->draw(U'\u4E00', picture.view(), 4, 4);
    EXPECT_EQ(picture.ink(), 0);
}

TEST_F(Fonts, LapTextHasInkWhereEachLetterIs) {
    const auto arial = open("Arial", 32);
    const FaceMetrics metrics = arial->metrics();
    Picture picture(160, 40);
    const std::u32string_view text = U"Lap 3/3";
    const int originX = 4, originY = 4;
    EXPECT_GT(drawText(*arial, text, picture, originX, originY), 90);

    // The y given to draw is the top of the cell, so the baseline lies one ascent further down.
    const int baseline = originY + metrics.ascent;
    int x = originX;
    // The loop repeats the steps of drawText with the same advances, which gives the box where
    // each letter's ink should be.
    for (char32_t codePoint : text) {
        const GlyphWidths widths = arial->widths(codePoint).value();
        const int inkLeft = x + widths.a, inkRight = inkLeft + widths.b;
        if (codePoint == U' ') {
            EXPECT_EQ(picture.ink(x, 0, x + advance(widths), picture.height), 0);
        } else {
            // More pixels than the box is wide means more than a single row's worth of ink, so a
            // stray line would not pass.
            EXPECT_GT(picture.ink(inkLeft, originY, inkRight, originY + metrics.height), widths.b)
                << char(codePoint);
        }
        // Only 'p' reaches below the baseline.
        const int below = picture.ink(inkLeft, baseline + 1, inkRight, picture.height);
        // The count starts one row below the baseline, which leaves room for round letters that
        // dip slightly under it.
        if (codePoint == U'p') {
            EXPECT_GT(below, 4);
        } else {
            EXPECT_EQ(below, 0) << char(codePoint);
        }
        x += advance(widths);
    }
    // Nothing above the cell, nothing left of the first letter's ink.
    EXPECT_EQ(picture.ink(0, 0, picture.width, originY), 0);
    EXPECT_EQ(picture.ink(0, 0, originX + arial->widths(U'L')->a, picture.height), 0);
}

TEST_F(Fonts, DrawingIsClippedToTheTarget) {
    const auto arial = open("Arial", 40);
    Picture picture(16, 16);
    // The 16 by 16 picture is smaller than the 40 pixel cell. The first four positions leave the
    // cell partly inside, cut at different edges, and the last two put it wholly outside, where
    // nothing may be written.
    for (const auto& [x, y] : {std::pair{-20, -20}, {-8, -8}, {8, 8}, {15, 15}, {100, 0}, {0, -100}})
        arial->draw(U'W', picture.view(), x, y);
    EXPECT_GT(picture.ink(), 0);
    // A target without pixels is left alone.
    arial->draw(U'W', CoverageBitmap{}, 0, 0);
}

TEST_F(Fonts, DrawingKeepsTheStrongerCoverage) {
    const auto arial = open("Arial", 24);
    Picture once(40, 30), twice(40, 30);
    arial->draw(U'O', once.view(), 2, 2);
    arial->draw(U'O', twice.view(), 2, 2);
    arial->draw(U'O', twice.view(), 2, 2);
    // Overlapping coverage keeps the maximum and is not added. An edge pixel of 100 drawn twice
    // stays 100; with adding it would become 200 and the edges would thicken.
    EXPECT_EQ(once.pixels, twice.pixels);
}

// Ink of a letter in its upper and lower halves, as the mean column of the ink.
double meanInkColumn(const Picture& picture, int top, int bottom) {
    // The mean column tells where the ink of a band of rows lies. A band without ink gives 0,
    // which looks like ink at the far left, so callers must choose bands the letter crosses.
    double sum = 0, count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) >= 128) {
                sum += x;
                ++count;
            }
    return count ? sum / count : 0;
}

TEST_F(Fonts, BoldAndItalicStyles) {
    const auto regular = open("Arial", 40);
    const auto bold = open("Arial", 40, true);
    const auto italic = open("Arial", 40, false, true);
    const auto boldItalic = open("Arial", 40, true, true);
    ASSERT_TRUE(regular && bold && italic && boldItalic);
    // The ink of 'l' is little more than its stem, so its width shows the weight directly.
    EXPECT_GT(bold->widths(U'l')->b, regular->widths(U'l')->b);
    EXPECT_GT(boldItalic->widths(U'l')->b, italic->widths(U'l')->b);

    for (const Face* face : {italic.get(), boldItalic.get()}) {
        Picture picture(40, 48);
        face->draw(U'l', picture.view(), 10, 2);
        // The upper band ends 20 rows above the baseline and the lower one covers the last 12 rows
        // above it. The rows between are left out so that the lean shows clearly, and it must be
        // more than 3 columns.
        const int baseline = 2 + face->metrics().ascent;
        // Leaning right: the top of the stem stands right of its foot.
        EXPECT_GT(meanInkColumn(picture, 2, baseline - 20), meanInkColumn(picture, baseline - 12, baseline) + 3);
    }
}

TEST_F(Fonts, UnderlineAndStrikeOutRunAcrossTheAdvance) {
    FaceRequest request{"Arial", 32};
    const auto plain = system_->openFace(request);
    request.underline = true;
    const auto underlined = system_->openFace(request);
    request.underline = false;
    request.strikeOut = true;
    const auto struck = system_->openFace(request);

    const int ascent = plain->metrics().ascent;
    // The space has no ink of its own, so whatever appears in the pictures is the line itself.
    const int spaceAdvance = advance(plain->widths(U' ').value());
    Picture plainPicture(60, 40), underlinePicture(60, 40), strikePicture(60, 40);
    plain->draw(U' ', plainPicture.view(), 4, 0);
    underlined->draw(U' ', underlinePicture.view(), 4, 0);
    struck->draw(U' ', strikePicture.view(), 4, 0);

    EXPECT_EQ(plainPicture.ink(), 0);
    // A full-width line under the baseline, within the descent.
    EXPECT_GE(underlinePicture.ink(4, ascent + 1, 4 + spaceAdvance, 40), spaceAdvance);
    // The underline must leave the rows above the baseline free and end exactly at the advance.
    // Lines of neighbouring characters then join without a gap or an overlap.
    EXPECT_EQ(underlinePicture.ink(0, 0, 60, ascent), 0);
    EXPECT_EQ(underlinePicture.ink(4 + spaceAdvance, 0, 60, 40), 0);
    // The strike-out line sits above the baseline, below half the ascent.
    EXPECT_GE(strikePicture.ink(4, ascent / 2, 4 + spaceAdvance, ascent), spaceAdvance);
    EXPECT_EQ(strikePicture.ink(0, ascent, 60, 40), 0);
    EXPECT_EQ(strikePicture.ink(0, 0, 60, ascent / 2), 0);

    // Drawn into a view of an atlas cell the lines stop at the cell's edges.
    const GlyphWidths w = underlined->widths(U'.').value();
    ASSERT_GT(w.a + w.c, 2); // its line would run past the cell
    Picture atlas(80, 60);
    // The cell is the ink box of the full stop plus one pixel on either side, placed in the middle
    // of a larger atlas so that spilled pixels can be seen.
    const int cellX = 20, cellY = 10, cellWidth = w.b + 2, cellHeight = underlined->metrics().height;
    // The view starts at pixel 10 * 80 + 20 = 820 but keeps the row distance of the whole atlas. A
    // column past the cell's width is therefore a valid pixel of the atlas, and only the clipping
    // protects it.
    const CoverageBitmap cell{atlas.pixels.data() + cellY * atlas.width + cellX, cellWidth, cellHeight,
                              atlas.width};
    // This start puts the left edge of the ink at w.a - (w.a - 1) = 1, just inside the cell's
    // margin.
    underlined->draw(U'.', cell, -(w.a - 1), 0);
    // The ink inside the cell equals the ink of the whole atlas, so nothing was drawn outside.
    EXPECT_EQ(atlas.ink(cellX, cellY, cellX + cellWidth, cellY + cellHeight), atlas.ink());
    EXPECT_GE(atlas.ink(cellX, cellY + ascent + 1, cellX + cellWidth, cellY + cellHeight), cellWidth);
}

TEST_F(Fonts, FacesCoverTheCharsetsTheirFilesName) {
    // The answer depends on the face that was loaded and not on the family name, and a charset the
    // face does not cover gives no face at all. DejaVu Sans Mono covers 178 but not 177, while the
    // face behind Arial is the other way round.
    const struct {
        const char* family;
        int charset;
        bool covered;
    } cases[] = {
        {"Arial", 0, true},         {"Arial", 238, true},         {"Arial", 204, true},
        {"Arial", 161, true},       {"Arial", 162, true},         {"Arial", 177, true},
        {"Arial", 186, true},       {"Arial", 178, false},        {"Arial", 222, false},
        {"Arial", 128, false},      {"Arial", 2, false},          {"Courier New", 204, true},
        {"DejaVu Sans Mono", 177, false}, {"DejaVu Sans Mono", 178, true},
    };
    for (const auto& c : cases) {
        FaceRequest request{c.family, 16};
        request.charset = c.charset;
        EXPECT_EQ(bool(system_->openFace(request)), c.covered) << c.family << " charset " << c.charset;
    }
}

TEST_F(Fonts, OpenFacesOutliveTheirFontSystem) {
    // This test has a system of its own, because destroying the shared one would break the tests
    // that follow.
    auto system = createFontSystem();
    const auto face = system->openFace(FaceRequest{"Arial", 20});
    ASSERT_TRUE(face);
    // From here on the face has to keep alive whatever it needs for measuring and drawing.
    system.reset();
    EXPECT_GT(face->widths(U'A')->b, 5);
    Picture picture(30, 30);
    face->draw(U'A', picture.view(), 2, 2);
    EXPECT_GT(picture.ink(), 20);
}

// A font file the game could ship: a packaged face renamed to a family nobody else has, with
// one style only.
class UserFonts : public Fonts {
protected:
    static constexpr const char* kSource = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    // The equal length is required: both names have 16 characters, so replacing one with the other
    // moves no byte and the offsets in the font's tables stay valid.
    static constexpr const char* kFamily = "Korvathane Tests"; // as long as "DejaVu Sans Mono"

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("korv_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::ifstream in(kSource, std::ios::binary);
        // The string serves as a byte buffer for the whole file. If the source font is not
        // installed it stays empty, and the size check below stops the test before its body runs.
        font_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(font_.size(), 10000u) << kSource;
        renameFamily("DejaVu Sans Mono", kFamily);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Rewrites the family in the name table, in its single-byte and its UTF-16 records.
    void renameFamily(const std::string& from, const std::string& to) {
        auto replaceAll = [this](const std::string& a, const std::string& b) {
            // The search goes on after the inserted text, so a replacement that contained the old
            // name could not be found again and loop for ever.
            for (size_t at = font_.find(a); at != std::string::npos; at = font_.find(a, at + b.size()))
                font_.replace(at, a.size(), b);
        };
        auto utf16 = [](const std::string& text) {
            // Each character gets a zero byte in front, so "De" becomes 00 44 00 65. This is
            // big-endian UTF-16 and holds for ASCII names only.
            std::string wide;
            for (char ch : text)
                wide += {'\0', ch};
            return wide;
        };
        replaceAll(from, to);
        replaceAll(utf16(from), utf16(to));
    }

    // Clears the code-page ranges of the OS/2 table, as in fonts that name none.
    void clearCodePageRanges() {
        auto read32 = [this](size_t at) {
            // Font files store numbers with the high byte first. The casts to uint8_t come before
            // the shifts because char may be signed, and a byte of 0x80 or more would otherwise
            // spread ones over the upper bits.
            return uint32_t(uint8_t(font_[at])) << 24 | uint32_t(uint8_t(font_[at + 1])) << 16 |
                   uint32_t(uint8_t(font_[at + 2])) << 8 | uint32_t(uint8_t(font_[at + 3]));
        };
        // Bytes 4 and 5 of the file hold the number of tables. Their records follow from byte 12
        // and take 16 bytes each, so record 2 starts at 12 + 32 = 44.
        const int tables = uint8_t(font_[4]) << 8 | uint8_t(font_[5]);
        for (int i = 0; i < tables; ++i) {
            const size_t entry = 12 + 16 * size_t(i);
            if (font_.compare(entry, 4, "OS/2") == 0) {
                // A record holds the tag, a checksum and, at byte 8, the table's offset in the
                // file. The two code-page fields of this table are 4 bytes each and start at its
                // byte 78.
                std::memset(font_.data() + read32(entry + 8) + 78, 0, 8);
                return;
            }
        }
        FAIL() << "no OS/2 table";
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        // The stream is closed at the end of the statement, so the bytes are on disk before the
        // path is given to the font system.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path folder_;
    std::string font_;
};

TEST_F(UserFonts, RegisteredFileIsFoundByItsFamilyUntilUnregistered) {
    const std::string path = writeFile("Tests.ttf", font_);
    // The file already exists, but a file alone is not enough: its family is found only after
    // registering.
    EXPECT_FALSE(open(kFamily));
    ASSERT_TRUE(system_->registerFontFile(path));
    EXPECT_TRUE(system_->registerFontFile(path)); // twice is once

    const auto regular = open(kFamily, 32);
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->family(), kFamily);
    // Bold and italic it lacks are synthesised.
    const auto bold = open(kFamily, 32, true);
    ASSERT_TRUE(bold);
    EXPECT_GT(bold->widths(U'l')->b, regular->widths(U'l')->b);

    // One call undoes both registrations, and the second call finds nothing left to remove.
    EXPECT_TRUE(system_->unregisterFontFile(path));
    EXPECT_FALSE(system_->unregisterFontFile(path));
    EXPECT_FALSE(open(kFamily));
    // A face still open keeps working once its file is gone from the lookup.
    EXPECT_GT(bold->widths(U'x')->b, 0);
    EXPECT_TRUE(open("Arial"));
}

TEST_F(UserFonts, FaceWithoutCodePageRangesIsJudgedByItsCharacters) {
    clearCodePageRanges();
    const std::string path = writeFile("Tests.ttf", font_);
    ASSERT_TRUE(system_->registerFontFile(path));
    // With the ranges cleared the face can only be judged by the characters it holds. The answers
    // for 204 and 177 must come out as true and false on that basis alone.
    for (const auto& [charset, covered] : {std::pair{0, true}, {204, true}, {177, false}, {128, false}}) {
        FaceRequest request{kFamily, 16};
        request.charset = charset;
        EXPECT_EQ(bool(system_->openFace(request)), covered) << "charset " << charset;
    }
    // The system is shared by the suite, so a registration left behind would let the next test
    // find the family before it registers anything.
    EXPECT_TRUE(system_->unregisterFontFile(path));
}

TEST_F(UserFonts, BrokenFilesAreRefusedWithATrace) {
    const std::string empty = writeFile("Empty.ttf", "");
    const std::string garbage = writeFile("Garbage.ttf", std::string(4096, '\x5a'));
    // A real font's first kilobyte: the tables it points to are cut off.
    const std::string truncated = writeFile("Truncated.ttf", font_.substr(0, 1024));
    const std::string missing = (folder_ / "Missing.ttf").string();

    // Four kinds of failure take the same path: no bytes, bytes that are no font, a font cut short
    // and a file that does not exist. Each message must name the file, so that a player's broken
    // font can be found.
    for (const std::string& path : {empty, garbage, truncated, missing}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(system_->registerFontFile(path)) << path;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(path), std::string::npos) << path;
    }
    // A refused file leaves no entry behind, so there is nothing to unregister.
    EXPECT_FALSE(system_->unregisterFontFile(garbage));
    const auto arial = open("Arial");
    ASSERT_TRUE(arial);
    // After four failures the system must still open and measure an ordinary face.
    EXPECT_TRUE(arial->widths(U'A'));
}

} // namespace
} // namespace platform::text
