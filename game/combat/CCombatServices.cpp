/*
 * Layers the combat over the craft services that were installed before it and connects the race
 * phase's hooks to the weapons, pickups, explosions and physics reports. Weapon and ability calls
 * go to CTuberWeapons and CTuberPickups, while looks and destruction first run the layer below and
 * then add their own part. InstallCombat builds the single layer, remembers what it replaced and
 * fills the hooks; UninstallCombat undoes this in reverse. The race later calls back through those
 * hooks, for example to preload assets or to fire for every active craft.
 */
#include "game/combat/CCombatServices.h"

#include <memory>

#include "game/combat/CAgentCombatQueries.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CPickup.h"
#include "game/combat/CPickupAnimation.h"
#include "game/combat/CTuberPart.h"
#include "game/combat/CTuberPickups.h"

#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/CWeapon.h"
#include "game/combat/CombatDispatch.h"
#include "game/combat/DeafEffect.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/HudCombatLinks.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CMainGameInterface.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvModelManager.h"
#include "Engine/foundation/OvVirtualFileSystem.h"
#include "Engine/world/OvWorld.h"

// The fallback takes whatever is installed at this moment, so the object has to be built before it
// is installed itself; otherwise it would forward to itself without end.
CCombatServices::CCombatServices(CTuberServices* nextServices) : next(nextServices ? nextServices : &GetTuberServices())
{
}

int32_t CCombatServices::GetWeaponIdByName(const OvString& name) { return gWeaponDescriptions.GetIdByName(name); }

int32_t CCombatServices::GetWeaponPickupAmmo(int32_t weaponId)
{
    // The id check guards the index into Records; an id that is no weapon gives 0 ammo.
    return WeaponId::IsWeapon(weaponId) ? gWeaponDescriptions.Records[weaponId].PickupAmmo : 0;
}

void CCombatServices::DropSpentWeapons(CTuber& tuber) { CTuberWeapons::DropSpentWeapons(tuber); }
void CCombatServices::FindReadyWeapons(CTuber& tuber) { CTuberWeapons::FindReadyWeapons(tuber); }
void CCombatServices::UpdateWeaponsBeforePath(CTuber& tuber) { CTuberWeapons::UpdateBeforePath(tuber); }
void CCombatServices::UpdateMinesDisabled(CTuber& tuber) { CTuberWeapons::UpdateMinesDisabled(tuber); }
void CCombatServices::UpdateLockOn(CTuber& tuber) { CTuberWeapons::UpdateLockOn(tuber); }
void CCombatServices::ReleaseIncomingLocks(CTuber& tuber) { CTuberWeapons::ReleaseIncomingLocks(tuber); }

void CCombatServices::ForgetWeapons(CTuber& tuber)
{
    CTuberWeapons::ReleaseIncomingLocks(tuber);
    CTuberWeapons::ClearLockTarget(tuber);
    // The craft's mines go with it; they must not reach back to it afterwards.
    while (tuber.mines.Count() > 0)
    {
        // The pointer is taken before the entry is erased, and the erase here is what ends the
        // loop, whatever Kill does. Owner is cleared before Kill so that nothing run by it can
        // reach the departing craft.
        CWeapon* mine = tuber.mines.Front();
        tuber.mines.Erase(tuber.mines.Front());
        mine->Owner = nullptr;
        mine->Kill();
    }
    // Its shots fly on without an owner; the ones riding on its nose (a charge, the front field)
    // go with it.
    if (!tuber.world)
        return;
    // The mines handled above no longer name this craft as owner, so this walk passes over them.
    // Anything in the world that is not a weapon fails the cast and is skipped.
    for (const auto& entry : tuber.world->AllActors())
    {
        auto* weapon = dynamic_cast<CWeapon*>(entry.value);
        if (!weapon || weapon->Owner != &tuber)
            continue;
        // Every remaining weapon of the craft loses its owner; only one that also has the craft as
        // parent is detached and killed.
        weapon->Owner = nullptr;
        if (weapon->parent == &tuber)
        {
            weapon->Detach();
            weapon->Kill();
        }
    }
}

namespace {

// Holds the one combat layer. A filled pointer is also the sign that the combat is installed.
std::unique_ptr<CCombatServices>& Installed()
{
    static std::unique_ptr<CCombatServices> services;
    return services;
}

// The services that were active before the layer went in. They are not owned here, only kept so
// that UninstallCombat can put them back. Returned by reference so that callers can assign it.
CTuberServices*& Replaced()
{
    static CTuberServices* replaced = nullptr;
    return replaced;
}

void FireEveryCraft()
{
    // Walks every participant slot and passes over empty ones, inactive participants and those
    // without a craft.
    CRaceSetup& setup = CurrentRaceSetup();
    for (int32_t i = 0; i < kParticipantCount; ++i)
        if (CRaceParticipant* participant = setup.GetParticipant(i))
            if (participant->IsActive() && participant->craft)
                CTuberWeapons::FireWeapons(*participant->craft);
}

}  // namespace

void PreloadCombatAssets()
{
    // Read anew every race: a template keeps pointers to materials of the race it was read for.
    CWeaponAssets::Clear();
    OvVirtualFileSystem* files = GetFileSystem();
    if (!files)
    {
        OvDebugTrace("COMBAT: no file system, shots and wrecks go without their looks\n");
        CTuberPartFabric::Get().LoadModels(nullptr);
        return;
    }
    CWeaponAssets::Preload(*files);
    CTuberPart::PreloadAssets();
    PreloadNukeExplosionModel();
    PreloadSplashExplosionAssets();
    // Kept loaded: a purge between races never takes the wrecks' models away.
    BeginKeepLoaded();
    // The loader reports success as a plain bool for each model name. It has to run between
    // BeginKeepLoaded and EndKeepLoaded for the models to be kept.
    CTuberPartFabric::Get().LoadModels([files](const OvString& name) {
        return OvModelManager::Instance().LoadModel(*files, name, 0) != nullptr;
    });
    EndKeepLoaded();
}

void InstallCombat(CPlayGamePhase& race)
{
    // Guards against stacking: on a second call the current services would be this very layer, and
    // replacing it would destroy the object the new one forwards to. The hooks below are simply
    // assigned again.
    if (!Installed())
    {
        CTuberServices& current = GetTuberServices();
        Installed() = std::make_unique<CCombatServices>(&current);
        // Next() copies this layer's state and clock downwards before each forwarded call. Without
        // taking over the current values first, the first such call would overwrite them with this
        // object's initial ones.
        Installed()->raceState = current.raceState;
        Installed()->raceClock = current.raceClock;
        Replaced() = SetTuberServices(Installed().get());
    }
    InstallAgentCombatQueries();
    CRaceHooks& hooks = race.hooks;
    InstallPickupMaker();
    hooks.drainExplosions = &DrainExplosionRequests;
    hooks.updateAnnouncements = &UpdatePickupAnimations;
    hooks.clearExplosions = &ClearExplosionRequests;
    hooks.fireWeapons = &FireEveryCraft;
    hooks.advanceSafetyLock = &SafetyLock::Update;
    hooks.resetSafetyLock = &SafetyLock::Reset;
    hooks.setupCollisionGroups = &CombatDispatch::SetupCollisionGroups;
    hooks.physicsContact = &CombatDispatch::OnPhysicsContact;
    hooks.physicsTrigger = &CombatDispatch::OnPhysicsTrigger;
    ConnectHudToCombat(CMainGameInterface::Get());
    hooks.repulseCrafts = &CombatDispatch::RepelTubers;
    hooks.preloadAssets = &PreloadCombatAssets;
}

void UninstallCombat(CPlayGamePhase& race)
{
    if (Installed())
    {
        // The old services go back in before the layer is destroyed, so the installed pointer
        // never refers to a deleted object.
        SetTuberServices(Replaced());
        Installed().reset();
        Replaced() = nullptr;
    }
    UninstallAgentCombatQueries();
    CRaceHooks& hooks = race.hooks;
    // The list works only because these hooks share one pointer type; the two physics hooks below
    // have signatures of their own and are emptied separately.
    for (auto* hook : {&hooks.drainExplosions, &hooks.updateAnnouncements, &hooks.clearExplosions, &hooks.fireWeapons,
                       &hooks.advanceSafetyLock, &hooks.resetSafetyLock, &hooks.setupCollisionGroups,
                       &hooks.repulseCrafts, &hooks.preloadAssets})
        *hook = nullptr;
    hooks.physicsContact = nullptr;
    hooks.physicsTrigger = nullptr;
}

void CCombatServices::UpdateLooks(CTuber& tuber)
{
    Next().UpdateLooks(tuber);
    // Comes after the lower layer, so the deafening works on looks already updated for this frame.
    DeafEffect::Update(tuber, OvTimer::Get().frameTimeF);
}

void CCombatServices::OnTuberDestroyed(CTuber& tuber)
{
    Next().OnTuberDestroyed(tuber);
    // The craft then stands as its own attacker in the explosion request, because PlaceExplosion
    // takes the world from the attacker. With an amount of zero, CreateLocalizedExplosion deals no
    // damage.
    CTuberPartFabric::Get().SpawnParts(tuber);
    // The blast only shows and sounds: no amount, no cause.
    RequestLocalizedExplosion(tuber.GetWorldPosition(), &tuber, 0.0f, &tuber, 8, 0);
}

void CCombatServices::EndAbilities(CTuber& tuber, bool keepPermanent)
{
    // The flag changes sense on the way: keepPermanent true arrives as false, meaning the
    // permanent abilities are not to be ended.
    CTuberPickups::EndAllAbilities(tuber, !keepPermanent);
}

void CCombatServices::SwitchAbility(CTuber& tuber, int32_t ability, bool on)
{
    CTuberPickups::SetPermanentAbility(tuber, ability, on);
}

void CCombatServices::StartAbility(CTuber& tuber, int32_t ability, float seconds)
{
    // The respawn protection: whatever the weapons switch, no announcement.
    CTuberPickups::AddAbility(tuber, ability, false, seconds, true);
}

void CCombatServices::UpdateVisibility(CTuber& tuber) { CTuberPickups::UpdateVisibility(tuber); }

void CCombatServices::UpdateAbilities(CTuber& tuber) { CTuberPickups::UpdateAbilities(tuber); }
