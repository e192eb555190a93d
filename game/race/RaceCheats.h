#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class CTuber;

// The race cheats of the player's craft. The cheat-mode switch sets all six others at once.
enum RaceCheat : int32_t
{
    RaceCheatMode = 0,
    RaceCheatUnlimitedAmmo,
    RaceCheatInfiniteTurbo,
    RaceCheatVaskEngine,
    RaceCheatQuadDamage,
    RaceCheatInvisibility,
    RaceCheatInvulnerability,
    RaceCheatCount,
};

// Where the race's cheat handler finds the cheat switches (typed in the front end's hidden key
// sequences) and its record of what it applied last. The front end installs the one that owns
// them; until then a stand-in keeps every switch off.
class CRaceCheatSwitches
{
public:
    virtual ~CRaceCheatSwitches() = default;

    virtual bool IsOn(int32_t cheat) = 0;
    virtual void SetOn(int32_t cheat, bool on) = 0;
    virtual bool IsApplied(int32_t cheat) = 0;
    virtual void SetApplied(int32_t cheat, bool on) = 0;
};

CRaceCheatSwitches& GetRaceCheatSwitches();
// Null restores the stand-in. Returns the switches it replaces (null: the stand-in).
CRaceCheatSwitches* SetRaceCheatSwitches(CRaceCheatSwitches* switches);

// The announcement of a switched cheat: "Cheat Mode ON", "Cheat Mode Infinite Turbo OFF", ...
OvString RaceCheatMessage(int32_t cheat, bool on);

// Switches one effect cheat on the craft: the unlimited-ammo and infinite-turbo flags (a full
// turbo tank when switched on) or the craft's abilities. The cheat-mode switch itself does nothing.
void ApplyRaceCheat(CTuber& craft, int32_t cheat, bool on);
