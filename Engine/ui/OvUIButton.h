#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIRect;
class OvUIText;

// A clickable rectangle skinned by a three-state atlas piece ("<prefix>_Normal", "_Over",
// "_Clicked") with a caption on top. Input is the base class's: a press is reported through
// OnMouseUp when the button pressed on it is released, wherever the pointer then is; OnClick is
// never raised. Captions are drawn as given: callers translate them.
class OvUIButton : public OvUIComponent
{
public:
    OvUIButton(OvUIComponent* parent, const OvString& name, const OvString& captionText, const OvString& skinPrefix,
               float x, float y, float width, float height);
    ~OvUIButton() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void Render() override;

    OvUIText* caption = nullptr;
    OvUIRect* skin = nullptr;
};

// A rectangle of left-aligned, vertically centred, wrapped text, optionally on a solid
// background in its draw colour (`transparent` 0) and with a shadow. SetRect moves and sizes the
// label only: its text keeps the rectangle it was built with.
class OvUILabel : public OvUIComponent
{
public:
    OvUILabel(OvUIComponent* parent, const OvString& name, const OvString& labelText, float x, float y, float width,
              float height, uint8_t shadowSwitch, float shadowDx, float shadowDy, float shadowR, float shadowG,
              float shadowB, float shadowA);
    ~OvUILabel() override;

    void Layout() override;
    void Render() override;

    OvUIText* text = nullptr;
    uint8_t transparent = 1;
    uint8_t shadowed = 0;
};
