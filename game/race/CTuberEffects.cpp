// The craft's looks and sounds: engine flames, engine, turbo and scratch sounds, sparks and
// smoke, the craft light with its headlight and finish modes, add-ons, trail, speed screen, the
// opponents' glow and distance scale, the flare occluder, the deafening and two path-node
// effects. Nothing here changes how the craft drives, except the turbo and hyper-brake drain.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "game/race/ShipCatalogue.h"

// Shared by all crafts, but only the local player's craft uses it, in UpdatePathNodePulse. It
// remembers the last node value so that one node does not ask for a new pulse every frame.
float CTuber::s_LastPathPulseValue = 0.0f;

namespace {

constexpr const char* kFlameName = "Assets.Tubers.Trail";
constexpr const char* kSmokeNames[2] = {"Assets.Tubers.DamageSmoke1", "Assets.Tubers.DamageSmoke2"};
constexpr const char* kDamageSparksName = "Assets.Tubers.DamageSparkies";
constexpr const char* kScratchSparksName = "Assets.Tubers.ScratchSparkies";
constexpr const char* kMinigunFlashNames[2] = {"Assets.Weapons.MiniGun1", "Assets.Weapons.MiniGun2"};
constexpr const char* kMinigunLightNames[2] = {"Assets.Weapons.MiniGunLight1", "Assets.Weapons.MiniGunLight2"};
// LoadSharedAssets goes through this list. A name missing here has no template unless
// SetSharedParticleTemplate supplies one, and CopyShared then returns null for it.
constexpr const char* kSharedParticleNames[] = {
    kFlameName,           kSmokeNames[0],       kSmokeNames[1],        kDamageSparksName,    kScratchSparksName,
    kMinigunFlashNames[0], kMinigunFlashNames[1], kMinigunLightNames[0], kMinigunLightNames[1],
};
constexpr float kArcLengthScale = 0.1f;
// The glow model's preset 1 is the crafts' own brighter halo; preset 0 stays the pickups'.
constexpr int32_t kCraftGlowPreset = 1;
// Vectors shorter than this give no usable direction; dividing by their length would blow up.
constexpr float kShortestArc = 1e-4f;
constexpr const char* kArcModels[CTuber::kArcGroups] = {"Weapons.Models.Electricity01", "Weapons.Models.Electricity"};

// Where the flame's values sit in the particle format: the emission amount is the rate's base,
// the speed along the flame the speed's base; the rate's and speed's spreads and the fade-out
// are the template's own, kept as they were loaded.
constexpr int32_t kFlameEmission = ParticleEmitterDesc::kRate;
constexpr int32_t kFlameSpeed = ParticleEmitterDesc::kSpeed;
constexpr int32_t kFlameKept[3] = {ParticleEmitterDesc::kRate + 1, ParticleEmitterDesc::kSpeed + 1,
                                   ParticleEmitterDesc::kFadeOut};
// The smoke's intensity is at most 0.3: as a rate it would give almost no smoke, so its two values
// drive the start and end alpha, the template's own rate kept. Taken as the alpha itself, 0.06 at
// 40 % health shows nothing; the alpha is the template's scaled by the square root of the share of
// the strongest smoke, so a damaged craft smokes visibly and a wreck at its template's full alpha.
constexpr int32_t kSmokeValues[2] = {ParticleEmitterDesc::kStartColour + 3, ParticleEmitterDesc::kEndColour + 3};
// Must equal the factor in SmokeIntensity, since UpdateDamageEffects divides by it to get a share
// from 0 to 1.
constexpr float kStrongestSmoke = 0.3f;

// Templates live outside every world; they are deleted here, never by a world.
std::map<std::string, std::unique_ptr<OvNewParticleSystem>>& SharedParticles()
{
    // Built on first use. The map owns the templates, so clearing or replacing an entry deletes
    // its particle system.
    static std::map<std::string, std::unique_ptr<OvNewParticleSystem>> templates;
    return templates;
}

// The value `index` of a template's first emitter, as loaded (the format's default without one).
float TemplateValue(const char* name, int32_t index)
{
    const auto found = SharedParticles().find(name);
    if (found == SharedParticles().end() || found->second->emitters.IsEmpty())
        return ParticleEmitterDesc{}[index];
    return found->second->emitters.Front()[index];
}

// Looks the key up again on each call and returns a copy, unlike the static pointers used
// elsewhere, so a fallback given here must match the other calls for the same key.
float Key(const char* key, float fallback) { return *OvConfig::GetFloat(OvString(key), fallback); }

// Gives the craft its own copy of a template. The per-frame steps write emission and alpha into
// the copy and read the loaded values back from the template, so the two must stay separate.
OvNewParticleSystem* CopyShared(const char* name, CTuber& craft, const OvVector3& at = {})
{
    const auto found = SharedParticles().find(name);
    if (found == SharedParticles().end() || !craft.world)
        return nullptr;  // missing assets leave the effect invisible
    auto* system = new OvNewParticleSystem;
    found->second->CopyTo(*system);
    system->SetLocalMatrix(OvMatrixTranslation(at));
    craft.AddChild(system);
    // Starts switched off; the update steps turn it on when its effect is due.
    system->active = 0;
    return system;
}

// Adds a purely visual child: physics is switched off and the model name and preset are set before
// the craft receives it.
OvActor* AddModelChild(CTuber& craft, const OvString& modelName, bool shown, int32_t preset = 0)
{
    auto* child = new OvActor;
    child->modelName = modelName;
    child->materialPresetIndex = preset;
    child->hasPhysics = 0;
    child->visible = shown ? 1 : 0;
    craft.AddChild(child);
    return child;
}

void SetModelAlpha(OvActor* actor, float alpha)
{
    // The actor can exist before its model does, so both are checked and the call then simply has
    // no effect.
    if (actor && actor->model)
        actor->model->SetOpacity(alpha);
}

void Show(OvActor* actor, bool shown)
{
    if (actor)
        actor->visible = shown ? 1 : 0;
}

// The pointer leads into the system's own emitter list, so it is fetched afresh each frame and not
// kept.
ParticleEmitterDesc* FirstEmitter(OvNewParticleSystem* system)
{
    if (!system || system->emitters.IsEmpty())
        return nullptr;
    return &system->emitters.Front();
}

// Builds names such as "Sounds.Tuber.Scratch3" from a base and a number.
OvString Numbered(const char* base, int32_t n)
{
    OvString name(base);
    name.AppendNumber(static_cast<uint32_t>(n), 1, 10, false);
    return name;
}

bool SoundsAudible()
{
    const OvAudioDevice& device = OvAudioDevice::Instance();
    // A volume under 0.001 counts as muted, so no new sounds are created for it.
    return !device.AreEffectsMuted() && device.GetEffectsVolume() >= 0.001f;
}

OvSoundVector ToSound(const OvVector3& v) { return {v.x, v.y, v.z}; }

void Follow(OvSound3D* sound, const CTuber& craft)
{
    // Accepts null so that callers can pass a loop that is not playing at the moment.
    if (!sound)
        return;
    sound->SetPosition(ToSound(craft.GetWorldPosition()));
    sound->SetVelocity(ToSound(craft.linearVelocity));
}

// Takes the pointer by reference and clears it, because UpdateSounds creates a sound again only
// when it finds null.
void DeleteSound(OvSound3D*& sound)
{
    if (!sound)
        return;
    sound->Stop();
    delete sound;
    sound = nullptr;
}

// Searches the participant slots for the first active craft marked as the local player. Null when
// there is none, in which case UpdateGlowAndScale leaves the opponents alone.
CTuber* PlayerCraft()
{
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* slot = gRaceSetup.GetParticipant(i);
        if (slot && slot->IsActive() && slot->craft && slot->craft->localPlayer)
            return slot->craft;
    }
    return nullptr;
}

}  // namespace

// ---- Shared assets and children ----------------------------------------------------------------

void CTuber::LoadSharedAssets(OvVirtualFileSystem& fileSystem)
{
    for (const char* name : kSharedParticleNames)
    {
        // Repeated calls load only what is missing, and a template set by hand is kept. A failed
        // load leaves no entry, so the next call tries it again.
        if (SharedParticles().count(name))
            continue;
        auto system = std::make_unique<OvNewParticleSystem>();
        if (!system->Load(fileSystem, OvString(name)))
        {
            OvDebugTrace("TUBER: no particle system %s, the effect stays invisible\n", name);
            continue;
        }
        SharedParticles()[name] = std::move(system);
    }
}

// From here until the next load CopyShared returns null and TemplateValue falls back to the
// format's defaults.
void CTuber::ClearSharedAssets() { SharedParticles().clear(); }

void CTuber::SetSharedParticleTemplate(const char* name, OvNewParticleSystem* system)
{
    // Takes ownership and deletes the template held before, so the system must come from new. It
    // must not be null, because the lookups use a found entry without checking it.
    SharedParticles()[name].reset(system);
}

// Builds the children that are still missing, so it can be called again, for instance once the
// craft has a world. Requires a ship, whose model id goes into the add-on and projector names.
void CTuber::CreateEffects()
{
    const OvString& id = ship->modelId;
    if (!aiGlow)
        aiGlow = AddModelChild(*this, OvString("Tubers.Models.AIGlow"), true, kCraftGlowPreset);
    if (!speedScreen)
        speedScreen = AddModelChild(*this, OvString("Tubers.Models.SpeedScreen"), false);
    CreateElectricArcs();
    // Indexed by slot, so the order must follow the ship model slots. Entry 0 belongs to the base
    // model, which the loop skips; a ship id Foo gives "Tubers.Models.FooTurbo".
    static const char* const kAddonSuffix[5] = {"", "QuadDamage", "Lights", "Turbo", "Invulnerability"};
    for (int32_t slot = ShipModelQuadDamage; slot < ShipModelSlotCount; ++slot)
    {
        if (addons[slot])
            continue;
        OvString name("Tubers.Models.");
        name.Append(id).AppendText(kAddonSuffix[slot]);
        addons[slot] = AddModelChild(*this, name, false);
    }
    if (!craftLight && world)
    {
        craftLight = new OvLight;
        craftLight->range = Key("tuber.Light.Range", 100.0f);
        OvLightKeyFrame key;
        key.intensity = Key("tuber.Light.Intensity", 1.0f);
        key.specularIntensity = Key("tuber.Light.SpecularIntensity", 1.0f);
        craftLight->AddKeyFrame(key);
        craftLight->hasPhysics = 0;
        // Only the starting place; for the local player's living craft UpdateLights moves the
        // light every frame.
        craftLight->SetLocalMatrix(OvMatrixTranslation(lightOffset));
        AddChild(craftLight);
    }
    if (!projectorLight && world && *OvConfig::GetInt(OvString("tuber.Projector.Enabled"), 1))
    {
        projectorLight = new OvLight;
        projectorLight->projector = 1;
        projectorLight->projectorMaterialName = OvString("Tubers.Projectors.");
        projectorLight->projectorMaterialName.Append(id);
        projectorLight->range = Key("tuber.Projector.Range", 100.0f);
        // The cone angle is configured in degrees and converted here: 90 becomes about 1.571.
        projectorLight->coneAngle = Key("tuber.Projector.ConeAngle", 90.0f) * 0.017453292f;
        projectorLight->hasPhysics = 0;
        const float angle = Key("tuber.Projector.Angle", 0.0f);  // radians
        OvMatrix pose;
        // A rotation about the x axis, written straight into the matrix; an angle of zero gives no
        // tilt.
        pose.m[1][1] = std::cos(angle), pose.m[1][2] = std::sin(angle);
        pose.m[2][1] = -std::sin(angle), pose.m[2][2] = std::cos(angle);
        pose.m[3][0] = Key("tuber.Projector.PositionX", 0.0f);
        pose.m[3][1] = Key("tuber.Projector.PositionY", 0.0f);
        pose.m[3][2] = Key("tuber.Projector.PositionZ", 0.0f);
        projectorLight->SetLocalMatrix(pose);
        AddChild(projectorLight);
    }
    if (!trail && world)
    {
        trail = new OvTrail;
        // White unless the participant has a valid team, whose number counts from 1.
        TeamColor colour{1.0f, 1.0f, 1.0f, 1.0f};
        if (participant && participant->team >= 1 && participant->team <= kParticipantCount)
            colour = gRaceSetup.teamColors[participant->team - 1];
        trail->Setup(gMaterialManager.GetMaterial(OvString("Materials.Trails.Tuber"), false, false), colour.red, colour.green, colour.blue, 1.0f, 0.05f, 4, 0.1f, 1.0f, 0.1f);
        trail->visible = 0;
        AddChild(trail);
    }
    // CopyShared returns null without a template or a world, so a later call gets another chance;
    // an existing system is never replaced.
    damageSparks = damageSparks ? damageSparks : CopyShared(kDamageSparksName, *this);
    scratchSparks = scratchSparks ? scratchSparks : CopyShared(kScratchSparksName, *this);
    for (int32_t barrel = 0; barrel < 2; ++barrel)
    {
        // Barrels are numbered from 1 in the settings: the first one reads "tuber.Minigun.X1",
        // "Y1" and "Z1".
        const OvString n = Numbered("", barrel + 1);
        const auto coordinate = [&n](const char* axis) {
            OvString key("tuber.Minigun.");
            key.AppendText(axis).Append(n);
            return *OvConfig::GetFloat(key, 0.0f);
        };
        const OvVector3 at{coordinate("X"), coordinate("Y"), coordinate("Z")};
        if (!minigunFlashes[barrel])
            minigunFlashes[barrel] = CopyShared(kMinigunFlashNames[barrel], *this, at);
        if (!minigunLights[barrel])
            minigunLights[barrel] = CopyShared(kMinigunLightNames[barrel], *this, at);
    }
    LoadPropulsions();
}

// Makes a fixed pool of hidden arcs. AttachElectricArc takes arcs from it and UpdateAddons gives
// them back, so no actors are created while arcs are flashing.
void CTuber::CreateElectricArcs()
{
    for (int32_t g = 0; g < kArcGroups; ++g)
        for (int32_t i = 0; i < kArcsPerGroup; ++i)
            if (!arcs[g][i] && world)
                arcs[g][i] = AddModelChild(*this, OvString(kArcModels[g]), false);
}

// Stretches one free arc from the craft to a world point. It lasts until the next-but-one
// UpdateAddons at most: that step shows the used arcs and clears their marks, so a lasting arc
// needs a new call every frame.
void CTuber::AttachElectricArc(int32_t group, const OvVector3& point, float offset)
{
    if (group < 0 || group >= kArcGroups)
        return;
    int32_t free = 0;
    // Passes over arcs that were never made as well as those already taken this frame.
    while (free < kArcsPerGroup && (!arcs[group][free] || arcUsed[group][free]))
        ++free;
    if (free == kArcsPerGroup)
        return;  // all ten in use (or none made): no more arcs this frame
    const OvVector3 toPoint = point - GetWorldPosition();
    const float distance = OvLength(toPoint);
    // The negated test also rejects a NaN distance.
    if (!(distance > kShortestArc))
        return;  // no direction to stretch along
    const OvVector3 z = toPoint * (1.0f / distance);
    // Builds a right-angled frame with z towards the point. The cross product shrinks to nothing
    // when forward and z are parallel, hence the second try with the up axis.
    OvVector3 x = OvCross(ForwardAxis(), z);
    if (!(OvLength(x) > kShortestArc))
        x = OvCross(UpAxis(), z);  // the point is dead ahead or behind
    x = OvNormalize(x);
    const OvVector3 y = OvNormalize(OvCross(z, x));
    OvMatrix turned;
    turned.SetRow(0, x);
    turned.SetRow(1, y);
    turned.SetRow(2, z);
    // The translation is removed because only the rotation matters here. The transpose undoes it
    // only if the matrix is a pure rotation, so this relies on a world matrix without scale.
    OvMatrix craftRotation = GetWorldMatrix();
    craftRotation.SetTranslation({});
    // The arc sits on the craft: its rotation relative to the craft's.
    OvMatrix local = turned * OvMatrixTranspose(craftRotation);
    local.SetTranslation({});
    OvActor* arc = arcs[group][free];
    arc->SetLocalMatrix(local);
    // The offset shortens the arc: a distance of 30 with an offset of 5 gives a z scale of 2.5. An
    // offset beyond the distance gives zero, not a mirrored arc.
    const float length = (distance - offset) * kArcLengthScale;
    arc->SetScale(1.0f, 1.0f, length > 0.0f ? length : 0.0f);
    arcUsed[group][free] = 1;
    arc->visible = 1;  // at once: the craft's own update may already have run this frame
}

int32_t CTuber::CountShownArcs(int32_t group) const
{
    int32_t count = 0;
    // The group check sits in the loop condition, so an invalid group gives a count of zero
    // without touching the array.
    for (int32_t i = 0; group >= 0 && group < kArcGroups && i < kArcsPerGroup; ++i)
        count += arcs[group][i] && arcs[group][i]->visible ? 1 : 0;
    return count;
}

// Flash and light run on separate timers, so one can go out before the other.
void CTuber::UpdateMinigunMuzzles()
{
    for (int32_t barrel = 0; barrel < 2; ++barrel)
    {
        if (minigunFlashes[barrel])
            minigunFlashes[barrel]->active = minigunFlashTimer > 0.0f ? 1 : 0;
        if (minigunLights[barrel])
            minigunLights[barrel]->active = minigunFlashLightTimer > 0.0f ? 1 : 0;
    }
}

void CTuber::LoadPropulsions()
{
    // A flame count above zero means that the points have been read already; reading them again
    // would add every flame twice.
    if (!ship || flameCount > 0)
        return;
    OvString prefix("tubers.");
    prefix.Append(ship->name).AppendText(".");
    OvString countKey(prefix);
    countKey.AppendText("TotalPropulsions");
    const int32_t count = *OvConfig::GetInt(countKey, 0);
    if (count > kMaxFlames)
        OvDebugTrace("TUBER %s: %d propulsion points, only the first %d get flames\n", ship->name.Text(), count,
                     kMaxFlames);
    // Points are numbered from 1 in the settings, and those beyond kMaxFlames are ignored because
    // the flame array is fixed.
    for (int32_t n = 1; n <= std::min(count, kMaxFlames); ++n)
    {
        OvString key(prefix);
        key.AppendText("Propulsion").AppendNumber(static_cast<uint32_t>(n), 1, 10, false);
        const OvString text = *OvConfig::GetString(key, OvString("0,0,0"));
        // The spaces in the format match any amount of white space, so "1,2,3" and "1 , 2 , 3"
        // both give three numbers.
        OvVector3 at;
        if (std::sscanf(text.Text(), "%f , %f , %f", &at.x, &at.y, &at.z) != 3)
            OvDebugTrace("TUBER %s: propulsion point \"%s\" is not x,y,z\n", ship->name.Text(), text.Text());
        OvNewParticleSystem* flame = CopyShared(kFlameName, *this, at);
        // In a world a missing flame takes no entry. Without a world the null is stored and
        // counted, which is why UpdateEngineFlames checks each entry.
        if (!flame && world)
            continue;
        flames[flameCount++] = flame;
    }
}

void CTuber::DeleteEffectSounds()
{
    DeleteSound(loopScratch);
    DeleteSound(engineSound);
    DeleteSound(turboSound);
    // The flags must go with the sounds: a new engine sound would otherwise be created but never
    // started.
    engineSoundStarted = turboSoundPlaying = 0;
}

// ---- Per-frame steps ------------------------------------------------------------------------

float CTuber::FlameRatio(float craftSpeed, float topSpeed)
{
    // Avoids dividing by a zero top speed; moving at all then counts as full flame.
    if (topSpeed <= 0.0f)
        return craftSpeed > 0.0f ? 1.0f : 0.0f;
    // Full flame is reached at a tenth of top speed: with a top speed of 300, speed 15 gives 0.5
    // and 30 or more gives 1.
    return std::min(std::max(craftSpeed, 0.0f) / (0.1f * topSpeed), 1.0f);
}

// Returns -1 for no smoke above half health, otherwise a value growing from 0. With a maximum of
// 100, health 40 gives (1 - 40/50) * 0.3 = 0.06 and health 0 gives 0.3. Health below zero gives
// more, which the caller limits.
float CTuber::SmokeIntensity(float craftHealth, float maximum)
{
    const float half = 0.5f * maximum;
    if (half <= 0.0f || craftHealth > half)
        return -1.0f;
    return (1.0f - craftHealth / half) * 0.3f;
}

// Volume factor at time t of the deafening: down, silent, back up. With the default times, 0.25 s
// gives 0.5, 0.5 to 2.5 s gives 0, 2.75 s gives 0.5 and 3 s or later gives 1.
float CTuber::DeafFactor(float t)
{
    const float reduce = Key("tuber.Sound.MuteReduceTime", 0.5f);
    const float hold = Key("tuber.Sound.MuteDurationTime", 2.0f);
    const float resume = Key("tuber.Sound.MuteResumeTime", 0.5f);
    if (t < reduce)
        return reduce > 0.0f ? 1.0f - t / reduce : 0.0f;
    if (t < reduce + hold)
        return 0.0f;
    // With a resume time of zero this range is empty, so the division below is never reached with
    // zero.
    if (t < reduce + hold + resume)
        return (t - reduce - hold) / resume;
    return 1.0f;
}

float CTuber::DistanceScale(float distance)
{
    // Grows with distance up to a cap: with the defaults 0.01 gives 3, and 5 is reached at 0.02.
    const float s = Key("tuber.Render.DynamicScale", 200.0f) * distance + 1.0f;
    return std::min(s, Key("tuber.Render.MaxTuberScale", 5.0f));
}

// Gives 1 to k. Dividing by the maximum plus one keeps the highest draw at k instead of k + 1.
int32_t CTuber::RandomPick(int32_t k) { return OvRandom() * k / (kOvRandomMax + 1) + 1; }

// The steps read the frame time from OvTimer themselves, so a second call in the same frame would
// run the timers and the turbo drain twice.
void CTuber::UpdateEffects()
{
    UpdateLights();
    UpdateDamageEffects();
    UpdateTurbo();
    UpdateSounds();
    UpdateEngineFlames();
    UpdateDeafEffect();
}

void CTuber::UpdateEngineFlames()
{
    const float ratio = FlameRatio(speed, maximumSpeed);
    // A finished human's craft keeps emitting; a finished AI's goes quiet.
    const bool finishedQuiet = finished && !(participant && !participant->IsAI());
    const bool emitting = IsAlive() && visibilityAlpha > 0.0f && !finishedQuiet;
    // Only visibility depends on the view: in first person the flames keep emitting unseen, so
    // they are already burning when the view changes.
    const bool shown = !IsFirstPersonView();
    for (int32_t i = 0; i < flameCount; ++i)
    {
        OvNewParticleSystem* flame = flames[i];
        if (!flame)
            continue;
        flame->visible = shown ? 1 : 0;
        flame->active = emitting ? 1 : 0;
        // Emission runs from 10 at a standstill to 50 at full ratio, and the speed along the flame
        // from 0 to -10.
        if (ParticleEmitterDesc* emitter = FirstEmitter(flame))
        {
            (*emitter)[kFlameEmission] = 10.0f + 40.0f * ratio;
            (*emitter)[kFlameSpeed] = -10.0f * ratio;
            for (int32_t k = 0; k < 3; ++k)
                (*emitter)[kFlameKept[k]] = TemplateValue(kFlameName, kFlameKept[k]);
        }
    }
}

void CTuber::UpdateTurbo()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    // The blur is the player's view: an opponent on turbo must not blur it.
    if (turboActive)
    {
        if (localPlayer)
            gRenderDevice.motionBlurBoost = Key("cameras.Tuber.TurboPixelMotionBlurFactor", 2.0f);
        // Rises to full in a tenth of a second; after the turbo ends it takes about 0.29 s to fall
        // back.
        turboIntensity = std::min(turboIntensity + 10.0f * frameTime, 1.0f);
        // A boost from the hyper-brake is paid from hyperBrakeEnergy and leaves the normal turbo
        // energy untouched.
        if (hyperBrakeBoost)
        {
            hyperBrakeEnergy -= Key("tuber.HyperBrake.UsagePerSecond", 1.0f) * frameTime;
            if (hyperBrakeEnergy <= 0.0f)
            {
                hyperBrakeEnergy = 0.0f;
                hyperBrakeBoost = 0;
                hyperBrakeRearm = 1;
            }
        }
        else if (!infiniteTurbo)
        {
            // Counts what was really taken: with 0.005 left and 0.016 due, only 0.005 goes into
            // the lap's total.
            const float before = turboEnergy;
            turboEnergy = std::max(turboEnergy - Key("tuber.Turbo.UsagePerSecond", 1.0f) * frameTime, 0.0f);
            turboUsedThisLap += before - turboEnergy;
        }
    }
    else
    {
        if (localPlayer)
            gRenderDevice.motionBlurBoost = 1.0f;
        turboIntensity = std::max(turboIntensity - 3.5f * frameTime, 0.0f);
    }
    OvActor* addon = addons[ShipModelTurbo];
    // Depends on the intensity, not on turboActive, so the add-on stays visible while it fades
    // out.
    const bool shown = turboIntensity > 0.001f && visibilityAlpha > 0.0f && IsAlive() && !finished &&
                       !IsFirstPersonView();
    Show(addon, shown);
    if (shown)
        SetModelAlpha(addon, visibilityAlpha * turboIntensity);
}

void CTuber::UpdateSounds()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    const bool audible = SoundsAudible();
    CTuberServices& services = GetTuberServices();

    if (audible)
    {
        if (!engineSound)
            engineSound = new OvSound3D(OvString("Sounds.Tuber.Engine"), false);
        Follow(engineSound, *this);
        // Pitch follows the true velocity: 0.5 at rest, 1.5 at 300.
        engineSound->SetPitch(OvLength(linearVelocity) * 0.0033333334f + 0.5f);
        if (!engineSoundStarted)
        {
            engineSound->SetGain(localPlayer ? 0.75f : 0.2f);
            engineSound->Play(true);
            engineSoundStarted = 1;
        }
        // The turbo is heard only from the player's own craft.
        if (localPlayer && turboActive)
        {
            if (!turboSound)
                turboSound = new OvSound3D(OvString("Sounds.Tuber.Turbo"), false);
            Follow(turboSound, *this);
            if (!turboSoundPlaying)
            {
                // The sound is paused, not deleted, when the turbo ends, so it must be rewound to
                // start from the beginning.
                turboSound->Rewind();
                turboSound->Play(true);
                turboSoundPlaying = 1;
            }
        }
        else if (turboSoundPlaying)
        {
            if (turboSound)
                turboSound->Pause();
            turboSoundPlaying = 0;
        }
    }

    // Scratches: only the player's craft at speed hears its wall contacts.
    if (speed < Key("tuber.Sound.ScratchSoundMinSpeedPercent", 0.333f) * maximumSpeed || !localPlayer)
    {
        // Contacts below the minimum speed are thrown away, and the zeroed timers also end running
        // scratches and sparks below.
        wallContact = movingObjectHit = 0;
        staticScratchTimer = dynamicScratchTimer = 0.0f;
        if (!localPlayer)
            DeleteSound(loopScratch);
    }
    if (localPlayer)
    {
        dynamicScratchTimer = std::max(dynamicScratchTimer - frameTime, 0.0f);
        if (dynamicScratchTimer <= 0.0f && movingObjectHit)
        {
            if (audible)
                services.PlayCraftSound(*this, Numbered("Sounds.Tuber.Scratch", RandomPick(7)), 0.0f);
            const float r = static_cast<float>(OvRandom()) / (kOvRandomMax + 1);
            // Varies the pause by up to a tenth either way, so 0.9 to 1.1 s at the default, to
            // keep repeated hits from sounding regular.
            dynamicScratchTimer = Key("tuber.Sound.DynamicScratchPeriod", 1.0f) * (1.0f + 0.2f * (r - 0.5f));
        }
        // Cleared even while the pause is still running, so hits in that time are dropped and not
        // saved up.
        movingObjectHit = 0;

        staticScratchTimer = std::max(staticScratchTimer - frameTime, 0.0f);
        if (wallContact)
        {
            // Each frame of contact restarts this timer, so short gaps along a wall count as one
            // long scratch.
            staticScratchTimer = Key("tuber.Sound.StaticScratchPeriod", 1.0f);
            wallContact = 0;
        }
        const float startTime = Key("tuber.Sound.StaticScratchStartTime", 0.5f);
        const float loopTime = Key("tuber.Sound.StaticScratchLoopStartTime", 1.0f);
        if (staticScratchTimer > 0.0f)
        {
            staticScratchDuration += frameTime;
            if (staticScratchDuration >= startTime && staticScratchDuration < loopTime && audible)
                services.PlayCraftSound(*this, Numbered("Sounds.Tuber.ScratchStart", RandomPick(4)), 0.0f);
            // From the loop time on, a single loop plays; the null check prevents a second one.
            if (staticScratchDuration >= loopTime && !loopScratch && audible)
            {
                loopScratch = new OvSound3D(Numbered("Sounds.Tuber.LoopScratch", RandomPick(3)), false);
                Follow(loopScratch, *this);
                loopScratch->Play(true);
            }
        }
        else if (staticScratchDuration >= startTime)
        {
            staticScratchDuration = 0.0f;
            // Deleted instead of paused, so the next long scratch picks one of the three loops
            // anew.
            DeleteSound(loopScratch);
        }
        if (audible)
            Follow(loopScratch, *this);

        const bool sparks = !IsFirstPersonView() && (staticScratchTimer > 0.0f || dynamicScratchTimer > 0.0f);
        // A large starting value makes the first spark sound play in this very frame instead of
        // after a full period.
        if (sparks && !scratchSparksEmitting)
            sparksTimer = 1000.0f;
        scratchSparksEmitting = sparks ? 1 : 0;
        if (scratchSparks)
            scratchSparks->active = scratchSparksEmitting;
        if (sparks)
        {
            sparksTimer += frameTime;
            if (sparksTimer >= Key("tuber.Sound.ScratchSparksTime", 1.0f))
            {
                sparksTimer = 0.001f;
                if (audible)
                    services.PlayCraftSound(*this, Numbered("Sounds.Tuber.Sparks", RandomPick(4)), 100.0f);
            }
        }
    }
}

void CTuber::UpdateDamageEffects()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    // Runs on a healthy craft too, so a craft falling below half health usually sparks at once.
    damageSparksTimer += frameTime;
    if (!IsAlive() || finished || health >= 0.5f * maximumHealth)
    {
        if (damageSparks)
            damageSparks->active = 0;
    }
    else
    {
        if (damageSparksTimer >= 2.0f)
        {
            // Gives a number between -half and +half, used to move each burst to another spot on
            // the craft.
            const auto random = [](float half) {
                return (static_cast<float>(OvRandom()) / kOvRandomMax * 2.0f - 1.0f) * half;
            };
            if (damageSparks)
            {
                damageSparks->SetLocalMatrix(OvMatrixTranslation({random(0.75f), random(0.25f), random(0.75f)}));
                damageSparks->active = 1;
            }
            damageSparksTimer = 0.0f;
            if (SoundsAudible())
                GetTuberServices().PlayCraftSound(*this, Numbered("Sounds.Tuber.Sparks", RandomPick(4)), 100.0f);
        }
        // The burst is switched off after a tenth of a second and the next follows when the timer
        // reaches 2 s.
        if (damageSparksTimer > 0.1f && damageSparks)
            damageSparks->active = 0;
    }

    const float intensity = SmokeIntensity(health, maximumHealth);
    const bool smoking = IsAlive() && !finished && !IsFirstPersonView() && intensity >= 0.0f;
    // Made on first need, so a craft that never falls to half health carries no smoke systems.
    if (smoking && !damageSmoke[0] && !damageSmoke[1])
    {
        damageSmoke[0] = CopyShared(kSmokeNames[0], *this);
        damageSmoke[1] = CopyShared(kSmokeNames[1], *this);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        OvNewParticleSystem* smoke = damageSmoke[i];
        if (!smoke)
            continue;
        smoke->visible = smoking ? 1 : 0;
        smoke->active = smoking ? 1 : 0;
        ParticleEmitterDesc* emitter = FirstEmitter(smoke);
        if (!smoking || !emitter)
            continue;
        // At 40 % health 0.06 / 0.3 is 0.2, whose root is about 0.45 of the template's alpha. The
        // second smoke always ends at alpha 0.
        const float share = std::sqrt(std::min(intensity / kStrongestSmoke, 1.0f));
        (*emitter)[kSmokeValues[0]] = TemplateValue(kSmokeNames[i], kSmokeValues[0]) * share;
        (*emitter)[kSmokeValues[1]] = i == 0 ? TemplateValue(kSmokeNames[i], kSmokeValues[1]) * share : 0.0f;
    }
}

void CTuber::UpdateLights()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    const bool lightOn = localPlayer && IsAlive();
    if (craftLight)
        craftLight->enabled = lightOn ? 1 : 0;
    // Follows the visible flag on every craft, whereas the craft light burns only for the living
    // local player.
    if (projectorLight)
        projectorLight->enabled = visible;
    if (!lightOn || !craftLight)
    {
        Show(addons[ShipModelLights], false);
        return;
    }

    // A reference, so the fades below act directly on the light.
    float& fade = craftLight->intensityFactor;
    const bool wantHeadlight = currentNode && currentNode->nodeFlag1 && !finished;
    // After the finish the finish light wins over a node that asks for the headlight.
    const uint8_t wanted = finished ? kLightFinish : (wantHeadlight ? kLightHeadlight : kLightNormal);
    // Fades out, switches at zero and fades in from the next frame on. If the wish returns to the
    // current mode halfway, the light just brightens again, without a switch or sound.
    if (wanted != lightMode)
    {
        // The mode changes in the dark.
        fade = std::max(fade - Key("tuber.Light.FadeOutSpeed", 1.0f) * frameTime, 0.0f);
        if (fade <= 0.0f)
        {
            lightMode = wanted;
            headlightMode = lightMode == kLightHeadlight;
            finishLightMode = lightMode == kLightFinish;
            GetTuberServices().PlayInterfaceSound(OvString("Sounds.Tuber.HeadLight"));
        }
    }
    else
    {
        fade = std::min(fade + Key("tuber.Light.FadeInSpeed", 1.0f) * frameTime, 1.0f);
    }

    static const char* const kModeKeys[3] = {"tuber.Light.", "tuber.Headlight.", "tuber.FinishLight."};
    // Rows go by light mode and columns by field, so both must keep the order of the two name
    // tables.
    static const float kDefaults[3][5] = {{100, 0, 5, 1, 1}, {60, 40, 0, 1, 1}, {100, 0, 5, 1, 1}};
    static const char* const kFields[5] = {"Range", "Distance", "Height", "Intensity", "SpecularIntensity"};
    float values[5];
    for (int32_t f = 0; f < 5; ++f)
    {
        OvString key(kModeKeys[lightMode]);
        key.AppendText(kFields[f]);
        values[f] = *OvConfig::GetFloat(key, kDefaults[lightMode][f]);
    }
    lightDistance = values[1];
    if (lightMode == kLightHeadlight)
    {
        RaycastHit hit;
        const float reach = Key("tuber.Headlight.Distance", 40.0f);
        // Keeps the light 2 units short of a wall ahead: a hit at 20 moves it from 40 to 18. Only
        // static shapes count, so other crafts do not pull it in.
        if (OvPhysics::RaycastClosest(GetWorldPosition(), ForwardAxis(), OvPhysics::kStaticShapes, hit, ~0u, reach) &&
            hit.distance - 2.0f < lightDistance)
            lightDistance = hit.distance - 2.0f;
    }
    craftLight->range = values[0];
    craftLight->current.intensity = values[3];
    craftLight->current.specularIntensity = values[4];
    // The key frames get the same values as the current state, so the two cannot disagree.
    for (OvLightKeyFrame& key : craftLight->keyFrames)
    {
        key.intensity = values[3];
        key.specularIntensity = values[4];
    }
    craftLight->SetLocalMatrix(OvMatrixTranslation({0.0f, values[2], lightDistance}));

    OvActor* lights = addons[ShipModelLights];
    const bool shown = lightMode == kLightHeadlight && IsAlive() && visibilityAlpha > 0.0f && !IsFirstPersonView();
    Show(lights, shown);
    const float headlightRange = Key("tuber.Headlight.Range", 60.0f);
    // In headlight mode the range comes from this same key, so the add-on is fully opaque; a range
    // of zero hides it instead of dividing by zero.
    SetModelAlpha(lights, headlightRange > 0.0f ? craftLight->range / headlightRange : 0.0f);
}

void CTuber::UpdateDeafEffect()
{
    if (!localPlayer || !deafEffect)
        return;
    // A timer of exactly zero marks the first frame, so the sound plays once and before the volume
    // is lowered.
    if (deafEffectTimer == 0.0f)
        GetTuberServices().PlayInterfaceSound(OvString("Sounds.Interface.Deaf"));
    deafEffectTimer += OvTimer::Get().frameTimeF;
    const float total = Key("tuber.Sound.MuteReduceTime", 0.5f) + Key("tuber.Sound.MuteDurationTime", 2.0f) +
                        Key("tuber.Sound.MuteResumeTime", 0.5f);
    // In the last frame this is 1, so the call at the end restores full volume before the check at
    // the top stops further calls.
    const float factor = DeafFactor(deafEffectTimer);
    if (deafEffectTimer >= total)
    {
        deafEffect = 0;
        deafEffectTimer = 0.0f;
    }
    OvAudioDevice::Instance().SetNonVoiceVolume(factor);
}

void CTuber::UpdateAddons()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    const bool firstPerson = IsFirstPersonView();
    const float fadeIn = Key("tuber.Render.AddonsFadeInSpeed", 1.0f);
    const float fadeOut = Key("tuber.Render.AddonsFadeOutSpeed", 1.0f);
    // In the same order as the actors below. The multiplier is compared exactly, so only a value
    // of 4 shows the add-on.
    const bool addonWanted[2] = {damageMultiplier == 4.0f && !finished, invulnerable != 0};
    OvActor* const faded[2] = {addons[ShipModelQuadDamage], addons[ShipModelInvulnerability]};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (!faded[i])
            continue;
        // In first person the add-ons vanish at once instead of fading across the view.
        if (firstPerson)
            faded[i]->visible = 0;
        else
            faded[i]->FadeVisibility(addonWanted[i], fadeIn, fadeOut);
    }

    bool trailShown = IsAlive() && visibilityAlpha > 0.0f && !finished && speed > 0.001f && !firstPerson;
    // A negative timer means no teleport is pending; one set to zero hides the trail for 3 s and
    // then switches itself off.
    if (teleportTrailTimer >= 0.0f)
    {
        teleportTrailTimer += frameTime;
        if (teleportTrailTimer < 3.0f)
            trailShown = false;
        else
            teleportTrailTimer = -1.0f;
    }
    Show(trail, trailShown);

    for (int32_t g = 0; g < kArcGroups; ++g)
        for (int32_t i = 0; i < kArcsPerGroup; ++i)
        {
            // Shows what AttachElectricArc marked since the last pass and frees it, so an arc not
            // asked for again disappears in the next one.
            Show(arcs[g][i], arcUsed[g][i] != 0);
            arcUsed[g][i] = 0;
        }
    UpdateMinigunMuzzles();

    // The rest concerns only the player's view, so opponents stop here with their speed screen
    // hidden.
    if (!localPlayer)
    {
        Show(speedScreen, false);
        return;
    }
    // The screen effect needs top speed held for over 2.5 s by default, then fades in over a
    // second; slowing down resets the wait and fades it out.
    if (speed >= Key("tuber.Speedy.SpeedyPercent", 1.0f) * maximumSpeed)
    {
        speedScreenTimer += frameTime;
        if (speedScreenTimer > Key("tuber.Speedy.SpeedyTimer", 2.5f))
            speedScreenAlpha = std::min(speedScreenAlpha + frameTime, 1.0f);
    }
    else
    {
        speedScreenTimer = 0.0f;
        speedScreenAlpha = std::max(speedScreenAlpha - frameTime, 0.0f);
    }
    const bool screenShown = !finished && speedScreenAlpha > 0.001f;
    Show(speedScreen, screenShown);
    if (screenShown)
        SetModelAlpha(speedScreen, speedScreenAlpha);
    // The player's own craft has no glow and its true size.
    Show(aiGlow, false);
    // Undoes a scale left from UpdateGlowAndScale, which does not touch the player's own craft.
    if (currentScale != 1.0f)
    {
        currentScale = 1.0f;
        SetScale(1.0f, 1.0f, 1.0f);
    }
}

void CTuber::UpdateGlowAndScale(const CTuber* player)
{
    if (!player || player == this)
        return;
    // The glow follows the model's real opacity when there is one, so it fades together with the
    // craft.
    const float alpha = model ? model->GetOpacity() : visibilityAlpha;
    Show(aiGlow, visible && visibilityAlpha > 0.0f);
    SetModelAlpha(aiGlow, alpha * Key("tuber.Render.AIGlowAlpha", 1.0f));
    // Each opponent glows in its team's colour (the model is there once the glow is in the world).
    if (aiGlow && aiGlow->model && participant && participant->team >= 1 && participant->team <= kParticipantCount)
    {
        const TeamColor& colour = gRaceSetup.teamColors[participant->team - 1];
        aiGlow->model->SetTint(colour.red, colour.green, colour.blue);
    }
    const float s = DistanceScale(OvLength(GetWorldPosition() - player->GetWorldPosition()));
    currentScale = s;
    // The model and the glow only: the body keeps its size.
    SetScale(s, s, s);
    // The glow grows with the craft: at a distance scale of 5 the default gives 15.
    const float glow = Key("tuber.Render.AIGlowScale", 3.0f) * s;
    if (aiGlow)
        aiGlow->SetScale(glow, glow, glow);
}

void CTuber::RegisterOccluder()
{
    // A craft that is half faded or more does not cover flares.
    if (visibilityAlpha > 0.5f && IsAlive() && !IsFirstPersonView())
        gFlareRenderer.AddOccluder(GetBoundingSphere().centre, Key("tuber.Collision.OcclusionRadius", 1.0f));
}

void CTuber::UpdatePathNodePulse()
{
    if (!localPlayer || !currentNode)
        return;
    const ScreenPulseState& pulse = GetScreenPulse();
    // Leaves before the value is remembered, so a change that comes during a running pulse is
    // still noticed when it ends.
    if (pulse.current != 0 || pulse.requested != 0)
        return;
    const float value = currentNode->nodeValue1;
    if (std::fabs(value - s_LastPathPulseValue) > 0.001f && value > 0.0f)
    {
        float lower = 0.0f, base = 1.0f, upper = 2.0f;
        ScreenPulseRange(lower, base, upper);
        // The node value is a share of the way from base to upper: 0.5 in a range of 1 to 2 asks
        // for 0.5.
        RequestScreenZoom(value * (upper - base));
    }
    // Zero is remembered too, so after a node without a pulse the same value can trigger again.
    s_LastPathPulseValue = value;
}

void CTuber::ApplyPathNodeEffectFlag()
{
    // Written every time, also with 0, so leaving the flagged node ends the effect.
    if (localPlayer)
        gRenderDevice.refractionOverride = currentNode && currentNode->nodeFlag3 ? 1 : 0;
}

// Die reaches this through CTuberServices::HideTrail. UpdateAddons keeps the trail hidden while
// the craft is dead and shows it again once it moves.
void CTuber::HideTrailNow()
{
    if (trail)
    {
        trail->Stop();
        trail->visible = 0;
    }
}

// ---- The stand-in's effects ---------------------------------------------------------------------

void CTuberServices::DeleteSounds(CTuber& tuber) { tuber.DeleteEffectSounds(); }
// These forwarders let callers such as Die work through the services object while the effects stay
// methods of the craft.
void CTuberServices::CreateLooks(CTuber& tuber) { tuber.CreateEffects(); }
void CTuberServices::UpdateLooks(CTuber& tuber) { tuber.UpdateEffects(); }
void CTuberServices::UpdateAddonsAndTrail(CTuber& tuber) { tuber.UpdateAddons(); }
void CTuberServices::UpdatePathPulse(CTuber& tuber) { tuber.UpdatePathNodePulse(); }
// The player's craft is searched for again on every call, so a change of player needs no notice
// here.
void CTuberServices::UpdateGlowAndScale(CTuber& tuber) { tuber.UpdateGlowAndScale(PlayerCraft()); }
void CTuberServices::RegisterOccluder(CTuber& tuber) { tuber.RegisterOccluder(); }
void CTuberServices::HideTrail(CTuber& tuber) { tuber.HideTrailNow(); }

void CTuberServices::PlayCraftSound(CTuber& tuber, const OvString& name, float maxDistance)
{
    OvSound3D sound{name, true};
    // Zero sets no limit and leaves the sound's own maximum distance in place.
    if (maxDistance > 0.0f)
        sound.SetMaxDistance(maxDistance);
    // The position is taken once and the object is gone after this call, so a one-shot stays where
    // it started and cannot be stopped later.
    sound.SetPosition(ToSound(tuber.GetWorldPosition()));
    sound.SetVelocity({});
    sound.Play(false);
}

void CTuberServices::PlayInterfaceSound(const OvString& name)
{
    // A sound without a position, so it is the same wherever the craft is.
    OvSound sound{name, true};
    sound.Play(false);
}
