/*
 * Scores the finished race, shows its results and leads on to the next screen. Start assigns
 * points, adds them to the tournament where there is one, advances it and builds the lists and
 * buttons; Update then slides the lists into place. Buttons and Escape start a fade whose callback
 * requests the next phase, and End removes the widgets and purges resources unless the race
 * restarts. If `quit` is set on entry, Start skips scoring and results and fades straight out.
 */
#include "game/frontend/CEndGamePhase.h"

#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvTexture.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/CTournamentMapPhase.h"
#include "game/frontend/CTournamentStatisticsPhase.h"
#include "game/frontend/TournamentStats.h"
#include "game/race/CRaceSetup.h"
#include "game/race/RaceStatistics.h"
#include "game/race/ShipCatalogue.h"

// From game/race/CRaceServices.h, which cannot be included beside CTournamentManager.h: both
// define a TournamentMapEntry.
OvString FormatRaceTime(float seconds, char separator);

namespace
{
constexpr int32_t kClick2 = 1;
constexpr int32_t kKeyEscape = 1;
constexpr float kFadeSpeed = 2.0f;
constexpr float kReferenceHeight = 768.0f;
const OvString kRoot("Root");
const OvString kRaceWindow("StatisticListWindow");
const OvString kRaceList("StatisticList");
const OvString kStandingsWindow("TournamentCurrentStatisticListWindow");
const OvString kStandingsList("TournamentCurrentStatisticList");
const OvString kBackButton("STATISTICS_BACK_BUTTON");
const OvString kBreakButton("STATISTICS_BREAK_BUTTON");
const OvString kRestartButton("STATISTICS_RESTART_BUTTON");

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
OvString Decimal(int32_t value) { return OvString(std::to_string(value).c_str()); }

struct FlyInTunables
{
    // The four positions are fractions of the screen height, converted from pixels at
    // kReferenceHeight; `speed` is in such fractions per unit of frame time.
    float raceStart, raceEnd, standingsStart, standingsEnd, speed;
};

const FlyInTunables& Tunables()
{
    // Read on the first call and kept, so later changes of these keys have no effect. With the
    // defaults the race list moves from 0 to 200/768, about 0.26, and the standings from 768/768 =
    // 1.0 up to 500/768, about 0.65.
    static const FlyInTunables tunables = [] {
        auto position = [](const char* key, int32_t fallback) {
            return float(*OvConfig::GetInt(OvString(key), fallback)) / kReferenceHeight;
        };
        return FlyInTunables{position("UI.Statistic.MapStatStartY", 0), position("UI.Statistic.MapStatEndY", 200),
                             position("UI.Statistic.TourStatStartY", 768), position("UI.Statistic.TourStatEndY", 500),
                             *OvConfig::GetFloat(OvString("UI.Statistic.StatisticsFlyInSpeed"), 2.0f)};
    }();
    return tunables;
}

// One step of `position` towards `end`, never past it.
float Approach(float position, float end, float step)
{
    // Returns `end` itself once the step would reach or pass it: from 0.25 towards 0.26 with step
    // 0.03 the result is 0.26, not 0.28. FlyIn relies on this for its exact comparison.
    if (position < end)
        return position + step < end ? position + step : end;
    if (position > end)
        return position - step > end ? position - step : end;
    return end;
}

void PlaceListAt(const OvString& name, float y)
{
    OvUIComponent* list = OvUIMain::Get().FindComponent(name);
    // Update slides the lists on the quit path too, where Start has built none.
    if (!list)
        return;
    // Copied so that only y changes; x, width and height keep their configured values.
    const OvUIRelativeRect rect = list->relRect;
    list->SetRect(rect.x, y, rect.width, rect.height);
}

OvString ShipName(const OvString& ship) { return gShipCatalogue.GetDisplayName(ship); }

void OnLeave(int32_t, OvUIComponent*) { CEndGamePhase::Get().Leave(); }
void OnBreak(int32_t, OvUIComponent*) { CEndGamePhase::Get().Break(); }
void OnRestart(int32_t, OvUIComponent*) { CEndGamePhase::Get().Restart(); }

// The menu background under a menu page: the switch to the menus, then the page above them.
void OpenMenuPage(OvAbstractPhase& page)
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    // The switch is queued first so that the push lands on top of CMenuPhase.
    phases.Request(&CMenuPhase::Get(), PhaseRequestSwitch);
    phases.Request(&page, PhaseRequestPush);
}
}  // namespace

CEndGamePhase& CEndGamePhase::Get()
{
    static CEndGamePhase phase;
    return phase;
}

OvAbstractPhase& CEndGamePhase::TournamentPage()
{
    // The main menu stands in while no tournament page has been set.
    return tournamentPage ? *tournamentPage : static_cast<OvAbstractPhase&>(CMainMenuPhase::Get());
}

void CEndGamePhase::AssignPoints(CRaceSetup& setup)
{
    // In a time trial only participant 0 can score: the points of first place for a win, and no
    // assignment at all otherwise. In the other race types the active participants are paid by
    // their place.
    if (setup.raceType == RaceTypeTimeTrial)
    {
        CRaceParticipant* player = setup.GetParticipant(0);
        if (player->won)
            player->points = gRaceStatistics.PointsForPlace(1);
        return;
    }
    for (int32_t i = 0; i < kParticipantCount; ++i)
        if (CRaceParticipant* participant = setup.GetParticipant(i); participant->IsActive())
            participant->points = gRaceStatistics.PointsForPlace(participant->place);
}

void CEndGamePhase::StartFade(void (*callback)())
{
    // Shared by all exits. The fader takes a plain function pointer, which is why the callbacks
    // reach the phase through Get().
    CPhaseFader::Get().Start(callback, kFadeSpeed, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CEndGamePhase::Start()
{
    OvUIMain::Get().arrowVisible = 1;
    resultPicture = nullptr;
    tournamentOver = 0;
    CTournamentManager& manager = CTournamentManager::Get();
    // Remembered for the whole visit: abandoning or finishing the tournament changes the manager,
    // but End must still know which widgets were built.
    tournamentMode = manager.InTournament() ? 1 : 0;
    CRaceSetup& setup = gRaceSetup;

    if (quit)
    {
        // Quit from the pause menu: no results, straight back to where the race was chosen.
        if (tournamentMode)
        {
            manager.AbandonTournament();
            StartFade(&BackToTournamentPage);
        }
        else
            StartFade(setup.instantRace ? &BackToMainMenu : &BackToSingleRace);
        // Leaves before any widget or picture exists. Render then draws nothing, and End copes
        // with the missing widgets.
        return;
    }

    // The table is read again here: the statistics object is built before the configuration.
    gRaceStatistics.LoadPointsTable();
    // Must precede the tournament totals and BuildRaceList, which prints the points.
    AssignPoints(setup);
    if (tournamentMode)
    {
        TournamentStats& stats = TournamentStats::Get();
        for (int32_t i = 0; i < kParticipantCount; ++i)
            if (const CRaceParticipant* participant = setup.GetParticipant(i); participant->IsActive())
                stats.Accumulate(participant);
        // Ranked once all active participants have been added, so the order reflects this race for
        // everybody.
        stats.Rank();
        // Counted before the advance: the last race's win takes part in the minimum-wins test.
        if (setup.GetParticipant(0)->won)
            ++stats.raceWins;
        // When there is no further map the tournament is over. BuildButtons and Leave depend on
        // this flag, so it has to be settled before the buttons are built.
        tournamentOver = manager.AdvanceToNextMap() ? 0 : 1;
    }

    BuildRaceList();
    BuildButtons();

    const char* pictureName =
        setup.GetParticipant(0)->won ? "Textures.Statistics.YouWin" : "Textures.Statistics.YouLose";
    resultPicture = gTextureManager.GetTexture(OvString(pictureName), false, 0, true);
    // A missing picture is only reported; the screen goes on with the default texture, or with no
    // background if the pointer is null.
    if (!resultPicture || resultPicture == gTextureManager.defaultBlack)
        OvDebugTrace("CEndGamePhase: no texture %s, the default texture is drawn\n", pictureName);

    const FlyInTunables& tunables = Tunables();
    // Reset on each visit, since the phase object still holds the end positions of the last one.
    // The lists are placed at once, so they do not appear first at their configured spot.
    raceListPosition = tunables.raceStart;
    standingsPosition = tunables.standingsStart;
    PlaceListAt(kRaceList, raceListPosition);
    if (tournamentMode)
    {
        BuildStandings();
        PlaceListAt(kStandingsList, standingsPosition);
    }
    // The music hook is optional.
    if (GetMenuHooks().playMusic)
        GetMenuHooks().playMusic(4);
}

void CEndGamePhase::BuildRaceList()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateWindowFromConfig(kRaceWindow, Translate("UI: RACE STATS"), kRoot);
    // Attached to the root and not to the window just created, so destroying the window does not
    // take the list along; End removes both by name.
    OvUIMultiList* list = ui.CreateMultiListFromConfig(kRaceList, kRoot);
    list->SetHeadersEnabled(1);
    list->SetColumns({Translate("UI: POS"), Translate("UI: PLAYER"), Translate("UI: SHIP"), Translate("UI: TEAM"),
                      Translate("UI: FRAGS"), Translate("UI: RACE TIME"), Translate("UI: FASTEST LAP"),
                      Translate("UI: SCORE")},
                     {1, 0, 0, 1, 1, 0, 0, 1});
    // Counts added rows, not participants. If participant 1 is inactive, participant 2 sits in row
    // 1, and GetCell with `i` would colour the wrong name.
    int32_t row = 0;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* participant = gRaceSetup.GetParticipant(i);
        if (!participant->IsActive())
            continue;
        list->AddRow({Decimal(participant->place), participant->displayName, ShipName(participant->shipName),
                      Decimal(participant->team), Decimal(participant->frags),
                      FormatRaceTime(participant->raceTime, ':'),
                      participant->bestLap > 0.0f ? FormatRaceTime(participant->bestLap, ':') : OvString("--.--.--"),
                      Decimal(participant->points)});
        if (OvUILabel* name = list->GetCell(1, row); name && name->text)
            name->text->color = {1.0f, 1.0f, 1.0f, 1.0f};
        ++row;
    }
    // The rows were added in participant order, so they are sorted by the place column here. This
    // comes last because `row` above refers to the order of insertion.
    list->SortByColumn(0, 1);
}

void CEndGamePhase::BuildStandings()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateWindowFromConfig(kStandingsWindow, Translate("UI: TOURNAMENT STATS"), kRoot);
    OvUIMultiList* list = ui.CreateMultiListFromConfig(kStandingsList, kRoot);
    FillStandingsList(*list, TournamentStats::Get());
}

void CEndGamePhase::BuildButtons()
{
    OvUIMain& ui = OvUIMain::Get();
    // Outside a tournament the race can be repeated; between tournament races one can go on or
    // give up; after the last race only the end remains. A button added here also needs its name
    // in End.
    if (!tournamentMode)
    {
        ui.CreateButtonFromConfig(kBackButton, Translate("UI: BACK"), kRoot, &OnLeave);
        ui.CreateButtonFromConfig(kRestartButton, Translate("UI: RESTART"), kRoot, &OnRestart);
    }
    else if (!tournamentOver)
    {
        ui.CreateButtonFromConfig(kBackButton, Translate("UI: CONTINUE"), kRoot, &OnLeave);
        ui.CreateButtonFromConfig(kBreakButton, Translate("UI: BREAK TOURNAMENT"), kRoot, &OnBreak);
    }
    else
        ui.CreateButtonFromConfig(kBackButton, Translate("UI: END TOURNAMENT"), kRoot, &OnLeave);
}

void CEndGamePhase::FlyIn(float frameTime)
{
    const FlyInTunables& tunables = Tunables();
    // With speed 2 and a frame of 0.016 the step is 0.032 of the screen height, so the default
    // race list takes 9 frames for its 0.26 and the standings 11 for their 0.35.
    const float step = tunables.speed * frameTime;
    // Exact comparison is enough, because Approach finishes on this very value; afterwards the
    // list is no longer touched.
    if (raceListPosition != tunables.raceEnd)
    {
        raceListPosition = Approach(raceListPosition, tunables.raceEnd, step);
        PlaceListAt(kRaceList, raceListPosition);
    }
    if (tournamentMode && standingsPosition != tunables.standingsEnd)
    {
        standingsPosition = Approach(standingsPosition, tunables.standingsEnd, step);
        PlaceListAt(kStandingsList, standingsPosition);
    }
}

bool CEndGamePhase::Update()
{
    FlyIn(OvTimer::Get().frameTimeF);
    return true;
}

void CEndGamePhase::HandleInput()
{
    // The fader takes the screen once an exit was chosen: a second Escape changes nothing.
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape) && CPhaseFader::Get().State() == CPhaseFader::Idle && !quit)
        Leave();
}

void CEndGamePhase::Render()
{
    if (!resultPicture)
        return;
    OvUIHost& host = OvGetUIHost();
    int32_t width = 0, height = 0;
    // Asked for on each draw, so the picture fills the back buffer whatever its current size.
    host.GetBackBufferSize(width, height);
    host.DrawQuad(0, 0, width, height, 0xFFFFFFFFu, resultPicture, 1);
}

void CEndGamePhase::Leave()
{
    PlayMenuSound(kClick2);
    if (!tournamentMode)
    {
        CMenuPhase::Get().CreateBackground();
        StartFade(gRaceSetup.instantRace ? &BackToMainMenu : &BackToSingleRace);
        return;
    }
    // Only a finished tournament leads to a menu page from here; CONTINUE goes to the tournament
    // map, which needs no menu background.
    if (tournamentOver)
        CMenuPhase::Get().CreateBackground();
    StartFade(&OnLeaveFaded);
}

void CEndGamePhase::Break()
{
    // The tournament is given up at once, before the fade. `tournamentMode` stays set, so End
    // still removes the standings.
    CTournamentManager::Get().AbandonTournament();
    StartFade(&BackToTournamentPage);
}

void CEndGamePhase::Restart()
{
    PlayMenuSound(kClick2);
    StartFade(&OnRestartFaded);
}

void CEndGamePhase::OnRestartFaded()
{
    OvPhaseManager::Get().Request(&CRestartPhase::Get(), PhaseRequestSwitch);
    // The switch is only queued, so this is in place when End runs and makes it keep the loaded
    // resources for the same race.
    Get().restart = 1;
}

void CEndGamePhase::OnLeaveFaded()
{
    // Decided by the flag from Start, since the manager has already moved on to the next map.
    if (Get().tournamentOver)
        OpenMenuPage(CTournamentStatisticsPhase::Get());
    else
        OvPhaseManager::Get().Request(&CTournamentMapPhase::Get(), PhaseRequestSwitch);
}

void CEndGamePhase::BackToTournamentPage()
{
    CMenuPhase::Get().CreateBackground();
    OpenMenuPage(TournamentPage());
}

void CEndGamePhase::BackToSingleRace()
{
    CMenuPhase::Get().CreateBackground();
    OpenMenuPage(CSingleRacePhase::Get());
}

void CEndGamePhase::BackToMainMenu()
{
    CMenuPhase::Get().CreateBackground();
    OpenMenuPage(CMainMenuPhase::Get());
}

void CEndGamePhase::PurgeResources()
{
    // A hook, when set, replaces the whole purge below.
    if (purgeResources)
    {
        purgeResources();
        return;
    }
    OvPostProcess::ClearEffects();
    // Any physics step in progress is completed before meshes and materials are released.
    OvEngine::Get().FinishPhysicsStep();
    gMeshManager.ReleaseAll(false);
    gMaterialManager.ReleaseAll(false);
    gTextureManager.ReleaseAll(false);
}

void CEndGamePhase::End()
{
    // Held until now because HandleInput ignores Escape while it is set; left set, it would make
    // the next race skip its results.
    quit = 0;
    OvUIMain& ui = OvUIMain::Get();
    auto destroy = [&ui](const OvString& name) {
        // A missing widget is skipped, which lets one list of names serve all modes: the break
        // button exists only between tournament races, and after a quit there is nothing to
        // remove.
        if (OvUIComponent* widget = ui.FindComponent(name))
            ui.DestroyNow(widget);
    };
    for (const OvString* name : {&kRaceList, &kRaceWindow, &kBackButton, &kBreakButton})
        destroy(*name);
    if (tournamentMode)
    {
        destroy(kStandingsWindow);
        destroy(kStandingsList);
    }
    else
        destroy(kRestartButton);
    // Dropped before the purge, which releases the textures.
    resultPicture = nullptr;
    if (!restart)
        PurgeResources();
}

CRestartPhase& CRestartPhase::Get()
{
    static CRestartPhase phase;
    return phase;
}

void CRestartPhase::Start()
{
    // Clears the last race's results while the setup itself stays, then goes through the normal
    // map loading.
    for (int32_t i = 0; i < kParticipantCount; ++i)
        if (CRaceParticipant* participant = gRaceSetup.GetParticipant(i); participant->IsActive())
            participant->ResetRaceStats();
    OvPhaseManager::Get().Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
}

// Shows the loading screen already during this short phase, so nothing else appears before the
// switch to CLoadMapPhase.
void CRestartPhase::Render() { CLoadMapPhase::Get().Render(); }

void FillStandingsList(OvUIMultiList& list, TournamentStats& stats)
{
    list.SetColumns({Translate("UI: POS"), Translate("UI: PLAYER"), Translate("UI: SHIP"), Translate("UI: TEAM"),
                     Translate("UI: FRAGS"), Translate("UI: TIME"), Translate("UI: SCORE")});
    // Numbers the rows as they come, so the standings must have been ranked before. Rows without a
    // participant use up no number: A, empty, B are listed as 1 and 2.
    int32_t position = 1;
    for (const TournamentStatsRow& row : stats.standings)
    {
        const CRaceParticipant* participant = row.participant;
        if (!participant)
            continue;
        // The values must follow the order of the seven columns set above; frags, time and score
        // come from the tournament row, not from the last race.
        list.AddRow({Decimal(position++), participant->displayName, ShipName(participant->shipName),
                     Decimal(participant->team), Decimal(row.frags), FormatRaceTime(row.time, ':'),
                     Decimal(row.score)});
    }
}
