/*
 * Turns a face name and a cell height into packed glyph cells and a white texture whose alpha
 * holds the coverage. BuildFontAtlas runs the stages in a fixed order: each charset opens a face
 * and measures the code units it is first to supply, PackGlyphs places the cells at growing sizes,
 * and RenderAtlas draws each cell with the face that measured it. AtlasBuilder carries the open
 * faces and the supplier table from measuring to drawing, so it must live until the image is done.
 */
#include "Engine/render/OvFontAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "platform/text/Text.h"

namespace
{
constexpr int32_t kMaxAtlasSize = 2048;
constexpr int16_t kNoSupplier = -1;

// One character set's face while an atlas is built.
struct CharsetRecord
{
    OvString faceName;  // as asked for, style tokens included
    int32_t height = 0;
    int32_t charset = 0;
    int32_t codePage = 1252;
    std::unique_ptr<platform::text::Face> face;
};

struct AtlasBuilder
{
    OvFont& font;
    std::vector<CharsetRecord> charsets;
    // Per code unit, the index in charsets of the record that measured it. An index stays valid
    // when charsets grows and moves its records; a pointer would not.
    std::vector<int16_t> supplier = std::vector<int16_t>(OvFont::kGlyphCount, kNoSupplier);
};

// Takes "$B", "$I", "$U" and "$S" (each once) out of the face name into the request.
platform::text::FaceRequest RequestOf(const OvString& face, int32_t height, int32_t charset)
{
    platform::text::FaceRequest request;
    std::string family = face.Text();
    auto take = [&family](const char* token) {
        // Erases the first occurrence only: "Arial$B$I" gives bold, italic and the family "Arial",
        // while a second "$B" would stay in the family name.
        const size_t at = family.find(token);
        if (at == std::string::npos)
            return false;
        family.erase(at, 2);
        return true;
    };
    request.bold = take("$B");
    request.italic = take("$I");
    request.underline = take("$U");
    request.strikeOut = take("$S");
    request.family = family;
    request.height = height;
    request.charset = charset;
    return request;
}

// The record's face: the one asked for, else the default Unicode face at its scale.
bool OpenCharsetFace(CharsetRecord& record)
{
    const OvString& unicodeFace = *OvConfig::GetString(OvString("UI.Fonts.DefaultUnicodeFontName"), OvString("Arial"));
    const float unicodeScale = *OvConfig::GetFloat(OvString("UI.Fonts.DefaultUnicodeFontScale"), 1.0f);
    const int32_t askedHeight = record.height;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // A cell as tall as the largest atlas can never be packed: not worth opening a face for.
        if (record.height + 2 < kMaxAtlasSize)
            record.face = platform::text::fontSystem().openFace(RequestOf(record.faceName, record.height, record.charset));
        if (record.face)
            return true;
        // The default face gets no second try, so when it was asked for by name the scale is never
        // applied. On the second pass this test also ends the loop.
        if (record.faceName == unicodeFace)
            return false;
        record.faceName = unicodeFace;
        record.height = RoundToInt(askedHeight * static_cast<double>(unicodeScale));
    }
    return false;
}

// Fills the glyph records of the code units this charset is the first to supply.
bool BuildCharsetFont(AtlasBuilder& builder, const OvString& face, int32_t height, int32_t charset)
{
    CharsetRecord& record = builder.charsets.emplace_back();
    record.faceName = face;
    record.height = height;
    record.charset = charset;
    record.codePage = platform::text::codePageOfCharset(charset);
    if (!OpenCharsetFace(record))
        return false;

    const auto table = platform::text::loadCodePage(record.codePage);
    if (!table)
        return true;  // traced by the text layer; this charset supplies nothing
    const platform::text::FaceMetrics& metrics = record.face->metrics();
    const int16_t index = static_cast<int16_t>(builder.charsets.size() - 1);
    for (const char32_t codePoint : table->toUnicode)
    {
        // The range test must come first, since the code point then indexes supplier. A unit that
        // an earlier charset supplied keeps that charset's face.
        if (codePoint > 0xFFFF || builder.supplier[codePoint] != kNoSupplier)
            continue;  // unmapped bytes are above U+FFFF too
        const auto widths = record.face->widths(codePoint);
        if (!widths)
            continue;
        OvGlyph& glyph = builder.font.glyphs[codePoint];
        glyph = OvGlyph{};
        // The cell gets one spare column on each side of the ink while the advance stays the same:
        // widths 2, 7, 1 become 1, 9, 0, and both add up to 10.
        glyph.a = widths->a - 1;
        glyph.w = widths->b + 2;
        glyph.c = widths->c - 1;
        glyph.h = metrics.height + metrics.externalLeading;
        builder.supplier[codePoint] = index;
    }
    return true;
}

// Charset 0 first, then "UI.Fonts.Charsets" in order up to its first empty field, each once.
std::vector<int32_t> CharsetList()
{
    std::vector<int32_t> list{0};
    const OvString& extra = *OvConfig::GetString(OvString("UI.Fonts.Charsets"), OvString());
    for (int32_t n = 0;; ++n)
    {
        // "204,0,204,,161" gives 0, 204: the repeats are skipped and the empty field ends the list
        // before 161.
        const OvString field = extra.Field(',', n);
        if (field.IsEmpty())
            break;
        const int32_t charset = field.ToInt(10);
        if (std::find(list.begin(), list.end(), charset) == list.end())
            list.push_back(charset);
    }
    return list;
}

// Needs the positions PackGlyphs set for this same width and height. The builder is const, but du
// and dv are still written through its font reference.
OvFontAtlasImage RenderAtlas(const AtlasBuilder& builder, int32_t width, int32_t height)
{
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    for (int32_t unit = 0; unit < OvFont::kGlyphCount; ++unit)
    {
        OvGlyph& glyph = builder.font.glyphs[unit];
        if (!glyph.Exists() || builder.supplier[unit] == kNoSupplier)
            continue;
        glyph.du = static_cast<float>(glyph.w) / width;
        glyph.dv = static_cast<float>(glyph.h) / height;
        // Drawn into a view of its own cell, so that nothing (an underline across the advance,
        // an overhang) spills into a neighbour.
        const int32_t cellWidth = std::min(glyph.w, width - glyph.x);
        const int32_t cellHeight = std::min(glyph.h, height - glyph.y);
        const platform::text::CoverageBitmap cell{&coverage[static_cast<size_t>(glyph.y) * width + glyph.x],
                                                  cellWidth, cellHeight, width};
        // The offset undoes the bearing: ink starting 2 right of the pen has a = 1, is drawn at -1
        // and so begins in column 1, after the spare column.
        builder.charsets[builder.supplier[unit]].face->draw(static_cast<char32_t>(unit), cell, -glyph.a, 0);
    }

    OvFontAtlasImage image;
    image.width = width;
    image.height = height;
    image.texels.resize(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i)
        image.texels[i] = (static_cast<uint32_t>(coverage[i]) << 24) | 0x00FFFFFFu;
    return image;
}
}  // namespace

int32_t RoundToInt(double value)
{
    // Only NaN differs from itself. It would slip past both limit tests below and reach a cast
    // that is undefined for it.
    if (!(value == value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Moves a pen along rows. With 10 x 12 glyphs in 32 x 32, x runs 1, 12, then 23 + 10 + 1 passes
// 32, so the third glyph goes to x 1, y 14. A failed call leaves the glyphs partly placed; the
// next call places them again from the start.
bool PackGlyphs(OvGlyph* glyphs, int32_t width, int32_t height)
{
    int32_t penX = 1;
    int32_t penY = 1;
    int32_t rowHeight = 0;
    for (int32_t unit = 0; unit < OvFont::kGlyphCount; ++unit)
    {
        OvGlyph& glyph = glyphs[unit];
        if (!glyph.Exists())
            continue;
        if (penY + glyph.h + 1 >= height)
            return false;
        if (penX + glyph.w + 1 >= width)
        {
            // A row ends below its tallest glyph, so charsets of different heights never overlap.
            penX = 1;
            penY += std::max(rowHeight, glyph.h) + 1;
            rowHeight = 0;
            if (penY + glyph.h + 1 >= height || penX + glyph.w + 1 >= width)
                return false;
        }
        glyph.x = penX;
        glyph.y = penY;
        glyph.u = static_cast<float>(penX) / width;
        glyph.v = static_cast<float>(penY) / height;
        penX += glyph.w + 1;
        rowHeight = std::max(rowHeight, glyph.h);
    }
    return true;
}

bool BuildFontAtlas(OvFont& font, const OvString& face, int32_t height, int32_t target)
{
    OvFontHost* host = OvGetFontHost();
    if (!host || height < 1)
        return false;
    font.faceName = face;
    font.height = height;
    font.scale = static_cast<float>(target) / static_cast<float>(height);
    // Clears an earlier build's glyphs, which would otherwise be packed without a supplier.
    std::fill(font.glyphs.get(), font.glyphs.get() + OvFont::kGlyphCount, OvGlyph{});

    AtlasBuilder builder{font, {}};
    for (const int32_t charset : CharsetList())
        if (!BuildCharsetFont(builder, face, height, charset))
            return false;
    font.faceName = builder.charsets.front().faceName;
    font.lineHeight = font.glyphs[' '].h;

    // Grows width first, then height: 32 x 32, 64 x 32, 64 x 64, up to 2048 x 2048, where doubling
    // the width would pass the limit and the build fails.
    int32_t width = 32;
    int32_t atlasHeight = 32;
    while (!PackGlyphs(font.glyphs.get(), width, atlasHeight))
    {
        if (atlasHeight < width)
            atlasHeight *= 2;
        else if (width * 2 > kMaxAtlasSize)
            return false;
        else
            width *= 2;
    }

    const OvFontAtlasImage image = RenderAtlas(builder, width, atlasHeight);
    // The old texture is kept until the new image is rendered.
    if (font.texture)
        host->ReleaseAtlasTexture(font.texture);
    font.texture = host->CreateAtlasTexture(image);
    return font.texture != nullptr;
}
