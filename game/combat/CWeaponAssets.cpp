/*
 * Keeps particle system and light templates in two maps keyed by name and makes copies of them for
 * a parent actor. Preload fills the maps from the file system; CopyParticles and CopyLight look a
 * name up and hand the result to CopyOf, which puts a fresh copy into the parent's world. A name
 * that failed to load has no entry, so a lookup gives null and the next Preload tries it again.
 * Clear deletes the templates, and pointers handed out by ParticleTemplate or LightTemplate end
 * with them.
 */
#include "game/combat/CWeaponAssets.h"

#include <map>
#include <memory>
#include <string>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvWorld.h"

namespace {

// The particle systems and light templates the weapons and the wreck parts copy.
constexpr const char* kParticleNames[] = {
    "Assets.Weapons.HomingMissile1",
    "Assets.Weapons.SlowingRocket",
    "Assets.Weapons.TranslocatorAura1",
    "Assets.Weapons.QuantumBolt1",
    "Assets.Weapons.QuantumBolt2",
    "Assets.Weapons.QuantumPrefire",
    "Assets.Weapons.MiniGunExplosion",
    "Assets.Weapons.GravityMine1",
    "Assets.Weapons.GravityMine2",
    "Assets.Weapons.GravityMine3",
    "Assets.Explosions.Sparks01",
    "Assets.Tubers.BurningTuberPart",
    "Assets.Tubers.TuberPartExplosionFire",
    "Assets.Tubers.TuberPartExplosionSmoke",
};
constexpr const char* kLightNames[] = {
    "Assets.Weapons.HomingMissile",
    "Assets.Weapons.Swarmer",
};
constexpr const char* kTrailMaterialName = "Materials.Trails.Tuber";

// Templates live outside every world; they are deleted here, never by a world.
template <typename T>
using Templates = std::map<std::string, std::unique_ptr<T>>;

Templates<OvNewParticleSystem>& Particles()
{
    // Built on the first call, so the map exists whenever it is first needed, whatever the order
    // of static initialization.
    static Templates<OvNewParticleSystem> templates;
    return templates;
}

Templates<OvLight>& Lights()
{
    static Templates<OvLight> templates;
    return templates;
}

template <typename T>
const T* Find(Templates<T>& templates, const char* name)
{
    // A std::string must not be built from null, hence the fallback. Using find instead of
    // operator[] keeps a miss from leaving an empty entry behind.
    const auto found = templates.find(name ? name : "");
    return found == templates.end() ? nullptr : found->second.get();
}

bool ReadLight(OvVirtualFileSystem& fileSystem, const char* name, OvLight& light)
{
    if (!fileSystem.OpenRead(OvString(name), ResourceType::Light))
    {
        OvDebugTrace("MISSING LIGHT: %s\n", name);
        return false;
    }
    const bool read = light.ReadLightRecord(fileSystem.Stream());
    // Closed before the result is checked, so a record that cannot be read does not stay open.
    fileSystem.CloseRead();
    if (!read)
        OvDebugTrace("Light %s cannot be read\n", name);
    return read;
}

// A new pooled copy of `source`, a child of `parent` in its world; null (with a trace) without
// the template or the world.
template <typename T>
T* CopyOf(const T* source, const char* what, const char* name, OvActor& parent)
{
    // Both conditions are tested before the allocation, so the early return leaves no copy without
    // an owner.
    if (!source || !parent.world)
    {
        OvDebugTrace("WEAPON: no %s template %s, the shot goes without it\n", what, name);
        return nullptr;
    }
    auto* copy = new T;
    source->CopyTo(*copy);
    // The parent is set after CopyTo, so nothing copied from the template can replace this link.
    copy->SetParent(&parent);
    parent.world->AddActor(copy);
    return copy;
}

}  // namespace

namespace CWeaponAssets {

void Preload(OvVirtualFileSystem& fileSystem)
{
    for (const char* name : kParticleNames)
    {
        if (Find(Particles(), name))
            continue;
        auto system = std::make_unique<OvNewParticleSystem>();
        // A system that fails to load is deleted with its unique_ptr at the end of the iteration
        // and leaves no entry.
        if (system->Load(fileSystem, OvString(name)))
            Particles()[name] = std::move(system);
    }
    for (const char* name : kLightNames)
    {
        if (Find(Lights(), name))
            continue;
        auto light = std::make_unique<OvLight>();
        if (ReadLight(fileSystem, name, *light))
            Lights()[name] = std::move(light);
    }
}

const OvNewParticleSystem* ParticleTemplate(const char* name) { return Find(Particles(), name); }

const OvLight* LightTemplate(const char* name) { return Find(Lights(), name); }

// Takes ownership of `system` and deletes the template held before, so earlier pointers to it end
// here. A null `system` leaves an entry that Find reports as null, just like a missing name.
void SetParticleTemplate(const char* name, OvNewParticleSystem* system) { Particles()[name].reset(system); }

void SetLightTemplate(const char* name, OvLight* light) { Lights()[name].reset(light); }

void Clear()
{
    Particles().clear();
    Lights().clear();
}

OvMaterial* TrailMaterial() { return gMaterialManager.GetMaterial(OvString(kTrailMaterialName), false, false); }

OvNewParticleSystem* CopyParticles(const char* name, OvActor& parent)
{
    return CopyOf(ParticleTemplate(name), "particle", name, parent);
}

OvLight* CopyLight(const char* name, OvActor& parent) { return CopyOf(LightTemplate(name), "light", name, parent); }

}  // namespace CWeaponAssets
