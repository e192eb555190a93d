#include "game/combat/CExplosion.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/world/OvWorld.h"
#include "game/combat/ExplosionRequests.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CTuber.h"

bool gDistantExplosionPending = false;

CExplosion::CExplosion() noexcept
{
    kind = ActorKind::kExplosion;
    modelFlag = 0;
    SetLifeTime(1.0f);
}

void CExplosion::OnTuberInside(CTuber& craft) { ApplyDamage(craft, Amount, true); }

void RestartDamageFlash(CTuber& craft)
{
    if (craft.invulnerable || craft.damageFlashTimer < 0.0f)
        return;
    craft.damageFlashTimer = 0.0f;
    craft.damageFlash = 1;
    craft.damageFlashRestart = 1;
}

void CExplosion::ApplyDamage(CTuber& craft, float amount, bool scaleByAttacker)
{
    if (craft.tuberDead)
        return;
    if (scaleByAttacker && Attacker)
        amount *= Attacker->damageMultiplier;
    craft.TakeDamage(amount, Attacker, CauseId);
    RestartDamageFlash(craft);
}

OvVector3 CExplosion::NoteDistance()
{
    const OvVector3 position = GetWorldPosition();
    const CTuber* player = CPlayGamePhase::Get().playerTuber;
    if (player && OvLengthSquared(position - player->GetWorldPosition()) >= kDistantSquared)
        gDistantExplosionPending = true;
    return position;
}

CExplosionSimple::CExplosionSimple(CTuber* attacker, float amount, CTuber* target, int32_t causeId)
{
    Attacker = attacker;
    CauseId = causeId;
    Amount = amount;
    if (!target || target->tuberDead)
        return;
    target->TakeDamage(amount, attacker, causeId);
    RestartDamageFlash(*target);
}

namespace {

// Fills the fields every placed explosion shares and places it in the attacker's world; false
// (nothing placed) without an attacker in a world.
bool Place(CExplosion& explosion, const ExplosionRequest& request)
{
    explosion.Attacker = request.Attacker;
    explosion.Amount = request.Amount;
    explosion.CauseId = request.CauseId;
    if (!request.Attacker || !request.Attacker->world)
    {
        OvDebugTrace("EXPLOSION %d: no attacker world\n", static_cast<int>(request.Kind));
        return false;
    }
    explosion.SetPosition(request.Position);
    request.Attacker->world->AddActor(&explosion);
    return true;
}

}  // namespace

CExplosionLocalized::CExplosionLocalized(const ExplosionRequest& request)
    : Target(request.Target), LocalizedType(request.LocalizedType)
{
}

CExplosionNuke::CExplosionNuke(const ExplosionRequest& request) : Radius(request.Radius) {}

CExplosionSplash::CExplosionSplash(const ExplosionRequest& request)
    : Radius(request.Radius), SplashKind(request.SplashKind)
{
}

void CreateLocalizedExplosion(const ExplosionRequest& request)
{
    auto* explosion = new CExplosionLocalized(request);
    const bool placed = Place(*explosion, request);
    if (placed)
        explosion->NoteDistance();
    // The direct hit counts even when the explosion has nowhere to show.
    if (explosion->Target && explosion->Amount > 0.0f)
        explosion->CExplosion::OnTuberInside(*explosion->Target);
    if (!placed)
        delete explosion;
}

void CreateNukeExplosion(const ExplosionRequest& request)
{
    auto* explosion = new CExplosionNuke(request);
    if (!Place(*explosion, request))
        delete explosion;
}

void CreateSplashExplosion(const ExplosionRequest& request)
{
    auto* explosion = new CExplosionSplash(request);
    if (Place(*explosion, request))
        explosion->NoteDistance();
    else
        delete explosion;
}
