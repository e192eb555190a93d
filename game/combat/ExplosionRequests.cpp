/*
 * Holds explosion hits in one queue until DrainExplosionRequests turns them into explosions. The
 * Request functions only fill records, and Handle picks the explosion code by Kind when the queue
 * is drained. The records keep plain pointers to attacker and target, so both crafts must outlive
 * the wait or the queue must be cleared first.
 */
#include "game/combat/ExplosionRequests.h"

#include "Engine/foundation/OvList.h"
#include "game/combat/CExplosion.h"

namespace {

// Constant-initialised: usable from any static constructor. Erased nodes wait in the list's free
// chain, so a race queues without allocating once the list has grown.
OvList<ExplosionRequest> gQueue;

// The whole record is reset before use, so fields a kind does not set keep their defaults. The
// caller fills in the rest through the returned reference.
ExplosionRequest& Back(int32_t kind)
{
    ExplosionRequest& request = gQueue.PushBack();
    request = ExplosionRequest{};
    request.Kind = kind;
    return request;
}

void Handle(const ExplosionRequest& request)
{
    switch (request.Kind)
    {
    case ExplosionRequest::kSimple:
        // The object exists for this statement only: its whole effect comes from constructing and
        // destroying it.
        delete new CExplosionSimple(request.Attacker, request.Amount, request.Target, request.CauseId);
        break;
    case ExplosionRequest::kLocalized:
        CreateLocalizedExplosion(request);
        break;
    case ExplosionRequest::kNuke:
        CreateNukeExplosion(request);
        break;
    case ExplosionRequest::kSplash:
        CreateSplashExplosion(request);
        break;
    default:
        break;  // unknown kinds are dropped
    }
}

}  // namespace

// Kind stays at its default, kSimple. Simple requests come out in reverse order: A then B queued
// before a drain are handled B, then A, and both before any waiting splash.
void RequestSimpleExplosion(CTuber* attacker, float amount, CTuber* target, int32_t causeId)
{
    ExplosionRequest& request = gQueue.PushFront();
    request = ExplosionRequest{};
    request.Attacker = attacker;
    request.Amount = amount;
    request.Target = target;
    request.CauseId = causeId;
}

void RequestLocalizedExplosion(const OvVector3& position, CTuber* attacker, float amount, CTuber* target,
                               int32_t localizedType, int32_t causeId)
{
    ExplosionRequest& request = Back(ExplosionRequest::kLocalized);
    request.Position = position;
    request.Attacker = attacker;
    request.Amount = amount;
    request.Target = target;
    request.LocalizedType = localizedType;
    request.CauseId = causeId;
}

void RequestNukeExplosion(const OvVector3& position, CTuber* attacker, float radius, float amount, int32_t causeId)
{
    ExplosionRequest& request = Back(ExplosionRequest::kNuke);
    request.Position = position;
    request.Attacker = attacker;
    request.Radius = radius;
    request.Amount = amount;
    request.CauseId = causeId;
}

void RequestSplashExplosion(const OvVector3& position, CTuber* attacker, float radius, float amount, int32_t splashKind,
                            int32_t causeId)
{
    ExplosionRequest& request = Back(ExplosionRequest::kSplash);
    request.Position = position;
    request.Attacker = attacker;
    request.Radius = radius;
    request.Amount = amount;
    request.SplashKind = splashKind;
    request.CauseId = causeId;
}

void DrainExplosionRequests()
{
    // The count is read again after every request: handling one may queue more.
    while (gQueue.Count() > 0)
    {
        // Copied and erased before handling. Handle may queue a simple request, which becomes the
        // new front, so erasing afterwards would drop that one and handle this one twice; the
        // freed node may also be reused, so a reference would not do.
        const ExplosionRequest request = gQueue.Front();
        gQueue.Erase(gQueue.Front());
        Handle(request);
    }
}

// Drops the requests without calling Handle, so no damage is dealt and nothing new gets queued
// meanwhile.
void ClearExplosionRequests()
{
    while (gQueue.Count() > 0)
        gQueue.Erase(gQueue.Front());
}

int32_t QueuedExplosionCount() { return gQueue.Count(); }

const ExplosionRequest& QueuedExplosion(int32_t n) { return gQueue.At(n); }
