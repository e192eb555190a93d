// A stuck AI craft flies through walls until it is back near the path centre.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/world/OvPathNode.h"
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

// The agent steers by the path alone; the tube's walls are what it bounces off.
TEST_F(AIGhostTest, AnAgentStartingNoseToTheWallFliesDownTheTubeInsideIt)
{
    for (int i = 0; i < 20; ++i)
    {
        auto* node = new OvPathNode();
        node->pathId = i + 1;
        node->SetPosition({0.0f, 0.0f, 10.0f + 45.0f * static_cast<float>(i)});
        map->AddActor(node);
    }
    map->BuildPathNetwork(false);
    CRaceParticipant* ai = gRaceSetup.SetParticipant(1, ParticipantAIMedium, OvString("Hawk"), 2);
    AddStart(2, {4.0f, 0.0f, 20.0f});
    CAIKernel::Get().Init(gRaceSetup);
    CTuber* craft = Spawn(*ai);
    ASSERT_NE(craft, nullptr);
    // The fixture's services only count agent updates; these run the agent.
    static CTuberServices driving;  // outlives the test, so an early return leaves nothing dangling
    driving.raceState = RaceState::kRacing;
    SetTuberServices(&driving);
    const float angle = 0.6f;  // about 35 degrees toward +x
    OvMatrix turned = OvMatrix::Identity();
    turned.SetRow(0, {std::cos(angle), 0.0f, -std::sin(angle)});
    turned.SetRow(2, {std::sin(angle), 0.0f, std::cos(angle)});
    craft->SetRotation(turned);
    float farthest = 0.0f;
    for (int frame = 0; frame < 8 * 60; ++frame)
    {
        Frame();
        farthest = std::max(farthest, DistanceFromAxis(*craft));
        if (craft->GetWorldPosition().z > 300.0f)
            break;
    }
    EXPECT_GT(craft->GetWorldPosition().z, 300.0f);
    EXPECT_LT(farthest, kTubeRadius);
    EXPECT_LT(DistanceFromAxis(*craft), 0.5f * kTubeRadius);  // back on the path line
    EXPECT_GT(OvDot(craft->ForwardAxis(), OvVector3(0.0f, 0.0f, 1.0f)), 0.9f);
    EXPECT_EQ(craft->ghost, 0);
    SetTuberServices(&services);
    CAIKernel::Get().ClearAgents();
}

}  // namespace
