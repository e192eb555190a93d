/*
 * Passes HUD drawing on to the engine's canvas, back buffer size and fonts, converting image
 * rectangles from texels to texture coordinates on the way. GetHudCanvas hands out the canvas
 * installed through SetHudCanvas, or a shared default when none is. The colour helpers pack float
 * channels into one 32-bit value.
 */
#include "game/race/CHudCanvas.h"

#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"

namespace
{

CHudCanvas& EngineCanvas()
{
    static CHudCanvas canvas;
    return canvas;
}

// Returns the pointer by reference so that SetHudCanvas can assign through it.
CHudCanvas*& Installed()
{
    static CHudCanvas* installed = nullptr;
    return installed;
}

float TexelWidth(const OvTexture* texture)
{
    // Without a texture or a positive inverse size the factor is 1, and coordinates pass through
    // unscaled.
    return texture && texture->invWidth > 0.0f ? texture->invWidth : 1.0f;
}

float TexelHeight(const OvTexture* texture)
{
    return texture && texture->invHeight > 0.0f ? texture->invHeight : 1.0f;
}

}  // namespace

void CHudCanvas::GetScreenSize(int32_t& width, int32_t& height)
{
    width = OvBackBufferWidth;
    height = OvBackBufferHeight;
}

void CHudCanvas::DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                          int32_t blendMode)
{
    gCanvas.DrawQuad(x, y, width, height, colour, texture, blendMode);
}

void CHudCanvas::DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                           float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode)
{
    // On a texture 256 texels wide, a left edge of 64 becomes 0.25.
    const float tu = TexelWidth(texture), tv = TexelHeight(texture);
    gCanvas.DrawImage(x, y, width, height, left * tu, top * tv, right * tu, bottom * tv, colour, texture, blendMode);
}

void CHudCanvas::DrawRotatedImage(float x, float y, float width, float height, float angle, float left, float top,
                                  float right, float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode)
{
    const float tu = TexelWidth(texture), tv = TexelHeight(texture);
    gCanvas.DrawRotatedImage(x, y, width, height, angle, left * tu, top * tv, right * tu, bottom * tv, colour, texture,
                             blendMode);
}

void CHudCanvas::DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, uint32_t colour, int32_t flags,
                          float scale, bool shadowed)
{
    if (shadowed)
        gCanvas.DrawTextShadowed(font, text, x, y, 0, 0, colour, 0, flags, scale);
    else
        gCanvas.DrawText(font, text, x, y, 0, 0, colour, flags, scale);
}

void CHudCanvas::MeasureText(OvFont* font, const OvString& text, int32_t& width, int32_t& height)
{
    // Set first, so a null font measures as 0 by 0 instead of leaving the outputs unset.
    width = height = 0;
    if (font)
        font->GetTextExtent(text, width, height, 0);
}

CHudCanvas& GetHudCanvas()
{
    CHudCanvas* installed = Installed();
    return installed ? *installed : EngineCanvas();
}

// Returns the previous pointer so that a caller can restore it; null brings back the default.
// Ownership is not taken, so the canvas must outlive its installation.
CHudCanvas* SetHudCanvas(CHudCanvas* canvas)
{
    CHudCanvas* previous = Installed();
    Installed() = canvas;
    return previous;
}

uint8_t HudColourByte(float value)
{
    // The negated test sends NaN to 0 as well, which the cast below could not convert.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Adding a half rounds to nearest: 0.5 gives 128.
    return uint8_t(value * 255.0f + 0.5f);
}

uint32_t HudColour(float red, float green, float blue, float alpha)
{
    // Alpha goes in the top byte, so opaque red is 0xFFFF0000. Each byte is widened first, because
    // it would otherwise be shifted as a signed int.
    return uint32_t(HudColourByte(alpha)) << 24 | uint32_t(HudColourByte(red)) << 16 |
           uint32_t(HudColourByte(green)) << 8 | uint32_t(HudColourByte(blue));
}
