#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "game/combat/CWeaponClasses.h"

class OvNewParticleSystem;
class OvSound3D;
class OvTrail;

// The rockets of the primary slot that follow the craft their owner had locked when it fired.
// Each flies from the front muzzle along the owner's nose, carries its own look (particles, light,
// trail, engine sound) and reacts to its hit in its own way; none falls back to the bolts' hit.
// The children and the engine sound belong to the rocket and go with it.
class CHomingRocket : public CHomingWeapon
{
public:
    ~CHomingRocket() override;

    // The explosion point of a hit: one unit behind the nose.
    OvVector3 HitPoint() const;
    // Whether the craft's lights switch of the weapons is on (read at every launch).
    static bool LightsEnabled();

    OvNewParticleSystem* Particles = nullptr;  // owned
    OvSound3D* EngineSound = nullptr;          // owned
    OvTrail* Trail = nullptr;                  // owned
    CTrigger* Trigger = nullptr;               // owned

protected:
    // Kind, place and body: the muzzle times the owner's world, flying along its own forward axis.
    void LaunchRocket(float halfSize, const OvVector3* angularVelocity);
    // The launch sound at `position`, played once and let go.
    static void PlayLaunchSound(const char* name, const OvVector3& position);
    // The looping engine sound, kept, at the rocket with `velocity`.
    void StartEngineSound(const char* name, const OvVector3& velocity);
    void PlaceEngineSound(const OvVector3& velocity);
    // A white ribbon behind the rocket with the trail set-up values.
    void AddTrail(float segmentSeconds, int32_t segments, float width, float head, float tail);
    // A light of mode 2 and range 30 in `colour` (four values), when the weapon lights are on.
    void AddOwnLight(const float* colour);
    // The copy of a light template, range 0 while the weapon lights are on.
    void AddTemplateLight(const char* name);
    // The sensing sphere of `radius`, group 8, that follows the rocket and reports `flags`.
    void AddTrigger(float radius, uint16_t flags);
    void PlaceTrigger();
    // The common start of a hit: false for a dead rocket or its owner; else the rocket dies.
    bool Hit(OvActor& other);
    // The missiles' hit: a craft is the target, a loose body is pushed along the flight by `push`.
    void MissileHit(OvActor& other, float push);
    // A loose pushable body (never a craft) gets a velocity change of `direction` x `strength`.
    static void Push(OvActor& other, const OvVector3& direction, float strength);
    float Damage() const;
};

class CWeaponHomingMissile : public OvRecycled<CWeaponHomingMissile, CHomingRocket>
{
public:
    static constexpr float kHalfSize = 3.0f;
    static constexpr float kLifeTime = 20.0f;
    static constexpr float kPush = 300.0f;

    void OnTeleported() override;
    void Update() override;
    void Launch() override;
    void OnContact(OvActor& other) override;
};

// One missile of a volley: the first starts its owner's volley, which fires the others; even and
// odd missiles roll about their flight path in opposite senses.
class CWeaponSwarmer : public OvRecycled<CWeaponSwarmer, CHomingRocket>
{
public:
    static constexpr float kHalfSize = 1.35f;
    static constexpr float kRollSpeed = 50.0f;
    static constexpr float kPush = 200.0f;

    explicit CWeaponSwarmer(uint32_t index) noexcept : VolleyIndex(index) {}
    void Update() override;
    void Launch() override;
    void OnContact(OvActor& other) override;
    // +1 for an even volley index, -1 for an odd one.
    float SpinSign() const { return VolleyIndex % 2 == 0 ? 1.0f : -1.0f; }

    uint32_t VolleyIndex = 0;
};

// It slows the craft it hits to 0.3 of its speed and switches its weapons off for a while; on its
// way it draws loose bodies it passes toward itself.
class CWeaponSlowingRocket : public OvRecycled<CWeaponSlowingRocket, CHomingRocket>
{
public:
    static constexpr float kHalfSize = 1.0f;
    static constexpr float kTriggerRadius = 30.0f;
    static constexpr float kSlowFactor = 0.3f;
    static constexpr float kLoosePush = 100.0f;
    // The sphere reports a body as it leaves: one pull for every body the rocket passes.
    static constexpr uint16_t kTriggerFlags = 2;

    void Update() override;
    void Launch() override;
    void OnContact(OvActor& other) override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
    // "Weapons.SlowingRocket.PushKoef", read once.
    static float PullStrength();
};

// It swaps places between its owner and the craft it hits, damaging the victim twice; on its way
// it pushes loose bodies out of its sphere.
class CWeaponTranslocator : public OvRecycled<CWeaponTranslocator, CHomingRocket>
{
public:
    static constexpr float kHalfSize = 1.0f;
    static constexpr float kTriggerRadius = 50.0f;
    static constexpr float kLoosePush = 50.0f;
    static constexpr float kSpherePush = 25.0f;
    static constexpr uint16_t kTriggerFlags = 7;

    void Update() override;
    void Launch() override;
    void OnContact(OvActor& other) override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
};
