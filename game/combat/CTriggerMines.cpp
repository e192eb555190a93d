/*
 * Drops the mines and decides when they go off. A Launch places the model through DropMine, then
 * adds the helpers its kind needs: a sensing sphere, a trail, a hum. A mine goes off in two ways:
 * a body touches it (OnContact), or its sphere reports a craft (OnTrigger), which counts only once
 * the mine is armed. Dead guards both ways, so a mine explodes once however many reports arrive in
 * a tick. The sphere and the hum are separate objects in world space, so a mine that moves must
 * call FollowMine after its own update.
 */
#include <cmath>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CMineWeapons.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"

namespace {

constexpr uint16_t kTriggerReports = 1 | 2 | 4;  // enter, leave and stay
constexpr float kTriggerDensity = 10.0f;
constexpr float kTrailSegmentTime = 0.05f;
constexpr int32_t kTrailSegments = 4;
constexpr const char* kHumSound = "Sounds.Mines.HomingMine";

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

OvString MineModel(const char* name) { return OvString("Weapons.Models.").ConcatText(name); }

OvSoundVector AsSoundVector(const OvVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

CMineWeapon::~CMineWeapon()
{
    // While the world shuts down the two actors are left alone and only the pointers are dropped.
    // The hum belongs to the mine alone and is freed in either case.
    if (!OvWorld::s_ShuttingDown)
    {
        for (OvActor* piece : {static_cast<OvActor*>(Trigger), static_cast<OvActor*>(Trail)})
            if (piece)
            {
                piece->Detach();
                piece->Kill();
            }
    }
    Trigger = nullptr;
    Trail = nullptr;
    if (Hum)
    {
        Hum->Stop();
        delete Hum;
        Hum = nullptr;
    }
}

// Without a world the age stays 0, so such a mine arms only if its activation time is 0 or it has
// no description.
float CMineWeapon::Age() const { return world ? world->worldTime - creationTime : 0.0f; }

bool CMineWeapon::Armed() const { return Age() >= (Description ? Description->ActivationTime : 0.0f); }

bool CMineWeapon::IsLevel(const OvActor& actor)
{
    // The range test relies on the static body types lying next to each other in the enum, from
    // kStaticBox to kStaticMesh.
    const int32_t type = actor.physicModel.physicsType;
    return type >= OvPhysicModel::kStaticBox && type <= OvPhysicModel::kStaticMesh;
}

void CMineWeapon::OnContact(OvActor& other)
{
    if (Dead)
        return;  // gone already: a second report must not pop it again
    CWeapon::OnContact(other);
    // Dead is tested again because CWeapon::OnContact may have ended the mine already. Level
    // geometry is let through, so a mine can rest on or brush the track.
    if (!Dead && !IsLevel(other))
        OnSetOff();
}

void CMineWeapon::Detonate()
{
    if (Dead)
        return;
    // The position, owner and Id are read after Die(), so Die() must leave the object in place.
    // Without a description the blast is still requested, with damage 0.
    Die();
    RequestSplashExplosion(GetWorldPosition(), Owner, kSplashRadius, Description ? Description->Damage : 0.0f,
                           kMineSplashKind, Id);
}

void CMineWeapon::TraceBadRecord(const char* what) const
{
    // Told once per weapon: a missing or wrong "Weapons" record would fill the log otherwise.
    static bool told[WeaponId::kLastWeapon + 1] = {};
    // The range is tested before told is indexed; kLastWeapon itself is valid, as the array has
    // one entry more. An Id outside the range is not traced at all.
    if (Id < 0 || Id > WeaponId::kLastWeapon || told[Id])
        return;
    told[Id] = true;
    OvDebugTrace("MINE %s: %s (check its \"Weapons\" record)\n", WeaponId::Name(Id), what);
}

// Builds the sphere around the mine's present position, so the mine must have been placed by
// DropMine first. The body's shape, group and flags are filled in before AddActor; the handle is
// used only after it.
void CMineWeapon::AddTrigger(uint16_t group)
{
    const float radius = Description ? Description->EffectiveRadius : 0.0f;
    // Written as a negated comparison so that a NaN radius is caught as well. The sphere is made
    // all the same.
    if (!(radius > 0.0f))
        TraceBadRecord("no EffectiveRadius: its sphere senses nothing");
    auto* trigger = new CTrigger;
    trigger->owner = this;
    trigger->SetLocalMatrix(OvMatrixTranslation(GetWorldPosition()));
    trigger->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    trigger->physicModel.explicitSize = 1;
    trigger->physicModel.size[0] = radius;
    trigger->physicModel.group = group;
    trigger->physicModel.triggerFlags = kTriggerReports;
    trigger->physicModel.mass = kTriggerDensity;
    trigger->physicModel.gravity = 0;
    // Stored before the early return, so the destructor finds the sphere even when there was no
    // world to add it to.
    Trigger = trigger;
    if (!Owner || !Owner->world)
        return;
    Owner->world->AddActor(trigger);
    trigger->SetGravityEnabled(false);
    // The sphere follows the mine by its pose; nothing it overlaps pushes it.
    if (trigger->physicHandle)
    {
        trigger->physicHandle->SetKinematic(true);
        trigger->physicHandle->SetResponseEnabled(false);
    }
}

// The trail has the mine as its parent, which is why FollowMine does not move it.
void CMineWeapon::AddTrail(float width)
{
    auto* trail = new OvTrail;
    trail->SetParent(this);
    trail->Setup(CWeaponAssets::TrailMaterial(), kRed[0], kRed[1], kRed[2], kRed[3], kTrailSegmentTime, kTrailSegments, width,
                 1.0f, 0.1f);
    Trail = trail;
    if (Owner && Owner->world)
        Owner->world->AddActor(trail);
}

void CMineWeapon::PlayDropSound() const
{
    OvSound3D drop(OvString("Sounds.Mines.MineDrop"), true);
    drop.SetPosition(AsSoundVector(GetWorldPosition()));
    drop.SetVelocity({});
    drop.Play(false);
}

// Overwrites Hum without freeing an earlier one, so call it once per mine. The sound is kept as a
// member because FollowMine moves it and the destructor stops it.
void CMineWeapon::StartHum(const char* soundName)
{
    Hum = new OvSound3D(OvString(soundName), false);
    Hum->SetPosition(AsSoundVector(GetWorldPosition()));
    Hum->SetVelocity({});
    Hum->Play(true);
}

void CMineWeapon::FollowMine(bool withHum)
{
    const OvVector3 here = GetWorldPosition();
    if (Trigger)
        Trigger->SetPosition(here);
    if (withHum && Hum)
        Hum->SetPosition(AsSoundVector(here));
}

void CWeaponContactMine::Launch()
{
    DropMine(MineModel("ContactMine"), kWhite);
    PlayDropSound();
    StartHum(kHumSound);
    BobEnabled = SpinEnabled = 1;
}

void CWeaponContactMine::OnContact(OvActor& other)
{
    // Unlike CMineWeapon::OnContact, this one does not spare level geometry and asks for no arming
    // time. Detonate() tests Dead itself, so it does nothing if CWeapon::OnContact has already
    // ended the mine.
    if (Dead)
        return;
    CWeapon::OnContact(other);
    Detonate();  // anything but a shot: crafts, loose bodies, blasts
}

void CSphereMine::OnTrigger(OvActor& other, CTrigger&)
{
    // Enter, leave and stay reports are treated alike, so a craft already inside the sphere when
    // the mine arms still sets it off. The owner's own craft is not exempt.
    if (!Dead && Armed() && other.kind == ActorKind::kTuber)
        Detonate();
}

void CWeaponProximityMine::Launch()
{
    DropMine(MineModel("ProximityMine"), kYellow);
    AddTrigger(7);
    PlayDropSound();
    StartHum(kHumSound);
    BobEnabled = SpinEnabled = 1;
}

void CWeaponStealthMine::Launch()
{
    DropMine(MineModel("StealthMine"), nullptr);
    AddTrigger(7);
    PlayDropSound();
    BobEnabled = SpinEnabled = 1;
}

void CWeaponMotionMine::Launch()
{
    AlignToPath = 1;
    DropMine(MineModel("MotionMine"), kRed);
    AddTrigger(7);
    AddTrail(0.8f);
    PlayDropSound();
    StartHum(kHumSound);
    // Bobbing is not switched on here, since Update() writes the position itself from
    // SwingOffset().
    SpinEnabled = 1;
}

OvVector3 CWeaponMotionMine::SwingOffset(float t)
{
    // All three sines are 0 at t = 0, so the swing starts at SpawnPosition without a jump. The
    // axes run at different rates, with periods of about 2.1, 1.5 and 1.2 s, so the path does not
    // close into a short loop. It stays within 4, 4 and 12 units of the start.
    return {4.0f * std::sin(3.0f * t), 4.0f * std::sin(3.0f * 1.37f * t), 12.0f * std::sin(3.0f * 1.73f * t)};
}

void CWeaponMotionMine::Update()
{
    // Swing time counts from arming: with an activation time of 2 s, an age of 2.5 s gives t =
    // 0.5. Before that t is negative and the mine keeps its place. The position is set ahead of
    // FollowMine, so the sphere gets this tick's place and not the last one's.
    const float t = Age() - (Description ? Description->ActivationTime : 0.0f);
    if (t >= 0.0f)
        SetPosition(SpawnPosition + SwingOffset(t));
    CWeapon::Update();
    FollowMine(false);  // the hum stays where the mine was dropped
}

void CWeaponHomingMine::Launch()
{
    DynamicMine = 1;
    DropMine(MineModel("HomingMine"), kYellow);
    AddTrigger(7);
    AddTrail(0.1f);
    PlayDropSound();
    StartHum(kHumSound);
    BobEnabled = SpinEnabled = 1;
    LockTimer = kRelockTime;  // may lock at once when armed
}

void CWeaponHomingMine::OnTrigger(OvActor& other, CTrigger&)
{
    // Stay reports can come again and again, so LockTimer spaces the locks by at least
    // kRelockTime, and the present target cannot restart the timer. Another enemy entering after
    // that time takes over the lock.
    if (Dead || !Armed() || LockTimer < kRelockTime || other.kind != ActorKind::kTuber || &other == LockedTarget)
        return;
    auto* craft = static_cast<CTuber*>(&other);
    if (!Owner || !Owner->IsEnemy(craft))
        return;
    LockTimer = 0.0f;
    ReleaseTarget();
    LockTarget(craft);
    BobEnabled = 0;
}

void CWeaponHomingMine::Update()
{
    LockTimer += OvTimer::Get().frameTimeF;
    CWeapon::Update();
    // The enemy test is repeated each tick, so a target that stops being an enemy is no longer
    // chased, though it stays locked.
    if (LockedTarget && Owner && Owner->IsEnemy(LockedTarget) && physicHandle && Description)
    {
        // Dividing by the distance gives the push the length Speed, near or far. With an offset of
        // (0, 30, 40) the distance is 50; a Speed of 100 makes the factor 2 and the push (0, 60,
        // 80), of length 100.
        const OvVector3 toTarget = LockedTarget->GetWorldPosition() - GetWorldPosition();
        const float distance = OvLength(toTarget);
        // On top of its target the mine has no direction to fly: no change this tick.
        if (distance > 0.0f)
            physicHandle->AddVelocityChange(toTarget * (Description->Speed / distance), false);
    }
    FollowMine(true);
}
