#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"

class OvUIComponent;

// Event callbacks: the event's own arguments followed by the component that received it.
using OvUIButtonCallback = void (*)(int32_t button, OvUIComponent* component);
using OvUIClickCallback = void (*)(int32_t argument, OvUIComponent* component);
using OvUINotifyCallback = void (*)(OvUIComponent* component);
using OvUIWheelCallback = void (*)(int32_t delta, OvUIComponent* component);
using OvUIMoveCallback = void (*)(int32_t x, int32_t y, int32_t wheel, OvUIComponent* component);
using OvUIKeyCallback = void (*)(int32_t key, OvUIComponent* component);

struct OvUIColor
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

struct OvUIPixelRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 1;
    int32_t height = 1;
};

struct OvUIRelativeRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A node of the UI tree and the base of every widget. A component owns its children; the head
// of `children` is the front: drawn last, hit first. Its rectangle is kept as fractions of the
// UI box and as pixels relative to the parent's screen position. Keys arrive as keyboard codes
// 0-255 or as minus a typed UTF-16 unit; buttons are 0-7; coordinates are back-buffer pixels.
//
// Constructing a component registers it under its name with the UI manager, destroying any
// component already registered under that name; deleting it unregisters it and deletes its
// subtree. Delete components through OvUIMain::DestroyNow or DestroyComponent, which also take
// them out of their parent's list.
class OvUIComponent
{
public:
    OvUIComponent(OvUIComponent* parent, const OvString& name);
    virtual ~OvUIComponent();
    OvUIComponent(const OvUIComponent&) = delete;
    OvUIComponent& operator=(const OvUIComponent&) = delete;

    virtual void SetFadeSpeed(float speed);
    virtual int32_t GetScreenX() const;
    virtual int32_t GetScreenY() const;
    virtual void SetRect(float x, float y, float width, float height);
    virtual void Relayout();
    virtual void Layout();
    // Inside the screen rectangle, edges included, and enabled.
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual void HandleMouseDown(int32_t button);
    virtual void HandleMouseUp(int32_t button);
    virtual void HandleClick(int32_t argument);
    virtual void HandleDoubleClick();
    virtual void HandleWheel(int32_t delta);
    virtual void HandleMouseMove(int32_t x, int32_t y, int32_t wheel);
    virtual void HandleKeyDown(int32_t key);
    virtual void HandleKeyUp(int32_t key);
    virtual void HandleMouseEnter();
    virtual void HandleMouseLeave();
    virtual void HandleFocusGained() {}
    virtual void HandleFocusLost() {}
    virtual void Update();
    virtual void Render();
    virtual void HandleMouseReleased(OvUIComponent* component) {}

    // At the head of `children`.
    void AddChild(OvUIComponent* child);
    // Unlinks the child's entry (the child is not deleted); nothing when it is not a child.
    void RemoveChild(OvUIComponent* child);
    void MoveChildToFront(OvUIComponent* child);
    void MoveChildToBack(OvUIComponent* child);
    void BringToFront();
    void SendToBack();
    bool HasChild(const OvUIComponent* child) const;
    // This component or any below it.
    bool Contains(const OvUIComponent* component) const;
    // This component is the ancestor or lies below it.
    bool IsWithin(const OvUIComponent* ancestor) const;
    // The front-most enabled, visible component on `layer` under the point: a child of this one,
    // else this one; null when this one is not hit.
    OvUIComponent* FindHit(int32_t x, int32_t y, int32_t layer);
    void DestroyChildren();
    // HandleMouseReleased on every descendant, pre-order, each level from the tail to the head.
    void BroadcastMouseReleased(OvUIComponent* component);
    // Registers the new name without looking for another component of that name.
    void Rename(const OvString& newName);
    void SetTopmost(bool flag);
    void SetFullScreen(bool flag);
    void StartFadeIn();
    void StartFadeOut();

    // Render of every child from the tail to the head, for widgets that draw their own pieces first.
    void RenderChildren();

    const OvString& Name() const { return name; }
    OvUIComponent* Parent() const { return parent; }
    const std::vector<OvUIComponent*>& Children() const { return children; }

    OvString name;
    OvUIComponent* parent = nullptr;
    OvUIColor baseColor;
    uint8_t inheritAlpha = 1;
    uint8_t visible = 1;
    uint8_t enabled = 1;
    OvUIPixelRect pixelRect;
    OvUIRelativeRect relRect;
    uint8_t hovered = 0;
    uint16_t heldButtons = 0;
    std::vector<OvUIComponent*> children;
    OvUIButtonCallback OnMouseDown = nullptr;
    OvUIButtonCallback OnMouseUp = nullptr;
    OvUIClickCallback OnClick = nullptr;
    OvUINotifyCallback OnDoubleClick = nullptr;
    OvUIWheelCallback OnWheel = nullptr;
    OvUIMoveCallback OnMouseMove = nullptr;
    OvUIKeyCallback OnKeyDown = nullptr;
    OvUIKeyCallback OnKeyUp = nullptr;
    OvUINotifyCallback OnMouseEnter = nullptr;
    OvUINotifyCallback OnMouseLeave = nullptr;
    int32_t pressFadeDirection = 0;  // +1 fading in, -1 fading out, 0 still
    int32_t hoverFadeDirection = 0;
    int32_t visibilityFadeDirection = 0;
    float pressFade = 0.0f;
    float hoverFade = 0.0f;
    float visibilityFade = 1.0f;
    uint8_t fadeFromCurrent = 0;
    float fadeSpeed = 5.0f;  // fade units per second
    uint8_t bubbleMouseMove = 0;
    uint8_t bubbleWheel = 1;
    uint8_t bubbleMouseUp = 0;
    uint8_t bubbleMouseDown = 0;
    uint8_t bubbleKeyUp = 0;
    uint8_t bubbleKeyDown = 0;
    OvUIColor drawColor;
    OvUIColor hoverColor;
    OvUIColor pressColor;
    uint8_t fullScreen = 0;  // relRect is a fraction of the whole back buffer
    int32_t layer = 0;       // -1 below the game's own drawing, 0 and 1 above it
    uint8_t topmost = 0;
    std::uintptr_t userData = 0;  // for the owner: a value or a pointer

private:
    friend class OvUIMain;
    OvString topmostName;  // the name it was added to the topmost set under
};

// A component spanning the UI box; the UI manager owns three. A root never fades itself, so its
// draw colour stays opaque and is not subject to the layer test.
class OvUIRoot : public OvUIComponent
{
public:
    OvUIRoot(const OvString& name, float width, float height);

    void Update() override;
    void Render() override;
    // Destroys, from the head, every child that is no longer visible.
    void DestroyInvisibleChildren();
    // Takes every listed component off the list, from the head, and starts its fade-in.
    void StartQueuedFadeIns();
};
