// The tournament map phase's race set-up from a hand-made tournament: options by race type and
// campaign difficulty, the opponents' slots, and pilot names kept across the races.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/CTournamentMapPhase.h"
#include "game/race/CRaceSetup.h"
#include "tests/game/frontend/CatalogueTestSupport.h"

namespace
{
// The draws handed out in turn in place of random numbers, each test setting its own.
std::vector<int32_t> script;
size_t nextDraw = 0;
// Once the script is used up it returns 0 and nextDraw stands still, so nextDraw counts scripted
// draws only. A check that nothing was drawn therefore needs a script that is not empty.
int32_t ScriptedRandom() { return nextDraw < script.size() ? script[nextDraw++] : 0; }

// Builds tournaments by hand in a manager of its own, with known pilot names and scripted draws,
// so that the outcome of FillSetup() can be predicted to the name.
class TournamentMapPhaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language Test leads to the LocalizationTest text below; both must be loaded before
        // OvLocalization reads them.
        LoadIniText("build", "[Options]\nLanguage=Test\n");
        LoadIniText("LocalizationTest", "[Localization]\nAI_Easy_1=Ann\nAI_Easy_2=Bo\nAI_Easy_3=Cy\nAI_Easy_4=Di\n"
                                        "AI_Medium_1=Mo\nAI_Medium_2=Ned\nAI_Medium_3=Oz\nAI_Medium_4=Pip\n");
        OvLocalization::Instance().Load();
        // The list of profiles is left empty, since the tests use the two built below.
        LoadIniText("AIProfiles", "[List]\nNames=\n");
        AIProfileCatalogue::Get().Load();  // the pilot name pools
        InstallAIProfileFrontEnd();
        previousRandom = AIProfileCatalogue::SetRandomSource(&ScriptedRandom);
        script.clear();
        nextDraw = 0;
        // The middle number is the level, which decides the participant kind: 1 gives
        // ParticipantAIEasy and 3 gives ParticipantAIHard.
        rookie = {OvString("Rookie"), 1, OvString("Kestrel")};
        ace = {OvString("Ace"), 3, OvString("Wraith")};
    }
    void TearDown() override
    {
        AIProfileCatalogue::SetRandomSource(previousRandom);
        gRaceSetup.Reset();
        OvPhaseManager::Get().EndAll();
    }

    // Races "First" (standard) and "Second" (time trial); six opponents, the first unnamed.
    TournamentRecord& MakeTournament(const char* name)
    {
        TournamentRecord& record = manager.tournaments.PushBack();
        record.name = name;
        const struct
        {
            const char* map;
            int32_t type, laps;
        } races[] = {{"First", RaceTypeStandard, 3}, {"Second", RaceTypeTimeTrial, 2}};
        int32_t number = 1;
        for (const auto& race : races)
        {
            TournamentMapEntry& entry = record.maps.PushBack();
            entry.number = number++;
            entry.map = race.map;
            entry.raceType = race.type;
            entry.laps = race.laps;
        }
        // One name more than a race has opponent slots, so the last must be dropped. The empty
        // first name asks for one from the pool.
        const char* names[] = {"", "Zed", "Yul", "Xan", "Wim", "Vic"};
        int32_t team = 2;
        for (const char* pilot : names)
        {
            TournamentAIEntry& opponent = record.opponents.PushBack();
            // Teams run from 2 to 7, and the profile follows the parity: even teams get rookie,
            // odd ones ace. The record keeps pointers to the fixture's own profiles, so it is of
            // use only within the test.
            opponent.profile = team % 2 ? &ace : &rookie;
            opponent.team = team++;
            opponent.displayName = pilot;
        }
        return record;
    }

    CTournamentManager manager;
    AIProfile rookie, ace;
    AIRandomSource previousRandom = nullptr;
};

TEST_F(TournamentMapPhaseTest, EachRaceTakesItsEntryAndTheFirstRacesNamesStay)
{
    TournamentRecord& record = MakeTournament("Cup");
    ASSERT_TRUE(manager.StartTournament(&record));
    manager.tournamentShip = "Corsair";
    manager.campaignDifficulty = 1;
    script = {32767};  // the unnamed first opponent gets the last medium name of the pool
    ASSERT_TRUE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
    // A reference to the global set-up, so the checks after the second FillSetup() see the new
    // values through it.
    CRaceSetup& setup = gRaceSetup;
    EXPECT_EQ(setup.mapName, "First");
    EXPECT_EQ(setup.lapCount, 3);
    EXPECT_EQ(setup.weapons, 1);
    EXPECT_EQ(setup.dynamics, 1);
    EXPECT_EQ(setup.unlimitedTurbo, 0);
    EXPECT_EQ(setup.instantRace, 0);
    EXPECT_EQ(setup.difficulty, 2);
    EXPECT_EQ(setup.CountActive(), 6);  // the sixth opponent has no slot
    EXPECT_EQ(setup.GetParticipant(0)->shipName, "Corsair");
    // The kind comes from the opponent's profile and not from the campaign: this pilot is easy
    // although its name is drawn from the medium pool.
    EXPECT_EQ(setup.GetParticipant(1)->kind, ParticipantAIEasy);
    EXPECT_EQ(setup.GetParticipant(1)->team, 2);
    EXPECT_EQ(setup.GetParticipant(2)->kind, ParticipantAIHard);
    EXPECT_EQ(setup.GetParticipant(2)->shipName, "Wraith");
    const std::vector<std::string> firstNames = {"Pip", "Zed", "Yul", "Xan", "Wim"};
    EXPECT_EQ(Names(manager.opponentNames), firstNames);
    EXPECT_EQ(setup.GetParticipant(1)->displayName, "Pip");

    ASSERT_TRUE(manager.AdvanceToNextMap());
    // The script is filled although no draw is expected: a new draw would move nextDraw off 0,
    // whereas an empty script would hide it.
    script = {0, 0, 0, 0, 0};
    nextDraw = 0;
    ASSERT_TRUE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
    EXPECT_EQ(setup.mapName, "Second");
    EXPECT_EQ(setup.weapons, 0);  // a time trial
    EXPECT_EQ(nextDraw, 0u);      // no name drawn again
    // Slot 0 is the player, so opponent slot n carries name n - 1.
    for (int32_t slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(std::string(setup.GetParticipant(slot)->displayName.Text()), firstNames[size_t(slot - 1)]) << slot;
}

TEST_F(TournamentMapPhaseTest, DifficultyFollowsTheCampaignAndANewTournamentDrawsNewNames)
{
    TournamentRecord& record = MakeTournament("Cup");
    const struct
    {
        // Campaign levels 0 to 2 become race difficulties 1 to 3. Values outside that range, here
        // 3 and -4, fall back to 1.
        int32_t campaign, race;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-4, 1}};
    for (const auto& entry : cases)
    {
        // Starting the tournament again on each pass brings it back to its first race, so only the
        // difficulty differs between cases.
        ASSERT_TRUE(manager.StartTournament(&record));
        manager.campaignDifficulty = entry.campaign;
        ASSERT_TRUE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
        EXPECT_EQ(gRaceSetup.difficulty, entry.race) << entry.campaign;
    }

    manager.campaignDifficulty = 0;
    ASSERT_TRUE(manager.StartTournament(&record));
    // Campaign level 0 uses the easy pool, where a draw of 0 gives the first name, Ann, and 32767
    // gives the last, Di.
    script = {0};
    nextDraw = 0;
    ASSERT_TRUE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
    EXPECT_EQ(manager.opponentNames.Front(), "Ann");
    // Had the names of the first tournament been kept, the front one would still be Ann. The count
    // of 5 shows that the new names replace the old ones and are not added to them.
    TournamentRecord& second = MakeTournament("Trophy");
    ASSERT_TRUE(manager.StartTournament(&second));
    script = {32767};
    nextDraw = 0;
    ASSERT_TRUE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
    EXPECT_EQ(manager.opponentNames.Front(), "Di");
    EXPECT_EQ(manager.opponentNames.Count(), 5);
}

// An empty phase: the test needs only an address to find on top of the stack.
class PageStandIn final : public OvAbstractPhase
{
};

TEST_F(TournamentMapPhaseTest, WithoutARunningTournamentItGoesBackAndSetsNothingUp)
{
    // A marker value: finding it unchanged proves that the refused set-up wrote no map name.
    gRaceSetup.mapName = "Untouched";
    EXPECT_FALSE(CTournamentMapPhase::FillSetup(gRaceSetup, manager));
    EXPECT_EQ(gRaceSetup.mapName, "Untouched");

    PageStandIn page;
    CTournamentMapPhase::returnPage = &page;
    // FillSetup() is handed the fixture's manager, but the phase itself works on the global one,
    // so that one must be without a tournament as well.
    CTournamentManager::Get().AbandonTournament();
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(&CTournamentMapPhase::Get(), PhaseRequestSwitch);
    // One call is enough for both steps: the switch to the map phase and that phase's own request
    // to go back to the return page.
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &page);
    EXPECT_EQ(phases.Depth(), 1);
    EXPECT_EQ(gRaceSetup.mapName, "Untouched");
    // The page is a local object, so the phase stack and the static returnPage must both let go of
    // it before the test returns.
    phases.EndAll();
    CTournamentMapPhase::returnPage = nullptr;
}
}  // namespace
