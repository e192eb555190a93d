/*
 * Runs the options hub and its audio page as two phases, the page lying above the hub. The hub
 * opens with a page pushed over it, and its buttons then switch that top phase for another.
 * Leaving takes both off with two queued requests, whose second depends on whether a paused race
 * lies below. Volume changes go from the slider to the settings, the audio device and the file in
 * one callback, while the test sound is only requested there and started by Update.
 */
#include "game/frontend/COptionsPhase.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/race/CPlayGamePhase.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1, kDenied = 2;
constexpr int32_t kAlignLeftTop = 0;
const OvString kRoot("Root");
const OvString kHubWindow("Options_OptionsWindow");
const OvString kAudioWindow("Options_AudioWindow");
const OvString kMusicBar("AudioOptions_MusicVolumeScrollbar");
const OvString kSoundBar("AudioOptions_SoundVolumeScrollbar");
const OvString kPauseWindow("IN_GAME_MENU");
const OvString kTestSound("Sounds.Menu.VolumeTest");

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }

// Gives null when the widget is missing or is not a horizontal bar; the volume callbacks then
// change nothing.
OvUIHScrollBar* FindBar(const OvString& name)
{
    return dynamic_cast<OvUIHScrollBar*>(OvUIMain::Get().FindComponent(name));
}
}  // namespace

// ---- Hub --------------------------------------------------------------------------------------

COptionsPhase& COptionsPhase::Get()
{
    static COptionsPhase phase;
    return phase;
}

// Asked afresh at each call and not remembered from when the options opened. LeaveOptions and
// COptionsPhase::End agree on the way back because the race stays paused in between.
bool OptionsOverPausedRace() { return CPlayGamePhase::Get().state == RaceState::kPaused; }

void COptionsPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateImageWindowFromConfig(kHubWindow, Translate("UI: OPTIONS"), kRoot)->visible = 0;
    ui.ShowWithFade(kHubWindow, false);
    ui.CreateButtonFromConfig(OvString("Options_AudioButton"), Translate("UI: AUDIO"), kHubWindow, &OnAudioClicked);
    ui.CreateButtonFromConfig(OvString("Options_VideoButton"), Translate("UI: VIDEO"), kHubWindow, &OnVideoClicked);
    ui.CreateButtonFromConfig(OvString("Options_ControlsButton"), Translate("UI: CONTROLS"), kHubWindow,
                              &OnControlsClicked);
    // Filled only while null, so a page set beforehand is kept.
    if (!pages.audio)
        pages.audio = &COptionsAudioPhase::Get();
    // Never an empty page: the audio page stands in until the video page is installed.
    OvPhaseManager::Get().Request(pages.video ? pages.video : pages.audio, PhaseRequestPush);
}

void COptionsPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CloseWithFade(kHubWindow, false);
    // Over a paused race the pause window has to be faded in again; otherwise LeaveOptions brings
    // in the main menu by a switch.
    if (OptionsOverPausedRace())
        ui.ShowWithFade(kPauseWindow, false);
}

// The sound comes before the checks, so a click on the button of the page already shown is still
// heard though nothing is requested.
void COptionsPhase::ShowPage(OvAbstractPhase* page)
{
    if (!page)
    {
        PlayMenuSound(kDenied);
        return;
    }
    PlayMenuSound(kClick1);
    OvPhaseManager& phases = OvPhaseManager::Get();
    // A second click before the switch applies must not queue a second one.
    if (phases.Top() == page || phases.PendingRequests() > 0)
        return;
    // The page shown ends without a question: unapplied video changes are dropped.
    phases.Request(page, PhaseRequestSwitch);
}

void COptionsPhase::OnAudioClicked(int32_t, OvUIComponent*) { ShowPage(Get().pages.audio); }
void COptionsPhase::OnVideoClicked(int32_t, OvUIComponent*) { ShowPage(Get().pages.video); }
void COptionsPhase::OnControlsClicked(int32_t, OvUIComponent*) { ShowPage(Get().pages.controls); }

// Requests apply in order, so the second one meets the hub. With pause menu, hub and page stacked,
// two pops leave the pause menu; with hub and page alone, the pop uncovers the hub and the switch
// replaces it. There is no check for pending requests here, so a caller must make sure it runs
// once per leave, as OptionsPageBack does.
void LeaveOptions()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(nullptr, PhaseRequestPop);
    if (OptionsOverPausedRace())
        phases.Request(nullptr, PhaseRequestPop);
    else
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
}

void OptionsPageBack()
{
    if (OvPhaseManager::Get().PendingRequests() > 0)
        return;  // Back and Escape in one frame leave once
    PlayMenuSound(kClick2);
    LeaveOptions();
}

void SetMenuWindowCovered(const char* name, bool covered)
{
    if (OvUIComponent* window = OvUIMain::Get().FindComponent(OvString(name)))
    {
        window->baseColor.a = covered ? 0.5f : 1.0f;
        window->enabled = covered ? 0 : 1;
    }
}

void SetOptionsWindowCovered(const char* pageWindow, bool covered)
{
    SetMenuWindowCovered(pageWindow, covered);
    SetMenuWindowCovered("Options_OptionsWindow", covered);
}

// ---- Audio page -------------------------------------------------------------------------------

COptionsAudioPhase::TestSoundHooks COptionsAudioPhase::testSound;

COptionsAudioPhase& COptionsAudioPhase::Get()
{
    static COptionsAudioPhase phase;
    return phase;
}

void COptionsAudioPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    const COptionsSettings& options = COptionsSettings::Get();
    ui.CreateWindowFromConfig(kAudioWindow, Translate("UI: AUDIO"), kRoot)->visible = 0;
    ui.CreateLabelFromConfig(OvString("AudioOptions_MusicVolumeTitle"), Translate("UI: MUSIC VOLUME"), kAudioWindow,
                             kAlignLeftTop);
    // SetPosition raises nothing: opening the page changes and saves nothing.
    ui.CreateHScrollBarFromConfig(kMusicBar, kAudioWindow, &OnMusicVolumeChanged)->SetPosition(options.musicVolume);
    ui.CreateLabelFromConfig(OvString("AudioOptions_SoundVolumeTitle"), Translate("UI: FX VOLUME"), kAudioWindow,
                             kAlignLeftTop);
    ui.CreateHScrollBarFromConfig(kSoundBar, kAudioWindow, &OnSoundVolumeChanged)->SetPosition(options.soundVolume);
    // Armed again at each opening, so the first effects change of every visit is silent.
    firstChange = 1;
    ui.CreateButtonFromConfig(OvString("AudioOptions_BackButton"), Translate("UI: BACK"), kAudioWindow,
                              [](int32_t, OvUIComponent*) { OptionsPageBack(); });
    ui.ShowWithFade(kAudioWindow, false);
    // The page owns the sound. Deleting first keeps a repeated Start from leaking one, and
    // deleting null does nothing. With a play hook set no sound object is made, and Update goes
    // through the hook.
    delete sound;
    sound = testSound.play ? nullptr : new OvSound(kTestSound, false);
    playRequest = 0;
}

void COptionsAudioPhase::End()
{
    delete sound;
    sound = nullptr;
    OvUIMain::Get().CloseWithFade(kAudioWindow, false);
}

void COptionsAudioPhase::OnCovered(OvAbstractPhase*) { SetOptionsWindowCovered("Options_AudioWindow", true); }
void COptionsAudioPhase::OnUncovered(OvAbstractPhase*) { SetOptionsWindowCovered("Options_AudioWindow", false); }

void COptionsAudioPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        OptionsPageBack();
}

// The request is a flag, not a count: five slider changes during one playback lead to a single
// further playback once it ends.
bool COptionsAudioPhase::Update()
{
    KeySequenceDetector::RunOptionsPageSequences(OvInput::Get(), OptionsOverPausedRace());
    if (!playRequest)
        return true;
    // The hook is asked when set; otherwise a missing sound counts as not playing, so the request
    // can be finished.
    const bool playing = testSound.isPlaying ? testSound.isPlaying() : sound && sound->IsPlaying();
    if (playing)
        return true;  // the request waits for the end of the sound
    if (testSound.play)
        testSound.play();
    else if (sound)
        sound->Play(false);
    // Cleared even when there was nothing to play, so the request does not stay pending.
    playRequest = 0;
    return true;
}

void COptionsAudioPhase::OnMusicVolumeChanged(OvUIComponent*)
{
    const OvUIHScrollBar* bar = FindBar(kMusicBar);
    if (!bar)
        return;
    COptionsSettings& options = COptionsSettings::Get();
    options.musicVolume = bar->position;
    // The device is updated before the save, so the new volume is heard whatever happens to the
    // file.
    OvAudioDevice::Instance().SetMusicVolume(options.musicVolume);
    options.Save();  // a failed save keeps the live volume and the old file
}

// Static like the music callback, so it reaches the request through Get. Update starts the test
// sound later, by which time the device already has the new volume.
void COptionsAudioPhase::OnSoundVolumeChanged(OvUIComponent*)
{
    const OvUIHScrollBar* bar = FindBar(kSoundBar);
    if (!bar)
        return;
    COptionsSettings& options = COptionsSettings::Get();
    options.soundVolume = bar->position;
    OvAudioDevice::Instance().SetEffectsVolume(options.soundVolume);
    // The first change is often the click that grabs the thumb: it stays silent.
    if (firstChange)
        firstChange = 0;
    else
        Get().playRequest = 1;
    // Saved on silent changes too, since firstChange holds back only the sound.
    options.Save();
}
