/*
 * Carries actors from creation to deletion and runs the frame in between. AddActor gives an actor
 * its identity and calls Initialize, which comes back through RegisterActor to fill the per-frame
 * maps. Update walks those maps in a fixed order, and killed actors wait in pendingDeletion until
 * the end of the tick. The maps share one key per actor, so RemoveActor can clear it from all of
 * them. Render leaves the drawing to the host and fixes the order of its steps. The editor models
 * belong to a process-wide holder that can outlive a single world.
 */
#include "Engine/world/OvWorld.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvEngineUtilities.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvPortal.h"
#include "Engine/world/OvSceneTree.h"
#include "Engine/world/OvWorldHost.h"
#include "Engine/world/physics/OvPhysicHandle.h"

bool OvWorld::s_ShuttingDown = false;

namespace {


// Owns the editor models for the whole process. Slots that failed to load stay null, which delete
// accepts.
struct EditorResources
{
    bool attempted = false;
    bool allFound = false;
    OvActorModel* models[4] = {};

    ~EditorResources()
    {
        for (OvActorModel* model : models)
            delete model;
    }
};

EditorResources& Editor()
{
    static EditorResources resources;
    return resources;
}

void LoadEditorResources()
{
    EditorResources& editor = Editor();
    if (editor.attempted)
        return;
    // Set before the host is looked up, so a world made without a host also uses up the attempt;
    // ReleaseEditorResources allows another.
    editor.attempted = true;
    OvWorldHost* host = OvGetWorldHost();
    if (!host)
    {
        OvDebugTrace("World: no renderer for the editor resources\n");
        return;
    }
    BeginKeepLoaded();
    bool found = true;
    if (!host->LoadMaterial(OvWorld::kEditorMaterial))
    {
        OvDebugTrace("MISSING MATERIAL: %s\n", OvWorld::kEditorMaterial);
        found = false;
    }
    if (!host->LoadFont(OvWorld::kEditorFont))
    {
        OvDebugTrace("INVALID FONT: %s\n", OvWorld::kEditorFont);
        found = false;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        editor.models[i] = host->LoadModel(OvWorld::kEditorModels[i], 0);
        if (!editor.models[i])
        {
            OvDebugTrace("MISSING MODEL: %s\n", OvWorld::kEditorModels[i]);
            found = false;
        }
    }
    EndKeepLoaded();
    editor.allFound = found;
}

// Enters `actor` under its key name unless it is there already (an actor initialised twice).
void Enter(OvActorMap& map, OvActor* actor)
{
    if (!map.FindValue(actor->keyName))
        map.Insert(actor->keyName, actor);
}

}  // namespace

OvWorld::OvWorld()
{
    for (OvActorMap* map : {&allActors, &controlActors, &updateActors, &timedActors, &movingActors, &portals, &lights,
                            &registeredLights, &pathNodes})
        map->Init();
    sceneTree = new OvSceneTree(this, octreeCentre, octreeHalfSize, octreeDepthLimit);
    LoadEditorResources();
}

OvWorld::~OvWorld()
{
    // The physics library's thread may still be stepping bodies of these actors.
    OvEngine::Get().FinishPhysicsStep();

    // Actor destructors run after the tree is gone, so their pointers to it are cleared first.
    for (const auto& entry : allActors)
        if (entry.value->sceneTree == sceneTree)
            entry.value->sceneTree = nullptr;
    delete sceneTree;
    sceneTree = nullptr;

    deferredDeletion = 1;
    s_ShuttingDown = true;
    for (const auto& entry : allActors)
    {
        // With world null, a RemoveActor call for this actor returns false at once and leaves
        // allActors unchanged while it is being walked.
        entry.value->world = nullptr;  // no call back into this world
        delete entry.value;
    }
    s_ShuttingDown = false;
    delete loadStream;
    loadStream = nullptr;
    // Only the pointers are dropped: queued actors were still in allActors and have been deleted
    // by the loop above.
    pendingDeletion.Clear();
    for (OvActorMap* map : {&allActors, &controlActors, &updateActors, &timedActors, &movingActors, &portals, &lights,
                            &registeredLights, &pathNodes})
        map->Destroy();
}

OvActor* OvWorld::CreateActor(int32_t kind)
{
    switch (kind)
    {
    case ActorKind::kPlain:
    // Shares the plain class; ReadActor turns the kind into kPlain with a static mesh body once
    // the record is read.
    case ActorKind::kLegacyStaticMesh:
        return new OvActor;
    case ActorKind::kPortal:
        return new OvPortal;
    case ActorKind::kLight:
        return new OvLight;
    case ActorKind::kParticleSystem:
        return new OvNewParticleSystem;
    default:
        return nullptr;
    }
}

void OvWorld::AddActor(OvActor* actor)
{
    if (!actor)
        return;
    if (actor->world)
    {
        OvDebugTrace("World: actor %s is already in a world\n", actor->keyName.Text());
        return;
    }
    // Ids start at 1 and keep rising, and the key name is built from the id, so actors whose names
    // are equal still get separate map entries.
    actor->id = ++lastActorId;
    actor->world = this;
    actor->keyName = OvString().AppendNumber(static_cast<uint32_t>(actor->id), 1, 10, true);
    allActors.Insert(actor->keyName, actor);
    actor->creationTime = worldTime;
    if (actor->kind == ActorKind::kLight)
        lights.Insert(actor->keyName, actor);
    else if (actor->kind == ActorKind::kPathNode)
        pathNodes.Insert(actor->keyName, actor);
    else if (actor->kind == ActorKind::kPortal)
        portals.Insert(actor->keyName, actor);
    // Comes last because Initialize leads to RegisterActor, which ignores an actor whose world is
    // not yet set and files it under the key name.
    actor->Initialize();
}

// May run again for the same actor, since Enter skips keys already present. It adds to the
// per-frame maps but does not take an actor out when a flag has since been cleared.
void OvWorld::RegisterActor(OvActor* actor)
{
    if (!actor || actor->world != this)
        return;
    // The octree serves the nearest-path-node search and holds nothing else.
    if (actor->kind == ActorKind::kPathNode)
        sceneTree->Insert(actor, false);
    else
        sceneTree->Remove(actor);
    if (actor->kind == ActorKind::kLight)
        Enter(registeredLights, actor);
    // Forces movers into the update map, where RunUpdate refreshes their matrices after the parent
    // and RemoveActor looks for children.
    if (actor->MayMove())
        actor->updateFlag = 1;
    if (actor->updateFlag)
        Enter(updateActors, actor);
    if (actor->controlFlag)
        Enter(controlActors, actor);
    if (!actor->untimed)
        Enter(timedActors, actor);
    if (!actor->dead && !actor->fullyStatic)
        Enter(movingActors, actor);
}

bool OvWorld::RemoveActor(OvActor* actor)
{
    if (!actor || actor->world != this)
        return false;
    // Removing an absent key changes nothing, so every map can be asked.
    for (OvActorMap* map : {&allActors, &controlActors, &updateActors, &timedActors, &movingActors, &portals, &lights,
                            &registeredLights, &pathNodes})
        map->Remove(actor->keyName);
    // Find leaves the list positioned on the match, which EraseCurrent then removes. Without this,
    // DeletePendingActors would delete the actor a second time.
    if (actor->dead && pendingDeletion.Find(actor))
        pendingDeletion.EraseCurrent();  // deleted directly after being killed
    // Children keep their place in the world rather than a pointer to a deleted parent; every
    // actor with a parent is in the update map.
    for (const auto& entry : updateActors)
        if (entry.value->parent == actor)
            entry.value->Detach();
    actor->world = nullptr;
    actor->ReleasePhysics();
    sceneTree->Remove(actor);
    return true;
}

void OvWorld::QueueDeletion(OvActor* actor)
{
    pendingDeletion.PushBack(actor);
}

void OvWorld::EnterTimed(OvActor* actor)
{
    Enter(timedActors, actor);
}

void OvWorld::LeaveMoving(OvActor* actor)
{
    movingActors.Remove(actor->keyName);
}

// The counter rises before RunUpdate because its stamps are compared with it. Lifetimes go first,
// so an actor that expires and dies this frame gets neither Control nor Update.
void OvWorld::Update()
{
    const float frameTime = OvTimer::Get().frameTimeF;
    ++frameCounter;
    worldTime += frameTime;
    UpdateLifetimes(frameTime);
    PullMovingActors();
    RunControl();
    RunUpdate();
    DeletePendingActors();
}

void OvWorld::UpdateLifetimes(float frameTime)
{
    for (OvActorMap::Entry* entry = timedActors.IterFirst(); entry; entry = timedActors.IterNext())
    {
        OvActor* actor = entry->value;
        if (actor->dead)
            continue;  // waits in the map until it is deleted
        // A lifetime of 0.05 with frames of 0.02 leaves 0.03, then 0.01, then falls below zero, so
        // the actor is killed on the third frame.
        actor->lifeTime -= frameTime;
        if (actor->lifeTime > 0.0f)
            continue;
        if (actor->parent)
            actor->Detach();
        // Kill is virtual and need not end the actor: a trail's first Kill gives it a new
        // lifetime, and it stays in this map until that runs out too.
        actor->Kill();
    }
}

void OvWorld::PullMovingActors()
{
    for (OvActorMap::Entry* entry = movingActors.IterFirst(); entry; entry = movingActors.IterNext())
    {
        OvActor* actor = entry->value;
        if (actor->fixedPosition && actor->fixedRotation)
            continue;
        // The matrix drawn with so far becomes the model's previous one, so this has to come
        // before the flip.
        if (actor->model)
            actor->model->SetPreviousMatrix(actor->renderMatrix);
        actor->FlipRenderBuffer();
    }
    // A second pass, so that every buffer flip is done before any physics result is written to an
    // actor.
    for (OvActorMap::Entry* entry = movingActors.IterFirst(); entry; entry = movingActors.IterNext())
    {
        OvActor* actor = entry->value;
        if (actor->staticBody || !actor->physicHandle)
            continue;
        // The cast is unchecked: an actor of type kCloth must hold an OvClothHandle.
        if (actor->physicModel.physicsType == OvPhysicModel::kCloth)
            static_cast<OvClothHandle*>(actor->physicHandle)->PullMesh();
        else
            actor->SyncPhysics(true);
    }
}

void OvWorld::RunControl()
{
    for (OvActorMap::Entry* entry = controlActors.IterFirst(); entry; entry = controlActors.IterNext())
        if (!entry->value->dead)
            entry->value->Control();
}

void OvWorld::RunUpdate()
{
    // The stamp gives one Update per actor and frame, parents before their children, whatever
    // the map order.
    for (OvActorMap::Entry* entry = updateActors.IterFirst(); entry; entry = updateActors.IterNext())
    {
        OvActor* actor = entry->value;
        if (actor->dead)
            continue;
        if (OvActor* parent = actor->parent)
        {
            // If a child comes first in frame 100 and its parent's stamp is 99, the parent is
            // updated here and stamped 100; the loop then skips the parent's own Update when it
            // reaches it.
            if (parent->updateStamp != frameCounter && !parent->dead)
            {
                parent->Update();
                parent->updateStamp = frameCounter;
            }
            actor->UpdateMatrices();  // the parent may have moved, or let the actor go
        }
        // Death is tested again because the parent's Update may have killed this actor.
        if (actor->updateStamp != frameCounter && !actor->dead)
        {
            actor->Update();
            actor->updateStamp = frameCounter;
        }
    }
}

void OvWorld::DeletePendingActors()
{
    deferredDeletion = 0;
    // A destructor may kill further actors; they are deleted in the same pass.
    while (!pendingDeletion.IsEmpty())
    {
        OvActor* actor = pendingDeletion.Front();
        // Taken off the list before the delete, so the list never holds a pointer to a deleted
        // actor and a destructor can append to it.
        pendingDeletion.Erase(pendingDeletion.Front());
        delete actor;
    }
    deferredDeletion = 1;
}

void OvWorld::Render(OvCamera& camera)
{
    OvWorldHost* host = OvGetWorldHost();
    if (!host)
        return;
    // Reflections are drawn before the main target is cleared and the world is prepared. A quality
    // of 1 or less skips both steps.
    if (host->ReflectionQuality() > 1)
    {
        {
            OvProfileScope section(11, "Reflection Renderer - Prepare");
            host->PrepareReflections(*this, camera);
        }
        OvProfileScope section(12, "Reflection Renderer - Render");
        host->RenderReflections(*this, camera);
    }
    host->BeginPostProcess();
    host->ClearTarget();
    {
        OvProfileScope section(21, "World Renderer - Prepare");
        host->PrepareWorld(*this, camera);
    }
    {
        OvProfileScope section(22, "World Renderer - Render");
        host->RenderWorld(*this, camera);
    }
    OvProfileScope section(23, "World Renderer - PostProcess");
    host->EndPostProcess();
}

OvActor* OvWorld::FindActorByName(const OvString& text) const
{
    // Walks all actors, including killed ones still waiting for deletion, so the cost grows with
    // the size of the world.
    for (const auto& entry : allActors)
        if (entry.value->name == text)
            return entry.value;
    return nullptr;
}

bool OvWorld::ReadActor(OvFileStream& stream, int32_t kind)
{
    OvActor* actor = CreateActor(kind);
    if (!actor)
    {
        OvDebugTrace("World: actor kind %d cannot be read; the rest of the stream is skipped\n", kind);
        return false;
    }
    actor->fromMap = 1;
    if (!actor->Deserialize(stream))
    {
        OvDebugTrace("World: the actor record of kind %d is cut short; the rest of the stream is skipped\n", kind);
        // The actor has not been added yet, so it is in no map and can be deleted directly.
        delete actor;
        return false;
    }
    if (actor->kind == ActorKind::kLegacyStaticMesh)
    {
        actor->kind = ActorKind::kPlain;
        actor->physicModel.physicsType = OvPhysicModel::kStaticMesh;
    }
    // Runs before AddActor, so a discarded actor uses up no id and is never initialised. The hook
    // already sees a legacy static mesh as kPlain.
    OnActorLoaded(actor);
    if (actor->discard)
        delete actor;
    else
        AddActor(actor);
    // Also true for a discarded actor: its record was read in full, so the stream stands at the
    // next one.
    return true;
}

bool OvWorld::EditorResourcesLoaded()
{
    // False before the first load and again after ReleaseEditorResources.
    return Editor().allFound;
}

void OvWorld::ReleaseEditorResources()
{
    EditorResources& editor = Editor();
    for (OvActorModel*& model : editor.models)
    {
        delete model;
        // Nulled so that neither a second release nor the holder's destructor at process exit
        // deletes the model again.
        model = nullptr;
    }
    editor.attempted = false;
    editor.allFound = false;
}
