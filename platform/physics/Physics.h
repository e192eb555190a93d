#pragma once
// The game's physics: one fixed-step scene of static, dynamic and kinematic bodies, trigger
// shapes, cloth, ray casts and the reports of a step (contacts, trigger overlaps, sleep and wake).
// Bodies are named by ids; an id whose body is gone is ignored and answers the defaults, so a
// stale id can never reach freed memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::physics {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    bool operator==(const Quat&) const = default;
};

// Row-vector convention: rows 0 to 2 are the x, y and z axes, row 3 is the translation.
struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Vec3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
    static Matrix Translated(Vec3 t) {
        Matrix r;
        r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
        return r;
    }
};

using BodyId = std::uint32_t;   // 0: no body
using MeshId = std::uint32_t;   // 0: no mesh
using ClothId = std::uint32_t;  // 0: no cloth

inline constexpr int kGroupCount = 32;

// Contact events and actor-group pair flags; a pair flag asks for the event of the same value.
// Pair flags only choose reports: IgnorePair is what keeps two bodies apart.
namespace contact {
inline constexpr std::uint32_t kIgnore = 0x1;
inline constexpr std::uint32_t kStartTouch = 0x2;
inline constexpr std::uint32_t kEndTouch = 0x4;
inline constexpr std::uint32_t kTouch = 0x8;
inline constexpr std::uint32_t kAllFlags = 0xFFFF;
}  // namespace contact

// Trigger shape flags, also the status of a trigger report.
namespace trigger {
inline constexpr std::uint16_t kOnEnter = 1;
inline constexpr std::uint16_t kOnLeave = 2;
inline constexpr std::uint16_t kOnStay = 4;
}  // namespace trigger

// Which shapes a ray cast may hit.
namespace shapes {
inline constexpr std::uint32_t kStatic = 1;   // shapes of static bodies
inline constexpr std::uint32_t kDynamic = 2;  // shapes of dynamic and kinematic bodies
inline constexpr std::uint32_t kAll = 3;
}  // namespace shapes

enum class ShapeKind { Box, Sphere, Capsule, Convex, TriangleMesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{1.0f, 1.0f, 1.0f};  // box
    float radius = 1.0f;                 // sphere, capsule
    float height = 1.0f;                 // capsule: distance of the cap centres, along y
    MeshId mesh = 0;                     // convex, triangle mesh
    std::uint16_t group = 0;             // collision group, 0 to 31
    std::uint16_t triggerFlags = 0;      // non-zero: an overlap-only trigger shape
    std::uint16_t material = 0;
};

enum class BodyKind { Static, Dynamic, Kinematic };

struct BodyDesc {
    BodyKind kind = BodyKind::Static;
    Matrix pose;
    std::vector<ShapeDesc> shapes;  // solid shapes form the body; trigger shapes follow it
    float mass = 10.0f;             // dynamic bodies
    Vec3 linearVelocity, angularVelocity;
    float linearDamping = 0.0f, angularDamping = 0.05f;
    std::uint16_t actorGroup = 0;  // chooses the contact-report pair flags
    bool gravity = true;
    bool startAsleep = false;
    void* userData = nullptr;
};

struct ClothDesc {
    Matrix pose;
    std::span<const Vec3> positions;       // mesh vertices, local to the pose
    std::span<const std::uint32_t> indices;  // three per triangle
    float thickness = 0.2f;
    float density = 0.02f;  // mass per unit of area
    float bendingStiffness = 0.5f, stretchingStiffness = 0.5f;
    float damping = 0.1f, friction = 0.5f;
    float pressure = 0.0f;  // > 0: a closed mesh keeps its volume
    int solverIterations = 5;
    std::uint16_t group = 0;
    void* userData = nullptr;
};

struct ContactReport {
    BodyId a = 0, b = 0;  // a is the older body of the pair
    Vec3 normalForce;     // summed force of b on a over the step (newtons)
    Vec3 frictionForce;
    std::uint32_t events = 0;  // exactly one of kStartTouch, kTouch, kEndTouch
    Vec3 firstPoint;           // (0, 0, 0) for end touch
};

struct TriggerReport {
    BodyId trigger = 0, other = 0;
    std::uint16_t status = 0;  // kOnEnter, kOnLeave or kOnStay
};

// Everything one step produced, in a stable order, delivered on the calling thread.
struct StepReports {
    int subSteps = 0;
    double stepSeconds = 0.0;  // wall time the simulation took, on whichever thread ran it
    std::vector<ContactReport> contacts;
    std::vector<TriggerReport> triggers;
    std::vector<BodyId> fellAsleep, wokeUp;
};

struct RayHit {
    BodyId body = 0;
    Vec3 impact, normal;
    std::uint32_t faceId = 0;  // triangle index on meshes, else 0
    std::uint32_t materialIndex = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;  // impact = (1 - u - v) p0 + u p1 + v p2 on the hit triangle
};

struct Material {
    float restitution = 0.0f, staticFriction = 0.5f, dynamicFriction = 0.5f;
};

struct SceneConfig {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float maxTimestep = 1.0f / 60.0f;  // fixed sub-step
    int maxIterations = 16;            // sub-steps per step at most
    bool variableTimestep = false;     // one step of exactly the given time
    bool asyncStep = true;             // simulate on a worker between BeginStep and EndStep
};

// Receives the debug lines of DrawDebug; colour is 0xRRGGBB.
using DebugLineSink = std::function<void(Vec3 from, Vec3 to, std::uint32_t colour)>;
// Receives the layer's traces (bad input, refused calls); the default writes to stderr.
using TraceSink = std::function<void(std::string_view)>;
void SetTraceSink(TraceSink sink);

class Scene {
public:
    virtual ~Scene() = default;

    // Stepping. BeginStep starts a step of dt seconds (none while one is running); EndStep waits
    // for it and returns its reports. Any other call made while a step runs waits for it first.
    virtual void BeginStep(float dt) = 0;
    virtual StepReports EndStep() = 0;
    virtual bool StepRunning() const = 0;
    virtual Vec3 Gravity() const = 0;

    // Collision groups: every pair starts off; pair flags start at kAllFlags.
    virtual void SetGroupCollision(int a, int b, bool collide) = 0;
    virtual bool GroupsCollide(int a, int b) const = 0;
    virtual void SetActorGroupPairFlags(int a, int b, std::uint32_t flags) = 0;
    virtual std::uint32_t ActorGroupPairFlags(int a, int b) const = 0;
    virtual void IgnorePair(BodyId a, BodyId b) = 0;

    // Materials: index 0 exists from the start; others are made by CreateMaterial.
    virtual void SetMaterial(std::uint16_t index, const Material& material) = 0;
    virtual std::uint16_t CreateMaterial(const Material& material) = 0;

    // Meshes are copied; bodies keep what they use alive after ReleaseMesh. 0 on bad input.
    virtual MeshId CreateMesh(std::span<const Vec3> positions,
                              std::span<const std::uint32_t> indices) = 0;
    virtual void ReleaseMesh(MeshId mesh) = 0;

    virtual BodyId CreateBody(const BodyDesc& desc) = 0;  // 0 when refused
    virtual void DestroyBody(BodyId body) = 0;
    virtual bool Exists(BodyId body) const = 0;
    virtual void* UserData(BodyId body) const = 0;
    virtual void SetUserData(BodyId body, void* data) = 0;
    virtual std::vector<ShapeDesc> Shapes(BodyId body) const = 0;
    virtual BodyKind Kind(BodyId body) const = 0;

    // Pose and motion. Kinematic bodies move to a set pose during the next step; others jump.
    virtual Matrix GlobalPose(BodyId body) const = 0;
    virtual void SetGlobalPose(BodyId body, const Matrix& pose) = 0;
    virtual Vec3 Position(BodyId body) const = 0;
    virtual void SetPosition(BodyId body, Vec3 position) = 0;
    virtual Quat Orientation(BodyId body) const = 0;  // identity without a body
    virtual void SetOrientation(BodyId body, Quat orientation) = 0;
    virtual Vec3 LinearVelocity(BodyId body) const = 0;
    virtual void SetLinearVelocity(BodyId body, Vec3 velocity) = 0;
    virtual Vec3 AngularVelocity(BodyId body) const = 0;
    virtual void SetAngularVelocity(BodyId body, Vec3 velocity) = 0;
    // Smooth forms spread the change over the sub-steps of the next step. All wake the body.
    virtual void AddImpulse(BodyId body, Vec3 impulse, bool smooth) = 0;
    virtual void AddVelocityChange(BodyId body, Vec3 change, bool smooth) = 0;
    virtual void AddAngularVelocityChange(BodyId body, Vec3 change, bool smooth) = 0;

    // Switches.
    virtual void SetCollisionEnabled(BodyId body, bool enabled) = 0;
    virtual bool IsCollisionEnabled(BodyId body) const = 0;  // false without a body
    virtual void SetResponseEnabled(BodyId body, bool enabled) = 0;  // off: reports only
    virtual void SetRaycastEnabled(BodyId body, bool enabled) = 0;
    virtual void SetShapeGroup(BodyId body, std::uint16_t group) = 0;  // every shape
    virtual void SetActorGroup(BodyId body, std::uint16_t group) = 0;
    virtual void SetGravityEnabled(BodyId body, bool enabled) = 0;
    // Off again, a body made static is static, any other dynamic (a moving mesh excepted).
    virtual void SetKinematic(BodyId body, bool kinematic) = 0;
    virtual void SetCcdMotionThreshold(BodyId body, float threshold) = 0;
    // Continuous collision against a box of the given bounds, turned by angle about z.
    virtual void EnableCcdSkeleton(BodyId body, Vec3 boundsMin, Vec3 boundsMax, float angle) = 0;
    virtual void PutToSleep(BodyId body) = 0;
    virtual void WakeUp(BodyId body, float wakeCounter) = 0;
    virtual bool IsSleeping(BodyId body) const = 0;

    // Ray casts from origin along a unit direction. groups is a bit mask of collision groups.
    virtual bool RaycastAny(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                            std::uint32_t groups, float maxDistance) = 0;
    virtual bool RaycastClosest(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                                std::uint32_t groups, float maxDistance, RayHit& hit) = 0;
    // Appends one hit per hit body, nearest first; the list is untouched when nothing is hit.
    virtual bool RaycastAll(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                            std::uint32_t groups, float maxDistance,
                            std::vector<RayHit>& hits) = 0;

    // Cloth. Positions and normals are read back in world space after each step.
    virtual ClothId CreateCloth(const ClothDesc& desc) = 0;
    virtual void DestroyCloth(ClothId cloth) = 0;
    virtual bool ReadCloth(ClothId cloth, std::vector<Vec3>& positions,
                           std::vector<Vec3>& normals) const = 0;
    virtual void SetClothGroup(ClothId cloth, std::uint16_t group) = 0;
    virtual void PutClothToSleep(ClothId cloth) = 0;
    virtual void WakeCloth(ClothId cloth, float wakeCounter) = 0;
    virtual void* ClothUserData(ClothId cloth) const = 0;
    // Pins every vertex of the cloth that lies within `reach` of a static shape (whatever the
    // groups; triggers do not count), so that it hangs from what it touches. Returns how many.
    virtual int AttachClothToStaticShapes(ClothId cloth, float reach) = 0;

    // Debug view: shapes, and contact points when contacts is set, as lines.
    virtual void DrawDebug(const DebugLineSink& sink, bool contacts) = 0;
};

// The real scene; a config with bad values is traced and those values replaced by defaults.
std::unique_ptr<Scene> CreateScene(const SceneConfig& config);
// A scene that keeps poses and velocities but simulates nothing: no collisions, no reports, no
// ray hits. For tests of code above this layer.
std::unique_ptr<Scene> CreateNullScene(const SceneConfig& config);

}  // namespace platform::physics
