#pragma once

// Run-time fonts: a glyph atlas rendered from a font face when the font is first asked for, sized
// for the current screen, and drawn as textured quads through the 2-D canvas. A font is named
// "<face>:<size>", the size in the 1024 x 768 reference space ("Courier New:16"); a first
// character "*" stands for "UI.Fonts.DefaultFontName", "+" for "UI.Fonts.DefaultUnicodeFontName".
// Style tokens in the face name: "$B" bold, "$I" italic, "$U" underline, "$S" strike-out.
//
// Text is UTF-8 with inline codes (bytes below 32): CR or LF ends a line (CR LF is one break);
// 1 + eight hex digits AARRGGBB multiplies the item's colour by that colour, 3 + eight digits
// sets that colour, 2 restores the item's colour; other codes are ignored.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/foundation/OvString.h"
#include "Engine/render/CanvasText.h"

class OvTexture;  // the texture manager's; fonts only hold and hand back the pointer

// A built atlas on the CPU: A8R8G8B8 texels (white, alpha = the rendered coverage), row by row
// from the top.
struct OvFontAtlasImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> texels;
};

// One glyph quad for the canvas, in screen pixels, with its atlas rectangle and ARGB colour.
struct OvGlyphQuad
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;
    uint32_t colour = 0;
};

// What the fonts need of the render device, the texture manager and the 2-D canvas.
class OvFontHost
{
public:
    virtual ~OvFontHost() = default;
    // The back-buffer size (1024 x 768 until the device exists).
    virtual void GetScreenSize(int32_t& width, int32_t& height) = 0;
    // A texture of the image's size in A8R8G8B8 holding its texels, made inside a keep-loaded
    // scope and owned by the texture manager; null when it could not be created or filled.
    virtual OvTexture* CreateAtlasTexture(const OvFontAtlasImage& image) = 0;
    // A font's previous atlas, given back when the font is built again.
    virtual void ReleaseAtlasTexture(OvTexture* texture) = 0;
    // Queues one textured quad on the canvas (normal alpha blending).
    virtual void QueueGlyph(OvTexture* texture, const OvGlyphQuad& quad) = 0;
};

// Installs the host every font uses from then on (null: none; fonts then build empty). Returns
// the one it replaces.
OvFontHost* OvSetFontHost(OvFontHost* host);

// One record per UTF-16 code unit.
struct OvGlyph
{
    float u = 0.0f;   // atlas position / atlas size
    float v = 0.0f;
    float du = 0.0f;  // glyph size / atlas size
    float dv = 0.0f;
    int32_t a = 0;    // blank before the ink, minus 1
    int32_t c = 0;    // blank after the ink, minus 1
    int32_t x = 0;    // pixel position in the atlas
    int32_t y = 0;
    int32_t w = -1;   // ink width plus 2; -1: the font has no glyph for the code unit
    int32_t h = 0;    // cell height plus the face's external leading

    bool Exists() const { return w != -1; }
    int32_t Advance() const { return a + w + c; }
};

struct OvTextColor
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

class OvFont
{
public:
    static constexpr int32_t kGlyphCount = 65536;

    OvFont();
    virtual ~OvFont();
    OvFont(const OvFont&) = delete;
    OvFont& operator=(const OvFont&) = delete;

    // Width and height of the text in screen pixels (rounded after scaling); returns the height.
    // A wrap width below 1 measures without wrapping. With wrapping, a line breaks at its last
    // space once it reaches the wrap width; `insertBreaks` writes a line feed over that space.
    int32_t MeasureText(OvString& text, int32_t& width, int32_t& height, int32_t wrapWidth, bool insertBreaks) const;
    // The same without writing breaks.
    int32_t GetTextExtent(const OvString& text, int32_t& width, int32_t& height, int32_t wrapWidth) const;

    // Queues the glyph quads of one canvas text on the host; with wrapping the breaks are
    // written into the item's text.
    void DrawText(CanvasText& item) const;

    const OvGlyph& Glyph(uint32_t codeUnit) const { return glyphs[codeUnit & 0xFFFF]; }
    bool IsEmpty() const { return texture == nullptr; }

    uint8_t built = 0;      // the font name was processed (also when that failed)
    OvString faceName;      // the face the atlas was rendered with (the fallback face if need be)
    OvString spec;
    int32_t height = 0;     // the cell height the glyphs were rendered at, in pixels
    int32_t lineHeight = 0; // the height of the space: the height of an empty line
    float scale = 1.0f;     // drawn size / `height`
    OvTexture* texture = nullptr;
    std::unique_ptr<OvGlyph[]> glyphs;
};

// The cached font of a "face:size" name, built on its first request (a failed build is cached
// too); null for an empty name.
OvFont* GetFont(const OvString& fontName);
// Builds the font from its "face:size" name unless it is built already.
void ParseFontSpec(OvFont& font, const OvString& fontName);
// After a display change: every built font is built again for the new screen size.
void RebuildAllFonts();
// At render-device shut-down: deletes every cached font (their textures stay with the texture
// manager).
void DeleteAllFonts();

// The text read as a hexadecimal number AARRGGBB; each byte / 255.
OvTextColor ParseColor(const OvString& text);
