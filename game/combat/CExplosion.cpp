/*
 * Turns explosion requests into damage and into short-lived actors that show the blast.
 * CreateLocalizedExplosion builds the explosion, places it in the attacker's world, spawns its
 * models and finally damages the direct target; Update then grows the second craft model and the
 * shock wave until the lifetime runs out. Spawned actors are remembered by pointer and world key,
 * because they can disappear before the explosion does. Placement has to come before Spawn, which
 * does nothing without a world.
 */
#include "game/combat/CExplosion.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/ExplosionDescriptions.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTuberServices.h"
#include "Engine/world/OvWorld.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponParts.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "game/race/CAIEvents.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"

bool gDistantExplosionPending = false;

CExplosion::CExplosion() noexcept
{
    kind = ActorKind::kExplosion;
    // The explosion shows no model itself; what is seen are separate actors.
    modelFlag = 0;
    SetLifeTime(1.0f);
}

void CExplosion::OnTuberInside(CTuber& craft) { ApplyDamage(craft, Amount, true); }

void RestartDamageFlash(CTuber& craft)
{
    // A negative timer blocks the flash just as invulnerability does, so such a craft's flash
    // fields stay untouched.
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
    // Without an attacker the amount goes through unscaled. With a multiplier of 4, an amount of
    // 10 becomes 40.
    if (scaleByAttacker && Attacker)
        amount *= Attacker->damageMultiplier;
    craft.TakeDamage(amount, Attacker, CauseId);
    RestartDamageFlash(craft);
}

OvVector3 CExplosion::NoteDistance()
{
    const OvVector3 position = GetWorldPosition();
    const CTuber* player = CPlayGamePhase::Get().playerTuber;
    // Compares squares to spare the root. A craft 300 units away on one axis and 400 on another
    // gives 90000 + 160000 = 250000, which already counts as distant. The flag is only raised
    // here, never lowered.
    if (player && OvLengthSquared(position - player->GetWorldPosition()) >= kDistantSquared)
        gDistantExplosionPending = true;
    return position;
}

CExplosion::Kept CExplosion::Keep(OvActor* actor) { return {actor, actor ? actor->keyName : OvString()}; }

OvActor* CExplosion::Live(const Kept& kept) const
{
    if (!kept.actor || !world)
        return nullptr;
    OvActor* found = nullptr;
    // The kept pointer may refer to an actor already deleted, so it is only compared, not
    // followed. The world is asked by key, and the address must match too, in case another actor
    // now goes by that key.
    if (!world->AllActors().Find(kept.key, found) || found != kept.actor || found->dead)
        return nullptr;
    return found;
}

void CExplosion::KillKept(Kept& kept)
{
    if (!OvWorld::s_ShuttingDown)
        if (OvActor* actor = Live(kept))
        {
            actor->Detach();
            actor->Kill();
        }
    // Emptied in every case, even during shutdown, so a second call finds nothing to kill.
    kept = {};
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

bool PlaceExplosion(CExplosion& explosion, const ExplosionRequest& request)
{
    // Filled in before the world check, so that a caller whose explosion could not be placed can
    // still deal its damage.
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

CExplosionLocalized::CExplosionLocalized(const ExplosionRequest& request)
    : Target(request.Target), LocalizedType(request.LocalizedType)
{
    updateFlag = 1;
    TotalLifeTime = TypeLifeTime(LocalizedType);
    SetLifeTime(TotalLifeTime);
    // Only this type gets a radius above zero, and Spawn makes a shock wave only then.
    if (LocalizedType == 8)
        ShockwaveRadius = kCraftShockwaveRadius;
}

CExplosionLocalized::~CExplosionLocalized()
{
    // An explosion that was never placed has spawned nothing, so there is nothing to kill and no
    // event to post.
    if (OvWorld::s_ShuttingDown || !world)
        return;
    // The shock wave, light and sparks go with the explosion; the flash models live out their
    // own lifetimes.
    if (OvActor* shockwave = Live(-1))
        shockwave->Kill();
    WeaponParts::KillChild(Light);
    WeaponParts::KillChild(Sparks);
    // Any localized explosion ending clears the translocator's wave.
    CAIEvents::PostEvent(1, ScreenEffectKind::kNone, 0.0f, nullptr);
}

float CExplosionLocalized::TypeLifeTime(int32_t type)
{
    switch (type)
    {
    case 0:
        return 0.1f;
    case 1:
    case 6:
        return 0.7f;
    case 8:
    {
        // The second model may be missing: then one second.
        const ExplosionDescription& description = GetExplosionDescription(8);
        if (description.SpawnedCount() < 2)
            return 1.0f;
        const ExplosionModelSlot& slot = description.Slots[1];
        // A negative LifeTime stands for the length of the animation: -1 with an animation of 2.5
        // seconds gives 2.5. A result of zero or less falls back to one second.
        // SpawnDescriptionModels reads the same two fields for the model itself.
        const float life = slot.LifeTime < 0.0f ? slot.AnimationLength : slot.LifeTime;
        return life > 0.0f ? life : 1.0f;
    }
    default:
        return 1.0f;
    }
}

// A negative index means the shock wave; others must stay below kMostModels.
OvActor* CExplosionLocalized::Live(int32_t index) const { return Live(index < 0 ? Shockwave : Models[index]); }

// Needs a world, which Spawn checks before anything is added. The flash gets a lifetime of its
// own, independent of the explosion's.
OvActor* CExplosionLocalized::AddFlash(const OvString& model, const OvVector3& position, float lifeTime)
{
    auto* flash = new OvActor;
    flash->modelName = model;
    flash->modelFlag = model.IsEmpty() ? 0 : 1;
    flash->SetPosition(position);
    world->AddActor(flash);
    flash->SetLifeTime(lifeTime);
    return flash;
}

void CExplosionLocalized::Spawn()
{
    if (!world)
        return;
    const OvVector3 point = GetWorldPosition();
    OvVector3 away;
    if (Attacker)
    {
        // Unit direction from the attacker through the hit point. With the attacker at the origin
        // and a hit at x = 10, a bolt flash sits at x = 13.
        const OvVector3 d = point - Attacker->GetWorldPosition();
        const float length = OvLength(d);
        if (length > 0.0f)  // a craft's own blast sits on the craft: no direction
            away = d * (1.0f / length);
    }
    switch (LocalizedType)
    {
    case 0:
    {
        // Only these two causes have a flash; any other leaves the name empty and Models[0]
        // unused.
        const char* model = CauseId == WeaponId::kPlasmaBolt   ? "Weapons.Explosions.StandardLaser1"
                            : CauseId == WeaponId::kDoubleBolt ? "Weapons.Explosions.DoubleBolt"
                                                               : "";
        if (*model)
            Models[0] = {AddFlash(OvString(model), point + away * kFlashDistance, 1.0f), OvString()};
        break;
    }
    case 1:
        SpawnDescriptionModels();
        if (CauseId == WeaponId::kHomingMissile)
            PushTarget();
        break;
    case 2:
    case 7:
        Models[0] = {AddFlash(OvString("Weapons.Explosions.StandardLaser1"), point + away * kFlashDistance, 1.0f),
                     OvString()};
        break;
    case 5:
        Models[0] = {AddFlash(OvString("Weapons.Explosions.BlurMine"), point, 1.0f), OvString()};
        Models[0].actor->SetScale(15.0f, 15.0f, 15.0f);
        break;
    case 6:
        Models[0] = {AddFlash(OvString("Weapons.Explosions.SlowingRocket01"), point, 1.0f), OvString()};
        Models[0].actor->SetScale(20.0f, 20.0f, 20.0f);
        break;
    case 8:
        SpawnDescriptionModels();
        break;
    default:
        break;
    }
    // The entries above are stored with an empty key, and Live cannot find an actor without its
    // real one, so the keys are filled in here for all types together.
    for (Made& made : Models)
        if (made.actor)
            made.key = made.actor->keyName;
    if (ShockwaveRadius > 0.0f)
    {
        // Starts at scale zero and is grown by Update. The extra second keeps it from expiring
        // before the explosion, whose destructor kills it.
        OvActor* shockwave = AddFlash(OvString("Weapons.Explosions.Shockwave01"), point, TotalLifeTime + 1.0f);
        shockwave->SetScale(0.0f, 0.0f, 0.0f);
        Shockwave = {shockwave, shockwave->keyName};
    }
    SpawnLooks();
}

void CExplosionLocalized::SpawnDescriptionModels()
{
    const ExplosionDescription& description = GetExplosionDescription(LocalizedType);
    const OvVector3 point = GetWorldPosition();
    const OvVector3 attackerPosition = Attacker ? Attacker->GetWorldPosition() : point;
    const int32_t count = description.SpawnedCount();
    for (int32_t j = 0; j < count; ++j)
    {
        const ExplosionModelSlot& slot = description.Slots[j];
        OvVector3 position;
        if (slot.RelativeDistance > 0.0f)
        {
            // Continues the line from the attacker past the hit: with the attacker 10 units away
            // and a RelativeDistance of 5, the model lands 5 units beyond the point. When both
            // positions coincide there is no direction, and the point itself is used.
            const OvVector3 d = point - attackerPosition;
            const float length = OvLength(d);
            position = length > 0.0f ? point + d * (slot.RelativeDistance / length) : point;
        }
        else
        {
            // One random value serves all three axes, so the model is shifted along the diagonal.
            // With limits of -2 and 2 and r = 0.75, the offset is 1 on each axis.
            const float r = static_cast<float>(OvRandom()) / static_cast<float>(kOvRandomMax);
            const float offset = slot.LocationMin + r * (slot.LocationMax - slot.LocationMin);
            position = point + OvVector3{offset, offset, offset};
        }
        const float life = slot.LifeTime < 0.0f ? slot.AnimationLength : slot.LifeTime;
        OvActor* flash = AddFlash(slot.Model, position, life);
        // A SizeMax of zero or less leaves the model at its own scale.
        if (slot.SizeMax > 0.0f)
        {
            const float r = static_cast<float>(OvRandom()) / static_cast<float>(kOvRandomMax);
            const float size = slot.SizeMin + r * (slot.SizeMax - slot.SizeMin);
            flash->SetScale(size, size, size);
        }
        // Slot j is stored at the same index, which is why Update finds the second description
        // model with Live(1).
        Models[j] = {flash, OvString()};
        if (!(life > 0.0f))
            flash->Kill();  // a zero lifetime: gone at once
    }
}

void CExplosionLocalized::PushTarget()
{
    // A missile that hit a wall has no target to push.
    if (!Target)
        return;
    const OvVector3 d = Target->GetWorldPosition() - GetWorldPosition();
    const float length = OvLength(d);
    if (!(length > 0.0f))
        return;
    // Dividing by the length makes the push equally strong at any distance: at a frame time of
    // 0.025 it adds a speed of 25, pointing from the explosion to the target.
    const OvVector3 impulse = d * (kHomingPush * OvTimer::Get().frameTimeF / length);
    if (!Target->IsTargetable() || !Target->physicHandle)
        return;
    Target->physicHandle->SetLinearVelocity(Target->physicHandle->GetLinearVelocity() + impulse);
    if (Target->localPlayer)
        GetTuberServices().ShakeCamera(1, 0.2f);
}

void CExplosionLocalized::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    Age += frameTime;
    AnimateLight(frameTime);
    // Stands in for a lifetime of zero or less, since both growth formulas divide by it.
    const float t = TotalLifeTime > 0.0f ? TotalLifeTime : 1.0f;
    if (LocalizedType == 8)
        if (OvActor* second = Live(1))
        {
            // Adds up to 150 over the whole lifetime whatever the frame rate. At t = 2 and a frame
            // time of 0.025, each frame adds 1.875.
            const float grow = 150.0f / t * frameTime;
            second->SetScale(second->scale.x + grow, second->scale.y + grow, second->scale.z + grow);
        }
    if (OvActor* shockwave = Live(-1))
    {
        // Computed from the age, not added up. At t = 2, the scale equals ShockwaveRadius after
        // one second and is twice that at the end.
        const float s = Age / (t / 2.0f);
        shockwave->SetScale(ShockwaveRadius * s, ShockwaveRadius * s, ShockwaveRadius * s);
    }
    OvActor::Update();
}

void CreateLocalizedExplosion(const ExplosionRequest& request)
{
    auto* explosion = new CExplosionLocalized(request);
    const bool placed = PlaceExplosion(*explosion, request);
    if (placed)
    {
        explosion->SetLifeTime(explosion->TotalLifeTime);
        explosion->Spawn();
        explosion->NoteDistance();
    }
    // The direct hit counts even when the explosion has nowhere to show.
    if (explosion->Target && explosion->Amount > 0.0f)
        explosion->CExplosion::OnTuberInside(*explosion->Target);
    // A placed explosion belongs to the world from here on; one that was not placed is still owned
    // by this function.
    if (!placed)
        delete explosion;
}

