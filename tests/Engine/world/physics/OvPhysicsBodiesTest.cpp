// Bodies made from physics descriptions: the types, sizes, groups, trigger composites, the
// triangle-mesh cache, editor actors and cloth.

#include "tests/Engine/world/physics/PhysicsTestSupport.h"

namespace {

using platform::physics::BodyKind;
using platform::physics::ShapeDesc;
using platform::physics::ShapeKind;

// Creates bodies from physics descriptions and inspects the result in the scene itself. A test
// fills in a description, FakeActor::Create makes the body and leaves its handle in the actor, and
// ShapesOf and KindOf pass the handle's body on to the scene. Both helpers dereference the handle,
// so the tests assert that creation succeeded before calling them. The remaining tests cover the
// cooked-mesh cache, editor actors, debug lines and cloth, whose vertices are pulled into render
// copies after stepping.
class BodiesTest : public PhysicsTest
{
protected:
    std::vector<ShapeDesc> ShapesOf(const FakeActor& actor) { return OvPhysics::GetScene()->Shapes(actor.handle->body); }
    BodyKind KindOf(const FakeActor& actor) { return OvPhysics::GetScene()->Kind(actor.handle->body); }

    // Actors point at this mesh's data, so it lives in the fixture, whose members outlast the
    // actors local to a test body.
    FakeMesh boxMesh = [] {
        FakeMesh mesh;
        // Bounds (-1, -2, -3) to (1, 2, 3): a box of half extents (1, 2, 3).
        mesh.AddVertex(-1, -2, -3);
        mesh.AddVertex(1, -2, -3);
        mesh.AddVertex(1, 2, 3);
        // Two opposite corners already fix the bounds; the third vertex is there so that the mesh
        // types have a triangle to cook.
        mesh.AddTriangle(0, 1, 2);
        mesh.Finish("Props.Crate");
        return mesh;
    }();
};

TEST_F(BodiesTest, TypesGiveTheirShapesAndKinds)
{
    struct Case
    {
        int32_t type;
        ShapeKind shape;
        BodyKind kind;
    } cases[] = {
        {OvPhysicModel::kStaticBox, ShapeKind::Box, BodyKind::Static},
        {OvPhysicModel::kStaticSphere, ShapeKind::Sphere, BodyKind::Static},
        {OvPhysicModel::kStaticCapsule, ShapeKind::Capsule, BodyKind::Static},
        {OvPhysicModel::kStaticMesh, ShapeKind::TriangleMesh, BodyKind::Static},
        {OvPhysicModel::kDynamicBox, ShapeKind::Box, BodyKind::Dynamic},
        {OvPhysicModel::kDynamicSphere, ShapeKind::Sphere, BodyKind::Dynamic},
        {OvPhysicModel::kDynamicCapsule, ShapeKind::Capsule, BodyKind::Dynamic},
        {OvPhysicModel::kDynamicMesh, ShapeKind::TriangleMesh, BodyKind::Dynamic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        FakeActor actor;
        actor.mesh = &boxMesh.data;
        ASSERT_NE(actor.Create(Description(c.type, 3)), nullptr);
        const std::vector<ShapeDesc> shapes = ShapesOf(actor);
        // One shape exactly; the solid twin checked further down comes with trigger flags. The
        // assertion is fatal because shapes[0] is read next.
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].kind, c.shape);
        EXPECT_EQ(KindOf(actor), c.kind);
    }
}

TEST_F(BodiesTest, TypesOutsideTheRangeOrMeshTypesWithoutAMeshGiveNoBody)
{
    // 0, -1 and 10 lie outside the known types. 4, 8 and 9 are inside, but they need a mesh and
    // this actor has none.
    for (int32_t type : {0, 10, -1, 4, 8, 9})
    {
        SCOPED_TRACE(type);
        FakeActor actor;
        EXPECT_EQ(actor.Create(Description(type)), nullptr);
        // Failure shows in both places, so a caller may test the returned pointer or the actor's
        // handle.
        EXPECT_EQ(actor.handle, nullptr);
    }
}

TEST_F(BodiesTest, SizesComeFromTheMeshBoundsTheActorRadiusOrTheExplicitSize)
{
    FakeActor withMesh, withoutMesh, explicitly, sphere;
    withMesh.mesh = &boxMesh.data;
    ASSERT_NE(withMesh.Create(Description(OvPhysicModel::kStaticBox)), nullptr);
    // Half the distance between the bounds: (1 - -1) / 2 = 1, (2 - -2) / 2 = 2, (3 - -3) / 2 = 3.
    EXPECT_EQ(ShapesOf(withMesh)[0].halfExtents, (platform::physics::Vec3{1, 2, 3}));
    ASSERT_NE(withoutMesh.Create(Description(OvPhysicModel::kStaticBox)), nullptr);
    // With no mesh to measure, the box becomes a cube sized by the actor's radius, left at its
    // default here.
    EXPECT_EQ(ShapesOf(withoutMesh)[0].halfExtents, (platform::physics::Vec3{1, 1, 1}));

    OvPhysicModel sized = Description(OvPhysicModel::kStaticCapsule);
    sized.explicitSize = 1;
    // For a capsule the first entry ends up as the radius and the second as the height.
    sized.size[0] = 0.5f, sized.size[1] = 3.0f;
    // The mesh is set on purpose: its bounds would give other numbers, so the checks below show
    // that the explicit size wins.
    explicitly.mesh = &boxMesh.data;
    ASSERT_NE(explicitly.Create(sized), nullptr);
    EXPECT_FLOAT_EQ(ShapesOf(explicitly)[0].radius, 0.5f);
    EXPECT_FLOAT_EQ(ShapesOf(explicitly)[0].height, 3.0f);

    sphere.radius = 2.5f;
    ASSERT_NE(sphere.Create(Description(OvPhysicModel::kStaticSphere)), nullptr);
    EXPECT_FLOAT_EQ(ShapesOf(sphere)[0].radius, 2.5f);
}

TEST_F(BodiesTest, TriggerBodiesGetASolidTwinFirstWithTheirGroupRules)
{
    struct Case
    {
        int32_t type;
        // Expected groups of the two shapes when the description asks for group 7. The box passes
        // 7 on to both, while the sphere and the capsule ignore it.
        uint16_t solidGroup, triggerGroup;
    } cases[] = {
        // The box puts every shape in its group; a trigger sphere or capsule keeps 1 and 0.
        {OvPhysicModel::kDynamicBox, 7, 7},
        {OvPhysicModel::kDynamicSphere, 1, 0},
        {OvPhysicModel::kStaticCapsule, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        FakeActor actor;
        OvPhysicModel description = Description(c.type, 7);
        description.triggerFlags = 1 | 2;
        description.materialIndex = OvPhysics::GetMaterialIndex(1);
        ASSERT_NE(actor.Create(description), nullptr);
        const std::vector<ShapeDesc> shapes = ShapesOf(actor);
        ASSERT_EQ(shapes.size(), 2u);
        // The order is part of the contract: the solid shape comes first without flags, then the
        // trigger with the description's 1 | 2 = 3. The two must agree in size.
        EXPECT_EQ(shapes[0].triggerFlags, 0);
        EXPECT_EQ(shapes[1].triggerFlags, 3);
        EXPECT_EQ(shapes[0].halfExtents, shapes[1].halfExtents);
        EXPECT_EQ(shapes[0].radius, shapes[1].radius);
        EXPECT_EQ(shapes[0].group, c.solidGroup);
        EXPECT_EQ(shapes[1].group, c.triggerGroup);
        EXPECT_EQ(shapes[0].material, OvPhysics::GetMaterialIndex(1)) << "the first shape only";
        EXPECT_EQ(shapes[1].material, 0);
    }
    // If both materials had the same index, the material checks in the loop could not tell the
    // first shape from the second.
    EXPECT_NE(OvPhysics::GetMaterialIndex(1), OvPhysics::GetMaterialIndex(0));
}

TEST_F(BodiesTest, ASecondActorWithTheSameMeshNameReusesTheCookedMesh)
{
    FakeMesh floor = FakeMesh::Floor(5, 0, 2, "Track.Section");
    // Same geometry as the first mesh, so a second cache entry can be put down to the name alone.
    FakeMesh other = FakeMesh::Floor(5, 0, 2, "track.section");  // names are case-sensitive
    FakeActor first, second, third;
    first.mesh = second.mesh = &floor.data;
    third.mesh = &other.data;
    ASSERT_NE(first.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    ASSERT_NE(second.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    EXPECT_EQ(OvPhysics::CookedMeshCount(), 1);
    // Sharing is checked on the shapes too: both bodies must refer to the same cooked mesh, beyond
    // the count staying at 1.
    EXPECT_EQ(ShapesOf(first)[0].mesh, ShapesOf(second)[0].mesh);
    ASSERT_NE(third.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    EXPECT_EQ(OvPhysics::CookedMeshCount(), 2);
    // The scene is started again so that the count is taken from a running one, where 0 means an
    // emptied cache.
    OvPhysics::Shutdown();
    Start();
    EXPECT_EQ(OvPhysics::CookedMeshCount(), 0) << "the cache goes with the scene";
}

TEST_F(BodiesTest, AMeshThatCannotBeCookedGivesNoBody)
{
    FakeMesh broken;
    broken.AddVertex(0, 0, 0);
    broken.AddVertex(1, 0, 0);
    broken.AddVertex(0, 0, 1);
    // Only indices 0 to 2 exist, so cooking has to fail on the 7.
    broken.AddTriangle(0, 1, 7);  // beyond the vertices
    broken.Finish("Broken");
    FakeActor actor;
    actor.mesh = &broken.data;
    EXPECT_EQ(actor.Create(Description(OvPhysicModel::kStaticMesh)), nullptr);
    // The failed attempt must leave no entry behind under the name.
    EXPECT_EQ(OvPhysics::CookedMeshCount(), 0);
}

TEST_F(BodiesTest, EditorActorsGetTheEditorTypeMadeKinematicButClothStaysCloth)
{
    FakeMesh floor = FakeMesh::Floor(2, 0, 2, "Editor.Floor");
    FakeActor editor;
    editor.editor = true;
    editor.mesh = &floor.data;
    // Asks for a static box, so that both the mesh shape and the kinematic kind found below must
    // come from the editor rule and not from the description.
    OvPhysicModel description = Description(OvPhysicModel::kStaticBox, 0, true);
    ASSERT_NE(editor.Create(description), nullptr);
    EXPECT_EQ(ShapesOf(editor)[0].kind, ShapeKind::TriangleMesh);
    EXPECT_EQ(KindOf(editor), BodyKind::Kinematic);

    FakeActor cloth;
    cloth.editor = true;
    cloth.mesh = &floor.data;
    OvPhysicHandle* handle = cloth.Create(Description(OvPhysicModel::kCloth));
    ASSERT_NE(handle, nullptr);
    // Create returns the base handle type for every body; the cast tells a cloth handle from a
    // rigid-body one.
    EXPECT_NE(dynamic_cast<OvClothHandle*>(handle), nullptr);
}

TEST_F(BodiesTest, DescriptionSwitchesReachTheBody)
{
    FakeActor asleep, weightless;
    ASSERT_NE(asleep.Create(Description(OvPhysicModel::kDynamicBox, 0, true)), nullptr);
    EXPECT_TRUE(OvPhysics::GetScene()->IsSleeping(asleep.handle->body));

    OvPhysicModel floating = Description(OvPhysicModel::kDynamicSphere);
    floating.gravity = 0;
    ASSERT_NE(weightless.Create(floating, {0, 10, 0}), nullptr);
    // Half a second of free fall would cost about 1.2 m, so an unchanged height shows that gravity
    // is off.
    Step(30);
    EXPECT_FLOAT_EQ(weightless.handle->GetPosition().y, 10.0f);

    // Only a box takes the initial velocities.
    FakeActor box, sphere;
    OvPhysicModel launched = Description(OvPhysicModel::kDynamicBox);
    launched.linearVelocity = {3, 0, 0};
    launched.gravity = 0;
    ASSERT_NE(box.Create(launched), nullptr);
    // The same description is used again with only the type changed, which leaves the type as the
    // reason for the different velocity. The sphere is placed 20 m up, clear of the box.
    launched.physicsType = OvPhysicModel::kDynamicSphere;
    ASSERT_NE(sphere.Create(launched, {0, 20, 0}), nullptr);
    EXPECT_FLOAT_EQ(box.handle->GetLinearVelocity().x, 3.0f);
    EXPECT_FLOAT_EQ(sphere.handle->GetLinearVelocity().x, 0.0f);
}

TEST_F(BodiesTest, TheDebugViewDrawsTheBodiesAsLinesAroundThem)
{
    FakeActor box;
    ASSERT_NE(box.Create(Description(OvPhysicModel::kStaticBox), {50, 0, 0}), nullptr);
    int lines = 0;
    bool nearTheBox = true;
    OvPhysics::DrawDebug(
        [&](const OvVector3& from, const OvVector3&, uint32_t) {
            ++lines;
            // The box is centred on x = 50 with half extent 1; the extra 0.01 is tolerance.
            nearTheBox = nearTheBox && std::fabs(from.x - 50.0f) <= 1.01f;
        },
        false);
    // A box has twelve edges, the least that can outline it.
    EXPECT_GE(lines, 12);
    EXPECT_TRUE(nearTheBox);
}

TEST_F(BodiesTest, ClothFallsAndItsVerticesReachTheRenderCopiesInWorldSpace)
{
    FakeMesh sheet = FakeMesh::Floor(1, 0, 4, "Flag");
    FakeActor actor;
    actor.mesh = &sheet.data;
    OvPhysicModel description = Description(OvPhysicModel::kCloth, 9);
    description.startAsleep = 0;
    // CreateActorPhysics is called directly here, so the actor's matrix has to be in place before
    // the call; it puts the sheet at y = 10.
    actor.matrix = OvMatrixTranslation({0, 10, 0});
    auto* cloth = dynamic_cast<OvClothHandle*>(OvPhysics::CreateActorPhysics(description, &actor));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(actor.handle, cloth);
    // Four cells a side make 5 x 5 = 25 vertices, and 4 x 4 cells x 2 triangles x 3 corners = 96
    // indices.
    EXPECT_EQ(cloth->maxVertices, 25);
    EXPECT_EQ(cloth->maxIndices, 96);
    EXPECT_EQ(cloth->vertexCount, 0) << "nothing pulled yet";
    cloth->PullMesh();
    EXPECT_EQ(cloth->vertexCount, 25);
    EXPECT_EQ(cloth->indexCount, 96);
    // The sheet lies at y = 0 in its own space, so 10 shows that the actor's matrix has been
    // applied.
    EXPECT_NEAR(cloth->renderVertices[0].position[1], 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cloth->renderVertices[24].uv0[0], 1.0f) << "texture coordinates kept";
    EXPECT_EQ(cloth->renderIndices[1], sheet.indices[1]);

    Step(30);
    cloth->PullMesh();
    // Vertex 12 is the middle of the 5 x 5 grid. Half a second of falling takes it about 1.2 m
    // down, to roughly 8.8.
    EXPECT_LT(cloth->renderVertices[12].position[1], 9.0f);
    // The rigid-body operations do nothing on a cloth.
    EXPECT_EQ(cloth->GetPosition(), (OvVector3{}));
    cloth->PutToSleep();
    cloth->SetShapeGroup(3);
    // The test deletes the handle itself, and deletion must also clear the actor's pointer so that
    // it does not dangle.
    delete cloth;
    EXPECT_EQ(actor.handle, nullptr);
}

}  // namespace
