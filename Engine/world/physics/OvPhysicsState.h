#pragma once

// Internal to the physics wrapper: the state behind OvPhysics's static operations.

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "Engine/world/physics/OvPhysics.h"

#include <memory>
#include <vector>

class OvClothHandle;

// The engine's vectors and the physics layer's have the same layout; these cross between them.
inline platform::physics::Vec3 ToLayer(const OvVector3& v) { return {v.x, v.y, v.z}; }
inline OvVector3 FromLayer(const platform::physics::Vec3& v) { return {v.x, v.y, v.z}; }
inline platform::physics::Quat ToLayer(const OvQuaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline OvQuaternion FromLayer(const platform::physics::Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline platform::physics::Matrix ToLayer(const OvMatrix& m)
{
    platform::physics::Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}
inline OvMatrix FromLayer(const platform::physics::Matrix& m)
{
    OvMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}

struct OvPhysicsState
{
    static OvPhysicsState& Get();

    struct CachedMesh
    {
        OvString name;
        platform::physics::MeshId mesh = 0;
    };

    bool initialised = false;
    bool suspended = false;
    bool stepInFlight = false;  // started and not yet collected
    bool asynchronousStep = true;
    std::unique_ptr<platform::physics::Scene> scene;
    OvVector3 gravity;
    uint16_t defaultMaterial = 0;
    uint16_t slipperyMaterial = 0;
    OvPhysics::ContactHandler contactHandler = nullptr;
    OvPhysics::TriggerHandler triggerHandler = nullptr;
    OvPhysics::SleepHandler sleepHandler = nullptr;
    OvPhysics::WakeHandler wakeHandler = nullptr;
    OvList<CachedMesh> meshShapeCache;  // cooked triangle meshes by mesh name
    int32_t lastSubSteps = 0;
    double lastStepSeconds = 0.0;
    OvString lastError;
    OvPhysicHandle* liveHandles = nullptr;
    std::vector<OvClothHandle*> cloths;  // receive their vertices after each step
    std::vector<platform::physics::RayHit> rayHits;  // reused by RaycastAll
};
