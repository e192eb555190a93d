/*
 * Runs a real OvWorld through adding, updating, killing, reading, rendering and destroying actors,
 * then checks its maps, the order of calls and the deletions. ProbeActor writes its updates and
 * its destruction to a log and hands control to lambdas, so a test can act in the middle of a
 * frame. The world owns an actor once it is added and deletes it, so tests create actors with new
 * and delete one only after taking it out again. Fixture and timer share one frame time, which the
 * lifetime test counts on.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCamera.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvSceneTree.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/physics/OvPhysics.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An actor whose Control, Update, Kill and destruction the test can watch and steer.
class ProbeActor : public OvActor
{
public:
    // The log is borrowed and may be null, which silences the actor. It must outlive the actor
    // because the destructor still writes to it, so tests declare the log before the world that
    // owns the actors.
    explicit ProbeActor(std::vector<std::string>* log = nullptr, const char* label = "") : log(log), label(label)
    {
        modelFlag = 0;
    }
    ~ProbeActor() override
    {
        if (log)
            log->push_back("delete " + label);
        // At this point the OvActor base is still whole, so the callback may read the actor's
        // world position or its world pointer.
        if (onDelete)
            onDelete();
    }
    void Control() override
    {
        // Calling an empty std::function throws, so each callback is tested first.
        if (onControl)
            onControl();
    }
    void Update() override
    {
        ++updates;
        if (log)
            log->push_back(std::string("update ") + label);
        // The callback runs before the base Update, so a position set by it is already in place
        // when OvActor::Update does its work.
        if (onUpdate)
            onUpdate();
        OvActor::Update();
    }
    void Kill() override
    {
        OvActor::Kill();
        // Runs after the base Kill, so the callback sees the state that Kill leaves behind. It
        // runs on each call, even for an actor that is already dead.
        if (onKill)
            onKill();
    }

    std::vector<std::string>* log;
    std::string label;
    std::function<void()> onControl, onUpdate, onKill, onDelete;
    int updates = 0;
};

// Scenery: fully static and without sound or parent, so in none of the per-frame maps.
ProbeActor* Scenery(std::vector<std::string>* log = nullptr, const char* label = "")
{
    auto* actor = new ProbeActor(log, label);
    // The flags are set before the caller hands the actor to AddActor, after which the tests look
    // at the maps it landed in.
    actor->staticBody = actor->fixedPosition = actor->fixedRotation = 1;
    return actor;
}

bool InMap(const OvActorMap& map, const OvActor* actor)
{
    // Compares the stored pointers and ignores the keys, so it works for each map of the world
    // whatever its entries are keyed by.
    for (const auto& entry : map)
        if (entry.value == actor)
            return true;
    return false;
}

class OvWorldTest : public ::testing::Test
{
protected:
    // Half a second is exact in binary floating point, so summed frame times carry no rounding
    // error: five frames make exactly 2.5.
    void SetUp() override { OvTimer::Get().frameTimeF = 0.5f; }
    // The timer is shared by the whole process, so the frame time is put back to zero for whatever
    // test runs next.
    void TearDown() override { OvTimer::Get().frameTimeF = 0.0f; }
};

TEST_F(OvWorldTest, IdsAndKeyNamesCountUpAndKindsFindTheirMaps)
{
    OvWorld world;
    auto* first = new ProbeActor;
    auto* light = new ProbeActor;
    light->kind = ActorKind::kLight;
    auto* node = Scenery();
    node->kind = ActorKind::kPathNode;
    // The position is given before the actor is added, and the octree query further down looks for
    // it at this spot.
    node->SetPosition(100, 0, 100);
    auto* portal = Scenery();
    portal->kind = ActorKind::kPortal;
    for (OvActor* actor : {static_cast<OvActor*>(first), static_cast<OvActor*>(light), static_cast<OvActor*>(node),
                           static_cast<OvActor*>(portal)})
        world.AddActor(actor);
    // A null actor is ignored and uses up no id: the count stays 4 and the next actor added gets
    // id 5.
    world.AddActor(nullptr);

    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->keyName, "1");
    EXPECT_EQ(portal->id, 4);
    EXPECT_EQ(portal->keyName, "4");
    EXPECT_EQ(world.AllActors().Count(), 4);
    EXPECT_TRUE(InMap(world.Lights(), light) && InMap(world.RegisteredLights(), light));
    EXPECT_TRUE(InMap(world.PathNodes(), node));
    EXPECT_TRUE(InMap(world.Portals(), portal));
    // The fixed path node is held by the octree, while the first actor, which may move, has no
    // tree at all.
    EXPECT_EQ(node->sceneTree, world.GetSceneTree());
    EXPECT_EQ(first->sceneTree, nullptr);
    EXPECT_TRUE(InMap(world.UpdateActors(), first) && InMap(world.MovingActors(), first));
    EXPECT_FALSE(InMap(world.UpdateActors(), node) || InMap(world.MovingActors(), node) ||
                 InMap(world.TimedActors(), node));

    OvList<OvSceneTree::Node*> cells;
    // The result counts tree nodes, not actors. One node comes back, and its first actor is the
    // path node.
    world.GetSceneTree()->Query({100, 0, 100}, 300.0f, cells);
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.Front()->actors.Front(), node);

    // Removal takes the actor out of everything, the octree included; another world's actor
    // or null answers false.
    OvWorld other;
    // The refused call must leave the actor where it is, because the removal from its own world
    // two lines on has to succeed.
    EXPECT_FALSE(other.RemoveActor(node));
    EXPECT_FALSE(world.RemoveActor(nullptr));
    // Removal hands the actor back without deleting it, so the test can still read its fields and
    // has to delete it itself.
    EXPECT_TRUE(world.RemoveActor(node));
    EXPECT_EQ(node->world, nullptr);
    EXPECT_EQ(node->sceneTree, nullptr);
    EXPECT_FALSE(InMap(world.AllActors(), node) || InMap(world.PathNodes(), node));
    delete node;
    EXPECT_EQ(world.AllActors().Count(), 3);

    // Ids are never reused.
    auto* later = new ProbeActor;
    world.AddActor(later);
    // Three actors are left, so an id taken from the count would be 4. The 5 shows that ids come
    // from a counter that removal does not turn back.
    EXPECT_EQ(later->id, 5);
}

TEST_F(OvWorldTest, ActorKilledDuringTheUpdateIsDeletedOnceAtTheEnd)
{
    std::vector<std::string> log;
    OvWorld world;
    auto* victim = new ProbeActor(&log, "victim");
    auto* killer = new ProbeActor(&log, "killer");
    auto* self = new ProbeActor(&log, "self");
    auto* controlled = new ProbeActor(&log, "controlled");
    // With this flag set the actor gets its Control call, where it kills itself before its Update
    // is due.
    controlled->controlFlag = 1;
    world.AddActor(victim);
    world.AddActor(killer);
    world.AddActor(self);
    world.AddActor(controlled);
    killer->onUpdate = [&] {
        victim->Kill();
        victim->Kill();  // twice: still one deletion
    };
    // The actor dies inside its own Update, which then goes on to call OvActor::Update. Deleting
    // it within Kill would leave that call working on freed memory.
    self->onUpdate = [&] { self->Kill(); };
    controlled->onControl = [&] { controlled->Kill(); };
    world.Update();
    EXPECT_EQ(world.AllActors().Count(), 1);  // only the killer is left
    int deletions = 0;
    bool updatedAfterDeletion = false;
    for (size_t i = 0; i < log.size(); ++i)
    {
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test.
        if (log[i].rfind("delete", 0) == 0)
        {
            ++deletions;
            // Looks at the whole rest of the log, so a single update after any deletion is enough
            // to fail the test.
            for (size_t j = i + 1; j < log.size(); ++j)
                updatedAfterDeletion = updatedAfterDeletion || log[j].rfind("update", 0) == 0;
        }
    }
    EXPECT_EQ(deletions, 3);
    EXPECT_FALSE(updatedAfterDeletion) << "deletion runs after every Update of the frame";
    EXPECT_EQ(std::count(log.begin(), log.end(), "update controlled"), 0) << "killed by its Control";
    EXPECT_EQ(std::count(log.begin(), log.end(), "delete victim"), 1);
    // The waiting list is emptied within the same Update that filled it, not in the next frame.
    EXPECT_EQ(world.PendingDeletionCount(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "delete killer"), 0);

    log.clear();
    // The lambda still points at the victim, which is deleted by now, so it must go before the
    // next frame runs.
    killer->onUpdate = nullptr;
    world.Update();
    EXPECT_EQ(log, std::vector<std::string>{"update killer"});
}

TEST_F(OvWorldTest, ParentIsUpdatedFirstAndOncePerFrame)
{
    std::vector<std::string> log;
    OvWorld world;
    auto* parent = Scenery(&log, "parent");  // not in the update map itself
    parent->SetPosition(10, 0, 0);
    world.AddActor(parent);
    ASSERT_FALSE(InMap(world.UpdateActors(), parent));
    std::vector<ProbeActor*> children;
    // With five children, a parent updated once for each child would show up five times in the
    // log. The expected six entries are one parent and five children.
    for (const char* label : {"a", "b", "c", "d", "e"})
    {
        auto* child = new ProbeActor(&log, label);
        child->SetParent(parent);
        world.AddActor(child);
        children.push_back(child);
    }
    // The parent moves during its own Update. Children updated before it would still stand at x =
    // 10 in the first frame.
    parent->onUpdate = [&] { parent->SetPosition(20, 0, 0); };

    // The second frame shows that the mark for an updated parent does not last: its count has to
    // reach 2.
    for (int frame = 0; frame < 2; ++frame)
    {
        log.clear();
        world.Update();
        // An assertion, not an expectation, because front() below needs a log that is not empty.
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log.front(), "update parent");
        EXPECT_EQ(std::count(log.begin(), log.end(), "update parent"), 1);
        EXPECT_EQ(parent->updates, frame + 1);
        for (ProbeActor* child : children)
        {
            EXPECT_EQ(child->updates, frame + 1);
            EXPECT_EQ(child->GetWorldPosition(), OvVector3(20, 0, 0));  // follows the moved parent
        }
    }
}

TEST_F(OvWorldTest, LifetimesEndInTheFirstUpdateThatReachesThem)
{
    OvWorld world;
    auto* atOnce = new ProbeActor;
    world.AddActor(atOnce);
    atOnce->SetLifeTime(0.0f);
    // A lifetime of zero makes the actor dead at once, but it stays in the world until the next
    // Update deletes it.
    EXPECT_TRUE(atOnce->IsDead());
    world.Update();
    EXPECT_EQ(world.AllActors().Count(), 0);

    auto* timed = new ProbeActor;
    world.AddActor(timed);
    timed->SetLifeTime(2.5f);
    EXPECT_TRUE(InMap(world.TimedActors(), timed));
    int updates = 0;
    // The limit of ten frames ends the loop if the actor never dies, so a failure shows as a wrong
    // count and not as a hang.
    while (world.AllActors().Count() > 0 && updates < 10)
    {
        world.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 5);  // 0.5 s frames: 2.5 s is reached in the fifth

    // A timed child keeps its place in the world as its lifetime ends.
    auto* parent = Scenery();
    // The half turn and the height make the child's world position differ from its local one:
    // local (0, 0, 10) becomes about (0, 50, -10). Losing the parent without converting the
    // position would show as a jump.
    parent->SetPositionAndRotation(0, 50, 0, OvMatrixRotationY(kOvPi));
    world.AddActor(parent);
    auto* child = new ProbeActor;
    child->SetPosition(0, 0, 10);
    child->SetParent(parent);
    world.AddActor(child);
    // Shorter than one frame, so the lifetime ends in the single Update below.
    child->SetLifeTime(0.25f);
    const OvVector3 placed = child->GetWorldPosition();
    OvVector3 atKill, atDeletion;
    // Both positions are copied into locals because the child no longer exists when Update
    // returns.
    child->onKill = [&] { atKill = child->GetWorldPosition(); };
    child->onDelete = [&] { atDeletion = child->GetWorldPosition(); };
    world.Update();
    for (const OvVector3& p : {atKill, atDeletion})
    {
        // A tolerance is needed since the sine of a rounded pi is not exactly zero.
        EXPECT_NEAR(p.x, placed.x, 1e-4f);
        EXPECT_NEAR(p.y, placed.y, 1e-4f);
        EXPECT_NEAR(p.z, placed.z, 1e-4f);
    }
    EXPECT_EQ(world.AllActors().Count(), 1);
}

TEST_F(OvWorldTest, DeletingAParentLetsItsChildrenKeepTheirPlace)
{
    OvWorld world;
    auto* parent = new ProbeActor;
    parent->SetPosition(0, 0, 40);
    world.AddActor(parent);
    auto* child = new ProbeActor;
    child->SetPosition(1, 0, 0);
    child->SetParent(parent);
    world.AddActor(child);
    parent->Kill();
    world.Update();
    EXPECT_EQ(child->parent, nullptr);
    // The local (1, 0, 0) plus the parent's (0, 0, 40). A child that only dropped its link would
    // be found at (1, 0, 0).
    EXPECT_EQ(child->GetWorldPosition(), OvVector3(1, 0, 40));
    world.Update();  // no use of the deleted parent
}

TEST_F(OvWorldTest, SoundMakesFixedSceneryMoveAndIsMadeAgainOnDemand)
{
    OvWorld world;
    auto* humming = Scenery();
    // Name and range are set before AddActor, which makes the sound from them.
    humming->soundName = "Sounds.World.Hum";
    humming->soundRange = 30.0f;
    world.AddActor(humming);
    ASSERT_NE(humming->sound, nullptr);
    EXPECT_EQ(humming->sound->GetMaxDistance(), 30.0f);
    // The same flags without a sound keep an actor out of this map, so it is the sound that puts
    // it here.
    EXPECT_TRUE(InMap(world.UpdateActors(), humming));
    world.Update();  // without an audio output the sound simply gets no voice

    humming->soundName = "";
    humming->CreateSound();
    EXPECT_EQ(humming->sound, nullptr);
}

TEST_F(OvWorldTest, FindActorByNameComparesTheNameField)
{
    OvWorld world;
    auto* named = new ProbeActor;
    named->name = "gate";
    world.AddActor(named);
    world.AddActor(new ProbeActor);
    EXPECT_EQ(world.FindActorByName("gate"), named);
    EXPECT_EQ(world.FindActorByName("1"), nullptr);  // its key name
    // The comparison is case-sensitive.
    EXPECT_EQ(world.FindActorByName("Gate"), nullptr);
    // The actor passes the search on to the world it belongs to.
    EXPECT_EQ(named->FindActorInWorld("gate"), named);
}

RecordBytes PlainActorEntry(const char* name)
{
    // This actor lives on the stack and is never added to a world, which would otherwise try to
    // delete it.
    OvActor actor;
    actor.name = name;
    actor.staticBody = 1;
    // Serialize writes only to a file stream, so the bytes take a detour through a file. It is
    // declared before the reading stream and so is removed after that stream is gone.
    ScratchFile file;
    {
        // The block ends the writing stream before the same file is opened for reading.
        OvFileStream out;
        out.OpenWrite(file.Path());
        // The kind goes in front of the record because ReadEntries takes it off the stream before
        // calling ReadActor.
        out.WriteInt32(ActorKind::kPlain);
        actor.Serialize(out);
    }
    OvFileStream in;
    in.OpenRead(file.Path());
    RecordBytes bytes;
    bytes.bytes.resize(static_cast<size_t>(in.FileSize()));
    in.Read(bytes.bytes.data(), static_cast<int32_t>(bytes.bytes.size()));
    return bytes;
}

// Reads entries until the stream ends or one cannot be read.
int ReadEntries(OvWorld& world, OvFileStream& stream)
{
    int read = 0;
    while (!stream.AtEnd())
    {
        const int32_t kind = stream.ReadInt32();
        // After a failure the start of the next entry is not known, so reading stops. The failed
        // entry is not counted.
        if (!world.ReadActor(stream, kind))
            break;
        ++read;
    }
    return read;
}

TEST_F(OvWorldTest, StreamStopsAtAKindWithoutAClassAndKeepsWhatCameBefore)
{
    for (int32_t kind : {777, ActorKind::kTrail})
    {
        RecordBytes stream = PlainActorEntry("first");
        // An entry whose kind is followed by 20 bytes: two integers and 12 characters without a
        // closing zero.
        stream.I32(kind).I32(4).I32(0).Raw("portal bytes", 12);
        // A readable record behind the bad one. Finding it in the world would mean that the reader
        // had skipped ahead.
        stream.Append(PlainActorEntry("second"));
        ScratchFile file;
        OvFileStream in;
        ASSERT_TRUE(file.OpenWith(in, stream));
        // The capture has to exist before the reading starts, or the trace would be missed.
        OvDebugTraceCapture capture;
        OvWorld world;
        EXPECT_EQ(ReadEntries(world, in), 1) << kind;
        EXPECT_TRUE(capture.Contains("cannot be read")) << kind;
        ASSERT_EQ(world.AllActors().Count(), 1);
        EXPECT_NE(world.FindActorByName("first"), nullptr);
        EXPECT_EQ(world.FindActorByName("second"), nullptr);
    }

    // A record cut short inside: the actor is not added, the ones before stay.
    RecordBytes cut = PlainActorEntry("first");
    const RecordBytes second = PlainActorEntry("second");
    // Dropping the last 20 bytes lets the record begin normally and run out inside. The record
    // must be longer than that, or the unsigned subtraction would wrap around.
    cut.Raw(second.bytes.data(), second.bytes.size() - 20);
    ScratchFile file;
    OvFileStream in;
    ASSERT_TRUE(file.OpenWith(in, cut));
    OvDebugTraceCapture capture;
    OvWorld world;
    EXPECT_EQ(ReadEntries(world, in), 1);
    EXPECT_TRUE(capture.Contains("cut short"));
    EXPECT_EQ(world.AllActors().Count(), 1);
}

TEST_F(OvWorldTest, ReadActorsAreFromTheMapAndLegacyMeshesBecomePlain)
{
    OvActor legacy;
    legacy.kind = ActorKind::kLegacyStaticMesh;
    legacy.staticBody = 1;
    RecordBytes entry;
    {
        ScratchFile file;
        OvFileStream out;
        out.OpenWrite(file.Path());
        legacy.Serialize(out);
        // Both streams share this block, so the writer is closed by hand before the file is opened
        // again.
        out.Close();
        OvFileStream in;
        in.OpenRead(file.Path());
        entry.bytes.resize(static_cast<size_t>(in.FileSize()));
        in.Read(entry.bytes.data(), static_cast<int32_t>(entry.bytes.size()));
    }
    ScratchFile file;
    OvFileStream in;
    ASSERT_TRUE(file.OpenWith(in, entry));
    OvWorld world;
    // The entry holds only the record, without a kind in front, so the kind is passed directly.
    ASSERT_TRUE(world.ReadActor(in, ActorKind::kLegacyStaticMesh));
    ASSERT_EQ(world.AllActors().Count(), 1);
    OvActor* read = world.AllActors().begin()->value;
    EXPECT_EQ(read->kind, ActorKind::kPlain);
    // The test never set a physics type. Reading supplies it, so the actor keeps a static mesh
    // body although its kind becomes plain.
    EXPECT_EQ(read->physicModel.physicsType, OvPhysicModel::kStaticMesh);
    EXPECT_EQ(read->fromMap, 1);
}

// Counts collected steps and checks that no actor is gone yet when one is collected.
class RecordingPhysics : public OvEnginePhysics
{
public:
    bool Init(const OvVector3&, OvString&) override { return true; }
    void BeginStep(float) override {}
    void EndStep() override
    {
        ++collected;
        // Dereferenced without a check, so aliveActors must be set before a step can be collected.
        // A value still at -1 afterwards means that EndStep never ran.
        actorsAliveAtCollection = *aliveActors;
    }
    void Shutdown() override {}

    int collected = 0;
    int* aliveActors = nullptr;
    int actorsAliveAtCollection = -1;
};

TEST_F(OvWorldTest, DestructionCollectsTheStepInFlightThenDeletesEveryActorQuietly)
{
    int alive = 0;
    RecordingPhysics physics;
    physics.aliveActors = &alive;
    OvEngineComponents components;
    components.physics = &physics;
    OvEngine& engine = OvEngine::Get();
    engine.SetComponents(components);
    // Pretends that a physics step has begun, which the world's destructor then has to collect.
    engine.stepInFlight = 1;

    bool calledBack = false;
    bool shuttingDownSeen = true;
    {
        // The block makes the world's destructor run before the checks and while the physics
        // object still exists.
        OvWorld world;
        for (int i = 0; i < 20; ++i)
        {
            auto* actor = i % 2 ? Scenery() : new ProbeActor;
            if (i == 3)
                actor->kind = ActorKind::kPathNode;  // held by the octree, which goes first
            // The pointer is captured by value because the loop variable is gone when the callback
            // runs, while the counters are shared by reference.
            actor->onDelete = [&, actor] {
                --alive;
                // The world pointer has to be cleared before deletion, so that the actor's
                // destructor does not call into a world that is itself being taken apart.
                calledBack = calledBack || actor->world != nullptr;
                shuttingDownSeen = shuttingDownSeen && OvWorld::s_ShuttingDown;
            };
            world.AddActor(actor);
            ++alive;
        }
        // This actor is now both in the world's map and waiting for deletion. Deleting it from
        // both places would bring the count to -1 instead of 0.
        world.AllActors().begin()->value->Kill();  // also waiting for deletion
    }
    EXPECT_EQ(physics.collected, 1);
    EXPECT_EQ(physics.actorsAliveAtCollection, 20);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(calledBack);
    EXPECT_TRUE(shuttingDownSeen);
    EXPECT_FALSE(OvWorld::s_ShuttingDown);
    EXPECT_EQ(engine.stepInFlight, 0);
    // The engine outlives this test, so it must let go of the local physics object.
    engine.SetComponents(OvEngineComponents());
}

TEST_F(OvWorldTest, MissingEditorResourceIsTracedAndTheWorldStillWorks)
{
    // Editor resources are shared by all worlds of the process. Anything loaded earlier has to go,
    // or the constructor below would not ask this host for them.
    OvWorld::ReleaseEditorResources();
    FakeWorldHost host;
    host.available = {"MapEditor.Geometry.Box1m", "MapEditor.Geometry.Sphere1m", "MapEditor.Geometry.PathNode"};
    host.fontAvailable = false;
    OvDebugTraceCapture capture;
    {
        OvWorld world;
        EXPECT_TRUE(capture.Contains("MISSING MODEL: MapEditor.Geometry.Light"));
        EXPECT_TRUE(capture.Contains("INVALID FONT: *:12"));
        EXPECT_FALSE(OvWorld::EditorResourcesLoaded());
        auto* actor = new ProbeActor;
        world.AddActor(actor);
        world.Update();
        EXPECT_EQ(actor->updates, 1);
    }
    const size_t loads = host.loads.size();
    // Failed requests count too: the three available models and the missing light.
    EXPECT_EQ(loads, 4u);
    {
        OvWorld second;  // loads once per process
    }
    // Even an incomplete load is not tried again by the next world.
    EXPECT_EQ(host.loads.size(), loads);
    OvWorld::ReleaseEditorResources();
}

TEST_F(OvWorldTest, RenderRunsTheRendererStepsInOrder)
{
    FakeWorldHost host;
    OvWorld world;
    OvCamera camera;
    world.Render(camera);
    EXPECT_EQ(host.steps, "reflect-prepare reflect-render post-begin clear prepare render post-end");
    host.steps.clear();
    // At the host's default of 2 both reflection steps ran. At 1 they are left out and the rest
    // keeps its order.
    host.reflectionQuality = 1;
    world.Render(camera);
    EXPECT_EQ(host.steps, "post-begin clear prepare render post-end");
    OvWorld::ReleaseEditorResources();
}

}  // namespace

namespace {

TEST_F(OvWorldTest, WorldUpdatePullsAFallingBodyIntoItsActor)
{
    OvPhysics::Shutdown();
    // The step then runs without a thread of its own timing, and this is chosen before Init.
    OvPhysics::SetAsynchronousStep(false);
    ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
    {
        OvWorld world;
        auto* ball = new ProbeActor;
        ball->physicModel.physicsType = OvPhysicModel::kDynamicSphere;
        ball->physicModel.startAsleep = 0;
        ball->radiusOverride = 0.5f;  // no mesh: the sphere takes the actor's radius
        ball->SetPosition(0, 100, 0);
        // The body is made here from the settings above, so they have to be complete by now.
        world.AddActor(ball);
        ASSERT_NE(ball->physicHandle, nullptr);
        EXPECT_TRUE(InMap(world.MovingActors(), ball));
        float clock = 0.0f;
        for (int frame = 0; frame < 30; ++frame)
        {
            // The order matters: the step is begun and collected first, then the world's Update
            // copies the body's new position and velocity into the actor.
            OvPhysics::BeginStep(1.0f / 60.0f);
            clock += 1.0f / 60.0f;
            OvPhysics::EndStep(clock);
            world.Update();
        }
        // Thirty frames are half a second, in which free fall covers about 0.5 * 9.81 * 0.25 =
        // 1.2, so the ball is near 98.8.
        EXPECT_LT(ball->GetWorldPosition().y, 99.0f);
        EXPECT_LT(ball->linearVelocity.y, -1.0f);
        EXPECT_NEAR(ball->GetWorldPosition().x, 0.0f, 1e-3f);
    }
    OvPhysics::Shutdown();
}

}  // namespace
