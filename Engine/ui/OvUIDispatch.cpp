// The input queue and its dispatch to the widgets.

#include "Engine/ui/OvUIMain.h"

void OvUIMain::QueueKeyDown(int32_t key)
{
    OvUIEvent event;
    event.kind = OvUIKeyDown;
    event.key = key;
    events.push_back(event);
}

void OvUIMain::QueueKeyUp(int32_t key)
{
    OvUIEvent event;
    event.kind = OvUIKeyUp;
    event.key = key;
    events.push_back(event);
}

void OvUIMain::QueueMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    OvUIEvent event;
    event.kind = OvUIMouseMove;
    event.x = x;
    event.y = y;
    event.wheel = wheel;
    events.push_back(event);
}

void OvUIMain::QueueMouseButtonDown(int32_t button)
{
    // A button whose bit is clear in buttonMask never enters the queue; button 1 is tested against
    // the value 2. Releases pass the same test.
    if (!(buttonMask & (1u << (static_cast<uint32_t>(button) % 32u))))
        return;
    OvUIEvent event;
    event.kind = OvUIMouseButtonDown;
    event.button = button;
    events.push_back(event);
}

void OvUIMain::QueueMouseButtonUp(int32_t button)
{
    if (!(buttonMask & (1u << (static_cast<uint32_t>(button) % 32u))))
        return;
    OvUIEvent event;
    event.kind = OvUIMouseButtonUp;
    event.button = button;
    events.push_back(event);
}

void OvUIMain::QueueDoubleClick()
{
    OvUIEvent event;
    event.kind = OvUIDoubleClick;
    events.push_back(event);
}

void OvUIMain::QueueWheel(int32_t delta)
{
    OvUIEvent event;
    event.kind = OvUIWheel;
    event.delta = delta;
    events.push_back(event);
}

// Events queued by handlers during the loop are handled in the same call, including the move that
// DispatchMouseUp adds. With an empty queue nothing runs, and a pending treeChanged waits for the
// next event.
void OvUIMain::ProcessEvents()
{
    while (!events.empty())
        ProcessOneEvent();
}

void OvUIMain::ProcessOneEvent()
{
    bool movePending = false;
    OvUIEvent move;
    if (treeChanged)
    {
        // Cleared before dispatching, so a change made by a handler asks for another refresh. The
        // made-up move repeats the last position, letting hover follow widgets that appeared or
        // vanished under a resting pointer.
        treeChanged = 0;
        movePending = true;
        move.x = lastMouseX;
        move.y = lastMouseY;
        move.wheel = 0;
    }
    // Every queued move collapses into the last one; the other events keep their order.
    for (auto event = events.begin(); event != events.end();)
    {
        if (event->kind != OvUIMouseMove)
        {
            ++event;
            continue;
        }
        move = *event;
        movePending = true;
        event = events.erase(event);
    }
    // The move goes ahead of the other events: a queue of press, move A, move B delivers B and
    // then the press.
    if (movePending)
        DispatchMouseMove(move.x, move.y, move.wheel);
    if (events.empty())
        return;
    // Copied and removed before the handlers run, because they may add to the queue.
    const OvUIEvent event = events.front();
    events.pop_front();
    switch (event.kind)
    {
        case OvUIKeyDown: DispatchKeyDown(event.key); break;
        case OvUIKeyUp: DispatchKeyUp(event.key); break;
        case OvUIMouseButtonDown: DispatchMouseDown(event.button); break;
        case OvUIMouseButtonUp: DispatchMouseUp(event.button); break;
        case OvUIDoubleClick: DispatchDoubleClick(); break;
        case OvUIWheel: DispatchWheel(event.delta); break;
        case OvUIMouseMove: break;  // taken above
    }
}

// Components named for destruction inside the call live until it has returned.
template <typename Call>
void OvUIMain::HandlerCall(Call call)
{
    // This is a flag, not a counter: a nested call would clear it while the outer handler is still
    // running.
    dispatching = 1;
    call();
    dispatching = 0;
    FlushDeferredDestroys();
}

void OvUIMain::FlushDeferredDestroys()
{
    while (!pendingDestroys.IsEmpty())
    {
        const OvString name = pendingDestroys.Front();
        pendingDestroys.Erase(pendingDestroys.Front());
        // A name destroyed twice, or with its parent first, is no longer registered.
        if (OvUIComponent* component = FindComponent(name))
            DestroyNow(component);
    }
    while (!pendingDeletes.empty())
    {
        OvUIComponent* component = pendingDeletes.front();
        // Off the list before the delete, so nothing run by the destructor can meet the pointer
        // there.
        pendingDeletes.erase(pendingDeletes.begin());
        delete component;
    }
}

OvUIComponent* OvUIMain::FindComponentUnderPointer(int32_t x, int32_t y)
{
    // While a modal root is set, only components within it can be found, topmost ones included.
    OvUIComponent* start = modalRoot ? modalRoot : root;
    // Layers are tried from front to back, and within a layer the topmost set comes before the
    // tree. A topmost component on layer 0 therefore loses to an ordinary one on layer 1.
    for (int32_t layer = 1; layer >= -1; --layer)
    {
        for (const auto& entry : topmostSet)
        {
            OvUIComponent* candidate = entry.value;
            if (!candidate->IsWithin(start) || candidate->layer != layer)
                continue;
            if (OvUIComponent* hit = candidate->FindHit(x, y, layer))
                return hit;
        }
        OvUIComponent* hit = start->FindHit(x, y, layer);
        // The starting root reports itself when no child is hit; that does not count, so the lower
        // layers still get their turn.
        if (hit && hit != start)
            return hit;
    }
    return nullptr;
}

void OvUIMain::DispatchMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    if (!CanDispatch())
        return;
    lastMouseX = arrowX = x;
    lastMouseY = arrowY = y;
    if (heldButtons)
    {
        // Captured: the component pressed gets every move until the release.
        if (hover)
            HandlerCall([&] { hover->HandleMouseMove(x, y, wheel); });
        return;
    }
    OvUIComponent* found = FindComponentUnderPointer(x, y);
    if (found != hover)
    {
        OvUIComponent* left = hover;
        // Set first, so a handler that destroys either one leaves hover on "Root", not on it.
        hover = found;
        if (left)
            HandlerCall([&] { left->HandleMouseLeave(); });
        // The leave handler may have destroyed the new component, in which case hover no longer
        // equals it and the enter call is skipped.
        if (hover && hover == found)
            HandlerCall([&] { found->HandleMouseEnter(); });
    }
    if (!hover)
        hover = root;
    if (hover)
        HandlerCall([&] { hover->HandleMouseMove(x, y, wheel); });
}

void OvUIMain::DispatchMouseDown(int32_t button)
{
    if (!CanDispatch())
        return;
    if (focus)
        HandlerCall([&] { focus->HandleFocusLost(); });
    // Recorded before the handler runs. From here moves stay with hover until no bit is left: with
    // buttons 0 and 1 held the mask is 3, and releasing button 0 leaves 2, so the capture goes on.
    heldButtons = static_cast<uint16_t>(heldButtons | (1u << (static_cast<uint32_t>(button) % 32u)));
    if (hover)
        HandlerCall([&] { hover->HandleMouseDown(button); });
    // Read after the press handler, so focus goes to whatever hover is by then.
    focus = hover;
    if (focus)
        HandlerCall([&] { focus->HandleFocusGained(); });
}

void OvUIMain::DispatchMouseUp(int32_t button)
{
    if (!CanDispatch())
        return;
    heldButtons = static_cast<uint16_t>(heldButtons & ~(1u << (static_cast<uint32_t>(button) % 32u)));
    // Hover is still the captured component, so it gets the release even when the pointer has left
    // its rectangle.
    if (hover)
        HandlerCall([&] { hover->HandleMouseUp(button); });
    // Brings hover up to date once the capture has ended, in this same ProcessEvents.
    QueueMouseMove(lastMouseX, lastMouseY, 0);
    // Bracketed too, so a component destroyed by a listener is not deleted under the walk.
    HandlerCall([&] { root->BroadcastMouseReleased(hover); });
}

void OvUIMain::DispatchDoubleClick()
{
    if (!CanDispatch())
        return;
    if (hover)
        HandlerCall([&] { hover->HandleDoubleClick(); });
}

void OvUIMain::DispatchWheel(int32_t delta)
{
    if (!CanDispatch())
        return;
    if (hover)
        HandlerCall([&] { hover->HandleWheel(delta); });
}

void OvUIMain::DispatchKeyDown(int32_t key)
{
    if (!CanDispatch())
        return;
    // Keys follow focus, the component last pressed, while wheel and double click follow hover.
    // Without a focus the key is dropped.
    if (focus)
        HandlerCall([&] { focus->HandleKeyDown(key); });
}

void OvUIMain::DispatchKeyUp(int32_t key)
{
    if (!CanDispatch())
        return;
    if (focus)
        HandlerCall([&] { focus->HandleKeyUp(key); });
}
