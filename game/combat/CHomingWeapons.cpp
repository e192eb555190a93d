/*
 * Flies four kinds of lock-following rockets and carries out their hits, on one shared base. A
 * launch poses the rocket at its owner's muzzle and gives it a body, then adds the parts its class
 * wants: particles, light, trail, sensing sphere, engine sound. Every update steers toward
 * LockedTarget, runs the base weapon update and moves the parts that need placing by hand.
 * Contacts go through Hit, which lets a rocket act once, and then to the class's own effect and
 * explosion requests. Sphere reports push or pull loose bodies on the way without ending the
 * flight.
 */
#include "game/combat/CHomingWeapons.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/combat/WeaponParts.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

constexpr float kOwnLightRange = 30.0f;
// The swarmer's trail (and its light) sit this far below the missile.
constexpr float kSwarmerTrailDrop = -4.0f;

// The localized explosion types of the rockets' hits.
constexpr int32_t kRocketHit = 1;
constexpr int32_t kTranslocation = 4;
constexpr int32_t kSlowingHit = 6;

OvSoundVector ToSound(const OvVector3& v) { return {v.x, v.y, v.z}; }

// The kind tag guards the cast. Null means "not a craft", and the hit handlers pass it on as an
// explosion without a target.
CTuber* AsCraft(OvActor& actor) { return actor.kind == ActorKind::kTuber ? static_cast<CTuber*>(&actor) : nullptr; }

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------

CHomingRocket::~CHomingRocket()
{
    // The children are actors of the world too, so during its shutdown they are left to it and
    // only the pointers are dropped.
    if (!OvWorld::s_ShuttingDown)
    {
        WeaponParts::KillChild(Particles);
        WeaponParts::KillChild(Trail);
        WeaponParts::KillChild(Trigger);
    }
    Particles = nullptr;
    Trail = nullptr;
    Trigger = nullptr;
    // The sound is no actor of the world, so it is stopped and deleted here even during shutdown.
    if (EngineSound)
    {
        EngineSound->Stop();
        delete EngineSound;
        EngineSound = nullptr;
    }
}

bool CHomingRocket::LightsEnabled() { return *OvConfig::GetBool(OvString("Weapons.Light.Enabled"), true) != 0; }

// Row 2 is the forward axis: a rocket at (0, 0, 100) facing (0, 0, 1) gives (0, 0, 99).
OvVector3 CHomingRocket::HitPoint() const { return GetWorldPosition() - GetWorldMatrix().Row(2); }

float CHomingRocket::Damage() const { return Description ? Description->Damage : 0.0f; }

// Without an owner there is no muzzle, so the rocket gets its kind but neither pose nor flight.
void CHomingRocket::LaunchRocket(float halfSize, const OvVector3* angularVelocity)
{
    kind = ActorKind::kProjectile;
    if (!Owner)
        return;
    SetLocalMatrix(Owner->frontMuzzle * Owner->GetWorldMatrix());
    // No aiming: the rocket leaves along the owner's nose and the lock does the rest.
    LaunchProjectile(nullptr, angularVelocity, halfSize);
}

void CHomingRocket::PlayLaunchSound(const char* name, const OvVector3& position)
{
    OvSound3D sound{OvString(name), true};
    sound.SetPosition(ToSound(position));
    sound.SetVelocity({});
    sound.Play(false);
}

// Overwrites EngineSound without releasing an earlier one, so call it once per rocket. The sound
// is placed before Play so that the loop starts at the rocket.
void CHomingRocket::StartEngineSound(const char* name, const OvVector3& velocity)
{
    EngineSound = new OvSound3D(OvString(name), false);
    PlaceEngineSound(velocity);
    EngineSound->Play(true);
}

// Does nothing without a sound, which lets a rocket launched outside a world still run its
// updates.
void CHomingRocket::PlaceEngineSound(const OvVector3& velocity)
{
    if (!EngineSound)
        return;
    EngineSound->SetPosition(ToSound(GetWorldPosition()));
    EngineSound->SetVelocity(ToSound(velocity));
}

// Leaves Trail null when there is no world; later users must test it.
void CHomingRocket::AddTrail(float segmentSeconds, int32_t segments, float width, float head, float tail)
{
    if (!world)
        return;
    auto* trail = new OvTrail;
    trail->Setup(CWeaponAssets::TrailMaterial(), 1.0f, 1.0f, 1.0f, 1.0f, segmentSeconds, segments, width, head, tail);
    trail->SetParent(this);
    world->AddActor(trail);
    Trail = trail;
}

void CHomingRocket::AddOwnLight(const float* colour)
{
    if (LightsEnabled())
        Light = WeaponParts::AddLight(*this, colour, kOwnLightRange, 1.0f);
}

// Works opposite to AddOwnLight: the light is made in either case and only its range depends on
// the switch, so callers can still move it.
void CHomingRocket::AddTemplateLight(const char* name)
{
    Light = CWeaponAssets::CopyLight(name, *this);
    // With the weapon lights on, the rocket's glow comes from its particles, not a light.
    if (Light && LightsEnabled())
        Light->range = 0.0f;
}

void CHomingRocket::AddTrigger(float radius, uint16_t flags)
{
    Trigger = WeaponParts::AddSensingSphere(*this, radius, flags);
}

// The sphere keeps its old pose until this runs, so the classes that have one call it in every
// Update.
void CHomingRocket::PlaceTrigger() { WeaponParts::FollowPose(Trigger, *this); }

// A false return leaves the rocket flying: its owner and other objects' spheres do not use it up.
bool CHomingRocket::Hit(OvActor& other)
{
    if (Dead || &other == Owner)
        return false;
    if (other.kind == ActorKind::kTrigger)
        return false;  // another object's sensing volume: nothing solid was hit
    if (parent)
        Detach();
    Kill();
    SetCollisionEnabled(false);
    // Dead turns away further contacts, and the OnTrigger handlers test it too, so two contacts in
    // one step still give one explosion.
    Dead = 1;
    return true;
}

// Nothing is damaged directly: the damage travels with the explosion request, which is made for a
// loose body or the level as well, then with a null target.
void CHomingRocket::MissileHit(OvActor& other, float push)
{
    if (!Hit(other))
        return;
    CTuber* target = AsCraft(other);
    if (!target)
        Push(other, GetWorldMatrix().Row(2), push);
    RequestLocalizedExplosion(HitPoint(), Owner, Damage(), target, kRocketHit, Id);
}

// The strength is a change of velocity and not a force, so the body's mass does not weaken it.
void CHomingRocket::Push(OvActor& other, const OvVector3& direction, float strength)
{
    if (other.kind == ActorKind::kTuber || !other.physicHandle || !GetTuberServices().IsPushable(other))
        return;
    other.physicHandle->AddVelocityChange(direction * strength, false);
}

// ---- Homing missile -------------------------------------------------------------------------

void CWeaponHomingMissile::Launch()
{
    SetLifeTime(kLifeTime);
    LaunchRocket(kHalfSize, nullptr);
    if (!world)
        return;
    Particles = CWeaponAssets::CopyParticles("Assets.Weapons.HomingMissile1", *this);
    AddTemplateLight("Assets.Weapons.HomingMissile");
    AddTrail(0.1f, 4, 0.3f, 1.0f, 0.1f);
    PlayLaunchSound("Sounds.Weapons.StandardRocketLaunch", GetWorldPosition());
    StartEngineSound("Sounds.Weapons.StandardRocketEngine", {});
}

void CWeaponHomingMissile::OnTeleported()
{
    if (Trail)
        Trail->Stop();  // no ribbon across the jump
}

void CWeaponHomingMissile::Update()
{
    // Steering comes first so that the base update works with this frame's course; the sound is
    // placed last, with the resulting position and velocity.
    SteerHoming(LockedTarget);
    CWeapon::Update();
    PlaceEngineSound(Velocity);
}

void CWeaponHomingMissile::OnContact(OvActor& other) { MissileHit(other, kPush); }

// ---- Swarmer --------------------------------------------------------------------------------

void CWeaponSwarmer::Launch()
{
    // The pose is set here although LaunchRocket sets it again: the spin below is read from the
    // forward axis, which must already be the muzzle's.
    kind = ActorKind::kProjectile;
    if (Owner)
        SetLocalMatrix(Owner->frontMuzzle * Owner->GetWorldMatrix());
    const OvVector3 spin = GetWorldMatrix().Row(2) * (SpinSign() * kRollSpeed);
    LaunchRocket(kHalfSize, &spin);
    if (world)
    {
        AddTrail(0.1f, 4, 0.2f, 0.2f, 0.1f);
        // The offset is in the missile's own frame, so as the missile rolls the ribbon circles the
        // flight path and draws a spiral.
        if (Trail)
            Trail->SetLocalMatrix(OvMatrixTranslation(0.0f, kSwarmerTrailDrop, 0.0f));
        AddTemplateLight("Assets.Weapons.Swarmer");
        if (Light)
            Light->SetLocalMatrix(OvMatrixTranslation(0.0f, kSwarmerTrailDrop, 0.0f));
    }
    if (Owner)
        PlayLaunchSound("Sounds.Weapons.SwarmerLaunch", Owner->GetWorldPosition());
    // Only missile 0 starts the volley; if the others did so too, each would set off another one.
    if (VolleyIndex == 0 && Owner)
        CTuberWeapons::StartSwarmerLaunch(*Owner);
}

void CWeaponSwarmer::Update()
{
    SteerHoming(LockedTarget);
    OvVector3 along;
    // Homing bends the path, so the roll axis is taken anew from the velocity. Without a usable
    // direction the earlier spin stays.
    if (WeaponParts::Toward({}, Velocity, along))
    {
        const OvVector3 spin = along * (SpinSign() * kRollSpeed);
        SetAngularVelocity(spin.x, spin.y, spin.z);
    }
    CWeapon::Update();
}

void CWeaponSwarmer::OnContact(OvActor& other) { MissileHit(other, kPush); }

// ---- Slowing rocket -------------------------------------------------------------------------

float CWeaponSlowingRocket::PullStrength()
{
    // Copied at the first call, so a later change of the setting does not reach rockets in the
    // same run; 150 is the fallback.
    static const float strength = *OvConfig::GetFloat(OvString("Weapons.SlowingRocket.PushKoef"), 150.0f);
    return strength;
}

void CWeaponSlowingRocket::Launch()
{
    modelName = OvString("Weapons.Models.SlowingRocket");
    modelFlag = 1;
    LaunchRocket(kHalfSize, nullptr);
    if (!world)
        return;
    Particles = CWeaponAssets::CopyParticles("Assets.Weapons.SlowingRocket", *this);
    static const float kColour[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    AddOwnLight(kColour);
    AddTrigger(kTriggerRadius, kTriggerFlags);
    PlayLaunchSound("Sounds.Weapons.SlowingRocketLaunch", GetWorldPosition());
    StartEngineSound("Sounds.Weapons.SlowingRocketEngine", {});
}

void CWeaponSlowingRocket::Update()
{
    SteerHoming(LockedTarget);
    CWeapon::Update();
    // Placed after the base update, so the sphere takes the pose the rocket has then.
    PlaceTrigger();
    PlaceEngineSound({});
}

void CWeaponSlowingRocket::OnContact(OvActor& other)
{
    if (!Hit(other))
        return;
    CTuber* target = AsCraft(other);
    // An invulnerable craft keeps its speed and weapons but is still named as the target of the
    // explosion below.
    if (target && !target->invulnerable)
    {
        // A craft without a body counts as standing still. Otherwise (100, 0, 0) becomes (30, 0,
        // 0).
        const OvVector3 v = target->physicHandle ? target->physicHandle->GetLinearVelocity() : OvVector3{};
        const OvVector3 slowed = v * kSlowFactor;
        target->SetLinearVelocity(slowed.x, slowed.y, slowed.z);
        const ScreenPulseState& pulse = GetScreenPulse();
        // The pulse is asked for only on the local player's craft, and only when no other pulse is
        // running or waiting, so it never replaces one.
        if (target->localPlayer && pulse.current == 0 && pulse.requested == 0)
            RequestScreenPulse(ScreenPulse::kSlowingRocket);
        CTuberWeapons::SetWeaponsDisabled(*target, true);
        // Back to zero at each such hit, so a second rocket does not carry on from the first one's
        // count.
        target->slowingRocketDisableTimer = 0.0f;
    }
    else if (!target)
        Push(other, GetWorldMatrix().Row(2), kLoosePush);
    RequestLocalizedExplosion(HitPoint(), Owner, Damage(), target, kSlowingHit, Id);
}

// The direction runs from the body to the rocket, which turns the push into a pull. Crafts are
// filtered out by Push.
void CWeaponSlowingRocket::OnTrigger(OvActor& other, CTrigger&)
{
    OvVector3 toRocket;
    if (Dead || !WeaponParts::Toward(other.GetWorldPosition(), GetWorldPosition(), toRocket))
        return;
    Push(other, toRocket, PullStrength());
}

// ---- Translocator ---------------------------------------------------------------------------

void CWeaponTranslocator::Launch()
{
    LaunchRocket(kHalfSize, nullptr);
    if (!world)
        return;
    Particles = CWeaponAssets::CopyParticles("Assets.Weapons.TranslocatorAura1", *this);
    static const float kColour[4] = {1.0f, 0.5f, 0.1f, 1.0f};
    AddOwnLight(kColour);
    AddTrigger(kTriggerRadius, kTriggerFlags);
    PlayLaunchSound("Sounds.Weapons.TranslocatorLaunch", GetWorldPosition());
    StartEngineSound("Sounds.Weapons.TranslocatorEngine", Velocity);
}

void CWeaponTranslocator::Update()
{
    SteerHoming(LockedTarget);
    // Clears any spin in every update, so the rocket's body does not keep turning from an earlier
    // step.
    if (physicHandle)
        physicHandle->SetAngularVelocity({});
    // Uses the nominal speed along the nose instead of Velocity; without a description the sound
    // counts as still.
    PlaceEngineSound(GetWorldMatrix().Row(2) * (Description ? Description->Speed : 0.0f));
    PlaceTrigger();
    CWeapon::Update();
}

void CWeaponTranslocator::OnContact(OvActor& other)
{
    if (!Hit(other))
        return;
    CTuber* victim = AsCraft(other);
    if (!victim)
    {
        RequestLocalizedExplosion(HitPoint(), Owner, Damage(), nullptr, kTranslocation, Id);
        Push(other, GetWorldMatrix().Row(2), kLoosePush);
        return;
    }
    // The first of two requests, both naming the victim, so one hit asks for its damage twice.
    // This one lies at the rocket itself, not at HitPoint.
    RequestLocalizedExplosion(GetWorldPosition(), Owner, Damage(), victim, kTranslocation, Id);
    if (!Owner)
        return;
    // Must come before the swap: it marks the owner's present place, where the victim is about to
    // appear.
    RequestLocalizedExplosion(Owner->GetWorldPosition(), Owner, Damage(), victim, kTranslocation, Id);
    // Set inside the physics report; both bodies take their new places at the next sync.
    const OvMatrix victimPlace = victim->GetLocalMatrix();
    // The whole matrix changes hands, facing included. The copy taken above is needed because this
    // line overwrites the victim's place before the owner receives it.
    victim->SetLocalMatrix(Owner->GetLocalMatrix());
    Owner->SetLocalMatrix(victimPlace);
}

// The reverse of the slowing rocket's handler: the direction runs from the rocket to the body, so
// the body is driven outward.
void CWeaponTranslocator::OnTrigger(OvActor& other, CTrigger&)
{
    OvVector3 away;
    if (Dead || !WeaponParts::Toward(GetWorldPosition(), other.GetWorldPosition(), away))
        return;
    Push(other, away, kSpherePush);
}
