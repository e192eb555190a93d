// The agents' steering policies.

#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvMath.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "game/race/CInputMessage.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"

namespace {

OvVector3 NodePosition(const OvPathNode& node) { return node.GetWorldMatrix().Translation(); }

// How far `to` lies ahead of `from` along the lap, in [0, length).
float AheadAlongTrack(float from, float to, float length)
{
    // The negated test also catches a NaN length. Without a usable lap length the raw difference
    // is returned, which can be negative.
    if (!(length > 0.0f))
        return to - from;
    // fmod keeps the sign of its first argument, so a target past the finish line needs one lap
    // added. From 950 to 30 on a lap of 1000 gives -920, which becomes 80 ahead.
    float ahead = std::fmod(to - from, length);
    if (ahead < 0.0f)
        ahead += length;
    return ahead;
}

}  // namespace

// Scales the mouse movement already in the record; it does not choose a direction. The derived
// policies fill the record first and call this last, and a record without moveForward is left
// untouched.
void CAgentMotorics::Steer(CInputMessage& record)
{
    if (!record.moveForward)
        return;
    // A zero or negative coefficient counts as 1, so it can neither cancel nor reverse the mouse.
    // The casts below cut towards zero: 5 at 1.5 becomes 7.
    const float k = speedCoefficient > 0.0f ? speedCoefficient : 1.0f;
    record.mouseDeltaX = static_cast<int32_t>(static_cast<float>(record.mouseDeltaX) * k);
    record.mouseDeltaY = static_cast<int32_t>(static_cast<float>(record.mouseDeltaY) * k);
}

// Holds backward and turbo together while there is a craft. moveForward is not changed here, so
// the base scales the mouse only if the caller's record already had it set.
void CAgentMotoricsHyperbrake::Steer(CInputMessage& record)
{
    if (agent->Craft())
    {
        record.moveBackward = 1;
        record.turbo = 1;
    }
    CAgentMotorics::Steer(record);
}

// Walks the path from the craft's node to the node to aim at. baseNode receives the node before it
// on that walk, or the target itself when there is none. Both results are null without a craft or
// a current node; otherwise both are set.
OvPathNode* CAgentMotoricsStandardTube::FindTargetNode(OvPathNode*& baseNode) const
{
    baseNode = nullptr;
    CTuber* craft = agent->Craft();
    if (!craft || !craft->currentNode)
        return nullptr;
    const AICommonSettings& common = agent->Common();
    int32_t lookAhead = common.basicLookAhead;
    OvPathNode* start = craft->currentNode;
    // A fork just behind: the branch it chose is kept while the craft is in its first nodes.
    OvPathNode* back = start;
    // The search back ends at the first node that is not plain, and only a fork moves the start.
    // Starting from the fork makes the walk below choose the branch again by the same rule,
    // instead of going on from the craft's node.
    for (int32_t i = 1; i <= common.basicLookBack; ++i)
    {
        back = back->previous;
        if (!back)
            break;
        if (back->linkKind == PathLinkKind::kFork)
        {
            start = back;
            lookAhead += i;
            break;
        }
        if (back->linkKind != PathLinkKind::kPlain)
            break;
    }

    // Parity picks the branch: index 2 takes next on lap 0 and the alternate after one completed
    // lap, while index 3 does the opposite. The value holds for a whole lap, so the choice does
    // not flicker between calls.
    const bool alternate = ((agent->participant->index + craft->completedLaps) & 1) != 0;
    OvPathNode* node = start;
    OvPathNode* before = start->previous;
    for (int32_t step = 0; step < lookAhead && node; ++step)
    {
        // A fork ends the walk whatever look-ahead is left. The target lies on the chosen branch,
        // at most splitNodeAdvance nodes past its first one, and stops early at a node that is not
        // plain or has no next.
        if (node->linkKind == PathLinkKind::kFork)
        {
            OvPathNode* branch = alternate && node->alternateNext ? node->alternateNext : node->next;
            if (!branch)
                break;
            before = node;
            node = branch;
            for (int32_t k = 0; k < common.splitNodeAdvance && node->linkKind == PathLinkKind::kPlain && node->next; ++k)
            {
                before = node;
                node = node->next;
            }
            break;
        }
        // A jump start ends the walk, unless the craft is already at it: then it aims across.
        if (node->linkKind == PathLinkKind::kJumpStart && node != start)
            break;
        // A join raises the loop's own bound while it runs: with a basic look-ahead of 5 and a
        // connect value of 2, passing one join allows 7 steps.
        if (node->linkKind == PathLinkKind::kJoin)
            lookAhead += common.connectLookAhead;
        if (!node->next)
            break;
        before = node;
        node = node->next;
    }
    // A fork two nodes back ends the walk on the craft's own node (its branch plus one), and a
    // craft steering at the node it is on circles round it without ever passing it: aim one
    // node further along the branch it is in.
    if (node == craft->currentNode && node->next)
    {
        before = node;
        node = node->linkKind == PathLinkKind::kFork && alternate && node->alternateNext ? node->alternateNext
                                                                                        : node->next;
    }
    baseNode = before ? before : node;
    return node;
}

// Builds one target point in stages, each overriding or shifting the one before: path node, offset
// round the racer ahead, mine or pickup, minimum distance in front. The point is then turned into
// an angular velocity for the record. The order matters, because a later stage has the last word.
void CAgentMotoricsStandardTube::Steer(CInputMessage& record)
{
    CTuber* craft = agent->Craft();
    if (!craft)
    {
        CAgentMotorics::Steer(record);
        return;
    }
    const AICommonSettings& common = agent->Common();
    const AIDifficultySettings& settings = *agent->settings;
    const float frameTime = agent->FrameTime();
    const OvVector3 position = craft->GetWorldPosition();
    const OvVector3 forward = craft->ForwardAxis();

    record.moveForward = 1;
    // Turbo is decided first because later steps use the answer: ghost mode and mine avoidance
    // withdraw it, and the pickup choice reads it.
    DecideTurbo(record);

    OvPathNode* baseNode = nullptr;
    OvPathNode* targetNode = FindTargetNode(baseNode);
    craft->aiTargetNode = targetNode;
    OvVector3 target = targetNode ? NodePosition(*targetNode) : position + forward * 10.0f;

    // Ghost mode: no walls, so a craft wedged somewhere flies back to the path.
    if (craft->ghost && OvLength(position - craft->nearestPathPoint) <= common.collisionEnableRange)
    {
        craft->SetCollisionEnabled(true);
        craft->ghost = 0;
        record.turbo = 0;
    }
    // stuckPosition is an anchor that moves only once the craft is more than about 11.2 units from
    // it, which also resets the timer. A craft circling inside that radius therefore counts as
    // stuck, and after a second it loses its collision and becomes a ghost.
    if (OvLength(position - craft->stuckPosition) < std::sqrt(125.0f))
    {
        craft->stuckTimer += frameTime;
        if (craft->stuckTimer >= 1.0f && !craft->hyperBrakeBoost && !craft->ghost)
        {
            craft->SetCollisionEnabled(false);
            craft->ghost = 1;
        }
    }
    else
    {
        craft->stuckPosition = position;
        craft->stuckTimer = 0.0f;
    }
    // Tested after the stuck check so that turbo is also dropped in the very call that starts
    // ghost mode.
    if (craft->ghost)
        record.turbo = 0;

    // Pass the racer ahead sideways when it is between the craft and the target.
    CRaceParticipant* participant = agent->participant;
    // The leader has nobody ahead to pass, and FindByPlace would be asked for place 0.
    if (participant->place > 1 && targetNode)
    {
        CRaceParticipant* ahead = gRaceSetup.FindByPlace(participant->place - 1);
        CTuber* racer = ahead ? ahead->craft : nullptr;
        const float length = craft->world ? craft->world->pathLength : 0.0f;
        if (racer && racer != craft &&
            AheadAlongTrack(craft->trackDistance, racer->trackDistance, length) <
                AheadAlongTrack(craft->trackDistance, targetNode->pathDistance, length))
        {
            // away runs from the racer to the closest point on the line from craft to target, so
            // the target shifts to the side where that line already passes. With the craft at the
            // origin aiming along +z and the racer at (2, 0, 10), away is (-2, 0, 0). A racer
            // almost on the line gives no usable direction, so the node's own row 1 is taken.
            const OvVector3 a = OvNormalize(target - position);
            const OvVector3 racerPosition = racer->GetWorldPosition();
            const OvVector3 away = position + a * OvDot(a, racerPosition - position) - racerPosition;
            const OvVector3 side =
                OvLength(away) < std::sqrt(0.001f) ? targetNode->GetWorldMatrix().Row(1) : OvNormalize(away);
            target = target + side * common.tuberAvoidDistance;
        }
    }

    if (!craft->ghost && craft->hasPhysics && !craft->finished)
    {
        // A mine takes priority over a pickup. The target restarts from the base node, which
        // discards the offset for passing a racer.
        if (mineToAvoid && baseNode)
        {
            target = NodePosition(*baseNode) +
                     mineToAvoid->dropOffset * (common.mineAvoidGlobalCoef * settings.mineAvoidCoef);
            record.turbo = 0;
        }
        else if (pickupToSeek &&
                 !(record.turbo && craft->turboEnergy >= common.pickupTurboCoef * craft->turboMaximum))
            target = pickupToSeek->GetWorldPosition();
    }
    // Cleared on every call that gets this far, used or not, so a mine or pickup has to be set
    // again for the next one.
    mineToAvoid = nullptr;
    pickupToSeek = nullptr;

    if (craft->currentNode)
    {
        // Keeps the target at least minFrontDistance ahead along the node's axis, whatever the
        // stages above did. With a minimum of 20 and a front of 5 it moves 15 along the axis, and
        // its sideways offset stays.
        const OvVector3 axis = craft->currentNode->GetWorldMatrix().Row(2);
        const float front = OvDot(target - position, axis);
        if (front < common.minFrontDistance)
            target = target + axis * (common.minFrontDistance - front);
    }

    OvVector3 rotation;
    const bool valid = RotationToTarget(position, forward, target, rotation);
    record.aiSteering = valid ? 1 : 0;
    OvVector3 angular;
    if (valid)
    {
        float coefficient = craft->ghost ? common.maxFlyingCoef : settings.flyingCoef;
        // Moves the coefficient towards maxFlyingCoef as velocityFactor rises above 1. From 0.4
        // with a maximum of 0.8, a factor of 1.1 and a divisor of 0.2 give 0.6.
        if (craft->velocityFactor > 1.0f && settings.catchUpSpeedKoefBack > 0.0f)
            coefficient += (common.maxFlyingCoef - coefficient) * (craft->velocityFactor - 1.0f) /
                           settings.catchUpSpeedKoefBack;
        // Dividing by the frame time turns a rotation into a rate: 0.1 at coefficient 0.5 over
        // 0.02 s is 2.5. Very short frames are excluded, as the quotient would explode.
        angular = frameTime > 0.001f ? rotation * (coefficient / frameTime) : OvVector3();
        craft->aiFlyingCoef = coefficient;
    }

    if (participant->kind != ParticipantHuman || agent->flownAsAI)
    {
        // From medium level up, a craft below 90% of its maximum speed rolls, to the right for an
        // even index and to the left for an odd one. The levelling below is skipped meanwhile,
        // since it would work against the roll.
        if (agent->level >= CAgent::kLevelMedium && craft->speed < 0.9f * craft->maximumSpeed)
        {
            if ((participant->index & 1) == 0)
                record.rotateRight = 1;
            else
                record.rotateLeft = 1;
        }
        else if (targetNode && frameTime > 0.001f)
        {
            const OvMatrix& nodeMatrix = targetNode->GetWorldMatrix();
            const OvVector3 up = craft->UpAxis();
            // Levels the craft once its up axis leans more than about 18 degrees from the node's
            // row 1. The sign from row 0 selects the direction of the roll about the forward axis.
            if (OvDot(up, nodeMatrix.Row(1)) < 0.95f)
            {
                const float s = OvDot(up, nodeMatrix.Row(0)) > 0.0f ? 1.0f : -1.0f;
                angular = angular + forward * (s * common.autoCorrectCoef * kOvPi / frameTime);
            }
        }
    }
    record.aiAngularVelocity[0] = angular.x;
    record.aiAngularVelocity[1] = angular.y;
    record.aiAngularVelocity[2] = angular.z;

    // Thrust is dropped only above 20% of maximum speed, so a slow craft can still move off. The
    // base call below then returns at once.
    if (OvDot(target - position, forward) < 0.8f && craft->speed > 0.2f * craft->maximumSpeed)
        record.moveForward = 0;

    record.mouseDeltaX = 0;
    record.mouseDeltaY = 0;
    CAgentMotorics::Steer(record);
}

// Only some paths write record.turbo; a plain return leaves whatever the caller had set. Turbo is
// used freely below 90% of maximum speed, and above that only while chasing and far enough into
// the lap.
void CAgentMotoricsStandardTube::DecideTurbo(CInputMessage& record)
{
    CTuber* craft = agent->Craft();
    if (!craft)
        return;
    if (craft->finished)
    {
        record.turbo = 0;
        return;
    }
    if (gRaceSetup.unlimitedTurbo)
    {
        record.turbo = 1;
        return;
    }
    if (craft->turboEnergy <= 0.0f)
        return;
    if (craft->speed < 0.9f * craft->maximumSpeed)
    {
        record.turbo = 1;
        return;
    }

    const CRaceParticipant* participant = agent->participant;
    const bool hard = agent->level == CAgent::kLevelHard;
    bool chasing = false;
    // The leader has nobody to chase, so only the hard level goes on using turbo in first place.
    // The others need an active opponent placed ahead; a teammate ahead does not count.
    if (participant->place == 1)
        chasing = hard;
    else
        for (int32_t i = 0; i < kParticipantCount && !chasing; ++i)
        {
            const CRaceParticipant* other = gRaceSetup.GetParticipant(i);
            chasing = other && other != participant && other->IsActive() && other->craft &&
                      other->place < participant->place && !craft->IsSameTeam(*other->craft);
        }
    if (!chasing || craft->lapFraction <= agent->settings->turboStartPathIndex)
        return;
    if (!hard)
    {
        record.turbo = 1;
        return;
    }
    const AICommonSettings& common = agent->Common();
    // With a saving coefficient of 0.5 and a path index of 0.7, a craft at 40% energy holds back
    // at lap fraction 0.6 but not at 0.75.
    if (craft->turboEnergy < common.hardTurboSavingCoef * craft->turboMaximum &&
        craft->lapFraction < common.hardTurboSavingPathIndex)
        return;  // saving turbo for later in the lap
    // turboCoasting remembers the phase between calls, so turbo does not toggle around one speed.
    // With a maximum of 100 and a turbo maximum of 200, coasting starts at 198 and lasts until the
    // speed has fallen to 150.
    if (turboCoasting)
    {
        if (craft->speed <= craft->maximumSpeed + (craft->turboMaximumSpeed - craft->maximumSpeed) * 0.5f)
        {
            turboCoasting = 0;
            record.turbo = 1;
        }
        return;
    }
    if (craft->speed >= 0.99f * craft->turboMaximumSpeed)
        turboCoasting = 1;
    else
        record.turbo = 1;
}
