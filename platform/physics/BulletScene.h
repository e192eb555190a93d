/*
 * Runs a Bullet soft and rigid body world behind the Scene interface. Callers name bodies, meshes
 * and cloths by id; the maps here turn an id into the owning record, and an ObjectTag leads back
 * from a Bullet object to its ids. BeginStep starts a step, which can run on the worker thread,
 * and EndStep collects the StepReports built from contacts, trigger overlaps and sleep changes.
 * Scene state is shared with that worker, so other calls have to wait for a running step before
 * they touch it.
 */
#pragma once
// Internal to platform/physics: the Bullet scene. Nothing outside this folder includes it.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>

#include <array>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"

namespace platform::physics::detail {

void Trace(const char* format, ...);

btVector3 ToBt(Vec3 v);
Vec3 FromBt(const btVector3& v);
// Matrix keeps its axes in rows and Bullet keeps them in columns, so the rotation has to be
// transposed both ways: m[0][1], the y part of the x axis, belongs in row 1, column 0 of the
// basis.
btTransform ToBt(const Matrix& pose);
Matrix FromBt(const btTransform& transform);
bool Finite(Vec3 v);

// What the filter, the reports and the ray casts need to know of a collision object.
struct ObjectTag {
    BodyId body = 0;
    ClothId cloth = 0;
    std::uint16_t group = 0;
    std::uint16_t triggerFlags = 0;  // non-zero: overlap-only trigger object
    std::uint16_t material = 0;
};

struct MeshData {
    // btTriangleIndexVertexArray points into these two vectors instead of copying them, so they
    // must not be resized once it exists. Members die in reverse order, which frees the shapes
    // before the data they read.
    std::vector<Vec3> positions;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> vertexArray;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;  // shared by every non-dynamic user
    std::unique_ptr<btTriangleInfoMap> edges;      // which edges are inside a smooth surface
};

struct TriggerPart {
    ObjectTag tag;
    std::unique_ptr<btCollisionShape> shape;
    // Refers to the shape by raw pointer, hence declared after it and destroyed before it.
    std::unique_ptr<btCollisionObject> object;
};

struct Body {
    BodyId id = 0;
    BodyKind kind = BodyKind::Static;
    std::vector<ShapeDesc> shapes;
    ObjectTag tag;  // the solid part
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;
    // Shared ownership keeps mesh data alive for this body after ReleaseMesh.
    std::vector<std::shared_ptr<MeshData>> meshes;
    // Not owned: the shape may be one that belongs to a MeshData.
    btCollisionShape* solidShape = nullptr;
    std::unique_ptr<btDefaultMotionState> motionState;
    // Uses the shapes and the motion state without owning them, so it must stay declared below
    // both.
    std::unique_ptr<btRigidBody> rigid;
    std::vector<TriggerPart> triggers;
    std::uint16_t actorGroup = 0;
    void* userData = nullptr;
    float mass = 0.0f;
    btVector3 inertia{0, 0, 0};
    bool collisionEnabled = true;
    bool raycastEnabled = true;
    bool gravityEnabled = true;
    bool ccdSkeleton = false;
    float ccdThreshold = 0.0f;
    // Changes still waiting to be spread over sub-steps, kept apart from the body's actual
    // velocity.
    btVector3 smoothLinear{0, 0, 0}, smoothAngular{0, 0, 0};
    // wasSleeping has a meaning only once sleepKnown is set; its default alone cannot be told from
    // a body really seen awake.
    bool sleepKnown = false, wasSleeping = false;
};

struct Cloth {
    ClothId id = 0;
    ObjectTag tag;
    std::vector<Vec3> restPositions;  // world space; vertices no triangle uses stay there
    std::unique_ptr<btSoftBody> soft;
    void* userData = nullptr;
};

// Exposes the fixed-step accumulator, so smooth changes can be split over the coming sub-steps.
class World : public btSoftRigidDynamicsWorld {
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;
    // Holds the time left over from earlier steps. With a fixed step of 0.02 s, a remainder of
    // 0.015 and a new 0.03 make 0.045: two sub-steps, 0.005 carried on. Read it before stepping,
    // because stepSimulation changes it.
    btScalar LocalTime() const { return m_localTime; }
};

using BodyPair = std::pair<BodyId, BodyId>;  // lower id first

class BulletScene final : public Scene {
public:
    explicit BulletScene(const SceneConfig& config);
    // The worker must be joined here, since destroying a joinable std::thread ends the program.
    // Bodies and cloths also have to leave the world here: their maps are destroyed before world_,
    // whose destructor still visits its registered objects.
    ~BulletScene() override;

    void BeginStep(float dt) override;
    StepReports EndStep() override;
    bool StepRunning() const override;
    Vec3 Gravity() const override { return config_.gravity; }

    void SetGroupCollision(int a, int b, bool collide) override;
    bool GroupsCollide(int a, int b) const override;
    void SetActorGroupPairFlags(int a, int b, std::uint32_t flags) override;
    std::uint32_t ActorGroupPairFlags(int a, int b) const override;
    void IgnorePair(BodyId a, BodyId b) override;

    void SetMaterial(std::uint16_t index, const Material& material) override;
    std::uint16_t CreateMaterial(const Material& material) override;

    MeshId CreateMesh(std::span<const Vec3> positions,
                      std::span<const std::uint32_t> indices) override;
    void ReleaseMesh(MeshId mesh) override;

    BodyId CreateBody(const BodyDesc& desc) override;
    void DestroyBody(BodyId body) override;
    bool Exists(BodyId body) const override;
    void* UserData(BodyId body) const override;
    void SetUserData(BodyId body, void* data) override;
    std::vector<ShapeDesc> Shapes(BodyId body) const override;
    BodyKind Kind(BodyId body) const override;

    Matrix GlobalPose(BodyId body) const override;
    void SetGlobalPose(BodyId body, const Matrix& pose) override;
    Vec3 Position(BodyId body) const override;
    void SetPosition(BodyId body, Vec3 position) override;
    Quat Orientation(BodyId body) const override;
    void SetOrientation(BodyId body, Quat orientation) override;
    Vec3 LinearVelocity(BodyId body) const override;
    void SetLinearVelocity(BodyId body, Vec3 velocity) override;
    Vec3 AngularVelocity(BodyId body) const override;
    void SetAngularVelocity(BodyId body, Vec3 velocity) override;
    void AddImpulse(BodyId body, Vec3 impulse, bool smooth) override;
    void AddVelocityChange(BodyId body, Vec3 change, bool smooth) override;
    void AddAngularVelocityChange(BodyId body, Vec3 change, bool smooth) override;

    void SetCollisionEnabled(BodyId body, bool enabled) override;
    bool IsCollisionEnabled(BodyId body) const override;
    void SetResponseEnabled(BodyId body, bool enabled) override;
    void SetRaycastEnabled(BodyId body, bool enabled) override;
    void SetShapeGroup(BodyId body, std::uint16_t group) override;
    void SetActorGroup(BodyId body, std::uint16_t group) override;
    void SetGravityEnabled(BodyId body, bool enabled) override;
    void SetKinematic(BodyId body, bool kinematic) override;
    void SetCcdMotionThreshold(BodyId body, float threshold) override;
    void EnableCcdSkeleton(BodyId body, Vec3 boundsMin, Vec3 boundsMax, float angle) override;
    void PutToSleep(BodyId body) override;
    void WakeUp(BodyId body, float wakeCounter) override;
    bool IsSleeping(BodyId body) const override;

    bool RaycastAny(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes, std::uint32_t groups,
                    float maxDistance) override;
    bool RaycastClosest(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                        std::uint32_t groups, float maxDistance, RayHit& hit) override;
    bool RaycastAll(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes, std::uint32_t groups,
                    float maxDistance, std::vector<RayHit>& hits) override;

    ClothId CreateCloth(const ClothDesc& desc) override;
    void DestroyCloth(ClothId cloth) override;
    bool ReadCloth(ClothId cloth, std::vector<Vec3>& positions,
                   std::vector<Vec3>& normals) const override;
    void SetClothGroup(ClothId cloth, std::uint16_t group) override;
    void PutClothToSleep(ClothId cloth) override;
    void WakeCloth(ClothId cloth, float wakeCounter) override;
    void* ClothUserData(ClothId cloth) const override;
    int AttachClothToStaticShapes(ClothId cloth, float reach) override;

    void DrawDebug(const DebugLineSink& sink, bool contacts) override;

    // Used by the broadphase filter and the dispatcher.
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    // The filter and dispatcher run inside a step, so this lookup must not call Wait(): on the
    // worker it would wait for the step it is part of.
    const Body* FindBody(BodyId id) const;

private:
    enum class RayMode { Any, Closest, All };
    struct ContactSum {
        // Impulses add up across sub-steps, whereas forces would not. Dividing by the simulated
        // time gives the reported newtons: 5 N s over 0.05 s is 100 N.
        btVector3 normalImpulse{0, 0, 0}, frictionImpulse{0, 0, 0};
        btVector3 firstPoint{0, 0, 0};
        // Needed because (0, 0, 0) is also a legitimate contact point.
        bool hasPoint = false;
    };
    using TriggerPair = std::pair<BodyId, BodyId>;  // trigger body, other body

    void Wait() const;
    Body* Find(BodyId id);
    const Body* Find(BodyId id) const;
    Cloth* FindCloth(ClothId id) const;
    void WorkerLoop();
    void RunStep(float dt);
    // Bullet takes tick callbacks as plain function pointers, hence static; the scene has to be
    // reached through the world argument. Both run once per sub-step, not once per BeginStep.
    static void PreTick(btDynamicsWorld* world, btScalar timeStep);
    static void PostTick(btDynamicsWorld* world, btScalar timeStep);
    void ApplySmoothChanges(int subSteps);
    void CollectContacts();
    void ReportContacts(float simulatedTime, StepReports& out);
    void ReportTriggers(StepReports& out);
    void ReportSleep(StepReports& out);
    void SyncTriggers(Body& body);
    void MarkFilterChanged(Body* body);
    // The broadphase asks its filter when a pair is first added, so pairs already cached keep the
    // old answer until they are refreshed.
    void RefreshFilters();
    void AddToWorld(Body& body);
    void RemoveFromWorld(Body& body);
    void Teleport(Body& body, const btTransform& transform);
    void ApplyCcd(Body& body);
    void ApplyMaterial(btCollisionObject& object, std::uint16_t material) const;
    // Two results: the return value carries ownership of a new shape, while used names the shape
    // to attach. They are separate because a shared mesh shape stays owned by its MeshData.
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& shape, bool dynamic, Body& body,
                                                btCollisionShape*& used);
    bool Raycast(RayMode mode, Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                 std::uint32_t groups, float maxDistance, std::vector<RayHit>& hits);
    // The weights follow the RayHit formula: u 0.2 and v 0.3 leave 0.5 for p0.
    void FillBarycentric(const btCollisionObject& object, RayHit& hit) const;

    SceneConfig config_;
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> collisionConfig_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    // Holds raw pointers to the dispatcher, broadphase, solver and configuration above, so it has
    // to be declared after them to be destroyed first.
    std::unique_ptr<World> world_;
    // Soft bodies keep a pointer to this, so it must outlive cloths_.
    btSoftBodyWorldInfo softInfo_;

    std::array<std::array<bool, kGroupCount>, kGroupCount> groupCollision_{};
    // Zeroed here, while the interface has pair flags start at kAllFlags, so construction must
    // fill it.
    std::array<std::array<std::uint32_t, kGroupCount>, kGroupCount> pairFlags_{};
    std::set<BodyPair> ignoredPairs_;
    std::vector<Material> materials_;

    std::map<MeshId, std::shared_ptr<MeshData>> meshes_;
    std::map<BodyId, std::unique_ptr<Body>> bodies_;
    std::map<ClothId, std::unique_ptr<Cloth>> cloths_;
    MeshId nextMesh_ = 1;
    BodyId nextBody_ = 1;
    ClothId nextCloth_ = 1;

    bool refreshAll_ = false;
    // Ids instead of pointers, so an entry whose body has since been destroyed simply finds
    // nothing.
    std::set<BodyId> refreshBodies_;

    // Per step: sub-steps planned for the smooth changes, contacts summed over the sub-steps.
    int plannedSubSteps_ = 0;
    // An ordered map, so walking it gives the same report order for the same contacts. Ids count
    // upwards, so lower id first also means older body first: 7 and 3 are stored as (3, 7).
    std::map<BodyPair, ContactSum> stepContacts_;
    std::set<BodyPair> dormantContacts_;
    std::set<BodyPair> touching_;
    // Not sorted by id as a BodyPair is: the first place is the trigger's role, so (3, 7) and (7,
    // 3) are different overlaps.
    std::set<TriggerPair> overlapping_;
    StepReports reports_;

    // The worker: one step at a time, handed over under the mutex.
    mutable std::mutex mutex_;
    // Mutable, like the mutex, so that const queries can wait for a step too.
    mutable std::condition_variable wake_;
    std::thread worker_;
    bool stepStarted_ = false;  // started and not yet collected by EndStep
    // Differs from stepStarted_ between the end of the simulation and EndStep, when the results
    // are ready but not collected.
    bool running_ = false;      // the worker is simulating
    bool haveWork_ = false;
    bool quit_ = false;
    float workDt_ = 0.0f;
};

}  // namespace platform::physics::detail
