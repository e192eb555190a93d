#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvFont;
class OvUIRect;
class OvUINinePartRect;

// A UTF-8 text with its font, colours, optional outline and shadow, canvas text flags and a
// rectangle relative to its owner component, which lays it out and draws it. Its alpha follows
// the owner's drawn alpha; its red, green and blue are its own. Sizes are font sizes of the
// reference space and do not follow the UI box: after changing the font name or size the owner
// calls UpdateFont.
class OvUIText
{
public:
    OvUIText(OvUIComponent* owner, const OvString& text, float x, float y, float width, float height);
    virtual ~OvUIText() = default;
    OvUIText(const OvUIText&) = delete;
    OvUIText& operator=(const OvUIText&) = delete;

    void SetRect(float x, float y, float width, float height);
    void Layout();
    void SetOffsetX(float x);
    // Stores the shadow; owners switch it on with `shadowed`.
    void SetShadow(float r, float g, float b, float a, float dx, float dy);
    void UpdateFont();
    // The text's size as fractions of the UI box, wrapped in the box width with flag 16.
    void MeasureText(float& width, float& height) const;
    // Queues the shadow, then the text, on the canvas; nothing without a font.
    void Render();

    OvUIComponent* owner = nullptr;
    OvString text;
    OvString fontName = "*";
    int32_t fontSize = 14;
    OvUIColor color;
    OvUIColor outlineColor = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t outlined = 0;
    int32_t flags = 5;  // 1 centre, 2 right, 4 middle, 8 bottom, 16 word wrap
    OvFont* font = nullptr;
    OvUIRelativeRect relRect;
    OvUIPixelRect pixelRect;
    int32_t offsetPixelsY = 0;
    int32_t offsetPixelsX = 0;
    float offsetY = 0.0f;
    float offsetX = 0.0f;
    OvUIPixelRect textBox;
    OvUIPixelRect shadowBox;
    uint8_t shadowed = 0;
    OvUIColor shadowColor = {0.0f, 0.0f, 0.0f, 1.0f};
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    int32_t shadowPixelsX = 0;
    int32_t shadowPixelsY = 0;
};

// The framed window of the menus: a nine-part "Window" frame or one atlas picture, and a
// "Titlebar" piece with the caption sitting on the window's upper edge (outside its rectangle)
// at its left or right end. Rendering flushes the canvas first, so a window covers the texts of
// windows drawn before it as well as their pieces.
class OvUIWindow : public OvUIComponent
{
public:
    OvUIWindow(OvUIComponent* parent, const OvString& name, const OvString& caption, float x, float y, float width,
               float height, float titleWidth, float titleHeight, bool pictureFrame, const OvString& framePiece);
    ~OvUIWindow() override;

    void LayoutDecorations();
    void SetRect(float x, float y, float width, float height) override;
    void Relayout() override;
    void Layout() override;
    void Render() override;

    OvUIText* caption = nullptr;
    OvUIRect* pictureFrame = nullptr;
    OvUIRect* titleBar = nullptr;
    OvUINinePartRect* frame = nullptr;
    uint8_t isPictureFrame = 0;
    uint8_t showTitle = 1;
    float titleWidth = 0.0f;
    float titleHeight = 0.0f;
    uint8_t titleOnRight = 0;
};
