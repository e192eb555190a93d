// Contact reports: start touch, touch and end touch once per pair and step, their forces, the
// pair flags that choose them, ignored pairs and bodies that go away.
#include <algorithm>
#include <map>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

class ContactTest : public SceneTest {
protected:
    void SetUp() override {
        Collide(0, 0);
        ground = AddGround();
    }
    // A box of mass 10 dropped from y = 3 on the ground mesh (it touches near step 40).
    BodyId DropBox(Vec3 at = {0, 3, 0}) {
        return scene->CreateBody(Body(BodyKind::Dynamic, at, {Box({1, 1, 1})}));
    }
    BodyId ground = 0;
};

std::vector<std::uint32_t> EventsOf(const std::vector<StepReports>& steps, BodyId a, BodyId b) {
    std::vector<std::uint32_t> events;
    for (const StepReports& step : steps)
        for (const ContactReport& c : step.contacts)
            if (c.a == a && c.b == b) events.push_back(c.events);
    return events;
}

TEST_F(ContactTest, RestingBoxStartsTouchingThenTouchesOnePairReportPerStep) {
    const BodyId box = DropBox();
    const std::vector<StepReports> steps = Steps(180);
    // The box lies on several triangles with up to four points each: still one report a step.
    for (const StepReports& step : steps) EXPECT_LE(step.contacts.size(), 1u);
    const std::vector<std::uint32_t> events = EventsOf(steps, ground, box);
    ASSERT_GT(events.size(), 15u);
    EXPECT_EQ(events.front(), contact::kStartTouch);
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i], contact::kTouch) << i;
    // Once the box sleeps the pair stays touching without reports (and without an end touch).
    EXPECT_TRUE(scene->IsSleeping(box));
    EXPECT_TRUE(steps.back().contacts.empty());

    // Settled, the ground carries the box's weight: the force of the box on the ground is m g down.
    ContactReport last;
    for (const StepReports& step : steps)
        if (!step.contacts.empty()) last = step.contacts.front();
    EXPECT_NEAR(last.normalForce.y, -10.0f * 9.81f, 5.0f);
    EXPECT_NEAR(last.normalForce.x, 0.0f, 1.0f);
    EXPECT_NEAR(last.firstPoint.y, 0.0f, 0.1f);
    EXPECT_LE(std::abs(last.firstPoint.x), 1.05f);
}

TEST_F(ContactTest, LiftingTheBoxEndsTheTouchOnce) {
    const BodyId box = DropBox();
    Steps(120);
    scene->SetPosition(box, {0, 20, 0});
    const std::vector<StepReports> after = Steps(10);
    const std::vector<std::uint32_t> events = EventsOf(after, ground, box);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], contact::kEndTouch);
    const ContactReport& end = after.front().contacts.at(0);
    EXPECT_EQ(end.normalForce, Vec3{});
    EXPECT_EQ(end.firstPoint, Vec3{});
}

TEST_F(ContactTest, PairFlagsChooseTheEventsReported) {
    struct Case {
        std::uint32_t flags;
        std::size_t starts, touches, ends;
    } const cases[] = {
        {contact::kAllFlags, 1, 0, 1},  // touches counted below, not here
        {contact::kStartTouch, 1, 0, 0},
        {contact::kEndTouch, 0, 0, 1},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto fresh = CreateScene(SyncConfig());
        fresh->SetGroupCollision(0, 0, true);
        fresh->SetActorGroupPairFlags(0, 3, c.flags);
        const TriangleList g = Ground(4, 40);
        fresh->CreateBody(Body(BodyKind::Static, {}, {MeshShape(fresh->CreateMesh(g.positions, g.indices))}));
        BodyDesc desc = Body(BodyKind::Dynamic, {0, 3, 0}, {Box({1, 1, 1})});
        desc.actorGroup = 3;
        const BodyId box = fresh->CreateBody(desc);
        std::map<std::uint32_t, std::size_t> seen;
        for (int i = 0; i < 120; ++i) {
            if (i == 100) fresh->SetPosition(box, {0, 20, 0});
            fresh->BeginStep(kTick);
            for (const ContactReport& r : fresh->EndStep().contacts) ++seen[r.events];
        }
        EXPECT_EQ(seen[contact::kStartTouch], c.starts) << c.flags;
        EXPECT_EQ(seen[contact::kEndTouch], c.ends) << c.flags;
        if (c.flags & contact::kTouch) EXPECT_GT(seen[contact::kTouch], 15u);
        else EXPECT_EQ(seen[contact::kTouch], 0u);
    }
}

TEST_F(ContactTest, IgnoredPairPassesThroughWithoutReports) {
    const BodyId box = DropBox();
    scene->IgnorePair(box, ground);
    std::size_t reports = 0;
    for (const StepReports& step : Steps(90)) reports += step.contacts.size();
    EXPECT_EQ(reports, 0u);
    EXPECT_LT(scene->Position(box).y, -5.0f);
}

TEST_F(ContactTest, ReportsNameOnlyLiveBodies) {
    const BodyId box = DropBox();
    Steps(90);
    scene->DestroyBody(box);
    for (const StepReports& step : Steps(3)) EXPECT_TRUE(step.contacts.empty());
    EXPECT_EQ(scene->UserData(box), nullptr);
    EXPECT_FALSE(scene->Exists(box));
}

TEST_F(ContactTest, CollisionSwitchedOffLetsTheBodyFallAndEndsTheTouch) {
    const BodyId box = DropBox();
    Steps(90);
    scene->SetCollisionEnabled(box, false);
    EXPECT_FALSE(scene->IsCollisionEnabled(box));
    const std::vector<StepReports> after = Steps(60);
    EXPECT_EQ(EventsOf(after, ground, box), std::vector<std::uint32_t>{contact::kEndTouch});
    EXPECT_LT(scene->Position(box).y, -2.0f);
}

TEST_F(ContactTest, ResponseSwitchedOffStillReportsTheTouch) {
    const BodyId box = DropBox();
    scene->SetResponseEnabled(box, false);
    const std::vector<StepReports> steps = Steps(90);
    const std::vector<std::uint32_t> events = EventsOf(steps, ground, box);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), contact::kStartTouch);
    EXPECT_LT(scene->Position(box).y, 0.0f);  // sinks in: nothing pushes back
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A craft-like box sliding without friction over a fine ground mesh must not catch on the
// edges between its flat triangles (it used to jump two units).
TEST_F(ContactTest, SlidingBoxDoesNotCatchOnInnerEdges) {
    scene = CreateScene(SyncConfig());
    Collide(0, 0);
    AddGround();  // keeps ids apart from the first scene's
    const TriangleList fine = Ground(100, 200, 0.0f);
    scene->CreateBody(Body(BodyKind::Static, {0, 0, 100}, {MeshShape(AddMesh(fine))}));
    ShapeDesc hull = Box({1, 0.3f, 2});
    hull.material = scene->CreateMaterial({0, 0, 0});
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {-90, 0.3f, 100.5f}, {hull}));
    scene->SetLinearVelocity(box, {40, 0, 7});
    float highest = 0, fastestUp = 0;
    for (int i = 0; i < 240; ++i) {
        Step();
        highest = std::max(highest, scene->Position(box).y);
        fastestUp = std::max(fastestUp, scene->LinearVelocity(box).y);
    }
    EXPECT_LT(highest, 0.35f);
    EXPECT_LT(fastestUp, 0.5f);
    EXPECT_GT(scene->Position(box).x, 40.0f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Sliding with friction 0.5 on the ground's 0.5: the box drags the ground forward by mu m g
// (averaged over some steps: a sliding box rocks on its leading edge).
TEST_F(ContactTest, SlidingBoxReportsItsFrictionForce) {
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 1.0f, 0}, {Box({1, 1, 1})}));
    Steps(20);
    scene->SetLinearVelocity(box, {8, 0, 0});
    Vec3 friction, normal;
    const std::vector<StepReports> steps = Steps(12);
    for (const StepReports& step : steps) {
        const ContactReport& sliding = step.contacts.at(0);
        EXPECT_EQ(sliding.a, ground);
        friction = {friction.x + sliding.frictionForce.x / 12, 0, friction.z + sliding.frictionForce.z / 12};
        normal.y += sliding.normalForce.y / 12;
    }
    EXPECT_NEAR(friction.x, 0.5f * 10.0f * 9.81f, 5.0f);
    EXPECT_NEAR(friction.z, 0.0f, 1.0f);
    EXPECT_NEAR(normal.y, -10.0f * 9.81f, 8.0f);
    EXPECT_NEAR(scene->LinearVelocity(box).x, 8.0f - 0.5f * 9.81f * 12 * kTick, 0.3f);
}

}  // namespace
}  // namespace physics_test
