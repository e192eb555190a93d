/*
 * Runs a slider along either axis with one set of code, choosing part names and coordinates by the
 * `vertical` flag. User input arrives through the bar's own mouse handlers or through static
 * callbacks on its three buttons, which find the bar as the button's parent. Both routes end in
 * SetPosition, which clamps the value and moves the thumb, followed by Scroll, which tells the
 * listener. SetRect fixes the parts' lengths and Layout derives trackPixels, which dragging needs
 * to turn pointer travel into a position.
 */
#include "Engine/ui/OvUIScrollBar.h"

#include <algorithm>

#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIRect.h"

namespace
{
// The part names of one axis.
struct BarParts
{
    // `segment` is a whole atlas name, while the skins are stems completed with a state such as
    // "_Normal". The suffixes are added to the bar's name to name the buttons. "Low" is the end at
    // position 0.
    const char* segment;
    const char* lowSuffix;
    const char* lowSkin;
    const char* highSuffix;
    const char* highSkin;
    const char* thumbSkin;
};

const BarParts kHorizontal = {"HScrollBarSegment",     "ButtonLeft", "HScrollBarLeftButton", "ButtonRight",
                              "HScrollBarRightButton", "HScrollBarThumb"};
const BarParts kVertical = {"VScrollBarSegment",    "ButtonUp", "VScrollBarUpButton", "ButtonDown",
                            "VScrollBarDownButton", "VScrollBarThumb"};

// Ten steps cross the whole range. SetPosition clamps the result, so a step from 0.95 ends at 1.
constexpr float kStep = 0.1f;

// The callbacks get just the button, so the bar is reached through its parent. The result is null
// if there is no component or its parent is not a scroll bar, and the callbacks then do nothing.
OvUIScrollBar* BarOf(OvUIComponent* part)
{
    return part ? dynamic_cast<OvUIScrollBar*>(part->parent) : nullptr;
}
}  // namespace

OvUIButton* OvUICreateOwnedSkinButton(OvUIComponent* owner, const OvString& name, const OvString& caption,
                                      const OvString& piece)
{
    OvUIButton* button = OvUIMain::Get().CreateSkinButton(name, caption, owner->name, piece);
    if (button->parent != owner)
    {
        // Leaves the old parent before `parent` is overwritten, otherwise the button would stay in
        // two child lists.
        if (button->parent)
            button->parent->RemoveChild(button);
        button->parent = owner;
        owner->AddChild(button);
        // Copied only for a button that was moved here; one already under the owner stays as it
        // was built.
        button->layer = owner->layer;
    }
    return button;
}

OvUIScrollBar::OvUIScrollBar(OvUIComponent* parent, const OvString& name, bool isVertical, float x, float y,
                             float width, float height)
    : OvUIComponent(parent, name), vertical(isVertical ? 1 : 0)
{
    const BarParts& parts = vertical ? kVertical : kHorizontal;
    const OvUIMain& ui = OvUIMain::Get();
    // Piece lengths along the axis come from the atlas, as pixels of the reference space.
    auto length = [&](const char* skin) {
        const OvUIAtlasEntry entry = ui.GetAtlasEntry(OvString(skin).ConcatText("_Normal"));
        return vertical ? static_cast<float>(entry.height) / OvUIMain::kReferenceHeight
                        : static_cast<float>(entry.width) / OvUIMain::kReferenceWidth;
    };
    // These lengths must be known before SetRect at the end of the constructor, which places the
    // parts with them.
    lowLength = length(parts.lowSkin);
    highLength = length(parts.highSkin);
    thumbLength = length(parts.thumbSkin);

    segment = new OvUIRect(this, parts.segment, 0.0f, 0.0f, 0.0f, 0.0f, false);
    lowButton = OvUICreateOwnedSkinButton(this, name.ConcatText(parts.lowSuffix), OvString(), parts.lowSkin);
    highButton = OvUICreateOwnedSkinButton(this, name.ConcatText(parts.highSuffix), OvString(), parts.highSkin);
    thumb = OvUICreateOwnedSkinButton(this, name.ConcatText("ButtonThumb"), OvString(), parts.thumbSkin);
    lowButton->OnMouseUp = LowButtonReleased;
    highButton->OnMouseUp = HighButtonReleased;
    thumb->OnMouseDown = ThumbPressed;
    thumb->OnMouseMove = ThumbMoved;
    thumb->OnMouseUp = ThumbReleased;
    thumb->bubbleMouseMove = 1;  // wheel steps over the thumb reach the bar
    // Comes last because it places all four parts without null tests. The thumb lands at the
    // start, which matches the initial position 0.
    SetRect(x, y, width, height);
}

OvUIScrollBar::~OvUIScrollBar()
{
    // The segment is a plain rect outside the child list, so the bar deletes it itself.
    delete segment;
}

void OvUIScrollBar::SetRect(float x, float y, float width, float height)
{
    const float along = vertical ? height : width;
    const float across = vertical ? width : height;
    auto place = [&](auto* part, float start, float length) {
        if (vertical)
            part->SetRect(0.0f, start, across, length);
        else
            part->SetRect(start, 0.0f, length, across);
    };
    // The segment gets what the two arrows leave. Example: a bar 0.5 long with arrows of 0.015625
    // has a segment from 0.015625, 0.46875 long, and its high arrow at 0.484375.
    place(segment, lowLength, along - lowLength - highLength);
    place(lowButton, 0.0f, lowLength);
    place(highButton, along - highLength, highLength);
    place(thumb, lowLength, thumbLength);  // the start of the segment, whatever the position
    OvUIComponent::SetRect(x, y, width, height);
}

void OvUIScrollBar::Layout()
{
    OvUIComponent::Layout();
    // Null while the constructor builds the parts.
    if (!segment || !thumb)
        return;
    segment->Layout();
    // How far the thumb can travel: a segment of 200 pixels and a thumb of 20 give 180. It is zero
    // or negative when the thumb fills the segment, which ThumbMoved tests before dividing.
    trackPixels = vertical ? segment->pixelRect.height - thumb->pixelRect.height
                           : segment->pixelRect.width - thumb->pixelRect.width;
}

void OvUIScrollBar::SetPosition(float value)
{
    // A value that is not a number is no position: the start.
    position = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    // The thumb travels over the segment minus its own length, counted from the end of the low
    // arrow. Example: segment 0.46875, thumb 0.03125, arrow 0.015625 and position 0.5 put it at
    // 0.4375 * 0.5 + 0.015625 = 0.234375.
    const OvUIRelativeRect& track = segment->relRect;
    const OvUIRelativeRect& own = thumb->relRect;
    if (vertical)
        thumb->SetRect(0.0f, (track.height - own.height) * position + lowButton->relRect.height, own.width,
                       own.height);
    else
        thumb->SetRect((track.width - own.width) * position + lowButton->relRect.width, 0.0f, own.width, own.height);
}

void OvUIScrollBar::Scroll()
{
    if (OnScroll)
        OnScroll(this);
}

void OvUIScrollBar::Step(float delta)
{
    // The listener is called even when the clamp leaves the position where it was, as at either
    // end.
    SetPosition(position + delta);
    Scroll();
}

void OvUIScrollBar::HandleMouseUp(int32_t button)
{
    // No press fade and no OnMouseUp: a release here is a click on the segment.
    heldButtons = static_cast<uint16_t>(heldButtons & ~(1u << (button & 31)));
    const int32_t thumbStart = vertical ? thumb->GetScreenY() : thumb->GetScreenX();
    // A release carries no coordinates, so the last pointer seen by HandleMouseMove decides:
    // before the thumb's start steps back, anywhere else steps forward.
    Step(lastPointer < thumbStart ? -kStep : kStep);
}

void OvUIScrollBar::HandleMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    // A wheel turned away from the user (positive) moves toward the start.
    if (wheel > 0)
        Step(-kStep);
    else if (wheel < 0)
        Step(kStep);
    // Kept on every move, with or without the wheel, because HandleMouseUp depends on it. Only the
    // wheel's sign counted above, not its size.
    lastPointer = Along(x, y);
    if (OnMouseMove)
        OnMouseMove(x, y, wheel, this);
}

void OvUIScrollBar::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    segment->Render();
    RenderChildren();  // the thumb, built last, is drawn last
}

void OvUIScrollBar::LowButtonReleased(int32_t, OvUIComponent* component)
{
    if (OvUIScrollBar* bar = BarOf(component))
        bar->Step(-kStep);
}

void OvUIScrollBar::HighButtonReleased(int32_t, OvUIComponent* component)
{
    if (OvUIScrollBar* bar = BarOf(component))
        bar->Step(kStep);
}

void OvUIScrollBar::ThumbPressed(int32_t, OvUIComponent* component)
{
    if (OvUIScrollBar* bar = BarOf(component))
        bar->dragging = 1;
}

void OvUIScrollBar::ThumbMoved(int32_t x, int32_t y, int32_t, OvUIComponent* component)
{
    OvUIScrollBar* bar = BarOf(component);
    if (!bar)
        return;
    const int32_t pointer = bar->Along(x, y);
    if (!bar->dragging)
    {
        // Until the thumb is pressed, every move renews the starting point, so ThumbPressed needs
        // to set no more than the flag.
        bar->dragStartPointer = pointer;
        bar->dragStartPosition = bar->position;
        return;
    }
    // A thumb as long as the segment (or longer) has no track to travel: the position stays.
    if (bar->trackPixels <= 0)
        return;
    // Measured from the start of the drag, not from the last move, so rounding does not add up.
    // Example: start 0.2, 45 pixels of travel on a track of 180 gives 0.2 + 0.25 = 0.45.
    bar->SetPosition(bar->dragStartPosition +
                     static_cast<float>(pointer - bar->dragStartPointer) / static_cast<float>(bar->trackPixels));
    bar->Scroll();
}

void OvUIScrollBar::ThumbReleased(int32_t, OvUIComponent* component)
{
    if (OvUIScrollBar* bar = BarOf(component))
    {
        bar->dragging = 0;
        // Raised once more at the end of a drag, and also after a press without movement.
        bar->Scroll();
    }
}

OvUIHScrollBar::OvUIHScrollBar(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                               float height)
    : OvUIScrollBar(parent, name, false, x, y, width, height)
{
}

OvUIVScrollBar::OvUIVScrollBar(OvUIComponent* parent, const OvString& name, float x, float y, float width,
                               float height)
    : OvUIScrollBar(parent, name, true, x, y, width, height)
{
}
