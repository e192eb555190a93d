/*
 * Draws three kinds of widget: a stretched texture, a rectangle filled with its draw colour, and a
 * bar that shows a value. Each Render asks OvUIMain whether the component is drawn in the current
 * layer, then draws the widget and its children on top, so a skipped widget skips its children
 * too. The bar draws through four OvUIRect pieces that it creates and deletes itself; SetRect
 * works out the middle width and SetValue scales the lit piece by it.
 */
#include "Engine/ui/OvUIPicture.h"

#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

namespace
{
// The component's whole rectangle in its draw colour, over `texture` (null: untextured).
void DrawWhole(const OvUIComponent& component, OvTexture* texture)
{
    // The position is asked for on each draw, while the size is the one stored in pixelRect.
    OvGetUIHost().DrawQuad(component.GetScreenX(), component.GetScreenY(), component.pixelRect.width,
                           component.pixelRect.height, OvUIColorToArgb(component.drawColor), texture, 1);
}
}  // namespace

// ---- Picture ---------------------------------------------------------------------------------

OvUIPicture::OvUIPicture(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height)
    : OvUIComponent(parent, name)
{
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIPicture::Render()
{
    if (!texture || !OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    DrawWhole(*this, texture);
    RenderChildren();
}

// ---- Progress bar ----------------------------------------------------------------------------

OvUIProgressBar::OvUIProgressBar(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                                 float height)
    : OvUIComponent(parent, name)
{
    // All four pieces must exist before SetRect below, which places them without a null test and
    // replaces these zero sizes.
    leftPiece = new OvUIRect(this, "ProgressBarLeft", 0.0f, 0.0f, 0.0f, 0.0f, false);
    middlePiece = new OvUIRect(this, "ProgressBarMiddle", 0.0f, 0.0f, 0.0f, 0.0f, false);
    rightPiece = new OvUIRect(this, "ProgressBarRight", 0.0f, 0.0f, 0.0f, 0.0f, false);
    litPiece = new OvUIRect(this, "ProgressBarLitSegment", 0.0f, 0.0f, 0.0f, 0.0f, false);
    SetRect(x, y, width, height);
    // SetRect has just spread the lit piece over the whole middle; this cuts it back to the
    // starting value.
    SetValue(0.0f);
}

OvUIProgressBar::~OvUIProgressBar()
{
    delete litPiece;
    delete rightPiece;
    delete middlePiece;
    delete leftPiece;
}

void OvUIProgressBar::SetRect(float x, float y, float width, float height)
{
    const float leftWidth = OvUIAtlasWidth("ProgressBarLeft");
    const float rightWidth = OvUIAtlasWidth("ProgressBarRight");
    // What the two end pieces leave over. With a width of 0.5 and ends of 16 atlas pixels (16 /
    // 1024 = 0.015625 each), the middle gets 0.46875.
    fullWidth = width - leftWidth - rightWidth;
    leftPiece->SetRect(0.0f, 0.0f, leftWidth, height);
    middlePiece->SetRect(leftWidth, 0.0f, fullWidth, height);
    rightPiece->SetRect(leftWidth + fullWidth, 0.0f, rightWidth, height);
    litPiece->SetRect(leftWidth, 0.0f, fullWidth, height);
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIProgressBar::Layout()
{
    OvUIComponent::Layout();
    // Null while the base constructor's first layout runs.
    for (OvUIRect* piece : {leftPiece, middlePiece, rightPiece, litPiece})
        if (piece)
            piece->Layout();
}

void OvUIProgressBar::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    leftPiece->Render();
    middlePiece->Render();
    rightPiece->Render();
    // Drawn after the middle piece, which it covers from the left.
    litPiece->Render();
    RenderChildren();
}

void OvUIProgressBar::SetValue(float newValue)
{
    value = newValue;
    const OvUIRelativeRect lit = litPiece->relRect;
    // Only the width changes. With fullWidth 0.46875, a value of 0.5 lights 0.234375.
    litPiece->SetRect(lit.x, lit.y, value * fullWidth, lit.height);
    litPiece->Layout();
}

// ---- Colour frame ----------------------------------------------------------------------------

OvUIColorFrame::OvUIColorFrame(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                               float height)
    : OvUIComponent(parent, name)
{
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIColorFrame::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    DrawWhole(*this, nullptr);
    RenderChildren();
}
