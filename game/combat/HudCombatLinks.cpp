/*
 * Fills the HUD's table of callbacks with functions that read the combat state at the moment the
 * HUD asks. None of them captures anything, so they hold no pointer to a craft, world or map
 * between calls. Those that visit objects pass the marker timer by reference, which lets the
 * visitor change the value kept in the weapon or pickup itself.
 */
#include "game/combat/HudCombatLinks.h"

#include "Engine/world/OvWorld.h"
#include "game/combat/CPickup.h"
#include "game/combat/CPickupAnimation.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeapon.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CTuber.h"

void ConnectHudToCombat(CMainGameInterface& hud)
{
    CHudLinks& links = hud.links;
    links.weaponPicture = [](int32_t id) { return GetWeaponPicture(id); };
    links.fireRate = [](int32_t id) {
        if (id < 0 || id >= WeaponId::kRecordCount)
            return 0.0f;
        // Get does not load the table, so a HUD that asks early triggers the loading here.
        if (!gWeaponDescriptions.Loaded)
            gWeaponDescriptions.Load();
        return gWeaponDescriptions.Get(id).FireRate;
    };
    // The lock holds while it is unreleased and its duration exceeds the elapsed time; at equality
    // it is over.
    links.safetyLockHolds = [] { return !SafetyLock::IsReleased() && SafetyLock::GetDuration() > SafetyLock::Elapsed(); };
    links.nearestIncomingWeapon = [](CTuber& craft, OvVector3& position, CTuber*& owner) {
        const CWeapon* weapon = craft.nearestIncomingWeapon;
        // On false, position and owner are left untouched, so the caller must check the result
        // before using them.
        if (!weapon)
            return false;
        position = weapon->GetWorldPosition();
        owner = weapon->Owner;
        return true;
    };
    // Projectiles and mines still in the craft's world that it fired.
    links.forEachLiveWeapon = [](CTuber& craft, const std::function<void(const OvVector3&, int32_t, float&)>& visit) {
        OvWorld* world = craft.world;
        if (!world)
            return;
        for (const auto& entry : world->AllActors())
        {
            OvActor* actor = entry.value;
            // This check on the kind is what permits the unchecked cast to CWeapon below.
            if (actor->kind != ActorKind::kProjectile && actor->kind != ActorKind::kMine)
                continue;
            auto* weapon = static_cast<CWeapon*>(actor);
            if (weapon->Owner == &craft && !weapon->Dead)
                visit(weapon->GetWorldPosition(), weapon->Id, weapon->MarkerTimer);
        }
    };
    // The race map's pickups, taken ones too (the markers show only the active ones).
    links.forEachPickup = [](const std::function<void(const OvVector3&, int32_t, bool, float&)>& visit) {
        // Looked up on each call, so a change of map needs no reconnecting; without a map nothing
        // is visited.
        CMap* map = CPlayGamePhase::Get().world;
        if (!map)
            return;
        for (OvActor* actor : map->pickups)
        {
            auto* pickup = static_cast<CPickup*>(actor);
            if (!pickup->dead)
                visit(pickup->GetWorldPosition(), pickup->kind, pickup->Active, pickup->MarkerTimer);
        }
    };
    links.drawPickupAnnouncements = &RenderPickupAnimations;
    links.findTargetInCone = [](CTuber& craft, float distance, float minimumDot) {
        return CTuberWeapons::FindTargetInCone(craft, distance, minimumDot, false, 0);
    };
}
