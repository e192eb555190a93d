/*
 * Pauses the race while the menu is open and turns the buttons into phase requests. Start saves
 * the race's state and End restores it, so the two must run in pairs. Restart, Quit and Exit push
 * a confirmation whose answer arrives in the matching Confirmed method. A yes to Restart or Quit
 * sets a flag on the race, pops the menu and starts a black fade that ends in the race's
 * LeaveRace. The race's done flag, set on that path, also tells End how to remove the menu.
 */
#include "game/frontend/CInGameMenuPhase.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/race/CPlayGamePhase.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1;
const OvString kRoot("Root");
const OvString kBackground("IN_GAME_MENU_Background");
const OvString kWindow("IN_GAME_MENU");
const OvString kRestartButton("PLAYGAME_RESTART_BUTTON");

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }

void Ask(CConfirmationPhase::ResultCallback callback)
{
    if (OvPhaseManager::Get().PendingRequests() > 0)
        return;  // one question at a time
    // There is one static slot for the callback, so it is written only after the test above; a
    // second click then can't swap the handler of a question that is already queued.
    CConfirmationPhase::resultCallback = callback;
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(&CConfirmationPhase::Get(), PhaseRequestPush);
}

void OnResume(int32_t, OvUIComponent*)
{
    // Without this test a quick second click could queue another pop, which would take the race
    // off the stack as well as the menu.
    if (OvPhaseManager::Get().PendingRequests() > 0)
        return;
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
}
void OnRestart(int32_t, OvUIComponent*) { Ask(&CInGameMenuPhase::RestartConfirmed); }
void OnQuit(int32_t, OvUIComponent*) { Ask(&CInGameMenuPhase::QuitConfirmed); }
void OnExit(int32_t, OvUIComponent*) { Ask(&CInGameMenuPhase::ExitConfirmed); }
void OnOptions(int32_t, OvUIComponent*)
{
    if (OvPhaseManager::Get().PendingRequests() > 0)
        return;
    PlayMenuSound(kClick1);
    // The window is hidden and not closed, so its components still exist when the options are
    // left; the dark background stays up meanwhile.
    OvUIMain::Get().HideWithFade(kWindow, false);
    OvPhaseManager::Get().Request(&COptionsPhase::Get(), PhaseRequestPush);
}

// The race's own end-of-race step once the screen is black.
void LeaveRaceFaded() { CPlayGamePhase::Get().LeaveRace(); }

// The race is over for the race logic; the black fade then hands over to the next screen.
void EndRaceWithFade()
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.done = 1;
    CPhaseFader::Get().Start(&LeaveRaceFaded, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
}  // namespace

CInGameMenuPhase& CInGameMenuPhase::Get()
{
    static CInGameMenuPhase phase;
    return phase;
}

void InstallInGameMenu(CPlayGamePhase& race)
{
    // A push, not a switch, keeps the race on the stack below the menu, so that a single pop
    // returns to it.
    race.hooks.openInGameMenu = [] { OvPhaseManager::Get().Request(&CInGameMenuPhase::Get(), PhaseRequestPush); };
}

void CInGameMenuPhase::Start()
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    // The state must be saved before it is overwritten. A second Start without an End between
    // would save kPaused, and the race would then stay paused after the menu closes.
    race.savedState = race.state;
    race.state = RaceState::kPaused;

    OvUIMain& ui = OvUIMain::Get();
    OvUIColorFrame* background = ui.CreateColorFrameFromConfig(kBackground, kRoot);
    background->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    background->SetFullScreen(true);
    // Black at half opacity darkens the race picture but leaves it visible behind the menu.
    background->baseColor = {0.0f, 0.0f, 0.0f, 0.5f};
    background->visible = 0;
    ui.CreateWindowFromConfig(kWindow, Translate("UI: GAME PAUSED"), kRoot)->visible = 0;
    const bool tournament = CTournamentManager::Get().InTournament();
    ui.CreateButtonFromConfig(OvString("PLAYGAME_RESUME_BUTTON"), Translate("UI: RESUME"), kWindow, &OnResume);
    OvUIButton* restart = ui.CreateButtonFromConfig(kRestartButton, Translate("UI: RESTART"), kWindow, &OnRestart);
    ui.CreateButtonFromConfig(OvString("PLAYGAME_BACK_BUTTON"),
                              Translate(tournament ? "UI: QUIT TOURNAMENT" : "UI: QUIT RACE"), kWindow, &OnQuit);
    ui.CreateButtonFromConfig(OvString("PLAYGAME_OPTIONS_BUTTON"), Translate("UI: OPTIONS"), kWindow, &OnOptions);
    ui.CreateButtonFromConfig(OvString("PLAYGAME_EXIT_BUTTON"), Translate("UI: EXIT GAME"), kWindow, &OnExit);
    // A tournament race can't be restarted from here: the button is disabled, and its halved alpha
    // shows that to the player.
    if (tournament)
    {
        restart->enabled = 0;
        restart->baseColor.a = 0.5f;
    }
    ui.ShowWithFade(kBackground, false);
    ui.ShowWithFade(kWindow, false);
    // Ends any deafening effect of the race while the menu is open.
    OvAudioDevice::Instance().SetNonVoiceVolume(1.0f);
    ui.arrowVisible = 1;
}

void CInGameMenuPhase::End()
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.state = race.savedState;
    OvUIMain& ui = OvUIMain::Get();
    // After a confirmed Quit or Restart the screen is already fading to black, so the components
    // are removed at once; on a return to the race they fade out.
    if (race.done)
    {
        ui.DestroyComponent(kWindow);
        ui.DestroyComponent(kBackground);
    }
    else
    {
        ui.CloseWithFade(kWindow, false);
        ui.CloseWithFade(kBackground, false);
    }
    OvAudioDevice::Instance().SetNonVoiceVolume(1.0f);
    ui.arrowVisible = 0;
}

void CInGameMenuPhase::OnCovered(OvAbstractPhase*) { SetMenuWindowCovered("IN_GAME_MENU", true); }
void CInGameMenuPhase::OnUncovered(OvAbstractPhase*) { SetMenuWindowCovered("IN_GAME_MENU", false); }

void CInGameMenuPhase::HandleInput()
{
    // The key press is consumed before the pending test, so an Escape pressed while a request
    // waits is used up and can't act later.
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape) && OvPhaseManager::Get().PendingRequests() == 0)
        OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
}

bool CInGameMenuPhase::Update()
{
    KeySequenceDetector::RunRaceSequences(OvInput::Get());
    return true;
}

void CInGameMenuPhase::QuitConfirmed(bool yes)
{
    if (!yes)
        return;
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.EndRace(true);
    // The request is only queued here, so done, set in EndRaceWithFade below, is already 1 when
    // End runs.
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
    race.quit = 1;  // the results are skipped
    EndRaceWithFade();
}

void CInGameMenuPhase::RestartConfirmed(bool yes)
{
    if (!yes)
        return;
    PlayMenuSound(kClick2);
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
    CPlayGamePhase& race = CPlayGamePhase::Get();
    // Set before the fade starts, so the flag is in place when LeaveRace runs on the covered
    // screen.
    race.restart = 1;  // the same race again, without the results
    EndRaceWithFade();
}

void CInGameMenuPhase::ExitConfirmed(bool yes)
{
    if (!yes)
        return;
    // Nothing is popped or faded: the yes only marks the window, and without a window it has no
    // effect.
    if (OvAppWindow* window = OvEngine::Get().window)
        window->MarkDead();
}
