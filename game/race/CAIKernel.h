#pragma once

#include "game/race/CAIEvents.h"

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "game/race/CRaceServices.h"

class CAgent;
class CRaceParticipant;
class CRaceSetup;

// The tuning of one AI difficulty, copied from "AI.<level>.*" at every race start.
struct AIDifficultySettings
{
    float shootAtPlayer = 1.0f;
    float shootAtEasy = 0.5f;
    float shootAtMedium = 0.1f;
    float shootAtHard = 0.0f;
    float flyingCoef = 0.5f;
    float overSpeed = 1.0f;
    float mineAvoidCoef = 0.2f;
    int32_t pickupLookup = 3;
    float turboMultiplier = 0.5f;
    float turboStartPathIndex = 0.25f;
    float catchUpMinDistance = 100.0f;
    float catchUpMinDistanceVariation = 100.0f;
    float catchUpMaxDistance = 500.0f;
    float catchUpSpeedKoefFront = 0.2f;
    float catchUpSpeedKoefBack = 0.2f;
    float damageModifier = 1.0f;
    float maxHPModifier = 1.0f;

    // What the ranking's catch-up reads of the block.
    CatchUpSettings CatchUp() const;
};

// The values every agent shares, read once per race start.
struct AICommonSettings
{
    float overSpeed[3] = {1.0f, 1.0f, 1.0f};  // by the set-up's difficulty 1..3
    float turboAddon = 20.0f;
    float catchUpVariationTimer = 30.0f;
    uint8_t disableHyperbrake = 0;
    float hyperBrakeUsage = 50.0f;
    float pickupDirCoef = 0.8f;
    float pickupViewCoef = 0.5f;
    int32_t basicLookBack = 2;
    int32_t basicLookAhead = 2;
    int32_t splitNodeAdvance = 1;
    int32_t connectLookAhead = 1;
    float collisionEnableRange = 10.0f;
    float tuberAvoidDistance = 10.0f;
    float mineAvoidGlobalCoef = 10.0f;
    float pickupTurboCoef = 0.5f;
    float minFrontDistance = 0.0f;
    float maxFlyingCoef = 1.0f;
    float autoCorrectCoef = 1.0f;
    float hardFireDistance = 100.0f;
    float hardFFGFireDistance = 15.0f;
    float hardFFGFireAngleDot = 0.99f;
    float hardTurboSavingPathIndex = 0.3f;
    float hardTurboSavingCoef = 0.5f;
    float boltLockDistance = 300.0f;
    float boltLockMinDot = 0.9f;

    void Read();
};

// The owner of the race's AI drivers: one agent per AI participant from race start to race end,
// and the tuning of the three difficulties (the fourth block repeats the hard one).
class CAIKernel
{
public:
    static CAIKernel& Get();

    CAIKernel() = default;
    CAIKernel(const CAIKernel&) = delete;
    CAIKernel& operator=(const CAIKernel&) = delete;
    // Deletes the agents still held (a race that never ended).
    virtual ~CAIKernel();

    // Queues a screen-effect request for the race's next effects step (the queue lives beside
    // the screen effects, which drain it).
    static void PostEvent(int32_t slot, int32_t kind, float duration, CTuber* target)
    {
        CAIEvents::PostEvent(slot, kind, duration, target);
    }

    // Both switches on, the settings read, then one agent per slot of kind 1..3 in slot order.
    void Init(CRaceSetup& setup);
    void LoadSettings();
    static void LoadDifficulty(AIDifficultySettings& block, const char* levelName);
    // Deletes every agent; their participants lose the link.
    void ClearAgents();
    // A new agent for the participant, appended to the list; `kind` chooses its level.
    CAgent* AddAgent(CRaceParticipant& participant, int32_t kind);

    uint8_t agentsMayFire = 1;
    uint8_t agentsMayDrive = 1;
    // Test support only: Init gives the human racer a hard agent too, so an unattended run can
    // finish races. The game never sets it.
    bool autopilotHuman = false;
    OvList<CAgent*> agents;
    AIDifficultySettings settings[4];
    AICommonSettings common;
};
