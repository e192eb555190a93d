#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvString.h"

class CTuber;
class CAgent;

enum RaceType : int32_t
{
    RaceTypeStandard = 0,
    RaceTypeTimeTrial = 1,
    RaceTypeLastOne = 2,
};

enum ParticipantKind : int32_t
{
    ParticipantOpen = 0,
    ParticipantAIEasy = 1,
    ParticipantAIMedium = 2,
    ParticipantAIHard = 3,
    ParticipantHuman = 4,
};

inline constexpr int32_t kParticipantCount = 6;

struct TeamColor
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

// One race slot: who takes part, and what the race writes back about them.
class CRaceParticipant
{
public:
    explicit CRaceParticipant(int32_t index);

    // Clears what a race writes: the craft and agent links and the results.
    void ResetRaceStats();
    // Kinds 1 to 4 take part; every counter of the set-up looks only at these.
    bool IsActive() const { return kind >= ParticipantAIEasy && kind <= ParticipantHuman; }
    bool IsAI() const { return kind >= ParticipantAIEasy && kind <= ParticipantAIHard; }

    int32_t index;
    int32_t kind = ParticipantOpen;
    int32_t team = 0;  // equal numbers are team mates; the player is team 1
    OvString shipName;
    OvString displayName;
    CTuber* craft = nullptr;  // while a race runs; not owned
    CAgent* agent = nullptr;  // the AI driver while a race runs; owned by the AI kernel
    int32_t place = 0;        // 1 = leading
    int32_t frags = 0;
    uint8_t won = 0;
    float raceTime = 0.0f;
    float bestLap = 0.0f;  // 0 while no lap was completed
    int32_t points = 0;
};

// The next or current race: map, laps, rules, options, difficulty and the six slots. The front
// end fills it, the race reads it, and the end-of-race screens read the results in its slots.
class CRaceSetup
{
public:
    // Reads the six team colours; the slots start open.
    CRaceSetup();
    ~CRaceSetup();
    CRaceSetup(const CRaceSetup&) = delete;
    CRaceSetup& operator=(const CRaceSetup&) = delete;

    // Every slot open: no names, kind 0, team 0, results cleared.
    void Reset();
    // Reset, then slot 0 is the player: the current profile's name, human, team 1.
    void ResetWithPlayer();
    // Sets kind, ship and team of one slot and keeps its display name. Null for an index outside
    // 0..5 (nothing is changed).
    CRaceParticipant* SetParticipant(int32_t index, int32_t kind, const OvString& shipName, int32_t team);
    // Gives the AI slots 1..5 without a display name one of the names drawn for the difficulty.
    void AssignAINames();

    int32_t CountActive() const;
    // Active slots whose craft exists and has (or has not) finished; a slot without a craft is
    // counted by neither.
    int32_t CountFinished() const;
    int32_t CountUnfinished() const;
    // The first active participant in slot order holding `place`, or null.
    CRaceParticipant* FindByPlace(int32_t place) const;

    // Slot 0..5; null outside.
    CRaceParticipant* GetParticipant(int32_t index) const;

    // Team n (1..6) has colour n - 1. "game.TeamColors.TeamColor<n>" holds "red,green,blue" in
    // 0..255; a missing or unparsable field counts as 0.
    void LoadTeamColors();

    OvString mapName;
    int32_t lapCount = 0;
    int32_t raceType = RaceTypeStandard;
    uint8_t instantRace = 0;
    uint8_t dynamics = 0;
    uint8_t weapons = 0;
    uint8_t unlimitedTurbo = 0;
    int32_t difficulty = 1;  // 1 easy, 2 medium, 3 hard
    uint8_t slotFlags[kParticipantCount] = {};  // kept for the single-race screen only
    TeamColor teamColors[kParticipantCount];

private:
    int32_t CountWithCraft(bool finished) const;

    std::unique_ptr<CRaceParticipant> participants[kParticipantCount];
};

// The one set-up of the program, constructed before main.
extern CRaceSetup gRaceSetup;
