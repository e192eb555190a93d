/*
 * Keeps a fixed table of explosion descriptions and fills it from the configuration.
 * LoadExplosionDescriptions walks the types in the order of kNames, whose index is the localized
 * type, and writes into the records that GetExplosionDescription hands out by reference. Until it
 * has run, the records hold their defaults and spawn nothing.
 */
#include "game/combat/ExplosionDescriptions.h"

#include <algorithm>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"

namespace {

constexpr const char* kNames[kExplosionDescriptionCount] = {
    "PlasmaBolt", "HomingMissile", "QuantumBolt", "MiniGun", "Translocator", "BlurMine", "SlowingRocket", "FFMine", "Tuber",
};

ExplosionDescription gDescriptions[kExplosionDescriptionCount];

float ReadFloat(const std::string& key) { return *OvConfig::GetFloat(OvString(key.c_str()), 0.0f); }

}  // namespace

// A description may configure 8 slots but spawns 6 of them at most. The clamp is repeated here
// because ModelsCount can be written through the reference GetExplosionDescription returns.
int32_t ExplosionDescription::SpawnedCount() const { return std::clamp(ModelsCount, 0, kMostSpawned); }

const char* ExplosionDescriptionName(int32_t type)
{
    return type >= 0 && type < kExplosionDescriptionCount ? kNames[type] : "";
}

ExplosionDescription& GetExplosionDescription(int32_t type)
{
    static ExplosionDescription empty;
    if (type < 0 || type >= kExplosionDescriptionCount)
    {
        // One shared record answers every type outside the table. It is reset on each such call,
        // so nothing written through an earlier reference survives.
        empty = ExplosionDescription{};
        return empty;
    }
    return gDescriptions[type];
}

void LoadExplosionDescriptions(const std::function<float(const OvString&)>& animationLength)
{
    for (int32_t type = 0; type < kExplosionDescriptionCount; ++type)
    {
        ExplosionDescription& description = gDescriptions[type];
        const std::string prefix = std::string("Explosions.") + kNames[type] + ".";
        const int32_t count = *OvConfig::GetInt(OvString((prefix + "ModelsCount").c_str()), 0);
        // The loop below indexes Slots with this count, so a configured 12 has to become 8 first.
        description.ModelsCount = std::clamp(count, 0, ExplosionDescription::kSlotCount);
        if (description.ModelsCount != count)
            OvDebugTrace("EXPLOSIONS %s: ModelsCount %d kept to %d\n", kNames[type], static_cast<int>(count),
                         static_cast<int>(description.ModelsCount));
        for (int32_t j = 0; j < description.ModelsCount; ++j)
        {
            ExplosionModelSlot& slot = description.Slots[j];
            // Keys count from 1 and slots from 0: slot 0 of PlasmaBolt reads
            // "Explosions.PlasmaBolt.Model1".
            const std::string n = std::to_string(j + 1);
            slot.Model = *OvConfig::GetString(OvString((prefix + "Model" + n).c_str()), OvString(""));
            slot.LocationMin = ReadFloat(prefix + "LocationMin" + n);
            slot.LocationMax = ReadFloat(prefix + "LocationMax" + n);
            slot.SizeMin = ReadFloat(prefix + "SizeMin" + n);
            slot.SizeMax = ReadFloat(prefix + "SizeMax" + n);
            slot.RelativeDistance = ReadFloat(prefix + "RelativeDistance" + n);
            slot.LifeTime = ReadFloat(prefix + "LifeTime" + n);
            slot.AnimationLength = animationLength && !slot.Model.IsEmpty() ? animationLength(slot.Model) : 0.0f;
        }
        // A reload with a smaller count would otherwise leave models of the previous load in the
        // unused slots.
        for (int32_t j = description.ModelsCount; j < ExplosionDescription::kSlotCount; ++j)
            description.Slots[j] = ExplosionModelSlot{};
    }
}
