// The race rules: ranking and catch-up, the three race types and the end of the race, time-trial
// allowances, checkpoints and their gaps, projected results, the end message and the clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/foundation/OvDebug.h"
#include "tests/game/race/RaceTrackFixture.h"

namespace {

// Tests of the rules on a driven track. A test fills slots through AddRacer, gives each craft a
// pace in speed[slot], then either lets RunUntil play whole frames or sets the fields a rule reads
// and calls that rule of phase directly. The helpers below cover the two needs of the driven
// tests: when each craft finished, and a time trial with known allowances.
class RaceRulesTest : public RaceTrackFixture
{
protected:
    // Runs until the race leaves the racing state; the race clock then, or -1.
    float RunRace(float seconds = 300.0f)
    {
        // RunUntil tells whether the condition came true within the limit. A race still running
        // after `seconds` gives -1, which no race clock reading can be mistaken for.
        return RunUntil([&] { return phase.state != RaceState::kRacing; }, seconds) ? phase.raceClock : -1.0f;
    }
    // Notes the race clock at which each slot's craft finished.
    void NoteFinishes(float finishedAt[kParticipantCount])
    {
        // Meant to be called every frame. A slot without a craft is passed over, and a slot
        // already noted keeps its first value, because only a negative entry counts as empty. The
        // caller must therefore fill the array with -1 beforehand.
        for (int32_t slot = 0; slot < kParticipantCount; ++slot)
        {
            CRaceParticipant* participant = gRaceSetup.GetParticipant(slot);
            if (participant->craft && participant->craft->finished && finishedAt[slot] < 0.0f)
                finishedAt[slot] = phase.raceClock;
        }
    }
    // A three-lap time trial of 15 s, then 1 s and 0.5 s less, for the player at `pace`.
    CTuber* StartTimeTrial(float pace)
    {
        // Cases further down show that the difficulty picks one of the first three targets. All
        // three are 15 here, so the trial does not depend on the difficulty. The last two entries
        // are the reductions: 15, then 15 - 1 = 14, then 14 - 0.5 = 13.5 s.
        gRaceSetup.raceType = RaceTypeTimeTrial;
        const float targets[5] = {15.0f, 15.0f, 15.0f, 1.0f, 0.5f};
        std::copy(targets, targets + 5, map->header.lapTimeTargets);
        // The start lies 5 % into the lap, so the first lap is a little shorter than the ones
        // after it.
        CTuber* craft = AddRacer(0, ParticipantHuman, 0.05f * Length());
        speed[0] = pace;
        return craft;
    }
    // Plays the race to its end, or for 300 s at most, and fills finishedAt with the clock at
    // which each slot finished; -1 stays for a slot that never did. Returns the race clock at the
    // end.
    float RaceNoting(float finishedAt[kParticipantCount])
    {
        for (int32_t slot = 0; slot < kParticipantCount; ++slot)
            finishedAt[slot] = -1.0f;
        // The finishes are noted inside the condition, since that is the code that runs along with
        // the frames.
        RunUntil([&] {
            NoteFinishes(finishedAt);
            return phase.state != RaceState::kRacing;
        }, 300.0f);
        // Once more after the run, so that a finish set in the very last frame is noted whatever
        // the moment at which the condition was last asked.
        NoteFinishes(finishedAt);
        return phase.raceClock;
    }
};

// Each case sets progress, finished flags and the places held so far, ranks once and compares all
// four places. Progress 10, 30, 20, 5 gives places 3, 1, 2, 4. With slot 1 finished in place 1,
// slot 0 at 40 is ahead of its 30 but still gets only place 2. In a last-one race the finished
// racers hold the places at the bottom, so the runners count from 1 instead.
TEST_F(RaceRulesTest, RankingPlacesByProgressLaterPositionWinsTiesAndFinishedRacersKeepTheirPlace)
{
    struct Case
    {
        const char* what;
        int32_t raceType;
        float progress[4];
        bool finished[4];
        int32_t finishedPlace[4];
        int32_t places[4];
    };
    const Case cases[] = {
        {"plain order", RaceTypeStandard, {10, 30, 20, 5}, {}, {}, {3, 1, 2, 4}},
        {"a tie goes to the later slot", RaceTypeStandard, {10, 20, 20, 5}, {}, {}, {3, 2, 1, 4}},
        {"after a finisher", RaceTypeStandard, {10, 30, 20, 5}, {false, true}, {0, 1}, {3, 1, 2, 4}},
        {"the finisher keeps its place", RaceTypeStandard, {40, 30, 20, 5}, {false, true}, {0, 1}, {2, 1, 3, 4}},
        {"last one counts from 1", RaceTypeLastOne, {10, 30, 20, 5}, {false, false, false, true}, {0, 0, 0, 4},
         {3, 1, 2, 4}},
        {"last one, the runners from 1", RaceTypeLastOne, {40, 30, 20, 50}, {false, false, false, true},
         {0, 0, 0, 4}, {1, 2, 3, 4}},
    };
    for (int32_t slot = 0; slot < 4; ++slot)
        AddRacer(slot, slot == 0 ? ParticipantHuman : ParticipantAIEasy);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gRaceSetup.raceType = c.raceType;
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            // All three fields are written for every slot, because the four racers are shared by
            // the cases and UpdateRanking leaves its places behind in them.
            Craft(slot)->totalDistance = c.progress[slot];
            Craft(slot)->finished = c.finished[slot];
            Slot(slot).place = c.finishedPlace[slot];
        }
        phase.UpdateRanking();
        for (int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(Slot(slot).place, c.places[slot]) << "slot " << slot;
    }
    // Gaps to the racer behind, from the last case: 40 - 30 and 30 - 20.
    EXPECT_EQ(Craft(0)->gapBehind, 10.0f);
    EXPECT_EQ(Craft(1)->gapBehind, 10.0f);
}

// The factor depends on the distance to the player at 1000. Slot 1 is 300 ahead: 200 beyond the
// minimum of 100, half of the range of 400, so half of 0.2 is taken off and 0.9 remains. Slot 2 is
// 1000 ahead, past the maximum of 500, and gets the full 0.8. Slot 3 is 50 behind, within the
// minimum, and stays at 1. Slot 4 is 700 behind and gets the full 1.4.
TEST_F(RaceRulesTest, CatchUpSlowsAIAheadOfThePlayerAndSpeedsUpAIBehind)
{
    race.catchUp = {100.0f, 100.0f, 500.0f, 0.2f, 0.4f};  // fraction 0: minimum 100, range 400
    AddRacer(0, ParticipantHuman);
    for (int32_t slot = 1; slot <= 4; ++slot)
        AddRacer(slot, ParticipantAIMedium);
    const float progress[] = {1000.0f, 1300.0f, 2000.0f, 950.0f, 300.0f};
    const float factor[] = {1.0f, 1.0f - 0.2f / 400.0f * 200.0f, 0.8f, 1.0f, 1.4f};
    for (int32_t slot = 0; slot <= 4; ++slot)
        Craft(slot)->totalDistance = progress[slot];
    phase.UpdateRanking();
    for (int32_t slot = 0; slot <= 4; ++slot)
        EXPECT_NEAR(Craft(slot)->velocityFactor, factor[slot], 1e-5f) << "slot " << slot;

    // Without a human running, the factors stay as they are.
    Craft(0)->finished = 1;
    // A value the settings above cannot produce, as they span 0.8 to 1.4, so any recalculation
    // would show.
    Craft(2)->velocityFactor = 0.5f;
    phase.UpdateRanking();
    EXPECT_EQ(Craft(2)->velocityFactor, 0.5f);
}

// The player is slowest but starts in front, so the AI crafts must overtake and the ranking must
// change during the race. The third finisher leaves one racer driving, and that starts the last
// second.
TEST_F(RaceRulesTest, StandardRaceWithOvertakesEndsASecondAfterTheThirdFinisherWhileThePlayerDrives)
{
    gRaceSetup.lapCount = 2;
    const float starts[] = {0.05f, 0.01f, 0.04f, 0.03f};
    const float paces[] = {60.0f, 120.0f, 100.0f, 90.0f};
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        AddRacer(slot, slot == 0 ? ParticipantHuman : ParticipantAIMedium, starts[slot] * Length());
        speed[slot] = paces[slot];
    }
    // A single frame ranks the racers while they are still in their starting order.
    Frame();
    EXPECT_EQ(Slot(1).place, 4);  // the fastest starts last
    float finishedAt[kParticipantCount];
    const float end = RaceNoting(finishedAt);
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
    EXPECT_LT(finishedAt[1], finishedAt[2]);
    EXPECT_LT(finishedAt[2], finishedAt[3]);
    // The clock moves in whole frames, so the end can fall up to about a frame away from the exact
    // second.
    EXPECT_NEAR(end - finishedAt[3], 1.0f, kFrame * 1.5f);
    // Ending the race marks a running craft as finished without crediting it the missing laps;
    // finished and completedLaps must therefore not be read as one.
    EXPECT_LT(Craft(0)->completedLaps, 2);  // the player still drove; the end finished it
    EXPECT_TRUE(Craft(0)->finished);
    const int32_t places[] = {4, 1, 2, 3};
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(Slot(slot).place, places[slot]) << "slot " << slot;
        EXPECT_EQ(Slot(slot).won, slot == 1) << "slot " << slot;
    }
}

// With two racers the first finish already leaves a single one driving, so the wait of one second
// starts there and not at a third finisher.
TEST_F(RaceRulesTest, TwoRacersEndASecondAfterTheFirstFinishes)
{
    gRaceSetup.lapCount = 1;
    AddRacer(0, ParticipantHuman, 0.05f * Length());
    AddRacer(1, ParticipantAIMedium, 0.1f * Length());
    speed[0] = 50.0f;
    speed[1] = 100.0f;
    float finishedAt[kParticipantCount];
    const float end = RaceNoting(finishedAt);
    EXPECT_NEAR(end - finishedAt[1], 1.0f, kFrame * 1.5f);
    EXPECT_TRUE(Slot(1).won);
    EXPECT_FALSE(Slot(0).won);
}

// The first lap gets the full target and the later reductions form a geometric series set by the
// first two. With 5 and 2 the ratio is 0.4: 60, 55, 53, then 53 - 2 * 0.4 = 52.2. In the campaign
// case -1 keeps the header's value, so 5 comes from the entry and 9 from the header; the ratio is
// 1.8 and the reductions are 5, 9 and 16.2. A zero first reduction stops all shrinking, a zero
// second one stops it after the second lap.
TEST_F(RaceRulesTest, TimeTrialAllowancesShrinkByTheHeaderReductions)
{
    struct Case
    {
        float targets[5];
        int32_t difficulty;
        bool campaign;
        CampaignLapTimes entry;
        float allowances[4];
    };
    const Case cases[] = {
        {{60, 59, 58, 5, 2}, 1, false, {}, {60, 55, 53, 52.2f}},
        {{70, 60, 58, 5, 2}, 2, false, {}, {60, 55, 53, 52.2f}},
        {{60, 59, 58, 0, 2}, 1, false, {}, {60, 60, 60, 60}},   // no first reduction
        {{60, 59, 58, 5, 0}, 1, false, {}, {60, 55, 55, 55}},   // no second reduction
        {{90, 90, 90, 9, 9}, 3, true, {{-1, -1, 60}, 5, -1}, {60, 55, 46, 29.8f}},  // campaign keeps Q
    };
    for (const Case& c : cases)
    {
        // Everything the allowance is derived from is set again for each case, so no case inherits
        // a target, difficulty or campaign entry from the one before.
        std::copy(c.targets, c.targets + 5, map->header.lapTimeTargets);
        gRaceSetup.difficulty = c.difficulty;
        race.campaign = c.campaign;
        race.entry = c.entry;
        for (int32_t lap = 1; lap <= 4; ++lap)
            EXPECT_NEAR(phase.TimeTrialAllowance(lap), c.allowances[lap - 1], 1e-4f)
                << "lap " << lap << ", first target " << c.targets[0];
    }
}

TEST_F(RaceRulesTest, TimeTrialIsWonWithinEveryAllowanceWithMoreTurboEachLap)
{
    // Laps of about 12.6 s against 15, 14 and 13.5 s.
    CTuber* craft = StartTimeTrial(100.0f);
    float secondLapTurbo = 0.0f;
    RunUntil([&] {
        // timeTrialLap counts from 0, so 1 is the second lap. The value is overwritten each frame
        // of that lap, and the last one seen is compared.
        if (phase.timeTrialLap == 1)
            secondLapTurbo = craft->turboMaximum;
        return phase.state != RaceState::kRacing;
    });
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
    EXPECT_TRUE(Slot(0).won);
    EXPECT_EQ(craft->completedLaps, 3);
    EXPECT_NEAR(secondLapTurbo, craft->ship->turboAmount * 1.1f, 1e-4f);
    EXPECT_EQ(phase.timeTrialAllowance, 13.5f);
}

// At this pace the 15 s run out before the first lap is done. The shown time stops at exactly the
// allowance, while the race clock may be part of a frame past it; hence the exact comparison for
// one and a tolerance for the other.
TEST_F(RaceRulesTest, TimeTrialIsLostWhenALapRunsOutOfTime)
{
    CTuber* craft = StartTimeTrial(70.0f);  // about 17 s for the first lap
    RunUntil([&] { return phase.state != RaceState::kRacing; });
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
    EXPECT_FALSE(Slot(0).won);
    EXPECT_TRUE(craft->finished);
    EXPECT_EQ(craft->completedLaps, 0);
    EXPECT_EQ(phase.timeTrialShownTime, 15.0f);
    EXPECT_NEAR(phase.raceClock, 15.0f, kFrame * 1.5f);
}

// The paces and the start order agree, so nobody overtakes and the order of elimination is known:
// slot 3, slot 2, slot 1. Four racers need three eliminations, one per lap begun, so the race is
// over after three laps of the leader although lapCount is 5.
TEST_F(RaceRulesTest, LastOneDropsTheLastRacerEachTimeTheLeadersStartALap)
{
    gRaceSetup.raceType = RaceTypeLastOne;
    gRaceSetup.lapCount = 5;
    const float paces[] = {120.0f, 100.0f, 90.0f, 80.0f};
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        AddRacer(slot, slot == 0 ? ParticipantHuman : ParticipantAIHard, (0.05f - 0.01f * slot) * Length());
        speed[slot] = paces[slot];
    }
    float finishedAt[kParticipantCount];
    RaceNoting(finishedAt);
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
    // Out in the order last, second-to-last, then the one behind the player when two are left.
    EXPECT_LT(finishedAt[3], finishedAt[2]);
    EXPECT_LT(finishedAt[2], finishedAt[1]);
    // Dropping the second of the last two ends the race in the same frame, and that end finishes
    // the winner too.
    EXPECT_EQ(finishedAt[1], finishedAt[0]);
    EXPECT_TRUE(Slot(0).won);
    EXPECT_EQ(Craft(0)->completedLaps, 3);
    EXPECT_EQ(Slot(3).place, 4);  // the first out keeps its place
    for (int32_t slot = 1; slot < 4; ++slot)
        EXPECT_FALSE(Slot(slot).won);
}

TEST_F(RaceRulesTest, RaceEndsAtOnceWhenEveryCraftHasFinishedEvenWithASlotLeftWithoutOne)
{
    AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIEasy);
    // Set directly and not through AddRacer, which would give the slot a craft. The end of the
    // race must be decided by the crafts: waiting for this participant to finish would keep the
    // race running for ever.
    gRaceSetup.SetParticipant(2, ParticipantAIEasy, OvString("Hawk"), 3);  // no start location: no craft
    Craft(0)->finished = Craft(1)->finished = 1;
    phase.UpdateRules();
    EXPECT_EQ(phase.state, RaceState::kFinalisation);

    // Nobody at all: the race ends at once too.
    gRaceSetup.Reset();
    // The first half has already ended the race, so the state is put back for the rule to have
    // something to end.
    phase.state = RaceState::kRacing;
    phase.UpdateRules();
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
}

// Quitting goes through the ordinary end of the race: the running craft is finished without a win,
// while a racer that had already finished keeps its result.
TEST_F(RaceRulesTest, QuittingEndsTheRaceAndFinishesTheRunningCraftsOnce)
{
    AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIEasy);
    Craft(1)->finished = 1;
    Slot(1).won = 1;
    phase.QuitRace();
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
    EXPECT_EQ(phase.quit, 1);
    EXPECT_EQ(phase.done, 1);
    EXPECT_TRUE(Craft(0)->finished);
    EXPECT_FALSE(Slot(0).won);
    EXPECT_TRUE(Slot(1).won);
    // A recognisable timer value. A second EndRace during the finalization must change nothing;
    // otherwise it would start the waiting time again and clear the quit mark.
    phase.finalizationTimer = 2.0f;
    phase.EndRace(false);
    EXPECT_EQ(phase.quit, 1);
    EXPECT_EQ(phase.finalizationTimer, 2.0f);
}

// Without flagged nodes the checkpoints lie at even steps of 0.1 from the start line, so index 9
// is at 0.9. Flagging any node replaces the even ones altogether: nodes 5 and 15 give just two, at
// 0.25 and 0.75.
TEST_F(RaceRulesTest, CheckpointsComeFromFlaggedNodesOrEvenSpacing)
{
    phase.InitCheckpoints();
    ASSERT_EQ(phase.checkpoints.size(), 10u);
    EXPECT_NEAR(phase.checkpoints[9].lapFraction, 0.9f, 1e-5f);

    {
        OvDebugTraceCapture capture;
        LoadIni("game", "[CheckPoints]\nDelta=0\n");
        phase.InitCheckpoints();
        EXPECT_EQ(phase.checkpoints.size(), 10u);  // the unusable spacing falls back to 0.1
        EXPECT_TRUE(capture.Contains("checkpoint spacing"));
    }

    nodes[5]->nodeFlag4 = 1;
    nodes[15]->nodeFlag4 = 1;
    phase.InitCheckpoints();
    ASSERT_EQ(phase.checkpoints.size(), 2u);
    std::vector<float> fractions{phase.checkpoints[0].lapFraction, phase.checkpoints[1].lapFraction};
    // Sorted first, so the test does not depend on the order in which the nodes are visited.
    std::sort(fractions.begin(), fractions.end());
    EXPECT_NEAR(fractions[0], 0.25f, 1e-5f);
    EXPECT_NEAR(fractions[1], 0.75f, 1e-5f);

    // The two nodes are still flagged here, so this also shows that switching checkpoints off wins
    // over the flags.
    LoadIni("game", "[CheckPoints]\nEnable=0\n");
    phase.InitCheckpoints();
    EXPECT_TRUE(phase.checkpoints.empty());
}

// All three drive at 100, so the distances stay constant and the time gaps follow from them: 150 /
// 100 = 1.5 s and 80 / 100 = 0.8 s.
TEST_F(RaceRulesTest, CheckpointGapsShowTheTimeToTheRacersAheadAndBehind)
{
    AddRacer(0, ParticipantHuman, 0.1f * Length());
    AddRacer(1, ParticipantAIMedium, 0.1f * Length() + 150.0f);  // 1.5 s ahead
    AddRacer(2, ParticipantAIMedium, 0.1f * Length() - 80.0f);   // 0.8 s behind
    phase.InitCheckpoints();
    for (int32_t slot = 0; slot < 3; ++slot)
        speed[slot] = 100.0f;
    // Far enough for the player to cross several checkpoints, which is needed for gap texts to be
    // replaced.
    RunUntil([&] { return position[0] >= 0.45f * Length(); });
    auto ahead = race.TextsStartingWith("+ ");
    auto behind = race.TextsStartingWith("- ");
    ASSERT_FALSE(ahead.empty());
    ASSERT_FALSE(behind.empty());
    // The sign and the space are skipped before parsing; atof would stop at the space after the
    // sign and return 0.
    EXPECT_NEAR(std::atof(ahead.back().text.Text() + 2), 1.5f, 0.06f);
    EXPECT_NEAR(std::atof(behind.back().text.Text() + 2), 0.8f, 0.06f);
    EXPECT_EQ(ahead.back().y, 0.42f);
    EXPECT_EQ(ahead.back().colour[0], 1.0f);
    EXPECT_EQ(behind.back().y, 0.47f);
    EXPECT_EQ(behind.back().colour[1], 1.0f);
    // Every new gap text replaced the one before.
    EXPECT_EQ(race.deleted.size(), ahead.size() + behind.size() - 2);
}

// The passing time is normally placed within the frame by means of the speed. A craft moved over
// the checkpoint at speed 0 must instead take the current race time, as the division would give an
// infinite or undefined value that then spreads to the gap text.
TEST_F(RaceRulesTest, ACheckpointCountsOncePerLapAndAStandingCraftGivesAFiniteTime)
{
    CTuber* player = AddRacer(0, ParticipantHuman, 0.45f * Length());
    AddRacer(1, ParticipantAIMedium, 0.6f * Length());
    phase.InitCheckpoints();
    const size_t half = 5;  // the checkpoint at 0.5
    ASSERT_NEAR(phase.checkpoints[half].lapFraction, 0.5f, 1e-5f);

    // Teleported across at a standstill: crossed now, no division by the speed.
    phase.raceClock = 10.0f;
    position[0] = 0.52f * Length();
    Frame();
    const float passed = phase.checkpoints[half].passTime[0];
    EXPECT_TRUE(std::isfinite(passed));
    EXPECT_EQ(passed, Slot(0).raceTime);
    ASSERT_FALSE(race.TextsStartingWith("+ ").empty());
    EXPECT_TRUE(std::isfinite(std::atof(race.TextsStartingWith("+ ").back().text.Text() + 2)));

    // Rolling back and forth over it changes nothing.
    for (float at : {0.48f, 0.53f, 0.47f, 0.55f})
    {
        position[0] = at * Length();
        Frame();
    }
    EXPECT_EQ(phase.checkpoints[half].passTime[0], passed);
    EXPECT_EQ(player->pathLaps, 0);
}

// A racer short of its laps gets an estimated time from its progress when the race ended, and is
// then kept behind those placed before it. The three parts raise the difficulty: a fraction of a
// single lap, an estimate that would beat the leader, and several laps with a known best lap.
TEST_F(RaceRulesTest, ProjectionEstimatesRacersShortOfTheirLapsAndKeepsTheResultsInOrder)
{
    gRaceSetup.lapCount = 1;
    AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIMedium);
    Craft(1)->finished = 1;
    Craft(1)->completedLaps = 1;
    Slot(1).place = 1;
    Slot(0).place = 2;

    // Half way round after 40 s when the race ended: 80 s a lap, although the craft drove on
    // under its agent during the finalization.
    Slot(1).raceTime = 70.0f;
    Slot(0).raceTime = 40.0f;
    Craft(0)->lapFraction = Craft(0)->raceProgress = 0.5f;
    // EndRace records the progress of 0.5 as it finishes the craft. The 0.8 set afterwards must be
    // ignored: 40 / 0.5 gives the expected 80 s, while 40 / 0.8 would give 50 s.
    phase.EndRace(false);
    ASSERT_TRUE(Craft(0)->finished);
    Craft(0)->lapFraction = Craft(0)->raceProgress = 0.8f;
    phase.ProjectResults();
    EXPECT_EQ(Craft(0)->completedLaps, 1);
    EXPECT_FLOAT_EQ(Slot(0).raceTime, 80.0f);
    EXPECT_FLOAT_EQ(Slot(0).bestLap, 80.0f);  // no lap of its own: the race time
    EXPECT_FLOAT_EQ(Craft(0)->lastLapTime, 80.0f);

    // The same estimate behind a leader of 100 s is put back in order after it.
    Craft(0)->completedLaps = 0;
    Slot(0).raceTime = 40.0f;
    Slot(0).bestLap = 0.0f;
    Craft(0)->lapStartTime = 0.0f;
    Slot(1).raceTime = 100.0f;
    phase.ProjectResults();
    EXPECT_GE(Slot(0).raceTime, 100.1f);
    EXPECT_LE(Slot(0).raceTime, 100.5f);
    EXPECT_EQ(Slot(0).bestLap, Slot(0).raceTime);

    // Three laps with a best lap of 30 s, one and a half done after 45 s.
    gRaceSetup.lapCount = 3;
    Craft(1)->completedLaps = 3;
    Craft(0)->completedLaps = 1;
    // Set by hand, as no new end of the race records it. The remaining half of lap two takes 0.5 *
    // 30 = 15 s, which brings 45 to 60 s, and the third lap another 30 s.
    Craft(0)->raceProgressAtFinish = 1.5f;
    Slot(0).bestLap = 30.0f;
    Slot(0).raceTime = 45.0f;
    Slot(1).raceTime = 10.0f;  // no reordering needed
    phase.ProjectResults();
    EXPECT_EQ(Craft(0)->completedLaps, 3);
    EXPECT_GE(Slot(0).raceTime, 90.1f);  // 60 s after the second lap, 90 s and a delay after the third
    EXPECT_LE(Slot(0).raceTime, 92.0f);
    EXPECT_EQ(Slot(0).bestLap, 30.0f);
    EXPECT_EQ(Craft(0)->turboEnergy, 0.0f);
    EXPECT_EQ(Slot(1).raceTime, 10.0f);  // who completed the laps is left alone
}

// In a last-one race the laps follow from the place: lapCount - place + 2, so with three laps
// place 2 has 3 and place 3 would have 2. The runner-up's own 60 s and 25 s give way to the
// winner's 70 s and 21 s, since both left the race at the same moment.
TEST_F(RaceRulesTest, LastOneProjectionGivesTheRunnerUpTheWinnersTime)
{
    gRaceSetup.raceType = RaceTypeLastOne;
    gRaceSetup.lapCount = 3;
    AddRacer(0, ParticipantHuman);
    AddRacer(1, ParticipantAIMedium);
    Slot(0).place = 1;
    Slot(0).raceTime = 70.0f;
    Slot(0).bestLap = 21.0f;
    Craft(0)->finished = 1;
    Craft(0)->completedLaps = 3;
    Slot(1).place = 2;
    Slot(1).raceTime = 60.0f;
    Slot(1).bestLap = 25.0f;
    Craft(1)->completedLaps = 2;
    Craft(1)->raceProgress = 2.5f;  // still running: its live progress counts
    phase.ProjectResults();
    EXPECT_EQ(Craft(1)->completedLaps, 3);  // 3 laps - place 2 + 2
    EXPECT_EQ(Slot(1).raceTime, 70.0f);
    EXPECT_EQ(Slot(1).bestLap, 21.0f);
}

// A time trial and a last-one race only tell win from loss, while a standard race names the places
// up to the third; third place has its own message although won is false.
TEST_F(RaceRulesTest, EndMessageMatchesTheResultAndShowsOnce)
{
    struct Case
    {
        int32_t raceType;
        int32_t place;
        bool won;
        const char* key;
        const char* voice;
    };
    const Case cases[] = {
        {RaceTypeTimeTrial, 1, true, "MSG: PLAYER WIN", "Sounds.Voice.EndYouWin"},
        {RaceTypeLastOne, 2, false, "MSG: PLAYER LOST", "Sounds.Voice.EndYouLose"},
        {RaceTypeStandard, 1, true, "MSG: PLAYER FIRST PLACE", "Sounds.Voice.EndFirstPlace"},
        {RaceTypeStandard, 3, false, "MSG: PLAYER THIRD PLACE", "Sounds.Voice.EndThirdPlace"},
        {RaceTypeStandard, 4, false, "MSG: PLAYER LOST", "Sounds.Voice.EndYouLose"},
    };
    AddRacer(0, ParticipantHuman);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        race.texts.clear();
        race.voices.clear();
        gRaceSetup.raceType = c.raceType;
        Slot(0).place = c.place;
        Slot(0).won = c.won;
        phase.state = RaceState::kFinalisation;
        // Cleared for each case, because the first call sets it and the second one must then add
        // neither a text nor a voice.
        phase.endMessageShown = 0;
        phase.ShowEndMessage();
        phase.ShowEndMessage();
        ASSERT_EQ(race.texts.size(), 1u);
        EXPECT_STREQ(race.texts[0].text.Text(), c.key);
        EXPECT_EQ(race.texts[0].font, RaceFont::Font50);
        EXPECT_EQ(race.texts[0].startScale, 4.0f);
        EXPECT_EQ(race.voices, std::vector<std::string>{c.voice});
    }
    race.texts.clear();
    phase.endMessageShown = 0;
    // The flag is clear again, so only the quit mark can be holding the message back.
    phase.quit = 1;
    phase.ShowEndMessage();
    EXPECT_TRUE(race.texts.empty());
}

// The time left is the allowance of 10 less the shown time. Below 5 s the gauge rises as 1 - left
// / 5, and below 3 s it starts afresh as 1 - left / 3: 6 s shown leaves 4 and gives 0.2, 8.5 s
// leaves 1.5 and gives 0.5. Outside the racing state the gauge is off, whatever is left.
TEST_F(RaceRulesTest, TimeTrialClockColoursAndGaugeFollowTheTimeLeft)
{
    gRaceSetup.raceType = RaceTypeTimeTrial;
    AddRacer(0, ParticipantHuman);
    struct Case
    {
        float shown;
        int32_t state;
        bool won;
        float level;
        const char* seconds;
    };
    const Case cases[] = {
        {4.0f, RaceState::kRacing, false, 0.0f, "6.000"},          // normal
        {6.0f, RaceState::kRacing, false, 0.2f, "4.000"},          // blue: 1 - 4 / 5
        {8.5f, RaceState::kRacing, false, 0.5f, "1.500"},          // red: 1 - 1.5 / 3
        {12.0f, RaceState::kRacing, false, 1.0f, "0.000"},         // never below 0
        {8.5f, RaceState::kFinalisation, false, 0.0f, "1.500"},    // red, gauge off
        {8.5f, RaceState::kFinalisation, true, 0.0f, "1.500"},     // won: normal
    };
    phase.timeTrialAllowance = 10.0f;
    for (const Case& c : cases)
    {
        race.drawn.clear();
        phase.timeTrialShownTime = c.shown;
        phase.state = c.state;
        Slot(0).won = c.won;
        // With the timer at 0 the label is still up, so each case draws two texts: the label
        // first, the seconds second.
        phase.timeTrialTextTimer = 0.0f;
        phase.DrawTimeTrialClock();
        EXPECT_NEAR(race.timeEndingLevel, c.level, 1e-5f) << c.shown;
        ASSERT_EQ(race.drawn.size(), 2u);
        EXPECT_EQ(race.drawn[1].text, c.seconds);
    }

    // The label fades out over its duration after its time, then is not drawn.
    phase.state = RaceState::kRacing;
    phase.timeTrialShownTime = 0.0f;
    const float alpha = static_cast<float>(0x0B) / 255.0f;
    // One frame short of 4.5, the middle of the fade, where half the label's alpha is left: 11 /
    // 255 / 2, about 0.0216.
    phase.timeTrialTextTimer = 4.5f - kFrame;
    race.drawn.clear();
    phase.DrawTimeTrialClock();
    ASSERT_EQ(race.drawn.size(), 2u);
    EXPECT_STREQ(race.drawn[0].text.c_str(), "MSG: TIME_TRIAL_SECONDS_LEFT");
    EXPECT_NEAR(race.drawn[0].alpha, alpha * 0.5f, 1e-4f);
    phase.timeTrialTextTimer = 7.0f;
    race.drawn.clear();
    phase.DrawTimeTrialClock();
    // Only the seconds remain once the label has faded.
    EXPECT_EQ(race.drawn.size(), 1u);
}

}  // namespace

namespace {

// Needs nothing but the configuration, so it is built on ConfigFixture and not on the track.
class RaceServicesStandInTest : public ConfigFixture
{
};

// The participant is a hard AI, yet the minimum distance must come from the Medium block: 150, not
// 10. Values missing from that block take their defaults, here 100, 500 and 0.2.
TEST_F(RaceServicesStandInTest, AnswersWithThePanelOnTheMediumBlockAndNoCampaign)
{
    LoadIni("AI", "[Medium]\nAICatchUpMinDistance=150\nCatchUpSpeedKoefBack=0.3\n[Hard]\nAICatchUpMinDistance=10\n");
    CRaceServices& services = GetRaceServices();
    EXPECT_TRUE(services.IsPanelOn());
    CatchUpSettings settings;
    // Starts at 1 so that the expected 0 can only have been written by GetCatchUp.
    float fraction = 1.0f;
    CRaceParticipant participant(3);
    participant.kind = ParticipantAIHard;
    services.GetCatchUp(participant, settings, fraction);
    EXPECT_EQ(settings.minimumDistance, 150.0f);
    EXPECT_EQ(settings.minimumDistanceVariation, 100.0f);
    EXPECT_EQ(settings.maximumDistance, 500.0f);
    EXPECT_EQ(settings.speedFactorFront, 0.2f);
    EXPECT_EQ(settings.speedFactorBack, 0.3f);
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(services.GetCurrentMapEntry(), nullptr);

    CRaceText text;
    text.text = OvString("MSG: LAP_TIME");
    // Showing the same text twice gives two different, growing numbers above 0, so each showing
    // can be told apart.
    const int32_t first = services.ShowText(text);
    EXPECT_GT(first, 0);
    EXPECT_GT(services.ShowText(text), first);
    services.PlayVoice(OvString("Sounds.Voice.Laps2"), OvString("Sounds.Voice.LapsRemaining"));  // no device: silent
}

}  // namespace
