#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"

class CTrigger;
class CTuber;
class OvActor;

// The race's physics report handlers, by the kinds of the two actors: projectiles and mines get
// their contacts, trigger volumes forward overlaps to their owners, explosions damage the crafts
// they overlap, and a moving world object that hits a craft hurts it. No handler makes or deletes
// an actor: hits become explosion requests.
namespace CombatDispatch {

// The contact point and the normal force summed over the current report, stored before any
// contact is dispatched (wreck parts read the normal).
extern OvVector3 gContactPoint;
extern OvVector3 gContactNormalForce;

void OnPhysicsContact(OvActor& a, OvActor& b, const OvVector3& normalForce, const OvVector3& point);
void OnPhysicsTrigger(OvActor& trigger, OvActor& other, uint32_t status);

// A trigger volume's overlap reaches its owner: a craft notes the actor as nearby, a living
// projectile or mine and an explosion get OnTrigger. False when nobody took it.
bool DispatchTriggerContact(CTrigger& trigger, OvActor& other);
// A moving world object hits a craft: fast crafts lose a tenth of their velocity, and relative
// speeds above 50 queue crash damage up to 10 at 200, credited to the craft itself.
void HandleHardWallHit(OvActor& object, CTuber& craft);
// Crash damage for a relative speed.
float HardWallDamage(float relativeSpeed);
// Two crafts touch: both collision-sound timers restart when the speed difference is 20 or more
// and neither craft collided in the last 0.5 s. True when they did.
bool HandleTuberCollision(CTuber& a, CTuber& b);
// Pushes the living crafts of the active participants apart when closer than the collision
// maximum distance; two crafts on one point are pushed along a fixed axis.
void RepelTubers();
// The collision groups of the race: crafts, level, projectiles, mines and triggers.
void SetupCollisionGroups();

}  // namespace CombatDispatch
