#pragma once

#include <cstdint>
#include <functional>

#include "Engine/foundation/OvString.h"

// One flash model of an explosion description: where it sits, how big it is and how long it
// lives (a negative lifetime: its model's animation length).
struct ExplosionModelSlot
{
    OvString Model;
    float LocationMin = 0.0f;
    float LocationMax = 0.0f;
    float SizeMin = 0.0f;
    float SizeMax = 0.0f;
    float RelativeDistance = 0.0f;
    float LifeTime = 0.0f;
    float AnimationLength = 0.0f;  // of the loaded model; 0 without a model or animation
};

struct ExplosionDescription
{
    static constexpr int32_t kSlotCount = 8;
    // The most flash actors one explosion holds.
    static constexpr int32_t kMostSpawned = 6;

    int32_t ModelsCount = 0;  // kept within 0..kSlotCount at load
    ExplosionModelSlot Slots[kSlotCount];

    // The slots an explosion spawns: ModelsCount kept within 0..kMostSpawned.
    int32_t SpawnedCount() const;
};

// The nine descriptions by localized type: "PlasmaBolt", "HomingMissile", "QuantumBolt",
// "MiniGun", "Translocator", "BlurMine", "SlowingRocket", "FFMine", "Tuber".
inline constexpr int32_t kExplosionDescriptionCount = 9;
const char* ExplosionDescriptionName(int32_t type);
ExplosionDescription& GetExplosionDescription(int32_t type);

// Reads "Explosions.<name>.ModelsCount" and the keys of each slot ("Model1", "LocationMin1", ...).
// A count outside 0..8 is traced and kept within. `animationLength` answers a model's animation
// length (0 when none); unset, every model counts as unanimated.
void LoadExplosionDescriptions(const std::function<float(const OvString&)>& animationLength = {});
