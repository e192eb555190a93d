/*
 * Sums race results into one row per participant slot, sorts the rows into standings and tests for
 * a tournament win. The order is Reset, Accumulate for the participants of each race, Rank, then
 * HasMinWins. Accumulate leaves the standings alone, so without a new Rank the win test sees the
 * old order. The count of races won is only cleared and read here.
 */
#include "game/frontend/TournamentStats.h"

#include "Engine/foundation/OvDebug.h"
#include "game/frontend/CTournamentManager.h"

namespace
{
// The row must have a participant; Rank skips the rows without one.
bool IsHuman(const TournamentStatsRow& row) { return row.participant->kind == ParticipantHuman; }

// Whether `row` goes before `entry` in the standings.
bool Beats(const TournamentStatsRow& row, const TournamentStatsRow& entry)
{
    if (row.score != entry.score)
        return row.score > entry.score;
    if (IsHuman(row))
        return true;
    return !IsHuman(entry) && entry.time > row.time;
}
}  // namespace

TournamentStats& TournamentStats::Get()
{
    static TournamentStats stats;
    return stats;
}

void TournamentStats::Reset(const TournamentRecord* record)
{
    tournament = record;
    standings.Clear();
    for (TournamentStatsRow& row : rows)
        row = {};
    raceWins = 0;
}

void TournamentStats::Accumulate(const CRaceParticipant* participant)
{
    if (participant == nullptr || participant->index < 0 || participant->index >= kParticipantCount)
    {
        OvDebugTrace("tournament statistics: no participant slot %d, result not counted\n",
                     participant ? participant->index : -1);
        return;
    }
    TournamentStatsRow& row = rows[participant->index];
    row.participant = participant;
    row.score += participant->points;
    row.frags += participant->frags;
    row.time += participant->raceTime;
}

void TournamentStats::Rank()
{
    // Insertion into a small array keeps the order rule in one place; the list is filled after.
    const TournamentStatsRow* ranked[kParticipantCount];
    int32_t count = 0;
    for (const TournamentStatsRow& row : rows)
    {
        if (row.participant == nullptr)
            continue;
        int32_t at = 0;
        // A row goes in front of the first entry it beats, so full ties between AIs keep index
        // order. Scores 10, 30, 20 become 10, then 30 10, then 30 20 10.
        while (at < count && !Beats(row, *ranked[at]))
            ++at;
        for (int32_t i = count; i > at; --i)
            ranked[i] = ranked[i - 1];
        ranked[at] = &row;
        ++count;
    }
    standings.RecycleAll();
    for (int32_t i = 0; i < count; ++i)
        standings.PushBack(*ranked[i]);
}

bool TournamentStats::HasMinWins() { return HasMinWins(CTournamentManager::Get().campaignDifficulty); }

bool TournamentStats::HasMinWins(int32_t difficulty)
{
    if (tournament == nullptr)
        return false;
    // With no more than one entry the leader is not looked at, and the number of wins alone
    // decides.
    if (standings.Count() > 1 && standings.Front().participant->kind != ParticipantHuman)
        return false;
    return raceWins >= tournament->MinWins(difficulty);
}
