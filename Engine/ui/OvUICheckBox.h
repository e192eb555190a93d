#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIRect;

// A two-state switch drawn from two atlas pieces, "<prefix>Normal" (the empty box) and
// "<prefix>Mark" (the box with its mark), each over the whole rectangle and never together. A
// mouse release flips `ticked` before the base class raises OnMouseUp, so the owner reads the new
// state there. Owners may write `ticked` to show a stored setting; that raises nothing.
class OvUICheckBox : public OvUIComponent
{
public:
    OvUICheckBox(OvUIComponent* parent, const OvString& name, const OvString& skinPrefix, float x, float y,
                 float width, float height);
    ~OvUICheckBox() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void HandleMouseUp(int32_t button) override;
    void Render() override;

    uint8_t ticked = 0;
    OvUIRect* boxPiece = nullptr;
    OvUIRect* markPiece = nullptr;
};
