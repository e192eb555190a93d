#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Engine/foundation/OvEngineComponents.h"
#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "Engine/ui/OvUIComponent.h"

class OvFont;
class OvTexture;
class OvUIButton;
class OvUILabel;
class OvUIComboBox;
class OvUICheckBox;
class OvUIEditBox;
class OvUIWindow;
class OvUIPicture;
class OvUIProgressBar;
class OvUIColorFrame;
class OvUIMovie;
class OvUIHScrollBar;
class OvUIScrollFrame;
class OvUIMultiList;

enum OvUIEventKind : int32_t
{
    OvUIKeyDown = 0,
    OvUIKeyUp = 1,
    OvUIMouseMove = 2,
    OvUIMouseButtonDown = 3,
    OvUIMouseButtonUp = 4,
    OvUIDoubleClick = 5,
    OvUIWheel = 6,
};

struct OvUIEvent
{
    OvUIEventKind kind = OvUIKeyDown;
    int32_t key = 0;  // keyboard code 0-255, or minus a UTF-16 unit typed in the window
    int32_t x = 0;    // back-buffer pixels
    int32_t y = 0;
    int32_t wheel = 0;
    int32_t button = 0;
    int32_t delta = 0;  // the window's wheel delta, 120 per notch
};

// One piece of the UI atlas: its rectangle in atlas pixels and its texture coordinates.
struct OvUIAtlasEntry
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The one UI manager. It owns the three roots "Root" (the live tree), "Root FadeOut" (closing
// components fading out before they are destroyed) and "Root FadeIn" (a list of components waiting
// to fade in), the name registry, the topmost set, the input queue with focus, hover, capture and
// modal root, the mouse arrow and the UI box: the rectangle of the back buffer, of the source
// aspect ratio and centred, in which every widget coordinate lives.
//
// Per frame: the input poll and the window queue events, ProcessEvents dispatches them (every
// widget callback runs there), Tick advances fades and the live tree, then the render device
// calls the three layers around the game's drawing.
class OvUIMain final : public OvEngineUI
{
public:
    static constexpr int32_t kReferenceWidth = 1024;
    static constexpr int32_t kReferenceHeight = 768;

    static OvUIMain& Get();

    OvUIMain() = default;
    virtual ~OvUIMain();
    OvUIMain(const OvUIMain&) = delete;
    OvUIMain& operator=(const OvUIMain&) = delete;

    // Reads the settings, loads the atlas, computes the UI box, creates the roots and the arrow.
    // Always succeeds.
    bool Init() override;
    // Deletes every component; dispatch, ticks and renders do nothing until the next Init.
    void Shutdown() override;
    void OnResize(int32_t width, int32_t height) override;
    void ProcessEvents() override;
    void Tick(float frameTime) override;
    void RenderBackLayer();
    void RenderMiddleLayer();
    void RenderFrontLayer();

    void QueueKeyDown(int32_t key);
    void QueueKeyUp(int32_t key);
    void QueueMouseMove(int32_t x, int32_t y, int32_t wheel);
    // Only buttons whose bit is set in `buttonMask` (the left button) are queued.
    void QueueMouseButtonDown(int32_t button);
    void QueueMouseButtonUp(int32_t button);
    void QueueDoubleClick();
    void QueueWheel(int32_t delta);
    const std::deque<OvUIEvent>& QueuedEvents() const { return events; }

    // The component registered first under the name, or null.
    OvUIComponent* FindComponent(const OvString& name);
    // Deferred while a handler runs; unknown names do nothing.
    void DestroyComponent(const OvString& name);
    void DestroyNow(OvUIComponent* component);
    void SetModalRoot(const OvString& name);
    void ClearModalRoot() { modalRoot = nullptr; }
    // Focus lost on the old focus, then focus gained on the new one, also when they are the same.
    void SetFocus(const OvString& name);

    // Queues the component to fade in once nothing is fading out.
    void ShowWithFade(const OvString& name, bool fromCurrent);
    // Fades the component out where it stays.
    void HideWithFade(const OvString& name, bool fromCurrent);
    // Fades the component out under "Root FadeOut", then destroys it.
    void CloseWithFade(const OvString& name, bool fromCurrent);
    bool IsFadeOutIdle() const;
    void DestroyClosingComponents();
    bool IsDrawnInCurrentLayer(const OvUIComponent* component) const;

    OvUIAtlasEntry GetAtlasEntry(const OvString& piece) const;
    // The font "<name, or * for the default>:<size x UI.Fonts.UIFontScale, rounded>".
    OvFont* GetUIFont(int32_t size, const OvString& fontName) const;
    OvString UIFontSpec(int32_t size, const OvString& fontName) const;

    // Builders: each widget from its "UI.Components.<name>" value (a comma list of native pixels
    // of the 1024 x 768 space) and the suffix keys. An empty parent name is "Root"; an unknown one
    // builds the widget in no tree. A name in use replaces the earlier widget. Captions and texts
    // are drawn as given.
    OvUIWindow* CreateWindowFromConfig(const OvString& name, const OvString& caption, const OvString& parentName);
    // Framed by the single atlas piece named in field 0.
    OvUIWindow* CreateImageWindowFromConfig(const OvString& name, const OvString& caption,
                                            const OvString& parentName);
    // From native pixels given here; only the fade speed is applied.
    OvUIWindow* CreateWindow(const OvString& name, const OvString& caption, const OvString& parentName, int32_t x,
                             int32_t y, int32_t width, int32_t height);
    // Field 0 names the skin "Button_<skin>"; the size comes from "UI.Button_<skin>.Width"/".Height".
    OvUIButton* CreateButtonFromConfig(const OvString& name, const OvString& caption, const OvString& parentName,
                                       OvUIButtonCallback onMouseUp);
    // At (0, 0, 10, 10) for its owner to place.
    OvUIButton* CreateSkinButton(const OvString& name, const OvString& caption, const OvString& parentName,
                                 const OvString& piece);
    // align >= 0 replaces the text's flags.
    OvUILabel* CreateLabelFromConfig(const OvString& name, const OvString& text, const OvString& parentName,
                                     int32_t align);
    // Field 3 is the width; the height is the combo box's row height. "$Font" sets the text size.
    OvUIComboBox* CreateComboBoxFromConfig(const OvString& name, const OvString& parentName,
                                           OvUINotifyCallback onSelectionChanged);
    // Row `index` of a column of combo boxes: named "<name> <index>", "$DeltaY" native pixels
    // (default 10) below the row before; every key is read under the base name.
    OvUIComboBox* CreateComboBoxRowFromConfig(const OvString& name, const OvString& parentName, int32_t index,
                                              OvUINotifyCallback onSelectionChanged);
    // Skinned by "CheckboxNormal" and "CheckboxMark".
    OvUICheckBox* CreateCheckBoxFromConfig(const OvString& name, const OvString& parentName,
                                           OvUIButtonCallback onMouseUp);
    OvUIEditBox* CreateEditBoxFromConfig(const OvString& name, const OvString& parentName);
    // Pictures and colour frames take "$Color" (default opaque white) as their base colour.
    OvUIPicture* CreatePictureFromConfig(const OvString& name, const OvString& parentName);
    OvUIProgressBar* CreateProgressBarFromConfig(const OvString& name, const OvString& parentName);
    OvUIColorFrame* CreateColorFrameFromConfig(const OvString& name, const OvString& parentName);
    // Row `index` of a column of frames: named "<name> <index>", "$DeltaY" native pixels (default
    // 10) below the row before; every key is read under the base name.
    OvUIMovie* CreateMovieFromConfig(const OvString& name, const OvString& parentName);
    OvUIColorFrame* CreateColorFrameRowFromConfig(const OvString& name, const OvString& parentName, int32_t index);
    OvUIHScrollBar* CreateHScrollBarFromConfig(const OvString& name, const OvString& parentName,
                                               OvUINotifyCallback onScroll);
    // Fields 1-4 are the view.
    OvUIScrollFrame* CreateScrollFrameFromConfig(const OvString& name, const OvString& parentName);
    // Columns from "$ColumnWidths" (native pixels up to the first 0), the row colour from field 5
    // (0: "UI.List.SelectedColor"), the font size and row height from "$Font".
    OvUIMultiList* CreateMultiListFromConfig(const OvString& name, const OvString& parentName);

    int32_t RelativeToPixelX(float value) const;
    int32_t RelativeToPixelY(float value) const;
    float PixelToRelativeX(int32_t pixels) const;
    float PixelToRelativeY(int32_t pixels) const;
    int32_t BoxToScreenX(int32_t pixels) const { return boxOffsetX + pixels; }
    int32_t BoxToScreenY(int32_t pixels) const { return boxOffsetY + pixels; }
    // A fraction of the back buffer as a fraction of the UI box.
    float ScreenToBoxX(float value) const { return mappingScaleX * value + mappingOffsetX; }
    float ScreenToBoxY(float value) const { return mappingScaleY * value + mappingOffsetY; }
    float ScreenToBoxWidth(float value) const { return mappingScaleX * value; }
    float ScreenToBoxHeight(float value) const { return mappingScaleY * value; }

    OvUIRoot* Root() const { return root; }
    OvUIRoot* FadeOutRoot() const { return fadeOutRoot; }
    OvUIRoot* FadeInRoot() const { return fadeInRoot; }
    OvUIComponent* Focus() const { return focus; }
    OvUIComponent* Hover() const { return hover; }
    OvUIComponent* ModalRoot() const { return modalRoot; }
    bool IsInitialised() const { return initialized != 0; }

    uint8_t initialized = 0;
    uint8_t inputEnabled = 0;  // cleared by the phase fader while it fades
    OvString atlasPrefix;
    OvString atlasImageName;
    OvTexture* atlasTexture = nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    int32_t boxOffsetX = 0;
    int32_t boxOffsetY = 0;
    float mappingScaleX = 0.0f;
    float mappingScaleY = 0.0f;
    float mappingOffsetX = 0.0f;
    float mappingOffsetY = 0.0f;
    uint16_t heldButtons = 0;
    float titleWidth = 0.0f;
    float titleHeight = 0.0f;
    int32_t captionFontSize = 0;
    int32_t captionColor = 0;
    int32_t defaultFontSize = 0;
    int32_t defaultTextColor = 0;
    float defaultFadeSpeed = 0.0f;
    OvUIColor captionColorF;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    OvUIAtlasEntry arrowEntry;
    int32_t arrowX = 0;
    int32_t arrowY = 0;
    int32_t arrowWidth = 0;
    int32_t arrowHeight = 0;
    uint8_t arrowVisible = 0;  // written by the phases to show or hide the arrow
    double frameTime = 0.0;
    uint8_t treeChanged = 0;
    int32_t currentLayer = 0;
    uint8_t drawingTopmost = 0;
    uint16_t buttonMask = 0;

private:
    friend class OvUIComponent;

    void ComputeUIBox();
    void Register(const OvString& name, OvUIComponent* component);
    void Unregister(const OvString& name, OvUIComponent* component);
    void AddTopmost(const OvString& name, OvUIComponent* component);
    void RemoveTopmost(const OvString& name, OvUIComponent* component);
    // Called by a component's destructor: every pointer to it goes.
    void Forget(OvUIComponent* component);
    void DeleteRoot(OvUIRoot*& which);
    void DeleteParentlessComponents();

    // Events are taken and dropped while input is off, and after Shutdown (no roots).
    bool CanDispatch() const { return inputEnabled && root; }
    void ProcessOneEvent();
    void DispatchKeyDown(int32_t key);
    void DispatchKeyUp(int32_t key);
    void DispatchMouseMove(int32_t x, int32_t y, int32_t wheel);
    void DispatchMouseDown(int32_t button);
    void DispatchMouseUp(int32_t button);
    void DispatchDoubleClick();
    void DispatchWheel(int32_t delta);
    void FlushDeferredDestroys();
    OvUIComponent* FindComponentUnderPointer(int32_t x, int32_t y);
    template <typename Call>
    void HandlerCall(Call call);
    void RenderTopmost();
    void RenderLayer(int32_t layer);
    void DrawMouseArrow();

    OvHashMap<OvUIComponent*> components;
    OvUIRoot* root = nullptr;
    OvUIRoot* fadeOutRoot = nullptr;
    OvUIRoot* fadeInRoot = nullptr;
    OvHashMap<OvUIComponent*> topmostSet;
    OvUIComponent* modalRoot = nullptr;
    OvUIComponent* focus = nullptr;
    OvUIComponent* hover = nullptr;
    uint8_t dispatching = 0;
    OvStringList pendingDestroys;
    // Components replaced or destroyed while a handler ran: already out of every list and the
    // registry, deleted once the handler has returned.
    std::vector<OvUIComponent*> pendingDeletes;
    std::deque<OvUIEvent> events;
};
