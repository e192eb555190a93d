/*
 * Runs the UI manager's lifetime, its screen mapping, its atlas and font lookups and its registry
 * of components by name. Init reads the settings, computes the UI box and builds three roots: the
 * live tree, the closing components and the queue of fade-ins. Positions are fractions of the UI
 * box, which is centred on the screen and keeps the source aspect ratio. Destruction detaches a
 * component from the lists first, and while an event is being dispatched the deletion itself is
 * put off. Shutdown deletes whatever is left, and Init calls it first when the manager is already
 * set up.
 */
#include "Engine/ui/OvUIMain.h"

#include <cmath>
#include <limits>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIRect.h"

namespace
{
// Toward zero, kept inside the 32-bit range (a huge or undefined product is no position).
int32_t Truncate(float value)
{
    // Only a NaN differs from itself.
    if (!(value == value))
        return 0;
    // This is the largest float below 2^31. Converting a float of 2^31 or more to int32_t is
    // undefined, so the range is cut off before the cast.
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The 32-bit product of the aspect test, wrapping as the 32-bit arithmetic does.
int32_t Product32(int32_t a, int32_t b)
{
    // Multiplied as unsigned because signed overflow is undefined; 65536 times 65536 gives 0 here.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t PositiveSetting(const char* key, int32_t fallback)
{
    const int32_t value = *OvConfig::GetInt(key, fallback);
    if (value > 0)
        return value;
    OvDebugTrace("UI: %s is %d; using %d\n", key, value, fallback);
    return fallback;
}
}  // namespace

OvUIMain& OvUIMain::Get()
{
    static OvUIMain manager;
    return manager;
}

OvUIMain::~OvUIMain()
{
    // Components are gone with Shutdown; at exit only the containers are freed.
    pendingDestroys.Clear();
    components.Destroy();
    topmostSet.Destroy();
}

// ---- Lifecycle -------------------------------------------------------------------------------

bool OvUIMain::Init()
{
    // Testing `root` as well catches a manager that has its tree but never reached the end of
    // Init.
    if (initialized || root)
        Shutdown();
    OvUIHost& host = OvGetUIHost();

    atlasPrefix = "UITextureMap.";
    atlasImageName = *OvConfig::GetString(atlasPrefix.ConcatText("General.Imagefile"), OvString());
    BeginKeepLoaded();
    atlasTexture = host.GetTexture(atlasImageName);
    host.SetFullDetail(atlasTexture);
    EndKeepLoaded();

    heldButtons = 0;
    // ComputeUIBox works from the screen and source sizes, so all four are set before it is
    // called.
    host.GetBackBufferSize(screenWidth, screenHeight);
    sourceWidth = PositiveSetting("UI.Components.SrcW", kReferenceWidth);
    sourceHeight = PositiveSetting("UI.Components.SrcH", kReferenceHeight);
    ComputeUIBox();

    treeChanged = 0;
    root = new OvUIRoot("Root", 1.0f, 1.0f);
    fadeOutRoot = new OvUIRoot("Root FadeOut", 1.0f, 1.0f);
    fadeInRoot = new OvUIRoot("Root FadeIn", 1.0f, 1.0f);

    modalRoot = nullptr;
    buttonMask = 1;
    treeChanged = 0;
    // Both start at the root rather than null; Forget falls back to the root in the same way when
    // their component goes.
    focus = hover = root;

    arrowEntry = GetAtlasEntry("MouseArrow");
    arrowVisible = 1;
    currentLayer = 0;
    drawingTopmost = 0;
    host.GetCursorPosition(arrowX, arrowY);
    arrowWidth = arrowEntry.width;
    arrowHeight = arrowEntry.height;

    // The settings are in pixels of the reference size and are kept as fractions of it, like other
    // UI sizes.
    titleWidth = static_cast<float>(*OvConfig::GetInt("UI.Window.TitleWidth", 100)) / kReferenceWidth;
    titleHeight = static_cast<float>(*OvConfig::GetInt("UI.Window.TitleHeight", 100)) / kReferenceHeight;

    defaultFontSize = *OvConfig::GetInt("UI.Texts.DefaultFontSize", 8);
    // The ARGB default does not fit a positive int32_t, so it is cast and keeps its bit pattern.
    defaultTextColor = *OvConfig::GetInt("UI.Texts.DefaultColor", static_cast<int32_t>(0xFFC0E8FFu));
    captionFontSize = *OvConfig::GetInt("UI.Texts.CaptionFontSize", 9);
    captionColor = *OvConfig::GetInt("UI.Texts.CaptionColor", static_cast<int32_t>(0xFF27414Bu));
    defaultFadeSpeed = *OvConfig::GetFloat("UI.Fade.Default", 0.2f);
    captionColorF = OvUIColorFromArgb(captionColor);

    // The program's render device draws the three layers around the game's own drawing.
    OvAddUILinks(gRenderDevice.links);

    // Set last: Tick and the layer functions skip their work until everything above exists.
    initialized = 1;
    inputEnabled = 1;
    return true;
}

void OvUIMain::Shutdown()
{
    dispatching = 0;  // everything below is deleted now, not deferred
    // Components waiting for deletion and those built under an unknown parent belong to no
    // tree: they go first, because a queued child of theirs is also listed by "Root FadeIn",
    // which deletes what it still lists.
    for (OvUIComponent* component : pendingDeletes)
        delete component;
    pendingDeletes.clear();
    // Has to run before the roots are deleted, because it tells them apart from ordinary
    // parentless components by their pointers.
    DeleteParentlessComponents();
    DeleteRoot(root);
    DeleteRoot(fadeOutRoot);
    DeleteRoot(fadeInRoot);
    pendingDestroys.Clear();
    // The roots' own destructors pointed these at "Root"; nothing may reach a deleted root.
    hover = focus = modalRoot = nullptr;
    initialized = 0;
}

void OvUIMain::DeleteRoot(OvUIRoot*& which)
{
    OvUIRoot* doomed = which;
    // Cleared before the delete, so code that runs during the destruction, such as Forget, finds
    // null and skips this root.
    which = nullptr;
    delete doomed;
}

void OvUIMain::DeleteParentlessComponents()
{
    // Collected first and destroyed afterwards, because destroying a component can change the
    // registry that is being walked.
    std::vector<OvUIComponent*> parentless;
    for (const auto& entry : components)
    {
        OvUIComponent* component = entry.value;
        if (!component->parent && component != root && component != fadeOutRoot && component != fadeInRoot)
            parentless.push_back(component);
    }
    for (OvUIComponent* component : parentless)
        DestroyNow(component);
}

void OvUIMain::OnResize(int32_t width, int32_t height)
{
    // The new box must be computed before the roots lay themselves out again, as pixel positions
    // derive from it. Roots that do not exist yet are skipped.
    screenWidth = width;
    screenHeight = height;
    ComputeUIBox();
    for (OvUIRoot* each : {root, fadeOutRoot, fadeInRoot})
        if (each)
            each->Relayout();
}

// ---- UI box and conversions ------------------------------------------------------------------

void OvUIMain::ComputeUIBox()
{
    // The lookup happens once, but the value is read through the pointer at every call.
    static const float* scaleSetting = OvConfig::GetFloat("UI.Components.Scale", 1.0f);
    float scale = *scaleSetting;
    // Written as a negated test so that a NaN is replaced too, along with zero and negative
    // scales.
    if (!(scale > 0.0f))
    {
        OvDebugTrace("UI: UI.Components.Scale is %g; using 1.0\n", static_cast<double>(scale));
        scale = 1.0f;
    }
    const int32_t w = screenWidth;
    const int32_t h = screenHeight;
    // Keeps the divisions below from dividing by zero when the source size has not been set.
    const int32_t sw = sourceWidth > 0 ? sourceWidth : kReferenceWidth;
    const int32_t sh = sourceHeight > 0 ? sourceHeight : kReferenceHeight;
    // Compares h/w with sh/sw without dividing. With a 1024x768 source, a 1280x1024 screen gives
    // 1048576 > 983040, so the box is 1280x960. A 1920x1080 screen gives 1105920 against 1474560,
    // so the box spans the height and is 1440x1080.
    if (Product32(h, sw) > Product32(w, sh))
    {
        // Narrower than the source: the box spans the width.
        boxWidth = Truncate(static_cast<float>(w) * scale);
        boxHeight = Truncate(static_cast<float>(sh) / static_cast<float>(sw) * static_cast<float>(w) * scale);
    }
    else
    {
        boxWidth = Truncate(static_cast<float>(sw) / static_cast<float>(sh) * static_cast<float>(h) * scale);
        boxHeight = Truncate(static_cast<float>(h) * scale);
    }
    // Centres the box: 1440 wide on 1920 leaves 240 at each side. A scale above 1 can make the box
    // larger than the screen, and the offset is then negative.
    boxOffsetX = (w - boxWidth) / 2;
    boxOffsetY = (h - boxHeight) / 2;
    // A zero box maps nothing rather than dividing by zero.
    mappingScaleX = boxWidth ? static_cast<float>(w) / static_cast<float>(boxWidth) : 0.0f;
    mappingScaleY = boxHeight ? static_cast<float>(h) / static_cast<float>(boxHeight) : 0.0f;
    // Together, scale and offset turn a fraction of the screen into a fraction of the box. For a
    // 1440 box on 1920 they are 1.333 and -0.1667, so the screen's middle 0.5 stays 0.5 and its
    // left edge 0 becomes -0.1667, outside the box.
    mappingOffsetX = boxWidth ? -(static_cast<float>(boxOffsetX) / static_cast<float>(boxWidth)) : 0.0f;
    mappingOffsetY = boxHeight ? -(static_cast<float>(boxOffsetY) / static_cast<float>(boxHeight)) : 0.0f;
}

int32_t OvUIMain::RelativeToPixelX(float value) const
{
    // Gives a length in box pixels, without the box's offset on the screen: 0.25 of a 1440 box is
    // 360. The fraction of a pixel is dropped, so converting back need not return the same value.
    return Truncate(static_cast<float>(boxWidth) * value);
}

int32_t OvUIMain::RelativeToPixelY(float value) const
{
    return Truncate(static_cast<float>(boxHeight) * value);
}

float OvUIMain::PixelToRelativeX(int32_t pixels) const
{
    return boxWidth ? static_cast<float>(pixels) / static_cast<float>(boxWidth) : 0.0f;
}

float OvUIMain::PixelToRelativeY(int32_t pixels) const
{
    return boxHeight ? static_cast<float>(pixels) / static_cast<float>(boxHeight) : 0.0f;
}

// ---- Atlas and fonts -------------------------------------------------------------------------

namespace
{
// An atlas side of no size (or below) would put every piece nowhere; the default side is used.
float AtlasSide(const OvString& key, float fallback)
{
    const float value = *OvConfig::GetFloat(key, fallback);
    if (value > 0.0f)
        return value;
    OvDebugTrace("UI: %s is %g; using %g\n", key.Text(), static_cast<double>(value), static_cast<double>(fallback));
    return fallback;
}
}  // namespace

OvUIAtlasEntry OvUIMain::GetAtlasEntry(const OvString& piece) const
{
    const OvString prefix = OvString("UITextureMap.");
    const float atlasWidth = AtlasSide(prefix.ConcatText("General.NativeHorzRes"), 512.0f);
    const float atlasHeight = AtlasSide(prefix.ConcatText("General.NativeVertRes"), 1024.0f);
    // A piece's settings share this prefix, for example "UITextureMap.MouseArrow.XPos". A piece
    // without settings gets zeros throughout, hence an empty image.
    const OvString section = prefix.Concat(piece);
    OvUIAtlasEntry entry;
    entry.x = *OvConfig::GetInt(section.ConcatText(".XPos"), 0);
    entry.y = *OvConfig::GetInt(section.ConcatText(".YPos"), 0);
    entry.width = *OvConfig::GetInt(section.ConcatText(".Width"), 0);
    entry.height = *OvConfig::GetInt(section.ConcatText(".Height"), 0);
    entry.left = static_cast<float>(entry.x) / atlasWidth;
    entry.top = static_cast<float>(entry.y) / atlasHeight;
    // Added in 64 bits so that large settings cannot overflow the sum. With x 128, width 64 and an
    // atlas 512 wide, left is 0.25 and right 0.375.
    entry.right = static_cast<float>(int64_t{entry.x} + entry.width) / atlasWidth;
    entry.bottom = static_cast<float>(int64_t{entry.y} + entry.height) / atlasHeight;
    return entry;
}

OvString OvUIMain::UIFontSpec(int32_t size, const OvString& fontName) const
{
    static const float* fontScale = OvConfig::GetFloat("UI.Fonts.UIFontScale", 1.0f);
    const float product = static_cast<float>(size) * *fontScale;
    // Half away from zero.
    const int32_t scaled = Truncate(product >= 0.0f ? product + 0.5f : product - 0.5f);
    // The spec is the font name, a colon and the scaled size; size 9 at scale 1.5 is 13.5 and is
    // written as 14. An empty name becomes "*".
    OvString spec = fontName.IsEmpty() ? OvString("*") : fontName;
    spec.AppendChar(':');
    spec.AppendNumber(static_cast<uint32_t>(scaled), 1, 10, true);
    return spec;
}

OvFont* OvUIMain::GetUIFont(int32_t size, const OvString& fontName) const
{
    return GetFont(UIFontSpec(size, fontName));
}

// ---- Registry --------------------------------------------------------------------------------

OvUIComponent* OvUIMain::FindComponent(const OvString& name)
{
    OvUIComponent* component = nullptr;
    return components.Find(name, component) ? component : nullptr;
}

void OvUIMain::Register(const OvString& name, OvUIComponent* component)
{
    components.Insert(name, component);
}

namespace
{
// Removes the entry of that name holding that component, leaving any other of the same name
// (a rename may let two share a name for a while).
void RemoveEntryOf(OvHashMap<OvUIComponent*>& map, const OvString& name, OvUIComponent* component)
{
    OvUIComponent* first = nullptr;
    if (!map.Find(name, first))
        return;
    if (first == component)
    {
        map.Remove(name);
        return;
    }
    bool held = false;
    // Checked before anything is taken out, so a component that is not listed under this name
    // leaves the map untouched.
    for (const auto& entry : map)
        held = held || (entry.value == component && entry.key == name);
    if (!held)
        return;
    std::vector<OvUIComponent*> sharing;
    // The map removes by name, not by value, so all entries of the name are drained and the others
    // are put back. If A and B share a name and B is to go, both come out and A returns.
    for (OvUIComponent* value = nullptr; map.Remove(name, &value);)
        sharing.push_back(value);
    for (OvUIComponent* value : sharing)
        if (value != component)
            map.Insert(name, value);
}
}  // namespace

void OvUIMain::Unregister(const OvString& name, OvUIComponent* component)
{
    RemoveEntryOf(components, name, component);
}

void OvUIMain::AddTopmost(const OvString& name, OvUIComponent* component)
{
    topmostSet.Insert(name, component);
}

void OvUIMain::RemoveTopmost(const OvString& name, OvUIComponent* component)
{
    RemoveEntryOf(topmostSet, name, component);
}

// Drops the manager's own references to a component so that none is left pointing at it. The
// parent's child list is not touched here; DestroyNow handles that.
void OvUIMain::Forget(OvUIComponent* component)
{
    Unregister(component->name, component);
    // The topmost set is searched under the separately kept `topmostName`, not under the
    // component's registry name.
    if (component->topmost)
        RemoveTopmost(component->topmostName, component);
    if (hover == component)
        hover = root;
    if (focus == component)
        focus = root;
    // A root is not asked to remove itself from its own list.
    if (fadeInRoot && fadeInRoot != component)
        fadeInRoot->RemoveChild(component);
    if (fadeOutRoot && fadeOutRoot != component)
        fadeOutRoot->RemoveChild(component);
    if (modalRoot == component)
        modalRoot = nullptr;
}

void OvUIMain::DestroyComponent(const OvString& name)
{
    if (dispatching)
    {
        // Keeps the name rather than the pointer, so the component stays registered and can still
        // be found while the handler runs.
        pendingDestroys.PushBack(name);
        return;
    }
    if (OvUIComponent* component = FindComponent(name))
        DestroyNow(component);
}

void OvUIMain::DestroyNow(OvUIComponent* component)
{
    if (!component)
        return;
    // The fade-in queue lists components that also sit in their own parent's children, so leaving
    // the parent alone would not be enough.
    if (fadeInRoot)
        fadeInRoot->RemoveChild(component);
    if (fadeOutRoot)
        fadeOutRoot->RemoveChild(component);
    if (component->parent)
        component->parent->RemoveChild(component);
    if (dispatching)
    {
        // A handler may be running on this component or below it: take it out of the registry
        // now (its name is free for a replacement) and delete it when the handler has returned.
        Unregister(component->name, component);
        // By now it is out of the fade lists and its parent's children. Shutdown deletes any
        // component still waiting here.
        pendingDeletes.push_back(component);
        return;
    }
    delete component;
}

void OvUIMain::SetModalRoot(const OvString& name)
{
    // An unknown name clears the modal root, unlike SetFocus, which then keeps the present focus.
    modalRoot = FindComponent(name);
}

void OvUIMain::SetFocus(const OvString& name)
{
    OvUIComponent* component = FindComponent(name);
    if (!component)
        return;
    // The old holder is told first, while `focus` still points at it. Focusing the component that
    // already has the focus therefore sends it a loss followed by a gain.
    if (focus)
        focus->HandleFocusLost();
    focus = component;
    component->HandleFocusGained();
}
