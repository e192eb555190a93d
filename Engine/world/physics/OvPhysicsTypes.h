#pragma once

// What the physics wrapper shares with its callers: the vector types, the CPU mesh data that
// triangle meshes and cloth are made from, and the interface of the actor that owns a body.

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"
#include "platform/physics/Physics.h"

#include <cstdint>

// The engine's 52-byte world vertex: the layout of mesh vertex buffers and of cloth vertices.
struct OvPhysicsVertex
{
    float position[3];
    float normal[3];
    float uv0[2];
    float tangent[3];
    float uv1[2];
};
static_assert(sizeof(OvPhysicsVertex) == 52);

// A mesh as physics reads it: a read-only view of the mesh's vertex and index buffers and its
// bounds, in mesh space. The mesh keeps the buffers alive while a body is being made from it.
struct OvPhysicsMeshData
{
    OvString name;  // cooked triangle meshes are shared by this name (exact, case-sensitive)
    const OvPhysicsVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    const void* indices = nullptr;  // three per triangle
    int32_t indexSize = 2;          // bytes per index: 2 or 4
    int32_t indexCount = 0;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    float sphereRadius = 0.0f;

    uint32_t Index(int32_t n) const
    {
        return indexSize == 4 ? static_cast<const uint32_t*>(indices)[n]
                              : static_cast<const uint16_t*>(indices)[n];
    }
};

class OvPhysicHandle;

// The actor a body belongs to, as physics sees it. The world's actor implements it; reports and
// ray hits hand these out, and teleporters move them.
class OvPhysicsOwner
{
public:
    virtual ~OvPhysicsOwner() = default;

    // The actor's own handle field, which the handle clears when it goes.
    virtual OvPhysicHandle* GetPhysicHandle() const = 0;
    virtual void SetPhysicHandle(OvPhysicHandle* handle) = 0;

    virtual bool IsDead() const = 0;          // killed: its reports are dropped
    virtual bool IsEditorActor() const = 0;   // placed in the map editor
    virtual const OvMatrix& GetWorldMatrix() const = 0;
    virtual float GetRadius() const = 0;                      // used without a mesh
    virtual const OvPhysicsMeshData* GetPhysicsMesh() const = 0;  // null: no mesh

    // Teleporters.
    virtual bool IsTeleporter() const = 0;
    virtual const OvString& GetTeleportTargetName() const = 0;
    // The actor of the same world with that name, or null.
    virtual OvPhysicsOwner* FindActorInWorld(const OvString& name) const = 0;
    virtual float GetLastTeleportTime() const = 0;
    // Marks a teleport to `matrix` for the race to apply, made at `time`.
    virtual void SetPendingTeleport(const OvMatrix& matrix, float time) = 0;
};
