#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvUIHScrollBar;
class OvUIScrollBar;
class OvUIVScrollBar;

// A larger content seen through a smaller view. The frame's own rectangle is the content (at 0, 0,
// sized by SetContentWidth and SetContentHeight); its children sit in content coordinates and
// move opposite to the bars, are clipped to the view by the device's scissor and are hit only
// inside it. The bars "<name>$VScroll" and "<name>$HScroll" are children of the frame's parent,
// drawn beside the content and destroyed with the parent, not with the frame; each shows when the
// content is more than 0.001 longer than the view. The scissor is switched off after the children,
// not restored, so frames do not nest.
class OvUIScrollFrame : public OvUIComponent
{
public:
    // The view (x, y, width, height) in the parent's coordinates.
    OvUIScrollFrame(OvUIComponent* parent, const OvString& name, float x, float y, float width, float height);

    int32_t GetScreenX() const override;
    int32_t GetScreenY() const override;
    void Layout() override;
    // Inside the view's screen rectangle, edges included, and enabled.
    bool HitTest(int32_t x, int32_t y) const override;
    // The vertical bar moves by delta x "game.Input.MouseWheelFactor".
    void HandleWheel(int32_t delta) override;
    // A wheel value of a move steps the vertical bar by 0.1.
    void HandleMouseMove(int32_t x, int32_t y, int32_t wheel) override;
    void Render() override;

    // Stores the view and places each bar along its edge as if it were the only bar.
    void SetViewRect(float x, float y, float width, float height);
    // Both show or hide their bar and scroll every bar they leave shown back to the start.
    void SetContentWidth(float width);
    void SetContentHeight(float height);

    // Scroll offsets in pixels: the content's overhang times the bar position, toward zero.
    int32_t HorizontalOffset() const;
    int32_t VerticalOffset() const;

    OvUIVScrollBar* verticalBar = nullptr;
    OvUIHScrollBar* horizontalBar = nullptr;
    float verticalBarWidth = 0.0f;
    float horizontalBarHeight = 0.0f;
    OvUIRelativeRect view;
    OvUIPixelRect viewPixels;

private:
    int32_t ParentScreenX() const;
    int32_t ParentScreenY() const;
    // Shows `bar` when the content overhangs the view along its axis, hides it otherwise, and
    // lays out the bars left shown.
    void FitBars(bool overhang, OvUIScrollBar* bar, const OvUIScrollBar* other, void (OvUIScrollFrame::*barAlone)(),
                 void (OvUIScrollFrame::*otherAlone)());
    void LayoutVerticalOnly();
    void LayoutHorizontalOnly();
    void LayoutBothBars();
};
