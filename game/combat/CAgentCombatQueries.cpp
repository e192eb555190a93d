/*
 * Answers what the AI drivers ask about weapons: target searches go straight to CTuberWeapons, a
 * craft's mine list becomes plain AgentMine records, and the nuke mine's values come from
 * gWeaponDescriptions once that is loaded. Installing registers one function-local static object,
 * so the registered pointer stays valid for as long as the game runs.
 */
#include "game/combat/CAgentCombatQueries.h"

#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvWorld.h"
#include "game/combat/CTuberWeapons.h"
#include "game/combat/CWeapon.h"
#include "game/combat/WeaponDescription.h"
#include "game/race/CTuber.h"

CTuber* CAgentCombatQueries::FindTargetInCone(CTuber& craft, float reach, float cosine, bool backwards, int32_t mask)
{
    return CTuberWeapons::FindTargetInCone(craft, reach, cosine, backwards, mask);
}

void CAgentCombatQueries::CollectMines(CTuber& owner, std::vector<AgentMine>& mines)
{
    for (CWeapon* weapon : owner.mines)
    {
        // Dead and dead are two separate flags; either one is enough to leave the mine out.
        if (!weapon || weapon->Dead || weapon->dead)
            continue;
        AgentMine mine;
        mine.actor = weapon;
        mine.weaponId = weapon->Id;
        mine.position = weapon->GetWorldPosition();
        mine.lapFraction = weapon->PathFraction;
        if (weapon->world)
        {
            // The search starts from the owner's current node. When it finds no node, dropOffset
            // keeps its initial value.
            const OvPathSegment segment = weapon->world->GetPathSegment(mine.position, owner.currentNode);
            if (segment.node)
                mine.dropOffset = mine.position - segment.projected;
        }
        // Entries are appended, so whatever the caller already had in the vector stays.
        mines.push_back(mine);
    }
}

float CAgentCombatQueries::NukeActivationTime()
{
    // Before the descriptions are read (no craft has asked for its weapons yet) the stand-in's.
    if (!gWeaponDescriptions.Loaded)
        return CAgentWeaponQueries::NukeActivationTime();
    return gWeaponDescriptions.Get(WeaponId::kNukeMine).ActivationTime;
}

float CAgentCombatQueries::NukeEffectiveRadius()
{
    // Before the descriptions are read (no craft has asked for its weapons yet) the stand-in's.
    if (!gWeaponDescriptions.Loaded)
        return CAgentWeaponQueries::NukeEffectiveRadius();
    return gWeaponDescriptions.Get(WeaponId::kNukeMine).EffectiveRadius;
}

namespace {

CAgentCombatQueries& Queries()
{
    static CAgentCombatQueries queries;
    return queries;
}

}  // namespace

void InstallAgentCombatQueries() { SetAgentWeaponQueries(&Queries()); }

void UninstallAgentCombatQueries()
{
    // Queries that someone else installed in the meantime are left in place.
    if (&GetAgentWeaponQueries() == &Queries())
        SetAgentWeaponQueries(nullptr);
}
