/*
 * Forwards body and cloth operations to the physics scene. The scene is looked up again at each
 * use through SceneOf or SceneOfCloth, which give null when there is no scene or the id is 0, so
 * setters then do nothing and getters return a default. ToLayer and FromLayer convert values on
 * the way in and out. Cloth data moves in two stages, from the scene into the received buffers by
 * ReceiveSimulation and from there into the render buffers by PullMesh; AllocateBuffers has to run
 * before either has an effect.
 */
#include "Engine/world/physics/OvPhysicHandle.h"

#include "Engine/world/physics/OvPhysics.h"
#include "Engine/world/physics/OvPhysicsState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform::physics::BodyKind;
using platform::physics::Scene;

// The scene when this body can be reached, else null.
Scene* SceneOf(platform::physics::BodyId body)
{
    Scene* scene = OvPhysics::GetScene();
    return body != 0 && scene ? scene : nullptr;
}

}  // namespace

OvPhysicHandle::OvPhysicHandle(OvPhysicsOwner* owner) : owner(owner)
{
    OvPhysics::LinkHandle(this);
}

OvPhysicHandle::~OvPhysicHandle()
{
    // A cloth's body id is 0, so this step is skipped for it; its own destructor has run by now
    // and released the cloth.
    if (Scene* scene = SceneOf(body))
    {
        scene->SetUserData(body, nullptr);
        scene->DestroyBody(body);
    }
    body = 0;
    // The owner may already point to a newer handle, which must not be cleared here.
    if (owner && owner->GetPhysicHandle() == this)
        owner->SetPhysicHandle(nullptr);
    OvPhysics::UnlinkHandle(this);
}

void OvPhysicHandle::AddImpulse(const OvVector3& impulse, bool smooth)
{
    if (Scene* scene = SceneOf(body))
        scene->AddImpulse(body, ToLayer(impulse), smooth);
}

void OvPhysicHandle::AddVelocityChange(const OvVector3& change, bool smooth)
{
    if (Scene* scene = SceneOf(body))
        scene->AddVelocityChange(body, ToLayer(change), smooth);
}

void OvPhysicHandle::AddAngularVelocityChange(const OvVector3& change, bool smooth)
{
    if (Scene* scene = SceneOf(body))
        scene->AddAngularVelocityChange(body, ToLayer(change), smooth);
}

void OvPhysicHandle::SetAngularVelocity(const OvVector3& velocity)
{
    if (Scene* scene = SceneOf(body))
        scene->SetAngularVelocity(body, ToLayer(velocity));
}

OvVector3 OvPhysicHandle::GetAngularVelocity() const
{
    Scene* scene = SceneOf(body);
    return scene ? FromLayer(scene->AngularVelocity(body)) : OvVector3{};
}

OvMatrix OvPhysicHandle::GetGlobalPose() const
{
    Scene* scene = SceneOf(body);
    return scene ? FromLayer(scene->GlobalPose(body)) : OvMatrix{};
}

void OvPhysicHandle::SetGlobalPose(const OvMatrix& pose)
{
    if (Scene* scene = SceneOf(body))
        scene->SetGlobalPose(body, ToLayer(pose));
}

void OvPhysicHandle::SetOrientationQuat(const OvQuaternion& orientation)
{
    if (Scene* scene = SceneOf(body))
        scene->SetOrientation(body, ToLayer(orientation));
}

OvQuaternion OvPhysicHandle::GetOrientationQuat() const
{
    Scene* scene = SceneOf(body);
    return scene ? FromLayer(scene->Orientation(body)) : OvQuaternion{1, 1, 1, 1};
}

void OvPhysicHandle::SetCollisionEnabled(bool enabled)
{
    if (Scene* scene = SceneOf(body))
        scene->SetCollisionEnabled(body, enabled);
}

bool OvPhysicHandle::IsCollisionEnabled() const
{
    Scene* scene = SceneOf(body);
    return scene && scene->IsCollisionEnabled(body);
}

void OvPhysicHandle::SetResponseEnabled(bool enabled)
{
    if (Scene* scene = SceneOf(body))
        scene->SetResponseEnabled(body, enabled);
}

void OvPhysicHandle::SetRaycastEnabled(bool enabled)
{
    if (Scene* scene = SceneOf(body))
        scene->SetRaycastEnabled(body, enabled);
}

void OvPhysicHandle::SetCCDMotionThreshold(float threshold)
{
    if (Scene* scene = SceneOf(body))
        scene->SetCcdMotionThreshold(body, threshold);
}

void OvPhysicHandle::EnableCCDSkeletons(const OvVector3& boundsMin, const OvVector3& boundsMax,
                                        float angle)
{
    if (Scene* scene = SceneOf(body))
        scene->EnableCcdSkeleton(body, ToLayer(boundsMin), ToLayer(boundsMax), angle);
}

void OvPhysicHandle::SetShapeGroup(uint16_t group)
{
    if (Scene* scene = SceneOf(body))
        scene->SetShapeGroup(body, group);
}

void OvPhysicHandle::SetPosition(const OvVector3& position)
{
    if (Scene* scene = SceneOf(body))
        scene->SetPosition(body, ToLayer(position));
}

void OvPhysicHandle::SetRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    Scene* scene = SceneOf(body);
    if (!scene || scene->Kind(body) == BodyKind::Dynamic)
        return;
    OvMatrix pose = OvMatrixRotationYawPitchRoll(yaw, pitch, roll);
    // SetGlobalPose replaces the whole pose and a pure rotation matrix has no translation, so the
    // current position is put back in. Without it the body would jump to the origin.
    pose.SetTranslation(FromLayer(scene->Position(body)));
    scene->SetGlobalPose(body, ToLayer(pose));
}

OvVector3 OvPhysicHandle::GetPosition() const
{
    Scene* scene = SceneOf(body);
    return scene ? FromLayer(scene->Position(body)) : OvVector3{};
}

void OvPhysicHandle::SetLinearVelocity(const OvVector3& velocity)
{
    if (Scene* scene = SceneOf(body))
        scene->SetLinearVelocity(body, ToLayer(velocity));
}

OvVector3 OvPhysicHandle::GetLinearVelocity() const
{
    Scene* scene = SceneOf(body);
    return scene ? FromLayer(scene->LinearVelocity(body)) : OvVector3{};
}

void OvPhysicHandle::PutToSleep()
{
    if (Scene* scene = SceneOf(body))
        scene->PutToSleep(body);
}

void OvPhysicHandle::WakeUp(float wakeCounter)
{
    if (Scene* scene = SceneOf(body))
        scene->WakeUp(body, wakeCounter);
}

void OvPhysicHandle::SetGravityDisabled(bool disabled)
{
    // The layer's switch has the opposite sense, so disabled = true goes in as enabled = false.
    if (Scene* scene = SceneOf(body))
        scene->SetGravityEnabled(body, !disabled);
}

void OvPhysicHandle::SetKinematic(bool kinematic)
{
    if (Scene* scene = SceneOf(body))
        scene->SetKinematic(body, kinematic);
}

// Cloth.

namespace {

// Counterpart of SceneOf for cloths, which are reached by their own id because their body id stays
// 0.
Scene* SceneOfCloth(platform::physics::ClothId cloth)
{
    Scene* scene = OvPhysics::GetScene();
    return cloth != 0 && scene ? scene : nullptr;
}

}  // namespace

OvClothHandle::OvClothHandle(OvPhysicsOwner* owner) : OvRecycled(owner)
{
    // The base constructor has already linked the handle among all live ones; this list holds
    // cloths alone. It stores plain pointers, so the destructor has to take this one out again.
    OvPhysicsState::Get().cloths.push_back(this);
}

OvClothHandle::~OvClothHandle()
{
    std::vector<OvClothHandle*>& cloths = OvPhysicsState::Get().cloths;
    // Does nothing if the handle is not in the list.
    cloths.erase(std::remove(cloths.begin(), cloths.end(), this), cloths.end());
    if (Scene* scene = SceneOfCloth(cloth))
        scene->DestroyCloth(cloth);
    cloth = 0;
    // The arrays are still null if AllocateBuffers never ran, and delete[] accepts that.
    delete[] receivedIndices;
    delete[] receivedVertices;
    delete[] renderIndices;
    delete[] renderVertices;
}

void OvClothHandle::SetShapeGroup(uint16_t group)
{
    // Overridden because the base version works on the body id and would do nothing for a cloth.
    if (Scene* scene = SceneOfCloth(cloth))
        scene->SetClothGroup(cloth, group);
}

void OvClothHandle::PutToSleep()
{
    if (Scene* scene = SceneOfCloth(cloth))
        scene->PutClothToSleep(cloth);
}

void OvClothHandle::WakeUp(float wakeCounter)
{
    if (Scene* scene = SceneOfCloth(cloth))
        scene->WakeCloth(cloth, wakeCounter);
}

void OvClothHandle::AllocateBuffers(int32_t vertices, int32_t indices)
{
    // Negative counts become 0, since they cannot size an array. The trailing parentheses below
    // zero-fill the arrays, so reading them before the first step gives zeros. Even a count of 0
    // yields a non-null pointer, so a null buffer means that nothing was allocated yet.
    maxVertices = vertices > 0 ? vertices : 0;
    maxIndices = indices > 0 ? indices : 0;
    receivedVertices = new OvPhysicsVertex[maxVertices]();
    renderVertices = new OvPhysicsVertex[maxVertices]();
    receivedIndices = new uint32_t[maxIndices]();
    renderIndices = new uint32_t[maxIndices]();
}

void OvClothHandle::ReceiveSimulation()
{
    Scene* scene = SceneOfCloth(cloth);
    if (!scene || !receivedVertices)
        return;
    // Thread-local scratch: every cloth reads back through it without allocating per frame.
    static thread_local std::vector<platform::physics::Vec3> positions, normals;
    if (!scene->ReadCloth(cloth, positions, normals))
        return;
    // The simulation may hold more or fewer vertices than the buffer. With 100 slots, 120
    // positions are cut to 100, while 80 positions leave the last 20 slots as they were.
    const int32_t count = std::min<int32_t>(maxVertices, static_cast<int32_t>(positions.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        // Copying raw bytes relies on the layer's vector starting with three packed floats in the
        // same order as the vertex field.
        std::memcpy(receivedVertices[i].position, &positions[i], sizeof(float) * 3);
        // There may be fewer normals than positions; a vertex without one keeps its earlier
        // normal.
        if (i < static_cast<int32_t>(normals.size()))
            std::memcpy(receivedVertices[i].normal, &normals[i], sizeof(float) * 3);
    }
}

void OvClothHandle::PullMesh()
{
    // AllocateBuffers creates all four arrays together, so one check covers them.
    if (!receivedVertices)
        return;
    // The render side has its own copy, so a later ReceiveSimulation does not change it until the
    // next pull.
    std::memcpy(renderVertices, receivedVertices, sizeof(OvPhysicsVertex) * maxVertices);
    std::memcpy(renderIndices, receivedIndices, sizeof(uint32_t) * maxIndices);
    // The counts are the allocated sizes, not the number of vertices last read. They stay 0 until
    // the first pull, so until then the render copies count as empty.
    vertexCount = maxVertices;
    indexCount = maxIndices;
}
