#pragma once

#include "game/race/CAgent.h"

// What the AI drivers ask of the weapons, answered by the combat: targets in a cone, the mines
// each craft dropped, the nuke mine's description and free lines through the physics scene.
class CAgentCombatQueries : public CAgentWeaponQueries
{
public:
    CTuber* FindTargetInCone(CTuber& craft, float reach, float cosine, bool backwards, int32_t mask) override;
    // Every live mine in the owner's list, its drop offset measured from the path's centre line.
    void CollectMines(CTuber& owner, std::vector<AgentMine>& mines) override;
    float NukeActivationTime() override;
    float NukeEffectiveRadius() override;
};

// Puts the queries above under the agents (once); Uninstall restores the stand-in (tests).
void InstallAgentCombatQueries();
void UninstallAgentCombatQueries();
