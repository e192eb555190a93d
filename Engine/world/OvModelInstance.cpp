/*
 * Adapts one renderer model to the interface that actors use. Load and Copy create the wrapper,
 * simple calls are forwarded to the model, Render packs the actor's state into the form the
 * renderer takes, and GetPhysicsMesh offers the same geometry to physics. The draw camera is
 * shared by all instances and has to be set before Render is called.
 */
#include "Engine/world/OvModelInstance.h"

#include "Engine/render/OvModel.h"
#include "Engine/render/OvModelManager.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysicHandle.h"

#include <cstring>

// GetPhysicsMesh copies the vertices as raw bytes. This checks only the size, so a change to the
// field order of either type must be made in both.
static_assert(sizeof(OvPhysicsVertex) == sizeof(OvMeshVertex), "physics reads the mesh's own vertices");

namespace {

// Not owned: the camera must stay alive for as long as draws use it.
const OvCamera* drawCamera = nullptr;

}  // namespace

OvModelInstance::OvModelInstance(OvModel* model) : model(model) {}

OvModelInstance::~OvModelInstance()
{
    delete model;
}

OvModelInstance* OvModelInstance::Load(OvVirtualFileSystem& fileSystem, const OvString& name, int32_t preset)
{
    OvModel* loaded = OvModelManager::Instance().LoadModel(fileSystem, name, preset);
    return loaded ? new OvModelInstance(loaded) : nullptr;
}

OvModelInstance* OvModelInstance::Copy(const OvActorModel& source)
{
    const auto* instance = dynamic_cast<const OvModelInstance*>(&source);
    if (!instance)
        return nullptr;
    // Each wrapper deletes its model, so the copy needs one of its own; sharing the pointer would
    // delete it twice.
    OvModel* copy = OvModelManager::Instance().CreateInstance(instance->model);
    return copy ? new OvModelInstance(copy) : nullptr;
}

void OvModelInstance::SetDrawCamera(const OvCamera* camera)
{
    drawCamera = camera;
}

const OvString& OvModelInstance::GetResourceName() const
{
    return model->name;
}

bool OvModelInstance::IsAnimated() const
{
    return model->IsAnimated();
}

void OvModelInstance::SetPreset(int32_t preset)
{
    model->Update(preset);
}

void OvModelInstance::SetCurrentMatrix(const OvMatrix* matrix)
{
    // The address is kept, not the values, so the matrix must outlive its use by the model. The
    // previous matrix is held the same way.
    model->currentMatrix = matrix;
}

void OvModelInstance::SetPreviousMatrix(const OvMatrix* matrix)
{
    model->previousMatrix = matrix;
}

const OvMatrix* OvModelInstance::GetCurrentMatrix() const
{
    return model->currentMatrix;
}

void OvModelInstance::AdvanceAnimation(float timeStep, const OvMatrix* parent, bool reset)
{
    model->AdvanceAnimation(timeStep, parent, reset);
}

void OvModelInstance::UpdateBounds(bool scale)
{
    model->UpdateBounds(scale);
}

BoundingSphere OvModelInstance::GetBounds() const
{
    return {model->sphereCentre, model->sphereRadius};
}

void OvModelInstance::SetBoundsCentre(const OvVector3& centre)
{
    // Both centres are moved together so that the copy does not keep the old position.
    model->sphereCentre = centre;
    model->sphereCopyCentre = centre;
}

float OvModelInstance::GetOpacity() const
{
    return model->colour[3];
}

void OvModelInstance::SetOpacity(float opacity)
{
    model->colour[3] = opacity;
}

void OvModelInstance::SetTint(float red, float green, float blue)
{
    model->colour[0] = red;
    model->colour[1] = green;
    model->colour[2] = blue;
}

void OvModelInstance::Render(OvActor& actor, int32_t preset)
{
    OvModelActor drawn;
    drawn.materialPreset = actor.materialPresetIndex;
    drawn.physicsType = actor.physicModel.physicsType;
    drawn.boundsCentre = actor.boundingCentre;
    drawn.boundsRadius = actor.boundingRadius;
    drawn.scale = actor.scale;
    drawn.kind = actor.kind;
    drawn.fromMap = actor.fromMap;
    // An actor outside a world has age 0; otherwise a world time of 12.5 and a creation time of 10
    // give 2.5.
    drawn.age = actor.world ? actor.world->worldTime - actor.creationTime : 0.0f;
    drawn.lightMap = actor.lightMap.texture;
    // The cast yields null for a missing handle or one of another type, and drawn.cloth then keeps
    // its initial value. The view is a member because drawn holds only its address.
    if (drawn.physicsType == OvModelActor::kClothPhysics)
        if (const auto* cloth = dynamic_cast<const OvClothHandle*>(actor.physicHandle))
        {
            clothView = {cloth->renderVertices, cloth->vertexCount, cloth->renderIndices, cloth->indexCount};
            drawn.cloth = &clothView;
        }
    drawn.receivesProjection = actor.renderFlagC;
    drawn.motionBlur = actor.motionBlur;
    drawn.motionBlurFactor = actor.motionBlurFactor;
    drawn.owner = &actor;
    model->Render(nullptr, drawCamera, &drawn, preset);
}

// The result points into this object and into the mesh, so it must not be used after either is
// gone, and a later call refills the same structure.
const OvPhysicsMeshData* OvModelInstance::GetPhysicsMesh() const
{
    const OvMeshData* mesh = model->IsAnimated() ? nullptr : model->mesh;
    if (!mesh || mesh->vertices.empty())
        return nullptr;
    // The vertices are copied on the first call and kept while the count matches; the indices are
    // not copied but point into the mesh.
    if (physicsVertices.size() != mesh->vertices.size())
    {
        physicsVertices.resize(mesh->vertices.size());
        std::memcpy(physicsVertices.data(), mesh->vertices.data(), physicsVertices.size() * sizeof(OvPhysicsVertex));
    }
    physicsMesh.name = model->name;
    physicsMesh.vertices = physicsVertices.data();
    physicsMesh.vertexCount = static_cast<int32_t>(physicsVertices.size());
    physicsMesh.indices = mesh->indices.data();
    // Bytes per index: the mesh is passed on with 16-bit indices.
    physicsMesh.indexSize = 2;
    physicsMesh.indexCount = static_cast<int32_t>(mesh->indices.size());
    std::memcpy(physicsMesh.boundsMin, mesh->bounds.boxMin, sizeof(physicsMesh.boundsMin));
    std::memcpy(physicsMesh.boundsMax, mesh->bounds.boxMax, sizeof(physicsMesh.boundsMax));
    physicsMesh.sphereRadius = mesh->bounds.radius;
    return &physicsMesh;
}
