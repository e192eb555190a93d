// The map writer's sample track, loaded step by step into a race map, and participants placed
// at its start locations.

#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "tests/game/race/MapTestSupport.h"
#include "tools/MapWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using MapWriterTest = MapFolderFixture;

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir ? dir : KORV_BUILD_SOURCE_DIR;
}

// The sample track's source, written as map `name` into the scratch folder.
MapSource WriteSampleMap(const std::string& name)
{
    std::ifstream in(SourceDir() / "content/Maps/Tracks/TestTube.track");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapSource source;
    std::string error;
    EXPECT_TRUE(ParseMapSource(text, source, error)) << error;
    EXPECT_TRUE(WriteMapFile(source, std::filesystem::path("Maps") / (name + ".map"), error)) << error;
    return source;
}

std::map<int32_t, OvActor*> ById(const CMap& map)
{
    std::map<int32_t, OvActor*> actors;
    for (const auto& entry : map.AllActors())
        actors[entry.value->id] = entry.value;
    return actors;
}

}  // namespace

TEST_F(MapWriterTest, SampleTrackLoadsStepByStepAsItWasWritten)
{
    const MapSource source = WriteSampleMap("TestTube");
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("TestTube"));
    EXPECT_EQ(map.header.displayName, "Maps: TestTube: NAME\n");
    EXPECT_FLOAT_EQ(map.header.farPlane, 3000.0f);
    EXPECT_FLOAT_EQ(map.header.ambientColor.x, 0.4f);
    EXPECT_EQ(map.allLights, 1);
    EXPECT_EQ(map.skyBox.modelName, "Maps.Skies.TestTube");

    const int entries = source.nodeCount + source.startCount;
    float progress = 0.0f;
    for (int step = 0; step < entries; ++step)
    {
        ASSERT_TRUE(map.LoadStep());
        EXPECT_GE(map.loadProgress, progress);
        progress = map.loadProgress;
    }
    ASSERT_EQ(map.loaded, 1);
    EXPECT_FLOAT_EQ(map.loadProgress, 1.0f);

    // Path nodes 1 to n, each on the centre line facing along it.
    std::map<int32_t, OvPathNode*> nodes;
    for (const auto& entry : map.PathNodes())
        nodes[static_cast<OvPathNode*>(entry.value)->pathId] = static_cast<OvPathNode*>(entry.value);
    ASSERT_EQ(static_cast<int32_t>(nodes.size()), source.nodeCount);
    EXPECT_EQ(nodes.begin()->first, 1);
    EXPECT_EQ(nodes.rbegin()->first, source.nodeCount);
    for (const auto& [id, node] : nodes)
    {
        const int32_t nextId = id % source.nodeCount + 1;
        const OvVector3 towardsNext = nodes[nextId]->GetWorldPosition() - node->GetWorldPosition();
        EXPECT_GT(OvDot(node->GetWorldMatrix().Row(2), towardsNext), 0.0f) << "node " << id << " faces away";
        EXPECT_LT(OvLength(towardsNext), 100.0f);
        EXPECT_EQ(node->nodeFlag4, id == 5 || id == 9 || id == 13 ? 1 : 0);
        EXPECT_EQ(node->visible, 0);
    }

    // Six start locations, indices 1 to 6, all past node 1 and before node 2.
    std::vector<CStartLocation*> starts = StartLocations(map);
    ASSERT_EQ(static_cast<int32_t>(starts.size()), 6);
    std::vector<int32_t> indices;
    const OvMatrix& first = nodes[1]->GetWorldMatrix();
    const OvMatrix& second = nodes[2]->GetWorldMatrix();
    for (CStartLocation* start : starts)
    {
        indices.push_back(start->startIndex);
        const OvVector3 p = start->GetWorldPosition();
        EXPECT_GT(OvDot(p - first.Translation(), first.Row(2)), 0.0f);
        EXPECT_LT(OvDot(p - second.Translation(), second.Row(2)), 0.0f);
        EXPECT_EQ(start->physicModel.physicsType, OvPhysicModel::kNone);
        EXPECT_EQ(start->visible, 0);
    }
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // A second load of the same file, all steps at once, gives the same actors in the same places.
    CGameMap again;
    ASSERT_TRUE(again.BeginLoad("TestTube"));
    EXPECT_EQ(LoadAll(again), entries);
    const std::map<int32_t, OvActor*> stepped = ById(map), together = ById(again);
    ASSERT_EQ(stepped.size(), together.size());
    for (const auto& [id, actor] : stepped)
    {
        ASSERT_TRUE(together.count(id));
        const OvActor* twin = together.at(id);
        EXPECT_EQ(twin->kind, actor->kind);
        EXPECT_EQ(twin->GetWorldMatrix(), actor->GetWorldMatrix());
    }
}

TEST_F(MapWriterTest, ParticipantsStartAtTheIndexOfTheirTeamElseTheLastFree)
{
    WriteSampleMap("TestTube");
    const auto maker = [](CRaceParticipant&) -> OvActor* { return new OvActor; };
    CTuberMaker previous = SetTuberMaker(maker);

    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("TestTube"));
    LoadAll(map);
    std::vector<CRaceParticipant> participants;
    for (int32_t i = 0; i < 6; ++i)
        participants.emplace_back(i);
    for (int32_t team = 1; team <= 6; ++team)
    {
        CRaceParticipant& participant = participants[static_cast<size_t>(team - 1)];
        participant.team = team;
        CStartLocation* expected = nullptr;
        for (CStartLocation* start : StartLocations(map))
            if (start->startIndex == team)
                expected = start;
        OvActor* tuber = SpawnParticipantTuber(map, participant);
        ASSERT_NE(tuber, nullptr);
        EXPECT_EQ(expected->occupant, tuber);
        EXPECT_EQ(tuber->GetWorldMatrix(), expected->GetWorldMatrix());
        EXPECT_EQ(tuber->world, &map);
    }
    // Every start location taken: nothing more is made.
    CRaceParticipant seventh(0);
    seventh.team = 1;
    EXPECT_EQ(SpawnParticipantTuber(map, seventh), nullptr);

    // Two of one team: the second takes the last free location of the map's order.
    CGameMap other;
    ASSERT_TRUE(other.BeginLoad("TestTube"));
    LoadAll(other);
    CRaceParticipant a(0), b(1);
    a.team = b.team = 3;
    CStartLocation* lastFreeAfterFirst = nullptr;
    OvActor* first = SpawnParticipantTuber(other, a);
    for (CStartLocation* start : StartLocations(other))
        if (!start->occupant)
            lastFreeAfterFirst = start;
    OvActor* second = SpawnParticipantTuber(other, b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int32_t firstIndex = 0;
    for (CStartLocation* start : StartLocations(other))
        if (start->occupant == first)
            firstIndex = start->startIndex;
    EXPECT_EQ(firstIndex, 3);
    EXPECT_EQ(lastFreeAfterFirst->occupant, second);
    SetTuberMaker(previous);
}
