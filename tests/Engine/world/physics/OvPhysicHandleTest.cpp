// Physic handles: what a body answers, how kinematic and dynamic bodies move, and the links
// between a handle, its body and its owner.

#include "tests/Engine/world/physics/PhysicsTestSupport.h"

namespace {

TEST(PhysicHandleWithoutBody, AcceptsEveryCallAndAnswersTheDefaults)
{
    FakeActor owner;
    // Made directly instead of through physics, so it has an owner but no body behind it.
    OvActorHandle handle(&owner);
    handle.AddImpulse({1, 2, 3}, true);
    handle.SetPosition({1, 2, 3});
    handle.SetRotationYawPitchRoll(1, 2, 3);
    handle.SetCollisionEnabled(true);
    handle.PutToSleep();
    handle.WakeUp(0.4f);
    const OvQuaternion quaternion = handle.GetOrientationQuat();
    // All four parts are 1, so the answer is not even of unit length and cannot serve as a
    // rotation.
    EXPECT_EQ(quaternion, (OvQuaternion{1, 1, 1, 1})) << "not the identity";
    EXPECT_EQ(handle.GetPosition(), (OvVector3{}));
    EXPECT_EQ(handle.GetLinearVelocity(), (OvVector3{}));
    EXPECT_EQ(handle.GetAngularVelocity(), (OvVector3{}));
    EXPECT_FALSE(handle.IsCollisionEnabled());
}

class HandleTest : public PhysicsTest
{
protected:
    OvPhysicHandle* MakeBox(FakeActor& actor, OvVector3 position, bool kinematic)
    {
        OvPhysicModel description = Description(OvPhysicModel::kDynamicBox);
        // Without gravity a box moves only when the test makes it move, so positions can be
        // compared exactly.
        description.gravity = 0;
        OvPhysicHandle* handle = actor.Create(description, position);
        // Create can fail and return null. That null is passed on, and the tests assert on it
        // before using the handle.
        if (handle && kinematic)
            handle->SetKinematic(true);
        return handle;
    }
};

TEST_F(HandleTest, KinematicBodiesMoveDuringTheNextStepDynamicOnesAtOnce)
{
    FakeActor kinematic, dynamic;
    ASSERT_NE(MakeBox(kinematic, {0, 0, 0}, true), nullptr);
    ASSERT_NE(MakeBox(dynamic, {10, 0, 0}, false), nullptr);
    kinematic.handle->SetPosition({0, 5, 0});
    dynamic.handle->SetPosition({10, 5, 0});
    // For a kinematic body the position is a target that the next step carries out, so reading it
    // back right away still gives the old place.
    EXPECT_FLOAT_EQ(kinematic.handle->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(dynamic.handle->GetPosition().y, 5.0f);
    Step();
    EXPECT_NEAR(kinematic.handle->GetPosition().y, 5.0f, 1e-4f);
}

TEST_F(HandleTest, YawPitchRollFollowsTheDirect3DConvention)
{
    FakeActor actor;
    ASSERT_NE(MakeBox(actor, {0, 0, 0}, true), nullptr);
    // Yaw a quarter turn: the x axis turns to -z (row vectors, left-handed).
    actor.handle->SetRotationYawPitchRoll(1.5707964f, 0, 0);
    Step();
    const OvMatrix pose = actor.handle->GetGlobalPose();
    // The first row of the pose shows where the x axis ends up: (1, 0, 0) becomes (0, 0, -1).
    EXPECT_NEAR(pose.m[0][0], 0.0f, 1e-4f);
    EXPECT_NEAR(pose.m[0][2], -1.0f, 1e-4f);
    // Roll then pitch: the z axis of roll-then-pitch by a quarter turn each points along -y.
    actor.handle->SetRotationYawPitchRoll(0, 1.5707964f, 1.5707964f);
    Step();
    const OvMatrix turned = actor.handle->GetGlobalPose();
    // Roll leaves the z axis alone and pitch then takes it to -y. Together with the x axis below
    // this fixes the order: pitching first would leave x unmoved and the roll would take it to y,
    // not z.
    EXPECT_NEAR(turned.m[2][1], -1.0f, 1e-4f);
    EXPECT_NEAR(turned.m[0][2], 1.0f, 1e-4f) << "x: rolled to y, then pitched to z";
}

TEST_F(HandleTest, ForceModesChangeTheVelocityByTheirOwnMeasure)
{
    FakeActor actor;  // 10 kg
    ASSERT_NE(MakeBox(actor, {0, 0, 0}, false), nullptr);
    actor.handle->AddImpulse({10, 0, 0}, false);
    // An impulse is divided by the mass: 10 / 10 kg = 1.
    EXPECT_NEAR(actor.handle->GetLinearVelocity().x, 1.0f, 1e-4f);
    actor.handle->AddVelocityChange({0, 2, 0}, false);
    // A velocity change ignores the mass, so the full 2 arrives at once.
    EXPECT_NEAR(actor.handle->GetLinearVelocity().y, 2.0f, 1e-4f);
    actor.handle->AddAngularVelocityChange({0, 0, 3}, false);
    EXPECT_NEAR(actor.handle->GetAngularVelocity().z, 3.0f, 1e-4f);
    // A smooth change is spread over the next step and complete after it.
    actor.handle->AddVelocityChange({0, 0, 4}, true);
    EXPECT_NEAR(actor.handle->GetLinearVelocity().z, 0.0f, 1e-4f);
    Step();
    EXPECT_NEAR(actor.handle->GetLinearVelocity().z, 4.0f, 1e-3f);
}

TEST_F(HandleTest, SwitchesThatTakeABodyOutOfItsCollisionsLetItFallThroughTheFloor)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*apply)(OvPhysicHandle&);
    } cases[] = {
        {"collision off", [](OvPhysicHandle& h) { h.SetCollisionEnabled(false); }},
        {"response off", [](OvPhysicHandle& h) { h.SetResponseEnabled(false); }},
        {"group without pairs", [](OvPhysicHandle& h) { h.SetShapeGroup(9); }},
        {"nothing", [](OvPhysicHandle&) {}},
    };
    // Stands outside the loop because each floor actor only points to its data.
    FakeMesh floorMesh = FakeMesh::Floor(20.0f, 0.0f, 2, "Floor");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        // Lets the box's group 2 collide with group 0. Group 9 gets no such pair, which is what
        // the third case relies on.
        OvPhysics::SetGroupCollision(0, 2, true);
        FakeActor floor, box;
        floor.mesh = &floorMesh.data;
        ASSERT_NE(floor.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
        ASSERT_NE(box.Create(Description(OvPhysicModel::kDynamicBox, 2), {0, 1.5f, 0}), nullptr);
        c.apply(*box.handle);
        Step(60);
        const bool fellThrough = box.handle->GetPosition().y < -1.0f;
        // The last case is the control: it shows that the floor does hold an unchanged box,
        // without which the other falls would prove nothing.
        EXPECT_EQ(fellThrough, std::string(c.name) != "nothing");
    }
}

TEST_F(HandleTest, CollisionSwitchReadsBack)
{
    FakeActor actor;
    ASSERT_NE(MakeBox(actor, {0, 0, 0}, false), nullptr);
    EXPECT_TRUE(actor.handle->IsCollisionEnabled());
    actor.handle->SetCollisionEnabled(false);
    EXPECT_FALSE(actor.handle->IsCollisionEnabled());
}

TEST_F(HandleTest, DestroyingAHandleReleasesTheBodyAndFreesTheOwnerForANewOne)
{
    FakeActor actor;
    OvPhysicHandle* first = MakeBox(actor, {0, 0, 0}, false);
    ASSERT_NE(first, nullptr);
    // The id is copied first because the handle can no longer be asked once it is deleted.
    const platform::physics::BodyId body = first->body;
    EXPECT_EQ(OvPhysics::GetScene()->UserData(body), first);
    delete first;
    // The destructor clears the owner's pointer, and with that the owner can take a new body
    // below.
    EXPECT_EQ(actor.handle, nullptr);
    EXPECT_FALSE(OvPhysics::GetScene()->Exists(body));
    ASSERT_NE(MakeBox(actor, {0, 0, 0}, false), nullptr);
    EXPECT_NE(actor.handle, nullptr);
}

TEST_F(HandleTest, ShutdownDeletesEveryLiveHandle)
{
    FakeActor a, b;
    ASSERT_NE(MakeBox(a, {0, 0, 0}, false), nullptr);
    ASSERT_NE(MakeBox(b, {5, 0, 0}, false), nullptr);
    // The test deletes no handle itself. Shutdown does so, and each handle clears its owner's
    // pointer on the way out.
    OvPhysics::Shutdown();
    EXPECT_EQ(a.handle, nullptr);
    EXPECT_EQ(b.handle, nullptr);
}

TEST_F(HandleTest, ABodyCreatedAsleepMovesOnceItsVelocityIsSet)
{
    FakeActor actor;
    OvPhysicModel description = Description(OvPhysicModel::kDynamicBox, 0, true);
    description.gravity = 0;
    ASSERT_NE(actor.Create(description), nullptr);
    EXPECT_TRUE(OvPhysics::GetScene()->IsSleeping(actor.handle->body));
    Step(5);
    // Sleeping through five steps leaves the body exactly where it was created.
    EXPECT_FLOAT_EQ(actor.handle->GetPosition().x, 0.0f);
    actor.handle->SetLinearVelocity({6, 0, 0});
    Step(10);
    // Setting the velocity also wakes the body. Ten steps at 6 per second cover 1, which makes a
    // step 1/60 s.
    EXPECT_NEAR(actor.handle->GetPosition().x, 1.0f, 0.01f);
}

}  // namespace
