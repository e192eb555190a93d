/*
 * Checks what the camera derives from its position, direction, field of view and view context:
 * matrices, frustum planes and corners, and the history of past views. Tests usually change the
 * camera's fields or the context it was built on, call Update and compare the results. The context
 * is changed after construction and the camera is expected to notice, so the context has to
 * outlive it.
 */
#include "Engine/render/OvCamera.h"

#include "tests/Engine/render/OvExpectNear.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A 1024 x 768 screen with a camera at the origin looking down +z: fov 90 degrees, near 1, far 1000.
class OvCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.viewport = {0, 0, 1024, 768, 0, 1};
        context.backBufferWidth = 1024;
        context.backBufferHeight = 768;
        context.aspectRatio = 4.0f / 3.0f;
        camera = std::make_unique<OvCamera>(context);
        // At 90 degrees the y scale is 1 and the x scale 1 / (4/3) = 0.75. At depth 10 the view
        // thus reaches 10 units up and about 13.3 to the side, which the expected values below
        // rely on.
        camera->SetFov(kOvPi / 2);
        camera->Update();
    }

    // Declared before the camera, so it is destroyed after it.
    OvViewContext context;
    std::unique_ptr<OvCamera> camera;  // 96 KiB of history: kept off the stack
};

TEST_F(OvCameraTest, DefaultsAndTheDevicesAspectRatio)
{
    // No Update is called here: the constructor alone must leave a usable projection. The default
    // field of view is a quarter of pi, or 45 degrees.
    OvCamera fresh(context);
    EXPECT_FLOAT_EQ(fresh.fieldOfView, 0.7853982f);
    EXPECT_EQ(fresh.nearPlane, 1.0f);
    EXPECT_EQ(fresh.farPlane, 1000.0f);
    EXPECT_EQ(fresh.aspectRatio, 0.0f);
    // Aspect 0 takes the device's: x scale = y scale / aspect.
    EXPECT_NEAR(fresh.projection.m[0][0], fresh.projection.m[1][1] * 0.75f, 1e-5f);
}

TEST_F(OvCameraTest, PlanesPointInwardsInTheirOrder)
{
    const OvFrustum& f = camera->frustum;
    const float s = std::sqrt(0.5f);
    // With normals pointing inwards, dot(normal, p) + d is zero or more for a point inside. For
    // the near plane that is z - 1, and for the far plane 1000 - z.
    struct Case { OvFrustum::Plane plane; OvVector3 normal; float d; };
    const Case cases[] = {
        {OvFrustum::Near, {0, 0, 1}, -1},
        {OvFrustum::Far, {0, 0, -1}, 1000},
        {OvFrustum::Bottom, {0, s, s}, 0},
        {OvFrustum::Top, {0, -s, s}, 0},
        {OvFrustum::Left, {0.6f, 0, 0.8f}, 0},   // tan of the half-angle is 4/3 across
        {OvFrustum::Right, {-0.6f, 0, 0.8f}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plane);
        ExpectNear(f.planes[c.plane].Normal(), c.normal, 1e-4f);
        EXPECT_NEAR(f.planes[c.plane].d, c.d, 1e-2f);
    }
}

TEST_F(OvCameraTest, SphereCullingTable)
{
    // A sphere is hidden once its centre lies further outside some plane than its radius; touching
    // counts as visible. At z = 0.5 the near distance is -0.5, so radius 0.5 is seen and 0.49 is
    // not. For (-18, 0, 10) the left plane gives -10.8 + 8 = -2.8, within the radius of 5.
    struct Case { OvVector3 centre; float radius; bool visible; const char* what; };
    const Case cases[] = {
        {{0, 0, 10}, 1, true, "inside"},
        {{0, 0, -5}, 1, false, "behind the eye"},
        {{0, 0, 1200}, 10, false, "beyond the far plane"},
        {{0, 0, 1}, 2, true, "straddling the near plane"},
        {{0, 0, 0.5f}, 0.5f, true, "touching the near plane from outside"},
        {{0, 0, 0.5f}, 0.49f, false, "just short of the near plane"},
        {{0, 0, 1001}, 1, true, "touching the far plane from outside"},
        {{0, 0, 1}, 0, true, "a point on the near plane"},
        {{0, 0, 0.5f}, 0, false, "a point at half the near distance"},
        {{-30, 0, 10}, 1, false, "left of the view"},
        {{0, 30, 10}, 1, false, "above the view"},
        {{-18, 0, 10}, 5, true, "straddling the left plane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera->frustum.IsSphereVisible(c.centre, c.radius), c.visible) << c.what;
}

TEST_F(OvCameraTest, CornersUnprojectTheScreenInNestingOrder)
{
    const OvFrustum& f = camera->frustum;
    const float a = 4.0f / 3.0f;
    // x outermost, z innermost; screen y grows downwards, so y step 0 is the top edge.
    ExpectNear(f.corners[0], {-a, 1, 1});
    // A corner's index is 4 * x + 2 * y + z with steps of 0 or 1, so odd indices are on the far
    // plane. Coordinates there are a thousand times larger, hence the wider tolerance.
    ExpectNear(f.corners[1], {-a * 1000, 1000, 1000}, 0.5f);
    ExpectNear(f.corners[2], {-a, -1, 1});
    ExpectNear(f.corners[4], {a, 1, 1});
    ExpectNear(f.corners[7], {a * 1000, -1000, 1000}, 0.5f);
    ExpectNear(f.nearCentre, {0, 0, 1});
    ExpectNear(f.farCentre, {0, 0, 1000}, 0.5f);

    // The bounding sphere lies on the axis and holds every corner.
    EXPECT_NEAR(f.sphereCentre.x, 0, 1e-2f);
    EXPECT_NEAR(f.sphereCentre.y, 0, 1e-2f);
    for (const OvVector3& corner : f.corners)
        EXPECT_LE(OvDistance(corner, f.sphereCentre), f.sphereRadius);
    // Keeps the sphere from being needlessly large. Half the diagonal of the far face is already
    // about 1667, and this limit is about 1964.
    EXPECT_LT(f.sphereRadius, 1.01f * OvDistance(f.corners[0], f.corners[7]));
}

TEST_F(OvCameraTest, UnprojectFollowsAMovedCameraAndAnOffsetViewport)
{
    // Screen depth 0 is the near plane, one unit ahead, so a camera at x = 10 looking along +x
    // must give x = 11 at the centre of its viewport.
    camera->position = {10, 0, 0};
    camera->direction = {1, 0, 0};
    context.viewport = {100, 50, 824, 668, 0, 1};
    camera->Update();
    // The viewport's centre is the view's axis; the back buffer's centre is not.
    ExpectNear(OvUnproject({512, 384, 0}, context.viewport, camera->projection, camera->view, OvMatrix{}),
               {11, 0, 0});
    ExpectNear(camera->frustum.nearCentre, OvUnproject({512, 384, 0}, context.viewport, camera->projection,
                                                       camera->view, OvMatrix{}));
}

TEST_F(OvCameraTest, RotationRowsFaceTheCamera)
{
    camera->direction = OvNormalize({1, 0, 1});
    camera->up = OvNormalize({0, 1, -0.2f});  // tilted but not perpendicular: camera up is not normalised
    camera->Update();
    const OvMatrix& r = camera->cameraRotation;
    // Row 2 is the viewing direction, row 0 a unit vector across it and row 1 the cross product of
    // the two, so the rows stay perpendicular even with a tilted up vector.
    ExpectNear(r.Row(2), camera->direction);
    EXPECT_NEAR(OvLength(r.Row(0)), 1, 1e-5f);
    EXPECT_NEAR(OvDot(r.Row(0), camera->direction), 0, 1e-5f);
    ExpectNear(r.Row(1), OvCross(camera->direction, r.Row(0)));
    EXPECT_EQ(r.m[3][3], 1.0f);
    EXPECT_EQ(r.m[0][3], 0.0f);

    const OvMatrix& upright = camera->uprightCameraRotation;
    // The upright rotation ignores the camera's own up: row 0 is the cross product of the world's
    // y axis and the direction, and row 1 stays vertical.
    ExpectNear(upright.Row(0), OvNormalize({camera->direction.z, 0, -camera->direction.x}));
    ExpectNear(upright.Row(1), {0, 1, 0});
}

TEST_F(OvCameraTest, DirectionsAlongUpStayFinite)
{
    // The cross product of parallel vectors is zero, and normalising it would spread NaN through
    // the matrices. A substitute axis must still have unit length and be perpendicular to the
    // direction.
    struct Case { OvVector3 direction, up; };
    const Case cases[] = {
        {{0, 1, 0}, {0, 1, 0}},   // both rotations degenerate
        {{0, -1, 0}, {0, 0, 1}},  // only the upright one
        {{1, 0, 0}, {1, 0, 0}},   // only the camera one
    };
    for (const Case& c : cases)
    {
        camera->direction = c.direction;
        camera->up = c.up;
        camera->Update();
        for (const OvMatrix* m : {&camera->cameraRotation, &camera->uprightCameraRotation, &camera->view})
        {
            for (int row = 0; row < 3; ++row)
            {
                EXPECT_TRUE(std::isfinite(OvLength(m->Row(row))));
                EXPECT_NEAR(OvLength(m->Row(row)), 1, 1e-4f);
            }
        }
        EXPECT_NEAR(OvDot(camera->cameraRotation.Row(0), c.direction), 0, 1e-5f);
        EXPECT_NEAR(OvDot(camera->uprightCameraRotation.Row(0), c.direction), 0, 1e-5f);
    }
}

TEST_F(OvCameraTest, ProjectionFollowsTheDeviceOnlyWhenRebuilt)
{
    camera->aspectRatio = 0.0f;
    camera->SetFov(kOvPi / 2);
    const float xScale = camera->projection.m[0][0];
    // Without this flag, Update must leave the projection alone even though the context's aspect
    // ratio has changed.
    context.projectionRebuild = false;
    context.aspectRatio = 2.0f;
    camera->Update();
    EXPECT_EQ(camera->projection.m[0][0], xScale);

    const OvMatrix viewProjection = camera->viewProjection;
    // The setter rebuilds the projection at once and picks up the context's aspect ratio of 2 on
    // the way, giving an x scale of 1 / 2 = 0.5. The combined matrix is left for Update.
    camera->SetNearPlane(2.0f);
    EXPECT_NEAR(camera->projection.m[0][0], 0.5f, 1e-5f);
    EXPECT_EQ(camera->viewProjection, viewProjection) << "follows at the next update";

    context.aspectRatio = 1.0f;
    context.projectionRebuild = true;
    camera->Update();
    EXPECT_NEAR(camera->projection.m[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(camera->viewProjection.m[0][0], 1.0f, 1e-5f);
}

TEST_F(OvCameraTest, HistoryKeepsOneRecordPerTimerValue)
{
    OvCamera fresh(context);
    context.totalTime = 1.0f;
    fresh.Update();
    EXPECT_EQ(fresh.HistoryCount(), 0) << "the first update records nothing";

    fresh.position = {5, 0, 0};
    fresh.direction = {1, 0, 0};
    // A record pairs the new position with the rotation from before the update, so the old
    // rotation is kept here for comparison.
    const OvMatrix previousRotation = fresh.cameraRotation;
    // The timer still reads 1, yet the first of these two calls makes a record, as none exists for
    // that value; the second adds nothing.
    fresh.Update();
    fresh.Update();
    ASSERT_EQ(fresh.HistoryCount(), 1);
    EXPECT_EQ(fresh.Record(0).position, OvVector3(5, 0, 0));
    EXPECT_EQ(fresh.Record(0).rotation, previousRotation);
    EXPECT_EQ(fresh.Record(0).time, 1.0f);
    EXPECT_EQ(fresh.Record(0).fieldOfView, fresh.fieldOfView);

    context.totalTime = 2.0f;
    fresh.Update();
    ASSERT_EQ(fresh.HistoryCount(), 2);
    EXPECT_EQ(fresh.Record(1).time, 2.0f);
    // By now the rotation from before the update already faces +x, as the earlier updates turned
    // it.
    ExpectNear(fresh.Record(1).rotation.Row(2), {1, 0, 0});
}

TEST_F(OvCameraTest, FullHistoryKeepsTheNewest999)
{
    OvCamera fresh(context);
    fresh.Update();
    for (int frame = 1; frame <= 1500; ++frame)
    {
        context.totalTime = static_cast<float>(frame);
        fresh.Update();
    }
    ASSERT_EQ(fresh.HistoryCount(), OvCamera::kHistorySize - 1);
    // 1500 records into a ring that holds 999 leaves out the oldest 501, so the first one kept is
    // 502 and record 998 is 1500.
    EXPECT_EQ(fresh.Record(0).time, 502.0f);
    EXPECT_EQ(fresh.Record(998).time, 1500.0f);
    // `historyTail` is the slot of the newest record itself, not the next free one.
    EXPECT_EQ(fresh.history[fresh.historyTail].time, 1500.0f);
}
}  // namespace
