#pragma once

#include <cstdint>

#include "game/race/CRaceSetup.h"

struct LapRecord
{
    int32_t place = 0;       // at the end of the lap
    float lapTime = 0.0f;    // seconds
    float turboSpent = 0.0f; // turbo used during the lap / the craft's turbo capacity
};

// Championship points for places, and what each slot did lap by lap.
class RaceStatistics
{
public:
    static constexpr int32_t kPointPlaces = 5;
    static constexpr int32_t kRecordedLaps = 20;

    // Reads the points table.
    RaceStatistics();

    // Points for places 1..5 from "game.PointsTable.1" .. "game.PointsTable.5" (default 0).
    void LoadPointsTable();
    // 0 for a place outside 1..5.
    int32_t PointsForPlace(int32_t place) const;

    // Stores the lap the slot's craft has just completed (its completed-lap count L, 1..20) as
    // record L of the slot; other laps, slots outside 0..5 and slots without a craft are skipped.
    void RecordLap(int32_t slotIndex);
    // Record `lap` (1..20) of a slot; null outside.
    const LapRecord* GetLapRecord(int32_t slotIndex, int32_t lap) const;

private:
    int32_t pointsTable[kPointPlaces] = {};
    LapRecord lapRecords[kParticipantCount][kRecordedLaps];
};

// The one statistics object of the program, constructed before main.
extern RaceStatistics gRaceStatistics;
