#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvFont;

// One text queued on the 2-D canvas, drawn by its font when the canvas flushes its text queue.
struct CanvasText
{
    // Alignment and wrapping in `flags`, read by OvFont::DrawText.
    static constexpr int32_t kCentreX = 1;
    static constexpr int32_t kRight = 2;
    static constexpr int32_t kCentreY = 4;
    static constexpr int32_t kBottom = 8;
    static constexpr int32_t kWrap = 16;  // wrap at the box width; the breaks are written into `text`

    OvFont* font = nullptr;
    OvString text;
    int32_t x = 0;  // the text box, in screen pixels
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float red = 1.0f;  // each ARGB byte / 255
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    int32_t flags = 0;
    float scale = 1.0f;
};
