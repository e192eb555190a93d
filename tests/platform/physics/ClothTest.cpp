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

}  // namespace
}  // namespace physics_test
