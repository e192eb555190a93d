/*
 * Runs three weapons fired from the front of a craft: the rounds of a two-barrelled gun, a force
 * field that travels with its owner, and an unguided rocket that ends in the nuke blast. Launch
 * takes the owner's pose, sets up model and physics, enters the world and then adds sounds, lights
 * or helper actors. Later frames go through Update, while hits arrive as contact or trigger
 * reports. Helper actors and kept sounds belong to their weapon, whose destructor lets go of them.
 * Tuning values are read from the configuration once, at first use.
 */
#include "game/combat/CFrontWeapons.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/ElectricArcs.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTrigger.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

constexpr uint16_t kTriggerReports = 1 | 2 | 4;  // enter, leave and stay
constexpr float kTriggerDensity = 10.0f;
constexpr int32_t kFieldArcGroup = 0;
constexpr int32_t kOuterLayerPreset = 1;

OvSoundVector AsSoundVector(const OvVector3& v) { return {v.x, v.y, v.z}; }

// A sound at a point, played once and let go.
void PlayOnceAt(const OvString& name, const OvVector3& position)
{
    OvSound3D sound(name, true);
    sound.SetPosition(AsSoundVector(position));
    sound.SetVelocity({});
    sound.Play(false);
}

// A sound the weapon keeps, at its position.
OvSound3D* StartKeptSound(const char* name, const OvVector3& position, bool loop)
{
    // The caller owns the result and has to end it with StopKeptSound. The sound does not follow
    // the weapon by itself, so each Update has to move it.
    auto* sound = new OvSound3D(OvString(name), false);
    sound->SetPosition(AsSoundVector(position));
    sound->SetVelocity({});
    sound->Play(loop);
    return sound;
}

// Takes the pointer by reference and clears it, so a null or already stopped sound is simply
// passed over.
void StopKeptSound(OvSound3D*& sound)
{
    if (!sound)
        return;
    sound->Stop();
    delete sound;
    sound = nullptr;
}

// Kills a child actor the weapon made, unless the world is being torn down (it goes with it).
template <typename Actor>
void KillChild(Actor*& child)
{
    if (child && !OvWorld::s_ShuttingDown)
    {
        child->Detach();
        child->Kill();
    }
    child = nullptr;
}

void SetOpacity(OvActor& actor, float opacity)
{
    if (actor.model)
        actor.model->SetOpacity(opacity);
}

struct MiniGunSettings
{
    OvVector3 first, second;
    float spread;
};

const MiniGunSettings& MiniGunTuning()
{
    static const MiniGunSettings settings{
        {*OvConfig::GetFloat("tuber.Minigun.X1", 0.0f), *OvConfig::GetFloat("tuber.Minigun.Y1", 0.0f),
         *OvConfig::GetFloat("tuber.Minigun.Z1", 0.0f)},
        {*OvConfig::GetFloat("tuber.Minigun.X2", 0.0f), *OvConfig::GetFloat("tuber.Minigun.Y2", 0.0f),
         *OvConfig::GetFloat("tuber.Minigun.Z2", 0.0f)},
        *OvConfig::GetFloat("tuber.Minigun.Random", 0.5f)};
    return settings;
}

OvMaterial* SharedTrailMaterial()
{
    // Looked up once and shared by later trails; a null result would be kept just the same.
    static OvMaterial* const material = gMaterialManager.GetMaterial(OvString("Materials.Trails.Tuber"), false, false);
    return material;
}

}  // namespace

// ---- MiniGun ------------------------------------------------------------------------------------

OvVector3 CWeaponMiniGun::BarrelOffset(bool firstBarrel, int32_t r1, int32_t r2)
{
    const MiniGunSettings& tuning = MiniGunTuning();
    OvVector3 offset = firstBarrel ? tuning.first : tuning.second;
    const float max = static_cast<float>(kOvRandomMax);
    // Shifts x by at most half the spread either way: with a spread of 0.5, a draw of 0 gives
    // -0.25 and a draw of 32767 gives +0.25. The z offset gets no spread.
    offset.x += (static_cast<float>(r1) / max - 0.5f) * tuning.spread;
    offset.y += (static_cast<float>(r2) / max - 0.5f) * tuning.spread;
    return offset;
}

void CWeaponMiniGun::Launch()
{
    SetLifeTime(kLifeTime);
    kind = ActorKind::kProjectile;
    modelName = OvString("Weapons.Models.MiniGunAmmo");
    if (!Owner)
        return;
    // Drawn in two statements because C++ does not fix the order in which function arguments are
    // evaluated; this way the first draw always goes to x.
    const int32_t r1 = OvRandom();
    const int32_t r2 = OvRandom();
    OvMatrix muzzle = Owner->frontMuzzle;
    // The offset is added in the craft's own frame, before the owner's world matrix is applied, so
    // the barrels turn with the craft.
    muzzle.SetTranslation(muzzle.Translation() + BarrelOffset(Barrel != 0, r1, r2));
    SetLocalMatrix(muzzle * Owner->GetWorldMatrix());
    OvVector3 direction;
    CTuber* target = nullptr;
    Aim(direction, target, false);
    // Only the direction found by Aim is handed on. The target stays behind and null is passed in
    // its place.
    LaunchProjectile(&direction, nullptr, kHalfSize);

    // Picks '1', '2' or '3': a draw of 0 gives 0, and 32767 * 3 / 32768 gives 2. Without the + 1
    // the highest draw would give 3, and so a fourth name.
    const char digit[2] = {static_cast<char>('1' + OvRandom() * 3 / (kOvRandomMax + 1)), '\0'};
    PlayOnceAt(OvString("Sounds.Weapons.MiniGunShoot").ConcatText(digit), GetWorldPosition());
    CTuberWeapons::StartMinigunFlash(*Owner);
}

// Row 2 is the round's own z axis. Taking it off once gives a step of exactly one unit as long as
// the matrix carries no scale.
OvVector3 CWeaponMiniGun::HitPoint() const { return GetWorldPosition() - GetWorldMatrix().Row(2); }

// ---- Front field generator ----------------------------------------------------------------------

const CWeaponFrontFieldGenerator::Settings& CWeaponFrontFieldGenerator::Tuning()
{
    // Filled by position, so these lines must keep the order of the members of Settings. As all
    // are floats, a swap would compile without complaint.
    static const Settings settings{*OvConfig::GetFloat("Weapons.FFG.FrontDistance", 30.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.UpDistance", 0.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.FieldRadius", 20.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.DamageRadius", 40.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.PushRadius", 10.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.FadeInTime", 1.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.FadeOutTime", 1.0f),
                                   *OvConfig::GetFloat("Weapons.FFG.PushStrength", 250.0f)};
    return settings;
}

// With both fades at 1 s, an age of 0.25 gives 0.25 and a remaining time of 0.4 gives 0.4. The
// fade-in is tested first and wins where both apply: in a field of 1.5 s the factor climbs to
// nearly 1, then falls to 0.5 at an age of 1 s.
float CWeaponFrontFieldGenerator::SizeFactor(float age, float remaining, const Settings& settings)
{
    if (age < settings.fadeInTime)
        return settings.fadeInTime > 0.0f ? age / settings.fadeInTime : 1.0f;
    if (remaining < settings.fadeOutTime)
    {
        // A negative remaining time is raised to 0 below, so the size never turns negative.
        const float f = settings.fadeOutTime > 0.0f ? remaining / settings.fadeOutTime : 0.0f;
        return f > 0.0f ? f : 0.0f;
    }
    return 1.0f;
}

// The trigger refers back to this field through its owner member, so it must not go on reporting
// after the field is gone.
CWeaponFrontFieldGenerator::~CWeaponFrontFieldGenerator()
{
    KillChild(OuterLayer);
    KillChild(Trigger);
    StopKeptSound(FieldSound);
}

OvMatrix CWeaponFrontFieldGenerator::Placement() const
{
    const Settings& tuning = Tuning();
    const OvMatrix owner = Owner ? Owner->GetWorldMatrix() : GetWorldMatrix();
    // The translation stands on the left, so it is measured along the owner's axes: by default 30
    // ahead, wherever the craft is facing. Launch and Update both check Owner before they call
    // this.
    return OvMatrixTranslation(0.0f, tuning.upDistance, tuning.frontDistance) * owner;
}

void CWeaponFrontFieldGenerator::Launch()
{
    kind = ActorKind::kProjectile;
    // A FireRate of 0 or below was already turned into the shortest interval by the table.
    SetLifeTime(Description ? Description->FireInterval : 0.01f);
    modelName = OvString("Weapons.Models.FrontFieldGenerator");
    if (!Owner || !Owner->world)
        return;
    OvWorld& world = *Owner->world;
    const Settings& tuning = Tuning();
    const OvMatrix placement = Placement();
    SetLocalMatrix(placement);
    // Starts at nothing, as does the opacity below; Update then grows both with the same factor.
    SetScale(0.0f, 0.0f, 0.0f);

    physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    physicModel.explicitSize = 1;
    physicModel.size[0] = tuning.pushRadius;
    physicModel.group = kFieldGroup;
    physicModel.mass = kFieldDensity;
    physicModel.gravity = 0;
    hasPhysics = 1;
    world.AddActor(this);
    SetGravityEnabled(false);
    // The field follows its owner by its pose; what it meets does not push it back.
    if (physicHandle)
        physicHandle->SetKinematic(true);
    SetOpacity(*this, 0.0f);

    // A second visual shell of the same model with another material preset. It has no physics body
    // and is a child of the field, so it moves along without being placed.
    auto* outer = new OvActor;
    outer->modelName = modelName;
    outer->hasPhysics = 0;
    outer->materialPresetIndex = kOuterLayerPreset;
    outer->SetParent(this);
    outer->SetScale(0.0f, 0.0f, 0.0f);
    world.AddActor(outer);
    SetOpacity(*outer, 0.0f);
    OuterLayer = outer;

    // The sensing volume is an actor apart because it is larger than the body: 40 against a push
    // radius of 10 by default. It is not a child of the field, so Update has to give it the new
    // placement each frame.
    auto* trigger = new CTrigger;
    trigger->owner = this;
    trigger->SetLocalMatrix(placement);
    trigger->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    trigger->physicModel.explicitSize = 1;
    trigger->physicModel.size[0] = tuning.damageRadius;
    trigger->physicModel.group = kTriggerGroup;
    trigger->physicModel.triggerFlags = kTriggerReports;
    trigger->physicModel.mass = kTriggerDensity;
    trigger->physicModel.gravity = 0;
    world.AddActor(trigger);
    trigger->SetGravityEnabled(false);
    if (trigger->physicHandle)
    {
        trigger->physicHandle->SetKinematic(true);
        // It should report what is inside without acting as an obstacle.
        trigger->physicHandle->SetResponseEnabled(false);
    }
    Trigger = trigger;

    Velocity = {};
    FieldSound = StartKeptSound("Sounds.Weapons.ForceField", GetWorldPosition(), true);

    // The arcs must exist before a trigger report wants one: reports may make no actors.
    for (const auto& entry : world.AllActors())
        if (entry.value->kind == ActorKind::kTuber && !entry.value->dead)
            ElectricArcs::Ensure(*static_cast<CTuber*>(entry.value));
}

// Pins the field, its trigger and its sound to the owner's present pose. If the owner is gone this
// block is skipped, leaving them as they last were, but the base update still runs.
void CWeaponFrontFieldGenerator::Update()
{
    if (!Dead && Owner)
    {
        const OvMatrix placement = Placement();
        SetLocalMatrix(placement);
        if (Trigger)
            Trigger->SetLocalMatrix(placement);
        const float age = world ? world->worldTime - creationTime : 0.0f;
        const Settings& tuning = Tuning();
        // lifeTime is the time left, which is what SizeFactor expects as its second argument.
        const float f = SizeFactor(age, lifeTime, tuning);
        const float size = tuning.fieldRadius * f;
        SetOpacity(*this, f);
        SetScale(size, size, size);
        if (OuterLayer)
        {
            SetOpacity(*OuterLayer, f);
            OuterLayer->SetScale(size, size, size);
        }
        if (FieldSound)
            FieldSound->SetPosition(AsSoundVector(GetWorldPosition()));
    }
    CWeapon::Update();
}

void CWeaponFrontFieldGenerator::OnTrigger(OvActor& other, CTrigger& trigger)
{
    if (&other == Owner || Dead)
        return;
    const float frameTime = OvTimer::Get().frameTimeF;
    if (other.kind == ActorKind::kTuber)
    {
        auto& craft = static_cast<CTuber&>(other);
        const float multiplier = Owner ? Owner->damageMultiplier : 1.0f;
        // Damage is a rate per second: 20 with a multiplier of 1.5 and a frame of 0.02 s makes 0.6
        // for this report. Without a description it is 0.
        const float amount = (Description ? Description->Damage : 0.0f) * multiplier * frameTime;
        // Arcs appear only if TakeDamage answers true, and they use the field's present scale.
        if (craft.TakeDamage(amount, Owner, Id))
            ElectricArcs::Attach(craft, kFieldArcGroup, GetWorldPosition(), scale.x);
    }
    // A craft comes through here as well, so close to the centre it is both burnt and pushed.
    // Further out, up to the damage radius, it is only burnt.
    const OvVector3 d = other.GetWorldPosition() - trigger.GetWorldPosition();
    const float distance = OvLength(d);
    // A body right at the centre has no direction to be pushed in: it is left alone.
    if (!(distance > 0.0f) || !(distance < Tuning().pushRadius))
        return;
    // Dividing by the distance makes the push equally strong at any distance. With strength 250
    // and a frame of 0.02 s, an offset of (3, 0, 4) has length 5 and is multiplied by 250 * 0.02 /
    // 5 = 1, which adds a speed of 5.
    if (other.physicHandle && GetTuberServices().IsPushable(other))
        other.physicHandle->AddVelocityChange(d * (Tuning().pushStrength * frameTime / distance), false);
}

// ---- Nuclear warhead ----------------------------------------------------------------------------

CWeaponNuclearWarhead::~CWeaponNuclearWarhead()
{
    // The base kills the light.
    KillChild(Trail);
    StopKeptSound(EngineSound);
}

void CWeaponNuclearWarhead::Launch()
{
    kind = ActorKind::kProjectile;
    modelName = OvString("Weapons.Models.NuclearWarhead");
    // Without an owner in a world there is nowhere to start from: light, trail and sounds are not
    // made, and their pointers stay null.
    if (!Owner || !Owner->world)
        return;
    OvWorld& world = *Owner->world;
    SetLocalMatrix(Owner->frontMuzzle * Owner->GetWorldMatrix());
    // Neither a direction nor a target is passed, unlike the gun's round, which brings its own
    // aim.
    LaunchProjectile(nullptr, nullptr, kHalfSize);

    static const uint8_t* lightEnabled = OvConfig::GetBool("Weapons.Light.Enabled", true);
    if (*lightEnabled)
    {
        auto* light = new OvLight;
        // As a child the light travels with the warhead and needs no moving in Update.
        light->SetParent(this);
        light->lightKind = 2;
        light->range = kLightRange;
        OvLightKeyFrame key;  // every value 1: white
        key.specularIntensity = 0.5f;
        light->AddKeyFrame(key);
        world.AddActor(light);
        Light = light;
    }

    auto* trail = new OvTrail;
    trail->SetParent(this);
    trail->Setup(SharedTrailMaterial(), 1.0f, 1.0f, 1.0f, 1.0f, 0.1f, 4, 0.5f, 0.5f, 0.1f);
    world.AddActor(trail);
    Trail = trail;

    PlayOnceAt(OvString("Sounds.Weapons.StandardRocketLaunch"), GetWorldPosition());
    // Does not loop, yet it is kept rather than let go, so that Update can move it and the
    // destructor can stop it.
    EngineSound = StartKeptSound("Sounds.Weapons.StandardRocketEngine", GetWorldPosition(), false);
}

void CWeaponNuclearWarhead::Update()
{
    // The base goes first, so that the sound takes the position as it stands after that step.
    CWeapon::Update();
    if (EngineSound)
        EngineSound->SetPosition(AsSoundVector(GetWorldPosition()));
}

void CWeaponNuclearWarhead::OnContact(OvActor& other)
{
    if (&other == Owner || Dead)
        return;
    // Another object's sensing volume is nothing solid; every other contact sets it off.
    if (other.kind == ActorKind::kTrigger && other.physicModel.triggerFlags != 0)
        return;
    // Set before anything else, so that a further contact is turned away by the test at the top
    // and one warhead makes one blast.
    Dead = 1;
    if (parent)
        Detach();
    Kill();
    SetCollisionEnabled(false);
    // Position, owner, description and id are still read here, so Kill must leave the object in
    // place until this method has ended. Without a description the blast is requested with a
    // damage of 0.
    RequestNukeExplosion(GetWorldPosition(), Owner, kBlastRadius, Description ? Description->Damage : 0.0f, Id);
}
