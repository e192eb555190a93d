/*
 * Gives the special mines their behaviour on top of the common mine drop. Each Launch drops the
 * model and sets up what the mine needs, such as a sensing sphere, a hum or a fuse; after that the
 * work happens in Update, in the contact and trigger callbacks, or in the destructor. The
 * singularity mine cycles between pulling and pushing, the nuke blasts when it is destroyed, the
 * electric and EMP mines act on craft inside their sphere, and the force field is a wall that
 * bursts when a craft meets it. Effects applied over time are scaled by the frame time.
 */
#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CMineWeapons.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kCyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};

constexpr int32_t kHarmlessPopType = 5;
constexpr int32_t kFieldBurstType = 7;
constexpr int32_t kArcGroup = 1;
constexpr uint16_t kSingularityBodyGroup = 12;
constexpr uint16_t kSingularitySphereGroup = 8;
constexpr uint16_t kFieldSphereGroup = 7;
// The wall shares its group number with the sensing spheres of the electric and EMP mines.
constexpr uint16_t kWallGroup = 7;
constexpr float kWallDensity = 10000.0f;
// Loose bodies already this fast (squared) get no further pull or push.
constexpr float kPullSpeedCapSquared = 10000.0f;
constexpr float kPushSpeedCapSquared = 3000.0f;

// Null until a sink is installed; the electric mine then does its damage without drawing arcs.
ElectricArcSink gArcSink = nullptr;

// The three speeds are changes of velocity per second, the coefficient is a fraction of the ship's
// speed, and minDistance is measured from the mine's centre.
struct SingularitySettings
{
    float pullSpeed, pushSpeed, tuberPullSpeed, minTuberSpeedCoef, minDistance;
};

// Read together on first use and kept, so later changes to the settings are not seen.
const SingularitySettings& Singularity()
{
    static const SingularitySettings settings{
        *OvConfig::GetFloat("Weapons.SingularityMine.PullSpeed", 300.0f),
        *OvConfig::GetFloat("Weapons.SingularityMine.PushSpeed", 200.0f),
        *OvConfig::GetFloat("Weapons.SingularityMine.TuberPullSpeed", 100.0f),
        *OvConfig::GetFloat("Weapons.SingularityMine.MinTuberSpeedCoef", 0.25f),
        *OvConfig::GetFloat("Weapons.SingularityMine.MinDistance", 2.0f)};
    return settings;
}

OvString MineModel(const char* name) { return OvString("Weapons.Models.").ConcatText(name); }

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void SetElectricArcSink(ElectricArcSink sink) { gArcSink = sink; }

// ---- Singularity

void CWeaponSingularityMine::Launch()
{
    physicModel.group = kSingularityBodyGroup;
    DropMine(MineModel("SingularityMine"), kWhite);
    AddTrigger(kSingularitySphereGroup);
    PlayDropSound();
    StartHum("Sounds.Mines.GravityMine");
    Stage = 0;
    StageDuration = 0.0f;
    // With a duration of 0 the stage check passes on every update, so stage 0 tests Armed() each
    // frame.
    StageTimer = 1.0f;
    static constexpr const char* kParticleNames[3] = {"Assets.Weapons.GravityMine1", "Assets.Weapons.GravityMine2",
                                                       "Assets.Weapons.GravityMine3"};
    for (int32_t i = 0; i < 3; ++i)
        Particles[i] = CWeaponAssets::CopyParticles(kParticleNames[i], *this);
    BobEnabled = SpinEnabled = 1;
}

// Each system is detached before it is killed; during a world shutdown the systems are left alone
// and only the pointers are cleared.
CWeaponSingularityMine::~CWeaponSingularityMine()
{
    if (!OvWorld::s_ShuttingDown)
        for (OvNewParticleSystem* system : Particles)
            if (system)
            {
                system->Detach();
                system->Kill();
            }
    std::fill(std::begin(Particles), std::end(Particles), nullptr);
}

// Stage 0 waits for arming, 2 pulls and 3 pushes. Stage 1 has no duration and lasts a single
// update between a push and the next pull, in which loose bodies are left alone. The cycle then
// runs 1, 2, 3, 1 and never returns to 0.
void CWeaponSingularityMine::Update()
{
    StageTimer += OvTimer::Get().frameTimeF;
    if (StageTimer >= StageDuration)
    {
        // Time beyond the stage's end is dropped, not carried into the next stage.
        StageTimer = 0.0f;
        switch (Stage)
        {
        case 0:
            if (Armed())
                Stage = 1, StageDuration = 0.0f;
            break;
        case 1: Stage = 2, StageDuration = kPullTime; break;
        case 2: Stage = 3, StageDuration = kPushTime; break;
        default: Stage = 1, StageDuration = 0.0f; break;
        }
    }
    CWeapon::Update();
    FollowMine(true);
}

void CWeaponSingularityMine::OnContact(OvActor& other)
{
    if (!Dead)
        CWeapon::OnContact(other);
}

// Returns the craft's new speed; it only slows and never pulls. With a radius of 50, MinDistance 2
// and a distance of 26, k is 24 / 48 = 0.5, so at the default 100 a frame of 0.02 s takes off 1.
float CWeaponSingularityMine::BrakedSpeed(float distance, float speed, float floor, float dt) const
{
    const SingularitySettings& s = Singularity();
    const float radius = Description ? Description->EffectiveRadius : 0.0f;
    // A craft already below the floor keeps its speed; without this test the max below would speed
    // it up.
    if (!(radius > 0.0f) || speed < floor)
        return speed;
    // Strongest at MinDistance and nothing at the rim; a shape reaching in from beyond the rim is
    // not sped up.
    const float k = radius > s.minDistance
                        ? Clamp01((std::max(distance, s.minDistance) - s.minDistance) / (radius - s.minDistance))
                        : 0.0f;
    return std::max(speed - (1.0f - k) * s.tuberPullSpeed * dt, floor);
}

// Velocity change for a loose body in this frame; offset runs from the mine to the body. Pull
// grows with distance and push fades with it: halfway out, at the default speeds and 0.02 s, the
// pull is 0.5 * 300 * 0.02 = 3 and the push 0.5 * 200 * 0.02 = 2.
OvVector3 CWeaponSingularityMine::BodyChange(const OvVector3& offset, const OvVector3& velocity, float dt) const
{
    const SingularitySettings& s = Singularity();
    const float radius = Description ? Description->EffectiveRadius : 0.0f;
    if ((Stage != 2 && Stage != 3) || !(radius > 0.0f))
        return {};
    const float r = OvLength(offset);
    const float share = Clamp01(r / radius);
    OvVector3 change;
    if (Stage == 2)
    {
        if (!(r > 0.0f))
            return {};  // at the centre there is nothing to pull toward
        change = offset * (-1.0f / r) * (share * s.pullSpeed * dt);
    }
    else
    {
        // A body at the centre has no direction away from the mine: it goes up.
        const OvVector3 away = r > 0.0f ? offset * (1.0f / r) : GetWorldMatrix().Row(1);
        change = away * ((1.0f - share) * s.pushSpeed * dt);
    }
    // The speed after the change is tested, and the whole change is dropped, not trimmed, when it
    // is too high. The caps are 100 for the pull and about 54.8 for the push.
    const OvVector3 after = velocity + change;
    const float cap = Stage == 2 ? kPullSpeedCapSquared : kPushSpeedCapSquared;
    return OvDot(after, after) > cap ? OvVector3{} : change;
}

void CWeaponSingularityMine::OnTrigger(OvActor& other, CTrigger&)
{
    if (Dead || !Armed() || !other.physicHandle)
        return;
    const float dt = OvTimer::Get().frameTimeF;
    const OvVector3 offset = other.GetWorldPosition() - GetWorldPosition();
    const OvVector3 velocity = other.physicHandle->GetLinearVelocity();
    // Craft are braked in every stage once the mine is armed, since BrakedSpeed does not look at
    // Stage.
    if (other.kind == ActorKind::kTuber)
    {
        const auto& craft = static_cast<const CTuber&>(other);
        const float speed = OvLength(velocity);
        // The floor is a quarter of the ship's speed by default; a craft without ship data can be
        // braked down to 0.
        const float floor = craft.ship ? craft.ship->speed * Singularity().minTuberSpeedCoef : 0.0f;
        const float braked = BrakedSpeed(OvLength(offset), speed, floor, dt);
        // The first test guards the division. Scaling the whole vector keeps the direction of
        // travel.
        if (speed > 0.0f && braked != speed)
        {
            const OvVector3 v = velocity * (braked / speed);
            other.SetLinearVelocity(v.x, v.y, v.z);
        }
        return;
    }
    const OvVector3 change = BodyChange(offset, velocity, dt);
    // A zero change is skipped before the body is asked about or touched.
    if ((change.x != 0.0f || change.y != 0.0f || change.z != 0.0f) && GetTuberServices().IsPushable(other))
        other.physicHandle->AddVelocityChange(change, false);
}

// ---- Nuke

void CWeaponNukeMine::Launch()
{
    DropMine(MineModel("NukeMine"), kWhite);
    // A bad record is only traced; the mine is dropped all the same.
    if (!Description || !(Description->ActivationTime > 0.0f) || !(Description->EffectiveRadius > 0.0f))
        TraceBadRecord("no ActivationTime or EffectiveRadius: it goes off at once or reaches nobody");
    SetLifeTime(Description ? Description->ActivationTime : 0.0f);  // the fuse
    PlayDropSound();
    BobEnabled = SpinEnabled = 1;
    NukeArmed = 1;
}

// The base contact runs first because it may kill the mine, and Dead afterwards tells the two
// cases apart: a killed mine loses its nuke, while a live one touched by a craft has its fuse cut
// to zero.
void CWeaponNukeMine::OnContact(OvActor& other)
{
    if (Dead)
        return;
    CWeapon::OnContact(other);
    if (Dead)
        NukeArmed = 0;  // shot down: it goes without the nuke
    else if (other.kind == ActorKind::kTuber)
        SetLifeTime(0.0f);
}

// The blast is requested here, so whatever destroys the mine while NukeArmed is set triggers it,
// whether the fuse ran out or a craft cut it short.
CWeaponNukeMine::~CWeaponNukeMine()
{
    // A mine whose craft left the race goes quietly: there is nobody to credit the blast to.
    if (!OvWorld::s_ShuttingDown && NukeArmed && Owner && Description)
        RequestNukeExplosion(GetWorldPosition(), Owner, Description->EffectiveRadius, Description->Damage, Id);
}

// ---- Electric and EMP

void CFieldMine::OnSetOff()
{
    // Position, owner and Id are still read after Die(), which must therefore leave the object
    // intact.
    Die();
    RequestLocalizedExplosion(GetWorldPosition(), Owner, Description ? Description->Damage : 0.0f, nullptr,
                              kHarmlessPopType, Id);
}

void CWeaponElectricMine::Launch()
{
    DropMine(MineModel("ElectricMine"), kBlue);
    AddTrigger(kFieldSphereGroup);
    PlayDropSound();
    StartHum("Sounds.Mines.Electricity");
    BobEnabled = SpinEnabled = 1;
    SpinAxis = 0;
}

// Damage is a rate per second: 20 with a multiplier of 2 takes 0.8 in a frame of 0.02 s. An
// ownerless mine uses a multiplier of 1. The mine's own owner is not exempt.
void CWeaponElectricMine::OnTrigger(OvActor& other, CTrigger&)
{
    if (Dead || !Armed() || other.kind != ActorKind::kTuber)
        return;
    auto& craft = static_cast<CTuber&>(other);
    if (craft.invulnerable)
        return;
    const float multiplier = Owner ? Owner->damageMultiplier : 1.0f;
    const float amount = multiplier * (Description ? Description->Damage : 0.0f) * OvTimer::Get().frameTimeF;
    // An arc is drawn only for damage that TakeDamage reports as taken.
    if (craft.TakeDamage(amount, Owner, Id) && gArcSink)
        gArcSink(craft, kArcGroup, GetWorldPosition(), 0.0f);
}

void CWeaponEMPMine::Launch()
{
    DropMine(MineModel("EMPMine"), kWhite);
    AddTrigger(kFieldSphereGroup);
    PlayDropSound();
    StartHum("Sounds.Mines.GravityMine");
    BobEnabled = SpinEnabled = 1;
}

// Sets the timer back to zero on each report, so it starts afresh for as long as the craft stays
// in the sphere. The age must exceed ActivationTime, not merely equal it.
void CWeaponEMPMine::OnTrigger(OvActor& other, CTrigger&)
{
    if (Dead || other.kind != ActorKind::kTuber || !(Age() > (Description ? Description->ActivationTime : 0.0f)))
        return;
    auto& craft = static_cast<CTuber&>(other);
    CTuberWeapons::SetWeaponsDisabled(craft, true);
    craft.empDisableTimer = 0.0f;
}

// ---- Force field

void CWeaponForceFieldMine::Launch()
{
    HasMineSize = 1;
    // Half sizes; the third axis is longer by the drop offset.
    MineSize = {kDefaultMineHalfSize, kDefaultMineHalfSize, kDefaultMineHalfSize + kDropOffset};
    MineDropOffset = kDropOffset;
    DropMine(MineModel("ForceFieldMine"), kCyan);

    auto* wall = new CTrigger;
    wall->owner = this;
    // The wall copies the mine's pose once and is not attached to it, whereas the visual below
    // becomes its child.
    wall->SetLocalMatrix(GetWorldMatrix());
    wall->physicModel.physicsType = OvPhysicModel::kStaticBox;
    wall->physicModel.explicitSize = 1;
    wall->physicModel.size[0] = wall->physicModel.size[1] = kWallHalfWidth;
    wall->physicModel.size[2] = kWallHalfDepth;
    wall->physicModel.group = kWallGroup;
    wall->physicModel.mass = kWallDensity;
    wall->physicModel.gravity = 0;
    Trigger = wall;

    auto* visual = new OvActor;
    visual->modelName = MineModel("ForceFieldMineField");
    visual->modelFlag = 1;
    visual->SetParent(this);
    FieldVisual = visual;
    // Both actors are fully set up before they enter the owner's world.
    if (Owner && Owner->world)
    {
        Owner->world->AddActor(wall);
        Owner->world->AddActor(visual);
    }
    PlayDropSound();
    StartHum("Sounds.Mines.ForceField");
}

CWeaponForceFieldMine::~CWeaponForceFieldMine()
{
    if (!OvWorld::s_ShuttingDown && FieldVisual)
    {
        FieldVisual->Detach();
        FieldVisual->Kill();
    }
    FieldVisual = nullptr;
}

// The Dead test makes several craft meeting the wall together cause one burst. The burst itself
// carries no damage.
void CWeaponForceFieldMine::Burst()
{
    if (Dead)
        return;
    Die();
    RequestLocalizedExplosion(GetWorldPosition(), Owner, 0.0f, nullptr, kFieldBurstType, Id);
}

void CWeaponForceFieldMine::OnTrigger(OvActor& other, CTrigger&)
{
    // Before arming the wall only blocks; a shot meeting it takes its own contact.
    if (!Dead && Armed() && other.kind == ActorKind::kTuber)
        Burst();
}
