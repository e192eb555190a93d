#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"
#include "Engine/ui/OvUIMain.h"

class OvTexture;

// A colour as the canvas takes it: each channel clamped to 0..1, times 255, rounded half up,
// packed as ARGB with alpha in the top byte.
uint32_t OvUIColorToArgb(const OvUIColor& color);
// An ARGB integer of the configuration as floats: each byte / 255.
OvUIColor OvUIColorFromArgb(int32_t argb);
// Fractions of the UI box as pixels; both edges are converted, so rectangles that touch keep
// touching.
OvUIPixelRect OvUIToPixels(const OvUIRelativeRect& rect);
// An atlas piece's size in native pixels as a fraction of the UI box (width / 1024, height / 768):
// widgets that keep a piece's own width or height lay out with these.
float OvUIAtlasWidth(const OvString& piece);
float OvUIAtlasHeight(const OvString& piece);

// One textured rectangle of the UI atlas that follows its owner's position and colours. A
// three-state rect stacks its "_Normal", "_Over" and "_Clicked" pieces in the owner's draw, hover
// and press colours, so the owner's hover and press fades cross-fade them. The owner creates,
// lays out and deletes its rects.
class OvUIRect
{
public:
    OvUIRect(OvUIComponent* owner, const OvString& piece, float x, float y, float width, float height,
             bool threeState);
    virtual ~OvUIRect() = default;
    OvUIRect(const OvUIRect&) = delete;
    OvUIRect& operator=(const OvUIRect&) = delete;

    // Fractions of the UI box; x and y count from the owner's screen position.
    void SetRect(float x, float y, float width, float height);
    void Layout();
    // Pixels set directly; `relRect` stays, so the next Layout undoes this.
    void SetPixelRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void Render();

    OvUIComponent* owner = nullptr;
    uint8_t threeState = 0;
    OvTexture* texture = nullptr;
    OvUIRelativeRect relRect;
    OvUIPixelRect pixelRect;
    OvUIPixelRect screenRect;
    OvUIAtlasEntry normal;
    OvUIAtlasEntry over;
    OvUIAtlasEntry clicked;

private:
    void DrawPiece(const OvUIAtlasEntry& entry, const OvUIColor& color) const;
};

// A frame of nine atlas pieces named after a prefix: corners keep their atlas size (taken as
// pixels of the 1024 x 768 reference space), edges stretch along the frame and the background
// both ways. A frame smaller than its corners gets negative edge sizes and is drawn as given.
class OvUINinePartRect
{
public:
    enum Piece : int32_t
    {
        TopLeft,
        Top,
        TopRight,
        Left,
        Background,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        PieceCount
    };

    OvUINinePartRect(OvUIComponent* owner, const OvString& prefix, float x, float y, float width, float height);
    virtual ~OvUINinePartRect();
    OvUINinePartRect(const OvUINinePartRect&) = delete;
    OvUINinePartRect& operator=(const OvUINinePartRect&) = delete;

    virtual void SetRect(float x, float y, float width, float height);
    void ArrangePieces();
    // The frame's own pixel rectangle and every piece's.
    void Layout();
    // The nine pieces, top row first, left to right.
    void Render();

    OvUIRect* PieceRect(Piece piece) const { return pieces[piece]; }

    OvUIPixelRect pixelRect;
    OvUIRelativeRect relRect;

private:
    OvUIRect* pieces[PieceCount] = {};
};
