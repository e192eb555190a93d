#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"

class CTuber;

// A hit waiting to become an explosion. Hits are found inside physics reports, where no actor may
// be made; the race turns the queue into explosions once per frame, before its world update.
struct ExplosionRequest
{
    static constexpr int32_t kSimple = 0, kLocalized = 1, kNuke = 2, kSplash = 3;

    int32_t Kind = kSimple;
    CTuber* Attacker = nullptr;  // credited with the damage; the explosion joins its world
    float Amount = 0.0f;         // damage, or damage per second (nuke, splash)
    CTuber* Target = nullptr;    // simple and localized: the craft damaged directly, or null
    int32_t CauseId = 0;         // the weapon id recorded as the cause
    OvVector3 Position;
    float Radius = 0.0f;          // nuke, splash
    int32_t LocalizedType = 0;    // localized: 0 to 8, 8 a destroyed craft
    int32_t SplashKind = 0;       // splash: 1 mines, 2 the exploding ability
};

// Each call queues one request; any code may call them at any time, also inside physics reports.
// Simple requests go to the front, every other kind to the back.
void RequestSimpleExplosion(CTuber* attacker, float amount, CTuber* target, int32_t causeId);
void RequestLocalizedExplosion(const OvVector3& position, CTuber* attacker, float amount, CTuber* target,
                               int32_t localizedType, int32_t causeId);
void RequestNukeExplosion(const OvVector3& position, CTuber* attacker, float radius, float amount, int32_t causeId);
void RequestSplashExplosion(const OvVector3& position, CTuber* attacker, float radius, float amount, int32_t splashKind,
                            int32_t causeId);

// Handles every queued request, front first, including the ones queued while it runs (a craft
// destroyed by one explosion queues its own). Once per race frame, never inside a physics report.
void DrainExplosionRequests();
// Discards every queued request (race end), so no explosion of one race reaches the next.
void ClearExplosionRequests();
int32_t QueuedExplosionCount();
// The n-th queued request from the front (0 <= n < QueuedExplosionCount()).
const ExplosionRequest& QueuedExplosion(int32_t n);
