/*
 * Carries the behaviour shared by projectiles and mines: aiming, launching or dropping, homing,
 * moving and dying. Aim gives a direction for LaunchProjectile, which stores a Velocity that
 * SteerHoming bends and Update hands to the physics body. A homing lock is recorded twice, as
 * LockedTarget here and in the target's incomingWeapons, so LockTarget and ReleaseTarget must keep
 * the two in step. Destruction undoes these links, because the target and the owner hold plain
 * pointers to the weapon.
 */
#include "game/combat/CWeapon.h"

#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTuber.h"

namespace {

struct AimSettings
{
    float distance;
    float minimumDot;
};

// Read once and kept. The default cosine of 0.995 is a cone of about 5.7 degrees to each side.
const AimSettings& Aiming()
{
    static const AimSettings settings{*OvConfig::GetFloat("tuber.Weapons.BoltLockDistance", 500.0f),
                                      *OvConfig::GetFloat("tuber.Weapons.BoltLockMinDot", 0.995f)};
    return settings;
}

constexpr float kMineLightRange = 40.0f;
constexpr float kPi = 3.1415927f;
constexpr float kHomingFactor = 10.0f;
constexpr float kHomingMinimumDot = 0.7f;
// The localized explosion of a weapon shot down: an effect, no damage worth the name.
constexpr float kShotDownAmount = 0.01f;
constexpr int32_t kShotDownType = 5;

// Any axis other than 0 and 2 means y. RotationAbout uses the same mapping, so a change belongs in
// both.
float& Axis(OvVector3& v, int32_t axis) { return axis == 0 ? v.x : (axis == 2 ? v.z : v.y); }

OvMatrix RotationAbout(int32_t axis, float angle)
{
    return axis == 0 ? OvMatrixRotationX(angle) : (axis == 2 ? OvMatrixRotationZ(angle) : OvMatrixRotationY(angle));
}

}  // namespace

CWeapon::CWeapon() noexcept
{
    SetLifeTime(10.0f);
    updateFlag = 1;
    renderFlagB = 1;
    renderFlagC = 1;
}

CWeapon::~CWeapon()
{
    // During the shutdown of the world the target, the owner and the light may already be gone, so
    // they are left alone and only the pointers are cleared.
    if (!OvWorld::s_ShuttingDown)
    {
        if (LockedTarget)
            ReleaseTarget();
        if (kind == ActorKind::kMine && Owner && Owner->mines.Find(this))
            Owner->mines.EraseCurrent();
        if (Light)
        {
            Light->Detach();
            Light->Kill();
        }
    }
    Light = nullptr;
    LockedTarget = nullptr;
}

// Always yields a usable direction: toward the target when there is one, else straight along the
// axis. The line runs from the owner's position, not from the weapon's.
void CWeapon::Aim(OvVector3& direction, CTuber*& target, bool backward) const
{
    const AimSettings& aim = Aiming();
    target = Owner ? CTuberWeapons::FindTargetInCone(*Owner, aim.distance, aim.minimumDot, backward, 0) : nullptr;
    if (target)
    {
        direction = OvNormalize(target->GetWorldPosition() - Owner->GetWorldPosition());
        return;
    }
    direction = Owner ? Owner->ForwardAxis() : GetWorldMatrix().Row(2);
    if (backward)
        direction = -direction;
}

void CWeapon::LaunchProjectile(const OvVector3* direction, const OvVector3* angularVelocity, float size)
{
    const OvVector3 along = direction ? *direction : GetWorldMatrix().Row(2);
    // Kept in the member as well as in the physics model, because Update applies it again on every
    // frame. Without a description the projectile stands still.
    Velocity = along * (Description ? Description->Speed : 0.0f);
    physicModel.physicsType = OvPhysicModel::kDynamicBox;
    physicModel.explicitSize = 1;
    physicModel.size[0] = physicModel.size[1] = physicModel.size[2] = size;
    physicModel.mass = 0.1f;
    physicModel.group = kProjectileGroup;
    physicModel.triggerFlags = 1;
    physicModel.linearVelocity = Velocity;
    physicModel.angularVelocity = angularVelocity ? *angularVelocity : OvVector3{};
    physicModel.materialIndex = OvPhysics::GetMaterialIndex(1);
    hasPhysics = 1;
    if (Owner && Owner->world)
        Owner->world->AddActor(this);
    SetGravityEnabled(false);
}

void CWeapon::SteerHoming(const CTuber* target)
{
    if (!target || !Owner || !Owner->IsEnemy(target) || !Description)
        return;
    const OvVector3 toTarget = OvNormalize(target->GetWorldPosition() - GetWorldPosition());
    const float c = OvDot(GetWorldMatrix().Row(2), toTarget);
    // Steers only within about 45 degrees of the nose, so a target that has been passed is not
    // chased. At 1 the nose already points at it. Written as a negation, the test also rejects a
    // result that is not a number.
    if (!(c > kHomingMinimumDot && c < 1.0f))
        return;
    ApproachPoint(Velocity, toTarget * Description->Speed, 0.0f, kHomingFactor, OvTimer::Get().frameTimeF);
}

// Without a given target it takes the one the owner has locked, and fails unless that lock is
// complete. It does not let go of an earlier target, so call it while none is held.
bool CWeapon::LockTarget(CTuber* target)
{
    if (!target)
    {
        if (!Owner || !Owner->lockTarget || Owner->lockProgress != 1.0f)
            return false;
        target = Owner->lockTarget;
    }
    LockedTarget = target;
    target->incomingWeapons.PushBack(this);
    return true;
}

void CWeapon::ReleaseTarget()
{
    CTuber* target = LockedTarget;
    if (!target)
        return;
    LockedTarget = nullptr;
    if (target->incomingWeapons.Find(this))
        target->incomingWeapons.EraseCurrent();
    // Searches again so that nearestIncomingWeapon no longer points to this weapon, which matters
    // when the destructor is the caller.
    CTuberWeapons::FindNearestIncomingWeapon(*target);
}

void CWeapon::DropMine(const OvString& mineModel, const float* lightColour)
{
    kind = ActorKind::kMine;
    SetLifeTime(kMineLifeTime);
    modelName = mineModel;
    modelFlag = mineModel.IsEmpty() ? 0 : 1;

    // Applied from left to right: first the drop offset, then the back muzzle, then the craft's
    // placement. An offset of 1 and the default back distance of 4 put the mine 5 units behind the
    // craft.
    if (Owner)
        SetLocalMatrix(OvMatrixTranslation(0.0f, 0.0f, -MineDropOffset) * Owner->backMuzzle * Owner->GetWorldMatrix());

    physicModel.explicitSize = 1;
    physicModel.physicsType = DynamicMine ? OvPhysicModel::kDynamicBox : OvPhysicModel::kStaticBox;
    const OvVector3 half = HasMineSize ? MineSize : OvVector3{kDefaultMineHalfSize, kDefaultMineHalfSize, kDefaultMineHalfSize};
    physicModel.size[0] = half.x;
    physicModel.size[1] = half.y;
    physicModel.size[2] = half.z;
    physicModel.mass = 0.1f;
    physicModel.triggerFlags = 1;
    // Only a group still at 0 gets the default, so one chosen before the call is kept.
    if (physicModel.group == 0)
        physicModel.group = kMineGroup;
    fullyStatic = DynamicMine ? 0 : 1;
    hasPhysics = 1;
    if (Owner && Owner->world)
        Owner->world->AddActor(this);
    SetGravityEnabled(false);

    Light = nullptr;
    static const bool lightEnabled = *OvConfig::GetBool("Weapons.MineLight.Enabled", true) != 0;
    if (lightEnabled && lightColour && world)
    {
        auto* light = new OvLight;
        light->SetParent(this);
        OvLightKeyFrame key;
        for (int i = 0; i < 4; ++i)
            key.diffuse[i] = lightColour[i];
        light->AddKeyFrameWithDuration(key, 1.0f, true);
        light->lightKind = 2;
        light->range = kMineLightRange;
        world->AddActor(light);
        Light = light;
    }
    SpawnPosition = GetLocalMatrix().Translation();
    // The path side (surface normal, lap fraction) waits for the craft's current path node.
}

void CWeapon::Update()
{
    if (LockedTarget && LockedTarget->tuberDead)
        ReleaseTarget();
    const float age = world ? world->worldTime - creationTime : 0.0f;
    if (BobEnabled)
    {
        // Starts from the spawn position each time instead of the last one, so the bobbing cannot
        // drift away.
        OvVector3 position = SpawnPosition;
        Axis(position, BobAxis) += std::sin(BobFrequency * age) * BobAmplitude;
        SetPosition(position);
    }
    // The speed counts half turns per second: 2 gives a full turn each second.
    if (SpinEnabled)
        SetRotation(RotationAbout(SpinAxis, SpinSpeed * age * kPi));
    // Applied on every frame, so a collision or drag cannot lastingly change the flight, and the
    // steering done by SteerHoming reaches the body.
    if (kind == ActorKind::kProjectile && physicHandle)
        SetLinearVelocity(Velocity.x, Velocity.y, Velocity.z);
    OvActor::Update();
}

void CWeapon::OnContact(OvActor& other)
{
    if (other.kind != ActorKind::kProjectile)
        return;
    // The explosion can still use the weapon's world position afterwards, because Die keeps its
    // placement.
    Die();
    RequestLocalizedExplosion(GetWorldPosition(), Owner, kShotDownAmount, nullptr, kShotDownType, Id);
}

void CWeapon::Die()
{
    Dead = 1;
    if (parent)
    {
        // Read while the parent is still set, then stored as the local matrix, so the weapon stays
        // where it is. At 5 units from a parent at 100, it would otherwise jump to 5 instead of
        // staying at 105.
        const OvMatrix placed = GetWorldMatrix();
        parent = nullptr;
        SetLocalMatrix(placed);
    }
    Kill();
    SetCollisionEnabled(false);
}
