#pragma once

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvTexture;
class OvUIRect;

// A texture chosen by the owner, stretched over the rectangle. The picture does not own it;
// without one nothing is drawn, children included.
class OvUIPicture : public OvUIComponent
{
public:
    OvUIPicture(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);

    void Render() override;

    OvTexture* texture = nullptr;
};

// A value from 0 to 1 as a lit segment over the middle of a three-piece frame. The value is
// not clamped: above 1 the segment runs on over the right piece.
class OvUIProgressBar : public OvUIComponent
{
public:
    OvUIProgressBar(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);
    ~OvUIProgressBar() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    void Render() override;
    void SetValue(float newValue);

    OvUIRect* leftPiece = nullptr;
    OvUIRect* middlePiece = nullptr;
    OvUIRect* rightPiece = nullptr;
    OvUIRect* litPiece = nullptr;
    float value = 0.0f;
    float fullWidth = 0.0f;  // of the middle piece: the lit width at value 1
};

// Its rectangle filled in its draw colour; hit like any component, even when fully transparent.
class OvUIColorFrame : public OvUIComponent
{
public:
    OvUIColorFrame(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);

    void Render() override;
};
