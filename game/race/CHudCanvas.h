#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvFont;
class OvTexture;

// What the HUD and its animated texts draw with: the 2-D canvas and the fonts' measurements,
// behind one small class so that tests can record every queued picture and text. Atlas cells
// are given in the texture's own pixels; the canvas adapter turns them into texture coordinates.
class CHudCanvas
{
public:
    virtual ~CHudCanvas() = default;

    // The back-buffer size in pixels (1024 x 768 until the device exists).
    virtual void GetScreenSize(int32_t& width, int32_t& height);
    // The whole texture.
    virtual void DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture* texture,
                          int32_t blendMode);
    // The atlas cell (left, top) - (right, bottom), in texture pixels.
    virtual void DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                           float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode);
    // The same, rotated by `angle` radians about its centre; (x, y) is the unrotated top-left corner.
    virtual void DrawRotatedImage(float x, float y, float width, float height, float angle, float left, float top,
                                  float right, float bottom, uint32_t colour, OvTexture* texture, int32_t blendMode);
    // A text at pixel (x, y) with a zero-sized box; the shadow colour is the canvas's own.
    virtual void DrawText(OvFont* font, const OvString& text, int32_t x, int32_t y, uint32_t colour, int32_t flags,
                          float scale, bool shadowed);
    // The text's extent in pixels; 0 x 0 without a font.
    virtual void MeasureText(OvFont* font, const OvString& text, int32_t& width, int32_t& height);
};

// The installed canvas, or the one over the engine's canvas and fonts.
CHudCanvas& GetHudCanvas();
// Null restores the engine's. Returns the canvas it replaces (null: the engine's).
CHudCanvas* SetHudCanvas(CHudCanvas* canvas);

// ARGB from 0..1 floats: each (value x 255 + 0.5) truncated, 0 at or below 0, 255 at or above 1.
uint32_t HudColour(float red, float green, float blue, float alpha);
uint8_t HudColourByte(float value);
