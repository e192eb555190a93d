/*
 * Places and draws a text relative to an owner component, and builds framed windows from such
 * texts and rectangle pieces. Rectangles are kept as fractions and turned into pixels by Layout;
 * Render adds the owner's screen position at that moment, so a text follows a moving owner without
 * a new layout. In a window, LayoutDecorations gives the title and frame new rectangles, while
 * Layout only converts the ones they already hold.
 */
#include "Engine/ui/OvUIText.h"

#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

namespace
{
// The colour's own channels with the owner's drawn alpha multiplied in.
uint32_t Faded(const OvUIColor& color, const OvUIComponent* owner)
{
    // Only alpha is scaled: a colour alpha of 0.8 under an owner drawn at 0.5 gives 0.4. Without
    // an owner the colour's own alpha stands.
    OvUIColor faded = color;
    if (owner)
        faded.a = owner->drawColor.a * color.a;
    return OvUIColorToArgb(faded);
}
}  // namespace

// ---- Text element ----------------------------------------------------------------------------

OvUIText::OvUIText(OvUIComponent* textOwner, const OvString& newText, float x, float y, float width, float height)
    : owner(textOwner), text(newText)
{
    // This uses the default font name and size of the members, as the constructor takes neither.
    UpdateFont();
    SetRect(x, y, width, height);
}

void OvUIText::SetRect(float x, float y, float width, float height)
{
    relRect = {x, y, width, height};
    Layout();
}

void OvUIText::Layout()
{
    const OvUIMain& ui = OvUIMain::Get();
    pixelRect = OvUIToPixels(relRect);
    offsetPixelsX = ui.RelativeToPixelX(offsetX);
    offsetPixelsY = ui.RelativeToPixelY(offsetY);
    shadowPixelsX = ui.RelativeToPixelX(shadowX);
    shadowPixelsY = ui.RelativeToPixelY(shadowY);
}

void OvUIText::SetOffsetX(float x)
{
    // Converts this one value alone, so shifting a text sideways does not need a full Layout.
    // offsetY has no such setter and takes effect at the next Layout.
    offsetX = x;
    offsetPixelsX = OvUIMain::Get().RelativeToPixelX(x);
}

void OvUIText::SetShadow(float r, float g, float b, float a, float dx, float dy)
{
    shadowColor = {r, g, b, a};
    shadowX = dx;
    shadowY = dy;
    Layout();
}

void OvUIText::UpdateFont()
{
    font = OvUIMain::Get().GetUIFont(fontSize, fontName);
}

void OvUIText::MeasureText(float& width, float& height) const
{
    // Zeroed before the font check, so a text without a font measures 0 by 0.
    width = height = 0.0f;
    if (!font)
        return;
    const OvUIMain& ui = OvUIMain::Get();
    const bool wrap = (flags & 16) != 0;
    // Each edge is converted to pixels first and then subtracted, so the wrap width can depend on
    // where the box starts, not only on its width. Without flag 16 the width passed on is 0.
    const int32_t wrapWidth =
        wrap ? ui.RelativeToPixelX(relRect.x + relRect.width) - ui.RelativeToPixelX(relRect.x) : 0;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    font->GetTextExtent(text, pixelWidth, pixelHeight, wrapWidth);
    width = ui.PixelToRelativeX(pixelWidth);
    height = ui.PixelToRelativeY(pixelHeight);
}

void OvUIText::Render()
{
    if (!font)
        return;
    OvUIHost& host = OvGetUIHost();
    // A text without an owner is placed from the origin of the UI box.
    const int32_t ownerX = owner ? owner->GetScreenX() : OvUIMain::Get().BoxToScreenX(0);
    const int32_t ownerY = owner ? owner->GetScreenY() : OvUIMain::Get().BoxToScreenY(0);
    textBox = {ownerX + offsetPixelsX + pixelRect.x, ownerY + offsetPixelsY + pixelRect.y, pixelRect.width,
               pixelRect.height};
    const uint32_t textColour = Faded(color, owner);
    if (shadowed)
    {
        // The shadow box is the text box moved by the shadow offset: a text at x 100 with an
        // offset of 2 has its shadow at 102. Size and flags are the same, so both align alike.
        shadowBox = {textBox.x + shadowPixelsX, textBox.y + shadowPixelsY, textBox.width, textBox.height};
        host.DrawText(font, text, shadowBox.x, shadowBox.y, shadowBox.width, shadowBox.height,
                      Faded(shadowColor, owner), flags, 1.0f);
    }
    if (outlined)
        host.DrawTextOutlined(font, text, textBox.x, textBox.y, textBox.width, textBox.height, textColour,
                              Faded(outlineColor, owner), flags, 1.0f);
    else
        host.DrawText(font, text, textBox.x, textBox.y, textBox.width, textBox.height, textColour, flags, 1.0f);
}

// ---- Window ----------------------------------------------------------------------------------

OvUIWindow::OvUIWindow(OvUIComponent* parent, const OvString& name, const OvString& captionText, float x, float y,
                       float width, float height, float newTitleWidth, float newTitleHeight, bool picture,
                       const OvString& framePiece)
    : OvUIComponent(parent, name),
      isPictureFrame(picture ? 1 : 0),
      titleWidth(newTitleWidth),
      titleHeight(newTitleHeight)
{
    // The sizes given to the pieces here are provisional; LayoutDecorations replaces them. Of the
    // two frame kinds just one is created and the other pointer stays null, which the later null
    // checks rely on.
    titleBar = new OvUIRect(this, "Titlebar", 0.0f, 0.0f, width, height, false);
    if (isPictureFrame)
        pictureFrame = new OvUIRect(this, framePiece, 0.0f, 0.0f, width, height, false);
    else
        frame = new OvUINinePartRect(this, "Window", 0.0f, 0.0f, width, height);
    caption = new OvUIText(this, captionText, 0.0f, 0.0f, width, height);
    LayoutDecorations();
    OvUIComponent::SetRect(x, y, width, height);
    // Arranged again now that the window has its size: before, the frame had none.
    LayoutDecorations();
}

OvUIWindow::~OvUIWindow()
{
    delete caption;
    delete titleBar;
    delete pictureFrame;
    delete frame;
}

void OvUIWindow::LayoutDecorations()
{
    // With a window 0.5 wide and a title 0.2 wide, a title on the right starts at 0.3. The
    // negative y lifts it by its own height, so its lower edge meets the window's top.
    const float W = relRect.width;
    const float titleX = titleOnRight ? W - titleWidth : 0.0f;
    titleBar->SetRect(titleX, -titleHeight, titleWidth, titleHeight);
    caption->SetRect(titleX, -titleHeight, titleWidth, titleHeight);
    if (frame)
        frame->SetRect(0.0f, 0.0f, W, relRect.height);
    if (pictureFrame)
        pictureFrame->SetRect(0.0f, 0.0f, W, relRect.height);
}

void OvUIWindow::SetRect(float x, float y, float width, float height)
{
    // The base goes first because LayoutDecorations reads the new size from relRect.
    OvUIComponent::SetRect(x, y, width, height);
    LayoutDecorations();
}

void OvUIWindow::Relayout()
{
    LayoutDecorations();
    OvUIComponent::Relayout();
}

void OvUIWindow::Layout()
{
    OvUIComponent::Layout();
    // Null while the constructor's first layout runs.
    if (titleBar)
        titleBar->Layout();
    if (caption)
        caption->Layout();
    if (frame)
        frame->Layout();
    if (pictureFrame)
        pictureFrame->Layout();
}

void OvUIWindow::Render()
{
    // Leaving here skips the children as well as the window's own pieces.
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    OvGetUIHost().FlushAll();
    if (showTitle)
    {
        titleBar->Render();
        caption->Render();
    }
    if (frame)
        frame->Render();
    if (pictureFrame)
        pictureFrame->Render();
    RenderChildren();
}
