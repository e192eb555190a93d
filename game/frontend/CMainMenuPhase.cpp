#include "game/frontend/CMainMenuPhase.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/KeySequenceDetector.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1, kDenied = 2;
const OvString kMainWindow("MainMenu_Window");
const OvString kSinglePlayerWindow("SinglePlayer_Window");

CMainMenuPhase::Pages& Pages() { return CMainMenuPhase::Get().pages; }

// A second click handled before the first one's request applies (two clicks in one frame) would
// switch or push twice: the menu waits until the requests are applied.
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

// Replaces the main menu with the page, or refuses when the page is not there yet.
void SwitchTo(OvAbstractPhase* page)
{
    if (RequestPending())
        return;
    if (!page)
    {
        PlayMenuSound(kDenied);
        return;
    }
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(page, PhaseRequestSwitch);
}

void AskToExit()
{
    CConfirmationPhase::resultCallback = &CMainMenuPhase::ExitCallback;
    OvPhaseManager::Get().Request(&CConfirmationPhase::Get(), PhaseRequestPush);
}

void OnSinglePlayer(int32_t, OvUIComponent*)
{
    PlayMenuSound(kClick1);
    OvUIComponent* window = OvUIMain::Get().FindComponent(kSinglePlayerWindow);
    if (window && window->visible)
        return;
    OvUIMain::Get().ShowWithFade(kSinglePlayerWindow, false);
}
void OnOptions(int32_t, OvUIComponent*) { SwitchTo(Pages().options); }
void OnHighScores(int32_t, OvUIComponent*) { SwitchTo(Pages().highScores); }
void OnCredits(int32_t, OvUIComponent*)
{
    if (Pages().credits && Pages().beforeCredits)
        Pages().beforeCredits();
    SwitchTo(Pages().credits);
}
void OnProfiles(int32_t, OvUIComponent*) { SwitchTo(Pages().profiles); }
void OnEncyclopedia(int32_t, OvUIComponent*) { SwitchTo(Pages().encyclopedia); }
void OnExit(int32_t, OvUIComponent*)
{
    if (RequestPending())
        return;
    PlayMenuSound(kClick2);
    AskToExit();
}
void OnSingleRace(int32_t, OvUIComponent*) { SwitchTo(Pages().singleRace); }
void OnCampaign(int32_t, OvUIComponent*) { SwitchTo(Pages().campaign); }
void OnInstantRace(int32_t, OvUIComponent*) { SwitchTo(Pages().instantRace); }

struct ButtonEntry
{
    const char* name;
    const char* caption;
    OvUIButtonCallback action;
    bool needsCampaign;
};

const ButtonEntry kMainButtons[] = {
    {"MainMenu_SinglePlayer_Button", "UI: SINGLE PLAYER", OnSinglePlayer, false},
    {"MainMenu_Options_Button", "UI: OPTIONS", OnOptions, false},
    {"MainMenu_HighScore_Button", "UI: HIGH SCORES", OnHighScores, true},
    {"MainMenu_Credits_Button", "UI: CREDITS", OnCredits, false},
    {"MainMenu_Profiles_Button", "UI: PROFILES", OnProfiles, false},
    {"MainMenu_Encyclopedia_Button", "UI: ENCYCLOPEDIA", OnEncyclopedia, false},
    {"MainMenu_Exit_Button", "UI: EXIT", OnExit, false},
};
const ButtonEntry kSinglePlayerButtons[] = {
    {"SinglePlayer_SingleRace_Button", "UI: SINGLE RACE", OnSingleRace, false},
    {"SinglePlayer_Tournament_Button", "UI: CAMPAIGN", OnCampaign, true},
    {"SinglePlayer_InstantRace_Button", "UI: INSTANT RACE", OnInstantRace, false},
};

template <size_t N>
void BuildWindow(const OvString& windowName, const char* title, const ButtonEntry (&buttons)[N])
{
    OvUIMain& ui = OvUIMain::Get();
    OvLocalization& texts = OvLocalization::Instance();
    OvUIWindow* window = ui.CreateImageWindowFromConfig(windowName, texts.Translate(title), OvString("Root"));
    window->visible = 0;
    for (const ButtonEntry& entry : buttons)
    {
        OvUIButton* button = ui.CreateButtonFromConfig(entry.name, texts.Translate(entry.caption), windowName, entry.action);
        if (entry.needsCampaign && !CMainMenuPhase::CampaignEnabled())
        {
            button->enabled = 0;
            button->baseColor.a = 0.5f;
        }
    }
}
}  // namespace

CMainMenuPhase& CMainMenuPhase::Get()
{
    static CMainMenuPhase phase;
    return phase;
}

bool CMainMenuPhase::CampaignEnabled()
{
    // Fetched on every call: a record kept from an earlier load of the configuration would be
    // one the store no longer holds.
    return *OvConfig::GetBool("build.Options.Campaign", true) != 0;
}

void CMainMenuPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    if (!startedOnce)
    {
        startedOnce = true;
        // Never removed: it stays for every later visit of the main menu.
        if (gRenderDevice.fellBackTo800x600)
            ui.CreateLabelFromConfig("RENDER_DEVICE_USING_DEFAULTS_TEXT",
                                     OvLocalization::Instance().Translate("UI: USING_DEFAULTS"), OvString("Root"), -1);
    }
    BuildWindow(kMainWindow, "UI: MAIN MENU", kMainButtons);
    BuildWindow(kSinglePlayerWindow, "UI: SINGLE PLAYER", kSinglePlayerButtons);
    ui.ShowWithFade(kMainWindow, false);
    ui.ShowWithFade(kSinglePlayerWindow, false);
    ui.arrowVisible = 1;
}

void CMainMenuPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CloseWithFade(kMainWindow, false);
    ui.CloseWithFade(kSinglePlayerWindow, false);
}

void CMainMenuPhase::HandleInput()
{
    KeySequenceDetector::RunUnlockSequence(OvInput::Get());
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape) && !RequestPending())
    {
        PlayMenuSound(kClick2);
        AskToExit();
    }
}

void CMainMenuPhase::ExitCallback(bool yes)
{
    if (!yes)
        return;
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
    if (OvAppWindow* window = OvEngine::Get().window)
        window->MarkDead();
}
