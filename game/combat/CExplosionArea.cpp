/*
 * Builds explosions that act on a whole sphere while they live: the nuke, whose blast grows, and
 * the splash. A request enters through CreateNukeExplosion or CreateSplashExplosion, which place
 * the physics sphere first and spawn the models, light, particles and sound only if that worked.
 * After that Update animates the parts and OnTuberInside deals damage in proportion to the frame
 * time. The parts are world actors of their own, held through Kept handles, so Update looks each
 * one up with Live before touching it. The two preload functions fetch the models and particles
 * before the first blast needs them.
 */
#include "game/combat/CExplosion.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvModelManager.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

#include <memory>

namespace {

constexpr const char* kNukeModel = "Weapons.Models.NukeExplosion";
constexpr const char* kMineFlashModel = "Weapons.Explosions.HomingMine";
constexpr const char* kAbilityParticles = "Assets.Weapons.VaskEngine";

bool LightsEnabled()
{
    // Read once, on the first call; a later change of the setting has no effect on this answer.
    static const bool enabled = *OvConfig::GetBool("Explosions.General.LightEnabled", true) != 0;
    return enabled;
}

// The exploding ability's particle template, loaded once; null (with one trace) when missing.
OvNewParticleSystem* AbilityParticleTemplate()
{
    static std::unique_ptr<OvNewParticleSystem> loaded;
    static bool tried = false;
    if (!tried)
    {
        // Set before the load, so that a failure counts as a try too. Otherwise each ability
        // splash would search the file system and trace again.
        tried = true;
        auto system = std::make_unique<OvNewParticleSystem>();
        OvVirtualFileSystem* files = GetFileSystem();
        if (files && system->Load(*files, OvString(kAbilityParticles)))
            loaded = std::move(system);
        else
            OvDebugTrace("EXPLOSION: no particles \"%s\", the exploding ability shows none\n", kAbilityParticles);
    }
    return loaded.get();
}

void PlayAt(const OvString& name, const OvVector3& position)
{
    OvSound3D sound(name, true);
    sound.SetPosition({position.x, position.y, position.z});
    sound.SetVelocity({0.0f, 0.0f, 0.0f});
    sound.Play(false);  // a one-shot plays on after its object goes
}

void KeepModel(const char* name)
{
    // Neither a missing file system nor a missing model stops the preload; only the missing model
    // leaves a trace.
    OvVirtualFileSystem* files = GetFileSystem();
    if (!files)
        return;
    if (!OvModelManager::Instance().LoadModel(*files, OvString(name), 0))
        OvDebugTrace("EXPLOSION: no model \"%s\"\n", name);
}

}  // namespace

void PreloadNukeExplosionModel()
{
    // Begin and End must stay paired. KeepModel's early return happens inside that helper, so
    // EndKeepLoaded is still reached.
    BeginKeepLoaded();
    KeepModel(kNukeModel);
    EndKeepLoaded();
}

void PreloadSplashExplosionAssets()
{
    BeginKeepLoaded();
    KeepModel(kMineFlashModel);
    // Called for its side effect: it fills the static template, and the first ability splash then
    // only has to copy it.
    AbilityParticleTemplate();
    EndKeepLoaded();
}

// Describes the sphere, then places it. On false the object still belongs to the caller, which
// deletes it; gravity is switched off only once the placing has worked.
bool CExplosionArea::PlaceSphere(const ExplosionRequest& request, float radius)
{
    updateFlag = 1;
    physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    physicModel.explicitSize = 1;
    physicModel.size[0] = radius;
    physicModel.group = kPhysicsGroup;
    physicModel.triggerFlags = kTriggerFlags;
    physicModel.mass = kDensity;
    hasPhysics = 1;
    if (!PlaceExplosion(*this, request))
        return false;
    SetGravityEnabled(false);
    return true;
}

// Needs a world, so it may run only after PlaceSphere has succeeded. The actor gets no parent: it
// neither follows the explosion nor ends with it unless the caller sees to that.
OvActor* CExplosionArea::AddModelActor(const char* model, const OvVector3& position)
{
    auto* actor = new OvActor;
    actor->modelName = OvString(model);
    actor->SetPosition(position);
    world->AddActor(actor);
    return actor;
}

// Returns null when lights are switched off, which is why each Update tests the light before using
// it.
OvLight* CExplosionArea::AddLight(float range)
{
    if (!LightsEnabled())
        return nullptr;
    auto* light = new OvLight;
    light->lightKind = 2;
    light->range = range;
    light->SetPosition(GetWorldPosition());
    OvLightKeyFrame key;  // every value 1: white
    key.specularIntensity = 0.5f;
    key.duration = 1.0f;
    light->AddKeyFrame(key);
    world->AddActor(light);
    return light;
}

// ---- Nuke ---------------------------------------------------------------------------------------

CExplosionNuke::CExplosionNuke(const ExplosionRequest& request) : Radius(request.Radius) {}

// The nuke's parts get no lifetime of their own in Spawn, so they are ended here together with the
// explosion.
CExplosionNuke::~CExplosionNuke()
{
    KillKept(Core);
    for (Kept& ring : Rings)
        KillKept(ring);
    KillKept(Light);
}

void CExplosionNuke::Spawn()
{
    SetLifeTime(kLifeTime);
    const OvVector3 point = GetWorldPosition();
    Core = Keep(AddModelActor(kNukeModel, point));
    for (Kept& ring : Rings)
        ring = Keep(AddModelActor(kNukeModel, point));
    // The zero matters beyond the first frame: Update writes two axes of each ring and reads the
    // third back unchanged, so that axis stays 0 and keeps the ring flat.
    for (Kept* part : {&Core, &Rings[0], &Rings[1]})
        part->actor->SetScale(0.0f, 0.0f, 0.0f);
    Light = Keep(AddLight(0.0f));
    PlayAt(OvString("Sounds.Explosions.NukeExplosion"), point);
}

// The share of the life that has passed, 0 to 1. lifeTime holds the time left, so age plus
// lifeTime is the whole life: one second into a life of four gives 1 / (1 + 3) = 0.25. Without a
// world the age counts as 0.
float CExplosionNuke::Growth() const
{
    const float age = world ? world->worldTime - creationTime : 0.0f;
    const float whole = age + lifeTime;
    // Written as a negation so that a NaN ends here as well as zero or a negative sum, before the
    // division.
    if (!(whole > 0.0f))
        return 0.0f;
    const float t = age / whole;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

void CExplosionNuke::Update()
{
    const float t = Growth();
    const float r = t * Radius;
    if (auto* light = static_cast<OvLight*>(Live(Light)))
        light->range = t * kLightRangeScale;
    // With a radius of 600 and a quarter of the life gone, the core's scale is 150.
    if (OvActor* core = Live(Core))
        core->SetScale(r, r, r);
    // The rings are the sphere squashed flat across two axes.
    if (OvActor* ring = Live(Rings[0]))
        ring->SetScale(kRingScale * r, ring->scale.y, kRingScale * r);
    if (OvActor* ring = Live(Rings[1]))
        ring->SetScale(ring->scale.x, kRingScale * r, kRingScale * r);
    const float age = world ? world->worldTime - creationTime : 0.0f;
    if (PulsePending && age >= kPulseAge)
    {
        // Cleared before the distance is tested, so there is one chance only: a player out of
        // reach at this moment gets no pulse by flying closer later.
        PulsePending = false;
        const CTuber* player = CPlayGamePhase::Get().playerTuber;
        const float reach = kPulseRadii * Radius;
        if (player && OvLengthSquared(player->GetWorldPosition() - GetWorldPosition()) <= reach * reach)
            RequestScreenPulse(ScreenPulse::kNuke);
    }
    OvActor::Update();
}

void CExplosionNuke::OnTuberInside(CTuber& craft)
{
    // The sensing sphere was placed with the full requested radius, so a report can come before
    // the blast has grown that far; damage waits for this test. The camera shake below does not.
    const float r = CurrentRadius();
    // The attacker is not spared: a warhead fired point blank hurts its own craft too.
    if (OvLengthSquared(craft.GetWorldPosition() - GetWorldPosition()) <= r * r)
        ApplyDamage(craft, Amount * OvTimer::Get().frameTimeF, true);
    if (craft.localPlayer)
        GetTuberServices().ShakeCamera(1, kShakeSeconds);
}

// ---- Splash -------------------------------------------------------------------------------------

CExplosionSplash::CExplosionSplash(const ExplosionRequest& request)
    : Radius(request.Radius), SplashKind(request.SplashKind)
{
}

// Only the light needs ending here: the flash and the particles were given the splash's own
// lifetime in Spawn.
CExplosionSplash::~CExplosionSplash() { KillKept(Light); }

// The ability splash shows particles only, without sound or light. The mine splash has a flash
// model, sound and light.
void CExplosionSplash::Spawn()
{
    const OvVector3 point = GetWorldPosition();
    if (SplashKind != kAbilitySplash)
        PlayAt(OvString("Sounds.Explosions.HomingMineExplosion").Concat(OvRandom() % 2 == 0 ? "1" : "2"), point);
    if (SplashKind == kMineSplash)
    {
        OvActor* flash = AddModelActor(kMineFlashModel, point);
        const float size = kFlashScale * Radius;
        flash->SetScale(size, size, size);
        // The flash's own animation length is not known here: it lives as long as the splash.
        flash->SetLifeTime(kMineLifeTime);
        Flash = Keep(flash);
        SetLifeTime(kMineLifeTime);
        NoteDistance();
    }
    else if (SplashKind == kAbilitySplash)
    {
        // The pointer is cached, not the value: the lookup happens once, while the number is read
        // again for each splash.
        static const float* duration = OvConfig::GetFloat("Weapons.VaskEngine.ExplosionDuration", 0.1f);
        SetLifeTime(*duration);
        if (OvNewParticleSystem* source = AbilityParticleTemplate())
        {
            auto* copy = new OvNewParticleSystem;
            // The template is shared and never enters the world itself; each splash changes the
            // matrix and lifetime of its own copy.
            source->CopyTo(*copy);
            copy->SetLocalMatrix(GetWorldMatrix());
            world->AddActor(copy);
            copy->SetLifeTime(*duration);
            Particles = Keep(copy);
        }
    }
    if (SplashKind != kAbilitySplash)
        Light = Keep(AddLight(kLightRange));
}

void CExplosionSplash::Update()
{
    if (auto* light = static_cast<OvLight*>(Live(Light)))
    {
        // The light is not a child of the splash, so its position has to be carried over each
        // frame.
        light->SetPosition(GetWorldPosition());
        if (lifeTime > 0.0f)
        {
            // Divides by the time left, not by the whole life, so the steps grow towards the end.
            // In a frame of 0.02 s the light loses 0.04 of kLightRange with 0.5 s left, but 0.2 of
            // it with 0.1 s left. A step that would go below zero is skipped.
            const float range = light->range - kLightRange / lifeTime * OvTimer::Get().frameTimeF;
            if (range >= 0.0f)
                light->range = range;
        }
        else
        {
            // The last frame: nothing left to shrink over, the light goes out.
            light->range = 0.0f;
        }
    }
    OvActor::Update();
}

void CExplosionSplash::OnTuberInside(CTuber& craft)
{
    // The ability splash hurts only while its attacker is still there with vaskEngine set; once
    // that ends, reports are ignored.
    if (SplashKind == kAbilitySplash && !(Attacker && Attacker->vaskEngine))
        return;
    // Only the exploding ability spares its holder; a mine's owner is hurt like anybody else.
    if (!(CauseId == WeaponId::kVaskEngine && &craft == Attacker))
        ApplyDamage(craft, Amount * OvTimer::Get().frameTimeF, true);
    // Separate from the damage test: a holder spared the damage still feels the shake.
    if (craft.localPlayer && craft.IsTargetable())
        GetTuberServices().ShakeCamera(1, kShakeSeconds);
}

namespace {

// Spawn relies on the world and position that PlaceSphere provides, so the order is fixed. If
// placing fails, Spawn has made no parts yet and the bare object is deleted.
template <typename Explosion>
void CreateAreaExplosion(const ExplosionRequest& request)
{
    auto* explosion = new Explosion(request);
    if (explosion->PlaceSphere(request, request.Radius))
        explosion->Spawn();
    else
        delete explosion;
}

}  // namespace

void CreateNukeExplosion(const ExplosionRequest& request) { CreateAreaExplosion<CExplosionNuke>(request); }
void CreateSplashExplosion(const ExplosionRequest& request) { CreateAreaExplosion<CExplosionSplash>(request); }
