// Ray casts: distances, the nearest hit, every hit body, shape-type and group filters, faces
// and barycentric coordinates on meshes, and refused input.
#include <cmath>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

class RaycastTest : public SceneTest {
protected:
    void SetUp() override {
        // Static box ahead at z 9..11 (group 3), a dynamic sphere behind it at z 18..22 (group 4).
        wall = scene->CreateBody(Body(BodyKind::Static, {0, 0, 10}, {Box({1, 1, 1}, 3)}));
        BodyDesc ball = Body(BodyKind::Dynamic, {0, 0, 20}, {Sphere(2, 4)});
        // Without gravity the dynamic ball would stay at z = 20 even if a test stepped the scene.
        ball.gravity = false;
        // The index only has to come back in the hit; no material is created for it here.
        ball.shapes[0].material = 7;
        // The local description hides the member of the same name, so the member needs this.
        this->ball = scene->CreateBody(ball);
    }

public:
    // These are public because the case table forms pointers to them from inside a derived test
    // class, which C++ does not allow for protected members named through the base.
    BodyId wall = 0, ball = 0;
};

// Bit n of a group mask admits group n, so 1 << 4 finds only the ball, and 7 (groups 0 to 2) finds
// neither the wall in group 3 nor the ball in group 4.
constexpr std::uint32_t kAllGroups = 0xFFFFFFFFu;

TEST_F(RaycastTest, ClosestHitDistancesAndFilters) {
    struct Case {
        const char* what;
        Vec3 origin, direction;
        std::uint32_t types, groups;
        float maxDistance;
        BodyId RaycastTest::*expected;  // null member: no hit
        float distance;
    } const cases[] = {
        {"wall first", {0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, 100, &RaycastTest::wall, 9},
        {"dynamic only", {0, 0, 0}, {0, 0, 1}, shapes::kDynamic, kAllGroups, 100, &RaycastTest::ball, 18},
        {"static only from behind", {0, 0, 30}, {0, 0, -1}, shapes::kStatic, kAllGroups, 100, &RaycastTest::wall, 19},
        {"group mask skips the wall", {0, 0, 0}, {0, 0, 1}, shapes::kAll, 1u << 4, 100, &RaycastTest::ball, 18},
        {"mask 7 sees neither", {0, 0, 0}, {0, 0, 1}, shapes::kAll, 7, 100, nullptr, 0},
        {"too short", {0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, 8.9f, nullptr, 0},
        {"unnormalised direction", {0, 0, 0}, {0, 0, 5}, shapes::kAll, kAllGroups, 100, &RaycastTest::wall, 9},
        {"sideways miss", {0, 0, 0}, {1, 0, 0}, shapes::kAll, kAllGroups, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RayHit hit;
        // The yes-or-no query and the closest-hit query get the same arguments and must agree in
        // every case.
        const bool any = scene->RaycastAny(c.origin, c.direction, c.types, c.groups, c.maxDistance);
        const bool found = scene->RaycastClosest(c.origin, c.direction, c.types, c.groups, c.maxDistance, hit);
        EXPECT_EQ(found, c.expected != nullptr) << c.what;
        EXPECT_EQ(any, found) << c.what;
        // The remaining fields mean something only for a hit, and a null member pointer must not
        // be applied to this.
        if (!found || !c.expected) continue;
        EXPECT_EQ(hit.body, this->*c.expected) << c.what;
        // Distances are in world units whatever the direction's length: a direction of (0, 0, 5)
        // still gives 9 to the wall. From z = 30 looking back, the static filter passes the ball
        // and meets the wall's far face at 11, which is 19 away.
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        // Only rays along z have an expected hit, so the sign of the direction is enough to place
        // the impact.
        EXPECT_NEAR(hit.impact.z, c.origin.z + (c.direction.z > 0 ? 1 : -1) * c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(std::abs(hit.normal.z), 1.0f, 1e-3f) << c.what;
        EXPECT_EQ(hit.materialIndex, hit.body == ball ? 7u : 0u) << c.what;
    }
}

TEST_F(RaycastTest, AllHitsOnePerBodyNearestFirstAndNothingLeavesTheListAlone) {
    // The marked entry shows that hits are appended: it must survive in front of the wall and the
    // ball, which makes three.
    std::vector<RayHit> hits(1);  // what the caller had before
    hits[0].distance = -1;
    EXPECT_TRUE(scene->RaycastAll({0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, 100, hits));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].distance, -1);
    EXPECT_EQ(hits[1].body, wall);
    EXPECT_NEAR(hits[1].distance, 9, 1e-3f);
    EXPECT_EQ(hits[2].body, ball);
    EXPECT_NEAR(hits[2].distance, 18, 1e-3f);

    // A miss returns false and adds nothing, but it does not clear the list either.
    EXPECT_FALSE(scene->RaycastAll({0, 0, 0}, {1, 0, 0}, shapes::kAll, kAllGroups, 100, hits));
    EXPECT_EQ(hits.size(), 3u);
}

TEST_F(RaycastTest, SwitchedOffBodiesAndTriggersAreNotHit) {
    scene->SetRaycastEnabled(wall, false);
    RayHit hit;
    ASSERT_TRUE(scene->RaycastClosest({0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, 100, hit));
    EXPECT_EQ(hit.body, ball);
    // One body carries a solid sphere of radius 0.1 and a trigger sphere of radius 3. The trigger
    // would be met at distance 2, the solid one at 5 - 0.1 = 4.9.
    const BodyId sensor = scene->CreateBody(Body(BodyKind::Static, {0, 0, 5}, {Sphere(0.1f, 1), Sphere(3, 0, 1)}));
    ASSERT_TRUE(scene->RaycastClosest({0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, 100, hit));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);  // the solid part, not the trigger sphere
    EXPECT_EQ(hit.body, sensor);
}

TEST_F(RaycastTest, BadRaysAreRefused) {
    // In turn: a direction without length, an origin that is not a number, and an infinite
    // direction.
    const Vec3 bad[][2] = {{{0, 0, 0}, {0, 0, 0}}, {{NAN, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, INFINITY, 1}}};
    SetTraceSink([](std::string_view) {});
    for (const auto& ray : bad) {
        RayHit hit;
        EXPECT_FALSE(scene->RaycastClosest(ray[0], ray[1], shapes::kAll, kAllGroups, 100, hit));
    }
    // Here the ray itself is good and would meet the wall; only the maximum distance is unusable.
    EXPECT_FALSE(scene->RaycastAny({0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, NAN));
    EXPECT_FALSE(scene->RaycastAny({0, 0, 0}, {0, 0, 1}, shapes::kAll, kAllGroups, -5));
    SetTraceSink(nullptr);
}

// Inside a tube of 8 sides and 4 rings (radius 5, length 20), rays outward at known angles.
TEST(RaycastMesh, TubeHitsGiveTheFaceAndItsBarycentrics) {
    auto scene = CreateScene(SyncConfig());
    constexpr int kSides = 8, kRings = 4;
    const TriangleList tube = Tube(kSides, kRings, 5, 20);
    const BodyId body = scene->CreateBody(
        Body(BodyKind::Static, {}, {MeshShape(scene->CreateMesh(tube.positions, tube.indices))}));
    constexpr float kPi = 3.14159265f;
    for (int side = 0; side < kSides; ++side)
        for (int ring = 0; ring < kRings; ++ring) {
            // Into quad (ring, side), a quarter of the way along the side and along the ring.
            const float angle = 2 * kPi * (float(side) + 0.25f) / kSides;
            // Each ring is 20 / 4 = 5 long, so ring 1 is entered at z = 6.25. Staying a quarter in
            // keeps the ray off the edges shared with neighbouring quads, where either face could
            // answer.
            const Vec3 origin{0, 0, 5.0f * (float(ring) + 0.25f)};
            RayHit hit;
            ASSERT_TRUE(scene->RaycastClosest(origin, {std::cos(angle), std::sin(angle), 0},
                                              shapes::kStatic, 1, 50, hit));
            EXPECT_EQ(hit.body, body);
            // Quads are numbered ring by ring with two triangles each: ring 2, side 3 is quad 19,
            // so faces 38 and 39. Either is accepted, since the test does not rely on how the quad
            // is split.
            const std::uint32_t quad = std::uint32_t(ring * kSides + side);
            EXPECT_TRUE(hit.faceId == quad * 2 || hit.faceId == quad * 2 + 1)
                << "ring " << ring << " side " << side << " face " << hit.faceId;
            // The face and its barycentrics give back the impact point.
            const Vec3& p0 = tube.positions[tube.indices[hit.faceId * 3]];
            const Vec3& p1 = tube.positions[tube.indices[hit.faceId * 3 + 1]];
            const Vec3& p2 = tube.positions[tube.indices[hit.faceId * 3 + 2]];
            // u weighs the second vertex and v the third; the first gets what remains. Swapping u
            // and v would move the rebuilt point away from the impact.
            const float w = 1 - hit.u - hit.v;
            // No weight may be negative, or the point would lie outside the triangle; the small
            // margin allows for rounding.
            EXPECT_GE(hit.u, -1e-4f);
            EXPECT_GE(hit.v, -1e-4f);
            EXPECT_GE(w, -1e-4f);
            EXPECT_NEAR(w * p0.x + hit.u * p1.x + hit.v * p2.x, hit.impact.x, 1e-3f);
            EXPECT_NEAR(w * p0.y + hit.u * p1.y + hit.v * p2.y, hit.impact.y, 1e-3f);
            EXPECT_NEAR(w * p0.z + hit.u * p1.z + hit.v * p2.z, hit.impact.z, 1e-3f);
            // The normal faces back along the ray.
            EXPECT_LT(hit.normal.x * std::cos(angle) + hit.normal.y * std::sin(angle), -0.9f);
        }
}

}  // namespace
}  // namespace physics_test
