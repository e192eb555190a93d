#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "game/combat/CWeaponClasses.h"

class OvSound3D;
class OvTrail;

// Fast small rounds, alternately from two barrels with a random spread. A hit is a bolt's hit
// (pushes a loose body, a small explosion one unit behind the nose), then the weapon base's.
class CWeaponMiniGun : public OvRecycled<CWeaponMiniGun, CBoltWeapon>
{
public:
    static constexpr float kLifeTime = 20.0f;
    static constexpr float kHalfSize = 1.0f;

    explicit CWeaponMiniGun(uint8_t barrelFlag) noexcept : Barrel(barrelFlag) {}
    void Launch() override;

    // The barrel offsets ("tuber.Minigun.X1".."Z2") in the muzzle frame, the spread
    // ("tuber.Minigun.Random") and two draws of the random numbers (0..32767): where the round
    // leaves, relative to the muzzle.
    static OvVector3 BarrelOffset(bool firstBarrel, int32_t r1, int32_t r2);

    uint8_t Barrel = 1;  // 1 first barrel, 0 second

protected:
    int32_t HitType() const override { return 3; }
    OvVector3 HitPoint() const override;
};

// The field in front of its craft for one fire interval: it grows, holds and shrinks, burns every
// craft in its damage sphere each frame and pushes loose bodies, crafts included, away from its
// centre. Contacts are ignored; everything happens in its trigger's reports.
class CWeaponFrontFieldGenerator : public OvRecycled<CWeaponFrontFieldGenerator, CWeapon>
{
public:
    static constexpr uint16_t kFieldGroup = 11;
    static constexpr uint16_t kTriggerGroup = 9;
    static constexpr float kFieldDensity = 10000.0f;

    struct Settings
    {
        float frontDistance, upDistance, fieldRadius, damageRadius, pushRadius, fadeInTime, fadeOutTime,
            pushStrength;
    };
    static const Settings& Tuning();
    // The size factor 0..1 at an age with that much lifetime left. The fade-in and fade-out are
    // not blended: a field too short for both drops from the first ramp to the second at once.
    static float SizeFactor(float age, float remaining, const Settings& settings);

    CWeaponFrontFieldGenerator() noexcept = default;
    ~CWeaponFrontFieldGenerator() override;

    void Launch() override;
    void Update() override;
    void OnContact(OvActor&) override {}
    void OnTrigger(OvActor& other, CTrigger& trigger) override;

    OvSound3D* FieldSound = nullptr;  // owned
    OvActor* OuterLayer = nullptr;    // owned: killed with the field
    CTrigger* Trigger = nullptr;      // owned: killed with the field

private:
    // The field's place: ahead of and above the owner as it is now.
    OvMatrix Placement() const;
};

// An unguided rocket whose hit on anything but its owner requests the large nuke explosion.
// Running out of time ends it without one.
class CWeaponNuclearWarhead : public OvRecycled<CWeaponNuclearWarhead, CWeapon>
{
public:
    static constexpr float kHalfSize = 1.0f;
    static constexpr float kBlastRadius = 600.0f;
    static constexpr float kLightRange = 30.0f;

    CWeaponNuclearWarhead() noexcept = default;
    ~CWeaponNuclearWarhead() override;

    void Launch() override;
    void Update() override;
    void OnContact(OvActor& other) override;

    OvSound3D* EngineSound = nullptr;  // owned
    OvTrail* Trail = nullptr;          // owned: killed with the warhead
};
