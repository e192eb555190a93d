#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "game/combat/CMineWeapons.h"
#include "game/combat/CWeapon.h"

// The shared behaviour of the weapon classes: projectiles fly from the owner's front muzzle and
// queue a localized explosion on what they hit; homing projectiles follow their locked target;
// mines (in their own header) are dropped behind the owner. Each class below comes from its own
// pool.

class CProjectileWeapon : public CWeapon
{
public:
    // Half extent of the projectile's box.
    static constexpr float kProjectileSize = 0.5f;

    void Launch() override;
    void OnContact(OvActor& other) override;

protected:
    // The muzzle the shot leaves from, in the owner's frame.
    virtual OvMatrix MuzzleOffset() const;
    // Bolts aim at the nearest enemy in the narrow cone ahead; homing weapons fly straight.
    virtual bool AimsAtEnemies() const { return true; }
    // The shot's model, or null for a class drawn without one.
    virtual const char* ModelName() const { return nullptr; }
    // The model of ModelName(), where the class has one.
    void TakeModel();
};

// The base of the homing rockets (CHomingWeapons.h): they steer toward their locked target.
class CHomingWeapon : public CProjectileWeapon
{
public:
    void Update() override;

protected:
    bool AimsAtEnemies() const override { return false; }
};

// The straight energy shots: a hit dies, pushes a loose body along the flight and queues a
// localized explosion on what it hit.
class CBoltWeapon : public CProjectileWeapon
{
public:
    void OnContact(OvActor& other) override;

protected:
    // The velocity change a loose body gets along the bolt's flight.
    virtual float PushStrength() const { return 100.0f; }
    virtual int32_t HitType() const { return 0; }
    // The direction a hit body is pushed.
    virtual OvVector3 PushAxis() const;
    // Whether a shot-down projectile is also handled by the weapon base.
    virtual bool RunsBaseContact() const { return true; }
};

class CWeaponPlasmaBolt : public OvRecycled<CWeaponPlasmaBolt, CBoltWeapon>
{
protected:
    const char* ModelName() const override { return "Weapons.Models.StandardLaser"; }
};
class CWeaponDoubleBolt : public OvRecycled<CWeaponDoubleBolt, CBoltWeapon>
{
public:
    static constexpr float kSideOffset = 1.0f;
    explicit CWeaponDoubleBolt(bool frontFlag) noexcept : Front(frontFlag) {}
    uint8_t Front = 1;  // the first of the pair leaves on the right

protected:
    OvMatrix MuzzleOffset() const override;
    OvVector3 PushAxis() const override;
    bool RunsBaseContact() const override { return false; }
    const char* ModelName() const override { return "Weapons.Models.DoubleBolt"; }
};
// The charge before a quantum bolt: it sits at its owner's nose, shrinking from scale 10 to 3,
// and fires the bolt once the charge time has passed. An owner that died meanwhile fires nothing.
class CWeaponPreBolt : public OvRecycled<CWeaponPreBolt, CWeapon>
{
public:
    static constexpr float kChargeTime = 1.0f;
    void Launch() override;
    void Update() override;
    float Age = 0.0f;
    float ChargeTime = kChargeTime;

private:
    void Release();
};
// The charged shot: it follows the enemy it was aimed at, glows green and draws loose bodies it
// passes toward itself.
class CWeaponQuantumBolt : public OvRecycled<CWeaponQuantumBolt, CBoltWeapon>
{
public:
    static constexpr float kSphereRadius = 30.0f;
    // The sphere reports a body as it leaves: one pull for every body the bolt passes.
    static constexpr uint16_t kSphereFlags = 2;
    static constexpr float kLightRange = 80.0f;

    ~CWeaponQuantumBolt() override;
    void Launch() override;
    void Update() override;
    void OnTrigger(OvActor& other, CTrigger& trigger) override;
    // "Weapons.QuantumBolt.PushKoef", read once.
    static float PullStrength();

    CTuber* SteeringTarget = nullptr;  // not owned
    CTrigger* Trigger = nullptr;       // owned
    OvActor* Particles[2] = {};        // owned

protected:
    float PushStrength() const override { return 400.0f; }
    const char* ModelName() const override { return "Weapons.Models.QuantumBolt"; }
    int32_t HitType() const override { return 2; }
};
class CWeaponMiniGun : public OvRecycled<CWeaponMiniGun, CProjectileWeapon>
{
public:
    static constexpr float kBarrelOffset = 0.8f;
    explicit CWeaponMiniGun(uint8_t barrelFlag) noexcept : Barrel(barrelFlag) {}
    // Every round flashes the craft's muzzles.
    void Launch() override;
    uint8_t Barrel = 0;

protected:
    OvMatrix MuzzleOffset() const override;
};
// The field in front of its craft: it rides on the owner's nose for one fire interval.
class CWeaponFrontFieldGenerator : public OvRecycled<CWeaponFrontFieldGenerator, CWeapon>
{
public:
    void Launch() override;
};
class CWeaponNuclearWarhead : public OvRecycled<CWeaponNuclearWarhead, CProjectileWeapon>
{
protected:
    bool AimsAtEnemies() const override { return false; }
};

// One shot of a craft: creates the weapon object or objects of `id` (1 to 20; any other id
// creates nothing), fills id, owner and description, launches them, locks the owner's completed
// lock for the homing weapons, lists mines on their owner and keeps projectiles from colliding
// with their owner. `extra` is a Swarmer missile's index in its volley, or 1 for the quantum bolt
// a charge fires.
void FireWeapon(CTuber* tuber, int32_t id, uint32_t extra);
