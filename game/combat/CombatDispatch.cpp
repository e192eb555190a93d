/*
 * Sorts physics reports by the kinds of the two actors and passes them to the weapon, explosion,
 * pickup, part or craft concerned. OnPhysicsContact handles solid touches and OnPhysicsTrigger
 * handles overlaps; both try the pair in a fixed order of kinds and stop at the first handler that
 * returns true, so moving a test changes who gets the report. EitherWay spares the handlers from
 * caring which actor came first. Besides the reports, RepelTubers pushes close crafts apart and
 * SetupCollisionGroups enables the group pairs that can collide.
 */
#include "game/combat/CombatDispatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CPickup.h"
#include "game/combat/CTuberPickups.h"
#include "game/combat/CTuberPart.h"
#include "game/combat/CWeapon.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "Engine/foundation/OvConfig.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"

namespace CombatDispatch {

// Point and force of the contact being dispatched, for handlers that are not passed them. The next
// contact overwrites both.
OvVector3 gContactPoint;
OvVector3 gContactNormalForce;

namespace {

constexpr float kHardHitSlowSpeedShare = 0.3f;
constexpr float kHardHitSlowFactor = 0.9f;
constexpr float kHardHitHarmlessSpeed = 50.0f;
constexpr float kHardHitWorstSpeed = 200.0f;
constexpr float kHardHitWorstDamage = 10.0f;

// The status value of a report that an actor has left a trigger.
constexpr uint32_t kTriggerLeave = 2;

constexpr float kCollisionSoundGap = 0.5f;
constexpr float kCollisionSoundSpeedGap = 20.0f;

bool IsKind(const OvActor& actor, int32_t kind) { return actor.kind == kind; }
bool IsDynamicPlain(const OvActor& actor) { return actor.kind == ActorKind::kPlain && actor.IsDynamicBody(); }
bool IsStaticPlain(const OvActor& actor)
{
    // The range test relies on the static body types being numbered without a gap from kStaticBox
    // to kStaticMesh.
    const int32_t type = actor.physicModel.physicsType;
    return actor.kind == ActorKind::kPlain && type >= OvPhysicModel::kStaticBox && type <= OvPhysicModel::kStaticMesh;
}

void NoteWallContact(CTuber& craft, const OvVector3& normalForce, const OvVector3& point)
{
    craft.wallContact = 1;
    craft.wallContactPoint = point;
    const float length = OvLength(normalForce);
    // Scales the force to length 1, so (0, 30, 0) becomes (0, 1, 0). A zero force has no direction
    // and gives the zero vector instead of a division by zero.
    craft.wallNormal = length > 0.0f ? normalForce * (1.0f / length) : OvVector3{};
}

CWeapon& AsWeapon(OvActor& actor) { return static_cast<CWeapon&>(actor); }
CTuber& AsCraft(OvActor& actor) { return static_cast<CTuber&>(actor); }

// A projectile meets the other actor. True when the pair is handled; a projectile hitting a mine
// is not, so the mine gets its contact too.
bool DispatchProjectileContact(OvActor& projectile, OvActor& other)
{
    const int32_t kind = other.kind;
    if (kind == ActorKind::kPlain || kind == ActorKind::kTuber || kind == ActorKind::kTrigger)
    {
        AsWeapon(projectile).OnContact(other);
        return true;
    }
    if (kind == ActorKind::kMine)
        AsWeapon(projectile).OnContact(other);
    // Two projectiles also end here, in both orders, and the later tests in OnPhysicsContact have
    // no handler for them.
    return false;
}

bool DispatchMineContact(OvActor& mine, OvActor& other)
{
    const int32_t kind = other.kind;
    // A trigger is not in this list, so a mine that touches one is left to the trigger dispatch
    // further down.
    if (kind != ActorKind::kPlain && kind != ActorKind::kExplosion && kind != ActorKind::kTuber &&
        kind != ActorKind::kProjectile)
        return false;
    AsWeapon(mine).OnContact(other);
    return true;
}

bool DispatchExplosionOverlap(OvActor& explosion, OvActor& other)
{
    if (other.kind == ActorKind::kTuber)
    {
        static_cast<CExplosion&>(explosion).OnTuberInside(AsCraft(other));
        return true;
    }
    if (other.kind == ActorKind::kMine)
    {
        // The explosion goes in as the other actor, so the mine sees the same kind of call as for
        // a solid contact.
        AsWeapon(other).OnContact(explosion);
        return true;
    }
    return false;
}

// A living craft touches an active pickup: the pickup goes (or turns ghost), the craft takes it.
bool DispatchPickupTouch(OvActor& craftActor, OvActor& other)
{
    // Returning false hands the pair on, so a craft overlapping something else can still reach the
    // trigger dispatch.
    if (!CPickupFactory::IsPickup(other.kind))
        return false;
    auto& pickup = static_cast<CPickup&>(other);
    CTuber& craft = AsCraft(craftActor);
    // The pair counts as handled even though nothing is taken: it was a pickup, and no later
    // handler should see it.
    if (!pickup.Active || craft.tuberDead || pickup.dead)
        return true;
    pickup.OnCollected(craft);
    CTuberPickups::OnPickup(craft, pickup);
    return true;
}

// Runs `dispatch` with the actor of `kind` first: A when it is of the kind, then B.
template <typename Dispatch>
bool EitherWay(OvActor& a, OvActor& b, int32_t kind, Dispatch dispatch)
{
    // When A is of the kind but its dispatch declines, B still gets its turn if it is of the kind
    // too, as with two explosions.
    if (IsKind(a, kind) && dispatch(a, b))
        return true;
    return IsKind(b, kind) && dispatch(b, a);
}

bool TriggerEitherWay(OvActor& a, OvActor& b)
{
    return EitherWay(a, b, ActorKind::kTrigger,
                     [](OvActor& trigger, OvActor& other) {
                         return DispatchTriggerContact(static_cast<CTrigger&>(trigger), other);
                     });
}

}  // namespace

// Damage grows in a straight line from 0 at a relative speed of 50 to 10 at 200 and stays there.
// At 125 it is (125 - 50) / 150 * 10 = 5.
float HardWallDamage(float relativeSpeed)
{
    // Written as a negated test so that a speed that is not a number gives no damage either.
    if (!(relativeSpeed > kHardHitHarmlessSpeed))
        return 0.0f;
    const float speed = std::min(relativeSpeed, kHardHitWorstSpeed);
    return (speed - kHardHitHarmlessSpeed) / (kHardHitWorstSpeed - kHardHitHarmlessSpeed) * kHardHitWorstDamage;
}

// Slows a fast craft that ran into a moving body and queues damage from their relative speed. A
// craft without a physics body is left alone.
void HandleHardWallHit(OvActor& object, CTuber& craft)
{
    if (!craft.physicHandle)
        return;
    OvVector3 velocity = craft.physicHandle->GetLinearVelocity();
    // From 30 percent of the turbo maximum upward the craft keeps 90 percent of its velocity;
    // slower crafts are not braked.
    if (craft.speed >= kHardHitSlowSpeedShare * craft.turboMaximumSpeed)
    {
        velocity *= kHardHitSlowFactor;
        craft.physicHandle->SetLinearVelocity(velocity);
    }
    const OvVector3 objectVelocity = object.physicHandle ? object.physicHandle->GetLinearVelocity() : OvVector3{};
    // Uses the velocity after braking: a fast craft at 200 against a resting body counts as 180
    // and takes (180 - 50) / 150 * 10, about 8.7.
    const float damage = HardWallDamage(OvLength(velocity - objectVelocity));
    if (damage > 0.0f)
        RequestSimpleExplosion(&craft, damage, &craft, WeaponId::kDynamicObject);
}

// Passes the overlap to the trigger's owner, since the owner's kind decides what it means. A
// trigger without an owner, or with one of another kind, reports the pair as not handled.
bool DispatchTriggerContact(CTrigger& trigger, OvActor& other)
{
    OvActor* owner = trigger.owner;
    if (!owner)
        return false;
    switch (owner->kind)
    {
    case ActorKind::kTuber:
        AsCraft(*owner).AddTouchedObject(&other);
        return true;
    case ActorKind::kProjectile:
    case ActorKind::kMine:
        // A weapon that has already hit ignores its trigger, yet the pair still counts as handled.
        if (!AsWeapon(*owner).Dead)
            AsWeapon(*owner).OnTrigger(other, trigger);
        return true;
    case ActorKind::kExplosion:
        static_cast<CExplosion&>(*owner).OnTrigger(other, trigger);
        return true;
    default:
        return false;
    }
}

void OnPhysicsContact(OvActor& a, OvActor& b, const OvVector3& normalForce, const OvVector3& point)
{
    // Actors without physics take no part, which also drops reports that still come in after the
    // flag was cleared.
    if (!a.hasPhysics || !b.hasPhysics)
        return;
    // Stored before the first handler runs, so whichever one gets the pair reads the values of
    // this contact.
    gContactPoint = point;
    gContactNormalForce = normalForce;

    if (IsDynamicPlain(a) && IsKind(b, ActorKind::kTuber))
    {
        // Set even when the hit turns out too slow for damage, because the call below decides that
        // separately.
        AsCraft(b).movingObjectHit = 1;
        return HandleHardWallHit(a, AsCraft(b));
    }
    if (IsDynamicPlain(b) && IsKind(a, ActorKind::kTuber))
    {
        AsCraft(a).movingObjectHit = 1;
        return HandleHardWallHit(b, AsCraft(a));
    }
    // Parts come before weapons, so a projectile hitting a part is reported to the part alone. Of
    // two touching parts, the first gets the call.
    if (IsKind(a, ActorKind::kTuberPart))
        return static_cast<CTuberPart&>(a).OnContact(b);
    if (IsKind(b, ActorKind::kTuberPart))
        return static_cast<CTuberPart&>(b).OnContact(a);
    // Must stay ahead of the mine test: when a bolt meets a mine, the bolt handles its hit first,
    // declines the pair, and the mine is then told about the bolt.
    if (EitherWay(a, b, ActorKind::kProjectile, DispatchProjectileContact))
        return;
    if (EitherWay(a, b, ActorKind::kMine, DispatchMineContact))
        return;
    if (TriggerEitherWay(a, b))
        return;
    if (IsKind(a, ActorKind::kTuber) && IsKind(b, ActorKind::kTuber))
    {
        HandleTuberCollision(AsCraft(a), AsCraft(b));
        return;
    }
    // Static walls come last and only leave a note of the contact on the craft; no damage is
    // requested for them here.
    if (IsKind(a, ActorKind::kTuber) && IsStaticPlain(b))
        return NoteWallContact(AsCraft(a), normalForce, point);
    if (IsKind(b, ActorKind::kTuber) && IsStaticPlain(a))
        return NoteWallContact(AsCraft(b), normalForce, point);
}

// True when the collision is worth a sound, and then restarts both timers. Both crafts need at
// least 0.5 on their timers and a speed difference of at least 20, so speeds of 100 and 115 stay
// silent however long ago the last sound was.
bool HandleTuberCollision(CTuber& a, CTuber& b)
{
    if (a.collisionSoundTimer < kCollisionSoundGap || b.collisionSoundTimer < kCollisionSoundGap ||
        std::abs(a.speed - b.speed) < kCollisionSoundSpeedGap)
        return false;
    a.collisionSoundTimer = b.collisionSoundTimer = 0.0f;
    return true;
}

// Pushes each close pair of living crafts apart, more strongly the closer they are. The push is a
// velocity change added on each call, so the call rate matters as much as the configured power.
void RepelTubers()
{
    static const float* minDistance = OvConfig::GetFloat("tuber.Collision.TuberCollisionMinDistance", 2.0f);
    static const float* maxDistance = OvConfig::GetFloat("tuber.Collision.TuberCollisionMaxDistance", 5.0f);
    static const float* power = OvConfig::GetFloat("tuber.Collision.TuberCollisionPower", 3.0f);
    CRaceSetup* setup = CPlayGamePhase::Get().setup ? CPlayGamePhase::Get().setup : &gRaceSetup;
    // Also keeps the division by (max - min) below from meeting zero or turning the push into a
    // pull.
    if (!setup || !(*maxDistance > *minDistance))
        return;
    CTuber* crafts[kParticipantCount];
    int32_t count = 0;
    for (int32_t i = 0; i < kParticipantCount; ++i)
        if (CRaceParticipant* participant = setup->GetParticipant(i); participant && participant->IsActive() && participant->craft)
            crafts[count++] = participant->craft;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
        {
            CTuber& a = *crafts[i];
            CTuber& b = *crafts[j];
            if (a.tuberDead || b.tuberDead || !a.physicHandle || !b.physicHandle)
                continue;
            const OvVector3 d = a.GetWorldPosition() - b.GetWorldPosition();
            const float length = OvLength(d);
            if (!(length < *maxDistance))
                continue;
            // Below the minimum distance the push stops growing. With the defaults 2, 5 and 3, a
            // distance of 3 gives (5 - 3) * 3 / 3 = 2, and 2 or closer gives 3.
            const float distance = std::max(length, *minDistance);
            const float strength = (*maxDistance - distance) * *power / (*maxDistance - *minDistance);
            // Two crafts on one point have no direction between them: push them apart sideways.
            const OvVector3 direction = length > 0.0f ? d * (1.0f / length) : OvVector3{1.0f, 0.0f, 0.0f};
            a.physicHandle->AddVelocityChange(direction * strength, false);
            b.physicHandle->AddVelocityChange(direction * -strength, false);
        }
}

void OnPhysicsTrigger(OvActor& trigger, OvActor& other, uint32_t status)
{
    if (!trigger.hasPhysics || !other.hasPhysics)
        return;
    // A craft leaving an explosion's sphere is no longer inside it: no damage for that report.
    const bool explosionPair = IsKind(trigger, ActorKind::kExplosion) || IsKind(other, ActorKind::kExplosion);
    const bool craftPair = IsKind(trigger, ActorKind::kTuber) || IsKind(other, ActorKind::kTuber);
    // Other leave reports go on, because a trigger may be set to report exactly those, as the
    // sphere of the quantum bolt is.
    if (status == kTriggerLeave && explosionPair && craftPair)
        return;
    // Explosions are tried before pickups, and pickups before owned triggers; a pair that one of
    // them handles goes no further.
    if (EitherWay(trigger, other, ActorKind::kExplosion, DispatchExplosionOverlap))
        return;
    if (EitherWay(trigger, other, ActorKind::kTuber, DispatchPickupTouch))
        return;
    TriggerEitherWay(trigger, other);
}

void SetupCollisionGroups()
{
    // The table switches pairs on and leaves the rest as they are. The pair {3, 4} joins the
    // projectile and mine groups, which a bolt needs to shoot a mine.
    static constexpr std::pair<int32_t, int32_t> kPairs[] = {
        {5, 0}, {5, 2}, {5, 3},   {5, 4},   {5, 7},   {5, 8},  {5, 9},   {5, 24}, {10, 24},
        {0, 3}, {0, 6}, {0, 24},  {24, 3},  {24, 6},  {24, 8}, {24, 9},  {24, 11}, {24, 24},
        {3, 4}, {3, 7}, {3, 12},  {4, 9},
    };
    for (const auto& [first, second] : kPairs)
        OvPhysics::SetGroupCollision(first, second, true);
}

}  // namespace CombatDispatch
