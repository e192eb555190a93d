/*
 * Keeps the UI tree: it links components to their parents, turns relative rectangles into pixels
 * and gives events, fades and drawing their default handling. Layout, Update and Render run from
 * parent to child; in Update that order matters, because a child takes its alpha from the draw
 * colour its parent has just computed. Adding or removing a child sets the manager's treeChanged,
 * which makes the input dispatch look again at what lies under the pointer. Roots reuse the same
 * child list but neither fade nor test their layer, and can also clear out faded children or start
 * queued ones.
 */
#include "Engine/ui/OvUIComponent.h"

#include <algorithm>

#include "Engine/foundation/OvDebug.h"
#include "Engine/ui/OvUIMain.h"

namespace
{
// One step of a fade toward its end: true when the end was reached (the value is then clamped
// and the direction still).
bool StepFade(float& value, int32_t& direction, float step)
{
    // At speed 5 and a frame of 0.1 s the step is 0.5, so a fade from 0 ends on the second call.
    // The direction is then 0, so the end is reported once and later calls leave the value alone.
    if (direction > 0)
    {
        value += step;
        if (value >= 1.0f)
        {
            value = 1.0f;
            direction = 0;
            return true;
        }
    }
    else if (direction < 0)
    {
        value -= step;
        if (value <= 0.0f)
        {
            value = 0.0f;
            direction = 0;
            return true;
        }
    }
    return false;
}

OvUIColor WithAlpha(const OvUIColor& color, float alpha)
{
    OvUIColor result = color;
    result.a = alpha;
    return result;
}
}  // namespace

OvUIComponent::OvUIComponent(OvUIComponent* newParent, const OvString& newName)
{
    OvUIMain& ui = OvUIMain::Get();
    if (OvUIComponent* previous = ui.FindComponent(newName))
    {
        // Replacing an ancestor of the new parent would leave this component under a deleted one.
        if (newParent && previous->Contains(newParent))
        {
            OvDebugTrace("UI: \"%s\" replaces its own parent; built without one\n", newName.Text());
            newParent = nullptr;
        }
        // The old holder of the name has to go before this component registers, or the lookup
        // would still lead to it.
        ui.DestroyNow(previous);
    }
    parent = newParent;
    // Fade speed and layer are copied once, here; a later change on the parent does not reach
    // existing children through the base class.
    if (parent)
    {
        parent->AddChild(this);
        fadeSpeed = parent->fadeSpeed;
        layer = parent->layer;
    }
    name = newName;
    ui.Register(name, this);
}

OvUIComponent::~OvUIComponent()
{
    // The manager drops its references first, then the subtree goes. The parent's child list is
    // not touched here, so whoever deletes a component must unlink it.
    OvUIMain::Get().Forget(this);
    DestroyChildren();
}

void OvUIComponent::SetFadeSpeed(float speed)
{
    fadeSpeed = speed;
}

int32_t OvUIComponent::GetScreenX() const
{
    // pixelRect is relative to the parent, so the offsets are summed up the chain; the component
    // without a parent converts from box to screen.
    return parent ? parent->GetScreenX() + pixelRect.x : OvUIMain::Get().BoxToScreenX(pixelRect.x);
}

int32_t OvUIComponent::GetScreenY() const
{
    return parent ? parent->GetScreenY() + pixelRect.y : OvUIMain::Get().BoxToScreenY(pixelRect.y);
}

void OvUIComponent::SetRect(float x, float y, float width, float height)
{
    relRect = {x, y, width, height};
    Layout();
}

void OvUIComponent::Relayout()
{
    Layout();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Relayout();
}

void OvUIComponent::Layout()
{
    const OvUIMain& ui = OvUIMain::Get();
    float x = relRect.x;
    float y = relRect.y;
    float width = relRect.width;
    float height = relRect.height;
    if (fullScreen)
    {
        // Both corners are converted and the size is their difference. relRect keeps the original
        // fractions, so running Layout again starts from the same values.
        const float boxX = ui.ScreenToBoxX(x);
        const float boxY = ui.ScreenToBoxY(y);
        width = ui.ScreenToBoxX(x + width) - boxX;
        height = ui.ScreenToBoxY(y + height) - boxY;
        x = boxX;
        y = boxY;
    }
    // Both edges are converted, so rectangles that touch keep touching.
    pixelRect.x = ui.RelativeToPixelX(x);
    pixelRect.y = ui.RelativeToPixelY(y);
    // With x 0.25 and width 0.5 the right edge is converted from 0.75, the same input as the left
    // edge of a neighbour at 0.75, so rounding cannot open a gap.
    pixelRect.width = ui.RelativeToPixelX(x + width) - pixelRect.x;
    pixelRect.height = ui.RelativeToPixelY(y + height) - pixelRect.y;
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Layout();
}

bool OvUIComponent::HitTest(int32_t x, int32_t y) const
{
    const int32_t screenX = GetScreenX();
    const int32_t screenY = GetScreenY();
    if (x < screenX || x > screenX + pixelRect.width || y < screenY || y > screenY + pixelRect.height)
        return false;
    return enabled != 0;
}

void OvUIComponent::HandleMouseDown(int32_t button)
{
    pressFadeDirection = 1;
    hoverFadeDirection = -1;
    // One bit per button: button 2 sets 4. The mask with 31 keeps the shift within the width of
    // the integer.
    heldButtons = static_cast<uint16_t>(heldButtons | (1u << (button & 31)));
    if (OnMouseDown)
        OnMouseDown(button, this);
    // The parent runs its whole handler, fades included, and its callback receives the parent as
    // the component. This component must still exist after its own callback, which the dispatch
    // ensures by deferring destruction.
    if (bubbleMouseDown && parent)
        parent->HandleMouseDown(button);
}

void OvUIComponent::HandleMouseUp(int32_t button)
{
    pressFadeDirection = -1;
    hoverFadeDirection = 1;
    heldButtons = static_cast<uint16_t>(heldButtons & ~(1u << (button & 31)));
    if (OnMouseUp)
        OnMouseUp(button, this);
    if (bubbleMouseUp && parent)
        parent->HandleMouseUp(button);
}

void OvUIComponent::HandleClick(int32_t argument)
{
    if (OnClick)
        OnClick(argument, this);
}

void OvUIComponent::HandleDoubleClick()
{
    if (OnDoubleClick)
        OnDoubleClick(this);
}

void OvUIComponent::HandleWheel(int32_t delta)
{
    if (OnWheel)
        OnWheel(delta, this);
    if (bubbleWheel && parent)
        parent->HandleWheel(delta);
}

void OvUIComponent::HandleMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    if (OnMouseMove)
        OnMouseMove(x, y, wheel, this);
    if (bubbleMouseMove && parent)
        parent->HandleMouseMove(x, y, wheel);
}

void OvUIComponent::HandleKeyDown(int32_t key)
{
    if (OnKeyDown)
        OnKeyDown(key, this);
    if (bubbleKeyDown && parent)
        parent->HandleKeyDown(key);
}

void OvUIComponent::HandleKeyUp(int32_t key)
{
    if (OnKeyUp)
        OnKeyUp(key, this);
    if (bubbleKeyUp && parent)
        parent->HandleKeyUp(key);
}

void OvUIComponent::HandleMouseEnter()
{
    hovered = 1;
    hoverFadeDirection = 1;
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void OvUIComponent::HandleMouseLeave()
{
    hoverFadeDirection = -1;
    hovered = 0;
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void OvUIComponent::Update()
{
    const float step = static_cast<float>(fadeSpeed * OvUIMain::Get().frameTime);
    // Reaching an end settles the state: a finished fade-in makes the component hittable, a
    // finished fade-out hides it. Until then StartFadeIn and StartFadeOut keep it visible but
    // disabled.
    if (StepFade(visibilityFade, visibilityFadeDirection, step))
    {
        if (visibilityFade >= 1.0f)
            enabled = 1;
        else
            visible = 0;
    }
    StepFade(pressFade, pressFadeDirection, step);
    StepFade(hoverFade, hoverFadeDirection, step);

    // Alphas multiply down the tree: a base of 1, an own fade of 0.5 and a parent drawn at 0.5
    // give 0.25.
    float alpha = baseColor.a * visibilityFade;
    if (inheritAlpha && parent)
        alpha *= parent->drawColor.a;
    drawColor = WithAlpha(baseColor, alpha);
    hoverColor = WithAlpha(drawColor, alpha * hoverFade);
    pressColor = WithAlpha(drawColor, alpha * pressFade);
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Update();
}

void OvUIComponent::Render()
{
    if (!OvUIMain::Get().IsDrawnInCurrentLayer(this))
        return;
    RenderChildren();
}

// The index is checked again before each call because drawing a child may shorten the list.
void OvUIComponent::RenderChildren()
{
    // From the tail to the head: the head ends up in front.
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size())
            children[i]->Render();
}

void OvUIComponent::AddChild(OvUIComponent* child)
{
    children.insert(children.begin(), child);
    OvUIMain::Get().treeChanged = 1;
}

// The child's parent pointer stays as it was; only the list entry goes.
void OvUIComponent::RemoveChild(OvUIComponent* child)
{
    auto entry = std::find(children.begin(), children.end(), child);
    if (entry == children.end())
        return;
    children.erase(entry);
    OvUIMain::Get().treeChanged = 1;
}

void OvUIComponent::MoveChildToFront(OvUIComponent* child)
{
    auto entry = std::find(children.begin(), children.end(), child);
    // Only the one entry moves and the others keep their order: bringing C forward turns A B C D
    // into C A B D.
    if (entry != children.end())
        std::rotate(children.begin(), entry, entry + 1);
}

void OvUIComponent::MoveChildToBack(OvUIComponent* child)
{
    auto entry = std::find(children.begin(), children.end(), child);
    if (entry != children.end())
        std::rotate(entry, entry + 1, children.end());
}

void OvUIComponent::BringToFront()
{
    if (parent)
        parent->MoveChildToFront(this);
}

void OvUIComponent::SendToBack()
{
    if (parent)
        parent->MoveChildToBack(this);
}

bool OvUIComponent::HasChild(const OvUIComponent* child) const
{
    return std::find(children.begin(), children.end(), child) != children.end();
}

bool OvUIComponent::Contains(const OvUIComponent* component) const
{
    if (component == this)
        return true;
    for (const OvUIComponent* child : children)
        if (child->Contains(component))
            return true;
    return false;
}

bool OvUIComponent::IsWithin(const OvUIComponent* ancestor) const
{
    for (const OvUIComponent* node = this; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

OvUIComponent* OvUIComponent::FindHit(int32_t x, int32_t y, int32_t hitLayer)
{
    // A miss here hides the whole subtree, so a child reaching outside its parent's rectangle
    // cannot be hit there.
    if (!visible || !enabled || !HitTest(x, y))
        return nullptr;
    for (OvUIComponent* child : children)
    {
        if (child->layer != hitLayer)
            continue;
        if (OvUIComponent* hit = child->FindHit(x, y, hitLayer))
            return hit;
    }
    return this;
}

void OvUIComponent::DestroyChildren()
{
    while (!children.empty())
    {
        OvUIComponent* child = children.front();
        // Unlinked before the delete, so code run by the destructor cannot find a half-destroyed
        // child in the list.
        children.erase(children.begin());
        OvUIMain::Get().treeChanged = 1;
        delete child;
    }
}

void OvUIComponent::BroadcastMouseReleased(OvUIComponent* component)
{
    for (size_t i = children.size(); i-- > 0;)
    {
        // A handler may have shortened the list since the index was chosen.
        if (i >= children.size())
            continue;
        OvUIComponent* child = children[i];
        child->HandleMouseReleased(component);
        child->BroadcastMouseReleased(component);
    }
}

void OvUIComponent::Rename(const OvString& newName)
{
    OvUIMain& ui = OvUIMain::Get();
    // Must run while name still holds the old key.
    ui.Unregister(name, this);
    name = newName;
    ui.Register(name, this);
}

void OvUIComponent::SetTopmost(bool flag)
{
    if (flag == (topmost != 0))
        return;
    OvUIMain& ui = OvUIMain::Get();
    if (flag)
    {
        // The key is remembered because Rename may change name before the component leaves the
        // topmost set.
        topmostName = name;
        ui.AddTopmost(topmostName, this);
    }
    else
        ui.RemoveTopmost(topmostName, this);
    topmost = flag ? 1 : 0;
}

void OvUIComponent::SetFullScreen(bool flag)
{
    fullScreen = flag ? 1 : 0;
    Layout();
}

void OvUIComponent::StartFadeIn()
{
    visible = 1;
    visibilityFadeDirection = 1;
    // With fadeFromCurrent a component last drawn at alpha 0.4 goes on from 0.4 instead of
    // dropping to 0.
    visibilityFade = fadeFromCurrent ? drawColor.a : 0.0f;
    enabled = 0;
}

void OvUIComponent::StartFadeOut()
{
    visible = 1;
    visibilityFadeDirection = -1;
    visibilityFade = fadeFromCurrent ? drawColor.a : 1.0f;
    enabled = 0;
}

// ---- Root ------------------------------------------------------------------------------------

OvUIRoot::OvUIRoot(const OvString& rootName, float width, float height) : OvUIComponent(nullptr, rootName)
{
    SetRect(0.0f, 0.0f, width, height);
}

void OvUIRoot::Update()
{
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Update();
}

void OvUIRoot::Render()
{
    if (!visible)
        return;
    RenderChildren();
}

void OvUIRoot::DestroyInvisibleChildren()
{
    for (;;)
    {
        // The search starts over after each destruction, since that changes the list and
        // invalidates the iterator.
        auto entry = std::find_if(children.begin(), children.end(), [](const OvUIComponent* c) { return !c->visible; });
        if (entry == children.end())
            return;
        OvUIMain::Get().DestroyNow(*entry);
    }
}

void OvUIRoot::StartQueuedFadeIns()
{
    while (!children.empty())
    {
        OvUIComponent* queued = children.front();
        // Taking the head off each time is what ends the loop.
        RemoveChild(queued);
        queued->StartFadeIn();
    }
}
