#pragma once

// What the map classes use of the pickups: which kinds are pickups, making one for a map entry,
// and taking the weapon pickups out of a race without weapons. Until the pickup classes exist,
// no pickup is made, so a map entry of a pickup kind ends that map's load.

#include <cstdint>

class CMap;
class OvActor;

class CPickupFactory
{
public:
    static bool IsWeaponOrMine(int32_t kind);
    static bool IsCoin(int32_t kind);
    static bool IsAbility(int32_t kind);
    static bool IsPickup(int32_t kind);
    // A new pickup of that kind, or null.
    static OvActor* Create(int32_t kind);
    // Without weapons in the race: deletes every pickup of the map that is not a coin, with its
    // entries in the map's list and in the path nodes' lists.
    static void RemoveWeaponPickups(CMap& map);
};
