/*
 * Builds both pieces at the full size of the box, resizes them together in SetRect, and lets
 * ticked choose which one Render draws.
 */
#include "Engine/ui/OvUICheckBox.h"

#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

OvUICheckBox::OvUICheckBox(OvUIComponent* parent, const OvString& name, const OvString& skinPrefix, float x,
                           float y, float width, float height)
    : OvUIComponent(parent, name)
{
    boxPiece = new OvUIRect(this, skinPrefix.ConcatText("Normal"), 0.0f, 0.0f, width, height, false);
    markPiece = new OvUIRect(this, skinPrefix.ConcatText("Mark"), 0.0f, 0.0f, width, height, false);
    // Both pieces must exist by now: SetRect uses them without a null test.
    SetRect(x, y, width, height);
}

OvUICheckBox::~OvUICheckBox()
{
    delete markPiece;
    delete boxPiece;
}

void OvUICheckBox::SetRect(float x, float y, float width, float height)
{
    boxPiece->SetRect(0.0f, 0.0f, width, height);
    markPiece->SetRect(0.0f, 0.0f, width, height);
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUICheckBox::Layout()
{
    OvUIComponent::Layout();
    if (boxPiece)
        boxPiece->Layout();
    if (markPiece)
        markPiece->Layout();
}

void OvUICheckBox::HandleMouseUp(int32_t button)
{
    // The button number is not tested, so a release of whichever mouse button is reported here
    // flips the state.
    ticked = ticked ? 0 : 1;
    OvUIComponent::HandleMouseUp(button);
}

void OvUICheckBox::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    // The mark piece carries the whole box.
    (ticked ? markPiece : boxPiece)->Render();
    RenderChildren();
}
