#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "game/frontend/CProfile.h"
#include "game/race/CRaceSetup.h"

struct AIProfile;
class AIProfileCatalogue;
class MapCatalogue;
struct TournamentRecord;

// The map and lap count a race line falls back on.
inline const char* const DefaultTournamentMap = "Nano Factory (day)";
inline constexpr int32_t DefaultTournamentLaps = 5;

// One race of a tournament, from "Campaign.Tournament<i>.Map<k>".
struct TournamentMapEntry
{
    static constexpr int32_t kLapTimeCount = 5;

    // Reads the race line `key` ("map,type,laps") and `key` + ":LapTime"; every fault is traced
    // and replaced by its fallback. The record's opponents must be read already; the map must be
    // one of the catalogue's names, exactly.
    void Load(const OvString& key, const TournamentRecord& record, int32_t raceNumber, MapCatalogue& catalogue);
    // The lap count of this entry's race type for a given count: last-one races take one lap per
    // opponent, the others the given count unless it is 0.
    int32_t ResolveLaps(int32_t givenLaps, const OvString& key, const TournamentRecord& record) const;
    // What a tournament time trial runs on: `targets` holds the map's first-lap times for race
    // difficulties 1..3 and its two reductions; each is replaced by this entry's value where
    // that is not negative.
    void ApplyLapTimes(float targets[kLapTimeCount]) const;

    int32_t number = 0;  // 1 marks the tournament's first race
    int32_t raceType = RaceTypeStandard;
    OvString map;
    int32_t laps = DefaultTournamentLaps;
    // The time trial's first-lap allowance for race difficulties 1..3, then its two decrements;
    // a negative value leaves the map's own value in force.
    float lapTimes[kLapTimeCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
};

// One opponent of a tournament, from "Campaign.Tournament<i>.AI<k>".
struct TournamentAIEntry
{
    const AIProfile* profile = nullptr;  // never null in a loaded record
    int32_t team = 2;
    OvString displayName;  // empty: a random pilot name is drawn on the first race
};

// One tournament of the campaign: its races in order, its opponents, what winning it asks for
// and what it unlocks (the raw comma-separated id lists).
struct TournamentRecord
{
    // Reads tournament `tournamentNumber` of the "Campaign" configuration, checking map and
    // profile names against the two catalogues. False, with a trace, when the record cannot be
    // played (an unlock id outside 0..999, no races): the campaign leaves it out.
    bool Load(int32_t tournamentNumber, MapCatalogue& maps, AIProfileCatalogue& profiles);
    // Minimum wins of a campaign difficulty (outside 0..2: easy).
    int32_t MinWins(int32_t difficulty) const;

    int32_t unlockId = 0;
    int32_t number = 0;
    OvString name;
    OvList<TournamentMapEntry> maps;
    OvList<TournamentAIEntry> opponents;
    int32_t minWins[3] = {};
    OvString description;
    OvString descriptionImage;
    OvString unlockMaps;
    OvString unlockTubers;
    OvString unlockTournament;
    OvString unlockWorlds;
    OvString unlockWeapons;
    OvString unlockHistories;
    OvString unlockStories;
};

// The campaign's tournaments, read once at start-up, and the progress of the running one: which
// tournament, which race, the campaign difficulty and the player's ship. The game is in
// tournament mode exactly while a current tournament is set. Progress is not saved: after a
// restart no tournament runs.
class CTournamentManager
{
public:
    static CTournamentManager& Get();

    CTournamentManager() = default;
    virtual ~CTournamentManager() = default;
    CTournamentManager(const CTournamentManager&) = delete;
    CTournamentManager& operator=(const CTournamentManager&) = delete;

    // The tournaments of "Campaign.List.Count", checked against the game's map and AI profile
    // catalogues (loaded before). A tournament that cannot be played is left out with a trace.
    void LoadCampaign();
    void LoadCampaign(MapCatalogue& maps, AIProfileCatalogue& profiles);

    // Makes `tournament` current on its first race with no ship chosen and fresh statistics.
    // False, with a trace and nothing changed, for null or a tournament without races.
    bool StartTournament(TournamentRecord* tournament);
    // The race under the cursor; null while no tournament runs.
    TournamentMapEntry* GetCurrentMapEntry();
    // The next race: true when there is one. Past the last race the tournament is finished and
    // "profiles.sav" written; false then, and at once while no tournament runs.
    bool AdvanceToNextMap();
    // Applies the win when the tournament's minimum-wins test passes, then ends it. Writes no file.
    void FinishTournament();
    // Ends the running tournament: nothing unlocked, nothing written.
    void AbandonTournament();

    // The ship the player flies in every race of the running tournament (the shipyard writes
    // `tournamentShip`).
    OvString GetTournamentShip() const { return tournamentShip; }
    bool InTournament() const { return currentTournament != nullptr; }

    // Sets the current profile's flags of `table` for each id of a comma-separated list; an empty
    // field is id 0, ids outside 0..999 are skipped. Nothing while "build.Options.DisableUnlock"
    // is on or no profile is current.
    static void ApplyUnlockList(ProfileTable table, const OvString& list);
    // The current tournament's ".UnlockMaps" and the catalogued maps of its races into the
    // current profile's map table.
    void UnlockTournamentMaps();

    OvString tournamentShip;
    OvList<TournamentRecord> tournaments;
    TournamentRecord* currentTournament = nullptr;
    int32_t campaignDifficulty = 0;  // 0 easy, 1 medium, 2 hard
    // The opponents' display names of the running tournament, drawn on its first race.
    OvStringList opponentNames;

private:
    // The campaign difficulty as an index of the profile's difficulty tables.
    int32_t DifficultyIndex() const;

    int32_t currentRace = 0;  // index into the current tournament's races
    MapCatalogue* mapCatalogue = nullptr;  // the one the campaign was checked against
};
