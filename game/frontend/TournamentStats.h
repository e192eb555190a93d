#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "game/race/CRaceSetup.h"

struct TournamentRecord;

// What one participant has gathered over the races of a tournament.
struct TournamentStatsRow
{
    const CRaceParticipant* participant = nullptr;  // null while the row has no results
    int32_t score = 0;
    int32_t frags = 0;
    float time = 0.0f;  // seconds
};

// The tournament standings: the six participants' points, frags and race times added up race by
// race, and ranked. The results screen feeds it; the campaign decides the win with it.
class TournamentStats
{
public:
    static TournamentStats& Get();

    TournamentStats() = default;
    TournamentStats(const TournamentStats&) = delete;
    TournamentStats& operator=(const TournamentStats&) = delete;

    // Starts the statistics of `record` from nothing: no rows, no standings, no race won.
    void Reset(const TournamentRecord* record);
    // Adds a participant's race points, frags and race time to the row of its index; a null
    // participant or an index outside 0..5 is skipped with a trace.
    void Accumulate(const CRaceParticipant* participant);
    // Rebuilds the standings: score first; at equal score the player before any AI, and an AI
    // before another only with a strictly smaller total time; otherwise index order.
    void Rank();
    // The win test at the campaign difficulty of the tournament manager.
    bool HasMinWins();
    // The win test at a campaign difficulty: the player leads the standings (or nobody else is
    // in them) and has won at least the tournament's minimum number of races. False without a
    // tournament.
    bool HasMinWins(int32_t difficulty);

    const TournamentRecord* tournament = nullptr;
    TournamentStatsRow rows[kParticipantCount];
    OvList<TournamentStatsRow> standings;
    int32_t raceWins = 0;  // races of this tournament the player won
};
