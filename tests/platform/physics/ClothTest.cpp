// Cloth: a sheet dropped on a box drapes over it instead of passing through, only when its
// group meets the box's; positions come back in world space.
#include <algorithm>
#include <cmath>

#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

class ClothTest : public SceneTest {
protected:
    // A 4 x 4 sheet of 16 x 16 quads, 3 units above a static box whose top is at y = 1.
    ClothId DropSheet(std::uint16_t group) {
        scene->CreateBody(Body(BodyKind::Static, {}, {Box({1, 1, 1})}));
        sheet = Ground(16, 4);
        ClothDesc desc;
        desc.pose = Matrix::Translated({0, 3, 0});
        desc.positions = sheet.positions;
        desc.indices = sheet.indices;
        desc.group = group;
        desc.userData = this;
        return scene->CreateCloth(desc);
    }
    Vec3 Centre(ClothId cloth) {
        std::vector<Vec3> positions, normals;
        EXPECT_TRUE(scene->ReadCloth(cloth, positions, normals));
        EXPECT_EQ(positions.size(), sheet.positions.size());
        return positions[positions.size() / 2];
    }
    TriangleList sheet;
};

TEST_F(ClothTest, SheetRestsOnTheBox) {
    Collide(0, 0);
    const ClothId cloth = DropSheet(0);
    ASSERT_NE(cloth, 0u);
    EXPECT_EQ(scene->ClothUserData(cloth), this);
    EXPECT_NEAR(Centre(cloth).y, 3.0f, 1e-4f);  // world space from the start
    std::vector<Vec3> unstepped, unsteppedNormals;
    ASSERT_TRUE(scene->ReadCloth(cloth, unstepped, unsteppedNormals));
    for (const Vec3& n : unsteppedNormals)  // unit normals before the first step too
        ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-4f);
    Steps(300);
    EXPECT_NEAR(Centre(cloth).y, 1.1f, 0.3f);
    std::vector<Vec3> positions, normals;
    scene->ReadCloth(cloth, positions, normals);
    float lowest = 10;
    for (const Vec3& p : positions) {
        ASSERT_TRUE(std::isfinite(p.y));
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, 0.5f);  // the edges hang down the sides
}

TEST_F(ClothTest, SheetInAGroupThatMeetsNothingFallsThrough) {
    const ClothId cloth = DropSheet(2);
    Steps(120);
    EXPECT_LT(Centre(cloth).y, -2.0f);
}

TEST_F(ClothTest, VerticesNoTriangleUsesKeepTheirPlace) {
    Collide(0, 0);
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {7, 7, 7}};
    const std::uint32_t indices[] = {0, 1, 2};
    ClothDesc desc;
    desc.pose = Matrix::Translated({0, 5, 0});
    desc.positions = points;
    desc.indices = indices;
    const ClothId cloth = scene->CreateCloth(desc);
    Steps(10);
    std::vector<Vec3> positions, normals;
    ASSERT_TRUE(scene->ReadCloth(cloth, positions, normals));
    ASSERT_EQ(positions.size(), 4u);
    ASSERT_EQ(normals.size(), 4u);
    EXPECT_LT(positions[0].y, 5.0f);
    EXPECT_EQ(positions[3], (Vec3{7, 12, 7}));
}

TEST_F(ClothTest, BadMeshIsRefusedAndDestroyedClothIsGone) {
    SetTraceSink([](std::string_view) {});
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}};
    const std::uint32_t indices[] = {0, 1, 2};
    ClothDesc desc;
    desc.positions = points;
    desc.indices = indices;
    EXPECT_EQ(scene->CreateCloth(desc), 0u);
    SetTraceSink(nullptr);
    const ClothId cloth = DropSheet(0);
    scene->DestroyCloth(cloth);
    std::vector<Vec3> positions, normals;
    EXPECT_FALSE(scene->ReadCloth(cloth, positions, normals));
    EXPECT_EQ(scene->ClothUserData(cloth), nullptr);
    Step();
}

TEST_F(ClothTest, SheetHangsFromTheStaticBarItsEdgeTouches) {
    // A 4 x 4 sheet of 8 x 8 quads at y = 3; its edge z = -2 runs inside a static bar, its edge
    // z = +2 through a trigger. The sheet's group meets nothing: hanging does not need collision.
    scene->CreateBody(Body(BodyKind::Static, {0, 3, -2}, {Box({3, 0.1f, 0.1f})}));
    scene->CreateBody(Body(BodyKind::Static, {0, 3, 2}, {Box({3, 0.1f, 0.1f}, 0, trigger::kOnEnter)}));
    sheet = Ground(8, 4);
    ClothDesc desc;
    desc.pose = Matrix::Translated({0, 3, 0});
    desc.positions = sheet.positions;
    desc.indices = sheet.indices;
    desc.group = 2;
    const ClothId cloth = scene->CreateCloth(desc);
    ASSERT_NE(cloth, 0u);
    EXPECT_EQ(scene->AttachClothToStaticShapes(cloth, 0.2f), 9) << "the one edge's nine vertices";
    EXPECT_EQ(scene->AttachClothToStaticShapes(cloth + 100, 0.2f), 0) << "no such cloth";
    Steps(300);
    std::vector<Vec3> positions, normals;
    ASSERT_TRUE(scene->ReadCloth(cloth, positions, normals));
    for (int x = 0; x <= 8; ++x) {
        const Vec3& pinned = positions[std::size_t(x)];
        EXPECT_FLOAT_EQ(pinned.x, sheet.positions[std::size_t(x)].x) << "pinned " << x;
        EXPECT_FLOAT_EQ(pinned.y, 3.0f) << "pinned " << x;
        EXPECT_FLOAT_EQ(pinned.z, -2.0f) << "pinned " << x;
        const Vec3& free = positions[std::size_t(8 * 9 + x)];
        ASSERT_TRUE(std::isfinite(free.y));
        EXPECT_LT(free.y, 0.5f) << "the far edge hangs down " << x;
        EXPECT_GT(free.y, -3.0f) << "but stays on the sheet " << x;
    }
}

}  // namespace
}  // namespace physics_test
