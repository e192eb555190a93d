// Trigger reports: enter, stay and leave in the right steps, exact shape overlap rather than
// bounding boxes, the trigger's own flags, group gating and a trigger moved by pose pushes.
#include <algorithm>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

constexpr std::uint16_t kAllTrigger = trigger::kOnEnter | trigger::kOnLeave | trigger::kOnStay;

class TriggerTest : public SceneTest {
protected:
    void SetUp() override { Collide(0, 5); }
    // A static trigger sphere of radius 2 at the origin with a solid part in group 1 (which
    // meets nothing), as trigger bodies are built.
    BodyId AddTrigger(std::uint16_t flags = kAllTrigger, BodyKind kind = BodyKind::Static) {
        return scene->CreateBody(Body(kind, {}, {Sphere(2, 1), Sphere(2, 0, flags)}));
    }
    // A small box in group 5 gliding along x at 6 units/s without gravity.
    BodyId AddMover(Vec3 start, Vec3 velocity = {6, 0, 0}) {
        BodyDesc desc = Floating(start, Box({0.25f, 0.25f, 0.25f}, 5));
        desc.linearVelocity = velocity;
        return scene->CreateBody(desc);
    }
    // Status per step for the pair, 0 where there was none.
    std::vector<std::uint16_t> Run(BodyId trigger, BodyId other, int steps) {
        std::vector<std::uint16_t> statuses;
        for (const StepReports& step : Steps(steps)) {
            std::uint16_t status = 0;
            for (const TriggerReport& r : step.triggers)
                if (r.trigger == trigger && r.other == other) {
                    EXPECT_EQ(status, 0) << "two reports in one step";
                    status = r.status;
                }
            statuses.push_back(status);
        }
        return statuses;
    }
};

TEST_F(TriggerTest, BodyCrossingASphereEntersStaysAndLeaves) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({-4, 0, 0});
    const std::vector<std::uint16_t> s = Run(sensor, mover, 90);
    // The box's near face reaches x = -2 after (4 - 2 - 0.25) / 6 s, about step 17; its far
    // face leaves x = 2 after (4 + 2 + 0.25) / 6 s, about step 62.
    std::size_t enter = s.size(), leave = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == trigger::kOnEnter) enter = i;
        if (s[i] == trigger::kOnLeave) leave = i;
    }
    ASSERT_LT(enter, leave);
    EXPECT_NEAR(double(enter), 17.0, 2.0);
    EXPECT_NEAR(double(leave), 62.0, 2.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::uint16_t expected = i < enter    ? 0
                                       : i == enter ? trigger::kOnEnter
                                       : i < leave  ? trigger::kOnStay
                                       : i == leave ? trigger::kOnLeave
                                                    : 0;
        EXPECT_EQ(s[i], expected) << "step " << i;
    }
}

TEST_F(TriggerTest, ShapesMustOverlapNotJustTheirBoxes) {
    const BodyId sensor = AddTrigger();
    // Inside the sphere's bounding box corner (1.8, 1.8, 0) but 2.5 from its centre.
    const BodyId mover = AddMover({1.8f, 1.8f, 0}, {});
    for (std::uint16_t status : Run(sensor, mover, 5)) EXPECT_EQ(status, 0);
    scene->SetPosition(mover, {1.0f, 1.0f, 0});
    EXPECT_EQ(Run(sensor, mover, 1).front(), trigger::kOnEnter);
}

TEST_F(TriggerTest, OnlyTheStatusesTheShapeAsksForAreReported) {
    struct Case {
        std::uint16_t flags;
        std::size_t enters, stays, leaves;
    } const cases[] = {{trigger::kOnEnter, 1, 0, 0},
                       {trigger::kOnLeave, 0, 0, 1},
                       {trigger::kOnStay, 0, 44, 0},
                       {kAllTrigger, 1, 44, 1}};
    for (const Case& c : cases) {
        scene = CreateScene(SyncConfig());
        Collide(0, 5);
        const BodyId sensor = AddTrigger(c.flags);
        const BodyId mover = AddMover({-4, 0, 0});
        std::size_t counts[5] = {};
        for (std::uint16_t status : Run(sensor, mover, 90)) ++counts[status];
        EXPECT_EQ(counts[trigger::kOnEnter], c.enters) << c.flags;
        EXPECT_NEAR(double(counts[trigger::kOnStay]), double(c.stays), 2.0) << c.flags;
        EXPECT_EQ(counts[trigger::kOnLeave], c.leaves) << c.flags;
    }
}

TEST_F(TriggerTest, GroupsThatDoNotCollideDoNotTrigger) {
    scene->SetGroupCollision(0, 5, false);
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({0, 0, 0}, {});
    for (std::uint16_t status : Run(sensor, mover, 3)) EXPECT_EQ(status, 0);
    // Switched on later, the pair is found with the body already inside.
    Collide(0, 5);
    EXPECT_EQ(Run(sensor, mover, 2), (std::vector<std::uint16_t>{trigger::kOnEnter, trigger::kOnStay}));
}

TEST_F(TriggerTest, StaticTriggerMovedByPosePushesFindsARestingBody) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({10, 0, 0}, {});
    for (std::uint16_t status : Run(sensor, mover, 3)) EXPECT_EQ(status, 0);
    // Spun and carried, as a pickup is every frame.
    Matrix pose = Matrix::Translated({9, 0, 0});
    pose.m[0][0] = 0, pose.m[0][2] = -1, pose.m[2][0] = 1, pose.m[2][2] = 0;
    scene->SetGlobalPose(sensor, pose);
    EXPECT_EQ(Run(sensor, mover, 1).front(), trigger::kOnEnter);
    scene->SetPosition(sensor, {20, 0, 0});
    EXPECT_EQ(Run(sensor, mover, 1).front(), trigger::kOnLeave);
}

TEST_F(TriggerTest, TriggerShapeDoesNotPushOrStopBodies) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({-4, 0, 0});
    Run(sensor, mover, 90);
    EXPECT_NEAR(scene->LinearVelocity(mover).x, 6.0f, 1e-4f);
    EXPECT_NEAR(scene->Position(mover).x, -4.0f + 6.0f * 1.5f, 1e-3f);
}

TEST_F(TriggerTest, TriggerOnAMovingBodyFollowsIt) {
    // A craft-like body with a sensor sphere flies at a resting box: it enters its sensor first.
    Collide(5, 10);
    BodyDesc craft = Body(BodyKind::Dynamic, {-10, 0, 0}, {Box({0.5f, 0.5f, 0.5f}, 5), Sphere(3, 10, kAllTrigger)});
    craft.gravity = false;
    craft.linearVelocity = {6, 0, 0};
    const BodyId mover = scene->CreateBody(craft);
    const BodyId target = scene->CreateBody(Floating({0, 0, 0}, Box({0.5f, 0.5f, 0.5f}, 5)));
    std::size_t enter = 0;
    const std::vector<std::uint16_t> s = Run(mover, target, 60);
    while (enter < s.size() && s[enter] != trigger::kOnEnter) ++enter;
    // The sensor's edge (x + 3) meets the box's side (x -0.5) after 6.5 / 6 s: step 65 > 60,
    // so nothing yet; one more second brings it.
    EXPECT_EQ(enter, s.size());
    const std::vector<std::uint16_t> later = Run(mover, target, 15);
    EXPECT_NE(std::find(later.begin(), later.end(), trigger::kOnEnter), later.end());
}

TEST_F(TriggerTest, IgnoredPairNeverTriggers) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({0, 0, 0}, {});
    scene->IgnorePair(mover, sensor);  // a projectile and the craft that fired it
    for (std::uint16_t status : Run(sensor, mover, 3)) EXPECT_EQ(status, 0);
}

TEST_F(TriggerTest, DestroyedBodyLeavesNoReport) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({0, 0, 0}, {});
    Run(sensor, mover, 2);
    scene->DestroyBody(mover);
    for (const StepReports& step : Steps(2)) EXPECT_TRUE(step.triggers.empty());
}

// Damage per second counts on one report per step, however many sub-steps the step ran, and a
// step shorter than a sub-step still reports.
TEST_F(TriggerTest, OneStayReportPerStepWhateverTheSubSteps) {
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({0, 0, 0}, {});
    ASSERT_EQ(Run(sensor, mover, 1).front(), trigger::kOnEnter);
    // The short steps run a sub-step or none, as the fixed-step accumulator falls.
    for (const float dt : {0.05f, 0.1f, 0.0125f, 0.0125f}) {
        const StepReports step = Step(dt);
        if (dt > kTick) EXPECT_GE(step.subSteps, 2) << dt;
        ASSERT_EQ(step.triggers.size(), 1u) << dt;
        EXPECT_EQ(step.triggers[0].status, trigger::kOnStay);
    }
}

// A pickup that was taken: its solid part lets bodies pass, its trigger part still reports.
TEST_F(TriggerTest, ResponseOffLetsABodyPassWhileTheTriggerReports) {
    Collide(1, 5);
    const BodyId sensor = AddTrigger();
    const BodyId mover = AddMover({-4, 0, 0});
    scene->SetResponseEnabled(sensor, false);
    const std::vector<std::uint16_t> s = Run(sensor, mover, 90);
    EXPECT_NE(std::find(s.begin(), s.end(), trigger::kOnEnter), s.end());
    EXPECT_GT(std::count(s.begin(), s.end(), trigger::kOnStay), 30);
    EXPECT_NEAR(scene->Position(mover).x, -4.0f + 6.0f * 1.5f, 1e-3f);
    // Response back on: the solid sphere stops the next body.
    scene->SetResponseEnabled(sensor, true);
    const BodyId second = AddMover({-4, 0, 0});
    Run(sensor, second, 90);
    EXPECT_LT(scene->Position(second).x, -2.0f);
}

}  // namespace
}  // namespace physics_test
