/*
 * Checks the way from old single-byte text to Unicode in three layers: a charset number picks a
 * code page, loadCodePage gives a table with one character per byte, and codePageToUtf8 converts
 * whole strings. A byte without a character of its own is kUnmapped in the table and becomes a
 * question mark in converted text.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

constexpr char32_t kUnmapped = CodePageTable::kUnmapped;

TEST(CodePages, CharsetsNameTheirCodePages) {
    const struct {
        int charset;
        // Charset 99 stands for an unknown number, which falls back to page 1252.
        int codePage;
    } cases[] = {{0, 1252}, {1, 1252}, {2, 42}, {238, 1250}, {204, 1251}, {161, 1253},
                 {162, 1254}, {128, 932}, {222, 874}, {99, 1252}};
    for (const auto& c : cases)
        EXPECT_EQ(codePageOfCharset(c.charset), c.codePage) << "charset " << c.charset;
}

TEST(CodePages, BytesMapToTheirCharacters) {
    // Page 42 moves printable bytes into the private use area, 0xF000 + 0x41 = 0xF041, but leaves
    // control characters such as the line feed alone.
    const struct {
        int codePage;
        unsigned byte;
        char32_t unicode;
    } cases[] = {
        {1252, 0x41, U'A'},     {1252, 0x80, U'\u20AC'}, {1252, 0x9F, U'\u0178'}, {1252, 0xE9, U'\u00E9'},
        {1252, 0x00, U'\0'},    {1252, 0x81, kUnmapped}, {1252, 0x8D, kUnmapped}, {1250, 0x8A, U'\u0160'},
        {1251, 0xC0, U'\u0410'}, {1253, 0xC1, U'\u0391'}, {874, 0xA1, U'\u0E01'},
        // 1258 holds a letter back for a following combining mark; alone it still converts.
        {1258, 0x41, U'A'},     {1258, 0xEC, U'\u0301'},
        // Shift-JIS: half-width katakana stand alone, lead bytes do not.
        {932, 0xB1, U'\uFF71'}, {932, 0x82, kUnmapped},  {42, 0x41, U'\uF041'},    {42, 0x0A, U'\n'},
    };
    for (const auto& c : cases) {
        const auto table = loadCodePage(c.codePage);
        ASSERT_TRUE(table) << c.codePage;
        EXPECT_EQ(uint32_t(table->toUnicode[c.byte]), uint32_t(c.unicode))
            << "code page " << c.codePage << " byte 0x" << std::hex << c.byte;
    }
}

TEST(CodePages, WesternPageDefinesAllButFiveUpperBytes) {
    const auto table = loadCodePage(1252);
    ASSERT_TRUE(table);
    int unmapped = 0;
    // In this page the undefined bytes are 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
    for (int byte = 0x20; byte < 256; ++byte)
        unmapped += table->toUnicode[byte] == kUnmapped;
    EXPECT_EQ(unmapped, 5);
}

TEST(CodePages, TextConvertsToUtf8) {
    // The literal "a\x81" "b" is split because the compiler would otherwise read the b as a
    // further hex digit. The text with a zero byte needs an explicit length, or it would end at
    // that byte.
    const struct {
        int codePage;
        std::string_view bytes;
        std::string_view utf8;
    } cases[] = {
        {1252, "Lap 3", "Lap 3"},
        {1252, "Caf\xE9 \x80", "Caf\u00E9 \u20AC"},
        {1252, "a\x81" "b", "a?b"},
        {1251, "\xCF\xF0\xE8", "\u041F\u0440\u0438"},
        {932, "\xB1\x82", "\uFF71?"},
        {1252, std::string_view("\0x", 2), std::string_view("\0x", 2)},
        {1252, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codePageToUtf8(c.codePage, c.bytes), c.utf8) << c.codePage << " " << c.bytes;
}

TEST(CodePages, UnknownCodePageIsEmpty) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadCodePage(12345));
    EXPECT_EQ(codePageToUtf8(12345, "abc"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("12345"), std::string::npos);
}

} // namespace
} // namespace platform::text
