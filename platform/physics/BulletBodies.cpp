// The Bullet scene's meshes, bodies, poses, switches and cloth.
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletScene.h"

namespace platform::physics::detail {

namespace {

// Low sleep thresholds: a craft hovering slowly must not fall asleep.
constexpr btScalar kSleepLinear = 0.15f, kSleepAngular = 0.14f;

bool ValidGroup(std::uint16_t group) { return group < kGroupCount; }

// NaN, infinity, zero and negatives all give the fallback, with a trace: a radius of -2 becomes 1.
// A bad size thus changes the shape instead of failing the whole body.
float PositiveOr(float value, float fallback, const char* what) {
    if (std::isfinite(value) && value > 0.0f) return value;
    Trace("bad %s %g: %g is used", what, double(value), double(fallback));
    return fallback;
}

// Checks a triangle list; false (with a trace) when it cannot be simulated.
bool ValidTriangles(std::span<const Vec3> positions, std::span<const std::uint32_t> indices,
                    const char* what) {
    if (positions.empty() || indices.empty() || indices.size() % 3 != 0) {
        Trace("%s with %zu vertices and %zu indices refused", what, positions.size(),
              indices.size());
        return false;
    }
    if (positions.size() > std::size_t(INT32_MAX) || indices.size() > std::size_t(INT32_MAX)) {
        Trace("%s too large", what);
        return false;
    }
    for (const Vec3& p : positions)
        if (!Finite(p)) {
            Trace("%s with a non-finite vertex refused", what);
            return false;
        }
    for (std::uint32_t index : indices)
        if (index >= positions.size()) {
            Trace("%s with index %u beyond its %zu vertices refused", what, index,
                  positions.size());
            return false;
        }
    return true;
}

}  // namespace

// ---- meshes ----

MeshId BulletScene::CreateMesh(std::span<const Vec3> positions,
                               std::span<const std::uint32_t> indices) {
    Wait();
    if (!ValidTriangles(positions, indices, "triangle mesh")) return 0;
    auto mesh = std::make_shared<MeshData>();
    // Bullet keeps only the addresses given in part, not the numbers, so the mesh holds its own
    // copies. The two vectors must not change size while the vertex array or a shape built on it
    // exists.
    mesh->positions.assign(positions.begin(), positions.end());
    mesh->indices.assign(indices.begin(), indices.end());
    btIndexedMesh part;
    part.m_numTriangles = int(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(mesh->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->vertexArray = std::make_unique<btTriangleIndexVertexArray>();
    mesh->vertexArray->addIndexedMesh(part, PHY_INTEGER);
    mesh->bvh = std::make_unique<btBvhTriangleMeshShape>(mesh->vertexArray.get(), true);
    // Without it a body sliding over the seam of two flat triangles hits the seam's edge and
    // jumps.
    mesh->edges = std::make_unique<btTriangleInfoMap>();
    // Also stores the edge map's address in the tree shape, so the map has to live as long as the
    // shape does; MeshData holds both.
    btGenerateInternalEdgeInfo(mesh->bvh.get(), mesh->edges.get());
    const MeshId id = nextMesh_++;
    meshes_[id] = std::move(mesh);
    return id;
}

// Drops only the scene's own reference. A body made from the mesh holds another in its meshes
// list, so the data lives until the last such body goes; new shapes can no longer name the id. An
// unknown id does nothing.
void BulletScene::ReleaseMesh(MeshId mesh) {
    Wait();
    meshes_.erase(mesh);
}

// ---- bodies ----

std::unique_ptr<btCollisionShape> BulletScene::MakeShape(const ShapeDesc& shape, bool dynamic,
                                                         Body& body, btCollisionShape*& used) {
    // The result and used answer different questions: the result is what the caller has to keep
    // alive, used is what goes into the body. A static triangle mesh returns null with used set,
    // as its tree belongs to the mesh; failure leaves used null as well. Callers therefore test
    // used.
    std::unique_ptr<btCollisionShape> owned;
    used = nullptr;
    switch (shape.kind) {
        case ShapeKind::Box: {
            const Vec3 h = shape.halfExtents;
            owned = std::make_unique<btBoxShape>(
                btVector3(PositiveOr(h.x, 1.0f, "box half extent"),
                          PositiveOr(h.y, 1.0f, "box half extent"),
                          PositiveOr(h.z, 1.0f, "box half extent")));
            break;
        }
        case ShapeKind::Sphere:
            owned = std::make_unique<btSphereShape>(PositiveOr(shape.radius, 1.0f, "radius"));
            break;
        case ShapeKind::Capsule: {
            // A height of 0 is valid here, unlike a radius of 0, because Bullet's capsule height
            // is the distance between the centres of the two end spheres. Height 2 with radius 0.5
            // is 3 long overall, and height 0 is a sphere.
            const float height = std::isfinite(shape.height) && shape.height >= 0.0f
                                     ? shape.height
                                     : PositiveOr(shape.height, 1.0f, "capsule height");
            owned = std::make_unique<btCapsuleShape>(PositiveOr(shape.radius, 1.0f, "radius"),
                                                     height);
            break;
        }
        case ShapeKind::Convex:
        case ShapeKind::TriangleMesh: {
            auto found = meshes_.find(shape.mesh);
            if (found == meshes_.end()) {
                Trace("shape refers to mesh %u, which does not exist", shape.mesh);
                return nullptr;
            }
            const std::shared_ptr<MeshData>& mesh = found->second;
            // The body shares ownership, because the tree shape and the GImpact shape both point
            // into the mesh's arrays and ReleaseMesh may come first.
            body.meshes.push_back(mesh);
            if (shape.kind == ShapeKind::Convex) {
                owned = std::make_unique<btConvexHullShape>(&mesh->positions[0].x,
                                                            int(mesh->positions.size()),
                                                            int(sizeof(Vec3)));
            } else if (dynamic) {
                // A moving triangle mesh cannot use the static tree.
                auto gimpact = std::make_unique<btGImpactMeshShape>(mesh->vertexArray.get());
                gimpact->updateBound();
                owned = std::move(gimpact);
            } else {
                // Reached by kinematic bodies too, since dynamic is false for them. SetKinematic
                // refuses to make such a mesh dynamic for that reason.
                used = mesh->bvh.get();
            }
            break;
        }
    }
    if (owned) used = owned.get();
    return owned;
}

// Builds the whole body off to the side and enters it in bodies_ and the world only at the end.
// Each early return of 0 thus leaves the scene's bodies as they were and uses up no id, because
// nextBody_ advances only after the last check.
BodyId BulletScene::CreateBody(const BodyDesc& desc) {
    Wait();
    auto body = std::make_unique<Body>();
    body->kind = desc.kind;
    body->shapes = desc.shapes;
    for (ShapeDesc& shape : body->shapes)
        if (!ValidGroup(shape.group)) {
            Trace("collision group %u out of range: 0 is used", unsigned(shape.group));
            shape.group = 0;
        }
    const auto solid = std::find_if(body->shapes.begin(), body->shapes.end(),
                                    [](const ShapeDesc& s) { return s.triggerFlags == 0; });
    if (solid == body->shapes.end()) {
        Trace("a body needs at least one solid shape: refused");
        return 0;
    }
    body->id = nextBody_;
    body->actorGroup = ValidGroup(desc.actorGroup) ? desc.actorGroup : 0;
    body->userData = desc.userData;
    body->gravityEnabled = desc.gravity;
    const bool dynamic = desc.kind == BodyKind::Dynamic;
    // A kinematic body keeps its mass for the day it is let go.
    body->mass = desc.kind == BodyKind::Static ? 0.0f : PositiveOr(desc.mass, 10.0f, "mass");
    body->tag.body = body->id;
    body->tag.group = solid->group;
    body->tag.material = body->shapes.front().material;

    // Solid shapes make the body (several in a compound); trigger shapes become objects of
    // their own that follow it.
    std::vector<btCollisionShape*> solids;
    std::size_t triggerCount = 0;
    for (const ShapeDesc& shape : body->shapes) {
        if (shape.triggerFlags) {
            ++triggerCount;
            continue;
        }
        btCollisionShape* used = nullptr;
        auto owned = MakeShape(shape, dynamic, *body, used);
        if (!used) return 0;
        if (owned) body->ownedShapes.push_back(std::move(owned));
        solids.push_back(used);
    }
    if (solids.size() == 1) {
        body->solidShape = solids.front();
    } else {
        // Each child sits at the body's origin with no offset. The compound holds bare pointers,
        // so the children stay in ownedShapes or, for a tree shape, in the shared mesh.
        auto compound = std::make_unique<btCompoundShape>();
        for (btCollisionShape* shape : solids) compound->addChildShape(btTransform::getIdentity(), shape);
        body->solidShape = compound.get();
        body->ownedShapes.push_back(std::move(compound));
    }
    body->triggers.reserve(triggerCount);  // the tags' addresses must not move
    for (const ShapeDesc& shape : body->shapes) {
        if (!shape.triggerFlags) continue;
        TriggerPart part;
        btCollisionShape* used = nullptr;
        part.shape = MakeShape(shape, dynamic, *body, used);
        if (!used) return 0;
        part.tag.body = body->id;
        part.tag.group = shape.group;
        part.tag.triggerFlags = shape.triggerFlags;
        part.tag.material = shape.material;
        part.object = std::make_unique<btCollisionObject>();
        part.object->setCollisionShape(used);
        part.object->setCollisionFlags(part.object->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->triggers.push_back(std::move(part));
        // Set only after the push, as moving the part into the vector gives its tag a new address.
        body->triggers.back().object->setUserPointer(&body->triggers.back().tag);
    }

    // A kinematic body also gets its inertia here, ready for SetKinematic to restore together with
    // the mass. Bullet's static triangle tree does not support computing one, so it is passed
    // over.
    if (body->mass > 0.0f && body->solidShape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        body->solidShape->calculateLocalInertia(body->mass, body->inertia);
    const btTransform transform = ToBt(desc.pose);
    body->motionState = std::make_unique<btDefaultMotionState>(transform);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? body->mass : 0.0f, body->motionState.get(),
                                                  body->solidShape, body->inertia);
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setUserPointer(&body->tag);
    body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() |
                                   btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    ApplyMaterial(*body->rigid, body->tag.material);
    if (desc.kind == BodyKind::Kinematic) {
        body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet puts a body of mass 0 to sleep when it is added to the world, unless this state
        // is set first. A kinematic body has to stay awake to follow its target.
        body->rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    // Must precede AddToWorld: addRigidBody gives a dynamic body the world's gravity unless this
    // flag is up.
    if (!desc.gravity) body->rigid->setFlags(body->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    SyncTriggers(*body);
    // Listed before it enters the world: the broadphase filters its first pairs at once.
    const BodyId id = nextBody_++;
    Body& added = *(bodies_[id] = std::move(body));
    AddToWorld(added);
    if (dynamic) {
        if (Finite(desc.linearVelocity)) added.rigid->setLinearVelocity(ToBt(desc.linearVelocity));
        if (Finite(desc.angularVelocity))
            added.rigid->setAngularVelocity(ToBt(desc.angularVelocity));
        if (desc.startAsleep) added.rigid->setActivationState(ISLAND_SLEEPING);
    }
    return id;
}

void BulletScene::AddToWorld(Body& body) {
    world_->addRigidBody(body.rigid.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    if (!body.gravityEnabled) body.rigid->setGravity(btVector3(0, 0, 0));
    for (TriggerPart& part : body.triggers)
        world_->addCollisionObject(part.object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
}

void BulletScene::RemoveFromWorld(Body& body) {
    for (TriggerPart& part : body.triggers) world_->removeCollisionObject(part.object.get());
    world_->removeRigidBody(body.rigid.get());
}

void BulletScene::DestroyBody(BodyId id) {
    Body* body = Find(id);
    if (!body) return;
    // Order matters: the world holds bare pointers to the rigid body and the triggers, so both
    // leave it before the erase frees them. The pair lists hold ids; entries left behind would
    // name a body that no longer exists.
    RemoveFromWorld(*body);
    const auto involves = [id](const auto& pair) { return pair.first == id || pair.second == id; };
    std::erase_if(touching_, involves);
    std::erase_if(overlapping_, involves);
    std::erase_if(ignoredPairs_, involves);
    refreshBodies_.erase(id);
    bodies_.erase(id);
}

const Body* BulletScene::FindBody(BodyId id) const {
    auto found = bodies_.find(id);
    return found == bodies_.end() ? nullptr : found->second.get();
}

Body* BulletScene::Find(BodyId id) {
    Wait();
    auto found = bodies_.find(id);
    return found == bodies_.end() ? nullptr : found->second.get();
}

const Body* BulletScene::Find(BodyId id) const {
    Wait();
    return FindBody(id);
}

bool BulletScene::Exists(BodyId id) const { return Find(id) != nullptr; }

void* BulletScene::UserData(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->userData : nullptr;
}

void BulletScene::SetUserData(BodyId id, void* data) {
    if (Body* body = Find(id)) body->userData = data;
}

std::vector<ShapeDesc> BulletScene::Shapes(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->shapes : std::vector<ShapeDesc>{};
}

BodyKind BulletScene::Kind(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->kind : BodyKind::Static;
}

// ---- pose and motion ----

Matrix BulletScene::GlobalPose(BodyId id) const {
    // For a kinematic body this is the pose it has now, not the one just asked for: after
    // SetGlobalPose it changes with the next step.
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getWorldTransform()) : Matrix{};
}

void BulletScene::Teleport(Body& body, const btTransform& transform) {
    if (body.kind == BodyKind::Kinematic) {
        // Reached during the next step, which gives the body the velocity of the move.
        body.motionState->setWorldTransform(transform);
        return;
    }
    body.rigid->setCenterOfMassTransform(transform);
    body.motionState->setWorldTransform(transform);
    if (body.kind == BodyKind::Dynamic) body.rigid->activate(true);
    // Ray casts and pair searches go by the broadphase boxes, so without these updates they could
    // still look for the body at its old place until the next step. The triggers need their new
    // pose from SyncTriggers before their boxes are computed.
    world_->updateSingleAabb(body.rigid.get());
    SyncTriggers(body);
    for (TriggerPart& part : body.triggers) world_->updateSingleAabb(part.object.get());
}

void BulletScene::SetGlobalPose(BodyId id, const Matrix& pose) {
    if (Body* body = Find(id)) Teleport(*body, ToBt(pose));
}

namespace {
// The pose that a partial change builds on. A kinematic body's rigid transform lags behind its
// target until the next step, so SetPosition to (5, 0, 0) followed by SetOrientation would lose
// the 5 if the second call started from the rigid transform.
btTransform TargetOf(const Body& body) {
    if (body.kind != BodyKind::Kinematic) return body.rigid->getWorldTransform();
    btTransform target;
    body.motionState->getWorldTransform(target);
    return target;
}
}  // namespace

Vec3 BulletScene::Position(BodyId id) const {
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getWorldTransform().getOrigin()) : Vec3{};
}

void BulletScene::SetPosition(BodyId id, Vec3 position) {
    Body* body = Find(id);
    if (!body) return;
    if (!Finite(position)) {
        Trace("non-finite position ignored");
        return;
    }
    btTransform transform = TargetOf(*body);
    transform.setOrigin(ToBt(position));
    Teleport(*body, transform);
}

Quat BulletScene::Orientation(BodyId id) const {
    const Body* body = Find(id);
    if (!body) return {};
    const btQuaternion q = body->rigid->getWorldTransform().getRotation();
    return {q.x(), q.y(), q.z(), q.w()};
}

void BulletScene::SetOrientation(BodyId id, Quat orientation) {
    Body* body = Find(id);
    if (!body) return;
    btQuaternion q(orientation.x, orientation.y, orientation.z, orientation.w);
    const btScalar length = q.length();
    // Division by the length follows, so a zero or non-finite quaternion is refused; other lengths
    // are accepted and scaled to 1, as (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (!std::isfinite(length) || length < 1e-6f) {
        Trace("degenerate orientation ignored");
        return;
    }
    btTransform transform = TargetOf(*body);
    transform.setRotation(q / length);
    Teleport(*body, transform);
}

namespace {
// Gives null for an unknown id as well as for static and kinematic bodies, so the velocity,
// impulse and sleep calls drop such requests silently with one test.
btRigidBody* Moving(Body* body) {
    return body && body->kind == BodyKind::Dynamic ? body->rigid.get() : nullptr;
}
bool Usable(Vec3 v) {
    if (Finite(v)) return true;
    Trace("non-finite vector ignored");
    return false;
}
}  // namespace

Vec3 BulletScene::LinearVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getLinearVelocity()) : Vec3{};
}

void BulletScene::SetLinearVelocity(BodyId id, Vec3 velocity) {
    btRigidBody* rigid = Moving(Find(id));
    if (!rigid || !Usable(velocity)) return;
    rigid->activate(true);  // a sleeping body would ignore it
    rigid->setLinearVelocity(ToBt(velocity));
}

Vec3 BulletScene::AngularVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getAngularVelocity()) : Vec3{};
}

void BulletScene::SetAngularVelocity(BodyId id, Vec3 velocity) {
    btRigidBody* rigid = Moving(Find(id));
    if (!rigid || !Usable(velocity)) return;
    rigid->activate(true);
    rigid->setAngularVelocity(ToBt(velocity));
}

void BulletScene::AddImpulse(BodyId id, Vec3 impulse, bool smooth) {
    Body* body = Find(id);
    if (!Moving(body) || !Usable(impulse)) return;
    // An impulse divided by the mass is a velocity change: 20 on a mass of 10 adds 2. The Moving
    // test above also guards the use of body here, which may be null.
    AddVelocityChange(id, FromBt(ToBt(impulse) * body->rigid->getInvMass()), smooth);
}

namespace {
// A velocity change now, or one spread over the next step's sub-steps (smooth).
void ChangeVelocity(btRigidBody& rigid, btVector3& pending, const btVector3& change, bool smooth,
                    bool angular) {
    rigid.activate(true);
    // Smooth changes add up in pending, so several calls before it is used all count. The caller
    // chooses the linear or angular pending vector; the angular flag matters only for the
    // immediate branches.
    if (smooth)
        pending += change;
    else if (angular)
        rigid.setAngularVelocity(rigid.getAngularVelocity() + change);
    else
        rigid.setLinearVelocity(rigid.getLinearVelocity() + change);
}
}  // namespace

void BulletScene::AddVelocityChange(BodyId id, Vec3 change, bool smooth) {
    Body* body = Find(id);
    if (Moving(body) && Usable(change))
        ChangeVelocity(*body->rigid, body->smoothLinear, ToBt(change), smooth, false);
}

void BulletScene::AddAngularVelocityChange(BodyId id, Vec3 change, bool smooth) {
    Body* body = Find(id);
    if (Moving(body) && Usable(change))
        ChangeVelocity(*body->rigid, body->smoothAngular, ToBt(change), smooth, true);
}

// ---- switches ----

void BulletScene::SetCollisionEnabled(BodyId id, bool enabled) {
    Body* body = Find(id);
    if (!body || body->collisionEnabled == enabled) return;
    body->collisionEnabled = enabled;
    MarkFilterChanged(body);
    // Its contacts change: a body at rest on what it no longer meets must fall.
    if (body->kind == BodyKind::Dynamic) body->rigid->activate(true);
}

bool BulletScene::IsCollisionEnabled(BodyId id) const {
    const Body* body = Find(id);
    return body && body->collisionEnabled;
}

void BulletScene::SetResponseEnabled(BodyId id, bool enabled) {
    Body* body = Find(id);
    if (!body) return;
    // Contacts are still found with the flag set, but they no longer push, so bodies pass through.
    // That differs from SetCollisionEnabled, which goes through MarkFilterChanged. The triggers
    // carry the flag from creation and are left alone.
    int flags = body->rigid->getCollisionFlags();
    flags = enabled ? flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE
                    : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->rigid->setCollisionFlags(flags);
}

void BulletScene::SetRaycastEnabled(BodyId id, bool enabled) {
    if (Body* body = Find(id)) body->raycastEnabled = enabled;
}

void BulletScene::SetShapeGroup(BodyId id, std::uint16_t group) {
    Body* body = Find(id);
    if (!body) return;
    if (!ValidGroup(group)) {
        Trace("collision group %u out of range: ignored", unsigned(group));
        return;
    }
    // One group replaces whatever the shapes had separately. The descriptions, the body's tag and
    // the trigger tags change together, so Shapes reports the same group as the tags hold.
    for (ShapeDesc& shape : body->shapes) shape.group = group;
    body->tag.group = group;
    for (TriggerPart& part : body->triggers) part.tag.group = group;
    MarkFilterChanged(body);
}

void BulletScene::SetActorGroup(BodyId id, std::uint16_t group) {
    Body* body = Find(id);
    if (!body) return;
    if (!ValidGroup(group)) {
        Trace("actor group %u out of range: ignored", unsigned(group));
        return;
    }
    body->actorGroup = group;
    MarkFilterChanged(body);
}

void BulletScene::SetGravityEnabled(BodyId id, bool enabled) {
    Body* body = Find(id);
    if (!body) return;
    body->gravityEnabled = enabled;
    btRigidBody& rigid = *body->rigid;
    // The flag and the value are both needed: the flag holds when SetKinematic adds the body to
    // the world again, the value acts at once on a body already in it.
    rigid.setFlags(enabled ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                           : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(enabled ? ToBt(config_.gravity) : btVector3(0, 0, 0));
    if (body->kind == BodyKind::Dynamic) rigid.activate(true);  // asleep, it would float on
}

void BulletScene::SetKinematic(BodyId id, bool kinematic) {
    Body* body = Find(id);
    if (!body || (body->kind == BodyKind::Kinematic) == kinematic) return;
    btRigidBody& rigid = *body->rigid;
    // The mass from creation survives the kinematic time and decides the way back: made with mass
    // 10, the body returns as dynamic with 10 and its saved inertia; made static, it has 0 and
    // returns as static.
    const bool hasMass = body->mass > 0.0f;
    if (!kinematic && hasMass && body->solidShape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        Trace("a kinematic triangle mesh cannot become dynamic: ignored");
        return;
    }
    // The body leaves the world for the change, because Bullet sorts bodies into moving and static
    // ones and sets their gravity when they are added. The mass and flags must therefore be final
    // before AddToWorld.
    RemoveFromWorld(*body);
    if (kinematic) {
        body->kind = BodyKind::Kinematic;
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        // From here on the motion state is the target. Seeding it with the present pose keeps the
        // body in place until a new one is asked for.
        body->motionState->setWorldTransform(rigid.getWorldTransform());
    } else {
        // Back to what it was made as: static without mass, dynamic with it.
        body->kind = hasMass ? BodyKind::Dynamic : BodyKind::Static;
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(body->mass, body->inertia);
        // Forced, because the plain setActivationState does not leave DISABLE_DEACTIVATION, and
        // the body could then never fall asleep.
        rigid.forceActivationState(ACTIVE_TAG);
    }
    rigid.updateInertiaTensor();
    AddToWorld(*body);
}

// Both setters end here, so threshold and skeleton can be given in either order. Bullet takes 0 as
// off, hence the 1e-4 floor: with a skeleton, 0 becomes 0.0001 and 0.5 stays 0.5; without one the
// result is 0.
void BulletScene::ApplyCcd(Body& body) {
    // Without a skeleton there is no continuous collision; with one, a threshold of 0 means
    // every motion is swept.
    body.rigid->setCcdMotionThreshold(body.ccdSkeleton ? std::max(body.ccdThreshold, 1e-4f) : 0.0f);
}

void BulletScene::SetCcdMotionThreshold(BodyId id, float threshold) {
    Body* body = Find(id);
    if (!body) return;
    body->ccdThreshold = std::isfinite(threshold) && threshold > 0.0f ? threshold : 0.0f;
    ApplyCcd(*body);
}

void BulletScene::EnableCcdSkeleton(BodyId id, Vec3 boundsMin, Vec3 boundsMax, float angle) {
    Body* body = Find(id);
    if (!body) return;
    // The radius is the smallest half extent: corners (-1, -2, -3) and (1, 2, 3) give (1, 2, 3)
    // and so 1. The absolute value allows swapped corners; a box flat on one axis gives 0 and is
    // refused.
    const btVector3 half = (ToBt(boundsMax) - ToBt(boundsMin)).absolute() * 0.5f;
    const btScalar radius = half.minAxis() >= 0 ? half[half.minAxis()] : 0;
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Trace("continuous-collision box without size ignored");
        return;
    }
    // A swept sphere inside the box stands for it; the turn about z does not change it.
    body->ccdSkeleton = true;
    body->rigid->setCcdSweptSphereRadius(radius);
    ApplyCcd(*body);
}

void BulletScene::PutToSleep(BodyId id) {
    btRigidBody* rigid = Moving(Find(id));
    if (!rigid) return;
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->setActivationState(ISLAND_SLEEPING);
}

void BulletScene::WakeUp(BodyId id, float wakeCounter) {
    btRigidBody* rigid = Moving(Find(id));
    if (!rigid) return;
    rigid->activate(true);
    const float counter = std::isfinite(wakeCounter) ? std::max(wakeCounter, 0.0f) : 0.0f;
    // Bullet lets a body sleep once its still time exceeds gDeactivationTime, so the clock starts
    // wakeCounter seconds short of that: with a limit of 2 seconds and a counter of 0.4 it starts
    // at 1.6. Counters above the limit start it at 0. activate resets the clock and must come
    // first.
    rigid->setDeactivationTime(std::max(gDeactivationTime - counter, btScalar(0)));
}

bool BulletScene::IsSleeping(BodyId id) const {
    const Body* body = Find(id);
    // The kind is tested because Bullet also marks static bodies as sleeping when they are added.
    return body && body->kind == BodyKind::Dynamic &&
           body->rigid->getActivationState() == ISLAND_SLEEPING;
}

// ---- cloth ----

Cloth* BulletScene::FindCloth(ClothId id) const {
    Wait();
    auto found = cloths_.find(id);
    return found == cloths_.end() ? nullptr : found->second.get();
}

ClothId BulletScene::CreateCloth(const ClothDesc& desc) {
    Wait();
    if (!ValidTriangles(desc.positions, desc.indices, "cloth mesh")) return 0;
    const btTransform pose = ToBt(desc.pose);
    std::vector<btScalar> vertices;
    vertices.reserve(desc.positions.size() * 3);
    // Soft body nodes live in world space, so the pose is applied to the vertices once, here, and
    // not kept.
    for (const Vec3& p : desc.positions) {
        const btVector3 world = pose(ToBt(p));
        vertices.insert(vertices.end(), {world.x(), world.y(), world.z()});
    }
    const std::vector<int> triangles(desc.indices.begin(), desc.indices.end());
    auto cloth = std::make_unique<Cloth>();
    for (std::size_t i = 0; i < vertices.size(); i += 3)
        cloth->restPositions.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
    cloth->soft.reset(btSoftBodyHelpers::CreateFromTriMesh(
        softInfo_, vertices.data(), triangles.data(), int(triangles.size() / 3), false));
    if (!cloth->soft) {
        Trace("cloth refused");
        return 0;
    }
    btSoftBody& soft = *cloth->soft;
    const auto unit = [](float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.5f; };
    soft.m_materials[0]->m_kLST = unit(desc.stretchingStiffness);
    // Bending gets its own material, as a change to material 0 would also alter the stretching
    // links already made. The constraints join nodes two links apart, so they resist folding.
    btSoftBody::Material* bending = soft.appendMaterial();
    bending->m_kLST = unit(desc.bendingStiffness);
    soft.generateBendingConstraints(2, bending);
    // The cloth's damping is meant for its stretching; Bullet's damps every node's whole
    // velocity, which at the game's 0.1 would let a sheet sink like a feather.
    soft.m_cfg.kDP = unit(desc.damping) * 0.01f;
    soft.m_cfg.kDF = unit(desc.friction);
    if (std::isfinite(desc.pressure) && desc.pressure > 0.0f) soft.m_cfg.kPR = desc.pressure;
    // Fewer position iterations let the cloth stretch through what it lies on.
    soft.m_cfg.piterations = std::max(desc.solverIterations, 10);
    // The density is mass per area, so the faces are summed, each as half the cross product of two
    // edges. A 2 by 2 sheet at 0.02 weighs 0.08. The floor of 0.001 keeps a mesh without area from
    // a total mass of zero, and true spreads the mass by face area.
    btScalar area = 0;
    for (int f = 0; f < soft.m_faces.size(); ++f) {
        const btSoftBody::Face& face = soft.m_faces[f];
        area += btCross(face.m_n[1]->m_x - face.m_n[0]->m_x, face.m_n[2]->m_x - face.m_n[0]->m_x)
                    .length() * 0.5f;
    }
    const float density = PositiveOr(desc.density, 0.02f, "cloth density");
    soft.setTotalMass(std::max(area * density, btScalar(1e-3)), true);
    soft.getCollisionShape()->setMargin(PositiveOr(desc.thickness, 0.2f, "cloth thickness"));
    // Bullet leaves the node normals at zero until the cloth's first step: a cloth read back
    // before it (or one asleep from the start) would otherwise hand out normals of length 0.
    soft.updateNormals();
    cloth->id = nextCloth_++;
    cloth->tag.cloth = cloth->id;
    cloth->tag.group = ValidGroup(desc.group) ? desc.group : 0;
    cloth->userData = desc.userData;
    // Set before addSoftBody, so the first broadphase pairs already see the cloth's tag. The Cloth
    // is on the heap, and its move into cloths_ leaves the address as it is.
    soft.setUserPointer(&cloth->tag);
    world_->addSoftBody(&soft, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    const ClothId id = cloth->id;
    cloths_[id] = std::move(cloth);
    return id;
}

void BulletScene::DestroyCloth(ClothId id) {
    Cloth* cloth = FindCloth(id);
    if (!cloth) return;
    world_->removeSoftBody(cloth->soft.get());
    cloths_.erase(id);
}

bool BulletScene::ReadCloth(ClothId id, std::vector<Vec3>& positions,
                            std::vector<Vec3>& normals) const {
    const Cloth* cloth = FindCloth(id);
    if (!cloth) return false;
    // Bullet makes nodes only up to the highest vertex a triangle uses; the rest keep their
    // place, so the counts always match the mesh given.
    const btSoftBody::tNodeArray& nodes = cloth->soft->m_nodes;
    positions = cloth->restPositions;
    // A mesh of 10 vertices whose highest used index is 7 has 8 nodes: vertices 8 and 9 keep their
    // creation place, already in world space, and this upward normal. On an unknown id both
    // outputs stay untouched.
    normals.assign(positions.size(), Vec3{0, 1, 0});
    for (int i = 0; i < nodes.size() && std::size_t(i) < positions.size(); ++i) {
        positions[std::size_t(i)] = FromBt(nodes[i].m_x);
        normals[std::size_t(i)] = FromBt(nodes[i].m_n);
    }
    return true;
}

void BulletScene::SetClothGroup(ClothId id, std::uint16_t group) {
    Cloth* cloth = FindCloth(id);
    if (!cloth || !ValidGroup(group)) return;
    cloth->tag.group = group;
    // Makes a new broadphase proxy, so existing pairs are dropped and formed again under the new
    // group.
    world_->refreshBroadphaseProxy(cloth->soft.get());
}

void BulletScene::PutClothToSleep(ClothId id) {
    if (Cloth* cloth = FindCloth(id)) cloth->soft->setActivationState(ISLAND_SLEEPING);
}

void BulletScene::WakeCloth(ClothId id, float wakeCounter) {
    Cloth* cloth = FindCloth(id);
    if (!cloth) return;
    cloth->soft->activate(true);
    const float counter = std::isfinite(wakeCounter) ? std::max(wakeCounter, 0.0f) : 0.0f;
    // The same reckoning as in WakeUp, with activate again resetting the clock first.
    cloth->soft->setDeactivationTime(std::max(gDeactivationTime - counter, btScalar(0)));
}

void* BulletScene::ClothUserData(ClothId id) const {
    const Cloth* cloth = FindCloth(id);
    return cloth ? cloth->userData : nullptr;
}

// Probes the world at each node's present position and pins the nodes that touch, which the solver
// then no longer moves. The result counts the nodes found touching, so a second call counts those
// already pinned again.
int BulletScene::AttachClothToStaticShapes(ClothId id, float reach) {
    Wait();
    Cloth* cloth = FindCloth(id);
    if (!cloth) return 0;
    // A small sphere at each node: touching a static, solid shape pins the node (mass 0).
    struct Touch : btCollisionWorld::ContactResultCallback {
        bool touched = false;
        // Replaces Bullet's own group test. Kinematic bodies pass as well, since their mass of 0
        // makes Bullet count them as static; triggers and bodies with their response switched off
        // are left out by the last condition.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return other && other->isStaticObject() && !btSoftBody::upcast(other) &&
                   !(other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // contactTest may also report points that are merely near, with a positive distance;
            // only touching or overlapping ones count.
            if (point.getDistance() <= 0) touched = true;
            return 0;
        }
    };
    // The reach is the probe's radius: at 0.5 a node is pinned when a surface lies within 0.5 of
    // it. A zero or negative reach still probes with 0.01.
    btSphereShape probe(std::isfinite(reach) ? std::max(reach, 0.01f) : 0.2f);
    btCollisionObject object;
    object.setCollisionShape(&probe);
    btSoftBody& soft = *cloth->soft;
    int pinned = 0;
    for (int i = 0; i < soft.m_nodes.size(); ++i) {
        btTransform at = btTransform::getIdentity();
        at.setOrigin(soft.m_nodes[i].m_x);
        object.setWorldTransform(at);
        Touch touch;
        world_->contactTest(&object, touch);
        if (!touch.touched) continue;
        soft.setMass(i, 0);
        ++pinned;
    }
    return pinned;
}

}  // namespace platform::physics::detail
