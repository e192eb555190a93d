// Ray casts: hit fields against a tube mesh, shape-type and group filters, and the hit list.

#include "tests/Engine/world/physics/PhysicsTestSupport.h"

namespace {

// A closed tube along z: `sides` faces round, `rings` segments long, two triangles per cell.
FakeMesh Tube(float radius, float length, int sides, int rings, const char* name)
{
    FakeMesh mesh;
    // One more circle of vertices than segments: the tube used below has 11 x 16 = 176 vertices
    // and 10 x 16 x 2 = 320 triangles. z runs from -length / 2 to length / 2, and the ends stay
    // open.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < sides; ++s)
        {
            const float angle = 6.2831853f * static_cast<float>(s) / static_cast<float>(sides);
            mesh.AddVertex(radius * std::cos(angle), radius * std::sin(angle), length * r / rings - length / 2);
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s)
        {
            // The modulo joins the last side to the first. With 16 sides, s = 15 in ring 0 gives a
            // = 15, b = 0, c = 31, d = 16.
            const uint32_t a = r * sides + s, b = r * sides + (s + 1) % sides;
            const uint32_t c = a + sides, d = b + sides;
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(b, d, c);
        }
    mesh.Finish(name);
    return mesh;
}

class RaycastTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Create gives no body before physics is
        // initialised.
        PhysicsTest::SetUp();
        tube.mesh = &tubeMesh.data;
        ASSERT_NE(tube.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    }

    // Declared before the actor that points at its data, and therefore destroyed after it.
    FakeMesh tubeMesh = Tube(10.0f, 100.0f, 16, 10, "Track.Tube");
    FakeActor tube;
};

TEST_F(RaycastTest, ClosestHitOnATubeNamesTheFaceAndItsBarycentrics)
{
    struct Case
    {
        // Directions are unit vectors, the slanted one too (0.36 + 0.64 = 1), so distances along
        // the ray are in world units.
        OvVector3 origin, direction;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 3}, {0, 1, 0}},
        {{1, -2, -31}, {-0.6f, -0.8f, 0}},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(OvPhysics::RaycastClosest(c.origin, c.direction, OvPhysics::kStaticShapes, hit, ~0u, 50.0f));
        EXPECT_EQ(hit.actor, &tube);
        // Guards the lookups below: three indices are read starting at faceId * 3.
        ASSERT_LT(hit.faceId * 3 + 2, tubeMesh.indices.size());
        EXPECT_EQ(hit.materialIndex, 0u);
        const OvPhysicsVertex* corner[3];
        for (int i = 0; i < 3; ++i)
            corner[i] = &tubeMesh.vertices[tubeMesh.indices[hit.faceId * 3 + i]];
        EXPECT_GE(hit.u, -1e-4f);
        EXPECT_GE(hit.v, -1e-4f);
        EXPECT_LE(hit.u + hit.v, 1.0f + 1e-4f);
        // u weighs the second corner, v the third, and w is what remains for the first. A hit
        // exactly on the second corner has u = 1, v = 0, w = 0.
        const float w = 1.0f - hit.u - hit.v;
        const float impact[3] = {hit.impact.x, hit.impact.y, hit.impact.z};
        const float start[3] = {c.origin.x, c.origin.y, c.origin.z};
        const float direction[3] = {c.direction.x, c.direction.y, c.direction.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            // The impact point is rebuilt in two independent ways, from the face's corners and
            // from the distance along the ray, and both must agree with the reported one.
            const float fromFace = w * corner[0]->position[axis] + hit.u * corner[1]->position[axis] +
                                   hit.v * corner[2]->position[axis];
            EXPECT_NEAR(fromFace, impact[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(start[axis] + direction[axis] * hit.distance, impact[axis], 1e-3f);
        }
        // The normal is the face's, facing the ray.
        const float facing = hit.normal.x * c.direction.x + hit.normal.y * c.direction.y + hit.normal.z * c.direction.z;
        // The triangles wind so that their cross product points out of the tube, along these rays
        // from inside. A normal taken straight from the winding would make this product positive.
        EXPECT_LT(facing, 0.0f);
    }
}

TEST_F(RaycastTest, FiltersByShapeTypeGroupAndDistance)
{
    FakeActor box;
    OvPhysicModel description = Description(OvPhysicModel::kDynamicBox, 4);
    description.gravity = 0;
    ASSERT_NE(box.Create(description, {5, 0, 0}), nullptr);
    const OvVector3 origin{0, 0, 0}, east{1, 0, 0};
    RaycastHit hit;
    ASSERT_TRUE(OvPhysics::RaycastClosest(origin, east, OvPhysics::kAllShapes, hit, ~0u, 50.0f));
    EXPECT_EQ(hit.actor, &box);
    // Centre at 5 minus a half extent of 1. The tube wall lies behind it at about 10, so it is
    // found once the box is filtered out.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(OvPhysics::RaycastClosest(origin, east, OvPhysics::kStaticShapes, hit, ~0u, 50.0f));
    EXPECT_EQ(hit.actor, &tube);
    // Bit n of the mask admits group n; clearing bit 4 removes the box and leaves the tube in
    // group 0.
    ASSERT_TRUE(OvPhysics::RaycastClosest(origin, east, OvPhysics::kAllShapes, hit, ~(1u << 4), 50.0f));
    EXPECT_EQ(hit.actor, &tube) << "group 4 masked out";
    EXPECT_TRUE(OvPhysics::RaycastAny(origin, east, OvPhysics::kDynamicShapes, 1u << 4, 50.0f));
    // Three units end short of the box's near face at 4.
    EXPECT_FALSE(OvPhysics::RaycastAny(origin, east, OvPhysics::kAllShapes, ~0u, 3.0f));
}

TEST_F(RaycastTest, RaycastAllAppendsEveryHitAndLeavesTheListAloneWithoutOne)
{
    FakeActor near, far;
    OvPhysicModel description = Description(OvPhysicModel::kStaticBox, 2);
    ASSERT_NE(near.Create(description, {0, 0, 5}), nullptr);
    ASSERT_NE(far.Create(description, {0, 0, 20}), nullptr);
    OvList<RaycastHit> hits;
    // An entry from before the casts, used to show that they neither clear nor overwrite the list.
    RaycastHit& earlier = hits.PushBack();
    earlier.distance = 123.0f;

    // The ray runs along the tube's axis and stops at 2, before the first box's face at 4.
    EXPECT_FALSE(OvPhysics::RaycastAll({0, 0, 0}, {0, 0, 1}, OvPhysics::kAllShapes, hits, ~0u, 2.0f));
    ASSERT_EQ(hits.Count(), 1);
    EXPECT_FLOAT_EQ(hits.Front().distance, 123.0f);

    ASSERT_TRUE(OvPhysics::RaycastAll({0, 0, 0}, {0, 0, 1}, OvPhysics::kAllShapes, hits, 1u << 2, 100.0f));
    // The earlier entry plus one hit for each box; the faces towards the ray are at 5 - 1 = 4 and
    // 20 - 1 = 19.
    ASSERT_EQ(hits.Count(), 3) << "both boxes, and the cast went on past the first";
    EXPECT_FLOAT_EQ(hits.At(0).distance, 123.0f);
    EXPECT_EQ(hits.At(1).actor, &near);
    EXPECT_NEAR(hits.At(1).distance, 4.0f, 1e-3f);
    EXPECT_EQ(hits.At(2).actor, &far);
    EXPECT_NEAR(hits.At(2).distance, 19.0f, 1e-3f);
}

TEST_F(RaycastTest, ABodyWhoseRaycastIsOffIsNotHit)
{
    FakeActor box;
    ASSERT_NE(box.Create(Description(OvPhysicModel::kStaticBox, 2), {5, 0, 0}), nullptr);
    box.handle->SetRaycastEnabled(false);
    RaycastHit hit;
    // The box passes the type and group filters and stands in front of the tube, so reaching the
    // tube means the switch alone hid it.
    ASSERT_TRUE(OvPhysics::RaycastClosest({0, 0, 0}, {1, 0, 0}, OvPhysics::kAllShapes, hit, ~0u, 50.0f));
    EXPECT_EQ(hit.actor, &tube);
}

}  // namespace
