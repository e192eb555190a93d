// AI crafts racing the shipped tracks with physics and no window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/world/OvWorld.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "tests/game/race/AIRaceSupport.h"

namespace {

struct RaceOutcome
{
    int32_t finished = 0;
    float longestLap = 0.0f;
    float meanFinishTime = 0.0f;
    float lapBound = 0.0f;  // path length over the slowest top speed
};

class AIRaceTest : public AIRaceFixture
{
protected:
    // A race of five AI racers of `kind`; how many finished and how fast.
    RaceOutcome Race(const char* track, int32_t kind, int32_t laps, uint32_t seed)
    {
        RaceOutcome outcome;
        if (!LoadTrack(track))
        {
            // ADD_FAILURE is used because a gtest ASSERT needs a function that returns void. The
            // caller gets an outcome with no finishers, so its own check fails too.
            ADD_FAILURE() << "no track " << track;
            return outcome;
        }
        FillWithAI(kind, laps, seed);
        *OvConfig::GetFloat(OvString("game.GamePlay.NextPlayerWaitTime"), 1.0f) = 1.0e6f;
        Start();
        EXPECT_EQ(CAIKernel::Get().agents.Count(), 5);
        const float pathLength = phase.world->pathLength;
        // Starts far above real speeds and drops to the lowest maximumSpeed any craft shows in a
        // racing frame. Both the time limit below and lapBound divide by it.
        float slowest = 1.0e9f;
        int32_t lapsSeen[kParticipantCount] = {};
        float lapStart[kParticipantCount] = {};
        // The frame count is the last resort against a race that never ends: 72000 frames of 1/30
        // s are 2400 s of simulated time.
        for (int frame = 0; frame < 60 * 60 * 20 && phase.state != RaceState::kFinalisation; ++frame)
        {
            Frame();
            if (phase.state != RaceState::kRacing)
                continue;
            for (int32_t slot = 1; slot < kParticipantCount; ++slot)
            {
                CTuber* craft = gRaceSetup.GetParticipant(slot)->craft;
                if (!craft)
                    continue;
                slowest = std::min(slowest, craft->maximumSpeed);
                if (craft->completedLaps > lapsSeen[slot])
                {
                    // The first lap is timed from zero on the race clock, since lapStart begins at
                    // 0; later laps run from the frame in which the previous one was seen
                    // complete.
                    outcome.longestLap = std::max(outcome.longestLap, phase.raceClock - lapStart[slot]);
                    lapStart[slot] = phase.raceClock;
                    lapsSeen[slot] = craft->completedLaps;
                }
            }
            // Gives up after three times the ideal race time plus 30 s. With a path of 3000, a
            // slowest speed of 100 and 3 laps that is 3 * 3 * 3000 / 100 + 30 = 300 s.
            if (phase.raceClock > 3.0f * laps * pathLength / std::max(slowest, 1.0f) + 30.0f)
                break;
        }
        float total = 0.0f;
        for (int32_t slot = 1; slot < kParticipantCount; ++slot)
        {
            CRaceParticipant* participant = gRaceSetup.GetParticipant(slot);
            if (participant->craft && participant->craft->finished && lapsSeen[slot] >= laps)
            {
                ++outcome.finished;
                total += participant->raceTime;
            }
        }
        outcome.meanFinishTime = outcome.finished ? total / outcome.finished : 0.0f;
        outcome.lapBound = pathLength / std::max(slowest, 1.0f);
        // Ending the phase here lets one test run several races in a row; clearing started keeps
        // TearDown from ending it a second time.
        phase.End();
        started = false;
        EXPECT_EQ(CAIKernel::Get().agents.Count(), 0);
        return outcome;
    }
};

TEST_F(AIRaceTest, FiveAICraftsCompleteThreeLapsOfEverySampleTrack)
{
    for (const char* track : {"TestTube", "Serpent", "Corkscrew", "Nano Factory (day)"})
    {
        SCOPED_TRACE(track);
        const RaceOutcome outcome = Race(track, ParticipantAIMedium, 3, 7);
        EXPECT_EQ(outcome.finished, 5);
        // A lap takes at most three times what flying the path at top speed would take.
        EXPECT_LT(outcome.longestLap, 3.0f * outcome.lapBound);
        EXPECT_GT(outcome.longestLap, 0.0f);
    }
}

TEST_F(AIRaceTest, HarderAIFinishesFasterOnAverage)
{
    float easy = 0.0f;
    float hard = 0.0f;
    for (uint32_t seed : {1u, 2u, 3u})
    {
        const RaceOutcome slow = Race("Serpent", ParticipantAIEasy, 1, seed);
        const RaceOutcome fast = Race("Serpent", ParticipantAIHard, 1, seed);
        // The mean time is 0 when nobody finishes and skewed when some drop out, so the times are
        // only added up after all five finished in both races.
        ASSERT_EQ(slow.finished, 5);
        ASSERT_EQ(fast.finished, 5);
        easy += slow.meanFinishTime;
        hard += fast.meanFinishTime;
    }
    EXPECT_LT(hard, easy);
}

}  // namespace
