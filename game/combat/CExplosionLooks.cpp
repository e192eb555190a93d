// What a localized explosion shows and sounds besides its flash models: its light (a flare for the
// quantum bolt and the force-field mine), its sound, the craft explosion's sparks and camera
// shake, and the effects the translocator and the slowing rocket start on the crafts they hit.

#include <cstdio>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CAIEvents.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"

namespace {

constexpr float kLightRange = 100.0f;
constexpr float kLightShrink = 40.0f;  // range lost over the explosion's lifetime
constexpr int32_t kLightMode = 2;
constexpr float kFlareRiseTime = 0.1f;
constexpr float kCraftShakeSeconds = 0.4f;
// The camera's shake of a craft blast: rays stop at the level's static shapes of groups 0 to 2.
constexpr uint32_t kShakeRayGroups = 7;

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kCyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};

// These types get flare textures in AddLight and the rise and fall in AnimateLight; both ask here,
// so the two stay in step.
bool IsFlareType(int32_t type) { return type == 2 || type == 7; }

bool LightsEnabled()
{
    static const bool enabled = *OvConfig::GetBool(OvString("Explosions.General.LightEnabled"), true) != 0;
    return enabled;
}

// The corona and five rings of a flare light: "Flare.<name>.Corona", "Flare.<name>.Ring1".."Ring5".
void SetFlareTextures(OvLight& light, const char* name)
{
    char text[64];
    // The longest name passed in gives 31 characters here. snprintf would cut a name too long for
    // the buffer, and the texture would then be asked for under the wrong name.
    std::snprintf(text, sizeof(text), "Flare.%s.Corona", name);
    light.textureSwitch = 1;
    light.textureName = OvString(text);
    light.textureSetSwitch = 1;
    for (int32_t i = 0; i < OvLight::kTextureSetSize; ++i)
    {
        // The index counts from 0 but the names from 1, so slot 0 holds Ring1.
        std::snprintf(text, sizeof(text), "Flare.%s.Ring%d", name, static_cast<int>(i + 1));
        light.textureSetNames[i] = OvString(text);
    }
    // The first two are only starting values, which AnimateLight replaces with the flare's width
    // and height; the others stay as set here.
    light.textureValues[0] = 0.2f;
    light.textureValues[1] = 0.1f;
    light.textureValues[2] = 0.3f;
    light.textureValues[3] = 0.3f;
    light.textureValues2[0] = 0.1f;
    light.textureValues2[1] = 0.1f;
}

void PlayOnce(const OvString& name, const OvVector3& position)
{
    OvSound3D sound{name, true};
    sound.SetPosition({position.x, position.y, position.z});
    sound.SetGain(1.0f);
    sound.Play(false);
}

}  // namespace

// Null means that this type has no light. Otherwise the result points to four static floats, which
// the caller must not free.
const float* CExplosionLocalized::LightColour(int32_t type)
{
    switch (type)
    {
    case 1:
    case 5:
    case 8: return kWhite;
    case 2: return kGreen;
    case 6:
    case 7: return kCyan;
    default: return nullptr;
    }
}

// Returns the name without its final digit, or null for a silent type such as 3 or 5. SpawnLooks
// appends 1 or 2, so a new name needs sounds for both. The cause matters for type 1 alone.
const char* CExplosionLocalized::SoundName(int32_t type, int32_t causeId)
{
    switch (type)
    {
    case 1: return causeId == WeaponId::kSwarmer ? "Sounds.Explosions.Swarmer" : "Sounds.Explosions.StandardRocket";
    case 2:
    case 7: return "Sounds.Explosions.QuantumBolt";
    case 4: return "Sounds.Explosions.Translocator";
    case 6: return "Sounds.Explosions.SlowingRocket";
    case 8: return "Sounds.Explosions.TuberExplosion";
    default: return nullptr;
    }
}

// True when the point lies in the half space ahead of the player and no static shape blocks the
// straight line to it. There is no limit on distance.
bool CExplosionLocalized::ShakesPlayerCamera(const OvVector3& point)
{
    const CTuber* player = CPlayGamePhase::Get().playerTuber;
    if (!player)
        return false;
    const OvVector3 from = player->GetWorldPosition();
    const OvVector3 d = point - from;
    const float distance = OvLength(d);
    // A point exactly at the player has no direction; leaving here also keeps the division below
    // from dividing by zero.
    if (!(distance > 0.0f) || OvDot(d, player->ForwardAxis()) <= 0.0f)
        return false;
    return !OvPhysics::RaycastAny(from, d * (1.0f / distance), OvPhysics::kStaticShapes, kShakeRayGroups, distance);
}

void CExplosionLocalized::SpawnLooks()
{
    AddLight();
    const OvVector3 point = GetWorldPosition();
    if (LocalizedType == 3 && world)
        if (OvNewParticleSystem* burst = CWeaponAssets::CopyParticles("Assets.Weapons.MiniGunExplosion", *this))
        {
            // The lifetime is read from the configuration at the first such burst and reused for
            // later ones.
            static const float life = *OvConfig::GetFloat(OvString("tuber.Minigun.ExplosionLifeTime"), 0.2f);
            burst->Detach();  // its own lifetime: it outlives nothing and follows nothing
            burst->SetLifeTime(life);
        }
    if (LocalizedType == 8)
    {
        // Unlike the burst above, the sparks are not detached, and the explosion remembers them.
        Sparks = CWeaponAssets::CopyParticles("Assets.Explosions.Sparks01", *this);
        if (ShakesPlayerCamera(point))
            GetTuberServices().ShakeCamera(1, kCraftShakeSeconds);
    }
    if (const char* sound = SoundName(LocalizedType, CauseId))
        PlayOnce(OvString(sound).ConcatText(OvRandom() % 2 == 0 ? "1" : "2"), point);
    StartCraftEffects();
}

void CExplosionLocalized::AddLight()
{
    const float* colour = LightColour(LocalizedType);
    // In each of these cases Light is not set here, and AnimateLight returns at once when it is
    // null.
    if (!colour || !world || !LightsEnabled())
        return;
    auto* light = new OvLight;
    light->lightKind = kLightMode;
    light->range = kLightRange;
    light->SetPosition(GetWorldPosition());
    OvLightKeyFrame key;
    for (int32_t i = 0; i < 4; ++i)
        key.diffuse[i] = colour[i];
    key.specularIntensity = 0.5f;
    if (IsFlareType(LocalizedType))
    {
        key.intensity = 0.5f;
        key.extra[1] = 0.1f;
        for (int32_t i = 2; i < 6; ++i)
            key.extra[i] = 0.5f;
        SetFlareTextures(*light, LocalizedType == 2 ? "Flare3Quantumlaser" : "ForceFieldMine");
    }
    light->AddKeyFrame(key);
    world->AddActor(light);
    Light = light;
}

void CExplosionLocalized::AnimateLight(float frameTime)
{
    if (!Light)
        return;
    // Guards the divisions below against a total lifetime of zero or less.
    const float t = TotalLifeTime > 0.0f ? TotalLifeTime : 1.0f;
    // Divides by the whole lifetime, so the shrinking is steady: over 2 s a frame of 0.05 s takes
    // off 1, and the range goes from 100 to about 60.
    const float range = Light->range - kLightShrink / t * frameTime;
    if (range >= 0.0f)
        Light->range = range;
    if (!IsFlareType(LocalizedType))
        return;
    float value = 0.0f, width = 0.0f, height = 0.0f;
    if (Age < kFlareRiseTime)
    {
        // Halfway up, at an age of 0.05, the value is 0.5, the width 0.35 and the height 0.3.
        const float f = Age / kFlareRiseTime;
        value = f;
        width = 0.7f * f;
        height = 0.6f * f;
    }
    else
    {
        // Starts where the rise ends, at value 1, width 0.7 and height 0.6, so nothing jumps. It
        // ends at 0, 1.5 and 0: the flare stretches into a flat line as it fades. A life no longer
        // than the rise time goes straight to that end, without a division by zero.
        const float g = t > kFlareRiseTime ? (Age - kFlareRiseTime) / (t - kFlareRiseTime) : 1.0f;
        value = 1.0f - g;
        width = 0.7f + 0.8f * g;
        height = 0.6f - 0.6f * g;
    }
    // Without a valid current key frame only this brightness step is left out; the size below is
    // still written.
    if (Light->keyIndex >= 0 && Light->keyIndex < static_cast<int32_t>(Light->keyFrames.size()))
        for (float& v : Light->keyFrames[Light->keyIndex].extra)
            v = value;
    Light->textureValues[0] = width;
    Light->textureValues[1] = height;
}

// Without a target nothing starts, not even on the attacker.
void CExplosionLocalized::StartCraftEffects()
{
    if (!Target)
        return;
    if (LocalizedType == 4)
    {
        bool playerInvolved = false;
        for (CTuber* craft : {Target, Attacker})
        {
            if (!craft)
                continue;
            craft->translocatorFlash = 1;
            // Setting the timer back restarts the flash on a craft that is still showing an
            // earlier one.
            craft->translocatorFlashTimer = 0.0f;
            playerInvolved = playerInvolved || craft->localPlayer;
        }
        // Asked after the loop, so the wave is posted once, whether the player is the target or
        // the attacker.
        if (playerInvolved)
            CAIEvents::PostEvent(1, ScreenEffectKind::kWave, 0.0f, nullptr);
    }
    else if (LocalizedType == 6)
    {
        Target->deafEffect = 1;
        Target->deafEffectTimer = 0.0f;
    }
}
