/*
 * Turns atlas pieces into rectangles on screen, singly or as a stretched nine-part frame, and
 * holds the colour and size conversions they use. Sizes are kept as fractions of the UI box,
 * Layout turns them into pixels relative to the owner, and Render adds the owner's current screen
 * position and colours. A rect looks up its atlas entries once, when it is built; the nine-part
 * frame relies on that, since it reads the piece sizes from those entries to arrange them.
 */
#include "Engine/ui/OvUIRect.h"

#include "Engine/ui/OvUIHost.h"

namespace
{
// Both ends are handled before the cast, because converting a float outside the integer's range,
// or one that is not a number, is undefined. What is left gives at most 255, so a channel cannot
// spill into its neighbour when packed. Example: 0.5 * 255 + 0.5 = 128.
uint32_t ChannelByte(float channel)
{
    if (channel >= 1.0f)
        return 255;
    if (!(channel > 0.0f))  // also a channel that is not a number
        return 0;
    return static_cast<uint32_t>(channel * 255.0f + 0.5f);
}

// Indexed by OvUINinePartRect::Piece, so the order must match that enum; the strings are the
// endings of the atlas names.
const char* const kPieceNames[OvUINinePartRect::PieceCount] = {
    "TopLeft", "Top", "TopRight", "Left", "Background", "Right", "BottomLeft", "Bottom", "BottomRight",
};
}  // namespace

uint32_t OvUIColorToArgb(const OvUIColor& color)
{
    // Example: alpha 1, red 0.5, green and blue 0 give 0xFF800000.
    return ChannelByte(color.a) << 24 | ChannelByte(color.r) << 16 | ChannelByte(color.g) << 8 | ChannelByte(color.b);
}

OvUIColor OvUIColorFromArgb(int32_t argb)
{
    // Taken as unsigned because an alpha byte of 128 or more makes the signed integer negative.
    // OvUIColorToArgb brings each byte back: 128 / 255 * 255 + 0.5 is cut to 128.
    const uint32_t bits = static_cast<uint32_t>(argb);
    OvUIColor color;
    color.a = static_cast<float>((bits >> 24) & 0xFF) / 255.0f;
    color.r = static_cast<float>((bits >> 16) & 0xFF) / 255.0f;
    color.g = static_cast<float>((bits >> 8) & 0xFF) / 255.0f;
    color.b = static_cast<float>(bits & 0xFF) / 255.0f;
    return color;
}

OvUIPixelRect OvUIToPixels(const OvUIRelativeRect& rect)
{
    const OvUIMain& ui = OvUIMain::Get();
    OvUIPixelRect pixels;
    pixels.x = ui.RelativeToPixelX(rect.x);
    pixels.y = ui.RelativeToPixelY(rect.y);
    // The width is not converted on its own, so equal fractions can differ by a pixel depending on
    // where they start.
    pixels.width = ui.RelativeToPixelX(rect.x + rect.width) - pixels.x;
    pixels.height = ui.RelativeToPixelY(rect.y + rect.height) - pixels.y;
    return pixels;
}

float OvUIAtlasWidth(const OvString& piece)
{
    return static_cast<float>(OvUIMain::Get().GetAtlasEntry(piece).width) / OvUIMain::kReferenceWidth;
}

float OvUIAtlasHeight(const OvString& piece)
{
    return static_cast<float>(OvUIMain::Get().GetAtlasEntry(piece).height) / OvUIMain::kReferenceHeight;
}

// ---- Single rectangle ------------------------------------------------------------------------

OvUIRect::OvUIRect(OvUIComponent* rectOwner, const OvString& piece, float x, float y, float width, float height,
                   bool isThreeState)
    : owner(rectOwner), threeState(isThreeState ? 1 : 0)
{
    relRect = {x, y, width, height};
    Layout();
    OvUIMain& ui = OvUIMain::Get();
    if (threeState)
    {
        // A three-state piece name is only a stem; the bare name is not looked up. A plain rect
        // leaves `over` and `clicked` at their defaults, and Render does not reach them.
        normal = ui.GetAtlasEntry(piece.ConcatText("_Normal"));
        over = ui.GetAtlasEntry(piece.ConcatText("_Over"));
        clicked = ui.GetAtlasEntry(piece.ConcatText("_Clicked"));
    }
    else
        normal = ui.GetAtlasEntry(piece);
    texture = ui.atlasTexture;
}

void OvUIRect::SetRect(float x, float y, float width, float height)
{
    relRect = {x, y, width, height};
    Layout();
}

void OvUIRect::Layout()
{
    pixelRect = OvUIToPixels(relRect);
}

void OvUIRect::SetPixelRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    pixelRect = {x, y, width, height};
}

void OvUIRect::Render()
{
    // Read on each draw, so a moved owner carries its rects along without a new Layout. A rect
    // with no owner counts from the UI box's origin and uses a default colour.
    const int32_t ownerX = owner ? owner->GetScreenX() : OvUIMain::Get().BoxToScreenX(0);
    const int32_t ownerY = owner ? owner->GetScreenY() : OvUIMain::Get().BoxToScreenY(0);
    screenRect = {ownerX + pixelRect.x, ownerY + pixelRect.y, pixelRect.width, pixelRect.height};
    const OvUIColor opaque;
    DrawPiece(normal, owner ? owner->drawColor : opaque);
    if (!threeState)
        return;
    // Drawn over the normal piece, pressed last, so the owner's colours decide how much of each
    // state shows.
    DrawPiece(over, owner ? owner->hoverColor : opaque);
    DrawPiece(clicked, owner ? owner->pressColor : opaque);
}

void OvUIRect::DrawPiece(const OvUIAtlasEntry& entry, const OvUIColor& color) const
{
    OvGetUIHost().DrawImage(screenRect.x, screenRect.y, screenRect.width, screenRect.height, entry.left, entry.top,
                            entry.right, entry.bottom, OvUIColorToArgb(color), texture, 1);
}

// ---- Nine-part frame -------------------------------------------------------------------------

OvUINinePartRect::OvUINinePartRect(OvUIComponent* owner, const OvString& prefix, float x, float y, float width,
                                   float height)
{
    // Built with empty rectangles first: ArrangePieces needs the atlas sizes, which each piece
    // loads in its constructor.
    for (int32_t i = 0; i < PieceCount; ++i)
        pieces[i] = new OvUIRect(owner, prefix.ConcatText(kPieceNames[i]), 0.0f, 0.0f, 0.0f, 0.0f, false);
    relRect = {x, y, width, height};
    ArrangePieces();
    Layout();
}

OvUINinePartRect::~OvUINinePartRect()
{
    for (OvUIRect*& piece : pieces)
    {
        delete piece;
        piece = nullptr;
    }
}

void OvUINinePartRect::SetRect(float x, float y, float width, float height)
{
    relRect = {x, y, width, height};
    ArrangePieces();
    Layout();
}

void OvUINinePartRect::ArrangePieces()
{
    // Atlas pixels are taken as pixels of the reference space, so the frame scales with the box.
    auto aw = [this](Piece p) { return static_cast<float>(pieces[p]->normal.width) / OvUIMain::kReferenceWidth; };
    auto ah = [this](Piece p) { return static_cast<float>(pieces[p]->normal.height) / OvUIMain::kReferenceHeight; };
    // Reads back what an earlier SetRect in this method stored; a piece not yet placed would give
    // its old rectangle.
    auto rect = [this](Piece p) -> const OvUIRelativeRect& { return pieces[p]->relRect; };
    const float X = relRect.x;
    const float Y = relRect.y;
    const float W = relRect.width;
    const float H = relRect.height;

    pieces[TopLeft]->SetRect(X, Y, aw(TopLeft), ah(TopLeft));
    pieces[Top]->SetRect(rect(TopLeft).x + rect(TopLeft).width, Y, W - rect(TopLeft).width - aw(TopRight), ah(Top));
    pieces[TopRight]->SetRect(rect(Top).x + rect(Top).width, Y, aw(TopRight), ah(TopRight));
    pieces[Left]->SetRect(X, rect(TopLeft).y + rect(TopLeft).height, aw(Left),
                          H - rect(TopLeft).height - ah(BottomLeft));
    pieces[Background]->SetRect(rect(Left).x + rect(Left).width, rect(Top).y + rect(Top).height,
                                W - rect(Left).width - aw(Right), H - rect(Top).height - ah(Bottom));
    pieces[Right]->SetRect(rect(Background).x + rect(Background).width, rect(TopRight).y + rect(TopRight).height,
                           aw(Right), H - rect(TopRight).height - ah(BottomRight));
    pieces[BottomLeft]->SetRect(X, rect(Left).y + rect(Left).height, aw(BottomLeft), ah(BottomLeft));
    pieces[Bottom]->SetRect(rect(BottomLeft).x + rect(BottomLeft).width, rect(Background).y + rect(Background).height,
                            W - rect(BottomLeft).width - aw(BottomRight), ah(Bottom));
    pieces[BottomRight]->SetRect(rect(Bottom).x + rect(Bottom).width, rect(Right).y + rect(Right).height,
                                 aw(BottomRight), ah(BottomRight));
}

void OvUINinePartRect::Layout()
{
    // The pieces hold the frame's x and y in their own rectangles and count from the owner, so
    // this rectangle is not added to theirs.
    pixelRect = OvUIToPixels(relRect);
    // A resize must move the pieces too, not only the frame.
    for (OvUIRect* piece : pieces)
        piece->Layout();
}

void OvUINinePartRect::Render()
{
    // No layer test happens here; a component makes it before drawing its rects, as
    // OvUIProgressBar::Render does.
    for (OvUIRect* piece : pieces)
        piece->Render();
}
