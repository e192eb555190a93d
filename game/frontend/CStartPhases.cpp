#include "game/frontend/CStartPhases.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIMain.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CHighscorePhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/RaceWiring.h"
#include "game/race/CGameCamera.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyReturn = 28;
constexpr int32_t kStandInLaps = 3;

void StartRace()
{
    if (CLoadMenuPhase::PrepareRace("TestTube"))
        OvPhaseManager::Get().Request(&CPlayGamePhase::Get(), PhaseRequestSwitch);
}

void CloseGameWindow()
{
    if (OvAppWindow* window = OvEngine::Get().window)
        window->Close();
}
}  // namespace

CIntroPhase& CIntroPhase::Get()
{
    static CIntroPhase phase;
    return phase;
}

bool CIntroPhase::Update()
{
    if (!closed)
    {
        closed = true;
        CloseGameWindow();
    }
    return true;
}

namespace
{
OvString TranslateByLocalization(const OvString& key) { return OvLocalization::Instance().Translate(key); }

// The game-wide catalogues in the order they rely on each other: the AI profiles check their
// ships against the ship catalogue and take their display names from the localization table;
// the campaign checks its map and profile names against both catalogues.
void LoadCatalogues()
{
    if (OvLocalization::Instance().TextCount() == 0)
        OvLocalization::Instance().Load();
    // Map titles and descriptions and ship names are translated as the catalogues read them.
    SetTextTranslator(&TranslateByLocalization);
    // A catalogue filled before may hold loaded models: it stays as it is.
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    LoadCameraDescriptions();
    MapCatalogue& maps = MapCatalogue::Get();
    maps.Load();
    for (const OvString& name : maps.Names())
        OvDebugTrace("Map %s: world \"%s\"\n", name.Text(), maps.GetWorldName(name).Text());
    AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
    catalogue.Load();
    for (const auto& entry : catalogue.Profiles())
        OvDebugTrace("AI profile %s: level %d, ship %s\n", entry.key.Text(), entry.value.level, entry.value.ship.Text());
    if (!*OvConfig::GetBool(OvString("build.Options.Campaign"), true))
        return;
    CTournamentManager& campaign = CTournamentManager::Get();
    campaign.LoadCampaign();
    for (const TournamentRecord& record : campaign.tournaments)
        OvDebugTrace("Tournament %d \"%s\": unlock id %d, %d races, %d opponents\n", record.number, record.name.Text(),
                     record.unlockId, record.maps.Count(), record.opponents.Count());
}
}  // namespace

CLoadMenuPhase& CLoadMenuPhase::Get()
{
    static CLoadMenuPhase phase;
    return phase;
}

void CLoadMenuPhase::Start()
{
    if (!loaded)
    {
        loaded = true;
        ProfileList& profiles = ProfileList::Get();
        profiles.Load();
        LoadCatalogues();
        InstallAIProfileFrontEnd();
        InstallKeySequenceDetector();
        InstallHighscorePage();
        InstallSingleRacePage();
        profiles.Select();
        CMainMenuPhase::Pages& pages = CMainMenuPhase::Get().pages;
        if (!pages.profiles)
            pages.profiles = &CChooseProfilePhase::Get();
    }
    if (startRaceOnStart)
    {
        startRaceOnStart = false;
        StartRace();
        return;
    }
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(&CMenuPhase::Get(), PhaseRequestSwitch);
    // Without a current profile the player chooses or creates one first.
    if (ProfileList::Get().Current())
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestPush);
    else
        phases.Request(&CChooseProfilePhase::Get(), PhaseRequestPush);
}

bool CLoadMenuPhase::RequestStandInRaceFromMenu()
{
    if (!PrepareRace("TestTube"))
        return false;
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(nullptr, PhaseRequestPop);
    phases.Request(&CPlayGamePhase::Get(), PhaseRequestSwitch);
    OvUIMain::Get().arrowVisible = 0;  // the main menu showed it; the race steers with the mouse
    return true;
}

void CLoadMenuPhase::HandleInput()
{
    OvInput& input = OvInput::Get();
    if (input.ConsumeKeyPress(kKeyEscape))
        CloseGameWindow();
    else if (input.ConsumeKeyPress(kKeyReturn))
        StartRace();
}

bool CLoadMenuPhase::PrepareRace(const OvString& mapName)
{
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    OvStringList& ships = gShipCatalogue.GetNames();
    if (ships.IsEmpty())
    {
        OvDebugTrace("race: no ships in the catalogue, no race\n");
        return false;
    }

    CRaceSetup& setup = gRaceSetup;
    setup.ResetWithPlayer();
    auto ship = ships.begin();
    setup.SetParticipant(0, ParticipantHuman, *ship, 1);
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        if (++ship == ships.end())
            ship = ships.begin();
        // Teams 2..6: each AI craft finds the start location of its own number.
        setup.SetParticipant(slot, ParticipantAIMedium, *ship, slot + 1);
    }
    setup.lapCount = kStandInLaps;
    setup.raceType = RaceTypeStandard;
    setup.difficulty = 2;
    setup.weapons = 1;
    setup.dynamics = 1;
    setup.AssignAINames();
    return LoadRaceMap(mapName);
}

bool CLoadMenuPhase::LoadRaceMap(const OvString& mapName)
{
    auto* map = new CGameMap;
    bool loaded = map->BeginLoad(mapName);
    while (loaded && !map->loaded)
        loaded = map->LoadStep();
    if (!loaded || !map->loaded)
    {
        OvDebugTrace("race: map %s did not load\n", mapName.Text());
        delete map;
        return false;
    }

    SetTuberMaker(&CTuber::Make);
    CPlayGamePhase& race = CPlayGamePhase::Get();
    delete race.world;
    race.world = map;
    race.setup = &gRaceSetup;
    ConnectRaceToFrontEnd(race);
    race.hooks.leaveRace = [] { OvPhaseManager::Get().Request(&CLoadMenuPhase::Get(), PhaseRequestSwitch); };
    InstallHud(race);
    return true;
}

bool CLoadMenuPhase::RequestSetUpRace()
{
    if (gShipCatalogue.Count() == 0)
        gShipCatalogue.Load();
    CRaceParticipant* player = gRaceSetup.GetParticipant(0);
    // Without a shipyard the player flies the profile's last ship, else the catalogue's first.
    if (player && !gShipCatalogue.Find(player->shipName))
    {
        const CProfile* profile = ProfileList::Get().Current();
        if (profile && gShipCatalogue.Find(profile->lastShipName))
            player->shipName = profile->lastShipName;
        else if (!gShipCatalogue.GetNames().IsEmpty())
            player->shipName = gShipCatalogue.GetNames().Front();
    }
    OvPhaseManager& phases = OvPhaseManager::Get();
    if (!player || player->shipName.IsEmpty() || !LoadRaceMap(gRaceSetup.mapName))
    {
        OvDebugTrace("race: the set-up race on %s cannot start, back to the menu\n", gRaceSetup.mapName.Text());
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
        return false;
    }
    phases.Request(nullptr, PhaseRequestPop);
    phases.Request(&CPlayGamePhase::Get(), PhaseRequestSwitch);
    OvUIMain::Get().arrowVisible = 0;  // the race steers with the mouse
    return true;
}
