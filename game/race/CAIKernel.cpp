/*
 * Sets up the computer pilots for a race and loads their tuning from the configuration. Init
 * discards the previous agents, creates new ones from the race set-up and then reads the settings,
 * per level and common. The kernel owns its agents through raw pointers, and ClearAgents, called
 * from Init and the destructor, is where they are deleted.
 */
#include "game/race/CAIKernel.h"

#include <string>

#include "Engine/foundation/OvConfig.h"
#include "game/race/CAgent.h"
#include "game/race/CRaceSetup.h"

namespace {

float ReadFloat(const std::string& key, float defaultValue)
{
    // Returns the value as it is now, so a later change in the configuration takes effect only
    // when the settings are loaded again.
    return *OvConfig::GetFloat(OvString(key.c_str()), defaultValue);
}

int32_t ReadInt(const std::string& key, int32_t defaultValue)
{
    return *OvConfig::GetInt(OvString(key.c_str()), defaultValue);
}

}  // namespace

CatchUpSettings AIDifficultySettings::CatchUp() const
{
    CatchUpSettings catchUp;
    catchUp.minimumDistance = catchUpMinDistance;
    catchUp.minimumDistanceVariation = catchUpMinDistanceVariation;
    catchUp.maximumDistance = catchUpMaxDistance;
    catchUp.speedFactorFront = catchUpSpeedKoefFront;
    catchUp.speedFactorBack = catchUpSpeedKoefBack;
    return catchUp;
}

void AICommonSettings::Read()
{
    static const char* const levels[3] = {"Easy", "Medium", "Hard"};
    // Builds keys such as "AI.Common.EasyOverSpeed", which are separate from the
    // "AI.Easy.OverSpeed" that LoadDifficulty reads.
    for (int i = 0; i < 3; ++i)
        overSpeed[i] = ReadFloat(std::string("AI.Common.") + levels[i] + "OverSpeed", 1.0f);
    // The prefix is "tubers" here but "tuber" for the hyperbrake and bolt keys below; the spelling
    // is part of each key.
    turboAddon = ReadFloat("tubers.Common.TurboAddon", 20.0f);
    catchUpVariationTimer = ReadFloat("AI.Common.AICatchUpMinDistanceVariationTimer", 30.0f);
    disableHyperbrake = *OvConfig::GetBool(OvString("AI.Common.DisableHyperbrake"), false);
    hyperBrakeUsage = ReadFloat("tuber.HyperBrake.UsagePerSecond", 50.0f);
    pickupDirCoef = ReadFloat("AI.Common.PickupDirCoef", 0.8f);
    pickupViewCoef = ReadFloat("AI.Common.PickupViewCoef", 0.5f);
    basicLookBack = ReadInt("AI.Common.BasicLookBack", 2);
    basicLookAhead = ReadInt("AI.Common.BasicLookAhead", 2);
    splitNodeAdvance = ReadInt("AI.Common.SplitNodeAdvance", 1);
    connectLookAhead = ReadInt("AI.Common.ConnectLookAhead", 1);
    collisionEnableRange = ReadFloat("AI.Common.CollisionEnableRange", 10.0f);
    tuberAvoidDistance = ReadFloat("AI.Common.TuberAvoidDistance", 10.0f);
    mineAvoidGlobalCoef = ReadFloat("AI.Common.MineAvoidGlobalCoef", 10.0f);
    pickupTurboCoef = ReadFloat("AI.Common.PickupTurboCoef", 0.5f);
    minFrontDistance = ReadFloat("AI.Common.MinFrontDistance", 0.0f);
    maxFlyingCoef = ReadFloat("AI.Common.MaxFlyingCoef", 1.0f);
    autoCorrectCoef = ReadFloat("AI.Common.AutoCorrectCoef", 1.0f);
    // These come from the Hard section but are stored once in the common settings, not in a
    // level's block.
    hardFireDistance = ReadFloat("AI.Hard.FireDistance", 100.0f);
    hardFFGFireDistance = ReadFloat("AI.Hard.FFGFireDistance", 15.0f);
    hardFFGFireAngleDot = ReadFloat("AI.Hard.FFGFireAngleDot", 0.99f);
    hardTurboSavingPathIndex = ReadFloat("AI.Hard.TurboSavingPathIndex", 0.3f);
    hardTurboSavingCoef = ReadFloat("AI.Hard.TurboSavingCoef", 0.5f);
    boltLockDistance = ReadFloat("tuber.Weapons.BoltLockDistance", 500.0f);
    boltLockMinDot = ReadFloat("tuber.Weapons.BoltLockMinDot", 0.995f);
}

CAIKernel& CAIKernel::Get()
{
    static CAIKernel kernel;
    return kernel;
}

CAIKernel::~CAIKernel() { ClearAgents(); }

void CAIKernel::Init(CRaceSetup& setup)
{
    // Both permissions are granted anew, so a ban set during an earlier race does not carry over.
    agentsMayFire = 1;
    agentsMayDrive = 1;
    // Must precede the loop, or the last race's agents would stay in the list beside the new ones.
    ClearAgents();
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = setup.GetParticipant(i);
        if (participant && participant->IsAI())
            AddAgent(*participant, participant->kind);
        else if (participant && autopilotHuman && participant->kind == ParticipantHuman)
        {
            // A human's craft on autopilot gets an agent of the hard kind. That kind is passed to
            // the agent; the participant's own kind is not written here.
            CAgent* pilot = AddAgent(*participant, ParticipantAIHard);
            pilot->SetAutopilot();
            pilot->flownAsAI = 1;
        }
    }
    // The agents already exist at this point, so the CAgent constructor must not rely on settings
    // freshly read for this race.
    LoadSettings();
}

void CAIKernel::LoadSettings()
{
    LoadDifficulty(settings[0], "Easy");
    LoadDifficulty(settings[1], "Medium");
    LoadDifficulty(settings[2], "Hard");
    // Block 3 repeats the Hard keys, so indices 2 and 3 hold the same tuning.
    LoadDifficulty(settings[3], "Hard");
    common.Read();
}

void CAIKernel::LoadDifficulty(AIDifficultySettings& block, const char* levelName)
{
    const std::string prefix = std::string("AI.") + levelName + ".";
    // Defaults come from a fresh object, not from the block's present values, so a key missing on
    // a reload falls back to its default instead of keeping the previous number.
    const AIDifficultySettings defaults;
    block.shootAtPlayer = ReadFloat(prefix + "ShootAtPlayer", defaults.shootAtPlayer);
    block.shootAtEasy = ReadFloat(prefix + "ShootAtEasy", defaults.shootAtEasy);
    block.shootAtMedium = ReadFloat(prefix + "ShootAtMedium", defaults.shootAtMedium);
    block.shootAtHard = ReadFloat(prefix + "ShootAtHard", defaults.shootAtHard);
    block.flyingCoef = ReadFloat(prefix + "FlyingCoef", defaults.flyingCoef);
    block.overSpeed = ReadFloat(prefix + "OverSpeed", defaults.overSpeed);
    block.mineAvoidCoef = ReadFloat(prefix + "MineAvoidCoef", defaults.mineAvoidCoef);
    block.pickupLookup = ReadInt(prefix + "PickupLookup", defaults.pickupLookup);
    block.turboMultiplier = ReadFloat(prefix + "TurboMultiplier", defaults.turboMultiplier);
    block.turboStartPathIndex = ReadFloat(prefix + "TurboStartPathIndex", defaults.turboStartPathIndex);
    block.catchUpMinDistance = ReadFloat(prefix + "AICatchUpMinDistance", defaults.catchUpMinDistance);
    block.catchUpMinDistanceVariation =
        ReadFloat(prefix + "AICatchUpMinDistanceVariation", defaults.catchUpMinDistanceVariation);
    block.catchUpMaxDistance = ReadFloat(prefix + "AICatchUpMaxDistance", defaults.catchUpMaxDistance);
    // The speed keys have no "AI" before "CatchUp", unlike the distance keys above.
    block.catchUpSpeedKoefFront = ReadFloat(prefix + "CatchUpSpeedKoefFront", defaults.catchUpSpeedKoefFront);
    block.catchUpSpeedKoefBack = ReadFloat(prefix + "CatchUpSpeedKoefBack", defaults.catchUpSpeedKoefBack);
    block.damageModifier = ReadFloat(prefix + "DamageModifier", defaults.damageModifier);
    block.maxHPModifier = ReadFloat(prefix + "MaxHPModifier", defaults.maxHPModifier);
}

void CAIKernel::ClearAgents()
{
    // The list holds plain pointers, so the agents are deleted before its nodes are recycled. A
    // CAgent pointer kept elsewhere dangles after this.
    for (CAgent* agent : agents)
        delete agent;
    agents.RecycleAll();
}

CAgent* CAIKernel::AddAgent(CRaceParticipant& participant, int32_t kind)
{
    // The kernel takes ownership; the returned pointer is for further set-up and is valid until
    // the next ClearAgents.
    auto* agent = new CAgent(&participant, kind);
    agents.PushBack(agent);
    return agent;
}
