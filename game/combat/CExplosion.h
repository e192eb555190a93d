#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "Engine/world/OvActor.h"

class CTrigger;
class OvLight;
class CTuber;
class OvLight;
class OvNewParticleSystem;
struct ExplosionRequest;

namespace ActorKind {
inline constexpr int32_t kExplosion = 4;
}

// The base of the explosion actors: it turns an amount into damage of the crafts it reaches,
// credited to its attacker.
class CExplosion : public OvActor
{
public:
    // Squared distance from the player's craft from which an explosion counts as distant.
    static constexpr float kDistantSquared = 250000.0f;

    CExplosion() noexcept;  // pooled: no cleanup path for the allocator

    // A craft overlaps the explosion: its amount, scaled by the attacker's multiplier.
    virtual void OnTuberInside(CTuber& craft);
    // Damage to a living craft through its TakeDamage, credited to the attacker; `scaleByAttacker`
    // applies the attacker's damage multiplier (4 under quad damage).
    virtual void ApplyDamage(CTuber& craft, float amount, bool scaleByAttacker);
    // An actor overlaps a trigger the explosion owns.
    virtual void OnTrigger(OvActor& other, CTrigger& trigger) {}

    // The explosion's position; marks a distant explosion for the HUD when it lies 500 units or
    // more from the player's craft.
    OvVector3 NoteDistance();

    // An actor the explosion made, with its key in the world: another system may delete it first.
    struct Kept
    {
        OvActor* actor = nullptr;
        OvString key;
    };
    static Kept Keep(OvActor* actor);
    // The world's actor, while it still is the one made and alive.
    OvActor* Live(const Kept& kept) const;
    // Detaches and kills it, unless the world is shutting down.
    void KillKept(Kept& kept);

    float Amount = 0.0f;
    CTuber* Attacker = nullptr;  // not owned
    int32_t CauseId = 0;
};

// The damage flash a hit starts on a craft that is not invulnerable.
void RestartDamageFlash(CTuber& craft);

// Set by an explosion far from the player's craft; the HUD plays the distant sound and clears it.
extern bool gDistantExplosionPending;

// Damage at once to the target, unscaled by the attacker: never placed in a world.
class CExplosionSimple : public OvRecycled<CExplosionSimple, CExplosion>
{
public:
    CExplosionSimple(CTuber* attacker, float amount, CTuber* target, int32_t causeId);
};

// The explosion at a point of a hit: its flash models and shock wave by type, and the damage to
// its direct target.
class CExplosionLocalized : public OvRecycled<CExplosionLocalized, CExplosion>
{
public:
    static constexpr int32_t kMostModels = 6;
    static constexpr float kCraftShockwaveRadius = 250.0f;
    static constexpr float kFlashDistance = 3.0f;  // the bolt flashes sit beyond the hit point
    static constexpr float kHomingPush = 1000.0f;

    explicit CExplosionLocalized(const ExplosionRequest& request);
    ~CExplosionLocalized() override;

    // The explosion's lifetime for its type (a craft's: its second description model's).
    static float TypeLifeTime(int32_t type);
    // Once in the world: the flash models, the shock wave and the homing missile's push.
    void Spawn();
    void Update() override;
    using CExplosion::Live;
    // The shock wave (-1) or a flash model, while it lives.
    OvActor* Live(int32_t index) const;

    using Made = Kept;
    Made Shockwave;
    Made Models[kMostModels];
    CTuber* Target = nullptr;
    int32_t LocalizedType = 0;
    OvLight* Light = nullptr;  // owned: killed with the explosion
    float ShockwaveRadius = 0.0f;
    OvNewParticleSystem* Sparks = nullptr;  // owned: the craft explosion's sparks
    float Age = 0.0f;
    float TotalLifeTime = 1.0f;

    // The light's colour for the type (four values), or null for a type without a light.
    static const float* LightColour(int32_t type);
    // The sound of the type and cause without its random "1" or "2", or null for none.
    static const char* SoundName(int32_t type, int32_t causeId);
    // Whether a craft explosion at `point` shakes the player's camera: in front of the player's
    // craft with nothing static in between.
    static bool ShakesPlayerCamera(const OvVector3& point);

private:
    OvActor* AddFlash(const OvString& model, const OvVector3& position, float lifeTime);
    void SpawnDescriptionModels();
    void PushTarget();
    // The light, sparks, sound and the effects on the crafts involved, once in the world.
    void SpawnLooks();
    void AddLight();
    void AnimateLight(float frameTime);
    void StartCraftEffects();
};

// The area explosions. Each one's own body is a trigger sphere of the full radius: the race's
// trigger handler calls OnTuberInside for every craft inside at every step's report, and the
// amount is damage per second.
class CExplosionArea : public CExplosion
{
public:
    static constexpr int32_t kPhysicsGroup = 9;
    static constexpr uint16_t kTriggerFlags = 7;  // enter, leave and stay
    static constexpr float kDensity = 10.0f;

    // The trigger sphere of `radius`, placed in the attacker's world with gravity off.
    bool PlaceSphere(const ExplosionRequest& request, float radius);

protected:
    // A plain actor of the explosion's world showing `model` at `position`, or null.
    OvActor* AddModelActor(const char* model, const OvVector3& position);
    // The white mode-2 light both kinds show, joined to the world; null when lights are off.
    OvLight* AddLight(float range);
};

// The nuclear warhead's and the NukeMine's sphere: it grows to its radius over its two seconds,
// damaging within the radius reached so far.
class CExplosionNuke : public OvRecycled<CExplosionNuke, CExplosionArea>
{
public:
    static constexpr float kLifeTime = 2.0f;
    static constexpr float kRingScale = 1.5f;
    static constexpr float kLightRangeScale = 1000.0f;
    static constexpr float kPulseAge = 1.0f;
    static constexpr float kPulseRadii = 4.0f;  // the pulse reaches the player within 4 radii
    static constexpr float kShakeSeconds = 0.2f;

    explicit CExplosionNuke(const ExplosionRequest& request);
    ~CExplosionNuke() override;

    // Once in the world: core, rings, light and sound.
    void Spawn();
    void Update() override;
    void OnTuberInside(CTuber& craft) override;
    // 0 at the start to 1 at the end of the lifetime.
    float Growth() const;
    float CurrentRadius() const { return Growth() * Radius; }

    Kept Core;
    Kept Rings[2];
    Kept Light;
    float Radius = 0.0f;
    bool PulsePending = true;
};

// The mines' and the exploding ability's splash: the same damage over its whole sphere.
class CExplosionSplash : public OvRecycled<CExplosionSplash, CExplosionArea>
{
public:
    static constexpr int32_t kMineSplash = 1, kAbilitySplash = 2;
    static constexpr float kMineLifeTime = 1.2f;
    static constexpr float kFlashScale = 1.5f;
    static constexpr float kLightRange = 30.0f;
    static constexpr float kShakeSeconds = 0.1f;

    explicit CExplosionSplash(const ExplosionRequest& request);
    ~CExplosionSplash() override;

    void Spawn();
    void Update() override;
    void OnTuberInside(CTuber& craft) override;

    Kept Flash;
    Kept Particles;
    Kept Light;
    float Radius = 0.0f;
    int32_t SplashKind = 0;
};

// The shared assets, loaded once and kept: the nuke's sphere model, and the mines' flash and the
// exploding ability's particle template.
void PreloadNukeExplosionModel();
void PreloadSplashExplosionAssets();

// Fills the fields every placed explosion shares and places it in the attacker's world; false
// (nothing placed, with a trace) without an attacker in a world.
bool PlaceExplosion(CExplosion& explosion, const ExplosionRequest& request);

// The drain's makers for the kinds that become actors in the attacker's world.
void CreateLocalizedExplosion(const ExplosionRequest& request);
void CreateNukeExplosion(const ExplosionRequest& request);
void CreateSplashExplosion(const ExplosionRequest& request);
