/*
 * Runs the video page of the options: it builds the window from the stored options and the render
 * device's abilities, then carries the player's choices back. Control flows from a button or
 * Escape through ReadControls, which fills the shared VideoOptionsDraft from the widgets, to
 * HasChanges, which compares that draft with COptionsSettings. A difference leads to a
 * confirmation phase whose answer comes back through a static callback. Apply stores and saves the
 * values before it passes them to the device. The draft outlives a visit, so HasChanges has to
 * follow a ReadControls.
 */
#include "game/frontend/COptionsVideoPhase.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/KeySequenceDetector.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1;
constexpr int32_t kAlignLeftTop = 0;
const OvString kRoot("Root");
const OvString kWindow("Options_VideoWindow");
// Set on an antialiasing item that carries a mode: "UI: OFF" carries none.
constexpr uint32_t kCarriesMode = 0x80000000u;
// Indexed by the position in the anisotropy combo, so the order must match the items Start gives
// it: position 3 is 8X and stands for 8. Start searches the table for the stored level, and
// ReadControls indexes it.
constexpr int32_t kAnisotropyLevels[] = {1, 2, 4, 8, 16};

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
OvString Decimal(int32_t value) { return OvString(std::to_string(value).c_str()); }

// The dynamic_cast turns a missing component and one of another type into the same null, so
// callers need a single test.
template <typename T>
T* Find(const char* name)
{
    return dynamic_cast<T*>(OvUIMain::Get().FindComponent(OvString(name)));
}

// Creates a caption and its combo inside kWindow, so the window must exist first. An empty key
// list leaves the box without items, for callers that fill it from device data afterwards.
OvUIComboBox* Combo(const char* title, const char* titleText, const char* combo,
                    const std::vector<const char*>& itemKeys)
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateLabelFromConfig(OvString(title), Translate(titleText), kWindow, kAlignLeftTop);
    OvUIComboBox* box = ui.CreateComboBoxFromConfig(OvString(combo), kWindow, nullptr);
    std::vector<OvString> items;
    for (const char* key : itemKeys)
        items.push_back(Translate(key));
    if (!items.empty())
        box->SetItems(items);
    return box;
}

OvUICheckBox* Check(const char* title, const char* titleText, const char* check, uint8_t ticked)
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateLabelFromConfig(OvString(title), Translate(titleText), kWindow, kAlignLeftTop);
    OvUICheckBox* box = ui.CreateCheckBoxFromConfig(OvString(check), kWindow, nullptr);
    // Any nonzero option becomes 1.
    box->ticked = ticked ? 1 : 0;
    return box;
}

// The fallback has to be an index, not an option value, because callers convert the result the
// same way in both cases.
int32_t Selected(const char* combo, int32_t fallback)
{
    const OvUIComboBox* box = Find<OvUIComboBox>(combo);
    return box ? box->GetSelectedIndex() : fallback;
}

uint8_t Ticked(const char* check, uint8_t fallback)
{
    const OvUICheckBox* box = Find<OvUICheckBox>(check);
    return box ? box->ticked : fallback;
}

// The callback sits in one static slot, so a second question would replace the handler of the
// first. OnApplyClicked and OnBack test RequestPending before they get here.
void Ask(CConfirmationPhase::ResultCallback callback)
{
    CConfirmationPhase::resultCallback = callback;
    OvPhaseManager::Get().Request(&CConfirmationPhase::Get(), PhaseRequestPush);
}

// While a phase request is queued the button handlers do nothing, so a quick second click or
// Escape cannot queue another confirmation.
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }
}  // namespace

// All pointers start null, and a null hook means that the engine's own call is made.
COptionsVideoPhase::Hooks COptionsVideoPhase::hooks;

// One draft serves the whole program. It keeps its last values, which ReadControls falls back on
// for most options when a widget is not found.
VideoOptionsDraft& VideoOptionsDraft::Get()
{
    static VideoOptionsDraft draft;
    return draft;
}

COptionsVideoPhase& COptionsVideoPhase::Get()
{
    static COptionsVideoPhase phase;
    return phase;
}

void InstallVideoOptionsPage() { COptionsPhase::Get().pages.video = &COptionsVideoPhase::Get(); }

// Sorts all sizes first, then filters them and drops repeats by their text. The text format
// matters because ReadControls splits it at the x again. The list is empty when no mode is large
// enough.
std::vector<OvString> COptionsVideoPhase::ResolutionList(OvRenderDevice& device)
{
    std::vector<std::pair<int32_t, int32_t>> modes;
    for (const OvDisplayMode& mode : device.displayModes)
        modes.emplace_back(mode.width, mode.height);
    std::stable_sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
        // The 64-bit product keeps the sort key from overflowing. 1280x720 gives 1280720 and
        // 1280x1024 gives 1281024, so the lower height comes first at equal width.
        return int64_t{a.first} * 1000 + a.second < int64_t{b.first} * 1000 + b.second;
    });
    std::vector<OvString> list;
    for (const auto& [width, height] : modes)
    {
        // Both sides must reach their minimum: 1024x576 is skipped for its height alone.
        if (width < 800 || height < 600)
            continue;
        const OvString text = Decimal(width).ConcatText("x").Concat(Decimal(height));
        if (std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    }
    return list;
}

void COptionsVideoPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    OvRenderDevice& device = gRenderDevice;
    const COptionsSettings& options = COptionsSettings::Get();
    const bool ps30 = device.supportsPs30 != 0;
    const bool g16r16f = device.supportsG16R16FTarget != 0;
    // The window comes first because the controls are created inside it. It stays hidden until
    // ShowWithFade at the end, when all of them exist.
    ui.CreateWindowFromConfig(kWindow, Translate("UI: VIDEO"), kRoot)->visible = 0;

    OvUIComboBox* resolution =
        Combo("VideoOptions_ResolutionTitle", "UI: RESOLUTION", "VideoOptions_ResolutionCombo", {});
    // ReadControls parses the box's text, not a list index, so an untouched page reads back the
    // stored size.
    resolution->SetItems(ResolutionList(device));
    resolution->SelectIndex(-1, -1);
    // The stored mode is shown even when the device does not list it; Apply keeps it then.
    resolution->text->text = Decimal(options.width).ConcatText("x").Concat(Decimal(options.height));

    std::vector<const char*> lighting{"UI: LOW"};
    if (ps30)
        lighting.push_back("UI: HIGH");
    OvUIComboBox* effect =
        Combo("VideoOptions_EffectQualityTitle", "UI: LIGHTING", "VideoOptions_EffectQualityCombo", lighting);
    // Positions are the stored quality minus one: quality 2 selects position 1 when HIGH is
    // offered. Without ps30 the list holds LOW alone, so position 0 is the one valid choice and
    // the box is disabled.
    effect->SelectIndex(options.effectQuality != 1 && ps30 ? 1 : 0, -1);
    effect->enabled = ps30 ? 1 : 0;

    Combo("VideoOptions_TextureQualityTitle", "UI: TEXTURES", "VideoOptions_TextureQualityCombo",
          {"UI: LOW", "UI: MEDIUM", "UI: HIGH"})
        ->SelectIndex(options.textureQuality, 2);

    // Must run before the loop below, which reads device.multisampleModes.
    if (hooks.enumMultisampleModes)
        hooks.enumMultisampleModes();
    else
        device.EnumMultisampleModes();
    OvUIComboBox* antialiasing =
        Combo("VideoOptions_AntialiasingTitle", "UI: ANTIALIASING", "VideoOptions_AntialiasingCombo", {});
    // OFF starts out selected with the value 0. A mode that matches both the stored type and
    // quality is added as selected after it; if none matches, OFF remains.
    antialiasing->AddItem(Translate("UI: OFF"), 0, 1);
    for (const MultisampleMode& mode : device.multisampleModes)
    {
        const bool stored = mode.type == options.antialiasingType &&
                            static_cast<int32_t>(mode.quality) == options.antialiasingQuality;
        // Packs the mode into the item so that ReadControls needs no second lookup: type 4 with
        // quality 2 becomes 0x80040002. Type keeps 8 bits and quality 16.
        const uint32_t value = kCarriesMode | (static_cast<uint32_t>(mode.type & 0xFF) << 16) | (mode.quality & 0xFFFF);
        antialiasing->AddItem(mode.name, value, stored ? 1 : 0);
    }

    OvUIComboBox* anisotropic = Combo("VideoOptions_AnisotropicTitle", "UI: ANISOTROPIC",
                                      "VideoOptions_AnisotropicCombo", {"UI: OFF", "2X", "4X", "8X", "16X"});
    // A stored level that is not in the table, such as 3, shows as OFF. A stored 8 is found at
    // position 3.
    int32_t anisotropyIndex = 0;
    for (int32_t i = 1; i < 5; ++i)
        if (options.anisotropy == kAnisotropyLevels[i])
            anisotropyIndex = i;
    anisotropic->SelectIndex(anisotropyIndex, 0);

    std::vector<const char*> blur{"UI: OFF", "UI: LOW"};
    if (g16r16f)
        blur.push_back("UI: HIGH");
    // HIGH is missing from the list without the G16R16F target, so a stored 2 is shown as position
    // 1, LOW, instead of pointing past the end.
    Combo("VideoOptions_MotionBlurTitle", "UI: MOTION BLUR", "VideoOptions_MotionBlurCombo", blur)
        ->SelectIndex(options.motionBlur == 2 && !g16r16f ? 1 : options.motionBlur, 1);

    Check("VideoOptions_RefractionTitle", "UI: REFRACTION", "VideoOptions_RefractionCheck", options.refraction);
    Combo("VideoOptions_HDRTitle", "UI: BLOOM", "VideoOptions_HDRCombo", {"UI: OFF", "UI: ON"})
        ->SelectIndex(options.bloom, 1);
    Check("VideoOptions_ShadowsTitle", "UI: SHADOWS", "VideoOptions_ShadowsCheck", options.shadows);
    Check("VideoOptions_SpecularTitle", "UI: SPECULAR", "VideoOptions_SpecularCheck", options.specular);
    Check("VideoOptions_BumpingTitle", "UI: BUMPING", "VideoOptions_BumpingCheck", options.bumping);
    // Stored values run from 1 while positions run from 0, so 4 selects HIGH at position 3.
    // ReadControls adds the one back.
    Combo("VideoOptions_ReflectionTitle", "UI: REFLECTION", "VideoOptions_ReflectionCombo",
          {"UI: VERY LOW", "UI: LOW", "UI: MEDIUM", "UI: HIGH"})
        ->SelectIndex(options.reflection - 1, 3);
    Check("VideoOptions_FilmGrainTitle", "UI: FILMGRAIN", "VideoOptions_FilmGrainCheck", options.filmGrain);
    // Without the G16R16F target the box is unticked and disabled whatever is stored, and it is
    // dimmed together with its caption.
    OvUICheckBox* dof = Check("VideoOptions_DoFTitle", "UI: DEPTHOFFIELD", "VideoOptions_DoFCheck",
                              g16r16f ? options.depthOfField : 0);
    if (!g16r16f)
    {
        dof->enabled = 0;
        dof->baseColor.a = 0.5f;
        if (OvUIComponent* title = ui.FindComponent(OvString("VideoOptions_DoFTitle")))
            title->baseColor.a = 0.5f;
    }
    Check("VideoOptions_VSyncTitle", "UI: VSYNC", "VideoOptions_VSyncCheck", options.vsync);

    ui.CreateButtonFromConfig(OvString("VideoOptions_ApplyButton"), Translate("UI: APPLY"), kWindow, &OnApplyClicked);
    ui.CreateButtonFromConfig(OvString("VideoOptions_BackButton"), Translate("UI: BACK"), kWindow, &OnBack);
    ui.ShowWithFade(kWindow, false);
}

void COptionsVideoPhase::End() { OvUIMain::Get().CloseWithFade(kWindow, false); }

// The window name is repeated here as a literal and has to stay equal to kWindow.
void COptionsVideoPhase::OnCovered(OvAbstractPhase*) { SetOptionsWindowCovered("Options_VideoWindow", true); }
void COptionsVideoPhase::OnUncovered(OvAbstractPhase*) { SetOptionsWindowCovered("Options_VideoWindow", false); }

// Escape takes the same path as the Back button, including the question about unapplied changes.
void COptionsVideoPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        OnBack(0, nullptr);
}

bool COptionsVideoPhase::Update()
{
    KeySequenceDetector::RunOptionsPageSequences(OvInput::Get(), OptionsOverPausedRace());
    return true;
}

// Copies the widgets into the draft and touches neither the stored options nor the device. A
// control that is not found leaves its draft value as it was, except for antialiasing, which goes
// to 0.
void COptionsVideoPhase::ReadControls()
{
    VideoOptionsDraft& draft = VideoOptionsDraft::Get();
    if (const auto* resolution = Find<OvUIComboBox>("VideoOptions_ResolutionCombo"))
    {
        const OvString& text = resolution->text->text;
        const int32_t x = text.Find("x");
        // For "1280x1024" the x is at index 4, which gives 1280 and 1024. Without an x the whole
        // text is the width and the height is 0; atoi also gives 0 for text that starts with no
        // number.
        draft.width = std::atoi(text.Substring(0, x < 0 ? text.Length() : x).Text());
        draft.height = x < 0 ? 0 : std::atoi(text.Substring(x + 1, text.Length()).Text());
    }
    // Cleared first, because the OFF item carries no mode and would otherwise leave the previous
    // type and quality in the draft.
    draft.antialiasingType = 0;
    draft.antialiasingQuality = 0;
    if (const auto* antialiasing = Find<OvUIComboBox>("VideoOptions_AntialiasingCombo"))
        if (const OvUILabel* item = antialiasing->selectedItem)
        {
            const auto value = static_cast<uint32_t>(item->userData);
            if (value & kCarriesMode)
            {
                draft.antialiasingType = static_cast<int32_t>((value >> 16) & 0xFF);
                draft.antialiasingQuality = static_cast<int32_t>(value & 0xFFFF);
            }
        }
    // The fallback -1 fails the range check, as does an empty selection of -1, so the draft keeps
    // its level and the table is never indexed out of range.
    const int32_t anisotropy = Selected("VideoOptions_AnisotropicCombo", -1);
    if (anisotropy >= 0 && anisotropy < 5)
        draft.anisotropy = kAnisotropyLevels[anisotropy];
    draft.textureQuality = Selected("VideoOptions_TextureQualityCombo", draft.textureQuality);
    // These two options count from 1. The fallback subtracts one so that adding it afterwards
    // restores the draft value: 2 becomes 1 and then 2 again.
    draft.effectQuality = Selected("VideoOptions_EffectQualityCombo", draft.effectQuality - 1) + 1;
    draft.reflection = Selected("VideoOptions_ReflectionCombo", draft.reflection - 1) + 1;
    draft.motionBlur = Selected("VideoOptions_MotionBlurCombo", draft.motionBlur);
    draft.bloom = Selected("VideoOptions_HDRCombo", draft.bloom);
    draft.refraction = Ticked("VideoOptions_RefractionCheck", draft.refraction);
    draft.specular = Ticked("VideoOptions_SpecularCheck", draft.specular);
    draft.bumping = Ticked("VideoOptions_BumpingCheck", draft.bumping);
    draft.shadows = Ticked("VideoOptions_ShadowsCheck", draft.shadows);
    draft.filmGrain = Ticked("VideoOptions_FilmGrainCheck", draft.filmGrain);
    draft.depthOfField = Ticked("VideoOptions_DoFCheck", draft.depthOfField);
    draft.vsync = Ticked("VideoOptions_VSyncCheck", draft.vsync);
}

// Compares all the draft's fields with the stored options. A new option must be added here as well
// as in ReadControls and Apply, or changing it alone would neither raise a question nor be saved.
bool COptionsVideoPhase::HasChanges()
{
    const VideoOptionsDraft& d = VideoOptionsDraft::Get();
    const COptionsSettings& o = COptionsSettings::Get();
    return d.width != o.width || d.height != o.height || d.antialiasingType != o.antialiasingType ||
           d.antialiasingQuality != o.antialiasingQuality || d.anisotropy != o.anisotropy ||
           d.textureQuality != o.textureQuality || d.effectQuality != o.effectQuality ||
           d.motionBlur != o.motionBlur || d.bloom != o.bloom || d.refraction != o.refraction ||
           d.reflection != o.reflection || d.specular != o.specular || d.bumping != o.bumping ||
           d.shadows != o.shadows || d.filmGrain != o.filmGrain || d.depthOfField != o.depthOfField ||
           d.vsync != o.vsync;
}

// Reads the controls again instead of relying on the draft from the click, so it can be called
// without preparation. With nothing changed it returns before saving or touching the device.
void COptionsVideoPhase::Apply()
{
    ReadControls();
    if (!HasChanges())
        return;
    const VideoOptionsDraft& d = VideoOptionsDraft::Get();
    COptionsSettings& o = COptionsSettings::Get();
    // Has to be worked out before the assignments below, after which both sides are equal. Besides
    // the size, antialiasing, vsync and reflection also call for a mode change; the other options
    // do not.
    const bool reset = d.width != o.width || d.height != o.height || d.antialiasingType != o.antialiasingType ||
                       d.antialiasingQuality != o.antialiasingQuality || d.vsync != o.vsync ||
                       d.reflection != o.reflection;
    o.width = d.width;
    o.height = d.height;
    o.antialiasingType = d.antialiasingType;
    o.antialiasingQuality = d.antialiasingQuality;
    o.anisotropy = d.anisotropy;
    o.textureQuality = d.textureQuality;
    o.effectQuality = d.effectQuality;
    o.motionBlur = d.motionBlur;
    o.bloom = d.bloom;
    o.reflection = d.reflection;
    o.refraction = d.refraction;
    o.specular = d.specular;
    o.bumping = d.bumping;
    o.shadows = d.shadows;
    o.filmGrain = d.filmGrain;
    o.depthOfField = d.depthOfField;
    o.vsync = d.vsync;
    // Saved before the mode changes, so the next start uses the applied values either way.
    o.Save();

    // Levels 0 and 1 pass through, and any other value, negative ones included, becomes 2.
    const int32_t detail = o.textureQuality == 0 ? 0 : o.textureQuality == 1 ? 1 : 2;
    if (hooks.setTextureDetail)
        hooks.setTextureDetail(detail);
    else
        gTextureManager.SetDetailLevel(detail);

    OvRenderDevice& device = gRenderDevice;
    const bool ps30 = device.supportsPs30 != 0;
    // The device's fields are written before the mode change below, so they already hold the new
    // values when it runs.
    device.motionBlurMode = o.motionBlur;
    device.bloomMode = o.bloom;
    device.refraction = o.refraction;
    device.SetReflectionQuality(o.reflection);
    device.bump = o.bumping;
    device.specular = o.specular;
    device.shadows = o.shadows;
    // Quality 2 takes effect only with ps30; every other combination runs at 1.
    device.shaderQuality = o.effectQuality == 2 && ps30 ? 2 : 1;
    device.anisotropy = o.anisotropy;
    device.filmGrain = o.filmGrain;
    device.depthOfField = ps30 && o.depthOfField ? 1 : 0;

    if (reset)
    {
        // The window mode is not the page's to change: the game stays in the mode it runs in (full
        // screen, or the development window of --windowed, which the options never store).
        const int32_t windowMode = device.windowMode;
        if (hooks.changeDisplayMode)
            hooks.changeDisplayMode(o.width, o.height, o.antialiasingType, o.antialiasingQuality, o.vsync != 0,
                                    windowMode);
        else
            OvEngine::Get().ChangeDisplayMode(o.width, o.height, o.antialiasingType, o.antialiasingQuality,
                                              o.vsync != 0, windowMode);
    }
    // Comes after the possible mode change, and is skipped when the options were not opened over a
    // paused race.
    if (OptionsOverPausedRace())
    {
        if (hooks.reinitializePostProcess)
            hooks.reinitializePostProcess();
        else
            OvPostProcess::Reinitialize();
    }
}

// A click without changes is silent and asks nothing. Otherwise the values are stored only after a
// yes, in OnApplyConfirmed.
void COptionsVideoPhase::OnApplyClicked(int32_t, OvUIComponent*)
{
    if (RequestPending())
        return;
    ReadControls();
    if (!HasChanges())
        return;
    PlayMenuSound(kClick1);
    Ask(&OnApplyConfirmed);
}

// The sound plays whether or not a question follows. With unapplied changes the page stays until
// the player agrees to lose them.
void COptionsVideoPhase::OnBack(int32_t, OvUIComponent*)
{
    if (RequestPending())
        return;
    PlayMenuSound(kClick2);
    ReadControls();
    if (HasChanges())
        Ask(&OnLeaveConfirmed);
    else
        LeaveOptions();
}

void COptionsVideoPhase::OnApplyConfirmed(bool yes)
{
    if (yes)
        Apply();
}

// Nothing needs undoing on a yes, since Apply is the one place here that writes the stored
// options. On a no the page and its controls stay as they are.
void COptionsVideoPhase::OnLeaveConfirmed(bool yes)
{
    if (yes)
        LeaveOptions();
}
