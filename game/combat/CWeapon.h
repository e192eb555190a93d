#pragma once

#include <cstdint>

#include "Engine/world/OvActor.h"

class CTrigger;
class CTuber;
class OvLight;
struct WeaponDescription;

namespace ActorKind {
inline constexpr int32_t kProjectile = 9;
inline constexpr int32_t kMine = 11;
}  // namespace ActorKind

// The base of every projectile, mine and front field: an actor of its owner's world that the
// factory fills with id, owner and description before its Launch places it. It ends by its
// lifetime or by killing itself on a hit; a hit becomes an explosion request.
class CWeapon : public OvActor
{
public:
    // Mines are boxes of these half extents unless their class sets its own.
    static constexpr float kDefaultMineHalfSize = 1.5f;
    static constexpr float kMineLifeTime = 20.0f;

    // noexcept: a pooled object never needs the allocator's cleanup path.
    CWeapon() noexcept;
    // Outside world teardown: lets go of its target, leaves its owner's mine list and kills its
    // light. During teardown the others may be gone already, so it touches none of them.
    ~CWeapon() override;

    // Once per frame: lets go of a dead target, bobs, spins and keeps a projectile's velocity.
    void Update() override;

    // Places the weapon in its owner's world once the factory has filled id, owner and description.
    virtual void Launch() {}
    // A physics contact with another actor. By default only a projectile touching the weapon
    // destroys it (a mine shot by a bolt).
    virtual void OnContact(OvActor& other);
    // An actor overlaps the trigger this weapon owns.
    virtual void OnTrigger(OvActor& other, CTrigger& trigger) {}

    // The aim of a shot: the nearest enemy in the bolt cone ahead (or behind), else the owner's
    // forward axis (reversed backward). `target` gets the enemy or null.
    void Aim(OvVector3& direction, CTuber*& target, bool backward) const;
    // A dynamic box of half extent `size` flying along `direction` (the weapon's own forward axis
    // when null) at the description's speed, added to the owner's world without gravity.
    void LaunchProjectile(const OvVector3* direction, const OvVector3* angularVelocity, float size);
    // Turns the velocity toward an enemy within about 45 degrees of the nose.
    void SteerHoming(const CTuber* target);
    // Locks on `target`, or with null on the owner's completed lock; true when a craft was locked.
    bool LockTarget(CTuber* target);
    void ReleaseTarget();
    // Places the weapon behind its owner as a mine: kind 11, 20 seconds, a static (or dynamic)
    // box, and a small light of `lightColour` (four values) unless it is null.
    void DropMine(const OvString& modelName, const float* lightColour);
    // Ends the weapon inside a physics report: dead, out of its parent where it is in the world,
    // killed and no longer colliding.
    void Die();

    const WeaponDescription& Desc() const { return *Description; }

    uint8_t Dead = 0;
    OvVector3 SpawnPosition;
    uint8_t SpinEnabled = 0;
    int32_t SpinAxis = 1;
    float SpinSpeed = 0.5f;
    uint8_t BobEnabled = 0;
    int32_t BobAxis = 1;
    float BobFrequency = 4.0f;
    float BobAmplitude = 1.0f;
    uint8_t HasMineSize = 0;
    OvVector3 MineSize;
    OvLight* Light = nullptr;  // owned: killed with the weapon
    OvVector3 Velocity;
    OvVector3 SurfaceNormal;
    float PathFraction = 0.0f;
    float MineDropOffset = 0.0f;
    uint8_t DynamicMine = 0;
    uint8_t AlignToPath = 0;
    int32_t Id = 0;
    CTuber* Owner = nullptr;  // not owned
    const WeaponDescription* Description = nullptr;
    CTuber* LockedTarget = nullptr;  // not owned
    float MarkerTimer = 0.0f;        // written by the HUD only
};

// The physics group of projectiles and of mines.
inline constexpr uint16_t kProjectileGroup = 3;
inline constexpr uint16_t kMineGroup = 4;
