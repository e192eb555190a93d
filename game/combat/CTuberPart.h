#pragma once

#include <cstdint>
#include <functional>

#include "Engine/foundation/OvRecycled.h"
#include "Engine/foundation/OvString.h"
#include "Engine/world/OvActor.h"

class CTuber;

namespace ActorKind {
inline constexpr int32_t kTuberPart = 13;
}

// One burning wreck part of a destroyed craft: it flies off with part of the craft's speed, falls
// at a tenth of gravity, bounces off what it hits once its fire burns, and goes after 4 s.
class CTuberPart : public OvRecycled<CTuberPart, OvActor>
{
public:
    static constexpr int32_t kBurning = 1, kExploding = 2;
    static constexpr float kLifeTime = 4.0f;
    static constexpr float kBounceKeep = 0.8f;

    explicit CTuberPart(int32_t partKind) noexcept;
    ~CTuberPart() override;

    void Update() override;
    // A contact of the part: after the bounce delay, with its fire burning, the velocity is
    // reflected about the report's normal and keeps 80 %.
    void OnContact(OvActor& other);

    // The fire templates; a missing one leaves the parts without fire (a trace, no crash), so
    // they never bounce.
    static void PreloadAssets();
    static constexpr const char* kBurningTemplate = "Assets.Tubers.BurningTuberPart";
    static constexpr const char* kExplosionFireTemplate = "Assets.Tubers.TuberPartExplosionFire";
    static constexpr const char* kExplosionSmokeTemplate = "Assets.Tubers.TuberPartExplosionSmoke";
    // Whether a fire template of the part kind is loaded (tests may pretend one is).
    static bool HasFireTemplate(int32_t partKind);
    static void SetFireTemplateLoaded(bool loaded);

    float age = 0.0f;
    float bounceDelay = 0.0f;
    int32_t partKind = kBurning;
    uint8_t effect = 0;  // the fire burns
    OvActor* fire = nullptr;   // owned: the fire's particles, when their template loaded
    OvActor* smoke = nullptr;  // owned: the exploding part's smoke
    OvVector3 velocity;
};

// The ten part models and the spawn of a destroyed craft's parts.
class CTuberPartFabric
{
public:
    static constexpr int32_t kPartCount = 10;
    static constexpr float kForwardShare = 0.75f;
    static constexpr float kKickMin = 10.0f, kKickMax = 15.0f;

    static CTuberPartFabric& Get();

    // Looks up the ten models "Tubers.Parts.Part01".."Part10"; only the ones found spawn.
    // `exists` answers whether a model resource of the name is there.
    void LoadModels(const std::function<bool(const OvString&)>& exists);
    void SetPartAvailable(int32_t index, bool available) { available_[index] = available; }
    bool IsPartAvailable(int32_t index) const { return available_[index]; }
    static OvString PartModelName(int32_t index);

    // One part for every available model, at the craft's position, with 0.75 of its forward
    // speed plus a random kick of 10 to 15 on each axis.
    void SpawnParts(CTuber& tuber);
    // The kick: each axis 10..15 in size, random sign.
    static OvVector3 DrawKick();
    // The start velocity from the base and the kick; a result slower than the kick's minimum is
    // the kick alone.
    static OvVector3 StartVelocity(const OvVector3& base, const OvVector3& kick);

private:
    bool available_[kPartCount] = {};
};
