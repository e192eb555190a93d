#include "game/race/CAgent.h"

#include <algorithm>
#include <cmath>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CAIKernel.h"
#include "game/race/CInputMessage.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/ShipCatalogue.h"

namespace {

// Returns a reference to the pointer, so the getter reads and the setter writes the same slot.
// Being a function-local static, it is initialised before its first use, whatever calls first.
CAgentWeaponQueries*& InstalledQueries()
{
    static CAgentWeaponQueries* installed = nullptr;
    return installed;
}

// Static shapes in the collision groups of the tube and its props.
constexpr uint32_t kStaticShapes = 1;
constexpr uint32_t kStaticGroups = 7;

// The mines worth steering round. Id 17 counts only for hard agents; ids that are not listed are
// ignored by FindMineAhead.
bool IsAvoidedMine(int32_t weaponId, bool hard)
{
    switch (weaponId)
    {
    case 11:
    case 13:
    case 14:
    case 16:
    case 20:
        return true;
    case 17:
        return hard;
    default:
        return false;
    }
}

// A picked weapon takes precedence over the ship's own; 0 in the picked slot means there is none.
int32_t PrimaryWeapon(const CTuber& craft)
{
    return craft.pickedWeaponId[0] != 0 ? craft.pickedWeaponId[0] : craft.shipWeaponId[0];
}

int32_t SecondaryWeapon(const CTuber& craft)
{
    return craft.pickedWeaponId[1] != 0 ? craft.pickedWeaponId[1] : craft.shipWeaponId[1];
}

}  // namespace

// ---- Weapon queries -------------------------------------------------------------------------

CTuber* CAgentWeaponQueries::FindTargetInCone(CTuber&, float, float, bool, int32_t) { return nullptr; }

void CAgentWeaponQueries::CollectMines(CTuber&, std::vector<AgentMine>&) {}

bool CAgentWeaponQueries::IsLineFree(const OvVector3& from, const OvVector3& to)
{
    const OvVector3 line = to - from;
    const float length = OvLength(line);
    // Nearly coincident points give no direction to normalise, and without physics there is
    // nothing to hit; both count as free.
    if (length < 1e-4f || !OvPhysics::IsInitialised())
        return true;
    // The ray direction is a unit vector and the ray stops at the far point, so shapes beyond it
    // do not block the line.
    return !OvPhysics::RaycastAny(from, line * (1.0f / length), kStaticShapes, kStaticGroups, length);
}

// Unlike IsLineFree, the second point gives the direction only. With the point 250 away and a
// length of 100, just the first 100 are tested; with a length of 300 the ray runs past the point.
bool CAgentWeaponQueries::IsRayFree(const OvVector3& from, const OvVector3& to, float length)
{
    const OvVector3 line = to - from;
    const float distance = OvLength(line);
    if (distance < 1e-4f || length <= 0.0f || !OvPhysics::IsInitialised())
        return true;
    return !OvPhysics::RaycastAny(from, line * (1.0f / distance), kStaticShapes, kStaticGroups, length);
}

CAgentWeaponQueries& GetAgentWeaponQueries()
{
    static CAgentWeaponQueries standIn;
    CAgentWeaponQueries* installed = InstalledQueries();
    return installed ? *installed : standIn;
}

// Ownership stays with the caller: the replaced object is handed back, not deleted, and can be
// passed in again to restore it. An installed object must outlive its use by the agents.
CAgentWeaponQueries* SetAgentWeaponQueries(CAgentWeaponQueries* queries)
{
    CAgentWeaponQueries* previous = InstalledQueries();
    InstalledQueries() = queries;
    return previous;
}

// ---- Agent ----------------------------------------------------------------------------------

bool RotationToTarget(const OvVector3& position, const OvVector3& forward, const OvVector3& target,
                      OvVector3& rotation)
{
    rotation = {};
    const OvVector3 line = target - position;
    const float length = OvLength(line);
    if (length < 1e-6f)
        return false;
    const OvVector3 d = line * (1.0f / length);
    const float c = OvDot(forward, d);
    // For a unit forward vector this rejects targets within about 2.6 degrees of straight ahead or
    // behind, where the cross product gets too short for a reliable axis, and those within about
    // 0.06 degrees of square to the side.
    if (std::fabs(c) < 0.001f || c < -0.999f || c > 0.999f)
        return false;
    const OvVector3 axis = OvCross(forward, d);
    const float axisLength = OvLength(axis);
    if (axisLength < 1e-6f)
        return false;
    // Dividing by the axis length makes it a unit axis, then the angle scales it. A cosine of 0.5
    // gives an axis length of 0.866 and a result of length 1.047, which is 60 degrees in radians.
    rotation = axis * (std::acos(c) / axisLength);
    return true;
}

CAgent::CAgent(CRaceParticipant* participant, int32_t kind) : participant(participant)
{
    level = kind == ParticipantAIEasy ? kLevelEasy : (kind == ParticipantAIHard ? kLevelHard : kLevelMedium);
    // Points into the kernel's array instead of copying, so settings reloaded there reach a living
    // agent. The kernel must outlive the agent.
    settings = &CAIKernel::Get().settings[level];
    if (participant)
        participant->agent = this;
    standardMotorics = new CAgentMotoricsStandardTube(this);
    hyperbrakeMotorics = new CAgentMotoricsHyperbrake(this);
    armories[kArmoryBolts] = new CAgentArmoryBolts(this);
    armories[kArmoryClassicMines] = new CAgentArmoryClassicMines(this);
    armories[kArmoryHomingMissiles] = new CAgentArmoryHomingMissiles(this);
    armories[kArmoryPositionMissiles] = new CAgentArmoryPositionMissiles(this);
    armories[kArmoryNukeMine] = new CAgentArmoryNukeMine(this);
    armories[kArmoryFFG] = new CAgentArmoryFFG(this);
}

CAgent::~CAgent()
{
    // The link is cleared only while it still names this agent, so a participant that has since
    // been given another agent keeps that one.
    if (participant && participant->agent == this)
        participant->agent = nullptr;
    // The current, forced and autopilot pointers are aliases of these two policies and must not be
    // deleted as well.
    delete standardMotorics;
    delete hyperbrakeMotorics;
    for (CAgentArmory* armory : armories)
        delete armory;
}

CTuber* CAgent::Craft() const { return participant ? participant->craft : nullptr; }

const AICommonSettings& CAgent::Common() const { return CAIKernel::Get().common; }

float CAgent::FrameTime() const { return OvTimer::Get().frameTimeF; }

// From here on ChooseMotorics takes the standard policy before it looks at forced runs or the
// hyper-brake.
void CAgent::SetAutopilot()
{
    autopilotMotorics = standardMotorics;
    standardMotorics->mineToAvoid = nullptr;
}

void CAgent::Update()
{
    CTuber* craft = Craft();
    if (!participant || !participant->IsActive() || !craft)
        return;
    // A racer that finished is driven on slowly and without weapons, whoever drove it before.
    if (craft->finished && !autopilotMotorics)
    {
        SetAutopilot();
        SetMayFire(false);
    }
    CAIKernel& kernel = CAIKernel::Get();
    const AICommonSettings& common = kernel.common;
    const float frameTime = FrameTime();

    // The clamp keeps the index into overSpeed within 0..2, whatever difficulty the set-up holds.
    const int32_t difficulty = std::clamp(gRaceSetup.difficulty, 1, 3);
    const float shipSpeed = craft->ship ? craft->ship->speed : craft->maximumSpeed;
    craft->maximumSpeed = common.overSpeed[difficulty - 1] * shipSpeed * settings->overSpeed;
    // turboAddon is a percentage. With the defaults, 0.5 * 20 * 0.01 + 1 gives a turbo limit of
    // 1.1 times the maximum speed.
    craft->turboMaximumSpeed =
        (settings->turboMultiplier * common.turboAddon * 0.01f + 1.0f) * craft->maximumSpeed;

    // The timer starts at zero, so the first frame already draws. Each draw lies between -0.5 and
    // 0.5 and holds for catchUpVariationTimer seconds.
    catchUpTimer -= frameTime;
    if (catchUpTimer <= 0.0f)
    {
        catchUpFraction = static_cast<float>(OvRandom()) / static_cast<float>(kOvRandomMax) - 0.5f;
        catchUpTimer = common.catchUpVariationTimer;
    }

    CInputMessage& record = craft->input;
    if (kernel.agentsMayDrive)
    {
        // The choice comes first because the mine and the pickup are handed to the policy it
        // selects.
        ChooseMotorics();
        if (currentMotorics)
        {
            currentMotorics->mineToAvoid = FindMineAhead();
            currentMotorics->pickupToSeek = FindPickupAhead();
        }
    }
    // Cleared before steering, so a frame without a policy does not keep the last frame's value.
    // With agentsMayDrive off no policy is chosen, yet the craft still moves.
    record.aiSteering = 0;
    if (currentMotorics)
        currentMotorics->Steer(record);
    currentMotorics = nullptr;

    craft->Move();
    if (flownAsAI)
        RecoverWhenStalled(*craft, frameTime);

    if (mayFire && kernel.agentsMayFire)
    {
        ChooseArmory();
        for (CAgentArmory** armory : {&currentPrimaryArmory, &currentSecondaryArmory})
        {
            if (*armory)
                (*armory)->Decide(record);
            *armory = nullptr;
        }
    }
}

// Measures progress against the total distance stored at the last reset. From a mark of 1000,
// reaching 1029 still counts as stalled and 1030 restarts the timer; driving backward never
// restarts it.
bool CAgent::RecoverWhenStalled(CTuber& craft, float frameTime)
{
    if (craft.finished || craft.tuberDead || craft.totalDistance >= stallProgress + kStallHeadway)
    {
        stallProgress = craft.totalDistance;
        stallTimer = 0.0f;
        return false;
    }
    stallTimer += frameTime;
    // Without a current node there is no place to put the craft. The timer keeps running, so
    // recovery comes as soon as a node is known.
    if (stallTimer < kStallSeconds || !craft.currentNode)
        return false;
    OvPathNode* node = FindNearestPathNodeAhead(craft.currentNode, craft.GetWorldPosition());
    if (!node)
        node = craft.currentNode;
    if (node->next)
        node = node->next;
    // Never at the lip of a jump: from a standstill the craft falls short into the gap again.
    for (int32_t hops = 0; hops < 4 && node->linkKind == PathLinkKind::kJumpStart && node->next; ++hops)
        node = node->next;
    // Speed, turning and ghost state are reset together with the placement; otherwise the craft
    // would carry its old motion away from the node.
    craft.SetLocalMatrix(node->GetWorldMatrix());
    craft.SetVelocityAlong({});
    craft.SetAngularTarget({});
    craft.speed = 0.0f;
    craft.ghost = 0;
    craft.SetCollisionEnabled(true);
    craft.stuckPosition = node->GetWorldMatrix().Translation();
    craft.stuckTimer = 0.0f;
    stallProgress = craft.totalDistance;
    stallTimer = 0.0f;
    OvDebugTrace("autopilot: stalled for %.1f s at lap fraction %.3f, back on the path\n", kStallSeconds,
                 craft.lapFraction);
    return true;
}

// Order of precedence: autopilot, a forced run still in progress, a new hyper-brake, a run forced
// by the next node, and last the plain standard policy.
void CAgent::ChooseMotorics()
{
    if (autopilotMotorics)
    {
        standardMotorics->speedCoefficient = 0.0f;
        currentMotorics = autopilotMotorics;
        return;
    }
    // The hyper-brake ends early once the place differs from the one it started at, even if time
    // is left.
    if (forcedMotorics == hyperbrakeMotorics && participant->place != placeAtHyperbrakeStart)
        forcedMotorics = nullptr;
    if (forcedMotorics)
    {
        // While a forced run lasts, no new decision is made. On the frame it expires, control
        // falls through and a fresh choice follows at once.
        forcedTimer += FrameTime();
        if (forcedTimer < forcedDuration)
        {
            currentMotorics = forcedMotorics;
            return;
        }
        forcedMotorics = nullptr;
    }

    standardMotorics->speedCoefficient = 0.0f;
    // The result is both the decision and the duration in seconds.
    const float hyperbrake = DecideHyperbrake();
    CTuber* craft = Craft();
    if (hyperbrake > 0.0f)
    {
        forcedMotorics = currentMotorics = hyperbrakeMotorics;
        forcedTimer = 0.0f;
        forcedDuration = hyperbrake;
        placeAtHyperbrakeStart = participant->place;
    }
    else if (craft && craft->nextNode && craft->nextNode->nodeValue4 > 0.0f)
    {
        // A positive nodeValue4 pins the standard policy for that many seconds, which also keeps
        // the hyper-brake from starting meanwhile.
        forcedMotorics = currentMotorics = standardMotorics;
        forcedTimer = 0.0f;
        forcedDuration = craft->nextNode->nodeValue4;
    }
    else
        currentMotorics = standardMotorics;
}

// Lets a hard agent that leads drop back toward an enemy when its turbo energy lasts long enough.
// It needs a ready primary weapon whose id is not 6, 7 or 9.
float CAgent::DecideHyperbrake()
{
    CTuber* craft = Craft();
    if (!craft || Common().disableHyperbrake || level != kLevelHard || craft->hyperBrakeBoost)
        return 0.0f;
    // Completed laps count from zero: in a race of 3 laps the last one begins at 2. The last tenth
    // of that lap is no place to brake.
    const bool lastLap = gRaceSetup.raceType == RaceTypeStandard && craft->completedLaps >= gRaceSetup.lapCount - 1;
    if (craft->lapFraction > 0.9f && (gRaceSetup.raceType == RaceTypeLastOne || lastLap))
        return 0.0f;
    const int32_t ready = craft->readyWeaponId[0];
    if (ready == 0 || ready == 6 || ready == 7 || ready == 9)
        return 0.0f;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* other = gRaceSetup.GetParticipant(i);
        if (!other || !other->IsActive() || !other->craft || !craft->IsEnemy(other->craft))
            continue;
        if (other->agent && other->agent->level == kLevelHard)
            continue;
        // The first enemy in slot order with a lead of 70 to 150 settles the answer, even if
        // another is nearer. Enemies driven by hard agents are passed over.
        const float lead = craft->totalDistance - other->craft->totalDistance;
        if (lead < 70.0f || lead > 150.0f)
            continue;
        // A racer at a standstill would never be met: no hyper-brake for it.
        if (!(other->craft->speed > 0.001f))
            return 0.0f;
        // With a lead of 100 and an enemy speed of 50 this gives 175 / 50 = 3.5 seconds; at the
        // default usage of 50 that needs 175 turbo energy.
        const float seconds = (lead + 75.0f) / other->craft->speed;
        return Common().hyperBrakeUsage * seconds <= craft->turboEnergy ? seconds : 0.0f;
    }
    return 0.0f;
}

const AgentMine* CAgent::FindMineAhead()
{
    CTuber* craft = Craft();
    if (!craft)
        return nullptr;
    // The default coefficient of 0.2 gives a radius of 16.
    const float radius = settings->mineAvoidCoef * 80.0f;
    mines.clear();
    // Mines are gathered from each active participant, this craft's own included.
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* other = gRaceSetup.GetParticipant(i);
        if (other && other->IsActive() && other->craft)
            GetAgentWeaponQueries().CollectMines(*other->craft, mines);
    }
    const OvVector3 position = craft->GetWorldPosition();
    const AgentMine* nearest = nullptr;
    float nearestDistance = radius;
    for (const AgentMine& mine : mines)
    {
        if (!IsAvoidedMine(mine.weaponId, level == kLevelHard) || !IsLapProgressAhead(craft->lapFraction, mine.lapFraction))
            continue;
        const float distance = OvLength(mine.position - position);
        if (distance < nearestDistance)
        {
            nearest = &mine;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return nullptr;
    // Copied out because the list is cleared and refilled on the next call, which would leave a
    // pointer into it dangling. The policy may keep the returned pointer, but its contents change
    // with later calls.
    chosenMine = *nearest;
    return &chosenMine;
}

// Walks the path from the current node and returns the nearest suitable pickup of the first node
// that has one, which need not be the nearest overall.
OvActor* CAgent::FindPickupAhead()
{
    CTuber* craft = Craft();
    if (!craft)
        return nullptr;
    const AICommonSettings& common = Common();
    const OvVector3 position = craft->GetWorldPosition();
    const OvVector3 forward = craft->ForwardAxis();
    OvPathNode* node = craft->currentNode;
    for (int32_t walked = 0; walked < settings->pickupLookup && node; ++walked, node = node->next)
    {
        // The walk ends at a fork or a jump, the starting node included, so nothing is sought
        // beyond it.
        if (node->linkKind == PathLinkKind::kFork || node->linkKind == PathLinkKind::kJumpStart ||
            node->linkKind == PathLinkKind::kJumpEnd)
            break;
        // A node that points too far off the craft's heading is skipped, but the walk goes on. The
        // default 0.8 allows about 37 degrees.
        if (node->pickups.IsEmpty() || OvDot(node->GetWorldMatrix().Row(2), forward) < common.pickupDirCoef)
            continue;
        OvActor* nearest = nullptr;
        float nearestDistance = 0.0f;
        for (OvActor* pickup : node->pickups)
        {
            if (!pickup || pickup->dead || !pickup->visible || !CPickupFactory::IsPickup(pickup->kind))
                continue;
            const OvVector3 line = pickup->GetWorldPosition() - position;
            const float distance = OvLength(line);
            // The distance test guards the division. The default view cosine of 0.5 accepts
            // pickups within 60 degrees of the nose.
            if (distance < 1e-4f || OvDot(line, forward) / distance < common.pickupViewCoef)
                continue;
            if (!nearest || distance < nearestDistance)
            {
                nearest = pickup;
                nearestDistance = distance;
            }
        }
        if (nearest)
            return nearest;
    }
    return nullptr;
}

CAgentArmory* CAgent::ArmoryFor(int32_t weaponId) const
{
    switch (weaponId)
    {
    case 1:
    case 2:
    case 4:
    case 8:
        return armories[kArmoryBolts];
    case 3:
    case 5:
        return armories[kArmoryHomingMissiles];
    case 6:
    case 7:
    case 10:
        return armories[kArmoryPositionMissiles];
    case 9:
        return armories[kArmoryFFG];
    case 18:
        return armories[kArmoryNukeMine];
    default:
        // Id 18 has been handled above, so this takes the rest of 11..20; 0 and unknown ids get no
        // armory.
        return weaponId >= 11 && weaponId <= 20 ? armories[kArmoryClassicMines] : nullptr;
    }
}

void CAgent::ChooseArmory()
{
    CTuber* craft = Craft();
    if (!craft || !gRaceSetup.weapons)
        return;
    // The ready id only gates the slot; the armory follows the picked or ship weapon id.
    if (craft->readyWeaponId[0] != 0)
        currentPrimaryArmory = ArmoryFor(PrimaryWeapon(*craft));
    if (craft->readyWeaponId[1] != 0)
        currentSecondaryArmory = ArmoryFor(SecondaryWeapon(*craft));
}
