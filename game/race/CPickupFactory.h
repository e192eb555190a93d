#pragma once

// What the map classes use of the pickups: which kinds are pickups, making one for a map entry,
// and taking the weapon pickups out of a race without weapons. The pickup classes live with the
// combat, which installs their maker; without it no pickup is made, so a map entry of a pickup
// kind ends that map's load.

#include <cstdint>

class CMap;
class OvActor;

class CPickupFactory
{
public:
    using Maker = OvActor* (*)(int32_t kind);

    // The primary weapons' codes.
    static bool IsWeapon(int32_t kind);
    static bool IsWeaponOrMine(int32_t kind);
    static bool IsCoin(int32_t kind);
    static bool IsAbility(int32_t kind);
    static bool IsPickup(int32_t kind);
    // A new pickup of that kind with its ActorKind set, or null (no pickup kind, no maker).
    static OvActor* Create(int32_t kind);
    // The combat's maker of pickup actors; returns the one it replaces.
    static Maker SetMaker(Maker maker);
    // Set by the map loading from the race set-up's weapons switch.
    static void SetWeaponsAllowed(bool allowed) { weaponsAllowed = allowed; }
    static bool WeaponsAllowed() { return weaponsAllowed; }
    // Without weapons in the race: deletes every pickup of the map that is not a coin, with its
    // entries in the map's list and in the path nodes' lists.
    static void RemoveWeaponPickups(CMap& map);

private:
    static inline bool weaponsAllowed = true;
    static inline Maker maker = nullptr;
};
