/*
 * Turns "face:size" names into cached fonts, and measures and draws text with them as glyph quads.
 * `GetFont` expands the name, looks it up in the shared cache and on a miss has `ParseFontSpec`
 * size and build the atlas. Measuring and drawing both read text through `NextToken` and
 * `GlyphOf`, so they agree on breaks and on skipped characters. Drawing does no wrapping itself:
 * measuring first writes line feeds into the text, and the draw loop then meets them as ordinary
 * breaks.
 */
#include "Engine/render/OvFont.h"

#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvHashMap.h"
#include "Engine/render/OvFontAtlas.h"

namespace
{
OvFontHost* fontHost = nullptr;
// Expanded spec (case-sensitive) to font; constant-initialised, so usable from any static constructor.
OvHashMap<OvFont*> fontCache;

constexpr char kColourDigits = 8;

// One step of a walk through a text: a character, a line break or a colour change.
struct TextToken
{
    enum Kind { Character, LineBreak, MultiplyColour, SetColour, RestoreColour, Ignored } kind = Ignored;
    int32_t codePoint = 0;
    int32_t start = 0;  // byte index of the token in the text
    OvTextColor colour;
};

// Reads the token at `index` and moves `index` past it. The digits of a colour code are never
// read past the end of the text: a code cut short is ignored.
TextToken NextToken(const OvString& text, int32_t& index)
{
    TextToken token;
    token.start = index;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // taken for control codes.
    const unsigned char byte = static_cast<unsigned char>(text[index]);
    if (byte >= 32)
    {
        token.kind = TextToken::Character;
        token.codePoint = text.DecodeCodePoint(index);
        index = text.NextCodePointStart(index);
        return token;
    }
    ++index;
    switch (byte)
    {
    case '\r':
        if (index < text.Length() && text[index] == '\n')
            ++index;
        token.kind = TextToken::LineBreak;
        break;
    case '\n':
        token.kind = TextToken::LineBreak;
        break;
    case 1:
    case 3:
        // With fewer than eight bytes left, the code swallows the rest of the text, so its stray
        // digits are not drawn as characters.
        if (text.Length() - index >= kColourDigits)
        {
            token.kind = byte == 1 ? TextToken::MultiplyColour : TextToken::SetColour;
            token.colour = ParseColor(text.Substring(index, index + kColourDigits));
            index += kColourDigits;
        }
        else
            index = text.Length();
        break;
    case 2:
        token.kind = TextToken::RestoreColour;
        break;
    default:
        break;
    }
    return token;
}

const OvGlyph* GlyphOf(const OvFont& font, int32_t codePoint)
{
    if (codePoint < 0 || codePoint >= OvFont::kGlyphCount)
        return nullptr;  // would be two UTF-16 code units, neither of which an atlas holds
    const OvGlyph& glyph = font.glyphs[codePoint];
    return glyph.Exists() ? &glyph : nullptr;
}

uint8_t ColourByte(float value)
{
    // Rounds half up, so 0.5 gives 128. The clamp is needed because the colours reaching this
    // point are not limited to 0..1.
    return static_cast<uint8_t>(std::clamp(RoundToInt(std::floor(value * 255.0f + 0.5f)), 0, 255));
}

// Lines of a text as MeasureText counts them, in unscaled pixels.
class TextMeasure
{
public:
    TextMeasure(const OvFont& font, int32_t wrapWidth) : font(font), wrapWidth(wrapWidth) {}

    // The text's bytes are written only when `breaks` is given (a line feed over a wrapping space).
    void Walk(const OvString& text, char* breaks)
    {
        for (int32_t index = 0; index < text.Length();)
        {
            const TextToken token = NextToken(text, index);
            if (token.kind == TextToken::LineBreak)
                EndLine();
            else if (token.kind == TextToken::Character)
                if (const OvGlyph* glyph = GlyphOf(font, token.codePoint))
                    AddGlyph(*glyph, token, breaks);
        }
        EndLine();
    }

    int32_t width = 0;
    int32_t height = 0;

private:
    void AddGlyph(const OvGlyph& glyph, const TextToken& token, char* breaks)
    {
        // A new space makes everything before it, including the previous space, part of the
        // settled line and becomes the only place to break. Without wrapping, spaces fall through
        // and count as part of the word.
        if (wrapWidth >= 1 && token.codePoint == ' ')
        {
            beforeSpace += spaceAdvance + word;
            tallestBeforeSpace = std::max({tallestBeforeSpace, tallestInWord, glyph.h});
            spaceAdvance = glyph.Advance();
            spaceAt = token.start;
            word = 0;
            wordGlyphs = 0;
            tallestInWord = 0;
            return;
        }
        word += glyph.Advance();
        ++wordGlyphs;
        tallestInWord = std::max(tallestInWord, glyph.h);
        // Reaching the wrap width is enough to break. With 10-pixel glyphs, scale 1 and wrap width
        // 60, "aaa bbb" breaks at the second b (30 + 10 + 20): a line of 30 is counted and the 20
        // already in `word` start the next one. `word` and `tallestInWord` are therefore not reset
        // here. A word with no space before it on its line runs past the width.
        if (wrapWidth >= 1 && spaceAt >= 0 &&
            static_cast<float>(beforeSpace + spaceAdvance + word) * font.scale >= static_cast<float>(wrapWidth))
        {
            CountLine(beforeSpace, tallestBeforeSpace);
            // A space is one byte, so writing over it shifts no index, and it lies behind the
            // walk, which does not read it again.
            if (breaks)
                breaks[spaceAt] = '\n';
            beforeSpace = 0;
            spaceAdvance = 0;
            spaceAt = -1;
            tallestBeforeSpace = 0;
        }
    }

    // Only the last trailing space is dropped, and only with wrapping: "ab" and two spaces in
    // 10-pixel glyphs measure 30 with wrapping and 40 without. The glyph count decides whether a
    // word follows, since advances can add up to 0.
    void EndLine()
    {
        // A trailing space is not part of the line; a space between words is.
        const int32_t lineWidth = spaceAt < 0 ? word : wordGlyphs > 0 ? beforeSpace + spaceAdvance + word : beforeSpace;
        CountLine(lineWidth, std::max(tallestBeforeSpace, tallestInWord));
        beforeSpace = spaceAdvance = word = wordGlyphs = tallestBeforeSpace = tallestInWord = 0;
        spaceAt = -1;
    }

    void CountLine(int32_t lineWidth, int32_t tallest)
    {
        width = std::max(width, lineWidth);
        height += std::max(tallest, font.lineHeight);
    }

    const OvFont& font;
    const int32_t wrapWidth;
    int32_t beforeSpace = 0;   // width of the line up to its last space
    int32_t spaceAdvance = 0;  // of that space
    int32_t spaceAt = -1;      // its byte index; -1 while the line has none
    int32_t word = 0;          // width since that space (the whole line without wrapping)
    int32_t wordGlyphs = 0;
    int32_t tallestBeforeSpace = 0;
    int32_t tallestInWord = 0;
};
}  // namespace

OvFontHost* OvSetFontHost(OvFontHost* host)
{
    OvFontHost* previous = fontHost;
    fontHost = host;
    return previous;
}

OvFontHost* OvGetFontHost() { return fontHost; }

// Each glyph starts with w = -1, so every character counts as missing until an atlas fills the
// table. At 40 bytes a glyph the table takes about 2.6 MB per font.
OvFont::OvFont() : glyphs(new OvGlyph[kGlyphCount]) {}

OvFont::~OvFont() = default;

int32_t OvFont::MeasureText(OvString& text, int32_t& width, int32_t& height, int32_t wrapWidth, bool insertBreaks) const
{
    width = 0;
    height = 0;
    if (IsEmpty())
        return 0;
    TextMeasure measure(*this, wrapWidth);
    measure.Walk(text, insertBreaks && !text.IsEmpty() ? text.Data() : nullptr);
    width = RoundToInt(measure.width * static_cast<double>(scale));
    height = RoundToInt(measure.height * static_cast<double>(scale));
    return height;
}

int32_t OvFont::GetTextExtent(const OvString& text, int32_t& width, int32_t& height, int32_t wrapWidth) const
{
    // Passing false leaves the break pointer null, so the text is not written to; the const_cast
    // relies on that.
    return MeasureText(const_cast<OvString&>(text), width, height, wrapWidth, false);
}

void OvFont::DrawText(CanvasText& item) const
{
    if (!built || IsEmpty() || !fontHost)
        return;
    const double s = static_cast<double>(scale) * item.scale;

    int32_t textWidth = 0;
    int32_t textHeight = 0;
    if (item.flags & CanvasText::kWrap)
        MeasureText(item.text, textWidth, textHeight, item.width, true);
    else
        GetTextExtent(item.text, textWidth, textHeight, 0);

    int32_t startX = item.x;
    // The measured width already includes the font's scale, so only the item's scale is applied.
    // The block is placed as a whole: shorter lines start at the same left edge as the widest and
    // are not centred or right-aligned on their own.
    if (item.flags & CanvasText::kCentreX)
        startX = item.x + RoundToInt((item.width - textWidth * static_cast<double>(item.scale)) * 0.5);
    else if (item.flags & CanvasText::kRight)
        startX = item.x + item.width - RoundToInt(textWidth * static_cast<double>(item.scale));
    int32_t startY = item.y;
    if (item.flags & CanvasText::kCentreY)
        startY = item.y + RoundToInt((item.height - textHeight * static_cast<double>(item.scale)) * 0.5);
    else if (item.flags & CanvasText::kBottom)
        startY = item.y + item.height - RoundToInt(textHeight * static_cast<double>(item.scale));

    const OvTextColor itemColour{item.red, item.green, item.blue, item.alpha};
    OvTextColor colour = itemColour;
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t tallest = 0;
    const OvString& text = item.text;
    for (int32_t index = 0; index < text.Length();)
    {
        const TextToken token = NextToken(text, index);
        switch (token.kind)
        {
        case TextToken::LineBreak:
            penX = 0;
            penY += std::max(tallest, lineHeight);
            tallest = 0;
            break;
        case TextToken::MultiplyColour:
            // Multiplies the item's colour, not the current one, so successive codes do not build
            // up. A set colour, by contrast, replaces the item's alpha too.
            colour = {token.colour.r * itemColour.r, token.colour.g * itemColour.g, token.colour.b * itemColour.b,
                      token.colour.a * itemColour.a};
            break;
        case TextToken::SetColour:
            colour = token.colour;
            break;
        case TextToken::RestoreColour:
            colour = itemColour;
            break;
        case TextToken::Character:
            if (const OvGlyph* glyph = GlyphOf(*this, token.codePoint))
            {
                OvGlyphQuad quad;
                // The pen stays in unscaled pixels and each position is rounded from the running
                // total, so rounding errors do not add up. With s = 0.4 and advances of 6 the
                // glyphs land at 2, 5 and 7; rounding each advance would give 2, 4 and 6.
                quad.x = RoundToInt((penX + glyph->a) * s + startX);
                quad.y = RoundToInt(penY * s + startY);
                quad.width = RoundToInt(glyph->w * s);
                quad.height = RoundToInt(glyph->h * s);
                quad.uLeft = glyph->u;
                quad.vTop = glyph->v;
                quad.uRight = glyph->u + glyph->du;
                quad.vBottom = glyph->v + glyph->dv;
                quad.colour = static_cast<uint32_t>(ColourByte(colour.a)) << 24 |
                              static_cast<uint32_t>(ColourByte(colour.r)) << 16 |
                              static_cast<uint32_t>(ColourByte(colour.g)) << 8 | ColourByte(colour.b);
                fontHost->QueueGlyph(texture, quad);
                penX += glyph->Advance();
                tallest = std::max(tallest, glyph->h);
            }
            break;
        case TextToken::Ignored:
            break;
        }
    }
}

void ParseFontSpec(OvFont& font, const OvString& spec)
{
    if (font.built)
        return;
    font.spec = spec;
    // Set before anything can fail, so a bad name is not tried again on each request;
    // `RebuildAllFonts` clears it to force another build from the stored spec.
    font.built = 1;
    const int32_t colon = spec.Find(OvString(":"));
    if (colon < 0)
    {
        OvDebugTrace("INVALID FONT: %s\n", spec.Text());
        return;
    }
    const OvString face = spec.Substring(0, colon);
    const int32_t size = spec.Substring(colon + 1, spec.Length()).ToInt(10);

    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    if (fontHost)
        fontHost->GetScreenSize(screenWidth, screenHeight);
    // The smaller of the two screen ratios wins. Size 16 at 1920 x 1080 gives 30 by width and 22
    // by height, so 22 is used.
    const int32_t pixelSize = std::min(RoundToInt(std::trunc(size / 1024.0 * screenWidth)),
                                       RoundToInt(std::trunc(size / 768.0 * screenHeight)));
    const float globalScale = *OvConfig::GetFloat(OvString("UI.Fonts.GlobalScale"), 1.0f);
    const float smoothingScale = *OvConfig::GetFloat(OvString("UI.Fonts.SmoothingScale"), 1.0f);
    const int32_t target = RoundToInt(pixelSize * static_cast<double>(globalScale));

    // Each failure retries at 90 percent. Rounding maps sizes of 5 and below to themselves, so the
    // retries end as soon as the size stops shrinking, not only at 0.
    for (int32_t attempt = target; attempt > 0;)
    {
        // Only the attempted size shrinks; `target` is passed unchanged, as the size the text
        // should be drawn at. A target of 22 is tried at 22, 20, 18 and so on, each times the
        // smoothing scale. If all fail, the font stays marked as built.
        if (BuildFontAtlas(font, face, RoundToInt(attempt * static_cast<double>(smoothingScale)), target))
            return;
        const int32_t smaller = RoundToInt(attempt * 0.9);
        if (smaller >= attempt)
            break;
        attempt = smaller;
    }
}

OvFont* GetFont(const OvString& spec)
{
    if (spec.IsEmpty())
        return nullptr;
    OvString expanded = spec;
    if (spec[0] == '*' || spec[0] == '+')
    {
        const char* key = spec[0] == '*' ? "UI.Fonts.DefaultFontName" : "UI.Fonts.DefaultUnicodeFontName";
        expanded = *OvConfig::GetString(OvString(key), OvString("Arial"));
        expanded.Append(spec.Substring(1, spec.Length()));
    }
    // The lookup uses the expanded name, so "*:16" and "Arial:16" share one font when the default
    // is Arial. The cache owns the font: callers must not delete it, and their pointer outlives a
    // rebuild, which happens in place.
    OvFont* font = nullptr;
    if (fontCache.Find(expanded, font))
        return font;
    font = new OvFont;
    ParseFontSpec(*font, expanded);
    fontCache.Insert(expanded, font);
    return font;
}

void RebuildAllFonts()
{
    for (auto* entry = fontCache.IterFirst(); entry; entry = fontCache.IterNext())
    {
        OvFont* font = entry->value;
        if (!font->built)
            continue;
        // `ParseFontSpec` returns at once while this is set.
        font->built = 0;
        // The texture manager keeps atlases across a mode change: the old one goes back before the
        // font is built again, so a build that fails leaves the font empty rather than on it.
        if (font->texture && fontHost)
            fontHost->ReleaseAtlasTexture(font->texture);
        font->texture = nullptr;
        ParseFontSpec(*font, font->spec);
    }
}

void DeleteAllFonts()
{
    // The cache holds bare pointers, so the fonts are deleted before the map is emptied. Every
    // pointer handed out by `GetFont` is invalid afterwards.
    for (auto* entry = fontCache.IterFirst(); entry; entry = fontCache.IterNext())
        delete entry->value;
    fontCache.Destroy();
}

OvTextColor ParseColor(const OvString& text)
{
    const uint32_t value = static_cast<uint32_t>(text.ToInt(16));
    auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    // "40FF8000" gives alpha 64/255, red 1, green 128/255 and blue 0. Six digits alone, such as
    // "FF0000", leave the top byte 0 and so give alpha 0.
    return {channel(16), channel(8), channel(0), channel(24)};
}
