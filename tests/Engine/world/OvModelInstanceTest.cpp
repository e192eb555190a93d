/*
 * Checks the model instance an actor holds against the renderer model it wraps: matrices, bounds
 * and opacity set from the world's side must land in the model, and the mesh must come back out as
 * physics triangles. One hand-built triangle with known bounds feeds the tests, through a helper
 * that wraps it in a fresh model and instance. The model keeps just a pointer to the mesh, so the
 * mesh is declared ahead of whatever uses it and is destroyed last.
 */
#include "Engine/render/OvMeshData.h"
#include "Engine/render/OvModel.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvModelInstance.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One triangle, its box from (0, 0, 0) to (2, 2, 0), its sphere around (1, 1, 0).
OvMeshData Triangle()
{
    OvMeshData mesh;
    mesh.vertices.resize(3);
    const float positions[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 3; ++i)
        std::memcpy(mesh.vertices[i].position, positions[i], sizeof(positions[i]));
    mesh.indices = {0, 1, 2};
    mesh.faceAttributes = {0};
    mesh.bounds = ComputeMeshBounds(mesh.vertices);
    return mesh;
}

OvModelInstance* StaticInstance(const OvMeshData& mesh, const char* name)
{
    auto* model = new OvModel(false);
    model->name = name;
    model->mesh = &mesh;
    return new OvModelInstance(model);
}

TEST(OvModelInstanceTest, ActorDrivesTheRendererModelThroughTheInstance)
{
    const OvMeshData mesh = Triangle();
    OvActor actor;
    actor.model = StaticInstance(mesh, "Maps.Props.Triangle");
    actor.SetPosition(10, 0, 0);
    actor.Initialize();
    OvModel& model = static_cast<OvModelInstance*>(actor.model)->Model();
    // Addresses are compared, not values: after Initialize both pointers lead to the actor's own
    // render matrix.
    EXPECT_EQ(model.currentMatrix, &actor.GetRenderMatrix());
    EXPECT_EQ(model.previousMatrix, &actor.GetRenderMatrix());
    // The triangle's sphere centre (1, 1, 0) moved by the actor's (10, 0, 0). Without scaling the
    // radius stays that of the mesh.
    EXPECT_EQ(actor.boundingCentre, OvVector3(11, 1, 0));
    EXPECT_FLOAT_EQ(actor.boundingRadius, mesh.bounds.radius);

    actor.model->SetOpacity(0.25f);
    EXPECT_EQ(model.colour[3], 0.25f);
    actor.model->SetBoundsCentre({5, 5, 5});
    EXPECT_EQ(model.sphereCentre, OvVector3(5, 5, 5));
}

TEST(OvModelInstanceTest, StaticMeshReachesPhysicsAsItsTriangles)
{
    const OvMeshData mesh = Triangle();
    OvActor actor;
    actor.model = StaticInstance(mesh, "Maps.Props.Triangle");
    const OvPhysicsMeshData* physics = actor.GetPhysicsMesh();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->name, "Maps.Props.Triangle");
    ASSERT_EQ(physics->vertexCount, 3);
    EXPECT_EQ(physics->indexCount, 3);
    EXPECT_EQ(physics->Index(2), 2u);
    EXPECT_EQ(physics->vertices[1].position[0], 2.0f);
    EXPECT_EQ(physics->boundsMax[1], 2.0f);
    EXPECT_FLOAT_EQ(physics->sphereRadius, mesh.bounds.radius);

    // A model without a mesh has no triangles to offer, and the answer is null rather than an
    // empty mesh.
    OvModelInstance empty(new OvModel(false));
    EXPECT_EQ(empty.GetPhysicsMesh(), nullptr);
}

TEST(OvModelInstanceTest, CopiesShareTheMeshButNotTheMatrices)
{
    const OvMeshData mesh = Triangle();
    std::unique_ptr<OvModelInstance> source(StaticInstance(mesh, "Maps.Props.Triangle"));
    const OvMatrix placed = OvMatrixTranslation(1, 2, 3);
    source->SetCurrentMatrix(&placed);
    std::unique_ptr<OvModelInstance> copy(OvModelInstance::Copy(*source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Model().mesh, &mesh);
    EXPECT_NE(&copy->Model(), &source->Model());

    // Copy takes any model but can duplicate just an instance of its own class; for another it
    // answers null.
    FakeModel other("Maps.Props.Fake");
    EXPECT_EQ(OvModelInstance::Copy(other), nullptr);
}

}  // namespace
