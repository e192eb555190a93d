// The null scene: keeps what it is given, counts sub-steps like the real one, hits nothing.
#include "tests/platform/physics/SceneFixture.h"

namespace physics_test {
namespace {

TEST(NullScene, KeepsStateAndSimulatesNothing) {
    auto scene = CreateNullScene(SceneConfig{});
    const BodyId box = scene->CreateBody(Body(BodyKind::Dynamic, {0, 5, 0}, {Box({1, 1, 1})}));
    const BodyId mover = scene->CreateBody(Body(BodyKind::Kinematic, {}, {Box({1, 1, 1})}));
    scene->SetLinearVelocity(box, {1, 2, 3});
    scene->SetPosition(mover, {4, 0, 0});
    // As in the real scene, a kinematic move waits for the next step; the position is checked
    // again after it.
    EXPECT_EQ(scene->Position(mover), Vec3{});
    scene->BeginStep(0.5f);
    EXPECT_EQ(scene->EndStep().subSteps, 16);
    // The box keeps both its place and its velocity: the velocity is stored but never moves it,
    // and gravity does not act.
    EXPECT_EQ(scene->Position(box), (Vec3{0, 5, 0}));
    EXPECT_EQ(scene->LinearVelocity(box), (Vec3{1, 2, 3}));
    EXPECT_EQ(scene->Position(mover), (Vec3{4, 0, 0}));
    // The ray runs straight through the box's position and still reports nothing.
    EXPECT_FALSE(scene->RaycastAny({0, 5, -10}, {0, 0, 1}, shapes::kAll, ~0u, 100));
    std::vector<RayHit> hits;
    EXPECT_FALSE(scene->RaycastAll({0, 5, -10}, {0, 0, 1}, shapes::kAll, ~0u, 100, hits));
    EXPECT_TRUE(hits.empty());
    scene->DestroyBody(box);
    EXPECT_FALSE(scene->Exists(box));
    EXPECT_EQ(scene->Orientation(box), Quat{});
}

TEST(NullScene, GroupTablesStartLikeTheRealScene) {
    // The same checks run against both scenes, so a default changed in only one of them fails
    // here.
    for (bool null : {true, false}) {
        auto scene = null ? CreateNullScene(SyncConfig()) : CreateScene(SyncConfig());
        EXPECT_FALSE(scene->GroupsCollide(0, 0));
        EXPECT_FALSE(scene->GroupsCollide(5, 31));
        EXPECT_EQ(scene->ActorGroupPairFlags(3, 4), contact::kAllFlags);
        scene->SetGroupCollision(5, 24, true);
        // The pair was set as (5, 24) and is read as (24, 5): the table is symmetric.
        EXPECT_TRUE(scene->GroupsCollide(24, 5));
        EXPECT_FALSE(scene->GroupsCollide(32, 5));  // out of range: never
    }
}

}  // namespace
}  // namespace physics_test
