// Body creation from physics descriptions: boxes, spheres and capsules sized from the actor's
// mesh, triangle meshes cooked once per mesh name, and cloth.

#include "Engine/foundation/OvDebug.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "Engine/world/physics/OvPhysics.h"
#include "Engine/world/physics/OvPhysicsState.h"

#include <cmath>
#include <vector>

namespace pp = platform::physics;

namespace {

// Stays in effect for spheres and capsules; a box with trigger flags has it overwritten by the
// description's group.
constexpr uint16_t kTriggerSolidGroup = 1;  // the solid shape beside a trigger shape
constexpr float kMeshBodyDensity = 10.0f;   // dynamic triangle meshes: mass per unit of volume

// Links a new body to its handle both ways: the body's user data and the owner's field.
OvPhysicHandle* LinkBody(OvPhysicsOwner* actor, pp::Scene& scene, pp::BodyId body)
{
    // A zero id means no body was made; the actor's handle field is left as it was.
    if (!body)
        return nullptr;
    auto* handle = new OvActorHandle(actor);
    handle->body = body;
    // Reports and ray casts find the actor through this pointer. Without it the body would still
    // be in the scene, but its reports would be dropped and its hits would carry no actor.
    scene.SetUserData(body, handle);
    actor->SetPhysicHandle(handle);
    return handle;
}

// The mesh's positions and triangles, as the physics layer copies them.
bool ReadMeshGeometry(const OvPhysicsMeshData& mesh, std::vector<pp::Vec3>& positions,
                      std::vector<uint32_t>& indices)
{
    // Needs at least one vertex, three indices and an index size of 2 or 4 bytes. On failure
    // neither vector is touched.
    if (!mesh.vertices || mesh.vertexCount <= 0 || !mesh.indices || mesh.indexCount < 3 ||
        (mesh.indexSize != 2 && mesh.indexSize != 4))
    {
        OvDebugTrace("Physics: mesh %s has no usable geometry\n", mesh.name.Text());
        return false;
    }
    positions.resize(static_cast<size_t>(mesh.vertexCount));
    for (int32_t i = 0; i < mesh.vertexCount; ++i)
        positions[i] = {mesh.vertices[i].position[0], mesh.vertices[i].position[1], mesh.vertices[i].position[2]};
    // Drops trailing indices that make no whole triangle: 8 indices become 6.
    indices.resize(static_cast<size_t>(mesh.indexCount / 3 * 3));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = mesh.Index(static_cast<int32_t>(i));
    return true;
}

}  // namespace

// Chooses the type, works out the size, lets the matching Create function build the body, then
// applies the switches that need a handle. A handle returned from here has already been stored on
// the actor by LinkBody or CreateCloth.
OvPhysicHandle* OvPhysics::CreateActorPhysics(const OvPhysicModel& description, OvPhysicsOwner* actor)
{
    if (!actor || !GetScene())
        return nullptr;
    int32_t type = description.physicsType;
    // Cloth keeps its type in the editor; for any other type, even kNone, an editor actor takes
    // editorPhysicsType.
    if (actor->IsEditorActor() && type != OvPhysicModel::kCloth)
        type = description.editorPhysicsType;
    // Rejects kNone and any number outside 1 to 9, such as one read from a stored record.
    if (type < OvPhysicModel::kStaticBox || type > OvPhysicModel::kCloth)
        return nullptr;

    const OvPhysicsMeshData* mesh = actor->GetPhysicsMesh();
    // Used when there is neither an explicit size nor a mesh: a box of 2 units a side, while
    // spheres and capsules take the actor's radius.
    float halfExtents[3] = {1.0f, 1.0f, 1.0f};
    float radius = actor->GetRadius();
    float height = radius;
    // An explicit size wins over the mesh, and size is read according to the shape. With {2, 5, 1}
    // a box gets half extents 2, 5 and 1, while a capsule gets radius 2 and height 5.
    if (description.explicitSize)
    {
        for (int i = 0; i < 3; ++i)
            halfExtents[i] = description.size[i];
        radius = description.size[0];
        height = description.size[1];
    }
    else if (mesh)
    {
        // Half the span of the bounds on each axis: from -1 to 3 gives 2.
        for (int i = 0; i < 3; ++i)
            halfExtents[i] = (mesh->boundsMax[i] - mesh->boundsMin[i]) * 0.5f;
        // A capsule sized from the mesh has its height equal to its radius, both taken from the
        // bounding sphere.
        radius = height = mesh->sphereRadius;
    }

    const OvMatrix& world = actor->GetWorldMatrix();
    // Spheres and capsules are given only this position, so the actor's rotation does not reach
    // them; the other types take the whole matrix.
    const OvVector3 position = world.Translation();
    const uint16_t group = description.group;
    const uint16_t triggers = description.triggerFlags;
    const float mass = description.mass;
    OvPhysicHandle* handle = nullptr;
    switch (type)
    {
    case OvPhysicModel::kStaticBox:
    case OvPhysicModel::kDynamicBox:
        handle = CreateBox(actor, world, halfExtents, group, mass, type == OvPhysicModel::kStaticBox, triggers,
                           description);
        break;
    case OvPhysicModel::kStaticSphere:
    case OvPhysicModel::kDynamicSphere:
        handle = CreateSphere(actor, position, radius, group, mass, type == OvPhysicModel::kStaticSphere, triggers,
                              description);
        break;
    case OvPhysicModel::kStaticCapsule:
    case OvPhysicModel::kDynamicCapsule:
        handle = CreateCapsule(actor, position, radius, height, group, mass, type == OvPhysicModel::kStaticCapsule,
                               triggers, description);
        break;
    case OvPhysicModel::kStaticMesh:
    case OvPhysicModel::kDynamicMesh:
        // Mesh bodies and cloth have no fallback shape, so an actor without a mesh ends up with a
        // null handle.
        if (mesh)
            handle = CreateTriangleMesh(actor, world, *mesh, type == OvPhysicModel::kDynamicMesh);
        break;
    case OvPhysicModel::kCloth:
        if (mesh)
            handle = CreateCloth(actor, world, *mesh, description);
        break;
    }
    if (!handle)
        return nullptr;

    // Editor actors return here, so the description's gravity and sleep switches do not apply to
    // them.
    if (actor->IsEditorActor())
    {
        handle->SetKinematic(true);
        return handle;
    }
    if (!description.gravity)
        handle->SetGravityDisabled(true);
    // On by default in the description, so a body starts asleep unless the description says
    // otherwise.
    if (description.startAsleep)
        handle->PutToSleep();
    return handle;
}

// Shared by boxes, spheres and capsules. It builds one shape, or a solid and trigger pair when
// trigger flags are set, and links the body to the actor. The two switches mark where boxes
// differ: groupsOnTrigger gives the description's group to trigger bodies too, and withVelocities
// passes on the initial velocities.
OvPhysicHandle* OvPhysics::CreatePrimitive(OvPhysicsOwner* actor, const pp::ShapeDesc& shape,
                                           const OvMatrix& pose, uint16_t group, float mass, bool isStatic,
                                           uint16_t triggerFlags, bool groupsOnTrigger,
                                           const OvPhysicModel& description, bool withVelocities)
{
    pp::Scene* scene = GetScene();
    if (!scene)
        return nullptr;
    pp::BodyDesc body;
    body.kind = isStatic ? pp::BodyKind::Static : pp::BodyKind::Dynamic;
    body.pose = ToLayer(pose);
    body.mass = mass;
    body.startAsleep = false;  // the description's switch is applied once the handle exists
    // Static bodies never take the velocities, even when the caller asks for them.
    if (withVelocities && !isStatic)
    {
        body.linearVelocity = ToLayer(description.linearVelocity);
        body.angularVelocity = ToLayer(description.angularVelocity);
    }
    pp::ShapeDesc main = shape;
    main.triggerFlags = triggerFlags;
    main.group = 0;
    if (triggerFlags != 0)
    {
        // A trigger also collides: a solid twin of the same size comes first, in its own group.
        pp::ShapeDesc solid = shape;
        solid.triggerFlags = 0;
        solid.group = kTriggerSolidGroup;
        body.shapes.push_back(solid);
    }
    body.shapes.push_back(main);
    // The front shape is the solid twin when there is a trigger, otherwise the only shape. A
    // trigger shape therefore keeps the material it came with.
    body.shapes.front().material = description.materialIndex;
    // With group 7 and trigger flags set, a box gets 7 on the body and on both shapes. A sphere or
    // capsule keeps group 1 on the solid shape and 0 on the trigger, and its actorGroup stays at
    // the BodyDesc default.
    if (triggerFlags == 0 || groupsOnTrigger)
    {
        body.actorGroup = group;
        for (pp::ShapeDesc& each : body.shapes)
            each.group = group;
    }
    return LinkBody(actor, *scene, scene->CreateBody(body));
}

OvPhysicHandle* OvPhysics::CreateBox(OvPhysicsOwner* actor, const OvMatrix& world, const float halfExtents[3],
                                     uint16_t group, float mass, bool isStatic, uint16_t triggerFlags,
                                     const OvPhysicModel& description)
{
    pp::ShapeDesc shape;
    shape.kind = pp::ShapeKind::Box;
    shape.halfExtents = {halfExtents[0], halfExtents[1], halfExtents[2]};
    return CreatePrimitive(actor, shape, world, group, mass, isStatic, triggerFlags, true, description, true);
}

OvPhysicHandle* OvPhysics::CreateSphere(OvPhysicsOwner* actor, const OvVector3& position, float radius,
                                        uint16_t group, float mass, bool isStatic, uint16_t triggerFlags,
                                        const OvPhysicModel& description)
{
    pp::ShapeDesc shape;
    shape.kind = pp::ShapeKind::Sphere;
    shape.radius = radius;
    // The two false arguments keep the description's group off trigger bodies and leave out the
    // initial velocities; capsules do the same.
    return CreatePrimitive(actor, shape, OvMatrixTranslation(position), group, mass, isStatic, triggerFlags,
                           false, description, false);
}

OvPhysicHandle* OvPhysics::CreateCapsule(OvPhysicsOwner* actor, const OvVector3& position, float radius,
                                         float height, uint16_t group, float mass, bool isStatic,
                                         uint16_t triggerFlags, const OvPhysicModel& description)
{
    pp::ShapeDesc shape;
    shape.kind = pp::ShapeKind::Capsule;
    shape.radius = radius;
    shape.height = height;
    return CreatePrimitive(actor, shape, OvMatrixTranslation(position), group, mass, isStatic, triggerFlags,
                           false, description, false);
}

// Returns 0 when there is no scene or the geometry is unusable, which the caller treats like a
// refusal by the scene.
pp::MeshId OvPhysics::CookTriangleMesh(const OvPhysicsMeshData& mesh)
{
    pp::Scene* scene = GetScene();
    std::vector<platform::physics::Vec3> positions;
    std::vector<uint32_t> indices;
    if (!scene || !ReadMeshGeometry(mesh, positions, indices))
        return 0;
    return scene->CreateMesh(positions, indices);
}

// Takes no description, so its group, mass, trigger flags and material have no effect on mesh
// bodies; apart from the kind and the mesh, the shape keeps its defaults.
OvPhysicHandle* OvPhysics::CreateTriangleMesh(OvPhysicsOwner* actor, const OvMatrix& world,
                                              const OvPhysicsMeshData& mesh, bool dynamic)
{
    pp::Scene* scene = GetScene();
    if (!scene)
        return nullptr;
    OvPhysicsState& state = OvPhysicsState::Get();
    pp::MeshId cooked = 0;
    // The name alone decides a match. Two meshes sharing a name share the first one's cooked
    // triangles, and geometry changed under the same name is not cooked again until Shutdown has
    // emptied the cache.
    for (OvPhysicsState::CachedMesh& cached : state.meshShapeCache)
        if (cached.name == mesh.name)
            cooked = cached.mesh;
    if (!cooked)
    {
        cooked = CookTriangleMesh(mesh);
        // Returning before the cache is touched keeps zero ids out of it, so a failed mesh is
        // tried again for the next actor that needs it.
        if (!cooked)
        {
            OvDebugTrace("Physics: cannot cook mesh %s\n", mesh.name.Text());
            return nullptr;
        }
        OvPhysicsState::CachedMesh& cached = state.meshShapeCache.PushBack();
        cached.name = mesh.name;
        cached.mesh = cooked;
    }

    pp::BodyDesc body;
    body.kind = dynamic ? pp::BodyKind::Dynamic : pp::BodyKind::Static;
    body.pose = ToLayer(world);
    body.startAsleep = false;
    if (dynamic)
    {
        // Mass from the density over the mesh's bounding box.
        float volume = 1.0f;
        // The 0.01 floor keeps a flat mesh from having zero mass: a 2 by 0 by 2 plane counts as 2
        // * 0.01 * 2 = 0.04, which gives a mass of 0.4.
        for (int i = 0; i < 3; ++i)
            volume *= std::fmax(mesh.boundsMax[i] - mesh.boundsMin[i], 0.01f);
        body.mass = kMeshBodyDensity * volume;
    }
    pp::ShapeDesc shape;
    shape.kind = pp::ShapeKind::TriangleMesh;
    shape.mesh = cooked;
    body.shapes.push_back(shape);
    return LinkBody(actor, *scene, scene->CreateBody(body));
}

// Needs usable geometry and a scene that accepts the cloth. The actor is given the handle only
// after both, so a failure leaves its handle field alone.
OvPhysicHandle* OvPhysics::CreateCloth(OvPhysicsOwner* actor, const OvMatrix& world,
                                       const OvPhysicsMeshData& mesh, const OvPhysicModel& description)
{
    pp::Scene* scene = GetScene();
    if (!scene)
        return nullptr;
    // ResetGroupFlags switches every pair off, the group with itself included, so the cloth's
    // group has to be switched on here. The setting belongs to the scene and affects everything
    // else in that group.
    SetGroupCollision(description.group, description.group, true);
    std::vector<platform::physics::Vec3> positions;
    std::vector<uint32_t> indices;
    if (!ReadMeshGeometry(mesh, positions, indices))
        return nullptr;

    pp::ClothDesc cloth;
    cloth.pose = ToLayer(world);
    cloth.positions = positions;
    cloth.indices = indices;
    // Also used below as the distance argument when the cloth is attached to static shapes, so
    // changing it affects both.
    cloth.thickness = 0.2f;
    cloth.density = description.clothDensity;
    cloth.bendingStiffness = description.clothBendingStiffness;
    cloth.stretchingStiffness = description.clothStretchingStiffness;
    cloth.damping = 0.1f;
    cloth.friction = description.clothFriction;
    cloth.pressure = description.clothPressure;
    cloth.solverIterations = 5;
    cloth.group = description.group;

    // Made before the cloth because the cloth's description carries the handle as user data.
    auto* handle = new OvClothHandle(actor);
    // Sized by the full vertex count and the trimmed index count, the same counts the copy loops
    // below run to.
    handle->AllocateBuffers(mesh.vertexCount, static_cast<int32_t>(indices.size()));
    cloth.userData = static_cast<OvPhysicHandle*>(handle);
    handle->cloth = scene->CreateCloth(cloth);
    if (!handle->cloth)
    {
        OvDebugTrace("Physics: cloth refused for mesh %s\n", mesh.name.Text());
        // Nothing else has been given this handle by the function yet, so it is deleted here and
        // not left to the actor.
        delete handle;
        return nullptr;
    }
    // It hangs from the static shapes it touches (a map's load makes its cloth again at the end,
    // once every actor it may hang from exists).
    scene->AttachClothToStaticShapes(handle->cloth, cloth.thickness);
    actor->SetPhysicHandle(handle);
    // Copies whole vertices, not just the positions the physics layer was given, so the buffer is
    // filled before ReceiveSimulation first runs.
    for (int32_t i = 0; i < mesh.vertexCount; ++i)
        handle->receivedVertices[i] = mesh.vertices[i];
    // Taken from the trimmed list and not from the mesh, so the received triangles are the ones
    // the cloth was made with.
    for (size_t i = 0; i < indices.size(); ++i)
        handle->receivedIndices[i] = indices[i];
    // The cloth's vertices live in world space from the start, as the cloth pass draws them.
    handle->ReceiveSimulation();
    return handle;
}
