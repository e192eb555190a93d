/*
 * Applies race cheats to a craft, builds the message that announces them, and holds the switches
 * that say which are on. ApplyRaceCheat sets ammo and turbo fields directly but sends the ability
 * cheats through the craft services, so an installed service decides what they do. It does not
 * touch the switches; keeping the applied state in step is up to the caller.
 */
#include "game/race/RaceCheats.h"

#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace
{
class StandInSwitches final : public CRaceCheatSwitches
{
public:
    // No cheat can be turned on here, yet the applied flags below are remembered.
    bool IsOn(int32_t) override { return false; }
    void SetOn(int32_t, bool) override {}
    bool IsApplied(int32_t cheat) override { return InRange(cheat) && applied[cheat]; }
    void SetApplied(int32_t cheat, bool on) override
    {
        if (InRange(cheat))
            applied[cheat] = on;
    }

private:
    static bool InRange(int32_t cheat) { return cheat >= 0 && cheat < RaceCheatCount; }
    bool applied[RaceCheatCount] = {};
};

CRaceCheatSwitches* installed = nullptr;

// Indexed by cheat number, so the order must follow the cheat constants.
const char* const kLabels[RaceCheatCount] = {"",          "Unlimited Ammo", "Infinite Turbo", "Vask Engine",
                                             "Quad Damage", "Invisibility",  "Invulnerability"};
}  // namespace

CRaceCheatSwitches& GetRaceCheatSwitches()
{
    static StandInSwitches standIn;
    return installed ? *installed : standIn;
}

CRaceCheatSwitches* SetRaceCheatSwitches(CRaceCheatSwitches* switches)
{
    CRaceCheatSwitches* previous = installed;
    installed = switches;
    return previous;
}

OvString RaceCheatMessage(int32_t cheat, bool on)
{
    OvString text("Cheat Mode ");
    // Cheat mode itself and unknown numbers get no label: "Cheat Mode ON", against "Cheat Mode
    // Quad Damage ON".
    if (cheat > RaceCheatMode && cheat < RaceCheatCount)
        text.AppendText(kLabels[cheat]).AppendText(" ");
    return text.AppendText(on ? "ON" : "OFF");
}

void ApplyRaceCheat(CTuber& craft, int32_t cheat, bool on)
{
    // The four ability cheats, in cheat order from the Vask engine on.
    static constexpr int32_t kAbilities[] = {CTuberServices::kAbilityVaskEngine, CTuberServices::kAbilityQuadDamage,
                                             CTuberServices::kAbilityInvisibility,
                                             CTuberServices::kAbilityInvulnerability};
    // Ability cheats index the table above by their distance from RaceCheatVaskEngine, so a cheat
    // added before RaceCheatCount needs an entry there too, or the read runs past its end.
    if (cheat == RaceCheatUnlimitedAmmo)
        craft.unlimitedAmmo = on ? 1 : 0;
    else if (cheat == RaceCheatInfiniteTurbo)
    {
        craft.infiniteTurbo = on ? 1 : 0;
        // Fills the turbo at once; switching off leaves the energy as it is.
        if (on)
            craft.turboEnergy = craft.turboMaximum;
    }
    else if (cheat >= RaceCheatVaskEngine && cheat < RaceCheatCount)
        GetTuberServices().SwitchAbility(craft, kAbilities[cheat - RaceCheatVaskEngine], on);
}
