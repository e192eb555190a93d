/*
 * Runs the single physics scene around one shared state object: start-up, the split step, report
 * delivery, ray casts and the list of live handles. BeginStep starts a simulation and a later
 * EndStep collects it, updates the cloth and passes the reports to the game's handlers;
 * stepInFlight keeps the two paired. Bodies lead back to actors through the handle in their user
 * data. Init has to succeed before handlers are set, because the setters ignore earlier calls.
 */
#include "Engine/world/physics/OvPhysics.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysicsState.h"

#include <memory>
#include <vector>

namespace pp = platform::physics;

OvPhysicsState& OvPhysicsState::Get()
{
    // Constructed on the first call and kept until the program ends, so the asynchronous switch
    // can be stored before Init and outlasts Shutdown.
    static OvPhysicsState state;
    return state;
}

namespace {

OvPhysicsState& State() { return OvPhysicsState::Get(); }

// The owner behind a body, or null when the body is gone, has no handle or its owner is dead.
OvPhysicsOwner* LiveOwner(pp::Scene& scene, pp::BodyId body)
{
    auto* handle = static_cast<OvPhysicHandle*>(scene.UserData(body));
    // Checked for each report, so an actor killed by an earlier handler in the same delivery gets
    // no further reports.
    if (!handle || !handle->owner || handle->owner->IsDead())
        return nullptr;
    return handle->owner;
}

// Owner of a hit body for ray casts: null when it has no handle (dead owners are still hit).
OvPhysicsOwner* OwnerOf(pp::Scene& scene, pp::BodyId body)
{
    auto* handle = static_cast<OvPhysicHandle*>(scene.UserData(body));
    return handle ? handle->owner : nullptr;
}

RaycastHit ToRaycastHit(pp::Scene& scene, const pp::RayHit& hit)
{
    RaycastHit out;
    out.actor = OwnerOf(scene, hit.body);
    out.impact = FromLayer(hit.impact);
    out.normal = FromLayer(hit.normal);
    out.faceId = hit.faceId;
    out.materialIndex = hit.materialIndex;
    out.distance = hit.distance;
    out.u = hit.u;
    out.v = hit.v;
    return out;
}

// A start touch with a teleporter moves the other actor instead of reaching the handler.
// Returns true when the pair was a teleporter's.
bool HandleTeleporter(OvPhysicsOwner* a, OvPhysicsOwner* b, float totalTime)
{
    // When both actors are teleporters, a acts as the teleporter and b is the one moved.
    OvPhysicsOwner* teleporter = a->IsTeleporter() ? a : (b->IsTeleporter() ? b : nullptr);
    if (!teleporter)
        return false;
    OvPhysicsOwner* other = teleporter == a ? b : a;
    const OvString& targetName = teleporter->GetTeleportTargetName();
    // True means the touch was dealt with, not that anyone moved: a teleporter with no target
    // name, or one whose target is not found, still keeps the touch from the contact handler.
    if (targetName.IsEmpty())
        return true;
    OvPhysicsOwner* target = teleporter->FindActorInWorld(targetName);
    // The touch must be later than the actor's last teleport. With a last time of 12.5, a touch at
    // 12.5 does nothing and one at 12.6 moves the actor.
    if (!target || !(totalTime > other->GetLastTeleportTime()))
        return true;
    other->SetPendingTeleport(target->GetWorldMatrix(), totalTime);
    return true;
}

}  // namespace

bool OvPhysics::Init(const OvVector3& gravity)
{
    OvPhysicsState& state = State();
    if (state.initialised)
        return true;

    // The static pointers are fetched once per program, but the values behind them are read at
    // every Init that gets this far.
    static float* restitution = OvConfig::GetFloat("game.Physics.Restitution", 0.0f);
    static float* staticFriction = OvConfig::GetFloat("game.Physics.StaticFriction", 0.5f);
    static float* dynamicFriction = OvConfig::GetFloat("game.Physics.DynamicFriction", 0.5f);
    // A rate in sub-steps per second, not a length: 60 becomes a maxTimestep of 1/60 second below.
    static int32_t* maxTimestep = OvConfig::GetInt("debug.Physics.MaxTimestep", 60);
    static int32_t* maxIterations = OvConfig::GetInt("debug.Physics.MaxIterations", 16);
    static uint8_t* variableTimestep = OvConfig::GetBool("debug.Physics.TimestepMethod", false);

    pp::SceneConfig config;
    config.gravity = ToLayer(gravity);
    // A zero or negative rate would make no sub-step length; the layer's default stands then.
    config.maxTimestep = *maxTimestep > 0 ? 1.0f / static_cast<float>(*maxTimestep) : 1.0f / 60.0f;
    config.maxIterations = *maxIterations;
    config.variableTimestep = *variableTimestep != 0;
    config.asyncStep = state.asynchronousStep;
    state.scene = pp::CreateScene(config);
    if (!state.scene)
    {
        state.lastError = "Error: Cannot initialize PhysX engine";
        // The initialised flag is still false here, so a later Init can try again.
        return false;
    }
    state.gravity = gravity;
    state.scene->SetMaterial(0, {*restitution, *staticFriction, *dynamicFriction});
    // Created anew for each scene, so an index obtained from GetMaterialIndex should be fetched
    // again after a restart.
    state.slipperyMaterial = state.scene->CreateMaterial({0.0f, 0.0f, 0.0f});
    // Has to be set before ResetGroupFlags, which reaches the scene through GetScene and would
    // otherwise get null and return without setting any pair.
    state.initialised = true;
    ResetGroupFlags();
    state.suspended = false;
    state.lastSubSteps = 0;
    state.lastStepSeconds = 0.0;
    return true;
}

// Takes things down from the outside in: the running step, the handles, the cooked meshes, then
// the scene. The initialised flag stays true until the end, so GetScene still returns the scene
// while handles are being deleted. The handler pointers are not cleared and are still in place
// after a new Init.
void OvPhysics::Shutdown()
{
    OvPhysicsState& state = State();
    if (!state.initialised)
        return;
    if (state.stepInFlight)
        state.scene->EndStep();  // its reports belong to a world that is going away
    state.stepInFlight = false;
    // The loop moves on only because each deletion advances liveHandles through UnlinkHandle; a
    // handle left linked would be deleted twice.
    while (state.liveHandles)
        delete state.liveHandles;  // unlinks itself
    for (OvPhysicsState::CachedMesh& cached : state.meshShapeCache)
        state.scene->ReleaseMesh(cached.mesh);
    // The cached ids belong to the scene about to go. Left in place, they would be found by name
    // and used in the next scene.
    state.meshShapeCache.Clear();
    state.scene.reset();
    state.initialised = false;
}

bool OvPhysics::IsInitialised() { return State().initialised; }
const OvString& OvPhysics::LastError() { return State().lastError; }
const OvVector3& OvPhysics::GetGravity() { return State().gravity; }
// Callers borrow this pointer; it must not be kept past Shutdown.
pp::Scene* OvPhysics::GetScene() { return State().initialised ? State().scene.get() : nullptr; }

void OvPhysics::BeginStep(float timeStep)
{
    OvPhysicsState& state = State();
    // A second call before EndStep is dropped, and its time is not added to the running step.
    if (!state.initialised || state.suspended || state.stepInFlight)
        return;
    state.scene->BeginStep(timeStep);
    state.stepInFlight = true;
}

void OvPhysics::EndStep(float totalTime)
{
    OvPhysicsState& state = State();
    // A step already running when suspension begins stays uncollected. The flag stepInFlight
    // remains set, so BeginStep starts nothing new until an EndStep after the suspension has
    // collected it.
    if (!state.initialised || state.suspended || !state.stepInFlight)
        return;
    const pp::StepReports reports = state.scene->EndStep();
    state.stepInFlight = false;
    state.lastSubSteps = reports.subSteps;
    state.lastStepSeconds = reports.stepSeconds;
    // Cloth receives its simulated vertices with the step, as the render copies expect.
    for (OvClothHandle* cloth : state.cloths)
        cloth->ReceiveSimulation();
    DeliverReports(reports, totalTime);
}

// Delivers triggers first, then contacts, then woken and sleeping bodies. Handler pointers are
// read from the state for each report, so a handler that replaces or clears itself takes effect at
// the next one.
void OvPhysics::DeliverReports(const pp::StepReports& reports, float totalTime)
{
    OvPhysicsState& state = State();
    pp::Scene& scene = *state.scene;
    // Handlers may kill actors or delete handles: every report looks its owners up afresh.
    for (const pp::TriggerReport& report : reports.triggers)
    {
        // This loop does nothing but call the handler, so it can stop here. The contact loop has
        // to go on, since teleporters work without a contact handler.
        if (!state.triggerHandler)
            break;
        OvPhysicsOwner* trigger = LiveOwner(scene, report.trigger);
        OvPhysicsOwner* other = LiveOwner(scene, report.other);
        if (trigger && other)
            state.triggerHandler(trigger, other, report.status);
    }
    for (const pp::ContactReport& report : reports.contacts)
    {
        OvPhysicsOwner* a = LiveOwner(scene, report.a);
        OvPhysicsOwner* b = LiveOwner(scene, report.b);
        if (!a || !b)
            continue;
        // Only the start touch is taken by a teleporter; touch and end-touch reports for the same
        // pair still go to the contact handler.
        if (report.events == pp::contact::kStartTouch && HandleTeleporter(a, b, totalTime))
            continue;
        if (!state.contactHandler)
            continue;
        const OvVector3 normalForce = FromLayer(report.normalForce);
        const OvVector3 frictionForce = FromLayer(report.frictionForce);
        const OvVector3 firstPoint = FromLayer(report.firstPoint);
        // The three vectors are locals, so a handler that wants to keep them must copy the values
        // and not the pointers.
        state.contactHandler(a, b, &normalForce, &frictionForce, report.events, &firstPoint);
    }
    // A body without a handle is skipped rather than ending the list: the others still report.
    for (pp::BodyId body : reports.wokeUp)
        if (OvPhysicsOwner* owner = LiveOwner(scene, body); owner && state.wakeHandler)
            state.wakeHandler(owner);
    for (pp::BodyId body : reports.fellAsleep)
        if (OvPhysicsOwner* owner = LiveOwner(scene, body); owner && state.sleepHandler)
            state.sleepHandler(owner);
}

int32_t OvPhysics::LastSubStepCount() { return State().lastSubSteps; }
double OvPhysics::LastStepSeconds() { return State().lastStepSeconds; }
void OvPhysics::SetSuspended(bool suspended) { State().suspended = suspended; }
bool OvPhysics::IsSuspended() { return State().suspended; }
void OvPhysics::SetAsynchronousStep(bool asynchronous) { State().asynchronousStep = asynchronous; }

// Ignored until Init has succeeded. Null is accepted and stops contact calls, while teleporters
// keep working.
void OvPhysics::SetContactHandler(ContactHandler handler)
{
    if (State().initialised)
        State().contactHandler = handler;
}

void OvPhysics::SetTriggerHandler(TriggerHandler handler)
{
    if (State().initialised)
        State().triggerHandler = handler;
}

void OvPhysics::SetSleepHandler(SleepHandler handler)
{
    if (State().initialised)
        State().sleepHandler = handler;
}

void OvPhysics::SetWakeHandler(WakeHandler handler)
{
    if (State().initialised)
        State().wakeHandler = handler;
}

uint16_t OvPhysics::GetMaterialIndex(int32_t kind)
{
    return kind == 1 ? State().slipperyMaterial : State().defaultMaterial;
}

void OvPhysics::ResetGroupFlags()
{
    pp::Scene* scene = GetScene();
    if (!scene)
        return;
    // Visits each unordered pair once, including a group with itself: 32 groups give 32 * 33 / 2 =
    // 528 pairs.
    for (int a = 0; a < pp::kGroupCount; ++a)
        for (int b = a; b < pp::kGroupCount; ++b)
        {
            scene->SetGroupCollision(a, b, false);
            scene->SetActorGroupPairFlags(a, b, pp::contact::kAllFlags);
        }
}

void OvPhysics::SetGroupCollision(int32_t groupA, int32_t groupB, bool collide)
{
    if (pp::Scene* scene = GetScene())
        scene->SetGroupCollision(groupA, groupB, collide);
}

void OvPhysics::SetActorGroupPairFlags(int32_t groupA, int32_t groupB, uint32_t flags)
{
    if (pp::Scene* scene = GetScene())
        scene->SetActorGroupPairFlags(groupA, groupB, flags);
}

void OvPhysics::IgnoreActorPair(OvPhysicsOwner* a, OvPhysicsOwner* b)
{
    pp::Scene* scene = GetScene();
    if (!scene || !a || !b)
        return;
    OvPhysicHandle* handleA = a->GetPhysicHandle();
    OvPhysicHandle* handleB = b->GetPhysicHandle();
    // Both bodies must exist at the time of the call. Nothing is remembered here for a body
    // created later, so the call has to be repeated after either actor gets a new one.
    if (handleA && handleB && handleA->body && handleB->body)
        scene->IgnorePair(handleA->body, handleB->body);
}

bool OvPhysics::RaycastAny(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                           uint32_t groups, float maxDistance)
{
    pp::Scene* scene = GetScene();
    return scene && scene->RaycastAny(ToLayer(origin), ToLayer(direction), shapeTypes, groups, maxDistance);
}

bool OvPhysics::RaycastClosest(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                               RaycastHit& hit, uint32_t groups, float maxDistance, uint32_t)
{
    pp::Scene* scene = GetScene();
    pp::RayHit found;
    if (!scene || !scene->RaycastClosest(ToLayer(origin), ToLayer(direction), shapeTypes, groups, maxDistance, found))
        return false;
    // Written only after a hit, so the caller's value is unchanged on a miss.
    hit = ToRaycastHit(*scene, found);
    return true;
}

bool OvPhysics::RaycastAll(const OvVector3& origin, const OvVector3& direction, uint32_t shapeTypes,
                           OvList<RaycastHit>& hits, uint32_t groups, float maxDistance, uint32_t)
{
    pp::Scene* scene = GetScene();
    if (!scene)
        return false;
    // A scratch buffer kept in the state so that its capacity is reused between casts. Its
    // contents last only until the next RaycastAll, which is why the hits are converted into the
    // caller's list.
    std::vector<pp::RayHit>& found = State().rayHits;
    found.clear();
    if (!scene->RaycastAll(ToLayer(origin), ToLayer(direction), shapeTypes, groups, maxDistance, found))
        return false;
    for (const pp::RayHit& hit : found)
        hits.PushBack(ToRaycastHit(*scene, hit));
    return !found.empty();
}

void OvPhysics::DrawDebug(const DebugLineSink& sink, bool contacts)
{
    pp::Scene* scene = GetScene();
    if (!scene || !sink)
        return;
    scene->DrawDebug([&sink](pp::Vec3 from, pp::Vec3 to, uint32_t colour) { sink(FromLayer(from), FromLayer(to), colour); },
                     contacts);
}

int32_t OvPhysics::CookedMeshCount() { return State().meshShapeCache.Count(); }

// Pushes at the front of a doubly linked list whose links live in the handles: with B, A linked,
// adding C gives C, B, A. The handle must not be linked already.
void OvPhysics::LinkHandle(OvPhysicHandle* handle)
{
    OvPhysicsState& state = State();
    handle->previousLive = nullptr;
    handle->nextLive = state.liveHandles;
    if (state.liveHandles)
        state.liveHandles->previousLive = handle;
    state.liveHandles = handle;
}

// Joins the neighbours around the handle: removing B from C, B, A leaves C, A. The head moves only
// if it is this handle, and the links are cleared at the end, so a second call changes nothing.
void OvPhysics::UnlinkHandle(OvPhysicHandle* handle)
{
    OvPhysicsState& state = State();
    if (handle->previousLive)
        handle->previousLive->nextLive = handle->nextLive;
    else if (state.liveHandles == handle)
        state.liveHandles = handle->nextLive;
    if (handle->nextLive)
        handle->nextLive->previousLive = handle->previousLive;
    handle->nextLive = handle->previousLive = nullptr;
}
