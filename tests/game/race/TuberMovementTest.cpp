// Crafts flown through a tube section by scripted control records, with physics and no window.

#include "platform/physics/Physics.h"
#include "tests/game/race/TuberTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using TuberMovementTest = TuberWorldFixture;

TEST_F(TuberMovementTest, ABodyCreatedAsleepAcceleratesToItsTopSpeedAlongTheTube)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(craft->physicHandle, nullptr);
    EXPECT_EQ(craft->physicModel.startAsleep, 1);
    platform::physics::Scene* scene = OvPhysics::GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsSleeping(craft->physicHandle->body));
    EXPECT_FLOAT_EQ(craft->maximumSpeed, kTopSpeed);

    CInputMessage::Global().moveForward = 1;
    Frame();
    // A single frame of thrust has to wake the body; the remaining checks depend on it.
    EXPECT_FALSE(scene->IsSleeping(craft->physicHandle->body));
    float previous = 0.0f;
    // Starts at 2 because one frame has already run. Together they make 180 frames, the three
    // seconds used in the formula below.
    for (int frame = 2; frame <= 180; ++frame)
    {
        Frame();
        ASSERT_LE(craft->speed, kTopSpeed + 1e-3f) << "frame " << frame;
        // A drop of up to 0.05 per frame is allowed, since the speed is measured from a simulated
        // body and need not rise evenly.
        EXPECT_GE(craft->speed, previous - 0.05f) << "frame " << frame;
        previous = craft->speed;
    }
    // The approach is exponential with the rate acceleration / top speed.
    const float expected = kTopSpeed * (1.0f - std::exp(-kAcceleration / kTopSpeed * 3.0f));
    // As an example, a top speed of 45 with an acceleration of 15 would give 45 * (1 - 1/e), about
    // 28, after three seconds.
    EXPECT_NEAR(craft->speed, expected, 0.05f * kTopSpeed);
    // The body really moved: the velocity handed over woke it.
    EXPECT_GT(craft->GetWorldPosition().z, 40.0f);
    EXPECT_LT(DistanceFromAxis(*craft), 2.0f);
    EXPECT_NEAR(OvLength(craft->linearVelocity), craft->speed, 1.0f);

    Frames(10.0f);
    EXPECT_NEAR(craft->speed, kTopSpeed, 0.5f);
    EXPECT_LE(craft->speed, kTopSpeed + 1e-3f);
}

TEST_F(TuberMovementTest, LookRightYawsTowardsTheRightAxis)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    // Kept from before the turn. The craft's current right axis stays square to its forward axis,
    // so a dot product with that one would show no yaw at all.
    const OvVector3 right = craft->RightAxis();
    CInputMessage::Global().lookRight = 1;
    Frames(3 * kFrame);
    // The dot product is the sine of the yaw angle, so 0.3 asks for a turn of at least 17 degrees.
    EXPECT_GT(OvDot(craft->ForwardAxis(), right), 0.3f);
}

TEST_F(TuberMovementTest, LookLeftAndRightTogetherSteerRightOnly)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    const OvVector3 right = craft->RightAxis();
    CInputMessage::Global().lookRight = 1;
    CInputMessage::Global().lookLeft = 1;
    Frames(3 * kFrame);
    // The same threshold as for the right key alone: the left key is ignored and does not cancel
    // the turn.
    EXPECT_GT(OvDot(craft->ForwardAxis(), right), 0.3f);
}

TEST_F(TuberMovementTest, HittingTheWallCostsSpeedAndTheCraftStaysInside)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    CInputMessage::Global().moveForward = 1;
    Frames(4.0f);
    const float before = craft->speed;
    // Makes sure the craft has reached nine tenths of its expected speed. Without a fast approach,
    // the loss at the wall would prove nothing.
    ASSERT_GT(before, 0.9f * kTopSpeed * (1.0f - std::exp(-kAcceleration / kTopSpeed * 4.0f)));

    // Nose 60 degrees off the axis: the wall takes most of the velocity away.
    const float angle = kOvPi / 3.0f;
    OvMatrix turned = OvMatrix::Identity();
    // Row 0 is the right axis and row 2 the forward axis, here about (0.87, 0, 0.5). Both are
    // turned together so that the matrix stays a pure rotation, with row 1 left as up.
    turned.SetRow(0, {std::cos(angle), 0.0f, -std::sin(angle)});
    turned.SetRow(2, {std::sin(angle), 0.0f, std::cos(angle)});
    craft->SetRotation(turned);
    float slowest = before;
    float farthest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
        // The lowest speed is tracked over the whole second because forward is still held and the
        // craft may pick up speed again after the impact.
        slowest = std::min(slowest, craft->speed);
        farthest = std::max(farthest, DistanceFromAxis(*craft));
    }
    EXPECT_LT(slowest, 0.7f * before);
    EXPECT_LT(farthest, kTubeRadius);
}

// Holds turbo and look right for one frame, then lets go for a second; how far the craft went
// along its right axis.
float StrafeOnce(CTuber& craft, const std::function<void(float)>& frames)
{
    const OvVector3 right = craft.RightAxis();
    CInputMessage::Global().turbo = 1;
    CInputMessage::Global().lookRight = 1;
    frames(1.0f / 60.0f);
    // The keys are let go after a single frame, so whatever sideways travel follows comes from the
    // dash and not from held input.
    CInputMessage::Global().Reset();
    frames(1.0f);
    // No yaw from the look key while turbo is held.
    EXPECT_NEAR(OvDot(craft.ForwardAxis(), right), 0.0f, 0.05f);
    // No starting position is subtracted, so this equals the distance travelled only if the craft
    // started with no offset along its right axis.
    return OvDot(craft.GetWorldPosition(), right);
}

TEST_F(TuberMovementTest, StrafeSwitchedOnDashesSidewaysThenCoolsDown)
{
    // The dash depends on this option; the next test leaves it out and expects the craft to stay
    // in place.
    LoadIni("build", "[Options]\nStrafe=1\n");
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    EXPECT_GT(StrafeOnce(*craft, [this](float s) { Frames(s); }), 2.0f);
    EXPECT_EQ(services.locksReleased, 1);
    EXPECT_EQ(craft->strafeState, CTuber::kStrafeCooling);
    // The cool-down has already run for part of the second inside StrafeOnce; this wait covers the
    // rest of it.
    Frames(4.1f);
    EXPECT_EQ(craft->strafeState, CTuber::kStrafeIdle);
}

TEST_F(TuberMovementTest, StrafeSwitchedOffOnlyReleasesTheLocks)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    EXPECT_NEAR(StrafeOnce(*craft, [this](float s) { Frames(s); }), 0.0f, 0.2f);
    // The locks are released once whether or not the dash is switched on, so the key combination
    // has an effect even here.
    EXPECT_EQ(services.locksReleased, 1);
    EXPECT_EQ(craft->strafeState, CTuber::kStrafeIdle);
}

TEST_F(TuberMovementTest, OutsideRacingTheCraftOnlyCoastsAndAnAICraftWithoutAgentIsNotMoved)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    CInputMessage::Global().moveForward = 1;
    // Forward stays pressed through these four states, so it is the race state that keeps the
    // craft slow and close to where it began.
    for (int32_t state = 0; state <= 3; ++state)
    {
        services.raceState = state;
        Frames(0.5f);
        EXPECT_LT(craft->speed, 2.0f) << "state " << state;
        EXPECT_LT(std::fabs(craft->GetWorldPosition().z), 1.0f) << "state " << state;
    }
    services.raceState = RaceState::kRacing;
    Frames(0.5f);
    // The same craft, key and half second as in the loop above now give more than 5, which shows
    // that the earlier limits were not just a matter of too little time.
    EXPECT_GT(craft->speed, 5.0f);

    // A racing AI craft without an agent: Move never runs, so its speed stays where it was.
    craft->participant->kind = ParticipantAIEasy;
    // An arbitrary value that the body is not moving at. Had Move run, it would have replaced it
    // with a measured speed, so finding exactly 12.5 afterwards shows that it did not.
    craft->speed = 12.5f;
    Frames(0.25f);
    EXPECT_FLOAT_EQ(craft->speed, 12.5f);
    EXPECT_EQ(services.agentUpdates, 0);
}

}  // namespace

namespace {

TEST_F(TuberMovementTest, ATeleportedCraftLeavesAlongItsNewHeadingAndHoldsItsMines)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    craft->speed = 30.0f;
    OvMatrix turned = OvMatrix::Identity();
    // A quarter turn about the vertical: forward now points along x and right along negative z, so
    // a speed of 30 has to become (30, 0, 0).
    turned.SetRow(0, {0.0f, 0.0f, -1.0f});
    turned.SetRow(2, {1.0f, 0.0f, 0.0f});
    craft->SetRotation(turned);
    craft->OnTeleported();
    EXPECT_NEAR(OvDistance(craft->desiredVelocity, OvVector3(30.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    // The measured velocity is replaced along with the desired one. Left pointing along the old
    // heading, it would be square to the new one, and the next Move would read hardly any forward
    // speed from it.
    EXPECT_NEAR(OvDistance(craft->linearVelocity, OvVector3(30.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(craft->minesDisabled, 1);
    EXPECT_FLOAT_EQ(craft->minesDisabledTimer, 0.8f);
    EXPECT_FLOAT_EQ(craft->teleportTrailTimer, 0.0f);
}

TEST_F(TuberMovementTest, RammingPushesTouchedObjectsOnlyAtSpeed)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    auto* crate = new OvActor;
    crate->modelFlag = 0;
    crate->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
    crate->radiusOverride = 1.0f;
    crate->SetPosition(0.0f, 0.0f, 10.0f);
    map->AddActor(crate);
    ASSERT_NE(crate->physicHandle, nullptr);

    struct Case
    {
        float speed;
        OvActor* touched;
        float expectedPushZ;  // towards the craft, which sits behind the crate
    };
    // The first two speeds lie either side of the limit: 0.4 of the turbo top speed gives no push,
    // 0.5 gives one of 20. In the last case the craft is listed as its own touched object, and the
    // crate must stay at rest.
    const Case cases[] = {
        {0.4f * craft->turboMaximumSpeed, crate, 0.0f},
        {0.5f * craft->turboMaximumSpeed, crate, -20.0f},
        {craft->turboMaximumSpeed, craft, 0.0f},  // crafts are never pushed this way
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // Clears the push left by the previous case, which would otherwise show up in the next
        // one.
        crate->SetLinearVelocity(0.0f, 0.0f, 0.0f);
        craft->speed = c.speed;
        craft->AddTouchedObject(c.touched);
        // Called directly instead of through a frame, so no physics step can alter the crate's
        // velocity before it is read.
        craft->Update();
        // The list is emptied even when nothing was pushed, so an old contact cannot cause a push
        // in a later update.
        EXPECT_TRUE(craft->touchedObjects.IsEmpty());
        EXPECT_NEAR(crate->linearVelocity.z, c.expectedPushZ, 1e-3f);
    }
}

}  // namespace
