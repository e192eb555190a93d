#pragma once

// The one physics body of one actor. The game moves, pushes, switches and puts bodies to sleep
// only through these operations; a handle without a body accepts every call and answers defaults.

#include "Engine/foundation/OvRecycled.h"
#include "Engine/world/physics/OvPhysicsTypes.h"

#include <cstdint>

class OvPhysicHandle
{
public:
    explicit OvPhysicHandle(OvPhysicsOwner* owner);
    // Clears the body's user data before releasing it, so no report finds this handle again,
    // and clears the owner's handle field.
    virtual ~OvPhysicHandle();
    OvPhysicHandle(const OvPhysicHandle&) = delete;
    OvPhysicHandle& operator=(const OvPhysicHandle&) = delete;

    virtual void AddImpulse(const OvVector3& impulse, bool smooth);  // wakes the body
    virtual void AddVelocityChange(const OvVector3& change, bool smooth);
    virtual void AddAngularVelocityChange(const OvVector3& change, bool smooth);
    virtual void SetAngularVelocity(const OvVector3& velocity);
    virtual OvVector3 GetAngularVelocity() const;
    virtual OvMatrix GetGlobalPose() const;
    // Kinematic bodies move there during the next step; others jump at once.
    virtual void SetGlobalPose(const OvMatrix& pose);
    virtual void SetOrientationQuat(const OvQuaternion& orientation);
    virtual OvQuaternion GetOrientationQuat() const;  // (1, 1, 1, 1) without a body
    virtual void SetCollisionEnabled(bool enabled);
    virtual bool IsCollisionEnabled() const;  // false without a body
    virtual void SetResponseEnabled(bool enabled);
    virtual void SetRaycastEnabled(bool enabled);
    virtual void SetCCDMotionThreshold(float threshold);
    // Continuous collision against a box of the given bounds, turned by angle about z.
    virtual void EnableCCDSkeletons(const OvVector3& boundsMin, const OvVector3& boundsMax,
                                    float angle);
    virtual void SetShapeGroup(uint16_t group);
    virtual void SetPosition(const OvVector3& position);
    // Direct3D's yaw-pitch-roll rotation: moves a kinematic body, sets a static one; a dynamic
    // body that is not kinematic is left as it is.
    virtual void SetRotationYawPitchRoll(float yaw, float pitch, float roll);
    virtual OvVector3 GetPosition() const;
    virtual void SetLinearVelocity(const OvVector3& velocity);
    virtual OvVector3 GetLinearVelocity() const;
    virtual void PutToSleep();
    virtual void WakeUp(float wakeCounter);

    void SetGravityDisabled(bool disabled);
    void SetKinematic(bool kinematic);

    platform::physics::BodyId body = 0;  // 0 for cloth
    OvPhysicsOwner* owner = nullptr;

    // Every live handle is linked, so a physics shut-down can delete them all.
    OvPhysicHandle* nextLive = nullptr;
    OvPhysicHandle* previousLive = nullptr;
};

// A rigid body: box, sphere, capsule or triangle mesh.
class OvActorHandle : public OvRecycled<OvActorHandle, OvPhysicHandle>
{
public:
    explicit OvActorHandle(OvPhysicsOwner* owner) : OvRecycled(owner) {}
};

// A cloth: the rigid-body operations do nothing; group, sleep and wake act on the cloth.
class OvClothHandle : public OvRecycled<OvClothHandle, OvPhysicHandle>
{
public:
    explicit OvClothHandle(OvPhysicsOwner* owner);
    ~OvClothHandle() override;

    void SetShapeGroup(uint16_t group) override;
    void PutToSleep() override;
    void WakeUp(float wakeCounter) override;

    // Sizes the receive buffers for a mesh of this many vertices and indices.
    void AllocateBuffers(int32_t vertices, int32_t indices);
    // Fills the receive buffers from the simulated cloth (after each step).
    void ReceiveSimulation();
    // Copies the receive buffers into the render copies; the world calls it every frame.
    void PullMesh();

    platform::physics::ClothId cloth = 0;
    int32_t maxVertices = 0;
    int32_t maxIndices = 0;
    uint32_t* receivedIndices = nullptr;
    OvPhysicsVertex* receivedVertices = nullptr;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    uint32_t* renderIndices = nullptr;
    OvPhysicsVertex* renderVertices = nullptr;
};
