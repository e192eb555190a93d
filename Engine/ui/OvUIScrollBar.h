#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIButton;
class OvUIRect;

// A skin button built by OvUIMain::CreateSkinButton with an empty caption and made a child of
// `owner` even where the owner's name would not find it (an empty name stands for "Root").
OvUIButton* OvUICreateOwnedSkinButton(OvUIComponent* owner, const OvString& name, const OvString& caption,
                                      const OvString& piece);

// A slider with a position from 0 to 1: an arrow button at each end, a segment (the track)
// between them and a thumb moving along it. Arrow clicks, segment clicks and wheel steps move the
// position by 0.1; dragging the thumb moves it by the pointer's travel over the track. Every
// change made by the user raises OnScroll; SetPosition raises nothing. The arrows and the thumb
// are the bar's name followed directly by their part name (no "$"). The two bars below are this
// one design along x and along y.
class OvUIScrollBar : public OvUIComponent
{
public:
    ~OvUIScrollBar() override;

    void SetRect(float x, float y, float width, float height) override;
    void Layout() override;
    // A release on the segment, outside the buttons: 0.1 toward the last pointer position.
    void HandleMouseUp(int32_t button) override;
    // The wheel value steps the position; the move is not passed on to the parent.
    void HandleMouseMove(int32_t x, int32_t y, int32_t wheel) override;
    void Render() override;

    // Clamped to 0..1; places the thumb.
    void SetPosition(float value);

    OvUIRect* segment = nullptr;
    OvUIButton* lowButton = nullptr;
    OvUIButton* highButton = nullptr;
    OvUIButton* thumb = nullptr;
    float position = 0.0f;
    int32_t trackPixels = 0;  // segment length minus thumb length along the axis
    int32_t dragStartPointer = 0;
    int32_t lastPointer = 0;
    float dragStartPosition = 0.0f;
    uint8_t dragging = 0;
    OvUINotifyCallback OnScroll = nullptr;

protected:
    OvUIScrollBar(OvUIComponent* parent, const OvString& name, bool vertical, float x, float y, float width,
                  float height);

private:
    static void LowButtonReleased(int32_t button, OvUIComponent* component);
    static void HighButtonReleased(int32_t button, OvUIComponent* component);
    static void ThumbPressed(int32_t button, OvUIComponent* component);
    static void ThumbMoved(int32_t x, int32_t y, int32_t wheel, OvUIComponent* component);
    static void ThumbReleased(int32_t button, OvUIComponent* component);

    void Scroll();
    void Step(float delta);
    // The coordinate along the bar's axis.
    int32_t Along(int32_t x, int32_t y) const { return vertical ? y : x; }

    uint8_t vertical = 0;
    // Piece lengths along the axis, relative.
    float lowLength = 0.0f;
    float highLength = 0.0f;
    float thumbLength = 0.0f;
};

// Left and right arrows, from the "HScrollBar" pieces; piece widths from the atlas / 1024.
class OvUIHScrollBar : public OvUIScrollBar
{
public:
    OvUIHScrollBar(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);
};

// Up and down arrows, from the "VScrollBar" pieces; piece heights from the atlas / 768.
class OvUIVScrollBar : public OvUIScrollBar
{
public:
    OvUIVScrollBar(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);

    // Position - d and position + d through SetPosition, raising nothing.
    void StepUp(float d) { SetPosition(position - d); }
    void StepDown(float d) { SetPosition(position + d); }
};
