#pragma once

// An emitter actor placed in maps or made by game code (engine flames, smoke, sparks, explosions).
// It runs a list of emitter descriptions in turn, spawns particles at each one's rate with random
// spreads, moves, fades and scales them, and hands them to the particle pass as one draw item per
// frame. Its settings come from the map record or a "particles" resource. Systems come from their
// own pool and particles from one shared pool.

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvRecycled.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvEffectViews.h"
#include "Engine/world/OvActor.h"

#include <cstdint>

class OvMaterial;
class OvNewParticleSystem;
class OvVirtualFileSystem;

// One emitter: 39 values, a base and a spread for most of them.
struct ParticleEmitterDesc
{
    static constexpr int32_t kRecordVersion = 3;
    static constexpr int32_t kValueCount = 39;
    enum Index
    {
        kDuration = 0,        // seconds; 0 or less: the emitter never hands over
        kRate = 1,            // per second, base and spread
        kFadeIn = 3,
        kHold = 5,
        kFadeOut = 7,
        kSpawnBox = 9,        // extents x, y, z
        kDirection = 12,      // x, y, z
        kDirectionSpread = 15,
        kSpeed = 18,
        kAcceleration = 20,   // x, y, z
        kRotation = 23,
        kRotationSpeed = 25,
        kStartSize = 27,
        kEndSize = 29,
        kStartColour = 31,    // red, green, blue, alpha
        kEndColour = 35,
    };

    float values[kValueCount] = {
        0.0f,                    // duration
        10.0f, 0.0f,             // rate
        1.0f, 0.0f,              // fade-in
        3.0f, 0.0f,              // hold
        1.0f, 0.0f,              // fade-out
        0.0f, 0.0f, 0.0f,        // spawn box
        0.0f, 1.0f, 0.0f,        // direction
        0.0f, 0.0f, 0.0f,        // direction spread
        1.0f, 0.0f,              // speed
        0.0f, 0.0f, 0.0f,        // acceleration
        0.0f, 0.0f,              // start rotation
        0.0f, 0.0f,              // rotation speed
        1.0f, 0.0f,              // start size
        1.0f, 0.0f,              // end size
        1.0f, 1.0f, 1.0f, 1.0f,  // start colour
        1.0f, 1.0f, 1.0f, 1.0f,  // end colour
    };

    float& operator[](int32_t index) { return values[index]; }
    float operator[](int32_t index) const { return values[index]; }

    void Write(OvFileStream& stream) const;
    // Any version: the absolute value counts, versions 1 and 2 have older spread and acceleration
    // forms. False when the stream ends inside the record.
    bool Read(OvFileStream& stream);
};

// base + (r - 0.5) x spread, r a fresh value of the engine's random source scaled to 0..1.
float OvParticleSpread(float base, float spread);

// A particle: what the pass draws, then its timing, rates and alpha ramp.
struct OvParticleState : OvParticleFields
{
    float fadeIn = 0.0f, hold = 0.0f, fadeOut = 0.0f;
    OvVector3 spawnPosition;
    OvVector3 spawnVelocity;
    OvVector3 acceleration;
    float startRotation = 0.0f, rotationSpeed = 0.0f;
    float startSize = 1.0f, endSize = 1.0f;
    float startColour[4] = {}, endColour[4] = {};
    OvNewParticleSystem* system = nullptr;
    float age = 0.0f;
    float life = 0.0f, inverseLife = 0.0f, holdEnd = 0.0f;
    float sizeRate = 0.0f;
    float colourRate[4] = {};
    // Alpha ramp: rising slope, hold slope and offset, falling slope and offset.
    float riseSlope = 0.0f, holdSlope = 0.0f, holdOffset = 0.0f, fallSlope = 0.0f, fallOffset = 0.0f;
    OvParticleState* previous = nullptr;

    // Life, current values, rates and ramp from the spawn values and the age.
    void Derive();
    // The ramp's alpha at `atAge`; the particle is past its life when `alive` turns false.
    float AlphaAt(float atAge, bool& alive) const;
    // One frame: false when the particle dies.
    bool Advance(float frameTime);
};

// Particles come from one pool shared by every system; a dead one returns its block there.
struct OvParticle final : OvRecycled<OvParticle, OvParticleState>
{
};

class OvNewParticleSystem : public OvRecycled<OvNewParticleSystem, OvActor>
{
public:
    static constexpr int32_t kRecordVersion = 3;
    static constexpr const char* kDefaultMaterialName = "MapEditor.Materials.DefaultParticleSystem";
    // No system holds more particles than this, whatever its rate or maximum: a stored rate of
    // millions would otherwise take all memory in one frame.
    static constexpr int32_t kParticleLimit = 20000;
    // More emitters than this in a record is not a record.
    static constexpr int32_t kEmitterLimit = 1024;

    OvNewParticleSystem();
    // Returns every particle to the shared pool.
    ~OvNewParticleSystem() override;

    // No more emission; the system dies in the tick that finds no particle left.
    void Kill() override;
    OvString GetDescription() const override;  // " [count]", then " INACTIVE"
    // Restarts the clocks and the first emitter when the system has just become active.
    void Update() override;
    void Serialize(OvFileStream& stream) const override;
    bool Deserialize(OvFileStream& stream) override;
    // No model, static, no physics, both shadow flags; then the set-up.
    void Initialize() override;
    void CopyTo(OvActor& other) const override;
    // With the particle switch on and a material: the tick, then one draw item of every particle.
    void Render() override;

    // Reads the "particles" resource of that name: it names the system and replaces its record,
    // then the set-up runs. False, with the settings kept, when it is missing or cut short.
    bool Load(OvVirtualFileSystem& fileSystem, const OvString& resourceName);

    // The system record alone. Reading answers false (with a trace) for a cut-short record or an
    // impossible emitter count; nothing is changed then.
    void WriteSystemRecord(OvFileStream& stream) const;
    bool ReadSystemRecord(OvFileStream& stream);

    // The material by name (the default one when it fails), a default emitter when there is none,
    // the radius override, the clocks and the first emitter.
    void SetUp();
    // Once per world frame (a second call in the same frame does nothing).
    void Tick();
    // A particle of `emitter` that has been alive for `age` seconds, appended to the list.
    OvParticleState* Spawn(const ParticleEmitterDesc& emitter, float age);
    void ClearParticles();

    const OvParticleState* FirstParticle() const { return first; }
    const ParticleEmitterDesc* CurrentEmitter() const { return current; }
    const OvParticleSystemView& View() const { return view; }

    // Draws every system with the default particle material (a debugging aid).
    static bool s_DebugMaterial;

    uint8_t stopping = 0;
    uint64_t lastTickFrame = ~uint64_t(0);
    OvString materialName{kDefaultMaterialName};
    float boundingRadiusSetting = 2000.0f;
    uint8_t flag1 = 0;  // stored; the particle pass stretches quads along the velocity when set
    uint8_t localSpace = 0;
    int32_t maximumParticles = 0;  // 0 or less: unlimited
    int32_t value2 = 0;
    uint8_t mapFlag = 0;  // drawn with the camera's upright billboard rotation
    OvList<ParticleEmitterDesc> emitters;
    OvMaterial* material = nullptr;
    float emissionClock = 0.0f;
    float emitterClock = 0.0f;
    uint8_t active = 1;
    uint8_t wasActive = 1;
    int32_t particleCount = 0;

private:
    void RestartEmission();
    void Emit(float frameTime);
    void FillToMaximum();
    bool HasRoom() const;
    void AdvanceEmitter();
    void Release(OvParticleState* particle);

    ParticleEmitterDesc* current = nullptr;
    OvParticleState* first = nullptr;
    OvParticleState* last = nullptr;
    OvParticleSystemView view;
    uint64_t standaloneFrame = 0;  // the frame count of a system outside any world
};
