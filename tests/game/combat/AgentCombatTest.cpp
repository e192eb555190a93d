// The AI drivers' weapon policies answered by the real combat: cones, walls and dropped mines.

#include "game/combat/CAgentCombatQueries.h"
#include "game/combat/CWeapon.h"
#include "game/combat/CWeaponClasses.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AgentCombatTest : public CombatWorldFixture
{
protected:
    void TearDown() override
    {
        CAIKernel::Get().ClearAgents();
        CombatWorldFixture::TearDown();
    }
    // Whether the bolts policy of the agent in `slot` fires this frame.
    uint8_t BoltsFire(int32_t slot)
    {
        CInputMessage record;
        gRaceSetup.GetParticipant(slot)->agent->armories[CAgent::kArmoryBolts]->Decide(record);
        return record.fireWeapon;
    }
};

TEST_F(AgentCombatTest, BoltsFollowTheConeAndTheHardLevelHoldsFireThroughAWall)
{
    AddCraft(0, ParticipantHuman, 1, {0.0f, 0.0f, 60.0f});
    AddCraft(1, ParticipantAIMedium, 2, {0.0f, 0.0f, 0.0f});
    AddCraft(2, ParticipantAIHard, 3, {0.0f, 0.0f, 0.0f});
    CTuber* medium = gRaceSetup.GetParticipant(1)->craft;
    AddCraft(3, ParticipantAIEasy, 4, {0.0f, 0.0f, 30.0f});  // an AI target the default mask skips
    CAIKernel::Get().Init(gRaceSetup);
    Frame();
    EXPECT_EQ(BoltsFire(1), 1);
    EXPECT_EQ(BoltsFire(2), 1);

    map->AddActor(new WallActor(20.0f));
    Frame();
    EXPECT_EQ(BoltsFire(1), 1);  // medium fires at whatever is in its cone
    EXPECT_EQ(BoltsFire(2), 0);  // hard needs a free line

    // Facing away: nobody in the cone.
    OvMatrix turned = OvMatrix::Identity();
    turned.SetRow(0, {-1.0f, 0.0f, 0.0f});
    turned.SetRow(2, {0.0f, 0.0f, -1.0f});
    medium->SetRotation(turned);
    EXPECT_EQ(BoltsFire(1), 0);
}

TEST_F(AgentCombatTest, ADroppedMineIsSeenWithItsIdAndLapFraction)
{
    CTuber* dropper = AddCraft(0, ParticipantHuman, 1, {0.0f, 0.0f, 40.0f});
    AddCraft(1, ParticipantAIHard, 2, {0.0f, 0.0f, 0.0f});
    CAIKernel::Get().Init(gRaceSetup);
    FireWeapon(dropper, WeaponId::kContactMine, 0);
    ASSERT_EQ(dropper->mines.Count(), 1);
    std::vector<AgentMine> mines;
    GetAgentWeaponQueries().CollectMines(*dropper, mines);
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0].weaponId, WeaponId::kContactMine);
    EXPECT_EQ(mines[0].actor, dropper->mines.Front());
    EXPECT_FLOAT_EQ(mines[0].lapFraction, dropper->mines.Front()->PathFraction);
}

}  // namespace
