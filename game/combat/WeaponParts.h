#pragma once

#include <cstdint>

#include "Engine/world/OvActor.h"

class CTrigger;
class OvLight;

// The pieces shots build themselves from: a sensing sphere that follows them, a light of their
// own, and the safe direction for a pull or a push.
namespace WeaponParts {

// A sphere of `radius` in `owner`'s world at its position, group 8, reporting `flags` (1 enter,
// 2 leave, 4 stay) to `owner`; it follows by its pose and nothing it overlaps pushes it. Null
// without a world.
CTrigger* AddSensingSphere(OvActor& owner, float radius, uint16_t flags);
// Moves the sphere's body to `carrier`'s world pose (nothing for a null sphere).
void FollowPose(CTrigger* sphere, const OvActor& carrier);
// A light of mode 2, child of `parent` in its world: one key frame of `colour` (four values) with
// intensity `intensity` and specular intensity 0.5, the rest 1.0. Null without a world.
OvLight* AddLight(OvActor& parent, const float* colour, float range, float intensity);
// The unit vector from `from` to `to`; false when they coincide (no direction to push along).
bool Toward(const OvVector3& from, const OvVector3& to, OvVector3& direction);
// Leaves its parent where it is and dies (nothing for null).
void KillChild(OvActor* child);

}  // namespace WeaponParts
