// The movement rules on a craft without a body: the velocity the body would report is set by
// hand, so each rule is seen on its own.

#include "game/race/CTuber.h"
#include "game/race/CTuberServices.h"
#include "tests/game/race/TuberTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Replaces world and physics with a closed loop: Move turns input into a desired velocity, and
// Step hands that back as the measured one. No pose changes, so the craft's axes stay fixed
// throughout a test.
class TuberMoveTest : public ConfigFixture
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The ship has to be loaded before the craft is built, because the constructor takes its
        // figures from it.
        LoadTestShip();
        gRaceSetup.Reset();
        OvTimer::Get().frameTimeF = kFrame;
        participant = gRaceSetup.SetParticipant(0, ParticipantHuman, OvString("Hawk"), 1);
        craft = std::make_unique<CTuber>(participant);
    }
    void TearDown() override
    {
        // The craft goes before the race setup is reset, because its destructor still clears the
        // link in its participant.
        craft.reset();
        // The timer is global, so the frame time is put back to zero rather than left for
        // whichever test runs next.
        OvTimer::Get().frameTimeF = 0.0f;
        gRaceSetup.Reset();
        ConfigFixture::TearDown();
    }

    // One Move with the record `input`, the body then moving exactly as asked.
    void Step(const CInputMessage& input)
    {
        craft->input.CopyFrom(input);
        craft->Move();
        // Move reads its current speed from linearVelocity, so without this line it would measure
        // a standstill at every step.
        craft->linearVelocity = craft->desiredVelocity;
    }
    void Hold(const CInputMessage& input, float seconds)
    {
        // Rounded, not truncated: 5 seconds divided by a float sixtieth may come out just under
        // 300, and truncation would then lose a step.
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            Step(input);
    }

    CRaceParticipant* participant = nullptr;
    std::unique_ptr<CTuber> craft;
};

TEST_F(TuberMoveTest, ReverseStopsAtAThirdOfTheTopSpeed)
{
    CInputMessage back;
    back.moveBackward = 1;
    Hold(back, 5.0f);
    EXPECT_NEAR(craft->speed, -0.333f * craft->maximumSpeed, 1e-3f);
}

TEST_F(TuberMoveTest, MeasuredBackwardsSpeedIsClampedUnlessReversing)
{
    struct Case
    {
        float measured;
        bool backward;
        float expectedBeforeBraking;  // the reverse limit still applies
    };
    // In order: drifting back at 5 without the key is cut to 1; with the key the 5 stands; 30 with
    // the key is cut to a third of 45, about 15; forward speed passes unchanged.
    const Case cases[] = {{-5.0f, false, -1.0f}, {-5.0f, true, -5.0f}, {-30.0f, true, -0.333f * 45.0f}, {7.0f, false, 7.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.measured);
        craft->linearVelocity = OvVector3(0.0f, 0.0f, c.measured);
        CInputMessage input;
        input.moveBackward = c.backward ? 1 : 0;
        OvTimer::Get().frameTimeF = 0.0f;  // no change of speed: only the measurement
        craft->input.CopyFrom(input);
        craft->Move();
        EXPECT_FLOAT_EQ(craft->speed, c.expectedBeforeBraking);
    }
}

TEST_F(TuberMoveTest, TurboWithoutEnergyAcceleratesAsWithoutTurbo)
{
    // Without a participant there is no ship to take figures from, so both values that shape the
    // acceleration are copied by hand from the craft it is compared with.
    CTuber plain(nullptr);
    plain.maximumSpeed = craft->maximumSpeed;
    plain.acceleration = craft->acceleration;
    craft->turboEnergy = 0.0f;
    CInputMessage turbo, forward;
    turbo.moveForward = forward.moveForward = 1;
    turbo.turbo = 1;
    for (int frame = 0; frame < 60; ++frame)
    {
        Step(turbo);
        EXPECT_EQ(craft->turboActive, 0);
        plain.input.CopyFrom(forward);
        plain.Move();
        plain.linearVelocity = plain.desiredVelocity;
    }
    EXPECT_FLOAT_EQ(craft->speed, plain.speed);

    // With energy, turbo goes past the top speed up to the turbo top speed.
    craft->turboEnergy = 10.0f;
    // An energy of 10 lasts through this ten-second hold, as turboActive is still 1 after the last
    // step.
    Hold(turbo, 10.0f);
    EXPECT_EQ(craft->turboActive, 1);
    EXPECT_GT(craft->speed, craft->maximumSpeed);
    EXPECT_LE(craft->speed, craft->turboMaximumSpeed);
}

TEST_F(TuberMoveTest, HyperBrakeChargesAtAStandstillAndBoostsOnReleaseOrWhenFull)
{
    CInputMessage brake;
    brake.moveBackward = 1;
    brake.turbo = 1;
    Hold(brake, 1.0f);
    // The charge grows by about 50 a second, so a full 150 takes three seconds. The tolerance of 1
    // covers one step, which is worth 50 / 60, or about 0.83.
    EXPECT_NEAR(craft->hyperBrakeEnergy, 50.0f, 1.0f);
    EXPECT_EQ(craft->hyperBrakeBoost, 0);
    // Backward together with turbo holds the craft still instead of reversing it.
    EXPECT_FLOAT_EQ(craft->speed, 0.0f);

    // Released: the boost drives forward with turbo.
    Step(CInputMessage());
    EXPECT_EQ(craft->hyperBrakeBoost, 1);
    EXPECT_EQ(craft->turboActive, 1);
    EXPECT_GT(craft->speed, 0.0f);
    // Pressed again during the boost, once it was released: cancelled, charging again.
    Step(CInputMessage());
    Step(brake);
    EXPECT_EQ(craft->hyperBrakeBoost, 0);

    // Held on: at 150 the boost starts by itself.
    auto full = std::make_unique<CTuber>(nullptr);
    // After the swap the first craft belongs to the local pointer and dies at the end of the test
    // body, before TearDown resets its participant.
    craft.swap(full);
    Hold(brake, 3.0f);
    EXPECT_NEAR(craft->hyperBrakeEnergy, 150.0f, 1.0f);
    // Three seconds of steps may land a hair under 150, so two more are allowed for reaching the
    // limit and starting the boost.
    Step(brake);
    Step(brake);
    EXPECT_EQ(craft->hyperBrakeBoost, 1);
    // The boost overwrites the craft's own copy of the input: the record passed in still says
    // backward, with no forward.
    EXPECT_EQ(craft->input.moveForward, 1);
    EXPECT_EQ(craft->input.moveBackward, 0);
}

TEST_F(TuberMoveTest, AnAICraftsAngularVelocityFollowsSmoothlyAndTheHumansAtOnce)
{
    CInputMessage roll;
    roll.rotateLeft = 1;
    Step(roll);
    // A roll of a quarter turn per second about the forward axis; rolling left is the positive
    // direction.
    const OvVector3 target = craft->ForwardAxis() * (kOvPi * 0.5f);
    EXPECT_NEAR(OvDistance(craft->desiredAngularVelocity, target), 0.0f, 1e-5f);

    participant->kind = ParticipantAIMedium;
    // Smoothing starts from the previous value, so the result of the human's step has to be
    // cleared first.
    craft->desiredAngularVelocity = {};
    Step(roll);
    const float first = OvLength(craft->desiredAngularVelocity);
    // One step covers 10 / 60, a sixth of the way: about 0.26 of the target's 1.57. If a sixth of
    // the remainder goes at each step, next to nothing is left after the 120 steps below.
    EXPECT_NEAR(first, 10.0f * kFrame * OvLength(target), 1e-3f);
    Hold(roll, 2.0f);
    EXPECT_NEAR(OvDistance(craft->desiredAngularVelocity, target), 0.0f, 1e-3f);
}

TEST_F(TuberMoveTest, ZeroFrameTimeGivesNoSteeringButTheRollKeysStillRoll)
{
    OvTimer::Get().frameTimeF = 0.0f;
    CInputMessage input;
    input.lookRight = 1;
    input.lookDown = 1;
    input.mouseDeltaX = 50;
    input.moveForward = 1;
    Step(input);
    EXPECT_FLOAT_EQ(craft->speed, 0.0f);
    EXPECT_FLOAT_EQ(OvLength(craft->desiredAngularVelocity), 0.0f);
    input.rotateRight = 1;
    Step(input);
    // The roll keys set a rate that does not depend on the frame time, so the full quarter turn
    // per second appears even in a frame of no length. Rolling right is negative.
    EXPECT_NEAR(OvDot(craft->desiredAngularVelocity, craft->ForwardAxis()), -kOvPi * 0.5f, 1e-5f);
}

TEST_F(TuberMoveTest, ADeadCraftStopsAndLosesItsHyperBrakeCharge)
{
    craft->speed = 30.0f;
    craft->hyperBrakeEnergy = 80.0f;
    craft->hyperBrakeBoost = 1;
    craft->tuberDead = 1;
    CInputMessage input;
    input.moveForward = 1;
    input.turbo = 1;
    Step(input);
    EXPECT_FLOAT_EQ(craft->speed, 0.0f);
    EXPECT_FLOAT_EQ(craft->hyperBrakeEnergy, 0.0f);
    EXPECT_EQ(craft->hyperBrakeBoost, 0);
    EXPECT_FLOAT_EQ(OvLength(craft->desiredVelocity), 0.0f);
}

TEST_F(TuberMoveTest, AVanishingCatchUpFactorDoesNotBreakTheMeasuredSpeed)
{
    craft->speed = 20.0f;
    craft->SetVelocityFactor(0.0f);
    // With a factor of zero the body's velocity carries no trace of the 20, and dividing the
    // factor out again would be 0 / 0. Move has to carry on from the stored speed, which is why
    // the result must be finite and above 20.
    craft->SetVelocityAlong(craft->ForwardAxis() * 20.0f);
    EXPECT_FLOAT_EQ(OvLength(craft->linearVelocity), 0.0f);  // the body got nothing
    craft->input.moveForward = 1;
    craft->Move();
    EXPECT_TRUE(std::isfinite(craft->speed));
    EXPECT_GT(craft->speed, 20.0f);
}

TEST_F(TuberMoveTest, TheSpeedCapLimitsWhatTheBodyGets)
{
    craft->speedCap = 10.0f;
    CInputMessage forward;
    forward.moveForward = 1;
    Hold(forward, 5.0f);
    // Checked on desiredVelocity, the value handed to the body, and not on the craft's own speed.
    EXPECT_NEAR(OvLength(craft->desiredVelocity), 10.0f, 1e-3f);
}

}  // namespace
