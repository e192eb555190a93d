/*
 * Flies a homing bolt that drags loose bodies toward itself. Launch places it at the owner's
 * muzzle, aims and fires it, then adds a sensing sphere, a light, particles and a sound. Each
 * Update steers and moves the bolt and then brings the sphere along, and what the sphere meets
 * arrives in OnTrigger.
 */
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/WeaponParts.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kLightIntensity = 1.5f;

}  // namespace

// The sphere and particles are killed with the bolt, except while the world shuts down, when they
// are left alone.
CWeaponQuantumBolt::~CWeaponQuantumBolt()
{
    if (!OvWorld::s_ShuttingDown)
    {
        WeaponParts::KillChild(Trigger);
        for (OvActor* system : Particles)
            WeaponParts::KillChild(system);
    }
    Trigger = nullptr;
}

// Read once on first use, so a later change of the setting has no effect. Despite the key's name
// the value pulls.
float CWeaponQuantumBolt::PullStrength()
{
    static const float strength = *OvConfig::GetFloat(OvString("Weapons.QuantumBolt.PushKoef"), 150.0f);
    return strength;
}

void CWeaponQuantumBolt::Launch()
{
    kind = ActorKind::kProjectile;
    TakeModel();
    if (!Owner)
        return;
    // The order matters: muzzle offset first, then the ship's muzzle, then the ship's place in the
    // world.
    SetLocalMatrix(MuzzleOffset() * Owner->frontMuzzle * Owner->GetWorldMatrix());
    OvVector3 direction;
    Aim(direction, SteeringTarget, false);
    LaunchProjectile(&direction, nullptr, kProjectileSize);
    // The attachments below are made only for a bolt that is in a world.
    if (!world)
        return;
    Trigger = WeaponParts::AddSensingSphere(*this, kSphereRadius, kSphereFlags);
    if (*OvConfig::GetBool(OvString("Weapons.Light.Enabled"), true))
        Light = WeaponParts::AddLight(*this, kGreen, kLightRange, kLightIntensity);
    Particles[0] = CWeaponAssets::CopyParticles("Assets.Weapons.QuantumBolt1", *this);
    Particles[1] = CWeaponAssets::CopyParticles("Assets.Weapons.QuantumBolt2", *this);
    const OvVector3 at = GetWorldPosition();
    OvSound3D sound{OvString("Sounds.Weapons.QuantumBolt"), true};
    sound.SetPosition({at.x, at.y, at.z});
    sound.SetVelocity({});
    sound.Play(false);
}

void CWeaponQuantumBolt::Update()
{
    if (SteeringTarget && SteeringTarget->tuberDead)
        SteeringTarget = nullptr;  // a wreck is nothing to follow
    // The target is checked first, so that a dead craft is dropped before this frame's steering.
    SteerHoming(SteeringTarget);
    CWeapon::Update();
    // Comes after the base update so that the sphere takes the pose the bolt has reached in this
    // frame.
    WeaponParts::FollowPose(Trigger, *this);
}

void CWeaponQuantumBolt::OnTrigger(OvActor& other, CTrigger&)
{
    OvVector3 toBolt;
    // Craft are never pulled, nor is anything without a physics body.
    if (Dead || other.kind == ActorKind::kTuber || !other.physicHandle || !GetTuberServices().IsPushable(other))
        return;
    // The change is not multiplied by the frame time: each report adds the full strength.
    if (WeaponParts::Toward(other.GetWorldPosition(), GetWorldPosition(), toBolt))
        other.physicHandle->AddVelocityChange(toBolt * PullStrength(), false);
}
