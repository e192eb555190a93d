#pragma once

#include <cstdint>

#include "Engine/foundation/OvRecycled.h"
#include "Engine/world/OvActor.h"

class CTrigger;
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
    // The world's actor, while it still is the one made (another system may have deleted it).
    OvActor* Live(int32_t index) const;

    // A child actor the explosion made, with its key in the world.
    struct Made
    {
        OvActor* actor = nullptr;
        OvString key;
    };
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

// The area explosions of the nuclear weapons and of the mines and the exploding ability.
class CExplosionNuke : public OvRecycled<CExplosionNuke, CExplosion>
{
public:
    explicit CExplosionNuke(const ExplosionRequest& request);

    float Radius = 0.0f;
};

class CExplosionSplash : public OvRecycled<CExplosionSplash, CExplosion>
{
public:
    explicit CExplosionSplash(const ExplosionRequest& request);

    float Radius = 0.0f;
    int32_t SplashKind = 0;
};

// The drain's makers for the kinds that become actors in the attacker's world.
void CreateLocalizedExplosion(const ExplosionRequest& request);
void CreateNukeExplosion(const ExplosionRequest& request);
void CreateSplashExplosion(const ExplosionRequest& request);
