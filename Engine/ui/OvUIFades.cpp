// Fades, the frame tick and the three draw layers.

#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"

// Only queues the component: it stays hidden and disabled until Tick finds the closing list empty
// and starts the queued fade-ins. One whose fade direction is already 1 is left alone, so a
// repeated call does not list it a second time.
void OvUIMain::ShowWithFade(const OvString& name, bool fromCurrent)
{
    OvUIComponent* component = FindComponent(name);
    if (!component || component->visibilityFadeDirection == 1 || !fadeInRoot)
        return;
    if (fadeOutRoot && component->parent == fadeOutRoot)
    {
        // A closing component no longer knows its former parent; it returns to the live tree,
        // where it keeps the place it was closing at (both count from the UI box's corner).
        fadeOutRoot->RemoveChild(component);
        // The parent pointer and the child lists are separate records, so a move between trees has
        // to change both.
        component->parent = root;
        root->AddChild(component);
    }
    component->visibilityFadeDirection = 1;
    component->visible = 0;
    component->enabled = 0;
    component->fadeFromCurrent = fromCurrent ? 1 : 0;
    // Listed only: it stays in its own parent's children.
    fadeInRoot->AddChild(component);
}

// Fades the component out but leaves it with its parent, so it can be shown again later.
// CloseWithFade is the variant that ends in destruction.
void OvUIMain::HideWithFade(const OvString& name, bool fromCurrent)
{
    OvUIComponent* component = FindComponent(name);
    if (!component || component->visibilityFadeDirection == -1)
        return;
    // Withdrawn from the queue first, or the next StartQueuedFadeIns would bring back a component
    // that was just told to hide.
    if (fadeInRoot)
        fadeInRoot->RemoveChild(component);
    if (fadeOutRoot)
        fadeOutRoot->RemoveChild(component);
    component->fadeFromCurrent = fromCurrent ? 1 : 0;
    component->StartFadeOut();
}

void OvUIMain::CloseWithFade(const OvString& name, bool fromCurrent)
{
    OvUIComponent* component = FindComponent(name);
    if (!component || component->visibilityFadeDirection == -1 || !fadeOutRoot)
        return;
    if (fadeInRoot)
        fadeInRoot->RemoveChild(component);
    // Nothing on screen to fade, so it goes at once. This includes a component still waiting in
    // the fade-in queue, because ShowWithFade cleared its visible flag.
    if (!component->visible)
    {
        DestroyNow(component);
        return;
    }
    component->enabled = 0;
    // Must run while `parent` still names the old owner; the pointer is overwritten with the
    // closing root below.
    if (component->parent)
        component->parent->RemoveChild(component);
    // Hover may point at this component or at something below it, and that whole branch is leaving
    // the live tree.
    hover = root;
    component->parent = fadeOutRoot;
    fadeOutRoot->AddChild(component);
    component->fadeFromCurrent = fromCurrent ? 1 : 0;
    component->StartFadeOut();
}

bool OvUIMain::IsFadeOutIdle() const
{
    return !fadeOutRoot || fadeOutRoot->children.empty();
}

void OvUIMain::DestroyClosingComponents()
{
    // DestroyNow takes the component off this list even when it defers the deletion, so the list
    // shrinks on each pass and the loop ends.
    while (fadeOutRoot && !fadeOutRoot->children.empty())
        DestroyNow(fadeOutRoot->children.front());
}

void OvUIMain::Tick(float frameSeconds)
{
    if (!initialized)
        return;
    frameTime = frameSeconds;
    // Closing fades advance and finished components are destroyed before the queue is looked at,
    // so a waiting fade-in can start in the same tick in which the last closing component goes.
    fadeOutRoot->Update();
    fadeOutRoot->DestroyInvisibleChildren();
    // Queued fade-ins wait until the closing components have gone.
    if (fadeOutRoot->children.empty() && !fadeInRoot->children.empty())
        fadeInRoot->StartQueuedFadeIns();
    root->Update();
}

bool OvUIMain::IsDrawnInCurrentLayer(const OvUIComponent* component) const
{
    if (!component || !component->visible || component->layer != currentLayer)
        return false;
    // In the ordinary pass topmost components are refused here, because RenderTopmost draws them
    // afterwards; accepting them would draw them twice.
    return drawingTopmost ? true : component->topmost == 0;
}

void OvUIMain::RenderTopmost()
{
    drawingTopmost = 1;
    for (const auto& entry : topmostSet)
    {
        OvUIComponent* component = entry.value;
        if (component->visible && component->layer == currentLayer)
            component->Render();
    }
    drawingTopmost = 0;
}

void OvUIMain::RenderLayer(int32_t layer)
{
    // Set before anything renders, since IsDrawnInCurrentLayer compares against it. The topmost
    // pass comes last so that its components lie over both trees of the same layer.
    currentLayer = layer;
    root->Render();
    fadeOutRoot->Render();
    RenderTopmost();
    currentLayer = 0;
}

void OvUIMain::RenderBackLayer()
{
    if (initialized)
        RenderLayer(-1);
    // Flushes even when the UI is not initialized, so whatever is already queued on the canvas is
    // still drawn at this point.
    OvGetUIHost().FlushAll();
}

void OvUIMain::RenderMiddleLayer()
{
    if (initialized)
        RenderLayer(0);
    OvGetUIHost().FlushAll();
}

void OvUIMain::RenderFrontLayer()
{
    if (initialized)
    {
        RenderLayer(1);
        if (arrowVisible)
            DrawMouseArrow();
    }
    OvGetUIHost().FlushAll();
}

void OvUIMain::DrawMouseArrow()
{
    if (!initialized)
        return;
    OvUIHost& host = OvGetUIHost();
    // Sends out what is queued so far, so the arrow is drawn after it and ends up on top.
    host.FlushAll();
    // At its atlas size: the arrow does not scale with the UI box.
    host.DrawImage(arrowX, arrowY, arrowWidth, arrowHeight, arrowEntry.left, arrowEntry.top, arrowEntry.right,
                   arrowEntry.bottom, 0xFFFFFFFFu, atlasTexture, 1);
}
