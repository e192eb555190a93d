/*
 * Sorts actor codes into kinds of pickup, has an installed maker build them, and strips a map of
 * its pickups other than coins when weapons are off. The tests work on fixed code ranges and build
 * on one another, so a new code must enter one of them before Create accepts it. The maker and the
 * weapons switch are static and thus shared by all maps.
 */
#include "game/race/CPickupFactory.h"

#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"

bool CPickupFactory::IsWeapon(int32_t kind) { return (kind >= 10003 && kind <= 10011) || kind == 10013; }

bool CPickupFactory::IsWeaponOrMine(int32_t kind)
{
    return IsWeapon(kind) || kind == 10014 || (kind >= 10016 && kind <= 10022) || kind == 10025 || kind == 10033;
}

bool CPickupFactory::IsCoin(int32_t kind)
{
    return kind >= 10026 && kind <= 10028;
}

bool CPickupFactory::IsAbility(int32_t kind)
{
    return kind >= 10029 && kind <= 10032;
}

bool CPickupFactory::IsPickup(int32_t kind)
{
    // The ranges leave gaps: 10012 and 10015, for example, pass none of the three tests, so Create
    // returns null for them.
    return IsWeaponOrMine(kind) || IsCoin(kind) || IsAbility(kind);
}

OvActor* CPickupFactory::Create(int32_t kind)
{
    if (!maker || !IsPickup(kind))
        return nullptr;
    OvActor* pickup = maker(kind);
    if (pickup)
        pickup->kind = kind;
    return pickup;
}

CPickupFactory::Maker CPickupFactory::SetMaker(Maker newMaker)
{
    const Maker old = maker;
    maker = newMaker;
    return old;
}

void CPickupFactory::RemoveWeaponPickups(CMap& map)
{
    if (weaponsAllowed)
        return;
    OvList<OvActor*> kept;
    for (OvActor* pickup : map.pickups)
    {
        if (IsCoin(pickup->kind))
        {
            kept.PushBack(pickup);
            continue;
        }
        // The nodes' lists must not keep a pickup that is gone.
        for (const auto& entry : map.PathNodes())
        {
            auto* node = static_cast<OvPathNode*>(entry.value);
            if (node->pickups.Find(pickup))
                node->pickups.EraseCurrent();
        }
        delete pickup;
    }
    // The list is refilled after the loop, so it is not changed while it is being walked; the
    // coins keep their order.
    map.pickups.Clear();
    for (OvActor* pickup : kept)
        map.pickups.PushBack(pickup);
}
