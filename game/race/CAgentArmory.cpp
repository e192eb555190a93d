// The agents' weapon policies: each sets only the fire byte it owns.

#include <cmath>

#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CInputMessage.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"

namespace {

// The lock target's distance and its cosine with the craft's forward axis.
struct TargetView
{
    float distance = 0.0f;
    float cosine = 0.0f;
};

TargetView View(const CTuber& craft, const CTuber& target)
{
    TargetView view;
    const OvVector3 line = target.GetWorldPosition() - craft.GetWorldPosition();
    view.distance = OvLength(line);
    // Craft at the same spot have no direction between them; a cosine of 1 treats the target as
    // dead ahead and avoids dividing by zero.
    view.cosine = view.distance > 1e-4f ? OvDot(line, craft.ForwardAxis()) / view.distance : 1.0f;
    return view;
}

}  // namespace

// Each kind of racer is admitted when its shootAt value reaches 1 - aimBias. With the default
// settings, a bias of 0 gives mask 1 (human only), 0.5 gives 3 (human and easy) and 1 gives 15.
int32_t CAgentArmoryBolts::KindMask() const
{
    const AIDifficultySettings& settings = *agent->settings;
    const CTuber* craft = agent->Craft();
    const float s = 1.0f - (craft ? craft->aimBias : 0.0f);
    int32_t mask = 0;
    if (settings.shootAtPlayer >= s)
        mask |= 1;
    if (settings.shootAtEasy >= s)
        mask |= 2;
    if (settings.shootAtMedium >= s)
        mask |= 4;
    if (settings.shootAtHard >= s)
        mask |= 8;
    return mask;
}

void CAgentArmoryBolts::Decide(CInputMessage& record)
{
    // Cleared first, so each early return below means no shot this frame.
    record.fireWeapon = 0;
    CTuber* craft = agent->Craft();
    if (!craft)
        return;
    const AICommonSettings& common = agent->Common();
    // Lower levels get a longer and wider cone. From the defaults of 300 and 0.9, hard keeps about
    // 26 degrees, medium gets 450 and 0.72 (about 44 degrees), easy 600 and 0.45 (about 63
    // degrees).
    float reach = common.boltLockDistance;
    float cosine = common.boltLockMinDot;
    if (agent->level == CAgent::kLevelEasy)
    {
        reach *= 2.0f;
        cosine *= 0.5f;
    }
    else if (agent->level == CAgent::kLevelMedium)
    {
        reach *= 1.5f;
        cosine *= 0.8f;
    }
    const int32_t mask = KindMask();
    // Must stop here: the query takes a mask of 0 as the nearest target overall, not as none.
    if (mask == 0)
        return;
    CAgentWeaponQueries& queries = GetAgentWeaponQueries();
    CTuber* target = queries.FindTargetInCone(*craft, reach, cosine, false, mask);
    if (!target)
        return;
    // Only the hard level checks for static shapes in between; the others fire at whatever the
    // cone returns.
    if (agent->level == CAgent::kLevelHard &&
        !queries.IsLineFree(craft->GetWorldPosition(), target->GetWorldPosition()))
        return;
    record.fireWeapon = 1;
}

void CAgentArmoryHomingMissiles::Decide(CInputMessage& record)
{
    record.fireWeapon = 0;
    CTuber* craft = agent->Craft();
    if (!craft || !craft->lockTarget)
        return;
    // Easy fires as soon as there is a lock target, without waiting for the lock to complete.
    if (agent->level == CAgent::kLevelEasy)
    {
        record.fireWeapon = 1;
        return;
    }
    // Medium and hard wait until the progress is exactly 1, not merely close to it.
    if (craft->lockProgress != 1.0f)
        return;
    if (agent->level == CAgent::kLevelMedium)
    {
        record.fireWeapon = 1;
        return;
    }
    const float reach = agent->Common().hardFireDistance;
    const TargetView view = View(*craft, *craft->lockTarget);
    // Within reach the nose must be within about 8 degrees of the target. Farther away the angle
    // is not tested, but the first stretch of `reach` toward the target must be clear of static
    // shapes.
    const bool fire = view.distance <= reach
                          ? view.cosine > 0.99f
                          : GetAgentWeaponQueries().IsRayFree(craft->GetWorldPosition(),
                                                              craft->lockTarget->GetWorldPosition(), reach);
    record.fireWeapon = fire ? 1 : 0;
}

void CAgentArmoryPositionMissiles::Decide(CInputMessage& record)
{
    if (agent->participant->place == 1)
        return;  // nothing ahead to aim at
    // The qualified call runs the base rules; an unqualified one would call this override again
    // without end.
    CAgentArmoryHomingMissiles::Decide(record);
}

void CAgentArmoryFFG::Decide(CInputMessage& record)
{
    record.fireWeapon = 0;
    CTuber* craft = agent->Craft();
    if (!craft || !craft->lockTarget)
        return;
    // Below hard, a lock target is enough; distance and angle are not weighed.
    if (agent->level != CAgent::kLevelHard)
    {
        record.fireWeapon = 1;
        return;
    }
    const AICommonSettings& common = agent->Common();
    const TargetView view = View(*craft, *craft->lockTarget);
    // With the defaults the target must be within 15 and about 8 degrees of the nose.
    record.fireWeapon = view.distance <= common.hardFFGFireDistance && view.cosine > common.hardFFGFireAngleDot ? 1 : 0;
}

void CAgentArmoryClassicMines::Decide(CInputMessage& record)
{
    record.fireMine = 0;
    CTuber* craft = agent->Craft();
    // A gapBehind under 75 rules out a drop before the racers are looked at.
    if (!craft || craft->gapBehind < 75.0f)
        return;
    const float length = craft->world ? craft->world->pathLength : 0.0f;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* other = gRaceSetup.GetParticipant(i);
        if (!other || !other->IsActive() || !craft->IsEnemy(other->craft))
            continue;
        float behind = craft->trackDistance - other->craft->trackDistance;
        if (length > 0.0f)
        {
            // Track distances wrap at the lap line, and fmod keeps the sign of its first operand,
            // hence the correction. On a path of 1000, a craft at 100 and an enemy at 800 give
            // -700, which becomes 300 behind.
            behind = std::fmod(behind, length);
            if (behind < 0.0f)
                behind += length;
        }
        // One enemy in this window is enough, so the search ends with the first.
        if (behind >= 150.0f && behind <= 550.0f)
        {
            record.fireMine = 1;
            return;
        }
    }
}

int32_t CAgentArmoryNukeMine::PredictedNodesAhead(int32_t nodeCount, float lapFraction, float lapTime, float seconds)
{
    // On the first frame of a lap no time has passed in it: there is no pace to predict from.
    if (!(lapTime > 0.0f) || nodeCount <= 0)
        return 0;
    // Nodes covered so far per second of this lap, times the seconds, times 1.2. With 200 nodes, a
    // fraction of 0.25, 16 seconds and 2 to predict, the result is 7.5, cut to 7.
    const double nodes = static_cast<double>(nodeCount) * lapFraction / lapTime * seconds * 1.2;
    // Casting a non-finite or oversized double to int32_t is undefined, so those cases are settled
    // before the cast below.
    if (!std::isfinite(nodes) || nodes <= 0.0)
        return 0;
    // More than a lap ahead wraps round to the same places: a lap's nodes are enough.
    return nodes >= nodeCount ? nodeCount : static_cast<int32_t>(nodes);
}

// Predicts where each living, unfinished racer will be when the mine activates, counts those
// within its radius of the craft's present position, and drops when enemies outnumber mates.
void CAgentArmoryNukeMine::Decide(CInputMessage& record)
{
    record.fireMine = 0;
    CTuber* craft = agent->Craft();
    if (!craft || agent->level == CAgent::kLevelEasy || !craft->world)
        return;
    CAgentWeaponQueries& queries = GetAgentWeaponQueries();
    const float activation = queries.NukeActivationTime();
    const float radius = queries.NukeEffectiveRadius();
    const int32_t nodeCount = craft->world->PathNodes().Count();
    const OvVector3 centre = craft->GetWorldPosition();
    int32_t mates = 0;
    int32_t enemies = 0;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        const CRaceParticipant* other = gRaceSetup.GetParticipant(i);
        CTuber* racer = other && other->IsActive() ? other->craft : nullptr;
        if (!racer || !racer->IsAlive() || racer->finished || !racer->currentNode)
            continue;
        const int32_t ahead = PredictedNodesAhead(nodeCount, racer->currentNode->lapFraction,
                                                  other->raceTime - racer->lapStartTime, activation);
        // Starts one node on, which is why the count begins at 1: a prediction of 0 or 1 both look
        // at the next node, and 7 looks seven nodes on.
        OvPathNode* node = racer->currentNode->next ? racer->currentNode->next : racer->currentNode;
        for (int32_t n = 1; n < ahead && node->next; ++n)
            node = node->next;
        if (OvLength(node->GetWorldMatrix().Translation() - centre) > radius)
            continue;
        // The craft counts itself as a mate if it is predicted to be still within the radius.
        if (racer == craft || craft->IsSameTeam(*racer))
            ++mates;
        else if (craft->IsEnemy(racer))
            ++enemies;
    }
    const bool outnumbered = enemies > mates;
    // Hard also wants half as many enemies again as mates: 3 against 2 drops, 4 against 3 does
    // not, though medium would drop there. With no mates inside, a single enemy is enough.
    const bool drop = agent->level == CAgent::kLevelHard
                          ? outnumbered && static_cast<float>(enemies) >= 1.5f * static_cast<float>(mates)
                          : outnumbered;
    record.fireMine = drop ? 1 : 0;
}
