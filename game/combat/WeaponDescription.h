#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvTexture;

// The weapon ids: 1 to 10 primary weapons, 11 to 20 mines, 21 the VaskEngine ability's
// explosion, 22 the cause recorded for a hard hit by the level. 0 means no weapon.
namespace WeaponId {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kPlasmaBolt = 1, kDoubleBolt = 2, kHomingMissile = 3, kQuantumBolt = 4, kSwarmer = 5,
                         kSlowingRocket = 6, kTranslocator = 7, kMinigun = 8, kFFG = 9, kNuclearWarhead = 10;
inline constexpr int32_t kContactMine = 11, kSingularityMine = 12, kHomingMine = 13, kProximityMine = 14,
                         kForceFieldMine = 15, kMotionMine = 16, kStealthMine = 17, kNukeMine = 18,
                         kElectricMine = 19, kEMPMine = 20;
inline constexpr int32_t kVaskEngine = 21;
inline constexpr int32_t kDynamicObject = 22;
inline constexpr int32_t kFirstWeapon = 1, kLastWeapon = 20;
inline constexpr int32_t kRecordCount = 23;

inline constexpr bool IsWeapon(int32_t id) { return id >= kFirstWeapon && id <= kLastWeapon; }
// The name that forms the id's configuration keys; empty for 0, 22 and ids outside the table.
const char* Name(int32_t id);
// The upper-case form of the race's death-message keys ("DYNAMICOBJECT" for 22); empty for 0.
const char* UpperCaseName(int32_t id);
}  // namespace WeaponId

// The tuning of one weapon, mine or the exploding ability, read from the "Weapons" configuration.
struct WeaponDescription
{
    OvString Name;  // empty in records 0 and 22
    float FireRate = 0.0f;  // shots per second
    int32_t PickupAmmo = 0;
    int32_t AmmoPerShot = 0;  // also the missiles of one Swarmer volley
    float Damage = 0.0f;      // of one hit, or per second for continuous damage
    float Speed = 0.0f;       // of a projectile or flying mine, units per second
    float HomingLockTime = 0.0f;  // 0 or less: no lock-on
    OvString DisplayName;
    int32_t Id = 0;
    bool IsPrimary = false;
    int32_t UnlockID = 0;
    float ActivationTime = 0.0f;   // seconds before a mine arms; the NukeMine's lifetime
    float EffectiveRadius = 0.0f;  // a mine's trigger radius; the NukeMine's blast radius
    float FireInterval = 0.0f;     // derived at load
    OvTexture* Picture = nullptr;  // the texture manager's
};

// The one table of weapon descriptions, indexed by weapon id 0 to 22. Filled by the start-up
// loading, or by the first name look-up when that comes earlier; read-only afterwards.
class CWeaponDescriptionManager
{
public:
    CWeaponDescriptionManager() = default;
    virtual ~CWeaponDescriptionManager() = default;

    // Reads every record again, pictures included.
    void Load();
    // The id of the record of exactly that name (case-sensitive), 0 when none; loads first.
    int32_t GetIdByName(const OvString& name);
    // The record of an id 0 to 22; other ids are the caller's fault.
    const WeaponDescription& Get(int32_t id) const { return Records[id]; }

    // How pictures are fetched: the texture manager's texture of that name, pinned to full
    // detail (the default texture when it is missing). Tests without a device install their own.
    using PictureLoader = OvTexture* (*)(const OvString& name);
    static PictureLoader SetPictureLoader(PictureLoader loader);

    bool Loaded = false;
    WeaponDescription Records[WeaponId::kRecordCount];

private:
    void LoadDescription(WeaponDescription& record);
};

extern CWeaponDescriptionManager gWeaponDescriptions;

// The HUD picture of a weapon 1 to 20; null for any other id (an empty slot asks for 0), so
// nothing is drawn.
OvTexture* GetWeaponPicture(int32_t id);
