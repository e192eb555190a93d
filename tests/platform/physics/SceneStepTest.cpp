// Stepping: a body comes to rest on the ground, sub-step counts, the worker step, bad input.
#include <string>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

using StepTest = SceneTest;

// The box has half height 1, so its centre rests at y = 1. The drop of 4 units takes about 0.9 s,
// and 240 ticks give 4 s, which leaves time to settle.
TEST_F(StepTest, FallingBoxComesToRestOnTheGround) {
    Collide(0, 0);
    AddGround();
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 5, 0}, {Box({1, 1, 1})}));
    Steps(240);
    const Vec3 p = scene->Position(box);
    EXPECT_NEAR(p.y, 1.0f, 0.06f);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(scene->LinearVelocity(box).y, 0.0f, 0.05f);
}

// Same setup without Collide(0, 0). Two seconds of free fall cover about 19.6 units, taking the
// box from 5 to roughly -14.6, well past the limit of -5.
TEST_F(StepTest, WithoutTheGroupPairTheBoxFallsThrough) {
    AddGround();
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 5, 0}, {Box({1, 1, 1})}));
    std::size_t contacts = 0;
    for (const StepReports& r : Steps(120)) contacts += r.contacts.size();
    EXPECT_LT(scene->Position(box).y, -5.0f);
    EXPECT_EQ(contacts, 0u);
}

// The count is the whole ticks that fit in dt, capped at 16: 0.0625 s is 3.75 ticks and gives 3,
// 0.26 s is 15.6 and gives 15, while 0.5 s is 30 and is cut to 16.
TEST_F(StepTest, SubStepsFollowTheFixedStepAndItsLimit) {
    struct Case {
        float dt;
        int subSteps;
    } const cases[] = {{kTick, 1}, {0.5f, 16}, {0.0f, 0}, {kTick * 0.5f, 0}, {0.0625f, 3}, {0.26f, 15}};
    for (const Case& c : cases) {
        // A new scene for each case keeps the unused remainder of one dt from adding a sub-step to
        // the next.
        auto fresh = CreateScene(SyncConfig());
        fresh->BeginStep(c.dt);
        EXPECT_EQ(fresh->EndStep().subSteps, c.subSteps) << "dt " << c.dt;
    }
    // Half ticks add up: the second one runs the sub-step.
    EXPECT_EQ(Step(kTick * 0.5f).subSteps, 0);
    // The small extra time keeps float rounding from leaving the sum of the two halves just short
    // of a full tick.
    EXPECT_EQ(Step(kTick * 0.5f + 1e-5f).subSteps, 1);
}

TEST(StepVariable, VariableSteppingRunsOneStepOfTheWholeTime) {
    SceneConfig config = SyncConfig();
    config.variableTimestep = true;
    auto scene = CreateScene(config);
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 0, 0}, {Box({1, 1, 1})}));
    scene->BeginStep(0.5f);
    // The same 0.5 s hits the cap of 16 sub-steps under fixed stepping; here it must be a single
    // step.
    EXPECT_EQ(scene->EndStep().subSteps, 1);
    // One explicit Euler step of 0.5 s: v = g t, then x = v t.
    EXPECT_NEAR(scene->LinearVelocity(box).y, -9.81f * 0.5f, 1e-3f);
    // The position uses the velocity already updated in this step: -9.81 * 0.5 * 0.5 = -2.4525.
    // Using the velocity from before the step would leave the box at 0.
    EXPECT_NEAR(scene->Position(box).y, -9.81f * 0.25f, 1e-3f);
}

// The same scene stepped on the worker and on the calling thread ends bitwise equal.
TEST(StepWorker, WorkerStepGivesTheSameResultAsACallingThreadStep) {
    // Builds the whole scene from scratch on each call, so the two runs differ in nothing but
    // asyncStep. Bodies are created in the same order both times.
    const auto run = [](bool async) {
        SceneConfig config;
        config.asyncStep = async;
        auto scene = CreateScene(config);
        scene->SetGroupCollision(0, 0, true);
        const TriangleList ground = Ground(4, 40);
        const MeshId mesh = scene->CreateMesh(ground.positions, ground.indices);
        scene->CreateBody(Body(BodyKind::Static, {}, {MeshShape(mesh)}));
        std::vector<BodyId> boxes;
        // Neighbours are offset by 0.7 in x and 0.3 in z, less than the box width of 1, so their
        // footprints overlap and boxes can land on one another as well as on the ground.
        for (int i = 0; i < 4; ++i) {
            BodyDesc desc = Body(BodyKind::Dynamic, {float(i) * 0.7f, 2.0f + 2.5f * float(i), 0.3f * float(i)},
                                 {Box({0.5f, 0.5f, 0.5f})});
            desc.angularVelocity = {0.3f, float(i), 0.1f};
            boxes.push_back(scene->CreateBody(desc));
        }
        std::size_t reports = 0;
        for (int i = 0; i < 200; ++i) {
            scene->BeginStep(kTick);
            reports += scene->EndStep().contacts.size();
        }
        std::vector<float> state;
        for (BodyId b : boxes) {
            const Matrix pose = scene->GlobalPose(b);
            // Appends all 16 floats of the 4 x 4 matrix, rotation included, so a drift in
            // orientation shows up too.
            state.insert(state.end(), &pose.m[0][0], &pose.m[0][0] + 16);
            const Vec3 v = scene->LinearVelocity(b);
            state.insert(state.end(), {v.x, v.y, v.z});
        }
        // The contact total joins the floats so that one comparison covers it; a float holds whole
        // numbers exactly up to 2^24.
        state.push_back(float(reports));
        return state;
    };
    const std::vector<float> sync = run(false);
    const std::vector<float> async = run(true);
    // Must stop the test on a mismatch, since the loop indexes both vectors by the length of the
    // first.
    ASSERT_EQ(sync.size(), async.size());
    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, and a NaN
    // matches only the same NaN pattern.
    for (std::size_t i = 0; i < sync.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sync[i]), std::bit_cast<std::uint32_t>(async[i])) << i;
}

TEST(StepWorker, CallsDuringARunningStepWaitForIt) {
    auto scene = CreateScene(SceneConfig{});
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 0, 0}, {Box({1, 1, 1})}));
    scene->BeginStep(kTick);
    const float y = scene->Position(box).y;  // waits, then reads the stepped pose
    EXPECT_FALSE(scene->StepRunning());
    EXPECT_LT(y, 0.0f);
    // Reading the position finished the step but did not use up its reports; they stay until
    // EndStep takes them.
    EXPECT_EQ(scene->EndStep().subSteps, 1);
    EXPECT_EQ(scene->EndStep().subSteps, 0);  // nothing more to collect
}

// Collects trace lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to clear it before `lines` goes away, and a copy would not receive anything.
class TraceCapture {
public:
    TraceCapture() {
        SetTraceSink([this](std::string_view text) { lines.emplace_back(text); });
    }
    ~TraceCapture() { SetTraceSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(StepInput, BadConfigAndStepTimesAreTracedAndReplaced) {
    // Has to exist before CreateScene, because the config problems are traced while the scene is
    // being created.
    TraceCapture trace;
    SceneConfig config = SyncConfig();
    config.maxTimestep = -1.0f;
    config.maxIterations = 0;
    config.gravity = {0, NAN, 0};
    auto scene = CreateScene(config);
    // One NaN component replaces the whole gravity vector with the default, not just that
    // component.
    EXPECT_EQ(scene->Gravity(), (Vec3{0, -9.81f, 0}));
    // One line for each bad field: maxTimestep, maxIterations and gravity.
    EXPECT_EQ(trace.lines.size(), 3u);
    scene->BeginStep(NAN);
    EXPECT_EQ(scene->EndStep().subSteps, 0);
    scene->BeginStep(0.5f);
    scene->BeginStep(0.5f);  // the first is not collected yet
    // 16 is the cap for a single step, so the second BeginStep did not add its time to the result.
    EXPECT_EQ(scene->EndStep().subSteps, 16);
    // Two more than before: the NaN step time and the BeginStep issued while another was
    // uncollected.
    EXPECT_EQ(trace.lines.size(), 5u);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Each kind of shape, dropped on the ground, comes to rest at the height its size says.
TEST_F(StepTest, EveryShapeKindRestsAtItsHeight) {
    Collide(0, 0);
    scene->CreateBody(Body(BodyKind::Static, {0, -1, 0}, {Box({50, 1, 50})}));
    // A cube of half size 0.5 as a mesh, for the convex and the moving triangle-mesh shapes.
    std::vector<Vec3> corners;
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
    // (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Two triangles per side, wound to face outwards: 0, 2, 1 lies in the z = -0.5 side and its
    // normal points to -z. Renumbering the corners means rewriting this list.
    const std::vector<std::uint32_t> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    const MeshId cube = scene->CreateMesh(corners, faces);
    ShapeDesc capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    // The height leaves out the round ends: 1 plus two radii of 0.5 is 2 overall, which puts the
    // resting centre at 1.0.
    capsule.height = 1.0f;
    ShapeDesc convex = MeshShape(cube);
    convex.kind = ShapeKind::Convex;
    // restHeight is the distance from the body's origin to its lowest point. For the two-box body
    // the taller box decides, with half height 2.
    struct Case {
        const char* what;
        std::vector<ShapeDesc> shapes;
        float restHeight;
        float tolerance;
    } const cases[] = {
        {"box", {Box({1, 1, 1})}, 1.0f, 0.05f},
        {"sphere", {Sphere(0.5f)}, 0.5f, 0.05f},
        {"capsule standing on y", {capsule}, 1.0f, 0.05f},
        {"convex hull", {convex}, 0.5f, 0.06f},
        {"moving triangle mesh", {MeshShape(cube)}, 0.5f, 0.1f},
        {"two boxes in one body", {Box({1, 1, 1}), Box({0.5f, 2, 0.5f})}, 2.0f, 0.06f},
    };
    // Bodies stand 6 units apart from x = -15 to 15, so none touches another and all stay above
    // the 100-unit floor, whose top is at y = 0.
    std::vector<BodyId> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        bodies.push_back(scene->CreateBody(
            Body(BodyKind::Dynamic, {float(i) * 6.0f - 15.0f, 4, 0}, cases[i].shapes)));
    Steps(300);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(bodies[i], 0u) << cases[i].what;
        EXPECT_NEAR(scene->Position(bodies[i]).y, cases[i].restHeight, cases[i].tolerance)
            << cases[i].what;
    }
}

}  // namespace
}  // namespace physics_test
