// A stuck AI craft flies through walls until it is back near the path centre.

#include <gtest/gtest.h>

#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/race/CAIKernel.h"
#include "game/race/CAgent.h"
#include "tests/game/race/TuberTestSupport.h"

namespace {

using AIGhostTest = TuberWorldFixture;

TEST_F(AIGhostTest, AStuckCraftTurnsGhostAfterASecondAndGetsCollisionsBackNearThePathCentre)
{
    CRaceParticipant* ai = gRaceSetup.SetParticipant(1, ParticipantAIMedium, OvString("Hawk"), 2);
    AddStart(2, {0.0f, 0.0f, 20.0f});
    CAIKernel::Get().Init(gRaceSetup);
    CTuber* craft = Spawn(*ai);
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(craft->physicHandle, nullptr);
    ASSERT_TRUE(craft->physicHandle->IsCollisionEnabled());
    CAgentMotorics* steering = ai->agent->standardMotorics;
    craft->nearestPathPoint = craft->GetWorldPosition() + OvVector3(30.0f, 0.0f, 0.0f);

    // Wandering within sqrt(125) of where it stood counts as standing still.
    CInputMessage record;
    int frames = 0;
    while (!craft->ghost && frames < 200)
    {
        craft->SetPosition(craft->stuckPosition + OvVector3(frames % 2 ? 10.0f : 0.0f, 0.0f, 4.0f));
        steering->Steer(record);
        ++frames;
    }
    EXPECT_NEAR(frames, 61, 1);  // the first frame only notes the position
    EXPECT_FALSE(craft->physicHandle->IsCollisionEnabled());
    steering->Steer(record);
    EXPECT_EQ(record.turbo, 0);

    // Still far from the path centre: a ghost however it moves.
    craft->SetPosition(craft->GetWorldPosition() + OvVector3(0.0f, 0.0f, 50.0f));
    steering->Steer(record);
    EXPECT_EQ(craft->ghost, 1);
    craft->nearestPathPoint = craft->GetWorldPosition() + OvVector3(0.0f, 9.0f, 0.0f);
    steering->Steer(record);
    EXPECT_EQ(craft->ghost, 0);
    EXPECT_TRUE(craft->physicHandle->IsCollisionEnabled());
    EXPECT_EQ(record.turbo, 0);  // not on the frame the walls come back

    // A hyper-brake standstill is not being stuck.
    craft->hyperBrakeBoost = 1;
    for (int frame = 0; frame < 120; ++frame)
        steering->Steer(record);
    EXPECT_EQ(craft->ghost, 0);
    CAIKernel::Get().ClearAgents();
}

}  // namespace
