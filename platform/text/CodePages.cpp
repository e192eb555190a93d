/*
 * Builds 256-entry tables from byte to Unicode code point and uses them to turn code-page text
 * into UTF-8. loadCodePage asks iconv about each byte on its own, except for the symbol page,
 * which is computed here. codePageToUtf8 loads its table anew on each call and keeps nothing
 * between calls.
 */
#include "platform/text/Text.h"

#include <cstdio>
#include <iconv.h>
#include <string>

namespace platform::text {

namespace {

constexpr int kSymbolCodePage = 42;

struct CharsetCodePage {
    int charset;
    int codePage;
};

// The charsets a font signature can name, with their code pages.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {0, 1252},   {2, kSymbolCodePage}, {128, 932}, {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253},          {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251},          {222, 874},  {238, 1250},
};

// Symbol fonts keep their glyphs in the private-use block at U+F000.
CodePageTable symbolTable() {
    CodePageTable table;
    // Bytes below 0x20 keep their own value; the rest move up, so 0x41 becomes U+F041.
    for (int byte = 0; byte < 256; ++byte)
        table.toUnicode[byte] = byte < 0x20 ? char32_t(byte) : char32_t(0xF000 + byte);
    return table;
}

// One byte through iconv; the flush is needed by pages that hold a letter back for a combining
// mark that may follow (1258).
char32_t convertByte(iconv_t converter, unsigned char byte) {
    // Puts the converter back in its initial state, so that a byte that failed or was held back
    // cannot affect the next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in = char(byte);
    unsigned char out[8] = {};
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // A lead byte of a double-byte page, such as 0x81 in 932, is incomplete on its own; iconv
    // reports an error and the entry stays unmapped.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return CodePageTable::kUnmapped;
    if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return CodePageTable::kUnmapped;
    // Exactly one character, or the byte has no meaning of its own.
    if (sizeof out - outLeft != 4)
        return CodePageTable::kUnmapped;
    // The output is little-endian: AC 20 00 00 gives U+20AC.
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

} // namespace

int codePageOfCharset(int charset) {
    for (const CharsetCodePage& entry : kCharsetCodePages)
        if (entry.charset == charset)
            return entry.codePage;
    // A charset without a row, such as 1, is treated as 1252.
    return 1252;
}

std::optional<CodePageTable> loadCodePage(int codePage) {
    if (codePage == kSymbolCodePage)
        return symbolTable();
    const std::string name = "CP" + std::to_string(codePage);
    // Naming the byte order keeps iconv from writing a byte order mark, which would break
    // convertByte's test for exactly four bytes.
    iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    if (converter == iconv_t(-1)) {
        std::fprintf(stderr, "platform/text: code page %d is not known to iconv\n", codePage);
        return std::nullopt;
    }
    CodePageTable table;
    for (int byte = 0; byte < 256; ++byte)
        table.toUnicode[byte] = convertByte(converter, static_cast<unsigned char>(byte));
    iconv_close(converter);
    return table;
}

namespace {

// Picks the shortest form for the code point: U+20AC lies below 0x10000 and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | codePoint >> 6);
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | codePoint >> 12);
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | codePoint >> 18);
        out += char(0x80 | (codePoint >> 12 & 0x3F));
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string codePageToUtf8(int codePage, std::string_view bytes) {
    const auto table = loadCodePage(codePage);
    // An unknown page gives an empty string, just as empty input does.
    if (!table)
        return {};
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        // Plain char may be signed; the cast keeps the index within 0 to 255.
        const char32_t codePoint = table->toUnicode[static_cast<unsigned char>(byte)];
        appendUtf8(out, codePoint == CodePageTable::kUnmapped ? U'?' : codePoint);
    }
    return out;
}

} // namespace platform::text
