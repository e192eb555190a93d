#pragma once
// A face loaded through FreeType at the cell height a FaceRequest names. Only the font system's
// own files include this.

#include "platform/text/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string>

namespace platform::text {

// One FreeType library for a font system and every face opened from it, which may outlive it.
// The handle is null, after a trace, when FreeType did not start.
class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library handle() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

// Where to find a face inside a file, and which styles the file lacks.
struct FaceSource {
    std::string file;
    int index = 0;
    std::string family;
    bool emboldening = false;
    bool slanting = false;
};

class FreeTypeFace final : public Face {
public:
    // Null, with a trace, when FreeType cannot use the file.
    static std::unique_ptr<FreeTypeFace> open(std::shared_ptr<FreeTypeLibrary> library,
                                              const FaceSource& source, const FaceRequest& request);
    ~FreeTypeFace() override;

    // Whether the face holds the characters of a Windows charset: the code pages its OS/2 table
    // names, or for a face that names none, most characters of the charset's code page.
    bool coversCharset(int charset) const;

    const std::string& family() const override { return family_; }
    const FaceMetrics& metrics() const override { return metrics_; }
    bool hasGlyph(char32_t codePoint) const override;
    std::optional<GlyphWidths> widths(char32_t codePoint) const override;
    void draw(char32_t codePoint, CoverageBitmap target, int x, int y) const override;

private:
    struct Line {
        int top = 0; // rows below the cell top
        int thickness = 0;
    };

    FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, FT_Face face, const FaceSource& source,
                 const FaceRequest& request);
    void measure(int cellHeight);
    // Loads and renders the glyph into the face's slot, unless it is there already from the last
    // call (an atlas asks for a character's widths and then draws it); false without glyph.
    bool render(char32_t codePoint) const;
    GlyphWidths slotWidths() const;
    static void fillRows(CoverageBitmap target, int left, int right, int top, int rows);

    std::shared_ptr<FreeTypeLibrary> library_;
    FT_Face face_;
    std::string family_;
    bool emboldening_;
    bool slanting_;
    bool underline_;
    bool strikeOut_;
    FaceMetrics metrics_;
    Line underlineLine_;
    Line strikeOutLine_;
    mutable std::optional<char32_t> rendered_;
};

} // namespace platform::text
