// A scene without simulation: bodies keep what they are given, steps count sub-steps only.
#include <cmath>
#include <map>

#include "platform/physics/Physics.h"

namespace platform::physics {

namespace {

// Each call acts at once on plain maps, with no worker and nothing to wait for. Ids go through Get
// or Moving, whose null result turns a stale id into a no-op or a default answer.
class NullScene final : public Scene {
public:
    explicit NullScene(const SceneConfig& config) : config_(config) {
        // pairFlags_ has no initialiser of its own, so without this loop its values would be
        // indeterminate. groups_ starts all false through its braces.
        for (auto& row : pairFlags_)
            for (auto& flags : row) flags = contact::kAllFlags;
    }

    void BeginStep(float dt) override {
        // A NaN added to localTime_ would stay there for every later step. It also fails dt < 0,
        // so the isfinite test is what catches it.
        if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
        StepReports reports;
        // Written as a negated comparison so that a NaN maxTimestep lands here as well as zero or
        // less; the division below then has a positive divisor.
        if (config_.variableTimestep || !(config_.maxTimestep > 0.0f)) {
            reports.subSteps = dt > 0.0f ? 1 : 0;
        } else {
            // Time short of a full sub-step is carried over. With maxTimestep 0.02, 0.015 left and
            // dt 0.03 the sum is 0.045: two steps, and 0.005 remains.
            localTime_ += dt;
            const int steps = int(localTime_ / config_.maxTimestep);
            localTime_ -= float(steps) * config_.maxTimestep;
            // The remainder was already reduced by all due steps, so those above the cap are
            // dropped, not caught up later: 20 due with a cap of 16 reports 16. The inner max
            // keeps the cap at one or more.
            reports.subSteps = std::min(steps, std::max(config_.maxIterations, 1));
        }
        // Kinematic moves arrive with the step, as in the real scene.
        for (auto& [id, body] : bodies_) body.pose = body.target;
        reports_ = reports;
    }
    // The move copies plain numbers, so a second call before the next BeginStep returns the same
    // sub-step count.
    StepReports EndStep() override { return std::move(reports_); }
    bool StepRunning() const override { return false; }
    Vec3 Gravity() const override { return config_.gravity; }

    void SetGroupCollision(int a, int b, bool collide) override {
        // Written in both orders, which lets readers index with either group first.
        if (InRange(a, b)) groups_[a][b] = groups_[b][a] = collide;
    }
    bool GroupsCollide(int a, int b) const override { return InRange(a, b) && groups_[a][b]; }
    void SetActorGroupPairFlags(int a, int b, std::uint32_t flags) override {
        if (InRange(a, b)) pairFlags_[a][b] = pairFlags_[b][a] = flags;
    }
    std::uint32_t ActorGroupPairFlags(int a, int b) const override {
        // Out of range answers no flags at all, not the kAllFlags default.
        return InRange(a, b) ? pairFlags_[a][b] : 0;
    }
    void IgnorePair(BodyId, BodyId) override {}

    void SetMaterial(std::uint16_t, const Material&) override {}
    // Incremented before use because index 0 exists from the start; the first created material is
    // 1.
    std::uint16_t CreateMaterial(const Material&) override { return ++materials_; }

    MeshId CreateMesh(std::span<const Vec3> positions,
                      std::span<const std::uint32_t> indices) override {
        if (positions.empty() || indices.empty() || indices.size() % 3) return 0;
        // One bad index refuses the whole mesh: with 4 positions, 3 is the highest valid index.
        // Only the id is handed out, the geometry is not kept.
        for (std::uint32_t index : indices)
            if (index >= positions.size()) return 0;
        return nextMesh_++;
    }
    void ReleaseMesh(MeshId) override {}

    BodyId CreateBody(const BodyDesc& desc) override {
        if (desc.shapes.empty()) return 0;
        Body& body = bodies_[next_];
        body.kind = desc.kind;
        // Both are set because BeginStep copies target over pose; with only pose set, the first
        // step would move the body to the identity.
        body.pose = body.target = desc.pose;
        body.shapes = desc.shapes;
        body.userData = desc.userData;
        if (desc.kind == BodyKind::Dynamic) {
            body.linear = desc.linearVelocity;
            body.angular = desc.angularVelocity;
            body.sleeping = desc.startAsleep;
        }
        // The id advances only here, so a refused description uses none up.
        return next_++;
    }
    void DestroyBody(BodyId id) override { bodies_.erase(id); }
    bool Exists(BodyId id) const override { return bodies_.count(id) != 0; }
    void* UserData(BodyId id) const override { return Get(id) ? Get(id)->userData : nullptr; }
    void SetUserData(BodyId id, void* data) override {
        if (Body* b = Get(id)) b->userData = data;
    }
    std::vector<ShapeDesc> Shapes(BodyId id) const override {
        return Get(id) ? Get(id)->shapes : std::vector<ShapeDesc>{};
    }
    BodyKind Kind(BodyId id) const override { return Get(id) ? Get(id)->kind : BodyKind::Static; }

    Matrix GlobalPose(BodyId id) const override { return Get(id) ? Get(id)->pose : Matrix{}; }
    void SetGlobalPose(BodyId id, const Matrix& pose) override {
        Body* b = Get(id);
        if (!b) return;
        // Stored for each kind, since BeginStep overwrites every pose with its target. A kinematic
        // body at x = 0 set to x = 5 still reads 0 until the next BeginStep; other kinds read 5 at
        // once.
        b->target = pose;
        if (b->kind != BodyKind::Kinematic) b->pose = pose;
    }
    Vec3 Position(BodyId id) const override { return GlobalPose(id).Translation(); }
    void SetPosition(BodyId id, Vec3 p) override {
        Body* b = Get(id);
        if (!b) return;
        // Starts from target, not pose, so a kinematic body keeps a rotation set earlier in the
        // same frame.
        Matrix pose = b->target;
        pose.m[3][0] = p.x, pose.m[3][1] = p.y, pose.m[3][2] = p.z;
        SetGlobalPose(id, pose);
    }
    Quat Orientation(BodyId id) const override { return Get(id) ? Get(id)->orientation : Quat{}; }
    void SetOrientation(BodyId id, Quat q) override {
        if (Body* b = Get(id)) b->orientation = q;
    }
    Vec3 LinearVelocity(BodyId id) const override { return Get(id) ? Get(id)->linear : Vec3{}; }
    void SetLinearVelocity(BodyId id, Vec3 v) override {
        if (Body* b = Moving(id)) b->linear = v, b->sleeping = false;
    }
    Vec3 AngularVelocity(BodyId id) const override { return Get(id) ? Get(id)->angular : Vec3{}; }
    void SetAngularVelocity(BodyId id, Vec3 v) override {
        if (Body* b = Moving(id)) b->angular = v, b->sleeping = false;
    }
    // No mass is stored, so an impulse cannot become a velocity; only the waking remains. WakeUp
    // ignores the counter.
    void AddImpulse(BodyId id, Vec3, bool) override { WakeUp(id, 0.4f); }
    void AddVelocityChange(BodyId id, Vec3 dv, bool) override {
        // Applied in full at once, smooth or not, as there are no sub-steps to spread it over.
        if (Body* b = Moving(id)) b->linear = {b->linear.x + dv.x, b->linear.y + dv.y, b->linear.z + dv.z}, b->sleeping = false;
    }
    void AddAngularVelocityChange(BodyId id, Vec3 dw, bool) override {
        if (Body* b = Moving(id)) b->angular = {b->angular.x + dw.x, b->angular.y + dw.y, b->angular.z + dw.z}, b->sleeping = false;
    }

    void SetCollisionEnabled(BodyId id, bool on) override {
        if (Body* b = Get(id)) b->collision = on;
    }
    bool IsCollisionEnabled(BodyId id) const override { return Get(id) && Get(id)->collision; }
    void SetResponseEnabled(BodyId, bool) override {}
    void SetRaycastEnabled(BodyId, bool) override {}
    void SetShapeGroup(BodyId id, std::uint16_t group) override {
        if (Body* b = Get(id); b && group < kGroupCount)
            for (ShapeDesc& s : b->shapes) s.group = group;
    }
    void SetActorGroup(BodyId, std::uint16_t) override {}
    void SetGravityEnabled(BodyId, bool) override {}
    void SetKinematic(BodyId id, bool kinematic) override {
        Body* b = Get(id);
        if (!b) return;
        // The check on kind matters when true is passed twice: otherwise madeAs would be
        // overwritten with Kinematic and the earlier kind lost.
        if (kinematic && b->kind != BodyKind::Kinematic) b->madeAs = b->kind, b->kind = BodyKind::Kinematic;
        if (!kinematic && b->kind == BodyKind::Kinematic) b->kind = b->madeAs;
    }
    void SetCcdMotionThreshold(BodyId, float) override {}
    void EnableCcdSkeleton(BodyId, Vec3, Vec3, float) override {}
    void PutToSleep(BodyId id) override {
        // The velocities are cleared, so waking the body later does not bring its motion back.
        if (Body* b = Moving(id)) b->sleeping = true, b->linear = {}, b->angular = {};
    }
    void WakeUp(BodyId id, float) override {
        if (Body* b = Moving(id)) b->sleeping = false;
    }
    bool IsSleeping(BodyId id) const override { return Get(id) && Get(id)->sleeping; }

    bool RaycastAny(Vec3, Vec3, std::uint32_t, std::uint32_t, float) override { return false; }
    bool RaycastClosest(Vec3, Vec3, std::uint32_t, std::uint32_t, float, RayHit&) override {
        return false;
    }
    bool RaycastAll(Vec3, Vec3, std::uint32_t, std::uint32_t, float,
                    std::vector<RayHit>&) override {
        return false;
    }

    ClothId CreateCloth(const ClothDesc& desc) override {
        if (desc.positions.empty() || desc.indices.empty()) return 0;
        Cloth& cloth = cloths_[nextCloth_];
        // The description only views the caller's memory, so the vertices are copied for later
        // ReadCloth calls.
        cloth.positions.assign(desc.positions.begin(), desc.positions.end());
        cloth.userData = desc.userData;
        return nextCloth_++;
    }
    void DestroyCloth(ClothId id) override { cloths_.erase(id); }
    bool ReadCloth(ClothId id, std::vector<Vec3>& positions,
                   std::vector<Vec3>& normals) const override {
        auto found = cloths_.find(id);
        if (found == cloths_.end()) return false;
        positions = found->second.positions;
        // A constant up vector, not derived from the triangles, but one per position so both lists
        // can be walked together.
        normals.assign(positions.size(), Vec3{0, 1, 0});
        return true;
    }
    void SetClothGroup(ClothId, std::uint16_t) override {}
    void PutClothToSleep(ClothId) override {}
    void WakeCloth(ClothId, float) override {}
    void* ClothUserData(ClothId id) const override {
        auto found = cloths_.find(id);
        return found == cloths_.end() ? nullptr : found->second.userData;
    }
    int AttachClothToStaticShapes(ClothId, float) override { return 0; }  // nothing moves here

    void DrawDebug(const DebugLineSink&, bool) override {}

private:
    struct Body {
        BodyKind kind = BodyKind::Static, madeAs = BodyKind::Static;
        // Getters report pose and setters write target; they differ only while a kinematic move is
        // pending.
        Matrix pose, target;
        Quat orientation;
        Vec3 linear, angular;
        std::vector<ShapeDesc> shapes;
        void* userData = nullptr;
        bool collision = true, sleeping = false;
    };
    struct Cloth {
        std::vector<Vec3> positions;
        void* userData = nullptr;
    };
    static bool InRange(int a, int b) {
        return a >= 0 && b >= 0 && a < kGroupCount && b < kGroupCount;
    }
    // The pointer survives insertions, because std::map does not move its nodes, and is invalid
    // once DestroyBody erases the body.
    Body* Get(BodyId id) {
        auto found = bodies_.find(id);
        return found == bodies_.end() ? nullptr : &found->second;
    }
    const Body* Get(BodyId id) const {
        auto found = bodies_.find(id);
        return found == bodies_.end() ? nullptr : &found->second;
    }
    // Gate for velocity and sleep changes: static, kinematic and unknown bodies all give null, so
    // those calls leave them alone.
    Body* Moving(BodyId id) {
        Body* b = Get(id);
        return b && b->kind == BodyKind::Dynamic ? b : nullptr;
    }

    SceneConfig config_;
    float localTime_ = 0.0f;
    bool groups_[kGroupCount][kGroupCount] = {};
    std::uint32_t pairFlags_[kGroupCount][kGroupCount];
    std::uint16_t materials_ = 0;
    std::map<BodyId, Body> bodies_;
    std::map<ClothId, Cloth> cloths_;
    // Starts at 1 because 0 means no body. It only counts up, so destroying a body does not free
    // its id for the next one.
    BodyId next_ = 1;
    MeshId nextMesh_ = 1;
    ClothId nextCloth_ = 1;
    StepReports reports_;
};

}  // namespace

std::unique_ptr<Scene> CreateNullScene(const SceneConfig& config) {
    return std::make_unique<NullScene>(config);
}

}  // namespace platform::physics
