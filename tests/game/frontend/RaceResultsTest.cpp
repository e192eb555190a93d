// The results screen after a race and the tournament result screen, over the phase manager and
// the UI on a fake host with the packed configuration: points, the tournament's statistics and
// advance, the buttons and exits of each mode with their fades, sounds and menu background, the
// restart, the fly-in, the unlocked-items text, the high score and the way to the credits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIText.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/CClassicCreditsPhase.h"
#include "game/frontend/CEndGamePhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/CTournamentMapPhase.h"
#include "game/frontend/CTournamentStatisticsPhase.h"
#include "game/frontend/HighscoreTable.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/RaceWiring.h"
#include "game/frontend/TournamentStats.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/RaceStatistics.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
OvTexture* NoPicture(const OvString&) { return nullptr; }

// Where the tournament page would be.
class StandInPage final : public OvAbstractPhase
{
};
StandInPage standInPage;

class RaceResultsTest : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        OvLocalization::Instance().Load();
        gRaceStatistics.LoadPointsTable();
        previousLoader = CWeaponDescriptionManager::SetPictureLoader(&NoPicture);
        gWeaponDescriptions.Load();
        results.purgeResources = [this] { ++purges; };
        results.quit = 0;
        results.restart = 0;
        // The restarted race's loading screen opens no map here.
        CLoadMapPhase::Get().hooks.beginLoad = [](CGameMap&, const OvString&) { return false; };
        CLoadMapPhase::Get().hooks.loadFailed = [](const OvString&) {};
        CLoadMapPhase::Get().hooks.connectRace = [] {};
        CMenuPhase::Get().RemoveBackground();
    }
    void TearDown() override
    {
        EndFade();
        MenuPageTest::TearDown();
        manager.AbandonTournament();
        manager.tournaments.Clear();
        TournamentStats::Get().Reset(nullptr);
        results.purgeResources = nullptr;
        CEndGamePhase::tournamentPage = nullptr;
        CLoadMapPhase::Get().hooks = {};
        CMenuPhase::Get().RemoveBackground();
        CWeaponDescriptionManager::SetPictureLoader(previousLoader);
        gRaceSetup.Reset();
    }

    // The player and five AI racers, the player in `playerPlace`, every place once.
    void SetUpRace(int32_t raceType, int32_t playerPlace, bool playerWon, bool instant = false)
    {
        gRaceSetup.ResetWithPlayer();
        gRaceSetup.raceType = raceType;
        gRaceSetup.instantRace = instant ? 1 : 0;
        int32_t aiPlace = 1;
        for (int32_t i = 0; i < kParticipantCount; ++i)
        {
            CRaceParticipant* participant =
                gRaceSetup.SetParticipant(i, i == 0 ? ParticipantHuman : ParticipantAIMedium, OvString("Kestrel"), i + 1);
            participant->displayName = OvString(i == 0 ? "Pilot" : ("AI" + std::to_string(i)).c_str());
            if (aiPlace == playerPlace)
                ++aiPlace;
            participant->place = i == 0 ? playerPlace : aiPlace++;
            participant->won = i == 0 && playerWon ? 1 : 0;
            participant->raceTime = 100.0f + float(participant->place);
            participant->bestLap = i == 1 ? 0.0f : 30.0f;
            participant->frags = i;
        }
    }

    // A running tournament of `races` races whose easy campaign needs `minWins` wins.
    void StartTournament(int32_t races, int32_t minWins, int32_t unlockId = 1)
    {
        TournamentRecord& record = manager.tournaments.PushBack();
        record.name = "Cup";
        record.number = 2;
        record.unlockId = unlockId;
        record.minWins[0] = minWins;
        for (int32_t i = 0; i < races; ++i)
        {
            TournamentMapEntry& entry = record.maps.PushBack();
            entry.number = i + 1;
            entry.map = "TestTube";
        }
        manager.campaignDifficulty = 0;
        ASSERT_TRUE(manager.StartTournament(&record));
    }

    void OpenResults()
    {
        phases.Request(&results, PhaseRequestSwitch);
        Frames(2);
    }
    // Frames with the fader's step, until the fade has covered the screen and its requests ran.
    void RunFade()
    {
        for (int i = 0; i < 60 && CPhaseFader::Get().State() == CPhaseFader::FadingIn; ++i)
        {
            Frame();
            CPhaseFader::Get().Update();
        }
        Frames(2);
    }
    // A fade still running ends here, so that the UI takes input again.
    void EndFade()
    {
        if (OvUIComponent* frame = ui.FindComponent(CPhaseFader::Get().FrameName()))
            ui.DestroyNow(frame);
        CPhaseFader::Get().Update();
    }
    std::string Caption(const char* name)
    {
        auto* button = dynamic_cast<OvUIButton*>(ui.FindComponent(name));
        return button && button->caption ? button->caption->text.Text() : std::string();
    }
    std::string Cell(const char* list, int32_t column, int32_t row)
    {
        auto* multi = dynamic_cast<OvUIMultiList*>(ui.FindComponent(list));
        OvUILabel* cell = multi ? multi->GetCell(column, row) : nullptr;
        return cell && cell->text ? cell->text->text.Text() : std::string();
    }
    OvAbstractPhase* Top() { return phases.Top(); }

    CEndGamePhase& results = CEndGamePhase::Get();
    CTournamentManager& manager = CTournamentManager::Get();
    int purges = 0;
    CWeaponDescriptionManager::PictureLoader previousLoader = nullptr;
};

TEST_F(RaceResultsTest, PointsFollowTheRaceType)
{
    const struct
    {
        int32_t raceType;
        bool won;
        int32_t playerPoints;
        int32_t firstAIPoints;  // participant 1, second place
    } cases[] = {
        {RaceTypeTimeTrial, true, 10, 0},
        {RaceTypeTimeTrial, false, 0, 0},
        {RaceTypeStandard, true, 10, 6},
        {RaceTypeLastOne, false, 10, 6},
    };
    for (const auto& c : cases)
    {
        SetUpRace(c.raceType, 1, c.won);
        CEndGamePhase::AssignPoints(gRaceSetup);
        EXPECT_EQ(gRaceSetup.GetParticipant(0)->points, c.playerPoints) << c.raceType << c.won;
        EXPECT_EQ(gRaceSetup.GetParticipant(1)->points, c.firstAIPoints) << c.raceType << c.won;
    }
    // Six places: the points table, nothing for sixth.
    SetUpRace(RaceTypeStandard, 6, false);
    CEndGamePhase::AssignPoints(gRaceSetup);
    const int32_t expected[] = {0, 10, 6, 4, 2, 1};
    for (int32_t i = 0; i < kParticipantCount; ++i)
        EXPECT_EQ(gRaceSetup.GetParticipant(i)->points, expected[i]) << i;
}

TEST_F(RaceResultsTest, TheRaceListIsSortedByPlaceWithDashesForNoFastestLap)
{
    SetUpRace(RaceTypeStandard, 3, false);
    OpenResults();
    for (int32_t row = 0; row < kParticipantCount; ++row)
        EXPECT_EQ(Cell("StatisticList", 0, row), std::to_string(row + 1));
    EXPECT_EQ(Cell("StatisticList", 1, 2), "Pilot");
    EXPECT_EQ(Cell("StatisticList", 1, 0), "AI1");
    EXPECT_EQ(Cell("StatisticList", 6, 0), "--.--.--");
    EXPECT_EQ(Cell("StatisticList", 7, 2), "4");
    EXPECT_EQ(ui.FindComponent("TournamentCurrentStatisticList"), nullptr);
}

TEST_F(RaceResultsTest, TheButtonsFitTheMode)
{
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    EXPECT_EQ(Caption("STATISTICS_BACK_BUTTON"), "BACK");
    EXPECT_EQ(Caption("STATISTICS_RESTART_BUTTON"), "RESTART");
    EXPECT_EQ(ui.FindComponent("STATISTICS_BREAK_BUTTON"), nullptr);
    phases.EndAll();

    StartTournament(2, 1);
    OpenResults();
    EXPECT_EQ(Caption("STATISTICS_BACK_BUTTON"), "CONTINUE");
    EXPECT_EQ(Caption("STATISTICS_BREAK_BUTTON"), "BREAK TOURNAMENT");
    EXPECT_EQ(ui.FindComponent("STATISTICS_RESTART_BUTTON"), nullptr);
    EXPECT_NE(ui.FindComponent("TournamentCurrentStatisticList"), nullptr);
    EXPECT_EQ(Cell("TournamentCurrentStatisticList", 1, 0), "Pilot");
    EXPECT_EQ(Cell("TournamentCurrentStatisticList", 6, 0), "10");
    phases.EndAll();
    // Nothing is left of the tournament mode's widgets once the screen has ended.
    EXPECT_EQ(ui.FindComponent("TournamentCurrentStatisticList"), nullptr);
    EXPECT_EQ(ui.FindComponent("STATISTICS_BREAK_BUTTON"), nullptr);
}

TEST_F(RaceResultsTest, EscapeDuringATournamentContinuesToTheNextRace)
{
    StartTournament(2, 1);
    SetUpRace(RaceTypeStandard, 2, false);
    OpenResults();
    PressEscape();
    EXPECT_EQ(SoundCount("Sounds.Menu.Click2"), 1);
    RunFade();
    // The next race was set up (the map phase handed over to the loading screen).
    EXPECT_TRUE(manager.InTournament());
    EXPECT_EQ(Top(), &CLoadMapPhase::Get());
    EXPECT_EQ(TournamentStats::Get().raceWins, 0);
}

TEST_F(RaceResultsTest, TheLastRaceWinCountsBeforeTheTournamentIsDecided)
{
    StartTournament(1, 1);
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    EXPECT_EQ(TournamentStats::Get().raceWins, 1);
    EXPECT_TRUE(results.tournamentOver);
    EXPECT_FALSE(manager.InTournament());
    EXPECT_TRUE(profile->HasFlag(TableTournamentsWonD0, 1));
    EXPECT_EQ(Caption("STATISTICS_BACK_BUTTON"), "END TOURNAMENT");
    EXPECT_EQ(ui.FindComponent("STATISTICS_BREAK_BUTTON"), nullptr);

    // Escape leads on like the button: the menu background first, then the result screen.
    PressEscape();
    EXPECT_TRUE(CMenuPhase::Get().picture || CMenuPhase::Get().movie);
    RunFade();
    EXPECT_EQ(Top(), &CTournamentStatisticsPhase::Get());
    EXPECT_EQ(purges, 1);
}

TEST_F(RaceResultsTest, AQuitRaceSkipsTheResults)
{
    struct Case
    {
        const char* name;
        bool tournament;
        bool instant;
        OvAbstractPhase* page;
    } cases[] = {
        {"instant", false, true, &CMainMenuPhase::Get()},
        {"single", false, false, &CSingleRacePhase::Get()},
        {"tournament", true, false, &CMainMenuPhase::Get()},
    };
    for (const Case& c : cases)
    {
        if (c.tournament)
            StartTournament(2, 1);
        SetUpRace(RaceTypeStandard, 1, true, c.instant);
        results.quit = 1;
        OvPhaseManager::Get().Request(&results, PhaseRequestSwitch);
        Frame();
        EXPECT_EQ(ui.FindComponent("StatisticList"), nullptr) << c.name;
        RunFade();
        EXPECT_EQ(Top(), c.page) << c.name;
        EXPECT_FALSE(manager.InTournament()) << c.name;
        EXPECT_EQ(results.quit, 0) << c.name;
        phases.EndAll();
        phases.ProcessRequests();
    }
    // An abandoned tournament writes nothing.
    EXPECT_FALSE(std::filesystem::exists(documents / "profiles.sav"));
    EXPECT_EQ(TournamentStats::Get().raceWins, 0);
}

TEST_F(RaceResultsTest, RestartKeepsTheResourcesAndClearsTheResults)
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    ConnectRaceToLoadingScreen(race);
    SetUpRace(RaceTypeStandard, 2, false);
    OpenResults();
    ClickOn("STATISTICS_RESTART_BUTTON");
    EXPECT_EQ(SoundCount("Sounds.Menu.Click2"), 1);
    RunFade();
    EXPECT_EQ(purges, 0);
    EXPECT_EQ(results.restart, 1);
    EXPECT_EQ(Top(), &CLoadMapPhase::Get());
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* participant = gRaceSetup.GetParticipant(i);
        EXPECT_EQ(participant->place, 0);
        EXPECT_EQ(participant->points, 0);
        EXPECT_EQ(participant->frags, 0);
        EXPECT_EQ(participant->won, 0);
    }
    EXPECT_EQ(gRaceSetup.GetParticipant(3)->displayName, OvString("AI3"));

    // The restarted race starts and ends normally: its results purge at their end.
    race.hooks.raceStarting();
    EXPECT_EQ(results.restart, 0);
    SetUpRace(RaceTypeStandard, 1, true);
    phases.EndAll();
    OpenResults();
    phases.EndAll();
    EXPECT_EQ(purges, 1);
    race.hooks = {};
}

TEST_F(RaceResultsTest, TheRaceEndsIntoTheResultsOrARestart)
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    ConnectRaceToLoadingScreen(race);
    const struct
    {
        uint8_t quit, restart;
        OvAbstractPhase* next;
    } cases[] = {{0, 0, &results}, {1, 0, &results}, {0, 1, &CRestartPhase::Get()}};
    for (const auto& c : cases)
    {
        results.ClearRaceFlags();
        race.quit = c.quit;
        race.restart = c.restart;
        race.hooks.leaveRace();
        ASSERT_EQ(phases.PendingRequests(), 1);
        OvPhaseManager::Get().ProcessRequests();
        EXPECT_EQ(Top() == c.next || (c.restart && Top() == &CLoadMapPhase::Get()), true);
        EXPECT_EQ(results.restart, c.restart);
        phases.EndAll();
        phases.ProcessRequests();
        EXPECT_EQ(results.quit, 0);  // End clears it
    }
    race.quit = race.restart = 0;
    race.hooks = {};
}

TEST_F(RaceResultsTest, TheMenuBackgroundIsBuiltWhereEachExitNeedsIt)
{
    // Leaving a single race: built before the fade starts.
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    ClickOn("STATISTICS_BACK_BUTTON");
    EXPECT_TRUE(CMenuPhase::Get().picture || CMenuPhase::Get().movie);
    RunFade();
    EXPECT_EQ(Top(), &CSingleRacePhase::Get());
    phases.EndAll();
    phases.ProcessRequests();
    EndFade();
    CMenuPhase::Get().RemoveBackground();

    // Break: no sound of its own, the background only once the screen is covered.
    Sounds().clear();
    OvAbstractPhase* page = &standInPage;
    CEndGamePhase::tournamentPage = page;
    StartTournament(2, 1);
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    ClickOn("STATISTICS_BREAK_BUTTON");
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(CMenuPhase::Get().picture || CMenuPhase::Get().movie);
    EXPECT_FALSE(manager.InTournament());
    RunFade();
    EXPECT_EQ(Top(), page);
}

TEST_F(RaceResultsTest, TheListsFlyInToTheirEndsAndStay)
{
    StartTournament(2, 1);
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    const float raceEnd = float(*OvConfig::GetInt(OvString("UI.Statistic.MapStatEndY"), 200)) / 768.0f;
    const float standingsEnd = float(*OvConfig::GetInt(OvString("UI.Statistic.TourStatEndY"), 500)) / 768.0f;
    results.raceListPosition = 0.0f;
    results.standingsPosition = 1.0f;
    float lastRace = results.raceListPosition;
    for (int i = 0; i < 100; ++i)
    {
        results.FlyIn(1.0f / 60.0f);
        EXPECT_GE(results.raceListPosition, lastRace);
        lastRace = results.raceListPosition;
    }
    EXPECT_FLOAT_EQ(results.raceListPosition, raceEnd);
    EXPECT_FLOAT_EQ(results.standingsPosition, standingsEnd);
    EXPECT_NEAR(ui.FindComponent("StatisticList")->relRect.y, raceEnd, 1e-6f);
    EXPECT_NEAR(ui.FindComponent("TournamentCurrentStatisticList")->relRect.y, standingsEnd, 1e-6f);
    results.FlyIn(1.0f);  // a long frame overshoots nothing
    EXPECT_FLOAT_EQ(results.raceListPosition, raceEnd);
    EXPECT_FLOAT_EQ(results.standingsPosition, standingsEnd);
}

class UnlockedItemsTest : public RaceResultsTest
{
protected:
    void SetUp() override
    {
        RaceResultsTest::SetUp();
        MapCatalogue& maps = MapCatalogue::Get();
        maps.Names().Clear();
        maps.Maps().Init();
        for (const auto& [name, id] : {std::pair{"Nano Factory (day)", 20}, std::pair{"Nano Factory (night)", 21},
                                       std::pair{"Corkscrew", 22}})
        {
            maps.Names().PushBack(OvString(name));
            MapDescriptor descriptor;
            descriptor.unlockId = id;
            maps.Insert(OvString(name), descriptor);
        }
        ProfileList::Get().Spare().CopyFrom(*profile);
    }
    void TearDown() override
    {
        MapCatalogue::Get().Names().Clear();
        MapCatalogue::Get().Maps().Init();
        RaceResultsTest::TearDown();
    }
    std::string Unlocked()
    {
        OvString text;
        CTournamentStatisticsPhase::BuildUnlockedText(text);
        return text.Text();
    }
};

TEST_F(UnlockedItemsTest, EachNewItemGivesOneLineInOrder)
{
    EXPECT_EQ(Unlocked(), "");
    profile->SetFlag(TableMaps, 20, true);
    profile->SetFlag(TableMaps, 21, true);
    profile->SetFlag(TableHistories, 1, true);
    profile->SetFlag(TableWeapons, gWeaponDescriptions.Get(WeaponId::kMinigun).UnlockID, true);
    const std::string minigun = gWeaponDescriptions.Get(WeaponId::kMinigun).DisplayName.Text();
    EXPECT_EQ(Unlocked(), "MAP Nano Factory\nWEAPON " + minigun + "\nHISTORY THE HOVER AGE\n");
}

TEST_F(UnlockedItemsTest, IdsOutsideTheTablesAreSkipped)
{
    LoadIniText("Encyclopedia", "[History]\nList=Far Away,The Hover Age\n[History:Far Away]\nUnlockID=1000\n"
                                "[History:The Hover Age]\nUnlockID=1\n");
    profile->SetFlag(TableHistories, 1, true);
    EXPECT_EQ(Unlocked(), "HISTORY THE HOVER AGE\n");
}

TEST_F(UnlockedItemsTest, TheResultScreenShowsTheOutcomeAndStoresTheHumanLeader)
{
    // Lost (one win short) while leading the standings: the high score is stored all the same.
    StartTournament(1, 2);
    SetUpRace(RaceTypeStandard, 1, true);
    OpenResults();
    phases.EndAll();
    phases.Request(&CMenuPhase::Get(), PhaseRequestSwitch);
    phases.Request(&CTournamentStatisticsPhase::Get(), PhaseRequestPush);
    Frames(3);
    auto* winLose = dynamic_cast<OvUILabel*>(ui.FindComponent("Tournament_Statistic_WinLose"));
    ASSERT_NE(winLose, nullptr);
    EXPECT_STREQ(winLose->text->text.Text(), "YOU LOSE");
    auto* unlocked = dynamic_cast<OvUILabel*>(ui.FindComponent("Tournament_UnlockedText"));
    ASSERT_NE(unlocked, nullptr);
    EXPECT_STREQ(unlocked->text->text.Text(), "");
    EXPECT_EQ(Cell("Tournament_StatisticList", 1, 0), "Pilot");
    const SHighscore best = HighscoreTable::Instance().Get(0, 2, 0);
    EXPECT_STREQ(best.name.Text(), "Pilot");
    EXPECT_EQ(best.score, 10);
}

TEST_F(UnlockedItemsTest, LeavingLeadsToTheClosingCreditsOnlyAfterTheFinalTournament)
{
    const int32_t finalId = *OvConfig::GetInt(OvString("Campaign.List.LastTournamentID"), 0);
    for (const bool final : {true, false})
    {
        profile->lastWonTournament = final ? finalId : finalId + 1;
        CClassicCreditsPhase::Get().closingCredits = 0;
        phases.Request(&CMenuPhase::Get(), PhaseRequestSwitch);
        phases.Request(&CTournamentStatisticsPhase::Get(), PhaseRequestPush);
        Frames(2);
        phases.ProcessRequests();
        CTournamentStatisticsPhase::Get().Leave();
        phases.ProcessRequests();
        EXPECT_EQ(Top() == &CClassicCreditsPhase::Get(), final);
        EXPECT_EQ(CClassicCreditsPhase::Get().closingCredits, final ? 1 : 0);
        if (!final)
        {
            EXPECT_EQ(Top(), &CMainMenuPhase::Get());
        }
        phases.EndAll();
        phases.ProcessRequests();
    }
}
}  // namespace
