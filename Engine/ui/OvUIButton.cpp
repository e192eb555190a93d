/*
 * Two widgets that draw themselves from parts they own: the button from a skin and a caption, the
 * label from an optional background and a text. The constructors build the parts and the
 * destructors delete them. Layout is passed on to the parts, with a null test because it can run
 * before they exist. Render stops outside the widget's layer, then draws from back to front and
 * ends with the children.
 */
#include "Engine/ui/OvUIButton.h"

#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIText.h"

// ---- Button ----------------------------------------------------------------------------------

OvUIButton::OvUIButton(OvUIComponent* parent, const OvString& name, const OvString& captionText,
                       const OvString& skinPrefix, float x, float y, float width, float height)
    : OvUIComponent(parent, name)
{
    caption = new OvUIText(this, captionText, 0.0f, 0.0f, width, height);
    skin = new OvUIRect(this, skinPrefix, 0.0f, 0.0f, width, height, true);
    fadeSpeed = 5.0f;
    OvUIComponent::SetRect(x, y, width, height);
}

OvUIButton::~OvUIButton()
{
    delete skin;
    delete caption;
}

// The parts stay at 0, 0 because their rectangles are relative to the button; only the button
// itself takes x and y.
void OvUIButton::SetRect(float x, float y, float width, float height)
{
    skin->SetRect(0.0f, 0.0f, width, height);
    caption->SetRect(0.0f, 0.0f, width, height);
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIButton::Layout()
{
    OvUIComponent::Layout();
    // Null while the constructor's first layout runs.
    if (skin)
        skin->Layout();
    if (caption)
        caption->Layout();
}

void OvUIButton::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    skin->Render();
    caption->Render();
    RenderChildren();
}

// ---- Label -----------------------------------------------------------------------------------

OvUILabel::OvUILabel(OvUIComponent* parent, const OvString& name, const OvString& labelText, float x, float y,
                     float width, float height, uint8_t shadowSwitch, float shadowDx, float shadowDy, float shadowR,
                     float shadowG, float shadowB, float shadowA)
    : OvUIComponent(parent, name), transparent(1), shadowed(shadowSwitch)
{
    text = new OvUIText(this, labelText, 0.0f, 0.0f, width, height);
    // Shifts the text by 4 pixels of the reference screen.
    text->SetOffsetX(4.0f / OvUIMain::kReferenceWidth);
    text->shadowed = shadowSwitch;
    text->SetShadow(shadowR, shadowG, shadowB, shadowA, shadowDx, shadowDy);
    text->flags = 20;
    OvUIComponent::SetRect(x, y, width, height);
}

OvUILabel::~OvUILabel()
{
    delete text;
}

void OvUILabel::Layout()
{
    OvUIComponent::Layout();
    if (text)
        text->Layout();
}

void OvUILabel::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    // Drawn first, so that the text lies over it. The combo box shows and hides the bar behind an
    // item by flipping this switch.
    if (!transparent)
        OvGetUIHost().DrawQuad(GetScreenX(), GetScreenY(), pixelRect.width, pixelRect.height,
                               OvUIColorToArgb(drawColor), nullptr, 1);
    if (!text->text.IsEmpty())
        text->Render();
    RenderChildren();
}
