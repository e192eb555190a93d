/*
 * Tests the six race participant slots and the race statistics against small ini texts. In the
 * setup tests a scripted front end supplies the profile name and the AI names and records what was
 * requested, so results can be predicted slot by slot; one test removes it to reach the built-in
 * names. Those tests use a setup object of their own. The lap test instead goes through the global
 * gRaceSetup, because RecordLap takes just a slot number and finds the craft there, so it resets
 * that global before and after use.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/RaceLinks.h"
#include "game/race/RaceStatistics.h"
#include "tests/game/race/ConfigFixture.h"

namespace
{
// Answers with a fixed profile name and numbered names, and remembers what was asked.
class ScriptedFrontEnd : public CRaceFrontEnd
{
public:
    OvString GetCurrentProfileName() override { return OvString("Ada"); }
    void PickRandomNames(OvStringList& list, int32_t level, int32_t count) override
    {
        askedLevel = level;
        askedCount = count;
        // Emptied first, so the list ends with exactly `count` names whatever it held. Numbering
        // from zero shows which draw a slot received: a count of 3 gives Drawn0, Drawn1 and
        // Drawn2.
        list.Clear();
        for (int32_t i = 0; i < count; ++i)
            list.PushBack(OvString("Drawn").ConcatText(std::to_string(i).c_str()));
    }
    int32_t askedLevel = 0;
    // Starts at -1 so that a request for zero names differs from no request at all.
    int32_t askedCount = -1;
};

class RaceSetupTest : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The front end is installed globally but lives in this fixture, so the one it replaces is
        // kept for TearDown; otherwise the global pointer would outlive its object.
        previous = SetRaceFrontEnd(&frontEnd);
    }
    void TearDown() override
    {
        SetRaceFrontEnd(previous);
        ConfigFixture::TearDown();
    }

    // Dereferences unchecked, so the index must be 0 to 5; GetParticipant returns null beyond
    // that.
    CRaceParticipant& Slot(int32_t index) { return *setup.GetParticipant(index); }

    ScriptedFrontEnd frontEnd;
    CRaceFrontEnd* previous = nullptr;
    CRaceSetup setup;
};

TEST_F(RaceSetupTest, TeamColorsReadRedGreenBlueAndCountBadFieldsAsZero)
{
    // Keys count from 1 and the array from 0, so TeamColor5 lands in index 4. Its padded 51 still
    // reads as 51 / 255 = 0.2, and the fourth field is ignored, leaving alpha at 1. TeamColor3
    // lacks a blue field, which becomes 0.
    LoadIni("game",
            "[TeamColors]\nTeamColor1=10,20,30\nTeamColor3=255,128\nTeamColor4=abc,255,x\n"
            "TeamColor5= 51 ,102,153,7\n");
    setup.LoadTeamColors();

    struct Case
    {
        int32_t index;
        float red, green, blue;
    };
    const Case cases[] = {
        {0, 10 / 255.0f, 20 / 255.0f, 30 / 255.0f},
        {1, 0.0f, 0.0f, 0.0f},  // no key: black
        {2, 1.0f, 128 / 255.0f, 0.0f},
        {3, 0.0f, 1.0f, 0.0f},
        {4, 0.2f, 0.4f, 0.6f},
        {5, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const TeamColor& color = setup.teamColors[c.index];
        EXPECT_FLOAT_EQ(color.red, c.red);
        EXPECT_FLOAT_EQ(color.green, c.green);
        EXPECT_FLOAT_EQ(color.blue, c.blue);
        EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    }
    // 128 / 255 is about 0.50196, while 128 / 256 would be 0.5 and miss this tolerance, so the
    // check pins the divisor.
    EXPECT_NEAR(setup.teamColors[2].green, 0.502f, 0.0005f);
}

TEST_F(RaceSetupTest, ResetWithPlayerPutsTheProfileInSlotZeroAndOpensTheRest)
{
    CTuber craft;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        // Each slot first gets non-default values, so a field that the reset forgets shows up
        // below.
        CRaceParticipant* participant = setup.SetParticipant(i, ParticipantAIHard, OvString("Hawk"), 3);
        participant->displayName = "Old";
        participant->craft = &craft;
        participant->place = i + 1;
        participant->frags = 2;
        participant->won = 1;
        participant->raceTime = 80.0f;
        participant->bestLap = 20.0f;
        participant->points = 10;
    }

    setup.ResetWithPlayer();

    const CRaceParticipant& player = Slot(0);
    EXPECT_EQ(player.displayName, "Ada");
    EXPECT_EQ(player.kind, ParticipantHuman);
    EXPECT_EQ(player.team, 1);
    EXPECT_EQ(player.shipName, "");
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        SCOPED_TRACE(i);
        const CRaceParticipant& participant = Slot(i);
        EXPECT_EQ(participant.index, i);
        EXPECT_EQ(participant.craft, nullptr);
        EXPECT_EQ(participant.place, 0);
        EXPECT_EQ(participant.frags, 0);
        EXPECT_EQ(participant.won, 0);
        EXPECT_EQ(participant.raceTime, 0.0f);
        EXPECT_EQ(participant.bestLap, 0.0f);
        EXPECT_EQ(participant.points, 0);
        // Slot 0 shares just the cleared race results with the others; its kind, team and names
        // were checked above.
        if (i == 0)
            continue;
        EXPECT_EQ(participant.kind, ParticipantOpen);
        EXPECT_EQ(participant.team, 0);
        EXPECT_EQ(participant.displayName, "");
        EXPECT_EQ(participant.shipName, "");
    }
    EXPECT_EQ(setup.CountActive(), 1);
}

TEST_F(RaceSetupTest, SetParticipantKeepsTheDisplayNameAndRefusesSlotsOutsideTheSix)
{
    Slot(2).displayName = "Kept";
    CRaceParticipant* participant = setup.SetParticipant(2, ParticipantAIMedium, OvString("Lynx"), 4);
    ASSERT_EQ(participant, &Slot(2));
    EXPECT_EQ(participant->kind, ParticipantAIMedium);
    EXPECT_EQ(participant->shipName, "Lynx");
    EXPECT_EQ(participant->team, 4);
    // Keeping the name matters to AssignAINames, which passes over AI slots that already have one.
    EXPECT_EQ(participant->displayName, "Kept");

    // -1 and 6 are the nearest indices outside the range. Both give null, so a caller that chains
    // on the result must stay within 0 to 5.
    EXPECT_EQ(setup.SetParticipant(-1, ParticipantAIEasy, OvString("Lynx"), 1), nullptr);
    EXPECT_EQ(setup.SetParticipant(kParticipantCount, ParticipantAIEasy, OvString("Lynx"), 1), nullptr);
    EXPECT_EQ(setup.GetParticipant(kParticipantCount), nullptr);
}

TEST_F(RaceSetupTest, AssignAINamesDrawsOneNamePerAISlotAndSkipsNamedOnes)
{
    setup.ResetWithPlayer();
    setup.difficulty = 3;
    setup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2);
    setup.SetParticipant(2, ParticipantHuman, OvString("Hawk"), 1);
    setup.SetParticipant(3, ParticipantAIMedium, OvString("Hawk"), 3)->displayName = "Named";
    setup.SetParticipant(5, ParticipantAIHard, OvString("Hawk"), 4);

    setup.AssignAINames();

    EXPECT_EQ(frontEnd.askedLevel, 3);
    // Slots 1, 3 and 5 are AI, so three names are requested even though slot 3 already has one.
    // Slot 3 uses up no draw, so slot 5 receives Drawn1 and Drawn2 is left over.
    EXPECT_EQ(frontEnd.askedCount, 3);
    EXPECT_EQ(Slot(0).displayName, "Ada");
    EXPECT_EQ(Slot(1).displayName, "Drawn0");
    EXPECT_EQ(Slot(2).displayName, "");  // human: active, never named here
    EXPECT_EQ(Slot(3).displayName, "Named");
    EXPECT_EQ(Slot(4).displayName, "");
    EXPECT_EQ(Slot(5).displayName, "Drawn1");
    EXPECT_EQ(setup.CountActive(), 5);
}

TEST_F(RaceSetupTest, StandInDrawsDistinctNamesFromTheConfiguredPoolThenAGenericOne)
{
    // Must precede ResetWithPlayer, which asks for the profile name; with no front end slot 0
    // becomes "Player".
    SetRaceFrontEnd(nullptr);
    LoadIni("game", "[AINames]\nMedium=Vex,Orin\n");
    setup.ResetWithPlayer();
    setup.difficulty = 2;
    for (int32_t i = 1; i <= 3; ++i)
        setup.SetParticipant(i, ParticipantAIMedium, OvString("Hawk"), i + 1);

    setup.AssignAINames();

    EXPECT_EQ(Slot(0).displayName, "Player");
    // Compared as a set because the draw order is random. A repeated name would shrink the set to
    // one element and fail.
    const std::set<std::string> drawn = {Slot(1).displayName.Text(), Slot(2).displayName.Text()};
    EXPECT_EQ(drawn, (std::set<std::string>{"Vex", "Orin"}));
    // Three slots share a pool of two names, so the last one falls back to the generic name.
    EXPECT_EQ(Slot(3).displayName, "UI: AI");
}

TEST_F(RaceSetupTest, FindByPlaceLooksOnlyAtActiveSlotsInSlotOrder)
{
    Slot(0).place = 1;  // open slot
    setup.SetParticipant(2, ParticipantAIEasy, OvString("Hawk"), 2)->place = 1;
    setup.SetParticipant(4, ParticipantHuman, OvString("Hawk"), 1)->place = 1;
    setup.SetParticipant(5, ParticipantAIHard, OvString("Hawk"), 3)->place = 2;

    // Slots 2 and 4 both hold place 1 and the lower slot wins; slot 0 holds it too but is open, so
    // it is passed over.
    EXPECT_EQ(setup.FindByPlace(1), &Slot(2));
    EXPECT_EQ(setup.FindByPlace(2), &Slot(5));
    EXPECT_EQ(setup.FindByPlace(3), nullptr);
}

TEST_F(RaceSetupTest, FinishedCountsSeeOnlyActiveSlotsWithACraft)
{
    CTuber finished, running, openSlotCraft;
    finished.finished = 1;
    openSlotCraft.finished = 1;
    setup.SetParticipant(0, ParticipantHuman, OvString("Hawk"), 1)->craft = &finished;
    setup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2)->craft = &running;
    setup.SetParticipant(2, ParticipantAIEasy, OvString("Hawk"), 3);  // no craft
    Slot(3).craft = &openSlotCraft;

    // Finished and unfinished need not add up to active: slot 2 is active without a craft and
    // falls in neither count. Slot 3 has a finished craft but was never made active, so it counts
    // nowhere.
    EXPECT_EQ(setup.CountActive(), 3);
    EXPECT_EQ(setup.CountFinished(), 1);
    EXPECT_EQ(setup.CountUnfinished(), 1);
}

class RaceStatisticsTest : public ConfigFixture
{
};

TEST_F(RaceStatisticsTest, PointsForPlacesComeFromTheTableAndAreZeroOutsideIt)
{
    LoadIni("game", "[PointsTable]\n1=10\n2=6\n3=4\n4=2\n5=1\n");
    // Built after the ini is loaded, so the points are there without calling LoadPointsTable.
    RaceStatistics statistics;

    const int32_t expected[] = {0, 10, 6, 4, 2, 1, 0};
    for (int32_t place = 0; place <= 6; ++place)
        EXPECT_EQ(statistics.PointsForPlace(place), expected[place]) << "place " << place;
    EXPECT_EQ(statistics.PointsForPlace(-1), 0);

    // Reloading without a configuration must drop the old values: place 1 goes from 10 to 0.
    OvConfig::Destroy();
    statistics.LoadPointsTable();
    EXPECT_EQ(statistics.PointsForPlace(1), 0);
}

TEST_F(RaceStatisticsTest, RecordLapStoresLapsOneToTwentyOfTheSlotsCraft)
{
    RaceStatistics statistics;
    gRaceSetup.Reset();
    CTuber craft;
    CRaceParticipant* participant = gRaceSetup.SetParticipant(2, ParticipantAIEasy, OvString("Hawk"), 2);
    participant->craft = &craft;
    participant->place = 3;
    craft.lastLapTime = 41.5f;
    craft.turboMaximum = 18.0f;
    craft.turboUsedThisLap = 4.5f;

    // The craft's completedLaps is the lap number written to. 0 and 21 sit just outside the range
    // and must leave no record.
    for (int32_t lap : {0, 1, 20, 21})
    {
        craft.completedLaps = lap;
        statistics.RecordLap(2);
    }
    statistics.RecordLap(3);   // no craft
    statistics.RecordLap(-1);  // no slot
    statistics.RecordLap(kParticipantCount);

    for (int32_t lap : {1, 20})
    {
        const LapRecord* record = statistics.GetLapRecord(2, lap);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->place, 3);
        EXPECT_FLOAT_EQ(record->lapTime, 41.5f);
        // Turbo is stored as a share of capacity: 4.5 used of 18 gives 0.25.
        EXPECT_FLOAT_EQ(record->turboSpent, 0.25f);
    }
    // Lap 2 is in range but was never recorded, so its record exists with zero time; null is the
    // answer for laps out of range.
    EXPECT_EQ(statistics.GetLapRecord(2, 2)->lapTime, 0.0f);
    EXPECT_EQ(statistics.GetLapRecord(2, 0), nullptr);
    EXPECT_EQ(statistics.GetLapRecord(2, 21), nullptr);

    // A craft without turbo capacity records none spent rather than dividing by zero.
    craft.turboMaximum = 0.0f;
    craft.completedLaps = 5;
    statistics.RecordLap(2);
    EXPECT_EQ(statistics.GetLapRecord(2, 5)->turboSpent, 0.0f);
    // The craft is a local, so the global setup must let go of its address before the test
    // returns.
    gRaceSetup.Reset();
}
}  // namespace
