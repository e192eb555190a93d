// AI racers with weapons on a shipped track: the agents pick their weapons, the combat fires them.

#include "game/combat/CCombatServices.h"
#include "game/combat/CWeapon.h"
#include "game/combat/ExplosionRequests.h"
#include "game/combat/WeaponDescription.h"
#include "tests/game/race/AIRaceSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class AgentRaceCombatTest : public AIRaceFixture
{
protected:
    void SetUp() override
    {
        AIRaceFixture::SetUp();
        gWeaponDescriptions.Load();
        InstallCombat(phase);
        ClearExplosionRequests();
    }
    void TearDown() override
    {
        if (started)
            phase.End();
        started = false;
        ClearExplosionRequests();
        UninstallCombat(phase);
        AIRaceFixture::TearDown();
    }
};

TEST_F(AgentRaceCombatTest, AIRacersFireTheirWeaponsAndStillFinish)
{
    ASSERT_TRUE(LoadTrack("TestTube"));
    FillWithAI(ParticipantAIMedium, 3, 11);
    gRaceSetup.weapons = 1;
    // A human who never starts: the only target the AI's bolts take with the default settings.
    gRaceSetup.SetParticipant(0, ParticipantHuman, *gShipCatalogue.GetNames().First(), 1);
    *OvConfig::GetFloat(OvString("game.GamePlay.NextPlayerWaitTime"), 1.0f) = 1.0e6f;
    Start();
    std::set<int32_t> seen;  // ids of the weapon actors that appeared
    for (int frame = 0; frame < 30 * 240 && gRaceSetup.CountFinished() < 5; ++frame)
    {
        Frame();
        for (const auto& entry : phase.world->AllActors())
            if (entry.value->kind == ActorKind::kProjectile || entry.value->kind == ActorKind::kMine)
                seen.insert(static_cast<CWeapon*>(entry.value)->Id);
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(gRaceSetup.CountFinished(), 5);
    EXPECT_FALSE(gRaceSetup.GetParticipant(0)->craft->finished);
    EXPECT_LT(gRaceSetup.GetParticipant(0)->craft->health, gRaceSetup.GetParticipant(0)->craft->maximumHealth);
}

}  // namespace
