/*
 * Shows content through a fixed window and scrolls it with two bars. `view` is the window, while
 * the component's own rectangle holds the content size; the difference in pixels, times a bar's
 * position, is the scroll offset. GetScreenX and GetScreenY subtract that offset, and Render clips
 * the children to the window. Setting a content size decides through FitBars which bars show and
 * how long they are, then lays the frame out again.
 */
#include "Engine/ui/OvUIScrollFrame.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"
#include "Engine/ui/OvUIScrollBar.h"

namespace
{
// Content longer than the view by no more than this needs no bar.
constexpr float kOverhangTolerance = 0.001f;
// A fixed step for wheel values that arrive with a mouse move; HandleWheel scales its delta
// instead.
constexpr float kWheelMoveStep = 0.1f;

// At position 1 the content's end meets the window's end. Example: content 1000 pixels, window
// 400, position 0.5 gives 300. Without a visible bar the content stays at its start, whatever
// position the bar holds.
int32_t Offset(int32_t contentPixels, int32_t viewPixels, const OvUIScrollBar* bar)
{
    if (!bar || !bar->visible)
        return 0;
    return static_cast<int32_t>(static_cast<float>(contentPixels - viewPixels) * bar->position);
}
}  // namespace

OvUIScrollFrame::OvUIScrollFrame(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                                 float height)
    : OvUIComponent(parent, name)
{
    // Runs before the bars are built, so SetViewRect has to test both pointers.
    SetViewRect(x, y, width, height);
    OvUIMain& ui = OvUIMain::Get();
    // Unlike other pieces these follow the back buffer's ratio to the UI box.
    verticalBarWidth = ui.ScreenToBoxWidth(static_cast<float>(ui.GetAtlasEntry("VScrollBarDownButton_Normal").width) /
                                           OvUIMain::kReferenceWidth);
    horizontalBarHeight = ui.ScreenToBoxHeight(
        static_cast<float>(ui.GetAtlasEntry("HScrollBarLeftButton_Normal").height) / OvUIMain::kReferenceHeight);
    // The bars are given the frame's parent, not the frame: as its children they would scroll away
    // with the content and be clipped with it.
    verticalBar = new OvUIVScrollBar(parent, name.ConcatText("$VScroll"), x + width - verticalBarWidth, y,
                                     verticalBarWidth, height);
    horizontalBar = new OvUIHScrollBar(parent, name.ConcatText("$HScroll"), x, y + height - horizontalBarHeight,
                                       width, horizontalBarHeight);
    verticalBar->visible = 0;
    horizontalBar->visible = 0;
    // This is the content size, empty until SetContentWidth and SetContentHeight fill it in; the
    // window set above is kept apart in `view`.
    SetRect(0.0f, 0.0f, 0.0f, 0.0f);
    bubbleKeyDown = 1;
    bubbleMouseUp = 1;
    bubbleWheel = 0;
}

int32_t OvUIScrollFrame::ParentScreenX() const
{
    // The window is placed from here, because this frame's own GetScreenX already includes the
    // scroll offset.
    return parent ? parent->GetScreenX() : OvUIMain::Get().BoxToScreenX(0);
}

int32_t OvUIScrollFrame::ParentScreenY() const
{
    return parent ? parent->GetScreenY() : OvUIMain::Get().BoxToScreenY(0);
}

int32_t OvUIScrollFrame::HorizontalOffset() const
{
    return Offset(pixelRect.width, viewPixels.width, horizontalBar);
}

int32_t OvUIScrollFrame::VerticalOffset() const
{
    return Offset(pixelRect.height, viewPixels.height, verticalBar);
}

int32_t OvUIScrollFrame::GetScreenX() const
{
    // The origin of the content, not of the window. Example: a base position of 200, a window 50
    // pixels in and an offset of 300 give -50, so the first 300 pixels lie left of the window.
    return OvUIComponent::GetScreenX() + viewPixels.x - HorizontalOffset();
}

int32_t OvUIScrollFrame::GetScreenY() const
{
    return OvUIComponent::GetScreenY() + viewPixels.y - VerticalOffset();
}

void OvUIScrollFrame::Layout()
{
    // Window and content must both be converted again after a resize, since the offsets use the
    // difference of their pixel sizes.
    viewPixels = OvUIToPixels(view);
    OvUIComponent::Layout();
}

bool OvUIScrollFrame::HitTest(int32_t x, int32_t y) const
{
    // Tests the window rather than the content rectangle, so parts scrolled out of sight do not
    // count. A disabled frame is not hit even inside it.
    const int32_t left = ParentScreenX() + viewPixels.x;
    const int32_t top = ParentScreenY() + viewPixels.y;
    if (x < left || x > left + viewPixels.width || y < top || y > top + viewPixels.height)
        return false;
    return enabled != 0;
}

void OvUIScrollFrame::HandleWheel(int32_t delta)
{
    // The setting is looked up once, but the value behind the pointer is read on each call. With a
    // factor of 0.001, a delta of 120 moves the position 0.12 toward the start, and a negative
    // delta moves it toward the end.
    static const float* factor = OvConfig::GetFloat("game.Input.MouseWheelFactor", 0.001f);
    if (delta != 0 && verticalBar)
        verticalBar->StepUp(static_cast<float>(delta) * *factor);
    OvUIComponent::HandleWheel(delta);
}

void OvUIScrollFrame::HandleMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    if (verticalBar)
    {
        if (wheel >= 1)
            verticalBar->StepUp(kWheelMoveStep);
        else if (wheel < 0)
            verticalBar->StepDown(kWheelMoveStep);
    }
    OvUIComponent::HandleMouseMove(x, y, wheel);
}

void OvUIScrollFrame::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    OvUIHost& host = OvGetUIHost();
    host.FlushAll();  // what was queued before is not clipped
    const int32_t left = ParentScreenX() + viewPixels.x;
    const int32_t top = ParentScreenY() + viewPixels.y;
    // Takes the right and bottom edges, not a width and height. They come from the parent's
    // position, so the clip stays still while the content moves.
    host.SetScissor(left, top, left + viewPixels.width, top + viewPixels.height);
    RenderChildren();
    // Draws the queued children while the scissor is still set; after DisableScissor they would
    // come out unclipped.
    host.FlushAll();
    host.DisableScissor();
}

void OvUIScrollFrame::SetViewRect(float x, float y, float width, float height)
{
    view = {x, y, width, height};
    viewPixels = OvUIToPixels(view);
    // Each bar gets the full side of the window here; LayoutBothBars shortens them when both are
    // shown.
    if (verticalBar)
        verticalBar->SetRect(x + width - verticalBarWidth, y, verticalBarWidth, height);
    if (horizontalBar)
        horizontalBar->SetRect(x, y + height - horizontalBarHeight, width, horizontalBarHeight);
}

void OvUIScrollFrame::SetContentWidth(float width)
{
    // Written directly, so pixelRect is out of date until the Layout at the end of FitBars.
    relRect.width = width;
    FitBars(width > view.width + kOverhangTolerance, horizontalBar, verticalBar,
            &OvUIScrollFrame::LayoutHorizontalOnly, &OvUIScrollFrame::LayoutVerticalOnly);
}

void OvUIScrollFrame::SetContentHeight(float height)
{
    relRect.height = height;
    FitBars(height > view.height + kOverhangTolerance, verticalBar, horizontalBar,
            &OvUIScrollFrame::LayoutVerticalOnly, &OvUIScrollFrame::LayoutHorizontalOnly);
}

// Serves both axes: `bar` belongs to the size that changed, `other` to the remaining axis, and the
// two method pointers lay out either one alone. When `bar` disappears while `other` stays, `other`
// is laid out again to regain its full length. With neither shown, no bar needs placing.
void OvUIScrollFrame::FitBars(bool overhang, OvUIScrollBar* bar, const OvUIScrollBar* other,
                              void (OvUIScrollFrame::*barAlone)(), void (OvUIScrollFrame::*otherAlone)())
{
    bar->visible = overhang ? 1 : 0;
    if (overhang && other->visible)
        LayoutBothBars();
    else if (overhang)
        (this->*barAlone)();
    else if (other->visible)
        (this->*otherAlone)();
    Layout();
}

void OvUIScrollFrame::LayoutVerticalOnly()
{
    verticalBar->SetRect(view.x + view.width - verticalBarWidth, view.y, verticalBarWidth, view.height);
    // SetRect puts the thumb back at the start, so the position is set to 0 to agree with it. A
    // new content size therefore scrolls this axis back to the beginning.
    verticalBar->SetPosition(0.0f);
}

void OvUIScrollFrame::LayoutHorizontalOnly()
{
    horizontalBar->SetRect(view.x, view.y + view.height - horizontalBarHeight, view.width, horizontalBarHeight);
    horizontalBar->SetPosition(0.0f);
}

void OvUIScrollFrame::LayoutBothBars()
{
    // Each bar gives up the other's thickness, which leaves the bottom right corner free instead
    // of overlapping. Example: a window of 0.5 by 0.4 with bars 0.02 thick gets a vertical bar
    // 0.38 high and a horizontal one 0.48 wide.
    verticalBar->SetRect(view.x + view.width - verticalBarWidth, view.y, verticalBarWidth,
                         view.height - horizontalBarHeight);
    verticalBar->SetPosition(0.0f);
    horizontalBar->SetRect(view.x, view.y + view.height - horizontalBarHeight, view.width - verticalBarWidth,
                           horizontalBarHeight);
    horizontalBar->SetPosition(0.0f);
}
