#pragma once

// The engine's one physics scene: start-up and shut-down, the asynchronous step the engine frame
// starts and collects, the reports handed to the game's handlers, teleporters, ray casts, the
// collision groups and pair switches, and body creation from physics descriptions.

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "Engine/world/physics/OvPhysicsTypes.h"

#include <cstdint>
#include <functional>

class OvPhysicHandle;
class OvPhysicModel;

// One ray-cast hit.
struct RaycastHit
{
    OvPhysicsOwner* actor = nullptr;  // owner of the hit body; null when it has no handle
    OvVector3 impact;
    OvVector3 normal;
    uint32_t faceId = 0;
    uint32_t materialIndex = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;  // barycentric coordinates on the hit face
};

class OvPhysics
{
public:
    // Called on the main thread inside EndStep. Contact events are one of kStartTouch (2),
    // kTouch (8) or kEndTouch (4); the normal force is the summed force of b on a.
    using ContactHandler = void (*)(OvPhysicsOwner* a, OvPhysicsOwner* b, const OvVector3* normalForce,
                                    const OvVector3* frictionForce, uint32_t events,
                                    const OvVector3* firstContactPoint);
    // status: 1 enter, 2 leave, 4 stay; `trigger` owns the trigger shape.
    using TriggerHandler = void (*)(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status);
    using SleepHandler = void (*)(OvPhysicsOwner* actor);
    using WakeHandler = void (*)(OvPhysicsOwner* actor);

    // Ray-cast shape types.
    static constexpr uint32_t kStaticShapes = platform::physics::shapes::kStatic;
    static constexpr uint32_t kDynamicShapes = platform::physics::shapes::kDynamic;
    static constexpr uint32_t kAllShapes = platform::physics::shapes::kAll;

    // Nothing and true when already started. False with LastError() set when no scene is made.
    static bool Init(const OvVector3& gravity);
    static void Shutdown();
    static bool IsInitialised();
    static const OvString& LastError();
    // The gravity the scene was started with (wreck parts read it).
    static const OvVector3& GetGravity();

    // The engine frame: BeginStep with the frame time (or the engine's fixed tick) at the end of
    // its update, EndStep at the start of the next one. The simulation runs on a worker thread
    // in between; the reports reach the handlers inside EndStep. `totalTime` is the frame timer's
    // clock, which teleporters compare with an actor's last teleport. The engine switches the
    // crash log channel off around both calls.
    static void BeginStep(float timeStep);
    static void EndStep(float totalTime);
    // Sub-steps the last collected step ran.
    static int32_t LastSubStepCount();
    // Seconds the simulation of the last collected step took (on the worker thread when asynchronous).
    static double LastStepSeconds();

    // While set no step starts and EndStep returns at once; the map loading sets it.
    static void SetSuspended(bool suspended);
    static bool IsSuspended();

    // Whether steps run on a worker (the default) or on the main thread, from the next Init.
    static void SetAsynchronousStep(bool asynchronous);

    static void SetContactHandler(ContactHandler handler);
    static void SetTriggerHandler(TriggerHandler handler);
    static void SetSleepHandler(SleepHandler handler);
    static void SetWakeHandler(WakeHandler handler);

    // Kind 1: the frictionless material; any other kind the default material.
    static uint16_t GetMaterialIndex(int32_t kind);

    // Collision off for every pair of the 32 groups, every contact-report flag on.
    static void ResetGroupFlags();
    static void SetGroupCollision(int32_t groupA, int32_t groupB, bool collide);
    static void SetActorGroupPairFlags(int32_t groupA, int32_t groupB, uint32_t flags);
    // The two actors' bodies never collide or report (a projectile and its owner).
    static void IgnoreActorPair(OvPhysicsOwner* a, OvPhysicsOwner* b);

    // Ray casts from an origin along a unit direction; `groups` is a bit mask of collision
    // groups. Hint flags are accepted for the callers' sake: every field is always filled.
    static bool RaycastAny(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                           uint32_t groups, float maxDistance);
    static bool RaycastClosest(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                               RaycastHit& hit, uint32_t groups, float maxDistance, uint32_t hintFlags = 0);
    // Appends one hit per hit body; the list is untouched when nothing is hit.
    static bool RaycastAll(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                           OvList<RaycastHit>& hits, uint32_t groups, float maxDistance, uint32_t hintFlags = 0);

    // The body an actor's description asks for, linked to the actor; null when there is none.
    static OvPhysicHandle* CreateActorPhysics(const OvPhysicModel& description, OvPhysicsOwner* actor);

    // The physics debug view: every shape, and the contact points when asked, as lines (colour
    // 0xRRGGBB). Nothing while not started.
    using DebugLineSink = std::function<void(const OvVector3& from, const OvVector3& to, uint32_t colour)>;
    static void DrawDebug(const DebugLineSink& sink, bool contacts);

    // The triangle meshes cooked so far, one per mesh name.
    static int32_t CookedMeshCount();

    // The scene of the physics layer, null while not started (handles and tests).
    static platform::physics::Scene* GetScene();

private:
    friend class OvPhysicHandle;
    // Handles link themselves here while they live, so Shutdown can delete them all.
    static void LinkHandle(OvPhysicHandle* handle);
    static void UnlinkHandle(OvPhysicHandle* handle);

    static OvPhysicHandle* CreateBox(OvPhysicsOwner* actor, const OvMatrix& world, const float halfExtents[3],
                                     uint16_t group, float mass, bool isStatic, uint16_t triggerFlags,
                                     const OvPhysicModel& description);
    static OvPhysicHandle* CreateSphere(OvPhysicsOwner* actor, const OvVector3& position, float radius,
                                        uint16_t group, float mass, bool isStatic, uint16_t triggerFlags,
                                        const OvPhysicModel& description);
    static OvPhysicHandle* CreateCapsule(OvPhysicsOwner* actor, const OvVector3& position, float radius,
                                         float height, uint16_t group, float mass, bool isStatic,
                                         uint16_t triggerFlags, const OvPhysicModel& description);
    static OvPhysicHandle* CreateTriangleMesh(OvPhysicsOwner* actor, const OvMatrix& world,
                                              const OvPhysicsMeshData& mesh, bool dynamic);
    static OvPhysicHandle* CreateCloth(OvPhysicsOwner* actor, const OvMatrix& world,
                                       const OvPhysicsMeshData& mesh, const OvPhysicModel& description);
    static platform::physics::MeshId CookTriangleMesh(const OvPhysicsMeshData& mesh);
    static OvPhysicHandle* CreatePrimitive(OvPhysicsOwner* actor, const platform::physics::ShapeDesc& shape,
                                           const OvMatrix& pose, uint16_t group, float mass,
                                           bool isStatic, uint16_t triggerFlags, bool groupsOnTrigger,
                                           const OvPhysicModel& description, bool withVelocities);
    static void DeliverReports(const platform::physics::StepReports& reports, float totalTime);
};
