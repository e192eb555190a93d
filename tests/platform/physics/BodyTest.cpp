// Bodies: moving kinematic and dynamic bodies, sleeping and waking with their reports, velocity
// changes, gravity, continuous collision, materials, stale ids and refused descriptions.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

using BodyTest = SceneTest;

TEST_F(BodyTest, KinematicMovesWithTheNextStepDynamicAtOnce) {
    // Neither body has been stepped when the two positions are read below. The kinematic move is
    // still only a pending target, so the body reads its old place, while the dynamic body has
    // already been put at its new one.
    const BodyId kinematic = scene->CreateBody(Body(BodyKind::Kinematic, {}, {Box({1, 1, 1})}));
    const BodyId dynamic = scene->CreateBody(Floating({0, 10, 0}));
    scene->SetPosition(kinematic, {5, 0, 0});
    scene->SetPosition(dynamic, {5, 10, 0});
    EXPECT_EQ(scene->Position(kinematic), (Vec3{0, 0, 0}));
    EXPECT_EQ(scene->Position(dynamic), (Vec3{5, 10, 0}));
    Step();
    EXPECT_NEAR(scene->Position(kinematic).x, 5.0f, 1e-4f);
    // The move took one tick, so the body had the velocity of it.
    EXPECT_NEAR(scene->LinearVelocity(kinematic).x, 5.0f / kTick, 1.0f);
}

TEST_F(BodyTest, MovingKinematicBodyPushesADynamicOne) {
    Collide(0, 0);
    const BodyId pusher = scene->CreateBody(Body(BodyKind::Kinematic, {-3, 0, 0}, {Box({1, 1, 1})}));
    const BodyId box = scene->CreateBody(Floating({0, 0, 0}));
    for (int i = 1; i <= 60; ++i) {
        // The target advances 0.1 a tick, from -3 to 3 over the 60 steps. The box spans x = -1 to
        // 1 and the pusher's front face starts at -2, so they meet after about ten steps, and the
        // last target puts that face at x = 4.
        scene->SetPosition(pusher, {-3.0f + 0.1f * float(i), 0, 0});
        Step();
    }
    EXPECT_GT(scene->Position(box).x, 2.0f);
}

TEST_F(BodyTest, BodyMadeAsleepStaysUntilItsVelocityIsSet) {
    BodyDesc desc = Body(BodyKind::Dynamic, {0, 10, 0}, {Box({1, 1, 1})});
    desc.startAsleep = true;
    const BodyId box = scene->CreateBody(desc);
    EXPECT_TRUE(scene->IsSleeping(box));
    Steps(30);
    // Exact comparison is meant: a sleeping body is not moved at all, whereas 30 ticks of gravity
    // would have lowered it by more than a unit.
    EXPECT_EQ(scene->Position(box).y, 10.0f);
    scene->SetLinearVelocity(box, {1, 0, 0});
    EXPECT_FALSE(scene->IsSleeping(box));
    Steps(30);
    // 30 ticks at 1 unit/s cover about 0.5.
    EXPECT_GT(scene->Position(box).x, 0.4f);
    EXPECT_LT(scene->Position(box).y, 9.0f);  // and gravity acts again
}

TEST_F(BodyTest, SleepAfterRestAndWakeAfterAnImpulseAreReportedOnce) {
    Collide(0, 0);
    AddGround();
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 1.5f, 0}, {Box({1, 1, 1})}));
    std::vector<BodyId> slept, woke;
    // The reports of all 180 steps are gathered, so a repeated sleep report would make the list
    // longer than the single entry expected below.
    for (const StepReports& step : Steps(180)) {
        slept.insert(slept.end(), step.fellAsleep.begin(), step.fellAsleep.end());
        woke.insert(woke.end(), step.wokeUp.begin(), step.wokeUp.end());
    }
    EXPECT_EQ(slept, std::vector<BodyId>{box});
    // The body was created awake, and that start does not count as waking up.
    EXPECT_TRUE(woke.empty());
    scene->AddImpulse(box, {0, 100, 0}, false);  // mass 10: 10 units/s up
    EXPECT_NEAR(scene->LinearVelocity(box).y, 10.0f, 1e-4f);
    // The impulse changed the velocity at once, but the waking is reported by the step that
    // follows it.
    const StepReports next = Step();
    EXPECT_EQ(next.wokeUp, std::vector<BodyId>{box});
    // The resting centre is at y = 1, and one tick at 10 units/s lifts it by about 0.16.
    EXPECT_GT(scene->Position(box).y, 1.1f);
}

TEST_F(BodyTest, PutToSleepStopsTheBodyAndWakeUpLetsItGo) {
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 10, 0}, {Box({1, 1, 1})}));
    // Ten steps of falling give the body a velocity, so the zero read after PutToSleep shows that
    // the call cleared it.
    Steps(10);
    scene->PutToSleep(box);
    EXPECT_EQ(scene->LinearVelocity(box), Vec3{});
    const float y = scene->Position(box).y;
    Steps(10);
    EXPECT_EQ(scene->Position(box).y, y);
    scene->WakeUp(box, 0.4f);
    Steps(10);
    EXPECT_LT(scene->Position(box).y, y);
}

TEST_F(BodyTest, SmoothVelocityChangeIsSpreadOverTheSubSteps) {
    const BodyId sharp = scene->CreateBody(Floating({0, 0, 0}));
    const BodyId smooth = scene->CreateBody(Floating({0, 0, 10}));
    scene->AddVelocityChange(sharp, {8, 0, 0}, false);
    scene->AddVelocityChange(smooth, {8, 0, 0}, true);
    EXPECT_EQ(scene->LinearVelocity(smooth), Vec3{});  // nothing before the step
    // One call covering four ticks has to run as four sub-steps, because the smooth change of 8 is
    // handed out in equal parts of 2. The sharp body has the full 8 from the first sub-step and
    // covers 4 * 8 / 60.
    EXPECT_EQ(Step(4 * kTick).subSteps, 4);
    EXPECT_NEAR(scene->LinearVelocity(sharp).x, 8.0f, 1e-4f);
    EXPECT_NEAR(scene->LinearVelocity(smooth).x, 8.0f, 1e-4f);
    // Over four sub-steps the smooth body reached 2, 4, 6, 8: it covered 20 / 60 of a unit.
    EXPECT_NEAR(scene->Position(sharp).x, 32.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(scene->Position(smooth).x, 20.0f / 60.0f, 1e-3f);
    Step();  // spent: the next step adds nothing more
    EXPECT_NEAR(scene->LinearVelocity(smooth).x, 8.0f, 1e-4f);
}

TEST_F(BodyTest, AngularVelocityChangeAddsToTheSpin) {
    const BodyId box = scene->CreateBody(Floating({0, 0, 0}));
    scene->SetAngularVelocity(box, {0, 1, 0});
    // The change is added to the spin of 1 set before and does not replace it, hence 3 about y.
    scene->AddAngularVelocityChange(box, {0, 2, 0}, false);
    EXPECT_NEAR(scene->AngularVelocity(box).y, 3.0f, 1e-5f);
}

TEST_F(BodyTest, GravitySwitch) {
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 0, 0}, {Box({1, 1, 1})}));
    scene->SetGravityEnabled(box, false);
    Steps(30);
    EXPECT_EQ(scene->Position(box).y, 0.0f);
    // By now the body has stood still for 30 steps. Switching gravity on must set it moving again
    // even if it went to sleep meanwhile; 30 ticks of free fall are about 1.27 units.
    scene->SetGravityEnabled(box, true);
    Steps(30);
    EXPECT_LT(scene->Position(box).y, -1.0f);
}

TEST_F(BodyTest, KinematicSwitchHoldsAndReleasesADynamicBody) {
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 0, 0}, {Box({1, 1, 1})}));
    scene->SetKinematic(box, true);
    EXPECT_EQ(scene->Kind(box), BodyKind::Kinematic);
    Steps(30);
    // While switched to kinematic the body has no target to go to, so it must not drift at all and
    // the comparison can be exact.
    EXPECT_EQ(scene->Position(box).y, 0.0f);
    scene->SetKinematic(box, false);
    EXPECT_EQ(scene->Kind(box), BodyKind::Dynamic);
    Steps(30);
    EXPECT_LT(scene->Position(box).y, -1.0f);
}

TEST_F(BodyTest, KinematicSwitchOffGivesBackWhatTheBodyWasMadeAs) {
    const BodyId wall = scene->CreateBody(Body(BodyKind::Static, {}, {Box({1, 1, 1})}));
    const BodyId crane = scene->CreateBody(Body(BodyKind::Kinematic, {5, 0, 0}, {Box({1, 1, 1})}));
    // Each body is switched on and off again without a step between. The two end differently: the
    // one made static is static again, while the one made kinematic comes out dynamic and falls.
    for (BodyId id : {wall, crane}) scene->SetKinematic(id, true), scene->SetKinematic(id, false);
    EXPECT_EQ(scene->Kind(wall), BodyKind::Static);
    EXPECT_EQ(scene->Kind(crane), BodyKind::Dynamic);
    Steps(30);
    EXPECT_EQ(scene->Position(wall).y, 0.0f);
    EXPECT_LT(scene->Position(crane).y, -1.0f);
}

TEST_F(BodyTest, PoseRoundTripsInRowConvention) {
    // A quarter turn about y: x axis to -z, z axis to +x.
    Matrix pose = Matrix::Translated({1, 2, 3});
    // Each row holds the image of one axis: row 0 sends x to (0, 0, -1) and row 2 sends z to (1,
    // 0, 0). Row 1 and the translation stay as they were.
    pose.m[0][0] = 0, pose.m[0][2] = -1, pose.m[2][0] = 1, pose.m[2][2] = 0;
    const BodyId box = scene->CreateBody(Body(BodyKind::Static, {}, {Box({1, 1, 1})}));
    scene->SetGlobalPose(box, pose);
    const Matrix back = scene->GlobalPose(box);
    // Four rows by three columns cover the three axes and the translation in the last row; the
    // fourth column is not compared.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.m[r][c], pose.m[r][c], 1e-6f) << r << c;
    const Quat q = scene->Orientation(box);
    // q and -q describe the same rotation, so the sign of one component proves nothing. The
    // product y * w below keeps its sign under that flip: 0.707 * 0.707 = 0.5 for this turn, -0.5
    // for the opposite one.
    EXPECT_NEAR(std::abs(q.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.y * q.w, 0.5f, 1e-5f);  // positive turn about y
    // A ray along +x from the origin meets the box turned but at the same place.
    EXPECT_TRUE(scene->RaycastAny({1, 2, -5}, {0, 0, 1}, shapes::kStatic, 1, 10));
}

TEST_F(BodyTest, FastBodyNeedsItsSkeletonNotToPassAThinWall) {
    Collide(0, 0);
    for (bool skeleton : {false, true}) {
        // The wall is 0.1 thick, a fiftieth of what the bullet travels in one tick.
        const BodyId wall = scene->CreateBody(Body(BodyKind::Static, {0, 0, 5}, {Box({5, 5, 0.05f})}));
        const BodyId bullet = scene->CreateBody(Floating({0, 0, 0}, Sphere(0.1f)));
        if (skeleton) scene->EnableCcdSkeleton(bullet, {-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, 0);
        scene->SetLinearVelocity(bullet, {0, 0, 300});  // 5 units a tick
        Steps(3);
        // One check serves both rounds: with the skeleton the bullet must still be in front of z =
        // 5, without it the bullet must not be.
        EXPECT_EQ(scene->Position(bullet).z < 5.0f, skeleton) << "skeleton " << skeleton;
        // Both bodies go away so that the second round meets a single wall and a single bullet.
        scene->DestroyBody(wall);
        scene->DestroyBody(bullet);
    }
}

TEST_F(BodyTest, ContactsUseTheAverageOfTheTwoMaterials) {
    Collide(0, 0);
    const std::uint16_t bouncy = scene->CreateMaterial({1.0f, 0.5f, 0.5f});
    // Index 0 is taken by the default material, which the ground below uses, so the first created
    // one gets 1.
    EXPECT_EQ(bouncy, 1);
    scene->CreateBody(Body(BodyKind::Static, {0, -1, 0}, {Box({20, 1, 20})}));
    const auto peakAfterBounce = [&](std::uint16_t material) {
        ShapeDesc ball = Sphere(0.5f);
        ball.material = material;
        // The ground's top is at y = 0 and the ball's radius is 0.5, so its lowest point starts 5
        // above the ground.
        const BodyId b = scene->CreateBody(Body(BodyKind::Dynamic, {0, 5.5f, 0}, {ball}));
        float peak = 0;
        bool bounced = false;
        for (int i = 0; i < 240; ++i) {
            Step();
            const float vy = scene->LinearVelocity(b).y;
            // The peak counts only once the ball has moved upwards; otherwise the starting height
            // of 5 would win.
            if (vy > 0.5f) bounced = true;
            if (bounced) peak = std::max(peak, scene->Position(b).y - 0.5f);
        }
        // The next ball falls at the same spot and must find it empty.
        scene->DestroyBody(b);
        return peak;
    };
    EXPECT_LT(peakAfterBounce(0), 0.1f);
    // Restitution (1 + 0) / 2: a drop of 5 comes back to about 5 / 4.
    EXPECT_NEAR(peakAfterBounce(bouncy), 1.25f, 0.4f);
}

TEST_F(BodyTest, StaleIdsAnswerTheDefaults) {
    const BodyId box = scene->CreateBody(Floating({1, 2, 3}));
    scene->SetUserData(box, this);
    EXPECT_EQ(scene->UserData(box), this);
    scene->DestroyBody(box);
    // Three kinds of id that name no body: a destroyed one, zero, and a number never handed out.
    // The setters must ignore them and the getters must answer defaults, not the destroyed box's
    // last values such as its position (1, 2, 3).
    for (BodyId id : {box, BodyId(0), BodyId(999)}) {
        scene->SetPosition(id, {5, 5, 5});
        scene->AddImpulse(id, {1, 1, 1}, true);
        scene->SetCollisionEnabled(id, true);
        scene->SetKinematic(id, true);
        scene->DestroyBody(id);
        EXPECT_FALSE(scene->Exists(id));
        EXPECT_EQ(scene->Position(id), Vec3{});
        EXPECT_EQ(scene->LinearVelocity(id), Vec3{});
        EXPECT_EQ(scene->AngularVelocity(id), Vec3{});
        EXPECT_EQ(scene->Orientation(id), Quat{});
        EXPECT_FALSE(scene->IsCollisionEnabled(id));
        EXPECT_FALSE(scene->IsSleeping(id));
        EXPECT_EQ(scene->UserData(id), nullptr);
        EXPECT_TRUE(scene->Shapes(id).empty());
    }
    Step();  // nothing left behind in the step's bookkeeping
}

TEST_F(BodyTest, BadDescriptionsAreRefusedOrRepairedWithATrace) {
    std::vector<std::string> traces;
    SetTraceSink([&](std::string_view text) { traces.emplace_back(text); });
    const TriangleList ground = Ground(1, 2);
    const std::uint32_t outOfRange[] = {0, 1, 99};
    // Two indices do not make a whole triangle.
    const std::uint32_t partial[] = {0, 1};
    EXPECT_EQ(scene->CreateMesh(ground.positions, outOfRange), 0u);
    EXPECT_EQ(scene->CreateMesh(ground.positions, partial), 0u);
    EXPECT_EQ(scene->CreateMesh({}, ground.indices), 0u);
    const Vec3 notFinite[] = {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}};
    // These indices are valid, so only the NaN vertex can be the reason for the refusal.
    const std::uint32_t one[] = {0, 1, 2};
    EXPECT_EQ(scene->CreateMesh(notFinite, one), 0u);
    EXPECT_EQ(scene->CreateBody(Body(BodyKind::Static, {}, {})), 0u);
    EXPECT_EQ(scene->CreateBody(Body(BodyKind::Static, {}, {Sphere(1, 0, 1)})), 0u);  // trigger only
    EXPECT_EQ(scene->CreateBody(Body(BodyKind::Static, {}, {MeshShape(42)})), 0u);
    // Four meshes and three bodies were refused, with exactly one trace each.
    EXPECT_EQ(traces.size(), 7u);

    // Sizes, mass, groups and poses that make no sense get defaults and the body is made.
    BodyDesc odd = Body(BodyKind::Dynamic, {}, {Box({-1, NAN, 0}, 40)});
    odd.mass = -3;
    odd.pose.m[0][0] = odd.pose.m[1][1] = odd.pose.m[2][2] = 0;  // no axes at all
    const BodyId body = scene->CreateBody(odd);
    EXPECT_NE(body, 0u);
    // Group 40 lies beyond the last group, 31, and falls back to 0.
    EXPECT_EQ(scene->Shapes(body).at(0).group, 0);
    EXPECT_EQ(scene->Orientation(body), Quat{});
    Step();
    EXPECT_TRUE(std::isfinite(scene->Position(body).y));
    // Repairs are traced as well, but how many traces they give is left open.
    EXPECT_GT(traces.size(), 7u);
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns.
    SetTraceSink(nullptr);
}

TEST_F(BodyTest, DebugViewDrawsTheShapesAsLines) {
    scene->CreateBody(Body(BodyKind::Static, {}, {Box({1, 1, 1})}));
    std::size_t lines = 0;
    scene->DrawDebug([&](Vec3 from, Vec3 to, std::uint32_t) {
        ++lines;
        // The box reaches from -1 to 1 on each axis; the 0.1 leaves room for rounding and small
        // offsets.
        EXPECT_LE(std::abs(from.x), 1.1f);
        EXPECT_LE(std::abs(to.y), 1.1f);
    }, true);
    EXPECT_GE(lines, 12u);  // a box's edges at least
}

}  // namespace
}  // namespace physics_test
