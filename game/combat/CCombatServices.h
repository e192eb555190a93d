#pragma once

#include "game/race/CTuberServices.h"

class CPlayGamePhase;

// The craft services with the weapons in: slots, firing, lock-on and the weapons that point at a
// craft. Every other call goes on to the services installed before (the stand-in when none), so
// the other subsystems' services keep working under this one. The race phase writes its state
// and clock into the installed services; they are handed down before every call that goes on.
class CCombatServices : public CTuberServices
{
public:
    explicit CCombatServices(CTuberServices* next);

    float GetKeyboardSensitivity() override { return Next().GetKeyboardSensitivity(); }
    void OnLocalPlayerAssigned(CTuber& tuber) override { Next().OnLocalPlayerAssigned(tuber); }
    void ShakeCamera(int32_t kind, float seconds) override { Next().ShakeCamera(kind, seconds); }
    bool IsFirstPersonCamera() override { return Next().IsFirstPersonCamera(); }
    bool IsPushable(OvActor& actor) override { return Next().IsPushable(actor); }
    float GetAgentMaxHPModifier(CTuber& tuber) override { return Next().GetAgentMaxHPModifier(tuber); }
    // The abilities run as the craft's pickup actions.
    void EndAbilities(CTuber& tuber, bool keepPermanent) override;
    void SwitchAbility(CTuber& tuber, int32_t ability, bool on) override;
    void StartAbility(CTuber& tuber, int32_t ability, float seconds) override;
    void UpdateVisibility(CTuber& tuber) override;
    void UpdateAbilities(CTuber& tuber) override;
    float GetAgentDamageModifier(CTuber& attacker) override { return Next().GetAgentDamageModifier(attacker); }
    // The craft's wreck parts and its type-8 explosion.
    void OnTuberDestroyed(CTuber& tuber) override;
    // The looks installed before, then the deafening of a slowing-rocket blast.
    void UpdateLooks(CTuber& tuber) override;

#define KORV_FORWARD_TO_NEXT(operation) \
    void operation(CTuber& tuber) override { Next().operation(tuber); }
    KORV_FORWARD_TO_NEXT(ShowHyperBrakeMessage)
    KORV_FORWARD_TO_NEXT(OnPlayerTeleported)
    KORV_FORWARD_TO_NEXT(UpdateRespawn)
    KORV_FORWARD_TO_NEXT(UpdateHealing)
    KORV_FORWARD_TO_NEXT(CreateSounds)
    KORV_FORWARD_TO_NEXT(DeleteSounds)
    KORV_FORWARD_TO_NEXT(CreateLooks)
    KORV_FORWARD_TO_NEXT(PlaceListener)
    KORV_FORWARD_TO_NEXT(UpdateAddonsAndTrail)
    KORV_FORWARD_TO_NEXT(UpdatePathPulse)
    KORV_FORWARD_TO_NEXT(UpdateGlowAndScale)
    KORV_FORWARD_TO_NEXT(RegisterOccluder)
    KORV_FORWARD_TO_NEXT(HideTrail)
    KORV_FORWARD_TO_NEXT(UpdateAgent)
#undef KORV_FORWARD_TO_NEXT

    // The weapons.
    int32_t GetWeaponIdByName(const OvString& name) override;
    int32_t GetWeaponPickupAmmo(int32_t weaponId) override;
    void DropSpentWeapons(CTuber& tuber) override;
    void FindReadyWeapons(CTuber& tuber) override;
    void UpdateWeaponsBeforePath(CTuber& tuber) override;
    void UpdateMinesDisabled(CTuber& tuber) override;
    void UpdateLockOn(CTuber& tuber) override;
    void ReleaseIncomingLocks(CTuber& tuber) override;
    void ForgetWeapons(CTuber& tuber) override;

private:
    CTuberServices& Next()
    {
        next->raceState = raceState;
        next->raceClock = raceClock;
        return *next;
    }

    CTuberServices* next;
};

// Puts the combat into the race: the craft services above over the installed ones, and the race
// phase's hooks for the explosion drain and clear, firing, the safety lock, the collision groups
// and the physics reports. Once, before the first race.
void InstallCombat(CPlayGamePhase& race);
// The race start's loading of what shots and wrecks copy: the weapons' particle and light
// templates, the wreck parts' fire and their models, from the current file system.
void PreloadCombatAssets();
// Takes the services out again and empties those hooks (tests).
void UninstallCombat(CPlayGamePhase& race);
