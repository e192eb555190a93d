/*
 * Creates the weapon objects of a shot and handles their launch, their charge and their hits.
 * FireWeapon builds them through Create and fills id, owner and description before the virtual
 * Launch, which reads them; the kind that Launch sets then decides how the weapon is registered.
 * Contacts arrive later in OnContact, where a hit queues an explosion request and Finish marks the
 * weapon dead, so further reports queue nothing more. A quantum charge closes the circle: its
 * Update calls FireWeapon again for the real bolt.
 */
#include "game/combat/CWeaponClasses.h"

#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CHomingWeapons.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

constexpr int32_t kHitType = 0;

// Ends a weapon inside a physics report: no more contacts, deleted by the world after its update.
void Finish(CWeapon& weapon)
{
    // The contact methods test this flag, so a second report from the same physics step queues no
    // second explosion.
    weapon.Dead = 1;
    weapon.Kill();
    weapon.SetCollisionEnabled(false);
}

// A trigger that only senses; a solid one (a force wall) stops shots like any wall.
bool IsSensingVolume(const OvActor& other)
{
    return other.kind == ActorKind::kTrigger && other.physicModel.triggerFlags != 0;
}

}  // namespace

// The identity: without an override the shot leaves exactly from the owner's front muzzle.
OvMatrix CProjectileWeapon::MuzzleOffset() const { return OvMatrix(); }

void CProjectileWeapon::TakeModel()
{
    if (const char* model = ModelName())
    {
        modelName = OvString(model);
        modelFlag = 1;
    }
}

void CProjectileWeapon::Launch()
{
    // Set before the owner check because FireWeapon reads the kind after Launch to decide on the
    // collision exception.
    kind = ActorKind::kProjectile;
    TakeModel();
    if (!Owner)
        return;
    // The product applies from left to right: the offset in the muzzle's frame, the muzzle in the
    // craft's frame, then the craft in the world.
    SetLocalMatrix(MuzzleOffset() * Owner->frontMuzzle * Owner->GetWorldMatrix());
    // The owner's axis is the direction for classes that do not aim; Aim overwrites it for the
    // others. The enemy it finds is not kept here.
    OvVector3 direction = Owner->ForwardAxis();
    if (AimsAtEnemies())
    {
        CTuber* target = nullptr;
        Aim(direction, target, false);
    }
    LaunchProjectile(&direction, nullptr, kProjectileSize);
}

void CProjectileWeapon::OnContact(OvActor& other)
{
    // The shot starts at its owner's muzzle, so touching the owner must not set it off.
    if (Dead || &other == Owner)
        return;
    // Stays null for walls and loose bodies; the explosion request then names no craft as its
    // target.
    CTuber* target = other.kind == ActorKind::kTuber ? static_cast<CTuber*>(&other) : nullptr;
    if (IsSensingVolume(other))
        return;  // another object's sensing volume: nothing solid was hit
    RequestLocalizedExplosion(GetWorldPosition(), Owner, Description ? Description->Damage : 0.0f, target, kHitType, Id);
    Finish(*this);
}

void CHomingWeapon::Update()
{
    // Steering comes before the base update, so that update already works with the turned velocity
    // of this frame.
    SteerHoming(LockedTarget);
    CProjectileWeapon::Update();
}

OvMatrix CWeaponDoubleBolt::MuzzleOffset() const
{
    // With an offset of 1 the pair starts at +1 and -1, two units apart.
    return OvMatrixTranslation(Front ? kSideOffset : -kSideOffset, 0.0f, 0.0f);
}

OvMatrix CWeaponMiniGun::MuzzleOffset() const
{
    return OvMatrixTranslation(Barrel ? kBarrelOffset : -kBarrelOffset, 0.0f, 0.0f);
}

void CWeaponMiniGun::Launch()
{
    CProjectileWeapon::Launch();
    if (Owner)
        CTuberWeapons::StartMinigunFlash(*Owner);
}

void CWeaponPreBolt::Launch()
{
    // The charge has neither model nor body; with hasPhysics at 0 the contact dispatch drops its
    // reports.
    modelFlag = 0;
    hasPhysics = 0;
    if (Owner && Owner->world)
    {
        // The muzzle alone is enough here: the owner becomes the parent and supplies the rest of
        // the placement, where a projectile multiplies in the owner's world matrix itself.
        SetLocalMatrix(Owner->frontMuzzle);
        SetParent(Owner);
        Owner->world->AddActor(this);
    }
}

void CWeaponPreBolt::Release()
{
    Dead = 1;
    if (parent)
    {
        // Read while the parent is still linked. Once the link is gone the local matrix is the
        // world matrix, so the charge stays where it was instead of jumping to the muzzle offset
        // near the world's origin.
        const OvMatrix placed = GetWorldMatrix();
        parent = nullptr;
        SetLocalMatrix(placed);
    }
    Kill();
}

void CWeaponPreBolt::Update()
{
    // A released charge goes straight to the base update, so it cannot fire a second bolt.
    if (Dead)
        return CWeapon::Update();
    // Checked before firing: a charge whose owner died fires nothing.
    if (!Owner || Owner->tuberDead)
    {
        Release();
        return CWeapon::Update();
    }
    Age += OvTimer::Get().frameTimeF;
    if (Age >= ChargeTime)
    {
        // The 1 makes Create return the bolt itself; with 0 it would start another charge.
        FireWeapon(Owner, WeaponId::kQuantumBolt, 1);
        Release();
    }
    else
    {
        const float f = ChargeTime > 0.0f ? Age / ChargeTime : 1.0f;
        // At half the charge time f is 0.5 and the scale is (1 - 0.35) * 10 = 6.5.
        const float size = (1.0f - 0.7f * f) * 10.0f;
        SetScale(size, size, size);
    }
    CWeapon::Update();
}

OvVector3 CBoltWeapon::PushAxis() const { return GetWorldMatrix().Row(2); }

OvVector3 CWeaponDoubleBolt::PushAxis() const { return Front ? GetWorldMatrix().Row(2) : GetWorldMatrix().Row(2) * -1.0f; }

void CBoltWeapon::OnContact(OvActor& other)
{
    if (&other == Owner)
        return;
    if (IsSensingVolume(other))
        return;  // another object's sensing volume: nothing solid was hit
    // A dead bolt skips the hit but does not return, so the base contact below still runs for the
    // classes that want it.
    if (!Dead)
    {
        Finish(*this);
        CTuber* target = other.kind == ActorKind::kTuber ? static_cast<CTuber*>(&other) : nullptr;
        // Crafts get no push here; they are passed to the explosion as its target instead. A loose
        // body needs a physics handle and the consent of IsPushable.
        if (!target && other.physicHandle && GetTuberServices().IsPushable(other))
            other.physicHandle->AddVelocityChange(PushAxis() * PushStrength(), false);
        RequestLocalizedExplosion(GetWorldPosition(), Owner, Description ? Description->Damage : 0.0f, target,
                                  HitType(), Id);
    }
    if (RunsBaseContact())
        CWeapon::OnContact(other);
}

void CWeaponFrontFieldGenerator::Launch()
{
    // No model and no body, and the kind is left alone, so FireWeapon neither lists the field as a
    // mine nor sets up a collision exception for it.
    modelFlag = 0;
    hasPhysics = 0;
    if (!Owner || !Owner->world)
        return;
    SetLocalMatrix(Owner->frontMuzzle);
    SetParent(Owner);
    Owner->world->AddActor(this);
    SetLifeTime(Description ? Description->FireInterval : 1.0f);
}

namespace {

// The one object of a class for an id other than the DoubleBolt's pair.
CWeapon* Create(CTuber& tuber, int32_t id, uint32_t extra)
{
    // The result is null for an unlisted id, and FireWeapon uses it unchecked. An id added to
    // WeaponId::IsWeapon therefore needs a case here too.
    switch (id)
    {
    case WeaponId::kPlasmaBolt: return new CWeaponPlasmaBolt;
    case WeaponId::kHomingMissile: return new CWeaponHomingMissile;
    case WeaponId::kQuantumBolt:
        // A plain shot passes 0 and gets the charge, which later asks for the bolt with 1.
        if (extra == 0)
            return new CWeaponPreBolt;
        return new CWeaponQuantumBolt;
    case WeaponId::kSwarmer: return new CWeaponSwarmer(extra);
    case WeaponId::kSlowingRocket: return new CWeaponSlowingRocket;
    case WeaponId::kTranslocator: return new CWeaponTranslocator;
    case WeaponId::kMinigun:
    {
        auto* round = new CWeaponMiniGun(tuber.minigunBarrel);
        // Flipped after the round took the old value: starting from 0, rounds leave at -0.8, +0.8,
        // -0.8 and so on.
        tuber.minigunBarrel = tuber.minigunBarrel ? 0 : 1;
        return round;
    }
    case WeaponId::kFFG: return new CWeaponFrontFieldGenerator;
    case WeaponId::kNuclearWarhead: return new CWeaponNuclearWarhead;
    case WeaponId::kContactMine: return new CWeaponContactMine;
    case WeaponId::kSingularityMine: return new CWeaponSingularityMine;
    case WeaponId::kHomingMine: return new CWeaponHomingMine;
    case WeaponId::kProximityMine: return new CWeaponProximityMine;
    case WeaponId::kForceFieldMine: return new CWeaponForceFieldMine;
    case WeaponId::kMotionMine: return new CWeaponMotionMine;
    case WeaponId::kStealthMine: return new CWeaponStealthMine;
    case WeaponId::kNukeMine: return new CWeaponNukeMine;
    case WeaponId::kElectricMine: return new CWeaponElectricMine;
    case WeaponId::kEMPMine: return new CWeaponEMPMine;
    default: return nullptr;
    }
}

// The ids whose weapons take over the owner's completed lock after launch. The quantum bolt is
// absent because it keeps a steering target of its own.
bool IsHoming(int32_t id)
{
    return id == WeaponId::kHomingMissile || id == WeaponId::kSwarmer || id == WeaponId::kSlowingRocket ||
           id == WeaponId::kTranslocator;
}

}  // namespace

void FireWeapon(CTuber* tuber, int32_t id, uint32_t extra)
{
    if (!tuber || !WeaponId::IsWeapon(id))
        return;
    // One working list for the whole run; a pre-bolt's tick fires from inside a world update,
    // never from inside this loop, so the list is never reentered.
    static std::vector<CWeapon*> made;
    made.clear();
    if (id == WeaponId::kDoubleBolt)
    {
        made.push_back(new CWeaponDoubleBolt(true));
        made.push_back(new CWeaponDoubleBolt(false));
    }
    else
        made.push_back(Create(*tuber, id, extra));
    // The id indexes the table directly; the IsWeapon test above keeps it in range.
    const WeaponDescription& description = gWeaponDescriptions.Records[id];
    for (CWeapon* weapon : made)
    {
        weapon->Id = id;
        weapon->Owner = tuber;
        weapon->Description = &description;
        weapon->Launch();
        if (IsHoming(id))
            weapon->LockTarget(nullptr);
        // Tested after Launch, since that is where a weapon takes its kind.
        if (weapon->kind == ActorKind::kMine)
            tuber->mines.PushBack(weapon);
        // The exception needs a body on both sides. Without it the shot could collide with the
        // craft it starts from.
        if (weapon->kind == ActorKind::kProjectile && tuber->physicHandle && weapon->physicHandle)
            OvPhysics::IgnoreActorPair(tuber, weapon);
    }
    // Leaves no pointers in the static list to weapons that the world may delete later.
    made.clear();
}
