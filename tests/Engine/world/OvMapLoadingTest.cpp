// Reading map files into a world step by step: the head, one actor per step, the end of the
// load, and files that are cut short or hold kinds nothing can read.

#include "Engine/foundation/OvConfig.h"
#include "Engine/world/OvMapLoading.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvSkyBox.h"
#include "Engine/world/OvWorld.h"
#include "tests/Engine/world/MapFolder.h"

#include <gtest/gtest.h>

namespace {

// A world whose header is one i32, and which counts what the load tells it.
class CountingWorld : public OvWorld
{
public:
    // The stream comes in closed when there is nothing to read, so it is checked before the read.
    // The -1 tells such a call apart from one that read the 77 written by Head.
    void OnLoadHeader(OvFileStream& stream, const OvString& mapName) override
    {
        ++headers;
        headerValue = stream.IsOpen() ? stream.ReadInt32() : -1;
    }
    void OnSaveHeader(OvFileStream& stream) override { stream.WriteInt32(headerValue); }
    void OnLoaded() override { ++loadedCalls; }
    void OnActorLoaded(OvActor* actor) override { ++actorsSeen; }

    int headers = 0;
    int32_t headerValue = 0;
    int loadedCalls = 0;
    int actorsSeen = 0;
};

// Builds one map entry: the kind, then the record the actor writes of itself through Serialize.
// The x coordinate is how a test tells loaded actors apart; y and z are fixed and non-zero.
RecordBytes PlainEntry(float x, int32_t physicsType = OvPhysicModel::kNone)
{
    return MapFolder::Written([&](OvFileStream& out) {
        OvActor actor;
        actor.SetPosition(x, 1.0f, 2.0f);
        actor.physicModel.physicsType = physicsType;
        out.WriteInt32(ActorKind::kPlain);
        actor.Serialize(out);
    });
}

// Position and linkKind together decide whether the loader keeps the node, so a caller that just
// needs a node in the map places it well away from the origin.
RecordBytes NodeEntry(int32_t id, const OvVector3& position, int32_t linkKind = PathLinkKind::kPlain)
{
    return MapFolder::Written([&](OvFileStream& out) {
        OvPathNode node;
        node.pathId = id;
        node.linkKind = linkKind;
        node.SetPosition(position);
        out.WriteInt32(ActorKind::kPathNode);
        node.Serialize(out);
    });
}

// Version 1, a header of one i32, and a sky box record.
RecordBytes Head(const std::string& sky = "Sky.Model")
{
    // The 77 is the one i32 that CountingWorld reads. The sky box record behind it has version 2,
    // the version that stores a render type after the model name; the 1 comes back as kRenderCube.
    return RecordBytes().I32(1).I32(77).I32(2).Str(sky).I32(1);
}

// Steps until the load ends; the number of steps taken (at most `limit`).
int LoadAll(OvWorld& world, int limit = 1000)
{
    int steps = 0;
    // The limit keeps a load that never sets loaded from hanging the test. The step that ends the
    // load is counted too, so a map without entries takes 1 step, not 0.
    while (!world.loaded && steps < limit)
    {
        EXPECT_TRUE(OvMapLoading::LoadStep(world));
        ++steps;
    }
    return steps;
}

// A map without path nodes gets a default node when its network is built: the counts below
// are of the actors the map itself holds.
int ActorsFromTheMap(const OvWorld& world)
{
    int count = 0;
    for (const auto& entry : world.AllActors())
        count += entry.value->fromMap ? 1 : 0;
    return count;
}

}  // namespace

TEST(OvMapLoadingTest, HeadThenOneActorPerStepThenTheEnd)
{
    MapFolder maps;
    // The node in the middle survives the load, so no default node is added and the plain
    // AllActors counts below come out exact.
    maps.WriteMap("steps", Head().Append(PlainEntry(5.0f)).Append(NodeEntry(1, {10, 0, 0})).Append(PlainEntry(7.0f)));
    CountingWorld world;
    OvSkyBox sky;
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "steps"));
    EXPECT_EQ(world.headers, 1);
    EXPECT_EQ(world.headerValue, 77);
    EXPECT_EQ(world.version, 1);
    EXPECT_EQ(sky.modelName, "Sky.Model");
    EXPECT_EQ(sky.renderType, OvSkyBox::kRenderCube);
    EXPECT_EQ(world.loading, 1);

    float progress = 0.0f;
    // Three entries take three steps, with the count after each equal to the step number. The
    // third also notices that the file is used up and finishes the load, so no extra empty step is
    // needed.
    for (int step = 1; step <= 3; ++step)
    {
        ASSERT_TRUE(OvMapLoading::LoadStep(world));
        EXPECT_EQ(world.AllActors().Count(), step);
        EXPECT_GT(world.loadProgress, progress);
        progress = world.loadProgress;
    }
    EXPECT_EQ(world.loaded, 1);
    EXPECT_EQ(world.loading, 0);
    EXPECT_FLOAT_EQ(world.loadProgress, 1.0f);
    EXPECT_EQ(world.loadStream, nullptr);
    EXPECT_EQ(world.loadedCalls, 1);
    EXPECT_EQ(world.actorsSeen, 3);
    EXPECT_EQ(world.PathNodes().Count(), 1);
    OvActor* first = world.FindActorByName("");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fromMap, 1);

    // Loaded: further steps read nothing and answer true.
    EXPECT_TRUE(OvMapLoading::LoadStep(world));
    EXPECT_EQ(world.AllActors().Count(), 3);
    EXPECT_EQ(world.loadedCalls, 1);
}

TEST(OvMapLoadingTest, VersionZeroHasNoHeadAndAnEmptyMapEndsAtOnce)
{
    MapFolder maps;
    maps.WriteMap("bare", RecordBytes().I32(0).Append(PlainEntry(1.0f)).Append(PlainEntry(2.0f)));
    CountingWorld bare;
    OvSkyBox sky;
    sky.modelName = "before";
    ASSERT_TRUE(OvMapLoading::BeginLoad(bare, sky, "bare"));
    EXPECT_EQ(bare.headers, 0);
    EXPECT_EQ(sky.modelName, "before");
    EXPECT_EQ(LoadAll(bare), 2);
    EXPECT_EQ(ActorsFromTheMap(bare), 2);

    maps.WriteMap("empty", Head(""));
    CountingWorld empty;
    ASSERT_TRUE(OvMapLoading::BeginLoad(empty, sky, "empty"));
    EXPECT_EQ(sky.modelName, "");
    // BeginLoad does not finish an empty map by itself. One step has to find the end of the file,
    // and it runs the usual ending, including OnLoaded.
    EXPECT_EQ(LoadAll(empty), 1);
    EXPECT_EQ(ActorsFromTheMap(empty), 0);
    EXPECT_EQ(empty.loadedCalls, 1);

    // A kind as the file's last four bytes is ignored.
    maps.WriteMap("dangling", Head().Append(PlainEntry(1.0f)).I32(ActorKind::kPlain));
    CountingWorld dangling;
    ASSERT_TRUE(OvMapLoading::BeginLoad(dangling, sky, "dangling"));
    // After the first step four bytes remain, so the load is still open. The second step takes
    // them as a kind, finds no record behind it and ends the load with the one actor.
    EXPECT_EQ(LoadAll(dangling), 2);
    EXPECT_EQ(ActorsFromTheMap(dangling), 1);
}

TEST(OvMapLoadingTest, MissingFileLeavesTheWorldIdle)
{
    MapFolder maps;
    CountingWorld world;
    OvSkyBox sky;
    EXPECT_FALSE(OvMapLoading::BeginLoad(world, sky, "nowhere"));
    EXPECT_EQ(world.loadStream, nullptr);
    EXPECT_EQ(world.loading, 0);
    // Without a load under way the step answers false and leaves loaded at 0, in contrast to a
    // step on a finished world, which answers true.
    EXPECT_FALSE(OvMapLoading::LoadStep(world));
    EXPECT_EQ(world.loaded, 0);
    // The header-only read still reaches the world, with nothing to read.
    EXPECT_TRUE(OvMapLoading::LoadHeader(world, "nowhere"));
    EXPECT_EQ(world.headers, 1);
    EXPECT_EQ(world.headerValue, -1);
    // An empty name is refused before the world is told: the count of headers goes from 1 straight
    // to 2 with the next call.
    EXPECT_FALSE(OvMapLoading::LoadHeader(world, ""));

    // A file without a head offers no header either.
    maps.WriteMap("bare", RecordBytes().I32(0).Append(PlainEntry(1.0f)));
    // Version 0 gives the hook a closed stream even though the file itself is there, hence -1
    // again and not the bytes of the first actor.
    EXPECT_TRUE(OvMapLoading::LoadHeader(world, "bare"));
    EXPECT_EQ(world.headers, 2);
    EXPECT_EQ(world.headerValue, -1);
    maps.WriteMap("headed", Head());
    EXPECT_TRUE(OvMapLoading::LoadHeader(world, "headed"));
    EXPECT_EQ(world.headerValue, 77);
}

TEST(OvMapLoadingTest, BeginLoadAgainDropsTheLoadUnderWay)
{
    MapFolder maps;
    maps.WriteMap("a", Head().Append(PlainEntry(1.0f)).Append(PlainEntry(2.0f)));
    CountingWorld world;
    OvSkyBox sky;
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "a"));
    ASSERT_TRUE(OvMapLoading::LoadStep(world));
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "a"));
    EXPECT_FLOAT_EQ(world.loadProgress, 0.0f);
    // Both entries are read from the start again: 1 actor from the dropped load and 2 from the new
    // one make the 3 below.
    EXPECT_EQ(LoadAll(world), 2);
    EXPECT_EQ(ActorsFromTheMap(world), 3);  // the first load's actor stays
}

TEST(OvMapLoadingTest, CutAnywhereKeepsTheEntriesBeforeTheCut)
{
    const RecordBytes head = Head();
    const RecordBytes entries[] = {PlainEntry(1.0f), NodeEntry(1, {10, 0, 0}), PlainEntry(3.0f)};
    RecordBytes full = head;
    std::vector<size_t> entryEnds;
    for (const RecordBytes& entry : entries)
    {
        full.Append(entry);
        entryEnds.push_back(full.bytes.size());
    }
    MapFolder maps;
    // Starts at 1, which cuts inside the version number, and runs up to the whole file, so cuts
    // fall in the head, inside an entry and exactly between entries.
    for (size_t cut = 1; cut <= full.bytes.size(); ++cut)
    {
        SCOPED_TRACE(testing::Message() << "cut at byte " << cut);
        RecordBytes shortened;
        shortened.bytes.assign(full.bytes.begin(), full.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        maps.WriteMap("cut", shortened);
        CountingWorld world;
        OvSkyBox sky;
        ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "cut"));
        LoadAll(world, 10);
        ASSERT_EQ(world.loaded, 1);
        // An entry counts when its last byte lies within the cut. One byte short of the full file
        // the first two ends fit and the third does not, so 2 actors are expected.
        int32_t whole = 0;
        for (size_t end : entryEnds)
            whole += end <= cut ? 1 : 0;
        EXPECT_EQ(ActorsFromTheMap(world), whole);
        EXPECT_EQ(world.loadedCalls, 1);
    }
}

TEST(OvMapLoadingTest, KindWithoutAReaderEndsTheLoadThere)
{
    MapFolder maps;
    // An unknown kind's record cannot be stepped over: the plain actor after it is never read.
    maps.WriteMap("unknown", Head().Append(PlainEntry(1.0f)).I32(4242).Append(PlainEntry(2.0f)));
    CountingWorld world;
    OvSkyBox sky;
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "unknown"));
    // The first step reads the plain actor, the second meets kind 4242 and stops. This counts as a
    // finished load, with loaded set, though bytes are left in the file.
    EXPECT_EQ(LoadAll(world), 2);
    EXPECT_EQ(ActorsFromTheMap(world), 1);
    EXPECT_EQ(world.loaded, 1);
}

TEST(OvMapLoadingTest, RecordWhoseKindDisagreesWithItsClassIsSkipped)
{
    MapFolder maps;
    // A plain actor's record claiming to be a path node, and a path node's claiming to be plain:
    // both are skipped and the load goes on to the entry after them.
    const auto entry = [](OvActor& actor, int32_t entryKind, int32_t recordKind, float x) {
        return MapFolder::Written([&](OvFileStream& out) {
            actor.SetPosition(x, 0.0f, 0.0f);
            // Overwriting the kind before Serialize makes the record claim it, while the layout of
            // the bytes stays that of the real class. The entry's kind in front still names that
            // class, so the loader can read the record to its end and find the next entry.
            actor.kind = recordKind;
            out.WriteInt32(entryKind);
            actor.Serialize(out);
        });
    };
    OvActor plain;
    OvPathNode node;
    const RecordBytes plainAsNode = entry(plain, ActorKind::kPlain, ActorKind::kPathNode, 1.0f);
    const RecordBytes nodeAsPlain = entry(node, ActorKind::kPathNode, ActorKind::kPlain, 2.0f);
    maps.WriteMap("disagree", Head().Append(plainAsNode).Append(nodeAsPlain).Append(PlainEntry(3.0f)));
    CountingWorld world;
    OvSkyBox sky;
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "disagree"));
    LoadAll(world);
    EXPECT_EQ(world.loaded, 1);
    EXPECT_EQ(world.actorsSeen, 1);
    // The origin test below casts entries of this list to OvPathNode without a check, which holds
    // only if no object of another class gets in through its kind.
    for (const auto& entry : world.PathNodes())
        EXPECT_NE(dynamic_cast<OvPathNode*>(entry.value), nullptr);
}

TEST(OvMapLoadingTest, PlainPathNodeAtTheOriginIsDropped)
{
    MapFolder maps;
    // Node 1 is off by at most 0.0005 on an axis and counts as being at the origin, node 3 with
    // 0.002 does not. Node 2 lies exactly there but is a fork, and the rule covers plain nodes
    // alone.
    maps.WriteMap("origin", Head()
                                .Append(NodeEntry(1, {0.0005f, 0.0f, -0.0002f}))
                                .Append(NodeEntry(2, {0.0f, 0.0f, 0.0f}, PathLinkKind::kFork))
                                .Append(NodeEntry(3, {0.002f, 0.0f, 0.0f})));
    CountingWorld world;
    OvSkyBox sky;
    ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "origin"));
    LoadAll(world);
    ASSERT_EQ(world.PathNodes().Count(), 2);
    for (const auto& entry : world.PathNodes())
        EXPECT_NE(static_cast<OvPathNode*>(entry.value)->pathId, 1);
}

TEST(OvMapLoadingTest, DebugSwitchesTurnBodiesOff)
{
    // The switches are read once per process: this sets the records they point at.
    auto setSwitches = [](bool statics, bool dynamics) {
        const std::string text = std::string("[Physics]\nDisableStatics=") + (statics ? "1" : "0") +
                                 "\nDisableDynamics=" + (dynamics ? "1" : "0") + "\n";
        OvConfig::LoadText("debug", text.c_str(), static_cast<int32_t>(text.size()));
    };
    MapFolder maps;
    maps.WriteMap("bodies", Head()
                                .Append(PlainEntry(1.0f, OvPhysicModel::kDynamicBox))
                                .Append(PlainEntry(2.0f, OvPhysicModel::kStaticBox)));
    struct Case
    {
        bool statics, dynamics;
        int32_t dynamicType, staticType;
    };
    const Case cases[] = {
        {false, false, OvPhysicModel::kDynamicBox, OvPhysicModel::kStaticBox},
        {false, true, OvPhysicModel::kNone, OvPhysicModel::kStaticBox},
        {true, false, OvPhysicModel::kDynamicBox, OvPhysicModel::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "statics off " << c.statics << ", dynamics off " << c.dynamics);
        setSwitches(c.statics, c.dynamics);
        CountingWorld world;
        OvSkyBox sky;
        ASSERT_TRUE(OvMapLoading::BeginLoad(world, sky, "bodies"));
        LoadAll(world);
        ASSERT_EQ(ActorsFromTheMap(world), 2);
        for (const auto& entry : world.AllActors())
        {
            const OvActor& actor = *entry.value;
            // The map has no path nodes, so the world also holds the default node, which has no
            // place in the table.
            if (!actor.fromMap)
                continue;
            const bool wasDynamic = actor.GetWorldPosition().x == 1.0f;
            EXPECT_EQ(actor.physicModel.physicsType, wasDynamic ? c.dynamicType : c.staticType);
            // Everything but a dynamic box is static here, kNone included. With dynamics off the
            // box at x 1 therefore gets all three flags, although it was stored as dynamic.
            const bool isStatic = actor.physicModel.physicsType != OvPhysicModel::kDynamicBox;
            EXPECT_EQ(actor.staticBody, isStatic ? 1 : 0);
            EXPECT_EQ(actor.fixedPosition, isStatic ? 1 : 0);
            EXPECT_EQ(actor.fullyStatic, isStatic ? 1 : 0);
            EXPECT_EQ(actor.physicHandle, nullptr);
        }
    }
    // The switches belong to the process, not to a world, so they are put back for the tests that
    // run after this one.
    setSwitches(false, false);
}

TEST(OvSkyBoxTest, RecordVersionsAndModel)
{
    struct Case
    {
        RecordBytes record;
        const char* name;
        int32_t renderType;
        size_t unread;  // bytes of the tail the record leaves
    };
    const Case cases[] = {
        {RecordBytes().I32(1).Str("Sky.One"), "Sky.One", OvSkyBox::kRenderMesh, 0},
        {RecordBytes().I32(2).Str("Sky.Two").I32(1), "Sky.Two", OvSkyBox::kRenderCube, 0},
        {RecordBytes().I32(3).Str("Sky.Three"), "", OvSkyBox::kRenderMesh, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, c.record));
        OvSkyBox sky;
        // An unknown version such as 3 is no failure: the name stays empty and bytes are left in
        // the stream. A record cut short, like the one below without its render type, gives false.
        EXPECT_TRUE(sky.Deserialize(stream));
        EXPECT_EQ(sky.modelName, c.name);
        EXPECT_EQ(sky.renderType, c.renderType);
        EXPECT_EQ(stream.Remaining(), static_cast<int64_t>(c.unread));
    }
    ScratchFile file;
    OvFileStream cut;
    ASSERT_TRUE(file.OpenWith(cut, RecordBytes().I32(2).Str("Sky.Two")));
    OvSkyBox sky;
    EXPECT_FALSE(sky.Deserialize(cut));

    // The model comes from the renderer; a missing one leaves no sky.
    FakeWorldHost host;
    host.available = {"Sky.Two"};
    sky.modelName = "Sky.Two";
    sky.Load();
    ASSERT_NE(sky.model, nullptr);
    EXPECT_EQ(sky.model->GetResourceName(), "Sky.Two");
    sky.modelName = "Sky.Missing";
    // The second Load has to clear the model of the first, or the old sky would stay up under the
    // new name.
    sky.Load();
    EXPECT_EQ(sky.model, nullptr);
}
