#pragma once

// A race world with the combat installed: the craft fixture of the race tests, a weapon table of
// known values, the race's hooks and craft services from the combat, and helpers that place
// crafts and walls.

#include "game/combat/CCombatServices.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CPlayGamePhase.h"
#include "tests/game/race/TuberTestSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Round numbers the tests can reckon with.
inline constexpr const char* kTestWeaponsIni =
    "[PlasmaBolt]\nFireRate=4\nPickupAmmo=40\nAmmoPerShot=1\nDamage=20\nSpeed=400\nIsPrimary=1\n"
    "[DoubleBolt]\nFireRate=2\nPickupAmmo=30\nAmmoPerShot=2\nDamage=15\nSpeed=300\nIsPrimary=1\n"
    "[HomingMissile]\nFireRate=1\nPickupAmmo=8\nAmmoPerShot=1\nDamage=80\nSpeed=250\nHomingLockTime=1.0\nIsPrimary=1\n"
    "[QuantumBolt]\nFireRate=0.5\nPickupAmmo=5\nAmmoPerShot=1\nDamage=120\nSpeed=600\nIsPrimary=1\n"
    "[Swarmer]\nFireRate=0.5\nPickupAmmo=12\nAmmoPerShot=4\nDamage=30\nSpeed=220\nHomingLockTime=1.5\nIsPrimary=1\n"
    "[SlowingRocket]\nFireRate=1\nPickupAmmo=6\nAmmoPerShot=1\nSpeed=260\nHomingLockTime=1.0\nIsPrimary=1\n"
    "[Translocator]\nFireRate=0.5\nPickupAmmo=3\nAmmoPerShot=1\nSpeed=300\nHomingLockTime=1.5\nIsPrimary=1\n"
    "[Minigun]\nFireRate=10\nPickupAmmo=150\nAmmoPerShot=1\nDamage=6\nSpeed=700\nIsPrimary=1\n"
    "[FFG]\nFireRate=0.25\nPickupAmmo=2\nAmmoPerShot=1\nDamage=150\nIsPrimary=1\n"
    "[NuclearWarhead]\nFireRate=0.2\nPickupAmmo=1\nAmmoPerShot=1\nDamage=400\nSpeed=150\nIsPrimary=1\n"
    "[ContactMine]\nFireRate=2\nPickupAmmo=10\nAmmoPerShot=1\nDamage=80\nActivationTime=0.5\nEffectiveRadius=3\n"
    "[SingularityMine]\nFireRate=1\nPickupAmmo=3\nAmmoPerShot=1\nDamage=40\nActivationTime=1\nEffectiveRadius=40\n"
    "[HomingMine]\nFireRate=1\nPickupAmmo=4\nAmmoPerShot=1\nDamage=90\nSpeed=2\nActivationTime=1\nEffectiveRadius=30\n"
    "[ProximityMine]\nFireRate=1\nPickupAmmo=6\nAmmoPerShot=1\nDamage=90\nActivationTime=1\nEffectiveRadius=5\n"
    "[ForceFieldMine]\nFireRate=1\nPickupAmmo=3\nAmmoPerShot=1\nDamage=20\nActivationTime=0.5\nEffectiveRadius=12\n"
    "[MotionMine]\nFireRate=1\nPickupAmmo=4\nAmmoPerShot=1\nDamage=70\nActivationTime=1\nEffectiveRadius=5\n"
    "[StealthMine]\nFireRate=1\nPickupAmmo=5\nAmmoPerShot=1\nDamage=100\nActivationTime=1\nEffectiveRadius=4\n"
    "[NukeMine]\nFireRate=0.2\nPickupAmmo=1\nAmmoPerShot=1\nDamage=300\nActivationTime=3\nEffectiveRadius=120\n"
    "[ElectricMine]\nFireRate=1\nPickupAmmo=4\nAmmoPerShot=1\nDamage=60\nActivationTime=1\nEffectiveRadius=20\n"
    "[EMPMine]\nFireRate=1\nPickupAmmo=4\nAmmoPerShot=1\nActivationTime=1\nEffectiveRadius=20\n"
    "[VaskEngine]\nFireRate=1\nDamage=50\nEffectiveRadius=25\n";

inline void LoadTestWeapons()
{
    OvConfig::LoadText(OvString("Weapons"), kTestWeaponsIni, static_cast<int32_t>(std::strlen(kTestWeaponsIni)));
    gWeaponDescriptions.Load();
}

// A static box of the level (group 0) across the tube, its near face `distance` from the origin
// along z (negative: behind).
class WallActor : public OvActor
{
public:
    explicit WallActor(float distance)
    {
        modelFlag = 0;
        const float z = distance + (distance >= 0.0f ? 0.5f : -0.5f);
        SetPosition(0.0f, 0.0f, z);
        physicModel.physicsType = OvPhysicModel::kStaticBox;
        physicModel.explicitSize = 1;
        physicModel.size[0] = physicModel.size[1] = 20.0f;
        physicModel.size[2] = 0.5f;
        physicModel.group = 0;
    }
};

// A loose dynamic box of the world (a plain actor), 2 units wide, of that collision group.
class CrateActor : public OvActor
{
public:
    CrateActor(const OvVector3& position, uint16_t group)
    {
        modelFlag = 0;
        SetPosition(position);
        physicModel.physicsType = OvPhysicModel::kDynamicBox;
        physicModel.explicitSize = 1;
        physicModel.size[0] = physicModel.size[1] = physicModel.size[2] = 1.0f;
        physicModel.group = group;
        physicModel.gravity = 0;
    }
};

class CombatWorldFixture : public TuberWorldFixture
{
protected:
    void SetUp() override
    {
        TuberWorldFixture::SetUp();
        LoadTestWeapons();
        CPlayGamePhase& race = CPlayGamePhase::Get();
        race.setup = nullptr;
        race.playerTuber = nullptr;
        InstallCombat(race);
        GetTuberServices().raceState = RaceState::kRacing;
        gRaceSetup.weapons = 1;
        SafetyLock::Reset();  // one participant so far: released
        ClearExplosionRequests();
    }
    void TearDown() override
    {
        ClearExplosionRequests();
        CPlayGamePhase::Get().playerTuber = nullptr;
        UninstallCombat(CPlayGamePhase::Get());
        TuberWorldFixture::TearDown();
    }

    // A craft of a new participant of that kind and team, at `position` facing +z.
    CTuber* AddCraft(int32_t index, int32_t kind, int32_t team, const OvVector3& position)
    {
        CRaceParticipant* participant = gRaceSetup.SetParticipant(index, kind, OvString("Hawk"), team);
        auto* craft = new CTuber(participant);
        craft->SetPosition(position);
        map->AddActor(craft);
        return craft;
    }
    // The player's craft at the origin.
    CTuber* AddPlayer()
    {
        auto* craft = new CTuber(human);
        map->AddActor(craft);
        return craft;
    }

    // The actors of the map of that kind, in id order.
    template <typename T = OvActor>
    std::vector<T*> ActorsOfKind(int32_t kind)
    {
        std::vector<T*> found;
        for (const auto& entry : map->AllActors())
            if (entry.value->kind == kind && !entry.value->dead)
                found.push_back(static_cast<T*>(entry.value));
        std::sort(found.begin(), found.end(), [](const T* a, const T* b) { return a->id < b->id; });
        return found;
    }
};
