#pragma once

#include <cstdint>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

// One AI opponent type: a name, a level (1 easy, 2 medium, 3 hard) and a ship of the catalogue.
struct AIProfile
{
    OvString name;
    int32_t level = 1;
    OvString ship;
};

// A 15-bit random value, 0..32767.
using AIRandomSource = int32_t (*)();

// The AI opponents a race can take, and per level a pool of display names ("AI_Easy_<n>",
// "AI_Medium_<n>", "AI_Hard_<n>"). Filled once at start-up after the ship catalogue.
class AIProfileCatalogue
{
public:
    static AIProfileCatalogue& Get();

    AIProfileCatalogue() = default;
    AIProfileCatalogue(const AIProfileCatalogue&) = delete;
    AIProfileCatalogue& operator=(const AIProfileCatalogue&) = delete;

    // Reads "AIProfiles.List.Names" (up to its first empty field) and each profile's ship and
    // level, then the three name pools from the localization table.
    void Load();
    // Appends a profile; a name inserted twice is found as its first entry.
    void Insert(const OvString& profileName, const AIProfile& profile);

    // The profiles of `level`, in bucket order, whose ship the current profile may use.
    void ListUnlockedForLevel(OvList<const AIProfile*>& list, int32_t level) const;
    // `count` display names of `level`, without repetition until the pool runs out, then "UI: AI".
    void PickRandomNames(OvStringList& list, int32_t level, int32_t count);

    // The profile of that name, else the first in bucket order; null only when there is none.
    const AIProfile* FindOrFirst(const OvString& profileName);

    OvHashMap<AIProfile>& Profiles() { return profiles; }
    const OvStringList& Pool(int32_t level) const { return pools[PoolIndex(level)]; }

    // One value of the front end's random source (0..32767): the pilot names and the instant
    // race's set-up draw from it.
    static int32_t DrawRandom();
    // Null restores the runtime generator. Returns the source it replaces.
    static AIRandomSource SetRandomSource(AIRandomSource source);

private:
    static int32_t PoolIndex(int32_t level) { return level >= 1 && level <= 3 ? level - 1 : 0; }

    OvHashMap<AIProfile> profiles;
    OvStringList pools[3];
};

// Makes the race draw its AI display names from the catalogue's pools; the player's name still
// comes from the profile list.
void InstallAIProfileFrontEnd();
