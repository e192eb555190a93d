// The step and its reports as the game's handlers receive them.

#include "tests/Engine/world/physics/PhysicsTestSupport.h"

#include "Engine/foundation/OvConfig.h"

#include <cstring>

namespace {

// Steps the simulation and checks what reaches the contact, trigger, sleep and wake handlers. The
// handlers append to the global `received`, which ReportsTest clears before registering them; a
// test then sets its group rules, creates bodies, steps and reads the record. TeleporterTest
// builds on this with pads whose start touches become teleports instead of handler calls. The last
// tests use the plain PhysicsTest fixture for settings, sub-step counts, calls outside a running
// scene, and equality of worker and main-thread stepping.
struct ContactCall
{
    OvPhysicsOwner* a;
    OvPhysicsOwner* b;
    // Vectors are copied out of the handler's pointers, so the record does not depend on how long
    // the engine keeps them.
    OvVector3 normalForce;
    uint32_t events;
    OvVector3 point;
};
struct TriggerCall
{
    OvPhysicsOwner* trigger;
    OvPhysicsOwner* other;
    uint32_t status;
};

// What the handlers received (they are plain functions, so the record is global).
struct Received
{
    std::vector<ContactCall> contacts;
    std::vector<TriggerCall> triggers;
    std::vector<OvPhysicsOwner*> asleep, awake;

    // Counts exact matches: a report carrying two flags at once counts for neither. With an actor
    // given, it may be on either side of the pair.
    int Count(uint32_t events, const OvPhysicsOwner* actor = nullptr) const
    {
        int n = 0;
        for (const ContactCall& call : contacts)
            n += call.events == events && (!actor || call.a == actor || call.b == actor);
        return n;
    }
};
Received received;

void OnContact(OvPhysicsOwner* a, OvPhysicsOwner* b, const OvVector3* normal, const OvVector3*,
               uint32_t events, const OvVector3* point)
{
    // The friction argument is left unnamed and unused; the normal force and the point are
    // dereferenced, so both must be present.
    received.contacts.push_back({a, b, *normal, events, *point});
}
void OnTrigger(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status)
{
    received.triggers.push_back({trigger, other, status});
}
void OnSleep(OvPhysicsOwner* actor) { received.asleep.push_back(actor); }
void OnWake(OvPhysicsOwner* actor) { received.awake.push_back(actor); }

constexpr uint32_t kStart = platform::physics::contact::kStartTouch;
constexpr uint32_t kTouch = platform::physics::contact::kTouch;
constexpr uint32_t kEnd = platform::physics::contact::kEndTouch;
constexpr uint16_t kCraftGroup = 2;

class ReportsTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // Physics must be running before the handlers are registered, since calls before
        // initialisation have no effect.
        PhysicsTest::SetUp();
        // The record is global and would otherwise still hold the calls of an earlier test.
        received = {};
        OvPhysics::SetContactHandler(&OnContact);
        OvPhysics::SetTriggerHandler(&OnTrigger);
        OvPhysics::SetSleepHandler(&OnSleep);
        OvPhysics::SetWakeHandler(&OnWake);
    }

    // A static floor mesh at y = 0 in group 0 and a 1 x 1 x 1 box (half extents 0.5) above it.
    void MakeFloorAndBox(float boxHeight = 1.0f)
    {
        floor.mesh = &floorMesh.data;
        ASSERT_NE(floor.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
        box.radius = 0.5f;
        OvPhysicModel description = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
        description.explicitSize = 1;
        description.size[0] = description.size[1] = description.size[2] = 0.5f;
        // boxHeight is the height of the centre: 1.0 leaves a gap of half a metre to fall through,
        // 0.5 starts the box resting on the floor.
        ASSERT_NE(box.Create(description, {0, boxHeight, 0}), nullptr);
    }

    FakeMesh floorMesh = FakeMesh::Floor(20.0f, 0.0f, 4, "Floor");
    // Declared ahead of the actors that take its address, so it is built before them and destroyed
    // after them.
    FakeActor::World world;
    FakeActor floor{&world, "floor"};
    FakeActor box{&world, "box"};
};

TEST_F(ReportsTest, BoxLandingOnAMeshStartsTouchesAndEndsTouchWithItsWeight)
{
    // Groups do not collide until told to, as the test without this call shows.
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox();
    Step(120);
    // At rest the centre is one half extent above the floor.
    EXPECT_NEAR(box.handle->GetPosition().y, 0.5f, 0.05f);
    ASSERT_EQ(received.Count(kStart), 1);
    EXPECT_GT(received.Count(kTouch), 10);  // until the box falls asleep
    EXPECT_EQ(received.Count(kEnd), 0);
    // The first report of the pair is its start touch; the touches follow it.
    const ContactCall& first = received.contacts.front();
    EXPECT_EQ(first.events, kStart);
    EXPECT_NEAR(first.point.y, 0.0f, 0.1f);
    // Resting, the floor carries the box's weight (10 kg).
    const ContactCall& last = received.contacts.back();
    EXPECT_EQ(last.events, kTouch);
    // 10 kg x 9.81 is about 98 N. fabs accepts either direction, and the wide margin allows for
    // solver noise.
    EXPECT_NEAR(std::fabs(last.normalForce.y), 10.0f * 9.81f, 15.0f);

    // Lifting the box away breaks the contact, and two steps are far too few to fall back, so one
    // end touch is the last report.
    box.handle->SetPosition({0, 10, 0});
    Step(2);
    EXPECT_EQ(received.Count(kEnd), 1);
    EXPECT_EQ(received.contacts.back().events, kEnd);
}

TEST_F(ReportsTest, AfterResettingTheGroupsNothingCollides)
{
    MakeFloorAndBox();
    Step(60);
    // One second of free fall is about 4.9 m, which takes the box from 1 down to about -3.9, right
    // through the floor.
    EXPECT_LT(box.handle->GetPosition().y, -1.0f);
    EXPECT_TRUE(received.contacts.empty());
}

TEST_F(ReportsTest, IgnoredActorPairsNeverTouch)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox();
    // The two groups are allowed to collide, so the fall through the floor can be put down to this
    // pair rule.
    OvPhysics::IgnoreActorPair(&floor, &box);
    Step(60);
    EXPECT_LT(box.handle->GetPosition().y, -1.0f);
    EXPECT_TRUE(received.contacts.empty());
}

TEST_F(ReportsTest, PairFlagsChooseWhichEventsAreReported)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    // The pair still collides; just its start touch is asked for. The same landing with default
    // flags gives touches as well.
    OvPhysics::SetActorGroupPairFlags(0, kCraftGroup, kStart);
    MakeFloorAndBox();
    Step(60);
    EXPECT_EQ(received.Count(kStart), 1);
    EXPECT_EQ(received.Count(kTouch), 0);
}

TEST_F(ReportsTest, ReportsOfADeadOwnerAreDropped)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox();
    Step(60);
    // Shows that reports were flowing beforehand, so the silence after the owner's death means
    // something.
    ASSERT_GT(received.Count(kTouch), 0);
    box.dead = true;
    received = {};
    Step(10);
    EXPECT_TRUE(received.contacts.empty());
}

TEST_F(ReportsTest, ReportsOfABodyWithoutAHandleAreDropped)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox();
    // Moves the box aside so that it and the stray body land separately and do not touch each
    // other.
    box.handle->SetPosition({5, 3, 0});
    // A body of the layer that no handle owns, landing beside the box.
    platform::physics::BodyDesc stray;
    stray.kind = platform::physics::BodyKind::Dynamic;
    stray.pose = platform::physics::Matrix::Translated({0, 1, 0});
    platform::physics::ShapeDesc shape;
    shape.group = kCraftGroup;
    stray.shapes.push_back(shape);
    // Created straight in the scene, past CreateActorPhysics, which leaves the body without a
    // handle or an owner. An id of 0 would mean failure.
    ASSERT_NE(OvPhysics::GetScene()->CreateBody(stray), 0u);
    Step(60);
    ASSERT_GT(received.Count(kTouch), 0) << "the box landed";
    for (const ContactCall& call : received.contacts)
    {
        EXPECT_NE(call.a, nullptr);
        EXPECT_NE(call.b, nullptr);
    }
    // The stray body lands in the same collision groups and would add a second start touch if its
    // reports got through.
    EXPECT_EQ(received.Count(kStart), 1) << "only the box's own landing";
}

// A handler that kills the first actor it meets, as a projectile hitting a wall does.
void KillOnContact(OvPhysicsOwner* a, OvPhysicsOwner* b, const OvVector3* normal, const OvVector3* friction,
                   uint32_t events, const OvVector3* point)
{
    // Recorded before the kill, so the fatal report itself is counted.
    OnContact(a, b, normal, friction, events, point);
    // The downcast relies on the owners in these tests being FakeActors.
    static_cast<FakeActor*>(b)->dead = true;
}

TEST_F(ReportsTest, AnActorKilledByAHandlerGetsNoFurtherReportsFromTheSameStep)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    OvPhysics::SetContactHandler(&KillOnContact);
    FakeActor second;
    // At 0.5 the box starts out touching, so both floors meet it in the same step.
    MakeFloorAndBox(0.5f);
    // A second floor under the box: the step reports two start touches for it.
    FakeMesh lower = FakeMesh::Floor(20.0f, 0.0f, 4, "Floor.Copy");
    second.mesh = &lower.data;
    ASSERT_NE(second.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    Step(5);
    // The owner must be checked again before each report, not once per step; otherwise the second
    // start touch would arrive too.
    ASSERT_EQ(received.contacts.size(), 1u);
    EXPECT_TRUE(box.dead);
}

// A static trigger sphere of radius 2 at the origin, reporting every status.
OvPhysicModel TriggerSphere()
{
    OvPhysicModel description = Description(OvPhysicModel::kStaticSphere, 5);
    // In the reports below, status 1 is entering, 2 leaving and 4 staying.
    description.triggerFlags = 1 | 2 | 4;
    description.explicitSize = 1;
    // For a sphere the first size entry is the radius.
    description.size[0] = 2.0f;
    return description;
}

TEST_F(ReportsTest, SphereTriggerCrossedByABodyEntersStaysAndLeaves)
{
    FakeActor trigger;
    ASSERT_NE(trigger.Create(TriggerSphere()), nullptr);
    // A trigger sphere keeps group 0 on its trigger shape; its solid twin sits in group 1.
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);

    OvPhysicModel moving = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
    // Without gravity the box keeps a straight line along x at 6 units a second.
    moving.gravity = 0;
    moving.explicitSize = 1;
    moving.size[0] = moving.size[1] = moving.size[2] = 0.25f;
    moving.linearVelocity = {6.0f, 0.0f, 0.0f};
    ASSERT_NE(box.Create(moving, {-6.0f, 0.0f, 0.0f}), nullptr);

    Step(120);  // two seconds: from x = -6 to x = 6 through the sphere
    EXPECT_GT(box.handle->GetPosition().x, 5.0f);
    ASSERT_GE(received.triggers.size(), 3u);
    EXPECT_EQ(received.triggers.front().status, 1u);
    EXPECT_EQ(received.triggers.back().status, 2u);
    // One enter, then nothing but stays, then one leave. Writing i + 1 < size instead of i < size
    // - 1 avoids wrapping the unsigned size.
    for (size_t i = 1; i + 1 < received.triggers.size(); ++i)
        EXPECT_EQ(received.triggers[i].status, 4u) << i;
    // About (2 + 2 x 0.25) x 2 / 6 s inside: some 50 steps, one stay each.
    EXPECT_NEAR(static_cast<double>(received.triggers.size()), 52.0, 6.0);
    for (const TriggerCall& call : received.triggers)
    {
        EXPECT_EQ(call.trigger, &trigger);
        EXPECT_EQ(call.other, &box);
    }
    EXPECT_TRUE(received.contacts.empty()) << "the solid twin of the trigger is in group 1";
}

void SwitchOffOnTrigger(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status)
{
    OnTrigger(trigger, other, status);
    // Both handles are changed while the step's reports are still being delivered, which is the
    // situation under test.
    other->GetPhysicHandle()->SetCollisionEnabled(false);
    trigger->GetPhysicHandle()->SetCollisionEnabled(false);
}

// A mine that goes off switches both bodies' collision off from inside the report: safe, and
// the pair only leaves.
TEST_F(ReportsTest, CollisionSwitchedOffInsideAReportIsSafe)
{
    OvPhysics::SetTriggerHandler(&SwitchOffOnTrigger);
    FakeActor trigger;
    ASSERT_NE(trigger.Create(TriggerSphere()), nullptr);
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    OvPhysicModel resting = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
    // Gravity is off, so the box stays at x = 0.5, well inside the radius of 2, and cannot leave
    // by moving.
    resting.gravity = 0;
    ASSERT_NE(box.Create(resting, {0.5f, 0.0f, 0.0f}), nullptr);
    Step(10);
    // Ten steps give two reports, the enter and the leave, with no stay between them. The leave
    // runs the handler again, so switching off twice must be harmless.
    ASSERT_EQ(received.triggers.size(), 2u);
    EXPECT_EQ(received.triggers[0].status, 1u);
    EXPECT_EQ(received.triggers[1].status, 2u);
    EXPECT_FALSE(box.handle->IsCollisionEnabled());
}

TEST_F(ReportsTest, WhileSuspendedNoStepRunsAndNothingIsReported)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox(0.5f);
    Step(5);
    ASSERT_FALSE(received.contacts.empty());
    // Cleared after contacts have been seen, so whatever appears from here on was reported while
    // suspended.
    received = {};
    OvPhysics::SetSuspended(true);
    box.handle->SetPosition({0, 5, 0});
    Step(30);
    EXPECT_TRUE(received.contacts.empty());
    // SetPosition still takes effect during suspension, and thirty steps of gravity do not move
    // the box from there.
    EXPECT_FLOAT_EQ(box.handle->GetPosition().y, 5.0f);
    OvPhysics::SetSuspended(false);
    Step(1);
    EXPECT_LT(box.handle->GetPosition().y, 5.0f);
}

TEST_F(ReportsTest, ABodyAtRestFallsAsleepAndAnImpulseWakesIt)
{
    OvPhysics::SetGroupCollision(0, kCraftGroup, true);
    MakeFloorAndBox(0.5f);
    // Five seconds give the box time to settle and fall asleep, and the sleep must be reported
    // once, not on every step.
    Step(300);
    ASSERT_EQ(received.asleep.size(), 1u);
    EXPECT_EQ(received.asleep.front(), &box);
    received.awake.clear();
    box.handle->AddImpulse({0, 100, 0}, false);
    Step(1);
    ASSERT_EQ(received.awake.size(), 1u);
    EXPECT_EQ(received.awake.front(), &box);
    // An impulse of 100 on 10 kg gives 10 m/s, or about 0.17 m in one step of 1/60 s, so the box
    // rises from 0.5 to about 0.66.
    EXPECT_GT(box.handle->GetPosition().y, 0.55f);
}

// Teleporters: a pad whose start touch moves the other actor to the pad's target.
class TeleporterTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        OvPhysics::SetGroupCollision(0, kCraftGroup, true);
        // The exit gets no body; its matrix is all that a teleport takes from it.
        exit.matrix = OvMatrixTranslation({100, 20, 0});
    }

    // A static 2 x 0.2 x 2 pad at x, its top at y = 0.
    void MakePad(FakeActor& pad, float x, const char* target)
    {
        pad.teleporter = true;
        pad.targetName = target;
        OvPhysicModel description = Description(OvPhysicModel::kStaticBox);
        description.explicitSize = 1;
        // Half extents. With the centre at y = -0.1, the top face comes to y = 0.
        description.size[0] = 1.0f, description.size[1] = 0.1f, description.size[2] = 1.0f;
        ASSERT_NE(pad.Create(description, {x, -0.1f, 0}), nullptr);
    }

    void DropBox(float x)
    {
        OvPhysicModel description = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
        description.explicitSize = 1;
        // Three units wide in x, enough to lie across two neighbouring pads. The underside starts
        // at 0.6 - 0.5 = 0.1, just above them.
        description.size[0] = 1.5f, description.size[1] = 0.5f, description.size[2] = 0.5f;
        ASSERT_NE(box.Create(description, {x, 0.6f, 0}), nullptr);
    }

    FakeActor exit{&world, "exit"};
    FakeActor padA{&world, "padA"};
    FakeActor padB{&world, "padB"};
};

TEST_F(TeleporterTest, StartTouchMarksTheTeleportInsteadOfReachingTheHandler)
{
    MakePad(padA, 0, "exit");
    DropBox(0);
    Step(30);
    EXPECT_EQ(box.teleports, 1);
    // The teleport is a mark on the actor; its body is still on the pad, which is why touches
    // continue below.
    EXPECT_TRUE(box.pendingTeleport);
    // Compared byte for byte: the target's matrix has to arrive unchanged.
    EXPECT_EQ(std::memcmp(&box.teleportMatrix, &exit.matrix, sizeof(OvMatrix)), 0);
    EXPECT_GT(box.lastTeleportTime, 0.0f);
    EXPECT_EQ(received.Count(kStart), 0);
    EXPECT_GT(received.Count(kTouch), 0) << "touches go to the handler like any other pair";
}

TEST_F(TeleporterTest, TwoPadsTouchedInOneInstantTeleportOnce)
{
    // The pads cover x from -2 to 0 and from 0 to 2, and the box spans -1.5 to 1.5, so it meets
    // both at once.
    MakePad(padA, -1.0f, "exit");
    MakePad(padB, 1.0f, "exit");
    DropBox(0);
    Step(30);
    // The first touch stamps the time of the teleport. The second comes at that same time, not
    // later, and is refused.
    EXPECT_EQ(box.teleports, 1);
    // The refused touch is withheld from the handler as well.
    EXPECT_EQ(received.Count(kStart), 0);
}

TEST_F(TeleporterTest, PadsWithoutAUsableTargetNeitherTeleportNorReportStartTouch)
{
    struct Case
    {
        const char* target;
    } cases[] = {{""}, {"nowhere"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Counts are compared per case, so the first case's calls must not carry over into the
        // second.
        received = {};
        FakeActor pad, craft;
        pad.teleporter = true;
        pad.targetName = c.target;
        OvPhysicModel padDescription = Description(OvPhysicModel::kStaticBox);
        padDescription.explicitSize = 1;
        padDescription.size[0] = 1.0f, padDescription.size[1] = 0.1f, padDescription.size[2] = 1.0f;
        ASSERT_NE(pad.Create(padDescription, {0, -0.1f, 0}), nullptr);
        OvPhysicModel craftDescription = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
        craftDescription.explicitSize = 1;
        craftDescription.size[0] = craftDescription.size[1] = craftDescription.size[2] = 0.5f;
        ASSERT_NE(craft.Create(craftDescription, {0, 0.6f, 0}), nullptr);
        Step(30);
        // Lifts the craft off to force an end touch: touches and the end are still reported for
        // such a pad, and the start alone is withheld.
        craft.handle->SetPosition({0, 10, 0});
        Step(2);
        EXPECT_EQ(craft.teleports, 0);
        EXPECT_EQ(received.Count(kStart), 0);
        EXPECT_GT(received.Count(kTouch), 0);
        EXPECT_EQ(received.Count(kEnd), 1);
    }
}

TEST_F(TeleporterTest, ATeleportNeedsTheClockPastTheLastOne)
{
    MakePad(padA, 0, "exit");
    // Far ahead of the clock, which reaches about half a second in this test, so the touch counts
    // as too early.
    box.lastTeleportTime = 1000.0f;
    DropBox(0);
    Step(30);
    EXPECT_EQ(box.teleports, 0);
    EXPECT_EQ(received.Count(kStart), 0);
}

// Start-up and stepping.

TEST_F(PhysicsTest, TheDefaultMaterialComesFromTheSettings)
{
    // Drops a ball from 3 m onto a static box and answers the height of its first bounce.
    auto bounce = [this](float restitution) {
        // GetFloat hands out a pointer to the live setting. It has to be written before Start,
        // which makes the default material from it, and is put back right after so that later
        // starts see 0.
        float* setting = OvConfig::GetFloat("game.Physics.Restitution", 0.0f);
        *setting = restitution;
        Start();
        *setting = 0.0f;
        // Start resets the group rules, so each run has to allow the collision again.
        OvPhysics::SetGroupCollision(0, 0, true);
        FakeActor ground, ball;
        OvPhysicModel groundDescription = Description(OvPhysicModel::kStaticBox);
        groundDescription.explicitSize = 1;
        groundDescription.size[0] = groundDescription.size[2] = 10.0f, groundDescription.size[1] = 1.0f;
        ground.Create(groundDescription, {0, -1, 0});
        ball.radius = 0.5f;
        // The centre at 3.5 with radius 0.5 puts the underside 3 m above the ground's top at y =
        // 0.
        ball.Create(Description(OvPhysicModel::kDynamicSphere), {0, 3.5f, 0});
        float peak = 0.0f;
        bool falling = true;
        for (int i = 0; i < 240; ++i)
        {
            Step();
            const OvVector3 velocity = ball.handle->GetLinearVelocity();
            // Heights count only after the first upward velocity; otherwise the drop itself would
            // be the peak. A ball that does not bounce up leaves the peak at 0.
            if (falling && velocity.y > 0.0f)
                falling = false;
            if (!falling)
                peak = std::fmax(peak, ball.handle->GetPosition().y - 0.5f);
        }
        return peak;
    };
    EXPECT_LT(bounce(0.0f), 0.1f);
    // A bounce keeps the square of the restitution as height: 0.64 x 3 m is about 1.9 m,
    // comfortably over the limit of 1.
    EXPECT_GT(bounce(0.8f), 1.0f);
    EXPECT_EQ(OvPhysics::GetGravity(), (OvVector3{0.0f, -9.81f, 0.0f}));
}

TEST_F(PhysicsTest, FixedSteppingRunsAtMostSixteenSubStepsAndVariableSteppingOne)
{
    OvPhysics::BeginStep(0.5f);
    OvPhysics::EndStep(0.5f);
    // Half a second would need 30 sub-steps of 1/60 s; the cap cuts this to 16.
    EXPECT_EQ(OvPhysics::LastSubStepCount(), 16);
    OvPhysics::BeginStep(0.05f);
    OvPhysics::EndStep(0.55f);
    // 0.05 s is three sub-steps. The 14 cut off before are dropped, not caught up. EndStep takes
    // the running clock, 0.5 and then 0.55, while BeginStep takes the length.
    EXPECT_EQ(OvPhysics::LastSubStepCount(), 3);

    // Start reads this setting, so it is written before the restart and cleared at the end,
    // because the configuration outlives the scene.
    uint8_t* variable = OvConfig::GetBool("debug.Physics.TimestepMethod", false);
    *variable = 1;
    Start();
    OvPhysics::BeginStep(0.5f);
    OvPhysics::EndStep(1.0f);
    // The whole half second goes into a single step in this mode.
    EXPECT_EQ(OvPhysics::LastSubStepCount(), 1);
    *variable = 0;
}

TEST_F(PhysicsTest, EndStepWithoutAStepAndCallsBeforeInitDoNothing)
{
    OvPhysics::EndStep(1.0f);
    EXPECT_EQ(OvPhysics::LastSubStepCount(), 0);
    // From here until Init there is no scene, and each call has to cope with that by doing nothing
    // or answering null or false.
    OvPhysics::Shutdown();
    OvPhysics::BeginStep(0.1f);
    OvPhysics::EndStep(0.1f);
    OvPhysics::ResetGroupFlags();
    OvPhysics::SetContactHandler(&OnContact);
    FakeActor actor;
    EXPECT_EQ(actor.Create(Description(OvPhysicModel::kDynamicBox)), nullptr);
    EXPECT_FALSE(OvPhysics::RaycastAny({0, 10, 0}, {0, -1, 0}, OvPhysics::kAllShapes, ~0u, 100.0f));
    EXPECT_EQ(OvPhysics::GetScene(), nullptr);
    ASSERT_TRUE(OvPhysics::Init({0, -9.81f, 0}));
    ASSERT_TRUE(OvPhysics::Init({0, -9.81f, 0})) << "a second start answers true";
}

// The same scene stepped on a worker and on the main thread ends bit for bit the same.
TEST_F(PhysicsTest, AsynchronousStepMatchesASynchronousOneBitForBit)
{
    auto run = [this](bool asynchronous) {
        Start(asynchronous);
        OvPhysics::SetGroupCollision(0, kCraftGroup, true);
        OvPhysics::SetGroupCollision(kCraftGroup, kCraftGroup, true);
        FakeMesh floorMesh = FakeMesh::Floor(20.0f, 0.0f, 4, "Floor");
        FakeActor floor;
        floor.mesh = &floorMesh.data;
        floor.Create(Description(OvPhysicModel::kStaticMesh));
        // Sized once and not grown afterwards: bodies refer back to their actors, so the elements
        // must keep their addresses.
        std::vector<FakeActor> boxes(4);
        for (int i = 0; i < 4; ++i)
        {
            OvPhysicModel description = Description(OvPhysicModel::kDynamicBox, kCraftGroup);
            // Different spins, offsets and heights make the boxes tumble and hit one another,
            // which gives the two runs more chances to drift apart.
            description.angularVelocity = {0.3f * i, 1.0f, 0.0f};
            boxes[i].radius = 0.5f;
            boxes[i].Create(description, {0.4f * i, 2.0f + 2.5f * i, 0.1f * i});
        }
        for (int frame = 0; frame < 90; ++frame)
        {
            boxes[frame % 4].handle->AddImpulse({1.0f, 0.0f, 0.5f}, frame % 2 == 0);
            // A frame of 1/40 s is one and a half sub-steps, so the division of frames into
            // sub-steps is compared as well.
            Step(1, 1.0f / 40.0f);
        }
        std::vector<OvMatrix> poses;
        for (FakeActor& each : boxes)
            poses.push_back(each.handle->GetGlobalPose());
        // The poses are copied out before this call, since the scene that holds the bodies ends
        // here.
        OvPhysics::Shutdown();
        return poses;
    };
    const std::vector<OvMatrix> asynchronous = run(true);
    const std::vector<OvMatrix> synchronous = run(false);
    ASSERT_EQ(asynchronous.size(), synchronous.size());
    // Comparing raw bytes is stricter than comparing floats: even 0 and -0 would count as
    // different.
    for (size_t i = 0; i < asynchronous.size(); ++i)
        EXPECT_EQ(std::memcmp(&asynchronous[i], &synchronous[i], sizeof(OvMatrix)), 0) << i;
}

}  // namespace
