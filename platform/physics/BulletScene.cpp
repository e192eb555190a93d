// The Bullet scene: construction, groups, stepping on the worker, reports, ray casts, debug lines.
#include "platform/physics/BulletScene.h"

#include "platform/crash/CrashReport.h"

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

namespace platform::physics {

namespace {
// Guards traceSink, because messages come from the worker thread as well as from the calling
// thread.
std::mutex traceMutex;
TraceSink traceSink;
}  // namespace

// Installs the receiver for trace messages. An empty sink sends them back to stderr, since Trace
// tests the sink before calling it.
void SetTraceSink(TraceSink sink) {
    std::lock_guard lock(traceMutex);
    traceSink = std::move(sink);
}

namespace detail {

// Formats into a fixed buffer, so a message longer than 511 characters is cut. The sink runs with
// traceMutex held: messages from two threads cannot interleave, but a sink must not call Trace or
// SetTraceSink itself, or it would block on the same mutex.
void Trace(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard lock(traceMutex);
    if (traceSink)
        traceSink(text);
    else
        std::fprintf(stderr, "physics: %s\n", text);
}

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btTransform ToBt(const Matrix& pose) {
    // Rows are the axes (row vectors); Bullet's basis has them as columns. Only the rotation is
    // kept: scaled or sheared rows are normalised, degenerate ones give no rotation.
    btVector3 axes[3];
    // Cleared by a single bad row. The whole rotation is then dropped, because two good axes
    // beside a broken one do not make a basis.
    bool sound = true;
    for (int r = 0; r < 3; ++r) {
        axes[r] = btVector3(pose.m[r][0], pose.m[r][1], pose.m[r][2]);
        const btScalar length = axes[r].length();
        if (!std::isfinite(length) || length < 1e-6f)
            sound = false;
        else
            axes[r] /= length;
    }
    // The fourth row holds the translation. It is checked apart from the rotation, so a bad origin
    // still keeps a good rotation and the other way round.
    btVector3 origin(pose.m[3][0], pose.m[3][1], pose.m[3][2]);
    if (!Finite(FromBt(origin))) {
        Trace("pose with a non-finite translation: the origin is used");
        origin.setZero();
    }
    btTransform transform;
    transform.setOrigin(origin);
    if (!sound) {
        Trace("pose with a degenerate rotation: no rotation is used");
        transform.setBasis(btMatrix3x3::getIdentity());
        return transform;
    }
    // btMatrix3x3 takes its elements row by row, so listing the x of all three axes first places
    // each axis in a column.
    const btMatrix3x3 basis(axes[0].x(), axes[1].x(), axes[2].x(), axes[0].y(), axes[1].y(),
                            axes[2].y(), axes[0].z(), axes[1].z(), axes[2].z());
    // The trip through a unit quaternion removes shear: axes that are not quite perpendicular come
    // out as a pure rotation, which a matrix copied straight across would not guarantee.
    btQuaternion rotation;
    basis.getRotation(rotation);
    rotation.normalize();
    transform.setRotation(rotation);
    return transform;
}

Matrix FromBt(const btTransform& transform) {
    Matrix pose;
    const btMatrix3x3& basis = transform.getBasis();
    // Transposes back, undoing what the other ToBt does: row r of the pose is column r of Bullet's
    // basis.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pose.m[r][c] = basis[c][r];
    const btVector3& origin = transform.getOrigin();
    pose.m[3][0] = origin.x(), pose.m[3][1] = origin.y(), pose.m[3][2] = origin.z();
    return pose;
}

namespace {

// Despite its name it moves nothing into range: a bad index gives -1, which callers test with < 0
// before indexing the group tables.
int ClampGroup(int group) { return (group >= 0 && group < kGroupCount) ? group : -1; }

// Relies on each user pointer in this world being an ObjectTag or null. Objects without a tag give
// null, and the callers then leave them out of filtering, reports and ray casts.
const ObjectTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

// Gives a pair one key whatever order Bullet names it in: (7, 3) and (3, 7) both become {3, 7}.
// The contact sets and the ignored pairs depend on it.
BodyPair Ordered(BodyId a, BodyId b) { return a < b ? BodyPair{a, b} : BodyPair{b, a}; }

// Hands Bullet's broadphase question to BulletScene::PairAllowed, so the pairing rules stay in one
// place. It keeps a reference to the scene, which therefore has to outlive it.
class Filter final : public btOverlapFilterCallback {
public:
    explicit Filter(const BulletScene& scene) : scene_(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return scene_.PairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                                  static_cast<const btCollisionObject*>(b->m_clientObject));
    }

private:
    const BulletScene& scene_;
};

// Trigger objects only overlap: the narrow phase never builds contacts for them.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const ObjectTag* ta = TagOf(a);
        const ObjectTag* tb = TagOf(b);
        // One trigger in the pair is enough to refuse it. ReportTriggers still finds the overlap,
        // because it runs its own pair test instead of waiting for a manifold.
        if ((ta && ta->triggerFlags) || (tb && tb->triggerFlags)) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Friction and restitution of a contact are the averages of the two materials; contacts on a
// mesh's inner edges take the face normal.
bool AverageMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA,
                      int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    // The triangle's side must be passed first with its own part and index, hence the swapped
    // arguments in the two branches.
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
    else if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, a, b, partA, indexA);
    const btCollisionObject* oa = a->getCollisionObject();
    const btCollisionObject* ob = b->getCollisionObject();
    // Replaces Bullet's own combination, which multiplies: friction 0.2 against 0.8 gives 0.5
    // here, where the product would be 0.16.
    point.m_combinedFriction = 0.5f * (oa->getFriction() + ob->getFriction());
    point.m_combinedRestitution = 0.5f * (oa->getRestitution() + ob->getRestitution());
    return true;
}

// Replaces unusable settings one at a time and keeps the others. RunStep divides by maxTimestep
// and caps the sub-steps at maxIterations, so both have to be positive from here on. The values
// named in the messages have to match SceneConfig's defaults.
SceneConfig Sanitised(SceneConfig config) {
    const SceneConfig defaults;
    if (!Finite(config.gravity)) {
        Trace("non-finite gravity: (0, -9.81, 0) is used");
        config.gravity = defaults.gravity;
    }
    if (!std::isfinite(config.maxTimestep) || config.maxTimestep <= 0.0f) {
        Trace("bad sub-step length %g: 1/60 s is used", double(config.maxTimestep));
        config.maxTimestep = defaults.maxTimestep;
    }
    if (config.maxIterations < 1) {
        Trace("bad sub-step limit %d: 16 is used", config.maxIterations);
        config.maxIterations = defaults.maxIterations;
    }
    return config;
}

}  // namespace

// Builds the parts in order of dependence: the dispatcher needs the configuration, and the world
// takes raw pointers to all of them while the unique_ptr members keep ownership. The filter is
// installed before any object can be added, so no pair escapes it.
BulletScene::BulletScene(const SceneConfig& config) : config_(Sanitised(config)) {
    collisionConfig_ = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(collisionConfig_.get());
    // GImpact shapes have no algorithm in the standard configuration. Without this registration
    // moving triangle meshes would not collide.
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<Filter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<World>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                     collisionConfig_.get());
    world_->setGravity(ToBt(config_.gravity));
    // Both registrations pass this as the world's user info, from which PreTick and PostTick get
    // the scene back. The last argument selects the call before a sub-step or the one after it.
    world_->setInternalTickCallback(&BulletScene::PreTick, this, true);
    world_->setInternalTickCallback(&BulletScene::PostTick, this, false);
    // Bodies ask for four solver iterations; Bullet has one count for the whole world.
    world_->getSolverInfo().m_numIterations = 4;
    softInfo_.m_broadphase = broadphase_.get();
    softInfo_.m_dispatcher = dispatcher_.get();
    softInfo_.m_gravity = ToBt(config_.gravity);
    softInfo_.m_sparsesdf.Initialize();
    // This and gDeactivationTime are globals of Bullet, not settings of one world: every scene in
    // the process shares them.
    gContactAddedCallback = &AverageMaterials;
    // A body may sleep after 0.4 s at rest, as its wake counter says.
    gDeactivationTime = 0.4f;
    for (auto& row : pairFlags_) row.fill(contact::kAllFlags);
    // Material 0 has to exist from the start, as ApplyMaterial and CreateMaterial both fall back
    // to it.
    materials_.push_back(Material{});
    // Started last, so the loop finds every member it uses already built.
    if (config_.asyncStep) worker_ = std::thread(&BulletScene::WorkerLoop, this);
}

// Lets a running step finish and joins the worker before anything is taken apart, since a step
// walks the same bodies and cloths that are destroyed here.
BulletScene::~BulletScene() {
    Wait();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Not joinable when the scene steps synchronously, as no thread was started. After the join,
    // cloths and bodies are destroyed while the world they belong to still exists.
    if (worker_.joinable()) worker_.join();
    while (!cloths_.empty()) DestroyCloth(cloths_.begin()->first);
    while (!bodies_.empty()) DestroyBody(bodies_.begin()->first);
    // The world holds raw pointers to the dispatcher, broadphase, solver and configuration, so it
    // has to go before them, whatever the order of the members.
    world_.reset();
}

// ---- groups and materials ----

void BulletScene::SetGroupCollision(int a, int b, bool collide) {
    Wait();
    if (ClampGroup(a) < 0 || ClampGroup(b) < 0) {
        Trace("collision group pair (%d, %d) out of range", a, b);
        return;
    }
    // An unchanged rule returns early, which spares the next step from rebuilding every proxy in
    // the world.
    if (groupCollision_[a][b] == collide) return;
    // Written both ways round so that a lookup gives the same answer in either order. The effect
    // on existing pairs waits for RefreshFilters at the next BeginStep.
    groupCollision_[a][b] = groupCollision_[b][a] = collide;
    refreshAll_ = true;
}

bool BulletScene::GroupsCollide(int a, int b) const {
    if (ClampGroup(a) < 0 || ClampGroup(b) < 0) return false;
    return groupCollision_[a][b];
}

void BulletScene::SetActorGroupPairFlags(int a, int b, std::uint32_t flags) {
    Wait();
    if (ClampGroup(a) < 0 || ClampGroup(b) < 0) {
        Trace("actor group pair (%d, %d) out of range", a, b);
        return;
    }
    // No proxies need rebuilding here: these flags choose what ReportContacts announces, not what
    // collides.
    pairFlags_[a][b] = pairFlags_[b][a] = flags;
}

std::uint32_t BulletScene::ActorGroupPairFlags(int a, int b) const {
    if (ClampGroup(a) < 0 || ClampGroup(b) < 0) return 0;
    return pairFlags_[a][b];
}

void BulletScene::IgnorePair(BodyId a, BodyId b) {
    Body* ba = Find(a);
    Body* bb = Find(b);
    if (!ba || !bb || a == b) return;
    // insert answers false for a pair that is already ignored, so repeating the call costs no
    // refresh. Rebuilding the proxy of one body is enough, because that drops its pairs with
    // everything else, the other body included.
    if (ignoredPairs_.insert(Ordered(a, b)).second) MarkFilterChanged(ba);
}

void BulletScene::SetMaterial(std::uint16_t index, const Material& material) {
    Wait();
    if (index >= materials_.size()) {
        Trace("material %u does not exist", unsigned(index));
        return;
    }
    materials_[index] = material;
    // Bullet keeps friction and restitution in each object, so changing the table alone would
    // leave existing bodies with the old values.
    for (auto& [id, body] : bodies_)
        if (body->rigid && body->tag.material == index) ApplyMaterial(*body->rigid, index);
}

std::uint16_t BulletScene::CreateMaterial(const Material& material) {
    Wait();
    // Indices are 16 bits wide. The table stops at 65535 entries, which makes 65534 the highest
    // index handed out.
    if (materials_.size() >= 0xFFFF) {
        Trace("too many materials: material 0 is used");
        return 0;
    }
    materials_.push_back(material);
    return std::uint16_t(materials_.size() - 1);
}

void BulletScene::ApplyMaterial(btCollisionObject& object, std::uint16_t material) const {
    // An index outside the table takes material 0 instead of reading past the end.
    const Material& m = materials_[material < materials_.size() ? material : 0];
    // Bullet has one friction coefficient; sliding is what the game's bodies do.
    object.setFriction(m.dynamicFriction);
    object.setRestitution(m.restitution);
}

// Decides whether two objects may form a broadphase pair at all, for solid contacts and trigger
// overlaps alike. Bullet calls it from inside a step, on the worker when there is one, so it must
// not call Wait: the worker would be waiting for itself.
bool BulletScene::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectTag* ta = TagOf(a);
    const ObjectTag* tb = TagOf(b);
    if (!ta || !tb) return false;
    // A body's solid object and its trigger parts carry the same id, so a body cannot touch or
    // trigger itself. The id 0 means no body and must not count as a match.
    if (ta->body && ta->body == tb->body) return false;
    // Refusing trigger against trigger also lets ReportTriggers assume that at most one side of a
    // pair is a trigger.
    if (ta->triggerFlags && tb->triggerFlags) return false;
    if (!groupCollision_[ta->group][tb->group]) return false;
    const Body* ba = ta->body ? FindBody(ta->body) : nullptr;
    const Body* bb = tb->body ? FindBody(tb->body) : nullptr;
    if ((ba && !ba->collisionEnabled) || (bb && !bb->collisionEnabled)) return false;
    // Something must move: a dynamic body or a cloth.
    const bool movesA = ta->cloth || (ba && ba->kind == BodyKind::Dynamic);
    // Two bodies that are both not dynamic are refused even when one is a trigger, so a trigger on
    // such a body sees dynamic bodies only.
    const bool movesB = tb->cloth || (bb && bb->kind == BodyKind::Dynamic);
    if (!movesA && !movesB) return false;
    return !(ba && bb && ignoredPairs_.count(Ordered(ba->id, bb->id)));
}

void BulletScene::MarkFilterChanged(Body* body) {
    // Stores the id and not the pointer, since the body may be destroyed before the next step.
    // RefreshFilters skips ids it no longer finds.
    if (body) refreshBodies_.insert(body->id);
}

// The broadphase asks the filter only when a pair first overlaps, so a changed rule takes effect
// by rebuilding the proxies it concerns.
void BulletScene::RefreshFilters() {
    if (refreshAll_) {
        btCollisionObjectArray& objects = world_->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
    } else {
        for (BodyId id : refreshBodies_) {
            Body* body = Find(id);
            if (!body) continue;
            // The solid object and each trigger part have proxies of their own, so all of them
            // need rebuilding.
            if (body->rigid) world_->refreshBroadphaseProxy(body->rigid.get());
            for (TriggerPart& part : body->triggers)
                world_->refreshBroadphaseProxy(part.object.get());
        }
    }
    refreshAll_ = false;
    refreshBodies_.clear();
}

// ---- stepping ----

void BulletScene::Wait() const {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !running_; });
}

bool BulletScene::StepRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void BulletScene::BeginStep(float dt) {
    Wait();
    // One step may be outstanding. Starting another would overwrite reports_ before EndStep has
    // handed them out.
    if (stepStarted_) {
        Trace("a step was started while the last one was not collected: ignored");
        return;
    }
    // A step of zero seconds still goes through RunStep, so trigger and sleep changes are reported
    // even though nothing moves.
    if (!std::isfinite(dt) || dt < 0.0f) {
        Trace("bad step time %g: no time passes", double(dt));
        dt = 0.0f;
    }
    // Done on the calling thread before the work is handed over, while nothing else uses the
    // world.
    RefreshFilters();
    stepStarted_ = true;
    if (!config_.asyncStep) {
        RunStep(dt);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set here and not by the worker: a Wait straight after BeginStep must block even if the
        // worker has not woken yet.
        running_ = true;
        haveWork_ = true;
        workDt_ = dt;
    }
    wake_.notify_all();
}

// Waits for the step and moves its reports out, so they can be collected once. Without a started
// step the result is empty.
StepReports BulletScene::EndStep() {
    Wait();
    if (!stepStarted_) return {};
    stepStarted_ = false;
    return std::move(reports_);
}

void BulletScene::WorkerLoop() {
    // Its own signal stack, so a fault in a step (a stack overflow included) is reported too.
    crash::PrepareThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return haveWork_ || quit_; });
        // Checked before the work flag, so a shutdown wins over pending work.
        if (quit_) return;
        haveWork_ = false;
        const float dt = workDt_;
        // The step runs without the lock, so StepRunning can answer while it lasts. Retaking the
        // lock before running_ is cleared makes the finished reports visible to the thread that
        // leaves Wait.
        lock.unlock();
        RunStep(dt);
        lock.lock();
        running_ = false;
        wake_.notify_all();
    }
}

// One whole step: plan the sub-steps, let Bullet run them while PreTick and PostTick spread
// velocity changes and collect contacts, then turn the results into reports. The trigger objects
// have to follow their bodies before ReportTriggers tests them.
void BulletScene::RunStep(float dt) {
    const auto started = std::chrono::steady_clock::now();
    reports_ = StepReports{};
    stepContacts_.clear();
    dormantContacts_.clear();
    const btScalar fixed = config_.maxTimestep;
    if (config_.variableTimestep) {
        plannedSubSteps_ = dt > 0.0f ? 1 : 0;
    } else {
        // The same sums as Bullet's accumulator, so the plan matches what it runs.
        const btScalar time = world_->LocalTime() + dt;
        plannedSubSteps_ = time >= fixed ? std::min(int(time / fixed), config_.maxIterations) : 0;
    }
    // Bullet answers the sub-steps that were due, not the ones it ran.
    const int subSteps = config_.variableTimestep
                             ? world_->stepSimulation(dt, 0)
                             : std::min(world_->stepSimulation(dt, config_.maxIterations, fixed),
                                        config_.maxIterations);
    reports_.subSteps = subSteps;
    // When no sub-step was due the changes are kept and go into a later step.
    if (subSteps > 0)  // the smooth changes were spent over these sub-steps
        for (auto& [id, body] : bodies_) body->smoothLinear.setZero(), body->smoothAngular.setZero();
    // Time that really passed in the simulation, which can differ from dt: at 1/60 s and a limit
    // of 16, a dt of 0.5 s runs 16 of 30 due sub-steps, about 0.267 s.
    const float simulated = config_.variableTimestep ? dt : float(subSteps) * fixed;
    for (auto& [id, body] : bodies_) SyncTriggers(*body);
    if (subSteps > 0) {
        // Skipped when no sub-step ran. The contact lists would be empty then, and every touching
        // pair would be reported as having parted.
        ReportContacts(simulated, reports_);
        softInfo_.m_sparsesdf.GarbageCollect();
    }
    ReportTriggers(reports_);
    ReportSleep(reports_);
    reports_.stepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BulletScene::PreTick(btDynamicsWorld* world, btScalar) {
    auto* scene = static_cast<BulletScene*>(world->getWorldUserInfo());
    // At least 1, because ApplySmoothChanges divides by this count.
    scene->ApplySmoothChanges(std::max(scene->plannedSubSteps_, 1));
}

void BulletScene::PostTick(btDynamicsWorld* world, btScalar) {
    static_cast<BulletScene*>(world->getWorldUserInfo())->CollectContacts();
}

// Adds an equal part of each pending velocity change before every sub-step, so the full change is
// reached at the last one: 6 m/s over 3 sub-steps is added as 2, 2 and 2. The stored change is
// left alone here, since RunStep clears it once all sub-steps are done.
void BulletScene::ApplySmoothChanges(int subSteps) {
    const btScalar share = btScalar(1) / btScalar(subSteps);
    for (auto& [id, body] : bodies_) {
        if (!body->rigid || body->kind != BodyKind::Dynamic) continue;
        if (body->smoothLinear.isZero() && body->smoothAngular.isZero()) continue;
        btRigidBody& rigid = *body->rigid;
        rigid.setLinearVelocity(rigid.getLinearVelocity() + body->smoothLinear * share);
        rigid.setAngularVelocity(rigid.getAngularVelocity() + body->smoothAngular * share);
    }
}

// Bullet reports one pair of bodies in up to four points per manifold and in one manifold per
// pair of child shapes: the sums per body pair collapse them into one report.
void BulletScene::CollectContacts() {
    // Contacts closer than this count as touching; Bullet keeps points a little apart too.
    constexpr btScalar kTouchDistance = 0.01f;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const ObjectTag* t0 = TagOf(manifold->getBody0());
        const ObjectTag* t1 = TagOf(manifold->getBody1());
        // Triggers and objects without a body id, such as cloth, have no place in the contact
        // reports.
        if (!t0 || !t1 || !t0->body || !t1->body || t0->triggerFlags || t1->triggerFlags)
            continue;
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
            if (manifold->getContactPoint(p).getDistance() <= kTouchDistance) touching = true;
        if (!touching) continue;
        const BodyPair key = Ordered(t0->body, t1->body);
        // A pair at rest (both asleep, or asleep on a static body) stays touching silently.
        if (!manifold->getBody0()->isActive() && !manifold->getBody1()->isActive()) {
            // Remembered without a force, so that ReportContacts does not take the silence for a
            // separation.
            dormantContacts_.insert(key);
            continue;
        }
        // normalWorldOnB points from body 1 to body 0: the force on body 0.
        const btScalar sign = (t0->body == key.first) ? 1.0f : -1.0f;
        // Creates a zero sum at first sight and otherwise continues it, so all manifolds and
        // sub-steps of one step add up in a single entry.
        ContactSum& sum = stepContacts_[key];
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            // Every point's impulse counts: the solver also pushes on points still a hair apart.
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Keeps the first point that really touches as the place of the contact; later points
            // do not replace it.
            if (!sum.hasPoint && point.getDistance() <= kTouchDistance) {
                sum.firstPoint = point.getPositionWorldOnB();
                sum.hasPoint = true;
            }
            sum.normalImpulse += sign * point.m_normalWorldOnB * point.getAppliedImpulse();
            sum.frictionImpulse +=
                sign * (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                        point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2);
        }
    }
}

// Compares the pairs of this step with touching_, the set from the last reported one: new pairs
// start, shared pairs continue and missing pairs end. Events the actor group flags do not ask for
// are left out.
void BulletScene::ReportContacts(float simulatedTime, StepReports& out) {
    // Dividing the summed impulses by the simulated time gives an average force: two sub-steps of
    // 1/60 s with an impulse of 0.5 each make 1.0 over 1/30 s, a force of 30.
    const btScalar perSecond = simulatedTime > 0.0f ? 1.0f / simulatedTime : 0.0f;
    std::set<BodyPair> nowTouching;
    // A sleeping pair carries over only if it was already touching. One first seen asleep stays
    // out, so it still gets its start event when it wakes. A pair that was active in any sub-step
    // is handled by the next loop instead.
    for (const BodyPair& pair : dormantContacts_)
        if (touching_.count(pair) && !stepContacts_.count(pair)) nowTouching.insert(pair);
    for (const auto& [pair, sum] : stepContacts_) {
        const Body* a = FindBody(pair.first);
        const Body* b = FindBody(pair.second);
        if (!a || !b) continue;
        // Recorded before the flags are tested, so the touching state stays right for pairs nobody
        // listens to.
        nowTouching.insert(pair);
        const bool started = !touching_.count(pair);
        const std::uint32_t event = started ? contact::kStartTouch : contact::kTouch;
        if (!(pairFlags_[a->actorGroup][b->actorGroup] & event)) continue;
        ContactReport report;
        report.a = pair.first;
        report.b = pair.second;
        report.normalForce = FromBt(sum.normalImpulse * perSecond);
        report.frictionForce = FromBt(sum.frictionImpulse * perSecond);
        report.events = event;
        report.firstPoint = FromBt(sum.firstPoint);
        out.contacts.push_back(report);
    }
    for (const BodyPair& pair : touching_) {
        if (nowTouching.count(pair)) continue;
        const Body* a = FindBody(pair.first);
        const Body* b = FindBody(pair.second);
        // A body destroyed since the last step gets no end event; its pairs simply drop out of the
        // set.
        if (!a || !b || !(pairFlags_[a->actorGroup][b->actorGroup] & contact::kEndTouch))
            continue;
        ContactReport report;
        report.a = pair.first;
        report.b = pair.second;
        report.events = contact::kEndTouch;
        out.contacts.push_back(report);
    }
    touching_ = std::move(nowTouching);
}

// Trigger parts are collision objects of their own, which Bullet does not move along with the
// rigid body, so its pose is copied to each of them.
void BulletScene::SyncTriggers(Body& body) {
    if (body.triggers.empty() || !body.rigid) return;
    const btTransform& transform = body.rigid->getWorldTransform();
    for (TriggerPart& part : body.triggers) part.object->setWorldTransform(transform);
}

namespace {
struct OverlapTest final : btCollisionWorld::ContactResultCallback {
    bool overlapping = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also delivers points that are still slightly apart; only touching or penetrating
        // ones count as an overlap.
        if (point.getDistance() <= 0.0f) overlapping = true;
        return 0;
    }
};
}  // namespace

// Trigger overlaps are exact: the broadphase pairs (boxes around the shapes) are only
// candidates, each tested shape against shape.
void BulletScene::ReportTriggers(StepReports& out) {
    // SyncTriggers has just moved the trigger objects, so the boxes and pairs from the last
    // sub-step are out of date and have to be recomputed.
    world_->updateAabbs();
    world_->computeOverlappingPairs();
    std::map<TriggerPair, std::uint16_t> now;  // pair -> trigger flags of the shape
    btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const ObjectTag* t0 = TagOf(o0);
        const ObjectTag* t1 = TagOf(o1);
        if (!t0 || !t1) continue;
        // Puts the trigger in the first place. If neither side is one, the next line drops the
        // pair.
        if (!t0->triggerFlags) std::swap(o0, o1), std::swap(t0, t1);
        if (!t0->triggerFlags || !t1->body) continue;  // cloth never enters a trigger
        // Ordered by role, trigger's body first, and not by id: two bodies can each have a trigger
        // that the other enters, and those are separate events.
        const TriggerPair key{t0->body, t1->body};
        // Several trigger parts of one body share a key. Once the flags of this part are already
        // collected, another exact test could add nothing.
        if (now.count(key) && (now[key] & t0->triggerFlags) == t0->triggerFlags) continue;
        OverlapTest test;
        world_->contactPairTest(o0, o1, test);
        if (test.overlapping) now[key] |= t0->triggerFlags;
    }
    std::set<TriggerPair> nowSet;
    for (const auto& [key, flags] : now) {
        nowSet.insert(key);
        const bool entered = !overlapping_.count(key);
        const std::uint16_t status = entered ? trigger::kOnEnter : trigger::kOnStay;
        // A trigger that asks for enter and leave but not stay is silent while the other body
        // remains inside, yet the pair is still tracked in nowSet.
        if (flags & status) out.triggers.push_back({key.first, key.second, status});
    }
    for (const TriggerPair& key : overlapping_) {
        if (nowSet.count(key)) continue;
        const Body* body = FindBody(key.first);
        if (!body || !FindBody(key.second)) continue;
        std::uint16_t flags = 0;
        // The part that was left is not recorded, so one part of the body asking for leave events
        // is enough to report it.
        for (const TriggerPart& part : body->triggers) flags |= part.tag.triggerFlags;
        if (flags & trigger::kOnLeave) out.triggers.push_back({key.first, key.second, trigger::kOnLeave});
    }
    overlapping_ = std::move(nowSet);
}

void BulletScene::ReportSleep(StepReports& out) {
    for (auto& [id, body] : bodies_) {
        if (!body->rigid || body->kind != BodyKind::Dynamic) continue;
        const bool sleeping = body->rigid->getActivationState() == ISLAND_SLEEPING;
        // The first look at a body only records its state, so a new body does not produce a sleep
        // or wake event.
        if (body->sleepKnown && sleeping != body->wasSleeping)
            (sleeping ? out.fellAsleep : out.wokeUp).push_back(id);
        body->sleepKnown = true;
        body->wasSleeping = sleeping;
    }
}

// ---- ray casts ----

namespace {

// Collects the hits of one ray. needsCollision turns objects away before their shapes are tested,
// and the fraction returned by addSingleResult tells Bullet how much of the ray is still of
// interest.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    enum class Mode { Any, Closest, All };
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };

    RayCallback(const BulletScene& scene, Mode mode, std::uint32_t shapeTypes,
                std::uint32_t groups)
        : scene_(scene), mode_(mode), shapeTypes_(shapeTypes), groups_(groups) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag || !tag->body || tag->triggerFlags) return false;
        // Bit n of the mask admits group n: a mask of 5 admits groups 0 and 2.
        if (!(groups_ & (1u << tag->group))) return false;
        const Body* body = scene_.FindBody(tag->body);
        if (!body || !body->raycastEnabled) return false;
        // Every kind other than static counts as dynamic here.
        const std::uint32_t type =
            body->kind == BodyKind::Static ? shapes::kStatic : shapes::kDynamic;
        return (shapeTypes_ & type) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : object->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        const int triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        const Hit hit{object, result.m_hitFraction, normal, triangle};
        m_collisionObject = object;
        switch (mode_) {
            case Mode::Any:
                hits.assign(1, hit);
                // A fraction of 0 leaves nothing of the ray to search, so the first hit found ends
                // the work. It need not be the nearest.
                m_closestHitFraction = 0;
                return 0;
            case Mode::Closest:
                hits.assign(1, hit);
                // Shortening the ray to this hit means later results are nearer ones, so the last
                // one stored is the closest.
                m_closestHitFraction = result.m_hitFraction;
                return result.m_hitFraction;
            case Mode::All: {
                // One hit per body: the nearest of its triangles.
                auto same = std::find_if(hits.begin(), hits.end(),
                                         [&](const Hit& h) { return h.object == object; });
                if (same == hits.end())
                    hits.push_back(hit);
                else if (hit.fraction < same->fraction)
                    *same = hit;
                // Left unchanged so the whole ray stays open and bodies behind this hit are found
                // too.
                return m_closestHitFraction;
            }
        }
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;

private:
    const BulletScene& scene_;
    Mode mode_;
    std::uint32_t shapeTypes_, groups_;
};

}  // namespace

// Validates the ray, runs it through RayCallback and appends the hits to the caller's vector,
// nearest first. Earlier contents of the vector are kept. Bad input is traced and a distance of
// zero or less is not, but both answer false.
bool BulletScene::Raycast(RayMode mode, Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                          std::uint32_t groups, float maxDistance, std::vector<RayHit>& hits) {
    Wait();
    const btVector3 from = ToBt(origin);
    btVector3 dir = ToBt(direction);
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(maxDistance) ||
        dir.length2() < 1e-12f) {
        Trace("ray cast with a non-finite origin or distance, or no direction: no hit");
        return false;
    }
    if (maxDistance <= 0.0f) return false;
    // With a unit direction the ray is exactly maxDistance long, so a hit fraction converts
    // directly: 0.25 of a 40 unit ray is 10 units away.
    dir.normalize();
    const btVector3 to = from + dir * maxDistance;
    const auto callbackMode = mode == RayMode::Any       ? RayCallback::Mode::Any
                              : mode == RayMode::Closest ? RayCallback::Mode::Closest
                                                         : RayCallback::Mode::All;
    RayCallback callback(*this, callbackMode, shapeTypes, groups);
    world_->rayTest(from, to, callback);
    if (callback.hits.empty()) return false;
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
                  return a.fraction < b.fraction;
              });
    for (const RayCallback::Hit& h : callback.hits) {
        const ObjectTag* tag = TagOf(h.object);
        const Body* body = FindBody(tag->body);
        RayHit hit;
        hit.body = tag->body;
        hit.impact = FromBt(from.lerp(to, h.fraction));
        hit.normal = FromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
        hit.distance = h.fraction * maxDistance;
        // The triangle number is a face of the mesh only when the mesh is the object's whole
        // collision shape. Inside a compound it could not be matched to one mesh, so faceId stays
        // 0.
        const bool mesh = body && !body->shapes.empty() &&
                          body->solidShape == body->rigid->getCollisionShape() &&
                          (body->solidShape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ||
                           body->solidShape->getShapeType() == GIMPACT_SHAPE_PROXYTYPE);
        hit.faceId = mesh && h.triangle >= 0 ? std::uint32_t(h.triangle) : 0;
        hit.materialIndex = body ? body->tag.material : 0;
        if (mesh) FillBarycentric(*h.object, hit);
        hits.push_back(hit);
    }
    return true;
}

// Finds where in its triangle the hit lies, so that impact = p0 + u * (p1 - p0) + v * (p2 - p0).
// The hit is left as it was when the body has no mesh data, the face is outside the index list or
// the triangle has no area.
void BulletScene::FillBarycentric(const btCollisionObject& object, RayHit& hit) const {
    const Body* body = FindBody(TagOf(&object)->body);
    if (!body || body->meshes.empty()) return;
    const MeshData& mesh = *body->meshes.front();
    // Three indices per face: face 4 uses entries 12, 13 and 14.
    const std::size_t base = std::size_t(hit.faceId) * 3;
    if (base + 2 >= mesh.indices.size()) return;
    const btTransform& transform = object.getWorldTransform();
    // The corners are taken into world space because the impact point is given there.
    const btVector3 p0 = transform(ToBt(mesh.positions[std::size_t(mesh.indices[base])]));
    const btVector3 p1 = transform(ToBt(mesh.positions[std::size_t(mesh.indices[base + 1])]));
    const btVector3 p2 = transform(ToBt(mesh.positions[std::size_t(mesh.indices[base + 2])]));
    const btVector3 e1 = p1 - p0, e2 = p2 - p0, d = ToBt(hit.impact) - p0;
    // Solves d = u * e1 + v * e2 by dot products. With e1 (2, 0, 0), e2 (0, 4, 0) and d (1, 1, 0),
    // d11 is 4, d12 is 0, d22 is 16, d1 is 2 and d2 is 4, so the denominator is 64, u is 32 / 64 =
    // 0.5 and v is 16 / 64 = 0.25.
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
    if (std::fabs(denominator) < 1e-12f) return;
    const btScalar d1 = d.dot(e1), d2 = d.dot(e2);
    hit.u = (d22 * d1 - d12 * d2) / denominator;
    hit.v = (d11 * d2 - d12 * d1) / denominator;
}

bool BulletScene::RaycastAny(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                             std::uint32_t groups, float maxDistance) {
    // Needed only to satisfy Raycast; the hit itself is thrown away.
    std::vector<RayHit> hits;
    return Raycast(RayMode::Any, origin, direction, shapeTypes, groups, maxDistance, hits);
}

bool BulletScene::RaycastClosest(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                                 std::uint32_t groups, float maxDistance, RayHit& hit) {
    std::vector<RayHit> hits;
    if (!Raycast(RayMode::Closest, origin, direction, shapeTypes, groups, maxDistance, hits))
        return false;
    // Written only on success, so a miss leaves the caller's hit untouched.
    hit = hits.front();
    return true;
}

bool BulletScene::RaycastAll(Vec3 origin, Vec3 direction, std::uint32_t shapeTypes,
                             std::uint32_t groups, float maxDistance, std::vector<RayHit>& hits) {
    return Raycast(RayMode::All, origin, direction, shapeTypes, groups, maxDistance, hits);
}

// ---- debug lines ----

namespace {
// Passes Bullet's debug lines on to the sink with colours packed as 0xRRGGBB. It refers to the
// sink without copying it, so it must not outlive the DrawDebug call that made it.
class LineDrawer final : public btIDebugDraw {
public:
    LineDrawer(const DebugLineSink& sink, int mode) : sink_(sink), mode_(mode) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override {
        const auto channel = [](btScalar c) {
            // Clamps and then rounds to the nearest step: 0.5 becomes 128, so the colour (1, 0.5,
            // 0) is packed as 0xFF8000.
            return std::uint32_t(std::clamp(c, btScalar(0), btScalar(1)) * 255.0f + 0.5f);
        };
        sink_(FromBt(from), FromBt(to),
              channel(colour.x()) << 16 | channel(colour.y()) << 8 | channel(colour.z()));
    }
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar,
                          int, const btVector3& colour) override {
        // Shows a contact as its normal, one unit long from the point; the distance and lifetime
        // Bullet passes are not drawn.
        drawLine(point, point + normal, colour);
    }
    void reportErrorWarning(const char* text) override { Trace("debug view: %s", text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    const DebugLineSink& sink_;
    int mode_;
};
}  // namespace

void BulletScene::DrawDebug(const DebugLineSink& sink, bool contacts) {
    Wait();
    if (!sink) return;
    LineDrawer drawer(sink, btIDebugDraw::DBG_DrawWireframe |
                                (contacts ? btIDebugDraw::DBG_DrawContactPoints : 0));
    world_->setDebugDrawer(&drawer);
    world_->debugDrawWorld();
    // The drawer is a local object, so the world must not keep a pointer to it after this call.
    world_->setDebugDrawer(nullptr);
}

}  // namespace detail

// With asyncStep set, the worker thread is already running and waiting for work when this returns.
std::unique_ptr<Scene> CreateScene(const SceneConfig& config) {
    return std::make_unique<detail::BulletScene>(config);
}

}  // namespace platform::physics
