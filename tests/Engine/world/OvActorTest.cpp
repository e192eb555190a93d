/*
 * Each test drives an actor through its public setters and fields, lets one step run, and then
 * checks both sides of the boundary. SyncPhysics is the step for physics, with a FakeBody
 * recording what is sent and supplying what is read back; Initialize and CopyTo are the steps for
 * models, with a FakeWorldHost alive beforehand. Setters only mark a pose or velocity as pending,
 * and the following sync sends it and clears the marks. Matrices, scale, parenting, the fall limit
 * and visibility are checked on the actor alone or in a small world.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorld.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares unequal even to itself, so the checks below either compare with the value that
// replaces it or call std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The rows are the actor's x, y and z axes. Only these three are set, so a caller that needs a
// particular position sets the translation itself.
OvMatrix Rows(const OvVector3& x, const OvVector3& y, const OvVector3& z)
{
    OvMatrix m;
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, z);
    return m;
}

// The tolerance is absolute and applies to each component. It is needed after turns by kOvPi / 2,
// whose cosine comes out as a tiny residue instead of exactly zero.
void ExpectNear(const OvVector3& actual, const OvVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// SetPosition and SetRotation each drop the other's pending push, so the last call wins: position
// then rotation sends 0 positions and 1 rotation. Code that needs both in one frame has to use
// SetPositionAndRotation or SetLocalMatrix, which leave both pending.
TEST(OvActorTest, PositionThenRotationInOneFramePushesOnlyTheRotation)
{
    const OvMatrix quarterTurn = OvMatrixRotationY(kOvPi / 2);
    struct Case
    {
        const char* what;
        void (*change)(OvActor&, const OvMatrix&);
        int positions, rotations;
    };
    const Case cases[] = {
        {"position then rotation", [](OvActor& a, const OvMatrix& r) { a.SetPosition(1, 2, 3), a.SetRotation(r); }, 0, 1},
        {"rotation then position", [](OvActor& a, const OvMatrix& r) { a.SetRotation(r), a.SetPosition(1, 2, 3); }, 1, 0},
        {"position and rotation", [](OvActor& a, const OvMatrix& r) { a.SetPositionAndRotation(1, 2, 3, r); }, 1, 1},
        {"local matrix", [](OvActor& a, const OvMatrix& r) { a.SetLocalMatrix(r); }, 1, 1},
    };
    for (const Case& c : cases)
    {
        OvActor actor;
        // The constructor attaches the body to the actor; no other line links the two.
        FakeBody* body = new FakeBody(&actor);
        c.change(actor, quarterTurn);
        actor.SyncPhysics(false);
        EXPECT_EQ(body->positionsSent, c.positions) << c.what;
        EXPECT_EQ(body->orientationsSent, c.rotations) << c.what;
        // One sync leaves neither push pending, so a second sync does not send the same pose
        // again.
        EXPECT_FALSE(actor.positionPush || actor.rotationPush) << c.what;
    }

    OvActor fixedBody;
    // With staticBody set, the same call that sends 1 and 1 in the table above sends nothing at
    // all.
    fixedBody.staticBody = 1;
    FakeBody* body = new FakeBody(&fixedBody);
    fixedBody.SetPositionAndRotation(1, 2, 3, quarterTurn);
    fixedBody.SyncPhysics(false);
    EXPECT_EQ(body->positionsSent + body->orientationsSent, 0);
}

TEST(OvActorTest, SyncPhysicsNeverLetsANaNThrough)
{
    // Pushed: velocities and an orientation built from broken axes.
    OvActor pushed;
    FakeBody* sent = new FakeBody(&pushed);
    // The replacement works per component: (NaN, 2, NaN) becomes (0, 2, 0), so one bad component
    // does not cost the good ones.
    pushed.SetLinearVelocity(kNaN, 2.0f, kNaN);
    pushed.SetAngularVelocity(1.0f, kNaN, 3.0f);
    pushed.SetRotation(Rows({kNaN, 0, 0}, {0, kNaN, 0}, {0, 0, kNaN}));
    pushed.SyncPhysics(false);
    EXPECT_EQ(sent->sentLinear, OvVector3(0, 2, 0));
    EXPECT_EQ(sent->sentAngular, OvVector3(1, 0, 3));
    // The actor's own fields are cleaned as well as the sent copies. Otherwise the NaN would stay
    // in the actor and spread to whatever reads the velocity next.
    EXPECT_EQ(pushed.linearVelocity, OvVector3(0, 2, 0));
    EXPECT_EQ(pushed.angularVelocity, OvVector3(1, 0, 3));
    EXPECT_FALSE(std::isnan(sent->sentOrientation.x) || std::isnan(sent->sentOrientation.y) ||
                 std::isnan(sent->sentOrientation.z) || std::isnan(sent->sentOrientation.w));

    // Pulled: everything the body answers is a NaN.
    OvActor pulled;
    FakeBody* body = new FakeBody(&pulled);
    body->orientation = OvQuaternion(kNaN, kNaN, kNaN, kNaN);
    body->position = OvVector3(kNaN, 5.0f, kNaN);
    body->linear = OvVector3(kNaN, kNaN, kNaN);
    body->angular = OvVector3(kNaN, 1.0f, kNaN);
    // Nothing is pending on this actor, so true makes the sync read pose and velocities from the
    // body. The position (NaN, 5, NaN) arrives as (0, 5, 0).
    pulled.SyncPhysics(true);
    EXPECT_EQ(pulled.linearVelocity, OvVector3(0, 0, 0));
    EXPECT_EQ(pulled.angularVelocity, OvVector3(0, 1, 0));
    EXPECT_EQ(pulled.GetWorldPosition(), OvVector3(0, 5, 0));
    // The quaternion became (0, 0, 0, 1): the identity rotation.
    EXPECT_EQ(pulled.GetRotationMatrix(), OvMatrix::Identity());
}

// A pending value takes precedence over the body's. The velocity set on the actor is sent and
// survives, while the body's own (1, 1, 1) is ignored; the pose has nothing pending and is taken
// from the body.
TEST(OvActorTest, PulledPoseRebuildsTheMatricesAndKeepsPendingPushes)
{
    OvActor actor;
    FakeBody* body = new FakeBody(&actor);
    body->orientation = OvQuaternionRotationAxis({0, 1, 0}, kOvPi / 2);
    body->position = OvVector3(7, 8, 9);
    body->linear = OvVector3(1, 1, 1);
    actor.SetLinearVelocity(0, 0, 4);  // pending: sent, not read back
    actor.SyncPhysics(true);
    EXPECT_EQ(body->sentLinear, OvVector3(0, 0, 4));
    EXPECT_EQ(actor.linearVelocity, OvVector3(0, 0, 4));
    EXPECT_EQ(actor.GetWorldPosition(), OvVector3(7, 8, 9));
    // The rotation has passed through a quaternion and back into a matrix, so its row is compared
    // with a tolerance, unlike the position, which is copied over exactly.
    ExpectNear(actor.GetLocalMatrix().Row(2), OvMatrixRotationY(kOvPi / 2).Row(2));

    OvActor withoutBody;
    withoutBody.SetPosition(1, 1, 1);
    withoutBody.SyncPhysics(true);
    EXPECT_TRUE(withoutBody.positionPush);  // nothing to send to: stays pending
}

// Small deviations are forgiven: 0.00003 on all three axes still counts as unit, while 0.0001 on
// one axis with 0.00001 on another does not. A scale of -1 is non-unit too, so mirroring is not
// lost.
TEST(OvActorTest, ScaleCountsAsNonUnitAboveTheThreshold)
{
    struct Case
    {
        OvVector3 scale;
        bool nonUnit;
    };
    const Case cases[] = {
        {{1, 1, 1}, false},
        {{1.00003f, 1.00003f, 1.00003f}, false},
        {{1.0001f, 1.0f, 1.00001f}, true},
        {{2, 1, 1}, true},
        {{-1, -1, -1}, true},
    };
    for (const Case& c : cases)
    {
        OvActor actor;
        actor.SetPosition(3, 4, 5);
        actor.SetScale(c.scale.x, c.scale.y, c.scale.z);
        EXPECT_EQ(actor.nonUnitScale != 0, c.nonUnit) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        // The addresses are compared, not the contents. With unit scale the render matrix is the
        // world matrix itself; only a non-unit scale gets a separate, scaled one.
        EXPECT_EQ(&actor.GetRenderMatrix() == &actor.GetWorldMatrix(), !c.nonUnit);
        EXPECT_EQ(actor.GetRenderMatrix().Translation(), OvVector3(3, 4, 5));
    }

    OvActor scaled;
    scaled.SetScale(2, 3, 4);
    // Scale multiplies whole rows, so the y axis (0, 1, 0) becomes (0, 3, 0).
    EXPECT_EQ(scaled.GetRenderMatrix().Row(1), OvVector3(0, 3, 0));
    // Flipping keeps last frame's matrix in the other buffer.
    const OvMatrix* before = &scaled.GetRenderMatrix();
    // After the flip the next rebuild writes to the other buffer. The pointer taken before
    // therefore still sees translation (0, 0, 0), while the current matrix has moved to (10, 0,
    // 0).
    scaled.FlipRenderBuffer();
    scaled.SetPosition(10, 0, 0);
    EXPECT_NE(&scaled.GetRenderMatrix(), before);
    EXPECT_EQ(before->Translation(), OvVector3(0, 0, 0));
    EXPECT_EQ(scaled.GetRenderMatrix().Translation(), OvVector3(10, 0, 0));
}

TEST(OvActorTest, ChildFollowsItsParentAndKeepsItsPlaceWhenDetached)
{
    OvActor parent;
    parent.SetPositionAndRotation(100, 0, 0, OvMatrixRotationY(kOvPi / 2));
    OvActor child;
    child.SetPosition(0, 0, 10);
    // Attaching leaves the local matrix alone: (0, 0, 10) is now read in the parent's space, so
    // the child's world position changes with this call.
    child.SetParent(&parent);
    const OvVector3 inWorld = child.GetWorldPosition();
    ExpectNear(inWorld, OvTransformCoord({0, 0, 10}, parent.GetWorldMatrix()));
    EXPECT_EQ(child.GetLocalMatrix().Translation(), OvVector3(0, 0, 10));

    // Detach does the opposite of SetParent: it keeps the world position and makes it the child's
    // own. The parent then moves to -500, and the explicit UpdateMatrices ensures that the check
    // reads a freshly built position.
    child.Detach();
    EXPECT_EQ(child.parent, nullptr);
    parent.SetPosition(-500, 0, 0);
    child.UpdateMatrices();
    ExpectNear(child.GetWorldPosition(), inWorld);
}

// At exactly -5000 the actor lives; just below it dies. Floats near 5000 are about 0.0005 apart,
// so -5000.001 is a distinct value and not rounded back to the limit.
TEST(OvActorTest, DynamicActorFallsOutOfTheWorldStrictlyBelowTheLimit)
{
    OvWorld world;
    for (float y : {-5000.0f, -5000.001f})
    {
        auto* actor = new OvActor;
        actor->modelFlag = 0;
        actor->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
        actor->SetPosition(0, y, 0);
        world.AddActor(actor);
        actor->Update();
        EXPECT_EQ(actor->IsDead(), y < -5000.0f) << y;
    }
    OvActor staticProp;
    // A static box far below the limit stays alive, since the fall rule concerns dynamic actors.
    staticProp.physicModel.physicsType = OvPhysicModel::kStaticBox;
    staticProp.SetPosition(0, -9000, 0);
    staticProp.Update();
    EXPECT_FALSE(staticProp.IsDead());
}

// FixRotation returns true when the axes were left as they were and false when it had to rebuild
// them. The most perpendicular pair is kept as the base and the remaining axes come from cross
// products.
TEST(OvActorTest, FixRotationRepairsBrokenAxesFromTheSoundestPair)
{
    struct Case
    {
        const char* what;
        OvMatrix axes;
        bool sound;
        OvMatrix expected;
    };
    // With s = sqrt(0.5), a row such as (s, 0, s) has length 1, so in the skewed cases only the
    // angle is wrong, not the length.
    const float s = std::sqrt(0.5f);
    // In "x skewed" the pair (x, y) is at a right angle as well, but (y, z) wins; from (x, y) the
    // result would keep the leaning x. The order in which ties are settled thus decides the
    // result, and changing it changes these expectations.
    const Case cases[] = {
        {"sound", OvMatrixRotationY(0.3f), true, OvMatrixRotationY(0.3f)},
        {"axes of length 2", Rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), false, OvMatrix::Identity()},
        // x leans into z; (y, z) is the sound pair, so x is rebuilt as y x z.
        {"x skewed", Rows({s, 0, s}, {0, 1, 0}, {0, 0, 1}), false, OvMatrix::Identity()},
        // z leans into y: (x, z) and (x, y) tie at a right angle and (x, z) wins, so y is
        // rebuilt as z x x and z as x x y.
        {"z skewed", Rows({1, 0, 0}, {0, 1, 0}, {0, s, s}), false, Rows({1, 0, 0}, {0, s, -s}, {0, s, s})},
    };
    for (const Case& c : cases)
    {
        OvActor actor;
        OvMatrix placed = c.axes;
        // The repair may replace the three axes but must keep the translation, which is checked
        // after each case.
        placed.SetTranslation({1, 2, 3});
        actor.SetLocalMatrix(placed);
        EXPECT_EQ(actor.FixRotation(true), c.sound) << c.what;
        for (int row = 0; row < 3; ++row)
            ExpectNear(actor.GetLocalMatrix().Row(row), c.expected.Row(row));
        EXPECT_EQ(actor.GetWorldPosition(), OvVector3(1, 2, 3)) << c.what;
    }

    // Without physics, force or the setting nothing is touched.
    OvActor idle;
    idle.hasPhysics = 0;
    idle.SetLocalMatrix(Rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}));
    // True here means that nothing was repaired, not that the axes are sound: they still have
    // length 2.
    EXPECT_TRUE(idle.FixRotation(false));
    EXPECT_EQ(idle.GetLocalMatrix().Row(0), OvVector3(2, 0, 0));
}

TEST(OvActorTest, InitializeLoadsTheModelOrTracesItsAbsence)
{
    FakeWorldHost host;
    // Only the override's name can be loaded from this host, so a model that appears proves which
    // of the two names was asked for.
    host.available = {"Maps.Props.Crate"};

    OvActor withModel;
    withModel.modelName = "Maps.Props.Plain";
    withModel.modelOverrideName = "Maps.Props.Crate";
    withModel.materialPresetIndex = 4;
    withModel.SetPosition(5, 0, 0);
    withModel.Initialize();
    ASSERT_NE(withModel.model, nullptr);
    auto* model = static_cast<FakeModel*>(withModel.model);
    EXPECT_EQ(model->name, "Maps.Props.Crate");  // the override wins
    EXPECT_EQ(model->preset, 4);
    // Both pointers start at the same matrix, so a new model has no movement between its previous
    // and current frame.
    EXPECT_EQ(model->current, &withModel.GetRenderMatrix());
    EXPECT_EQ(model->previous, &withModel.GetRenderMatrix());
    EXPECT_EQ(withModel.boundingRadius, 2.0f);
    EXPECT_EQ(withModel.initialRenderMatrix.Translation(), OvVector3(5, 0, 0));
    EXPECT_EQ(withModel.motionBlur, 1);  // a plain actor without physics
    EXPECT_EQ(withModel.hasPhysics, 0);

    // The capture has to exist before Initialize runs, since that is when the trace is written.
    OvDebugTraceCapture capture;
    OvActor missing;
    missing.modelName = "Maps.Props.Gone";
    missing.radiusOverride = 6.0f;
    missing.SetPosition(1, 2, 3);
    missing.Initialize();
    EXPECT_EQ(missing.model, nullptr);
    EXPECT_TRUE(capture.Contains("MISSING MODEL: Maps.Props.Gone"));
    // With no model to take bounds from, the sphere is centred on the actor's position and its
    // radius comes from radiusOverride.
    EXPECT_EQ(missing.boundingCentre, OvVector3(1, 2, 3));
    EXPECT_EQ(missing.boundingRadius, 6.0f);
}

TEST(OvActorTest, CopyToTakesTheSettingsButNotScaleOrName)
{
    FakeWorldHost host;
    OvActor source;
    source.model = new FakeModel("Maps.Props.Crate");
    source.name = "source";
    source.SetScale(2, 2, 2);
    source.SetPositionAndRotation(4, 5, 6, OvMatrixRotationX(0.5f));
    source.soundName = "Sounds.World.Hum";
    source.soundRange = 9.0f;
    source.kind = 12;
    source.userValue = 31;
    source.physicModel.physicsType = OvPhysicModel::kDynamicBox;
    source.teleportTargetName = "there";
    source.renderFlagB = 0;
    source.shadowFlag2 = 1;
    source.SetLinearVelocity(1, 2, 3);
    source.materialPresetIndex = 2;

    OvActor copy;
    copy.name = "copy";
    source.CopyTo(copy);
    ASSERT_NE(copy.model, nullptr);
    // The copy gets a model object of its own under the same resource name, so the two actors
    // never share one.
    EXPECT_NE(copy.model, source.model);
    EXPECT_EQ(copy.model->GetResourceName(), "Maps.Props.Crate");
    EXPECT_EQ(copy.name, "copy");
    EXPECT_EQ(copy.scale, OvVector3(1, 1, 1));
    // The local matrices match although the scales are 2 and 1: scale is kept outside the local
    // matrix and enters only the render matrix.
    EXPECT_EQ(copy.GetLocalMatrix(), source.GetLocalMatrix());
    // The copied pose is marked pending, so a body attached to the copy receives it at the next
    // SyncPhysics.
    EXPECT_TRUE(copy.positionPush && copy.rotationPush);
    EXPECT_EQ(copy.soundName, "Sounds.World.Hum");
    EXPECT_EQ(copy.soundRange, 9.0f);
    EXPECT_EQ(copy.kind, 12);
    EXPECT_EQ(copy.userValue, 31);
    EXPECT_EQ(copy.physicModel.physicsType, OvPhysicModel::kDynamicBox);
    EXPECT_EQ(copy.teleportTargetName, "there");
    EXPECT_EQ(copy.renderFlagB, 0);
    EXPECT_EQ(copy.shadowFlag2, 1);
    EXPECT_EQ(copy.linearVelocity, OvVector3(1, 2, 3));
    EXPECT_EQ(copy.materialPresetIndex, 2);
}

TEST(OvActorTest, DescriptionIsTheHashAndTheId)
{
    OvActor actor;
    actor.id = 3;
    EXPECT_EQ(actor.GetDescription(), "#3");
    actor.id = 17;
    EXPECT_EQ(actor.GetDescription(), "#17");
}

TEST(OvActorTest, VisibilityFadesInAndOut)
{
    OvTimer::Get().frameTimeF = 0.25f;
    OvActor actor;
    auto* model = new FakeModel("Maps.Props.Crate");
    actor.model = model;
    // One call moves the opacity by frame time times rate: 0.25 x 2 = 0.5. The second call reaches
    // 0, and only then is the actor made invisible.
    actor.FadeVisibility(false, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(model->opacity, 0.5f);
    EXPECT_EQ(actor.visible, 1);
    actor.FadeVisibility(false, 1.0f, 2.0f);
    EXPECT_EQ(model->opacity, 0.0f);
    EXPECT_EQ(actor.visible, 0);
    // The first call towards visible only switches the actor on; the opacity starts to rise with
    // the next one. Six more calls overshoot 1 even at 0.25 each, so the exact 1.0 shows that it
    // is capped.
    actor.FadeVisibility(true, 1.0f, 2.0f);
    EXPECT_EQ(actor.visible, 1);
    EXPECT_EQ(model->opacity, 0.0f);
    for (int i = 0; i < 6; ++i)
        actor.FadeVisibility(true, 1.0f, 2.0f);
    EXPECT_EQ(model->opacity, 1.0f);
    // The timer is shared by the whole process, so the frame time is put back to zero for the
    // tests that follow.
    OvTimer::Get().frameTimeF = 0.0f;
}

}  // namespace
