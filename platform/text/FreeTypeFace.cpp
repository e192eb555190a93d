/*
 * Opens one face of a font file, scales it to a cell height in pixels, and measures and draws its
 * glyphs. The constructor runs measure, which sets the pixel size that glyph loading needs. widths
 * and draw both go through render, which leaves the bitmap in the face's single glyph slot and
 * remembers its code point, so drawing a glyph just after measuring it does not render it again.
 * Because these const methods change the slot, a face must not be used by two threads at once.
 */
#include "platform/text/FreeTypeFace.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::text {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double value) { return int(std::lround(value)); }

int pixelsFrom26Dot6(FT_Pos value) { return int((value + 32) >> 6); }

struct CodePageBit {
    int codePage;
    int bit;
};

// The bits of the OS/2 table's first code-page range word.
constexpr CodePageBit kCodePageBits[] = {
    {1252, 0},  {1250, 1},  {1251, 2},  {1253, 3},  {1254, 4},  {1255, 5},  {1256, 6}, {1257, 7},
    {1258, 8},  {874, 16},  {932, 17},  {936, 18},  {949, 19},  {950, 20},  {1361, 21}, {42, 31},
};

} // namespace

// A failed start leaves a null handle, which FreeTypeFace::open checks before using the library.
FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        std::fprintf(stderr, "platform/text: FreeType did not start; no font face can be opened\n");
        library_ = nullptr;
    }
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_)
        FT_Done_FreeType(library_);
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::open(std::shared_ptr<FreeTypeLibrary> library,
                                                 const FaceSource& source, const FaceRequest& request) {
    FT_Face face = nullptr;
    if (!library->handle())
        return nullptr;
    if (FT_New_Face(library->handle(), source.file.c_str(), source.index, &face) != 0) {
        std::fprintf(stderr, "platform/text: cannot load font file '%s'\n", source.file.c_str());
        return nullptr;
    }
    // measure divides by units_per_EM, so a face where it is zero must not reach the constructor.
    // Until the constructor takes the face over, closing it is up to this function.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        std::fprintf(stderr, "platform/text: font file '%s' has no scalable outlines\n",
                     source.file.c_str());
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(library), face, source, request));
}

FreeTypeFace::FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, FT_Face face,
                           const FaceSource& source, const FaceRequest& request)
    : library_(std::move(library)), face_(face), family_(source.family),
      emboldening_(source.emboldening), slanting_(source.slanting), underline_(request.underline),
      strikeOut_(request.strikeOut) {
    measure(request.height);
}

// The member library_ is released only after this body, so the library is still running when the
// face is closed.
FreeTypeFace::~FreeTypeFace() { FT_Done_Face(face_); }

// The requested height is the whole cell, as Windows fonts have always been sized: the em is
// scaled so that the face's Windows ascent and descent fill it, and the glyphs are hinted at that
// whole-pixel em.
void FreeTypeFace::measure(int cellHeight) {
    // Either table is null when the font does not have it, hence the fallbacks below.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    const bool windowsMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    const double unitsAscent = windowsMetrics ? os2->usWinAscent : face_->ascender;
    // The Windows descent counts downward as a positive number, while FreeType's descender is
    // negative below the baseline and needs its sign turned.
    const double unitsDescent = windowsMetrics ? os2->usWinDescent : -face_->descender;
    const double unitsCell = std::max(1.0, unitsAscent + unitsDescent);
    const double unitsPerEm = face_->units_per_EM;

    // With 2048 units per em, ascent 1854 and descent 434, a cell of 16 gives 16 * 2048 / 2288 =
    // 14.3, so an em of 14. Ascent and descent become 13 and 3, and the internal leading 16 - 14 =
    // 2.
    const int em = std::max(1, roundToInt(cellHeight * unitsPerEm / unitsCell));
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(em));
    const double scale = em / unitsPerEm;

    metrics_.ascent = roundToInt(unitsAscent * scale);
    metrics_.descent = roundToInt(unitsDescent * scale);
    // Summed from rounded parts, so it can differ from the request: with the same font a cell of
    // 13 gives an em of 12 and 11 + 3 = 14.
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = std::max(0, metrics_.height - em);
    // The line gap minus what the Windows cell already adds over the typographic one.
    const double lineGap = hhea ? hhea->Line_Gap : 0.0;
    const double typographicCell = hhea ? hhea->Ascender - hhea->Descender : unitsCell;
    // With a line gap of 200, a Windows cell 100 units taller than the typographic one and a scale
    // of 0.01, one pixel remains.
    metrics_.externalLeading = std::max(0, roundToInt((lineGap - (unitsCell - typographicCell)) * scale));
    metrics_.averageWidth = os2 && os2->xAvgCharWidth > 0 ? roundToInt(os2->xAvgCharWidth * scale)
                                                          : roundToInt(face_->max_advance_width * scale / 2);

    const int baseline = metrics_.ascent;
    // At least one pixel, so that the line does not vanish at small sizes. Half of it is taken off
    // to get from the centre to the top row: position -300, thickness 200, scale 0.01 and baseline
    // 13 give a top of 13 + 3 - 1 = 15.
    const int underlineThickness = std::max(1, roundToInt(face_->underline_thickness * scale));
    // FreeType gives the centre of the underline stroke, negative below the baseline.
    underlineLine_ = {baseline + roundToInt(-face_->underline_position * scale - underlineThickness / 2.0),
                      underlineThickness};
    // The OS/2 position is the top of the stroke, measured up from the baseline, so no half
    // thickness is taken off. Without usable values the line sits 0.3 em above the baseline with
    // the underline's thickness.
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        const int thickness = std::max(1, roundToInt(os2->yStrikeoutSize * scale));
        strikeOutLine_ = {baseline - roundToInt(os2->yStrikeoutPosition * scale), thickness};
    } else {
        strikeOutLine_ = {baseline - roundToInt(em * 0.3), underlineThickness};
    }
}

// Goes by the code pages the font declares, if it declares any; otherwise it counts how many of
// the page's characters have glyphs.
bool FreeTypeFace::coversCharset(int charset) const {
    const int codePage = codePageOfCharset(charset);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // Version 0 of the table has no code-page fields, and two zero words declare nothing, so both
    // cases fall through to the count.
    if (os2 && os2->version != 0xFFFF && os2->version >= 1 &&
        (os2->ulCodePageRange1 | os2->ulCodePageRange2) != 0) {
        for (const CodePageBit& entry : kCodePageBits)
            if (entry.codePage == codePage)
                return (os2->ulCodePageRange1 >> entry.bit & 1) != 0;
        return false;
    }
    const auto table = loadCodePage(codePage);
    if (!table)
        return false;
    int defined = 0, present = 0;
    for (int byte = 0x20; byte < 256; ++byte) {
        const char32_t codePoint = table->toUnicode[byte];
        if (codePoint == CodePageTable::kUnmapped)
            continue;
        ++defined;
        present += hasGlyph(codePoint);
    }
    // Three quarters of the defined characters are enough: of 200, 150 pass and 149 do not.
    // Without the first test a page with nothing defined would pass as 0 >= 0.
    return defined > 0 && present * 4 >= defined * 3;
}

// Index 0 is the font's missing-glyph shape. Control characters are refused even if the font maps
// them.
bool FreeTypeFace::hasGlyph(char32_t codePoint) const {
    return codePoint >= 0x20 && FT_Get_Char_Index(face_, codePoint) != 0;
}

bool FreeTypeFace::render(char32_t codePoint) const {
    if (rendered_ == codePoint)
        return true;
    // Loading overwrites the slot, so the old code point is forgotten first; after a failure,
    // render must not take the slot's contents for the earlier glyph.
    rendered_.reset();
    if (!hasGlyph(codePoint))
        return false;
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    // Embedded bitmaps are skipped so that the slot holds an outline, which the slanting and
    // emboldening below work on before it is rendered.
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slanting_)
        FT_GlyphSlot_Oblique(slot);
    if (emboldening_)
        FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    rendered_ = codePoint;
    return true;
}

// Valid only after a successful render. An advance of 576 units (9 pixels) with 7 columns of ink
// starting at 1 gives 1, 7, 1. The three add up to the advance, so c turns negative when ink
// reaches past it; without ink, c is the whole advance.
GlyphWidths FreeTypeFace::slotWidths() const {
    const FT_GlyphSlot slot = face_->glyph;
    const int advance = pixelsFrom26Dot6(slot->advance.x);
    const int ink = int(slot->bitmap.width);
    const int before = ink > 0 ? slot->bitmap_left : 0;
    return {before, ink, advance - before - ink};
}

std::optional<GlyphWidths> FreeTypeFace::widths(char32_t codePoint) const {
    if (!render(codePoint))
        return std::nullopt;
    return slotWidths();
}

void FreeTypeFace::fillRows(CoverageBitmap target, int left, int right, int top, int rows) {
    left = std::max(left, 0);
    right = std::min(right, target.width);
    for (int row = std::max(top, 0); row < std::min(top + rows, target.height); ++row)
        std::fill(target.pixels + row * target.pitch + left, target.pixels + row * target.pitch + right,
                  std::uint8_t(255));
}

void FreeTypeFace::draw(char32_t codePoint, CoverageBitmap target, int x, int y) const {
    if (!target.pixels || !render(codePoint))
        return;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    const int left = x + face_->glyph->bitmap_left;
    // y is the top of the cell and bitmap_top counts up from the baseline: with y 0, ascent 13 and
    // bitmap_top 10 the glyph starts in row 3.
    const int top = y + metrics_.ascent - face_->glyph->bitmap_top;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        const int targetRow = top + row;
        if (targetRow < 0 || targetRow >= target.height)
            continue;
        // Rows are pitch bytes apart, which may be more than the width.
        const std::uint8_t* source = bitmap.buffer + row * bitmap.pitch;
        std::uint8_t* destination = target.pixels + targetRow * target.pitch;
        for (int column = 0; column < int(bitmap.width); ++column) {
            const int targetColumn = left + column;
            // Keeping the larger value preserves the ink of a neighbour that overlaps this glyph.
            // It also means that draw never clears old contents.
            if (targetColumn >= 0 && targetColumn < target.width)
                destination[targetColumn] = std::max(destination[targetColumn], source[column]);
        }
    }
    // The lines run under the whole advance, as they join up along a word.
    const GlyphWidths widths = slotWidths();
    const int advance = widths.a + widths.b + widths.c;
    if (underline_)
        fillRows(target, x, x + advance, y + underlineLine_.top, underlineLine_.thickness);
    if (strikeOut_)
        fillRows(target, x, x + advance, y + strikeOutLine_.top, strikeOutLine_.thickness);
}

} // namespace platform::text
