#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class OvActor;
class OvLight;
class OvMaterial;
class OvNewParticleSystem;
class OvVirtualFileSystem;

// The particle systems and lights the weapons (and wreck parts) copy for every shot, read once at the race start
// so a shot never touches the file system. A template that did not load is simply absent: the
// weapon that wants it goes without (the loader traced the missing name).
namespace CWeaponAssets {

// Every template the weapons use, from `fileSystem`; a second call reads only the ones missing.
void Preload(OvVirtualFileSystem& fileSystem);
// The preloaded template of that name, or null.
const OvNewParticleSystem* ParticleTemplate(const char* name);
const OvLight* LightTemplate(const char* name);
// Takes `system` (or `light`) as the template of that name, replacing one held (tests, tools).
void SetParticleTemplate(const char* name, OvNewParticleSystem* system);
void SetLightTemplate(const char* name, OvLight* light);
// Deletes every template (the end of the race's world).
void Clear();

// The ribbon material of the rockets' trails ("Materials.Trails.Tuber"), or null without one.
OvMaterial* TrailMaterial();

// A new pooled particle system copied from the template, a child of `parent` in its world, or
// null (with a trace naming the template) when the template or the world is missing.
OvNewParticleSystem* CopyParticles(const char* name, OvActor& parent);
// The same for a light.
OvLight* CopyLight(const char* name, OvActor& parent);

}  // namespace CWeaponAssets
