/*
 * Checks frame timing and section profiling against a fake clock, so that durations are exact and
 * no test really waits. The fixture resets the clock, hands its functions to the timer and starts
 * it. Tests then advance the clock by hand and call Tick(), or put the advance between
 * BeginSection and EndSection. The clock's state is static and shared by all tests, so it must be
 * reset before each one.
 */
#include "Engine/foundation/OvTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A microsecond clock that moves only when told to, or when the timer sleeps.
struct FakeClock
{
    static inline int64_t now = 0;
    static inline std::vector<int> sleeps;

    static int64_t Now() { return now; }
    static int64_t Frequency() { return 1000000; }
    static void Sleep(int milliseconds)
    {
        // Sleeping has to move the clock, since Tick() checks the time again after each sleep and
        // would otherwise never see the minimum reached.
        sleeps.push_back(milliseconds);
        now += int64_t{milliseconds} * 1000;
    }
    // Adding 0.5 rounds to the nearest microsecond, so a product just below a whole number does
    // not lose one. This holds for non-negative times only.
    static void Advance(double seconds) { now += static_cast<int64_t>(seconds * 1e6 + 0.5); }
};

class OvTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A start other than 0 shows that times count from Start(), not from the zero of the
        // clock.
        FakeClock::now = 5000000;
        FakeClock::sleeps.clear();
        // The clock must be set before Start(), which takes its starting time from it.
        timer.SetClock({&FakeClock::Now, &FakeClock::Frequency, &FakeClock::Sleep});
        timer.Start();
    }

    OvTimer timer;
};

TEST_F(OvTimerTest, NoMinimumFrameTimeNeverSleeps)
{
    FakeClock::Advance(0.004);
    timer.Tick();
    EXPECT_TRUE(FakeClock::sleeps.empty());
    EXPECT_NEAR(timer.frameTime, 0.004, 1e-9);
}

TEST_F(OvTimerTest, ShortFrameSleepsTheRemainderThenChecksAgain)
{
    timer.minFrameTime = 0.01;
    FakeClock::Advance(0.004);
    timer.Tick();
    // trunc((0.01 - 0.004) x 999.9) = 5 ms, leaving 9 ms: one more sleep of at least 1 ms.
    ASSERT_EQ(FakeClock::sleeps.size(), 2u);
    EXPECT_EQ(FakeClock::sleeps[0], 5);
    // The missing 0.001 s x 999.9 truncates to 0 ms, which is raised to 1 so that the wait makes
    // progress.
    EXPECT_EQ(FakeClock::sleeps[1], 1);
    EXPECT_GE(timer.frameTime, 0.01);
    EXPECT_NEAR(timer.frameTime, 0.010, 1e-9);
}

TEST_F(OvTimerTest, LongStallIsClampedButRawTimeKept)
{
    timer.maxFrameTime = 0.1;
    FakeClock::Advance(0.5);
    timer.Tick();
    EXPECT_DOUBLE_EQ(timer.frameTime, 0.1);
    EXPECT_NEAR(timer.rawFrameTime, 0.5, 1e-9);
    // The total adds up the clamped time, not the 0.5 s that really passed.
    EXPECT_DOUBLE_EQ(timer.totalTime, 0.1);
    EXPECT_FLOAT_EQ(timer.frameTimeF, 0.1f);
    EXPECT_NEAR(timer.rawFrameTimeF, 0.5f, 1e-6);
}

TEST_F(OvTimerTest, FixedFrameTimeCountsEveryFrameTheSameWhateverItTook)
{
    timer.fixedFrameTime = 0.025;
    timer.maxFrameTime = 0.1;
    // One stall above the maximum, one very short frame and one in between: all count as 0.025,
    // giving 0.075 in total, while the raw time still follows the clock.
    for (double took : {0.5, 0.001, 0.07})
    {
        FakeClock::Advance(took);
        timer.Tick();
        EXPECT_DOUBLE_EQ(timer.frameTime, 0.025);
        EXPECT_NEAR(timer.rawFrameTime, took, 1e-9);
    }
    EXPECT_DOUBLE_EQ(timer.totalTime, 0.075);
}

TEST_F(OvTimerTest, FrameRateWindowRestartsAfterOneSecondWithOneAverageFrame)
{
    for (int frame = 0; frame < 49; ++frame)
    {
        FakeClock::Advance(0.02);
        timer.Tick();
    }
    EXPECT_NEAR(timer.fps, 50.0, 1e-6);
    EXPECT_EQ(timer.fpsFrames, 49);
    FakeClock::Advance(0.02);
    timer.Tick();  // the 50th frame completes the second
    EXPECT_NEAR(timer.fps, 50.0, 1e-6);
    // The window restarts with one frame of average length, 1.0 s / 50 = 0.02 s, so the rate stays
    // at 50 instead of jumping.
    EXPECT_EQ(timer.fpsFrames, 1);
    EXPECT_NEAR(timer.fpsTime, 0.02, 1e-9);
}

TEST_F(OvTimerTest, StoppedTimerDoesNotTickAndStartDoesNotClearSections)
{
    timer.BeginSection(7, "Work");
    FakeClock::Advance(0.003);
    timer.EndSection(7);
    timer.Stop();
    FakeClock::Advance(1.0);
    // A second has passed, but a stopped timer must not turn it into a frame.
    timer.Tick();
    EXPECT_EQ(timer.frameTime, 0.0);
    timer.Start();
    EXPECT_EQ(timer.Section(7).count, 1);
    EXPECT_DOUBLE_EQ(timer.totalTime, 0.0);
}

TEST_F(OvTimerTest, SecondsAndMillisecondsCountFromStart)
{
    FakeClock::Advance(1.2345);
    EXPECT_NEAR(timer.Seconds(), 1.2345, 1e-9);
    // 1234.5 ms is truncated, not rounded up.
    EXPECT_EQ(timer.Milliseconds(), 1234);
}

TEST_F(OvTimerTest, SectionStatistics)
{
    const double stretches[] = {0.004, 0.002, 0.006};
    for (double seconds : stretches)
    {
        timer.BeginSection(999, "Last");
        FakeClock::Advance(seconds);
        timer.EndSection(999);
    }
    const OvProfileSection& section = timer.Section(999);
    EXPECT_STREQ(section.label, "Last");
    EXPECT_EQ(section.count, 3);
    EXPECT_NEAR(section.total, 0.012, 1e-9);
    EXPECT_NEAR(section.average, 0.004, 1e-9);
    EXPECT_NEAR(section.first, 0.004, 1e-9);
    // Without the first stretch this is (0.002 + 0.006) / 2, which happens to equal the full
    // average 0.012 / 3.
    EXPECT_NEAR(section.averageWithoutFirst, 0.004, 1e-9);
    EXPECT_NEAR(section.minimum, 0.002, 1e-9);
    EXPECT_NEAR(section.maximum, 0.006, 1e-9);
    EXPECT_FALSE(section.active);
}

TEST_F(OvTimerTest, NestedBeginMeasuresOutermostAndBadIndicesAreIgnored)
{
    timer.BeginSection(3, "Outer");
    FakeClock::Advance(0.001);
    timer.BeginSection(3, "Inner");  // ignored: the section is active
    FakeClock::Advance(0.001);
    timer.EndSection(3);
    timer.EndSection(3);  // ignored: no longer active
    EXPECT_STREQ(timer.Section(3).label, "Outer");
    EXPECT_EQ(timer.Section(3).count, 1);
    EXPECT_NEAR(timer.Section(3).total, 0.002, 1e-9);

    timer.BeginSection(1000, "Out of range");
    timer.EndSection(1000);
    timer.BeginSection(-1, "Negative");
    timer.EndSection(-1);
    // Sections 999 and 0 stay untouched, so bad indices are dropped and not moved to the nearest
    // valid one.
    EXPECT_EQ(timer.Section(999).count, 0);
    EXPECT_EQ(timer.Section(0).count, 0);
    // An unused section starts with a huge minimum, so that the first real measurement falls below
    // it.
    EXPECT_DOUBLE_EQ(timer.Section(0).minimum, 1e10);
    EXPECT_STREQ(timer.Section(0).label, "");
}
}  // namespace
