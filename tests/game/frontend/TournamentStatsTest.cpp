/*
 * Checks how race results add up into tournament standings and when the tournament counts as won.
 * Each test writes results into participant records owned by the fixture, hands them one by one to
 * Accumulate and then calls Rank, which rebuilds the standings the assertions read. The totals
 * live in the shared stats object and carry over from one race to the next until Reset, so the
 * table-driven tests reset before each case. The win check also reads the tournament record given
 * to Reset, whose minimum wins are set per difficulty.
 */
#include "game/frontend/TournamentStats.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/frontend/CTournamentManager.h"

namespace
{
struct RaceResult
{
    int32_t index;
    int32_t kind;
    int32_t points;
    float time;
};

// Six participant records of their own and a tournament whose minimum wins the tests set.
class TournamentStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t i = 0; i < kParticipantCount; ++i)
            participants.push_back(std::make_unique<CRaceParticipant>(i));
        // The stats keep using this record after the call: a later test changes minWins following
        // Reset and expects HasMinWins to see the new value.
        stats.Reset(&record);
    }

    void Feed(const std::vector<RaceResult>& results)
    {
        for (const RaceResult& result : results)
        {
            // The result's index is also the position in participants, so it must lie between 0
            // and 5.
            CRaceParticipant& participant = *participants[result.index];
            participant.kind = result.kind;
            participant.points = result.points;
            participant.raceTime = result.time;
            // One frag per race makes the frag total equal the number of races fed, 2 after two
            // calls of Feed.
            participant.frags = 1;
            stats.Accumulate(&participant);
        }
        stats.Rank();
    }

    std::vector<int32_t> Order()
    {
        std::vector<int32_t> order;
        for (const TournamentStatsRow& row : stats.standings)
            order.push_back(row.participant->index);
        return order;
    }

    std::vector<std::unique_ptr<CRaceParticipant>> participants;
    TournamentRecord record;
    TournamentStats stats;
};

TEST_F(TournamentStatsTest, StandingsOrderByScoreThenPlayerThenTimeThenIndex)
{
    constexpr int32_t H = ParticipantHuman, A = ParticipantAIMedium;
    struct Case
    {
        const char* what;
        std::vector<RaceResult> results;
        std::vector<int32_t> order;
    } cases[] = {
        {"higher score first", {{0, H, 10, 100.0f}, {1, A, 30, 300.0f}, {2, A, 20, 50.0f}}, {1, 2, 0}},
        {"equal score: player first whatever the times", {{1, A, 30, 100.0f}, {0, H, 30, 900.0f}}, {0, 1}},
        {"equal AIs: smaller time first", {{2, A, 30, 310.5f}, {3, A, 30, 305.2f}}, {3, 2}},
        {"equal AIs, equal times: index order", {{4, A, 30, 300.0f}, {1, A, 30, 300.0f}, {0, H, 5, 1.0f}}, {1, 4, 0}},
        {"rows without results are left out", {{5, A, 1, 1.0f}}, {5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        stats.Reset(&record);
        Feed(c.results);
        EXPECT_EQ(Order(), c.order);
    }
}

TEST_F(TournamentStatsTest, RacesAddUpAndRankingAgainRebuilds)
{
    Feed({{0, ParticipantHuman, 10, 100.0f}, {1, ParticipantAIEasy, 8, 90.0f}});
    Feed({{0, ParticipantHuman, 2, 100.5f}, {1, ParticipantAIEasy, 8, 90.0f}});
    ASSERT_EQ(stats.standings.Count(), 2);
    EXPECT_EQ(Order(), (std::vector<int32_t>{1, 0}));
    // Rows are addressed by participant index and standings by rank: with 12 points against 16 the
    // player ranks second, yet still sits in rows[0].
    const TournamentStatsRow& player = stats.rows[0];
    EXPECT_EQ(player.score, 12);
    EXPECT_EQ(player.frags, 2);
    EXPECT_FLOAT_EQ(player.time, 200.5f);

    stats.Accumulate(nullptr);  // skipped, with a trace
    // Index 6 is one past the six slots 0 to 5, so it has no row to add to and the ranking must
    // stay at two entries.
    CRaceParticipant stray(6);
    stats.Accumulate(&stray);
    stats.Rank();
    EXPECT_EQ(stats.standings.Count(), 2);
}

TEST_F(TournamentStatsTest, TheWinNeedsTheLeadAndTheMinimumWins)
{
    constexpr int32_t H = ParticipantHuman, A = ParticipantAIHard;
    struct Case
    {
        const char* what;
        int32_t minWins;
        int32_t raceWins;
        std::vector<RaceResult> results;
        bool won;
    } cases[] = {
        {"minimum 0, player leading", 0, 0, {{0, H, 30, 1.0f}, {1, A, 20, 1.0f}}, true},
        {"player leading, too few wins", 2, 1, {{0, H, 30, 1.0f}, {1, A, 20, 1.0f}}, false},
        {"enough wins, AI leading", 1, 3, {{0, H, 20, 1.0f}, {1, A, 30, 1.0f}}, false},
        {"a lone AI entry is no leader test", 0, 0, {{1, A, 30, 1.0f}}, true},
        {"after a reset, minimum 0", 0, 0, {}, true},
        {"after a reset, minimum 1", 1, 0, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        stats.Reset(&record);
        record.minWins[1] = c.minWins;
        Feed(c.results);
        // Assigned last, after Reset and Feed, so that the value under test is the one HasMinWins
        // reads.
        stats.raceWins = c.raceWins;
        EXPECT_EQ(stats.HasMinWins(1), c.won);
    }

    // The difficulty picks its own minimum; none is met without a tournament.
    stats.Reset(&record);
    record.minWins[0] = 0;
    record.minWins[2] = 1;
    EXPECT_TRUE(stats.HasMinWins(0));
    EXPECT_FALSE(stats.HasMinWins(2));
    stats.Reset(nullptr);
    EXPECT_FALSE(stats.HasMinWins(0));
}
}  // namespace
