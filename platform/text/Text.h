#pragma once
// Text for the game's run-time glyph atlases: find a font face by family, weight, slant and
// character set, read its line metrics and per character its A/B/C widths and an 8-bit coverage
// image drawn where the caller wants it in its own buffer; and the single-byte code pages that
// name which characters a character set holds. Sizes, positions and widths are whole pixels.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

constexpr int kMaxFaceHeight = 4096;

// What a font spec asks for once its style tokens are read.
struct FaceRequest {
    std::string family;     // "Arial", "Courier New", or the family of a registered font file
    int height = 16;        // character cell height in pixels: ascent + descent, 1 to kMaxFaceHeight
    bool bold = false;
    bool italic = false;
    bool underline = false; // drawn by Face::draw under each character, across its advance
    bool strikeOut = false; // likewise, through the middle of the lower-case letters
    int charset = 0;        // Windows charset number the face must cover: 0 Western, 204 Cyrillic, ...
};

struct FaceMetrics {
    int ascent = 0;          // cell top to baseline
    int descent = 0;         // baseline to cell bottom
    int height = 0;          // ascent + descent
    int internalLeading = 0; // height minus the em size: room for accents inside the cell
    int externalLeading = 0; // extra space the face wants between lines
    int averageWidth = 0;    // of the face's average character
};

// The horizontal layout of one character: `a` blank before the ink, `b` ink width, `c` blank after
// it (either blank may be negative); its advance is a + b + c.
struct GlyphWidths {
    int a = 0;
    int b = 0;
    int c = 0;
};

// A caller's 8-bit coverage buffer (0 nothing, 255 full ink); `pitch` bytes from one row to the next.
struct CoverageBitmap {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

class Face {
public:
    virtual ~Face() = default;

    // The family actually loaded: "Liberation Sans" for a request of "Arial".
    virtual const std::string& family() const = 0;
    virtual const FaceMetrics& metrics() const = 0;
    // Control characters (below U+0020) have none: they are never drawn as text.
    virtual bool hasGlyph(char32_t codePoint) const = 0;
    // Empty when the face has no glyph for the character.
    virtual std::optional<GlyphWidths> widths(char32_t codePoint) const = 0;
    // Draws the character with its cell's top-left corner (advance origin, ascent above the
    // baseline) at (x, y), clipped to the target; ink lands from x + a. Coverage already in the
    // target is kept where it is stronger. Nothing is drawn for a character without glyph. An
    // underline or strike-out runs across the whole advance; to keep it and the ink inside one
    // atlas cell, pass a view of that cell (its first pixel, its size, the atlas pitch).
    virtual void draw(char32_t codePoint, CoverageBitmap target, int x, int y) const = 0;
};

class FontSystem {
public:
    virtual ~FontSystem() = default;

    // Font files the game brings with it, found by their family names from then on. False, with a
    // trace, for a file that is missing or holds no usable face.
    virtual bool registerFontFile(const std::string& path) = 0;
    virtual bool unregisterFontFile(const std::string& path) = 0;

    // Null when neither a registered file nor one of the packaged faces has that family (common
    // Windows families stand for their packaged look-alikes, "Arial" for Liberation Sans), or when
    // the face does not cover the requested charset; the caller then picks its own fallback face.
    // Null too, with a trace, for a height outside 1 to kMaxFaceHeight. A missing bold or italic
    // style is synthesised.
    virtual std::unique_ptr<Face> openFace(const FaceRequest& request) = 0;
};

// Faces from the packaged Liberation and DejaVu families and the registered files, through
// fontconfig and FreeType; whatever else the machine has installed is not looked at, so text looks
// the same everywhere.
std::unique_ptr<FontSystem> createFontSystem();

// The process's font system, shared by whoever registers the game's font files and whoever builds
// atlases from them: created with createFontSystem() on first use.
FontSystem& fontSystem();
// Puts another font system in its place (tests install a FakeFontSystem) and returns the one it
// replaces, which may be null; null puts the real one back at the next use.
std::unique_ptr<FontSystem> replaceFontSystem(std::unique_ptr<FontSystem> system);

// ---- Character sets and code pages -------------------------------------------------------------

// The code page of a Windows charset number (0 Western 1252, 238 Central European 1250, 204
// Cyrillic 1251, 2 symbol 42, ...); 1252 for a charset that names none.
int codePageOfCharset(int charset);

struct CodePageTable {
    static constexpr char32_t kUnmapped = 0xFFFFFFFF;
    // The character of each byte read alone; kUnmapped where the code page defines none (the gaps
    // of 1252, the lead bytes of the double-byte pages).
    std::array<char32_t, 256> toUnicode{};
};

// Empty, with a trace, when the code page is unknown here.
std::optional<CodePageTable> loadCodePage(int codePage);

// Text in a single-byte code page (or the single-byte part of a double-byte one) as UTF-8; bytes
// the page does not define become '?'. Empty for an unknown code page.
std::string codePageToUtf8(int codePage, std::string_view bytes);

} // namespace platform::text
