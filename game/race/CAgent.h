#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvMath.h"

class CAgent;
class CInputMessage;
class CRaceParticipant;
class CTuber;
class OvActor;
class OvPathNode;
struct AIDifficultySettings;
struct AICommonSettings;

// A mine some craft has launched, as the AI sees it.
struct AgentMine
{
    OvActor* actor = nullptr;
    int32_t weaponId = 0;
    OvVector3 position;
    float lapFraction = 0.0f;
    OvVector3 dropOffset;  // the sideways offset the mine was dropped with
};

// What the agents ask of the weapons: targets in a cone, the launched mines, the nuke mine's
// description and free lines. The stand-in finds no target and no mine, and casts its rays
// against the static shapes of the physics scene.
class CAgentWeaponQueries
{
public:
    virtual ~CAgentWeaponQueries() = default;
    // The nearest enemy within `reach` and the cone of `cosine` about the forward axis (the
    // backward one when `backwards`), tried by the kind mask bits 1 human, 2 easy, 4 medium,
    // 8 hard; a mask of 0 takes the nearest overall.
    virtual CTuber* FindTargetInCone(CTuber& craft, float reach, float cosine, bool backwards, int32_t mask);
    // The mines the craft has launched and still holds.
    virtual void CollectMines(CTuber& owner, std::vector<AgentMine>& mines);
    virtual float NukeActivationTime() { return 2.0f; }
    virtual float NukeEffectiveRadius() { return 60.0f; }
    // No static shape between the two points.
    virtual bool IsLineFree(const OvVector3& from, const OvVector3& to);
    // A ray of `length` from `from` toward `to` hits no static shape.
    virtual bool IsRayFree(const OvVector3& from, const OvVector3& to, float length);
};

CAgentWeaponQueries& GetAgentWeaponQueries();
// Null restores the stand-in. Returns the queries it replaces (null: the stand-in).
CAgentWeaponQueries* SetAgentWeaponQueries(CAgentWeaponQueries* queries);

// A steering policy: fills the craft's record for one frame.
class CAgentMotorics
{
public:
    explicit CAgentMotorics(CAgent* agent) : agent(agent) {}
    virtual ~CAgentMotorics() = default;
    // Scales both mouse deltas by the speed coefficient while moving forward.
    virtual void Steer(CInputMessage& record);

    CAgent* agent;
    float speedCoefficient = 0.0f;  // 0: none
    const AgentMine* mineToAvoid = nullptr;
    OvActor* pickupToSeek = nullptr;
};

// Follows the path network: forks, jumps, the racer ahead, mines, pickups, turbo and roll.
class CAgentMotoricsStandardTube : public CAgentMotorics
{
public:
    using CAgentMotorics::CAgentMotorics;
    void Steer(CInputMessage& record) override;
    void DecideTurbo(CInputMessage& record);
    // The node the craft steers at this frame, and the one before it.
    OvPathNode* FindTargetNode(OvPathNode*& baseNode) const;

    uint8_t turboCoasting = 0;
};

// Backward with turbo held: the hyper-brake.
class CAgentMotoricsHyperbrake : public CAgentMotorics
{
public:
    using CAgentMotorics::CAgentMotorics;
    void Steer(CInputMessage& record) override;
};

// A weapon policy: sets the fire byte it owns for one frame.
class CAgentArmory
{
public:
    explicit CAgentArmory(CAgent* agent) : agent(agent) {}
    virtual ~CAgentArmory() = default;
    virtual void Decide(CInputMessage& record) = 0;

    CAgent* agent;
};

class CAgentArmoryBolts : public CAgentArmory
{
public:
    using CAgentArmory::CAgentArmory;
    void Decide(CInputMessage& record) override;
    // The kind mask of the targets the level may shoot at.
    int32_t KindMask() const;
};

class CAgentArmoryClassicMines : public CAgentArmory
{
public:
    using CAgentArmory::CAgentArmory;
    void Decide(CInputMessage& record) override;
};

class CAgentArmoryHomingMissiles : public CAgentArmory
{
public:
    using CAgentArmory::CAgentArmory;
    void Decide(CInputMessage& record) override;
};

class CAgentArmoryPositionMissiles : public CAgentArmoryHomingMissiles
{
public:
    using CAgentArmoryHomingMissiles::CAgentArmoryHomingMissiles;
    void Decide(CInputMessage& record) override;
};

class CAgentArmoryNukeMine : public CAgentArmory
{
public:
    using CAgentArmory::CAgentArmory;
    void Decide(CInputMessage& record) override;
    // Path nodes a craft covers in `seconds` at its pace this lap, with a fifth more for margin; 0
    // when the lap has just begun (no time spent in it yet) or the pace is not a finite number.
    static int32_t PredictedNodesAhead(int32_t nodeCount, float lapFraction, float lapTime, float seconds);

    float reserved = 0.0f;
};

class CAgentArmoryFFG : public CAgentArmory
{
public:
    using CAgentArmory::CAgentArmory;
    void Decide(CInputMessage& record) override;
};

// The rotation (axis times angle) that turns `forward` toward `target`; false, and zero, when the
// target lies (almost) straight ahead, behind or square to the side.
bool RotationToTarget(const OvVector3& position, const OvVector3& forward, const OvVector3& target,
                      OvVector3& rotation);

// The AI driver of one craft.
class CAgent
{
public:
    static constexpr int32_t kArmoryBolts = 0, kArmoryClassicMines = 1, kArmoryHomingMissiles = 2,
                             kArmoryPositionMissiles = 3, kArmoryNukeMine = 4, kArmoryFFG = 5;
    static constexpr int32_t kLevelEasy = 0, kLevelMedium = 1, kLevelHard = 2;

    // Kind 1 drives easy, 3 hard, anything else medium; the agent links itself to the participant.
    CAgent(CRaceParticipant* participant, int32_t kind);
    virtual ~CAgent();
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // One frame of the craft: speed limits, catch-up draw, steering, the move, the weapons.
    void Update();
    void SetAutopilot();
    void SetMayFire(bool flag) { mayFire = flag ? 1 : 0; }
    // Test support's autopilot only: a craft that has gained less than kStallHeadway along the
    // track in kStallSeconds (wedged, or turned round by a hit) is put back on the path at the
    // node past the one it is at, facing along the track. True when it was.
    bool RecoverWhenStalled(CTuber& craft, float frameTime);
    static constexpr float kStallSeconds = 2.5f;
    static constexpr float kStallHeadway = 30.0f;

    void ChooseMotorics();
    // Seconds of hyper-brake to run now; 0 for none.
    float DecideHyperbrake();
    const AgentMine* FindMineAhead();
    OvActor* FindPickupAhead();
    void ChooseArmory();
    // The armory a weapon id is used with, or null.
    CAgentArmory* ArmoryFor(int32_t weaponId) const;

    CTuber* Craft() const;
    const AICommonSettings& Common() const;
    float FrameTime() const;

    CRaceParticipant* participant;
    int32_t level = kLevelMedium;
    CAgentMotorics* currentMotorics = nullptr;
    CAgentMotorics* standardMotorics = nullptr;
    CAgentMotorics* hyperbrakeMotorics = nullptr;
    CAgentArmory* currentPrimaryArmory = nullptr;
    CAgentArmory* currentSecondaryArmory = nullptr;
    CAgentArmory* armories[6] = {};
    float forcedTimer = 0.0f;
    float forcedDuration = 0.0f;
    CAgentMotorics* forcedMotorics = nullptr;
    CAgentMotorics* autopilotMotorics = nullptr;
    int32_t placeAtHyperbrakeStart = 0;
    uint8_t mayFire = 1;
    // Test support's autopilot of the human racer: its craft is steered and rolled as an AI
    // craft is (smoothed turns, roll correction), not as a finished human's.
    uint8_t flownAsAI = 0;
    float stallTimer = 0.0f;
    float stallProgress = 0.0f;  // the craft's total distance when the stall timer started
    const AIDifficultySettings* settings = nullptr;
    float catchUpFraction = 0.0f;
    float catchUpTimer = 0.0f;

private:
    std::vector<AgentMine> mines;  // this frame's launched mines
    AgentMine chosenMine;
};
