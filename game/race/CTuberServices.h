#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

class CTuber;
class OvActor;

// The race states a craft looks at to decide who drives it.
namespace RaceState {
inline constexpr int32_t kRacing = 4;
inline constexpr int32_t kFinalisation = 5;
}  // namespace RaceState

// Everything a craft asks of the race around it and of its own weapons, damage, pickups, looks
// and AI driver. The craft's life cycle and movement call these at the points where they
// belong; each of those subsystems installs its own services over this one. Until then the
// stand-in below answers: the race state is whatever was last set, and every other step does
// nothing, so a craft can be flown with physics alone.
class CTuberServices
{
public:
    virtual ~CTuberServices() = default;

    // The race phase.
    virtual int32_t GetRaceState() { return raceState; }
    virtual float GetRaceClock() { return raceClock; }
    // The options' keyboard sensitivity.
    virtual float GetKeyboardSensitivity() { return 1.0f; }
    // The race camera learns the player's craft (and that it was just assigned), its shakes,
    // its teleports; the craft asks whether the camera is a first-person one.
    virtual void OnLocalPlayerAssigned(CTuber& tuber);
    virtual void ShakeCamera(int32_t kind, float seconds);
    virtual bool IsFirstPersonCamera();
    virtual void ShowHyperBrakeMessage(CTuber& tuber) {}
    virtual void OnPlayerTeleported(CTuber& tuber);  // camera reset, sound, screen pulse
    // Whether the craft's ramming may push the actor: a body with collision on, of no kind that
    // is never pushed (explosions, start locations, projectiles, triggers, pickups).
    virtual bool IsPushable(OvActor& actor);

    // Weapons and lock-on.
    virtual int32_t GetWeaponIdByName(const OvString& name) { return 0; }
    virtual int32_t GetWeaponPickupAmmo(int32_t weaponId) { return 0; }
    virtual void DropSpentWeapons(CTuber& tuber) {}
    virtual void FindReadyWeapons(CTuber& tuber) {}
    virtual void UpdateWeaponsBeforePath(CTuber& tuber) {}  // muzzles, disable timers, swarmer, nearest
    virtual void UpdateMinesDisabled(CTuber& tuber) {}
    virtual void UpdateLockOn(CTuber& tuber) {}
    virtual void ReleaseIncomingLocks(CTuber& tuber) {}
    // The craft goes: the weapons that point at it (locks, its mines) let go of it.
    virtual void ForgetWeapons(CTuber& tuber) {}

    // Damage, death and respawn.
    // The stand-in counts the respawn time and regenerates the craft (CTuber::CountRespawn,
    // CTuber::Regenerate).
    virtual void UpdateRespawn(CTuber& tuber);
    virtual void UpdateHealing(CTuber& tuber);
    // The craft was destroyed: its wreck parts and its own explosion (the combat fills this).
    virtual void OnTuberDestroyed(CTuber& tuber) {}
    // The factor by which an AI attacker's agent scales its damage.
    virtual float GetAgentDamageModifier(CTuber& attacker);
    // Starts, or restarts when running, one of the craft's timed abilities for that long.
    virtual void StartAbility(CTuber& tuber, int32_t ability, float seconds) {}

    // Pickups and abilities.
    static constexpr int32_t kAbilityInvisibility = 0, kAbilityInvulnerability = 1, kAbilityQuadDamage = 2,
                             kAbilityVaskEngine = 3;
    // Switches one of the craft's timed abilities on or off outright (the race cheats); the
    // stand-in sets the craft's flags.
    virtual void SwitchAbility(CTuber& tuber, int32_t ability, bool on);
    virtual void EndAbilities(CTuber& tuber, bool keepPermanent) {}
    virtual void UpdateVisibility(CTuber& tuber) {}
    virtual void UpdateAbilities(CTuber& tuber) {}

    // Sounds, lights and effects. The stand-in runs the craft's own effects (CTuberEffects.cpp).
    virtual void CreateSounds(CTuber& tuber) {}
    virtual void DeleteSounds(CTuber& tuber);
    virtual void CreateLooks(CTuber& tuber);  // every child actor but the trigger
    virtual void PlaceListener(CTuber& tuber) {}
    virtual void UpdateLooks(CTuber& tuber);  // lights, sparks, turbo visuals, sounds, flames
    virtual void UpdateAddonsAndTrail(CTuber& tuber);
    virtual void UpdatePathPulse(CTuber& tuber);
    virtual void UpdateGlowAndScale(CTuber& tuber);
    virtual void RegisterOccluder(CTuber& tuber);
    virtual void HideTrail(CTuber& tuber);
    // A one-shot 3-D sound at the craft, still, heard within `maxDistance` (0: everywhere).
    virtual void PlayCraftSound(CTuber& tuber, const OvString& name, float maxDistance);
    // An interface sound (2-D).
    virtual void PlayInterfaceSound(const OvString& name);

    // The AI driver: fills the craft's record and calls its Move.
    // The stand-in runs the participant's agent, and gives the health modifier of its level.
    virtual void UpdateAgent(CTuber& tuber);
    virtual float GetAgentMaxHPModifier(CTuber& tuber);

    int32_t raceState = 0;
    float raceClock = 0.0f;
};

// The installed services, or the stand-in.
CTuberServices& GetTuberServices();
// Null restores the stand-in. Returns the services it replaces (null: the stand-in).
CTuberServices* SetTuberServices(CTuberServices* services);
