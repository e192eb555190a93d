#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class CRaceSetup;
class CTuber;

// The weapon side of a craft: its two slots (0 primary weapons, 1 mines) with ammo, the rules
// that decide each frame whether a slot may fire, the firing handed to the weapon factory, the
// homing lock on the enemy ahead, the weapons locked on the craft and the timed states that
// switch its weapons off. The craft calls these through the combat's craft services.
class CTuberWeapons
{
public:
    static constexpr int32_t kMaximumAmmo = 999;
    static constexpr float kLockReach = 500.0f;

    // The weapon that may fire now from the slot, else 0.
    static int32_t GetReadyWeapon(CTuber& craft, bool primary);
    // Fires the requested slots, primary first, then clears the requests.
    static void FireWeapons(CTuber& craft);
    static void FireSlot(CTuber& craft, bool primary);
    // The picked-up weapon of a slot when there is one, else the ship's.
    static int32_t GetPrimaryWeapon(const CTuber& craft);
    static int32_t GetSecondaryWeapon(const CTuber& craft);
    // Ammo setters, clamped to 0..999.
    static void SetPrimaryAmmo(CTuber& craft, int32_t ammo);
    static void SetSecondaryAmmo(CTuber& craft, int32_t ammo);
    static void SetPickedPrimaryAmmo(CTuber& craft, int32_t ammo);
    static void SetPickedSecondaryAmmo(CTuber& craft, int32_t ammo);
    // Acts only when the value changes.
    static void SetWeaponsDisabled(CTuber& craft, bool off);
    static void StartSwarmerLaunch(CTuber& craft);
    static void StartMinigunFlash(CTuber& craft);

    // The nearest enemy within the distance whose direction has at least the minimum cosine with
    // the forward axis (backward: the reversed axis). Mask 0 takes any kind; otherwise the bits 1
    // human, 2 easy, 4 medium, 8 hard AI are tried in that order and the first with a craft in
    // reach answers. Null when none.
    static CTuber* FindTargetInCone(const CTuber& craft, float maximumDistance, float minimumCosine, bool backwards,
                                    int32_t kindMask);
    // Every weapon locked on the craft lets go; the list is emptied.
    static void ReleaseIncomingLocks(CTuber& craft);
    static void ClearLockTarget(CTuber& craft);
    static CTuber* FindLockTarget(const CTuber& craft);
    static bool IsLockValid(const CTuber& craft);
    static void FindNearestIncomingWeapon(CTuber& craft);
    // The lock-on step of the craft's update; nothing while the race is paused.
    static void UpdateLockOn(CTuber& craft);

    // The craft's update, before its path position: muzzles, disable timers, the swarmer volley,
    // the minigun flash and the nearest incoming weapon.
    static void UpdateBeforePath(CTuber& craft);
    static void UpdateMinesDisabled(CTuber& craft);
    // Control: drops spent picked-up weapons, then finds both ready weapons.
    static void DropSpentWeapons(CTuber& craft);
    static void FindReadyWeapons(CTuber& craft);

    // Called with "Sounds.Interface.Locking" while the player's lock grows and
    // "Sounds.Interface.Locked" once when it completes; null plays nothing.
    using InterfaceSound = void (*)(const char* name);
    static InterfaceSound SetInterfaceSound(InterfaceSound sound);

    // What the HUD and the sounds show of the player's weapons: the weapons of the local
    // player's craft went off or came back (the message, the voice, the screen effect), and a
    // shot under quad damage (its fire sound). Null shows nothing.
    struct PlayerNotices
    {
        void (*weaponsSwitched)(CTuber& craft, bool off) = nullptr;
        void (*quadDamageShot)(CTuber& craft) = nullptr;
    };
    static PlayerNotices SetPlayerNotices(const PlayerNotices& notices);
};

// The set-up of the race being run: the race phase's, else the global one.
CRaceSetup& CurrentRaceSetup();

// The countdown line the HUD draws while the safety lock holds: centred at (0.5, 0.85).
struct SafetyLockText
{
    OvString text;  // "SAFETY LOCK: 3.25"
    float red = 0.0f, green = 1.0f, blue = 0.0f, alpha = 0.8f;
    float timeEndingLevel = -1.0f;  // the HUD's time-ending level once it turns red; -1 before
};

// Keeps every weapon silent for the first seconds of a race with rivals and weapons on.
class SafetyLock
{
public:
    // Race start: held, unless fewer than two participants race with weapons on. With weapons
    // off it is never released: no weapon fires in such a race anyway.
    static void Reset();
    // Every race frame: while held with weapons on, racing time counts toward the lock time.
    static void Update();
    // "game.GamePlay.SafetyLockTime" (5.0).
    static float GetDuration();
    static bool IsReleased() { return released; }
    static float Elapsed() { return elapsed; }
    // Whether the HUD shows the countdown: rivals, weapons on and the lock holding.
    static bool ShowsText();
    // The countdown line: green until 70 % of the lock time, then pulsing red. False when no
    // line is shown (the HUD also leaves it out while its panel is off).
    static bool DescribeText(SafetyLockText& out);

private:
    static inline bool released = false;
    static inline float elapsed = 0.0f;
};
