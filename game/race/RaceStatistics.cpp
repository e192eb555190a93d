/*
 * Turns finishing places into points from a configured table and keeps one record per slot and
 * lap, copied from the craft when a lap ends. Places and laps count from 1, the arrays from 0.
 */
#include "game/race/RaceStatistics.h"

#include "Engine/foundation/OvConfig.h"
#include "game/race/CTuber.h"

RaceStatistics gRaceStatistics;

RaceStatistics::RaceStatistics() { LoadPointsTable(); }

void RaceStatistics::LoadPointsTable()
{
    for (int32_t place = 1; place <= kPointPlaces; ++place)
    {
        OvString key("game.PointsTable.");
        key.AppendNumber(static_cast<uint32_t>(place), 1, 10, false);
        pointsTable[place - 1] = *OvConfig::GetInt(key, 0);
    }
}

int32_t RaceStatistics::PointsForPlace(int32_t place) const
{
    if (place < 1 || place > kPointPlaces)
        return 0;
    return pointsTable[place - 1];
}

void RaceStatistics::RecordLap(int32_t slotIndex)
{
    const CRaceParticipant* participant = gRaceSetup.GetParticipant(slotIndex);
    if (!participant || !participant->craft)
        return;
    const CTuber& craft = *participant->craft;
    const int32_t lap = craft.completedLaps;
    // Checked before indexing: lap 20 goes to index 19, and lap 21 is dropped. Recording the same
    // lap again overwrites it.
    if (lap < 1 || lap > kRecordedLaps)
        return;
    LapRecord& record = lapRecords[slotIndex][lap - 1];
    record.place = participant->place;
    record.lapTime = craft.lastLapTime;
    // A craft without turbo capacity spent none of it.
    record.turboSpent = craft.turboMaximum > 0.0f ? craft.turboUsedThisLap / craft.turboMaximum : 0.0f;
}

const LapRecord* RaceStatistics::GetLapRecord(int32_t slotIndex, int32_t lap) const
{
    // Only the range is checked, so a lap that was never recorded still gives a non-null record,
    // with zeros.
    if (slotIndex < 0 || slotIndex >= kParticipantCount || lap < 1 || lap > kRecordedLaps)
        return nullptr;
    return &lapRecords[slotIndex][lap - 1];
}
