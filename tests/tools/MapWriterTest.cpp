// The map writer's sample track, loaded step by step into a race map, and participants placed
// at its start locations.

#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvPathNode.h"
#include "game/combat/CPickup.h"
#include "game/race/CMap.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "tests/game/race/MapTestSupport.h"
#include "tools/MapWriter.h"
#include "tools/ParticleSources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using MapWriterTest = MapFolderFixture;

// KORV_SOURCE_DIR, when set, wins over the source folder compiled into the test.
std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir ? dir : KORV_BUILD_SOURCE_DIR;
}

// The sample track's source, written as map `name` into the scratch folder.
MapSource WriteSampleMap(const std::string& name)
{
    const std::filesystem::path path = SourceDir() / "content/Maps/Tracks/TestTube.track";
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapSource source;
    std::string error;
    // EXPECT is used throughout this helper because ASSERT_* returns without a value and so cannot
    // stand in a function that returns one. Callers get the source back even after a failure.
    EXPECT_TRUE(ParseMapSource(text, source, error)) << error;
    // The model name comes from the source's path and not from `name`, so a map written under
    // another name still points at the same tube mesh.
    source.trackModel = TrackModelName(path);
    EXPECT_TRUE(ReadMapParticleSources(SourceDir() / "content", source, error)) << error;
    EXPECT_TRUE(WriteMapFile(source, std::filesystem::path("Maps") / (name + ".map"), error)) << error;
    return source;
}

// Ordered by actor id, so that two loads of a map can be matched actor by actor. Only pointers are
// copied, and if two actors shared an id the later one would replace the earlier.
std::map<int32_t, OvActor*> ById(const CMap& map)
{
    std::map<int32_t, OvActor*> actors;
    for (const auto& entry : map.AllActors())
        actors[entry.value->id] = entry.value;
    return actors;
}

}  // namespace

// Writes the sample map, loads it one step at a time and compares the actors with the parsed
// source, kind by kind. At the end it loads the file again in one go and expects the same result.
// Expected counts and positions come from the source where possible, so most edits to the sample
// track need no change here.
TEST_F(MapWriterTest, SampleTrackLoadsStepByStepAsItWasWritten)
{
    const MapSource source = WriteSampleMap("TestTube");
    InstallPickupMaker();
    // The pickup maker is global, so it is cleared by a destructor that runs even when an ASSERT
    // leaves the test early. `reset` is declared before the maps and is therefore destroyed after
    // them.
    struct MakerReset
    {
        ~MakerReset() { CPickupFactory::SetMaker(nullptr); }
    } reset;
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("TestTube"));
    EXPECT_EQ(map.header.displayName, "Maps: TestTube: NAME\n");
    EXPECT_FLOAT_EQ(map.header.farPlane, 3000.0f);
    EXPECT_FLOAT_EQ(map.header.ambientColor.x, 0.4f);
    EXPECT_EQ(map.allLights, 0);  // the steady lights are baked: only dynamic ones light per pixel
    EXPECT_EQ(map.skyBox.modelName, "Maps.Skies.TestTube");

    // The track, nodes, start locations, the tunnel's lights and the portal, the particle systems,
    // the banner's rod and sheet, then the pickups.
    const int entries = 1 + source.nodeCount + source.startCount + int(source.extras.lights.size()) +
                        int(source.extras.portals.size()) + int(source.particleSystems.size()) +
                        2 * int(source.banners.size()) + int(source.shape.pickups.size());
    float progress = 0.0f;
    // Each step loads one entry, and a banner counts as two because its rod and sheet are separate
    // actors. Progress may stand still between steps but must not fall back.
    for (int step = 0; step < entries; ++step)
    {
        ASSERT_TRUE(map.LoadStep());
        EXPECT_GE(map.loadProgress, progress);
        progress = map.loadProgress;
    }
    ASSERT_EQ(map.loaded, 1);
    EXPECT_FLOAT_EQ(map.loadProgress, 1.0f);

    // Every pickup kind once, active, unturned, each filed under a path node.
    ASSERT_EQ(map.pickups.Count(), 27);
    // A set drops duplicates, so 27 pickups giving 27 different kinds means that each kind occurs
    // exactly once.
    std::set<int32_t> kinds;
    for (OvActor* actor : map.pickups)
    {
        auto* pickup = dynamic_cast<CPickup*>(actor);
        ASSERT_NE(pickup, nullptr);
        kinds.insert(pickup->kind);
        EXPECT_TRUE(pickup->Active);
        EXPECT_FALSE(pickup->Random);
    }
    EXPECT_EQ(kinds.size(), 27u);
    int filed = 0;
    for (const auto& entry : map.PathNodes())
        filed += static_cast<OvPathNode*>(entry.value)->pickups.Count();
    EXPECT_EQ(filed, 27);

    OvActor* track = map.FindActorByName("Track");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->modelName, "Maps.Tracks.TestTube");
    EXPECT_EQ(track->physicModel.physicsType, OvPhysicModel::kStaticMesh);
    EXPECT_EQ(track->staticBody, 1);

    // The start banner: a cloth hanging from a static rod across the tube, both high over the
    // centre line just ahead of the start, in a group that meets nothing.
    ASSERT_EQ(source.banners.size(), 1u);
    OvActor* rod = map.FindActorByName("BannerRod");
    OvActor* banner = map.FindActorByName("Banner");
    ASSERT_NE(rod, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(rod->physicModel.physicsType, OvPhysicModel::kStaticBox);
    EXPECT_EQ(banner->physicModel.physicsType, OvPhysicModel::kCloth);
    EXPECT_EQ(banner->physicModel.startAsleep, 0) << "a sleeping cloth would never hang";
    EXPECT_EQ(banner->modelName, "Maps.Models.StartBanner");
    EXPECT_EQ(rod->modelName, "Maps.Models.StartBannerRod");
    // The frame's translation lies on the centre line, with row 0 pointing across the tube, row 1
    // up and row 2 along the track. A banner's `up` is a fraction of the radius: 0.5 in a tube of
    // radius 10 would put it 5 units above the line.
    const OvMatrix frame = CentreLineFrame(source, source.banners[0].t);
    for (OvActor* part : {rod, banner})
    {
        EXPECT_EQ(part->physicModel.group, 14);
        const OvVector3 above = part->GetLocalMatrix().Translation() - frame.Translation();
        EXPECT_NEAR(OvDot(above, frame.Row(1)), source.banners[0].up * source.radius, 1e-3f);
        EXPECT_NEAR(OvDot(above, frame.Row(0)), 0.0f, 1e-3f);
        EXPECT_GT(OvDot(part->GetLocalMatrix().Row(2), frame.Row(2)), 0.999f) << "faces along the track";
    }

    // Path nodes 1 to n, each on the centre line facing along it.
    std::map<int32_t, OvPathNode*> nodes;
    // The map is sorted by path id. Having nodeCount different ids, with 1 the lowest and
    // nodeCount the highest, leaves no room for a gap.
    for (const auto& entry : map.PathNodes())
        nodes[static_cast<OvPathNode*>(entry.value)->pathId] = static_cast<OvPathNode*>(entry.value);
    ASSERT_EQ(static_cast<int32_t>(nodes.size()), source.nodeCount);
    EXPECT_EQ(nodes.begin()->first, 1);
    EXPECT_EQ(nodes.rbegin()->first, source.nodeCount);
    for (const auto& [id, node] : nodes)
    {
        // Wraps from the last node to the first, because the track is a closed loop: with 4 nodes,
        // 3 leads to 4 and 4 leads to 1.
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
        // Both dot products are signed distances along a node's facing direction. Positive at node
        // 1 means past it, and negative at node 2 means not yet there.
        EXPECT_GT(OvDot(p - first.Translation(), first.Row(2)), 0.0f);
        EXPECT_LT(OvDot(p - second.Translation(), second.Row(2)), 0.0f);
        EXPECT_EQ(start->physicModel.physicsType, OvPhysicModel::kNone);
        EXPECT_EQ(start->visible, 0);
    }
    // Sorted so that the check does not depend on the order in which the map lists its start
    // locations.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // Steam and sparks with their sources' settings, inside the tube where the source puts them.
    ASSERT_EQ(source.particleSystems.size(), 2u);
    for (const MapParticleSystem& placed : source.particleSystems)
    {
        const auto* system = dynamic_cast<const OvNewParticleSystem*>(map.FindActorByName(placed.name.c_str()));
        ASSERT_NE(system, nullptr) << placed.name;
        EXPECT_EQ(system->mapFlag, 1);
        EXPECT_GE(system->emitters.Count(), 1);
        EXPECT_NE(system->materialName, OvString(OvNewParticleSystem::kDefaultMaterialName));
        // `across` and `up` are fractions of the radius at right angles to each other, so the
        // distance from the centre line follows from Pythagoras. With 0.3 and 0.4 in a tube of
        // radius 10 it would be 5.
        const OvVector3 centre = CentreLinePoint(source, placed.t);
        EXPECT_NEAR(OvDistance(system->GetWorldPosition(), centre),
                    source.radius * std::sqrt(placed.across * placed.across + placed.up * placed.up), 0.01f);
    }

    // A second load of the same file, all steps at once, gives the same actors in the same places.
    CGameMap again;
    ASSERT_TRUE(again.BeginLoad("TestTube"));
    EXPECT_EQ(LoadAll(again), entries);
    // Equal sizes, together with every id of the first load being found in the second, mean that
    // both hold the same ids. The matrices are compared exactly, without a tolerance, because both
    // loads read the same file.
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

// Fills all six start locations by team, then shows what happens when none is free and when two
// participants ask for the same one. The second part uses a fresh map, since occupied locations
// stay occupied in the first.
TEST_F(MapWriterTest, ParticipantsStartAtTheIndexOfTheirTeamElseTheLastFree)
{
    WriteSampleMap("TestTube");
    const auto maker = [](CRaceParticipant&) -> OvActor* { return new OvActor; };
    // The maker is global. A plain actor is enough here, as only placement is tested, and the
    // previous maker is put back at the end.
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
        // The expected location is found by its start index before spawning. Afterwards the tuber
        // must be its occupant, stand at exactly its matrix and belong to this map.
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
    // Has to be worked out after the first spawn and before the second, when only the first
    // participant's place is taken. The loop keeps overwriting, so the last unoccupied location
    // wins: were the map's order 1 to 6, that would be 6.
    CStartLocation* lastFreeAfterFirst = nullptr;
    OvActor* first = SpawnParticipantTuber(other, a);
    for (CStartLocation* start : StartLocations(other))
        if (!start->occupant)
            lastFreeAfterFirst = start;
    OvActor* second = SpawnParticipantTuber(other, b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Start indices begin at 1, so 0 remains only if the first tuber occupies no location, and the
    // check for 3 then fails.
    int32_t firstIndex = 0;
    for (CStartLocation* start : StartLocations(other))
        if (start->occupant == first)
            firstIndex = start->startIndex;
    EXPECT_EQ(firstIndex, 3);
    EXPECT_EQ(lastFreeAfterFirst->occupant, second);
    SetTuberMaker(previous);
}

TEST_F(MapWriterTest, TubeIsTheRingSweptAlongTheCentreLineSeenFromInside)
{
    const MapSource source = WriteSampleMap("TestTube");
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildTubeMesh(source, mesh, error)) << error;
    // There are four rings for each path node, and the loop closes, so there are as many bands of
    // wall as rings. Each band has one quad per side, and each quad is two triangles: 4 nodes and
    // 8 sides would give 2 * 16 * 8 = 256 faces.
    const uint32_t rings = static_cast<uint32_t>(4 * source.nodeCount);
    EXPECT_EQ(mesh.FaceCount(), 2u * rings * static_cast<uint32_t>(source.sides));
    EXPECT_TRUE(MeshDataIsConsistent(mesh));
    EXPECT_EQ(mesh.subsetCount, 1);

    // Every face lies on the wall, its normal and winding facing the centre line.
    for (uint32_t face = 0; face < mesh.FaceCount(); face += 7)
    {
        const OvMeshVertex* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = &mesh.vertices[mesh.indices[3 * face + static_cast<uint32_t>(k)]];
        const auto position = [](const OvMeshVertex* vertex) {
            return OvVector3(vertex->position[0], vertex->position[1], vertex->position[2]);
        };
        const OvVector3 p0 = position(v[0]);
        const OvVector3 normal(v[0]->normal[0], v[0]->normal[1], v[0]->normal[2]);
        EXPECT_NEAR(OvLength(normal), 1.0f, 1e-4f);
        // The cross product of two edges gives the side the winding faces. Its dot product with
        // the stored normal must be positive, otherwise the wall would be wound for a viewer
        // outside the tube.
        const OvVector3 inward = OvCross(position(v[1]) - p0, position(v[2]) - p0);
        EXPECT_GT(OvDot(inward, normal), 0.0f) << "face " << face << " is wound to face outwards";
        // The centre line lies one radius along the normal.
        const OvVector3 centre = p0 + normal * source.radius;
        // There is no direct nearest-point query here, so 400 evenly spaced points of the centre
        // line are tried. The limit of 2 units leaves room for the spacing of those samples and
        // for the flat faces of the wall.
        float nearest = 1e9f;
        for (int i = 0; i < 400; ++i)
            nearest = std::min(nearest, OvDistance(centre, CentreLinePoint(source, static_cast<float>(i) / 400.0f)));
        EXPECT_LT(nearest, 2.0f) << "face " << face;
    }

    // The record the archive holds reads back as the same mesh.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertTrackMesh(SourceDir() / "content/Maps/Tracks/TestTube.track", bytes, error)) << error;
    // ReadMeshRecord reads from a file stream, so the converted bytes go through a scratch file
    // first.
    RecordBytes record;
    record.bytes = bytes;
    ScratchFile file;
    OvFileStream stream;
    ASSERT_TRUE(file.OpenWith(stream, record));
    OvMeshData read;
    ASSERT_TRUE(ReadMeshRecord(stream, "tube", read));
    EXPECT_EQ(read.VertexCount(), mesh.VertexCount());
    EXPECT_EQ(read.FaceCount(), mesh.FaceCount());
}

TEST(MapSourceTest, UnreadableSourcesNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Directives that are wrong in themselves are reported by line. Faults of the track as a
    // whole, such as too few points or nodes or a line through the origin, are described in words.
    // A node range must not run backwards (4 to 2), node numbers start at 1, and a banner needs
    // both its names.
    const Case cases[] = {
        {"point 1 0 0\npoint 0 1 0\nnodes 4\n", "three points"},
        {"point 1 0 0\npoint 0 1 0\npoint 0 0 1\n", "two path nodes"},
        {"point 1 0 0\nradius -2\n", "line 2"},
        {"wobble 3\n", "line 1"},
        {"point 0 0 0\npoint 10 0 0\npoint 10 0 10\nnodes 3\n", "origin"},
        {"nodeflag 4 2 1\n", "line 1"},
        {"nodeflag 1 2 2\n", "line 1"},
        {"pulse 0 0.5\n", "line 1"},
        {"banner 1.5 0.5 Sheet Rod\n", "line 1"},
        {"banner 0.1 1 Sheet Rod\n", "line 1"},
        {"banner 0.1 0.5 Sheet\n", "line 1"},
    };
    for (const Case& c : cases)
    {
        MapSource source;
        std::string error;
        EXPECT_FALSE(ParseMapSource(c.text, source, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(MapWriterTest, PathNodesCarryTheirHeadlightRefractionAndPulseMarks)
{
    const std::filesystem::path path = SourceDir() / "content/Maps/Tracks/TestTube.track";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A nodeflag line gives the first node, the last node and the flag, both ends included: "2 4
    // 1" sets nodeFlag1 on nodes 2, 3 and 4, and "6 6 3" sets nodeFlag3 on node 6 alone. A pulse
    // line gives one node and its value.
    text += "nodeflag 2 4 1\nnodeflag 6 6 3\npulse 8 0.5\n";
    MapSource source;
    std::string error;
    ASSERT_TRUE(ParseMapSource(text, source, error)) << error;
    source.trackModel = TrackModelName(path);
    ASSERT_TRUE(WriteMapFile(source, std::filesystem::path("Maps") / "Marked.map", error)) << error;
    InstallPickupMaker();
    struct MakerReset
    {
        ~MakerReset() { CPickupFactory::SetMaker(nullptr); }
    } reset;
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("Marked"));
    // The loop ends when the map is loaded or when a step fails, so `loaded` has to be checked
    // afterwards to tell the two apart.
    while (!map.loaded && map.LoadStep())
    {
    }
    ASSERT_EQ(map.loaded, 1);
    for (const auto& entry : map.PathNodes())
    {
        const auto* node = static_cast<OvPathNode*>(entry.value);
        const int32_t id = node->pathId;
        // Every node is checked, unmarked ones included, so a mark that spills onto a neighbour
        // fails as well.
        EXPECT_EQ(node->nodeFlag1, id >= 2 && id <= 4 ? 1 : 0) << id;
        EXPECT_EQ(node->nodeFlag3, id == 6 ? 1 : 0) << id;
        EXPECT_FLOAT_EQ(node->nodeValue1, id == 8 ? 0.5f : 0.0f) << id;
    }
}

TEST(MapSourceTest, VariantsChangeOnlyLooksAndStayInTheMapsFolder)
{
    const std::string track = "point 10 0 0\npoint 0 0 10\npoint -10 0 0\nnodes 4\n";
    struct Case
    {
        const char* line;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"variant Loop (night) | ambient 0.1 0.1 0.2 1 | picture Night | reverse\n", nullptr},
        {"variant Loop_reverse\n", nullptr},  // a plain copy
        {"variant | reverse\n", "line 5"},
        {"variant ../Loop | reverse\n", "line 5"},
        {"variant Sub/Loop | reverse\n", "line 5"},
        {"variant Loop (wide) | radius 40\n", "radius 40"},
        {"variant Loop (more) | point 1 2 3\n", "point 1 2 3"},
        {"variant Loop (odd) | wobble 2\n", "wobble 2"},
        {"variant Loop (dark) | ambient 0.1\n", "ambient 0.1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        MapSource source;
        std::string error;
        EXPECT_EQ(ParseMapSource(track + c.line, source, error), c.error == nullptr) << error;
        if (c.error)
        {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }

    MapSource source, night;
    std::string error;
    // The variant line stands between the track's own ambient line and its checkpoint line. This
    // shows that a variant overrides what came before it and also takes in what follows it.
    ASSERT_TRUE(ParseMapSource(track + "ambient 1 1 1 1\n" + cases[0].line + "checkpoint 2\n", source, error)) << error;
    ASSERT_EQ(source.variants.size(), 1u);
    ASSERT_TRUE(ApplyMapVariant(source, source.variants[0], night, error)) << error;
    EXPECT_FLOAT_EQ(night.ambientColor.z, 0.2f);  // applied after the whole track, its later lines too
    EXPECT_EQ(night.picture, "Night");
    // The result carries no variants of its own, and the source it was made from keeps its own
    // ambient colour.
    EXPECT_TRUE(night.variants.empty());
    EXPECT_FLOAT_EQ(source.ambientColor.z, 1.0f);
    // Reversed from the same first point; node 2's place is node 4's now.
    EXPECT_EQ(night.points.front(), source.points.front());
    // The first point stays and the rest turn round, so A, B, C becomes A, C, B. Node 2 of 4
    // becomes (4 - 1) % 4 + 1 = 4, which moves the checkpoint with it.
    EXPECT_EQ(night.points[1], source.points[2]);
    EXPECT_EQ(night.checkpoints, (std::vector<int32_t>{4}));
}

TEST_F(MapWriterTest, ReversedVariantRunsTheSameLineTheOtherWayWithItsCheckpointsInPlace)
{
    const MapSource source = WriteSampleMap("TestTube");
    MapSource reversed;
    std::string error;
    // Built by hand in place of parsing a variant line. Each string is one directive, as it would
    // stand between two bars.
    const MapSource::Variant variant{"TestTube_reverse", {"reverse", "picture Pic", "loading PicLoading"}};
    ASSERT_TRUE(ApplyMapVariant(source, variant, reversed, error)) << error;
    ASSERT_TRUE(WriteMapFile(reversed, "Maps/TestTube_reverse.map", error)) << error;

    CGameMap forward, backward;
    ASSERT_TRUE(forward.BeginLoad("TestTube"));
    ASSERT_TRUE(backward.BeginLoad("TestTube_reverse"));
    LoadAll(forward);
    LoadAll(backward);
    EXPECT_EQ(forward.header.text3, "Maps.Pictures.TestTube");  // the variant's picture replaces it
    EXPECT_EQ(backward.header.text3, "Pic");
    EXPECT_EQ(backward.header.text4, "PicLoading");
    EXPECT_EQ(backward.header.displayName, "Maps: TestTube: NAME\n/UI: reverse/");
    EXPECT_EQ(backward.FindActorByName("Track")->modelName, "Maps.Tracks.TestTube");  // the one tube mesh

    auto nodes = [](const CMap& map) {
        std::map<int32_t, OvPathNode*> byId;
        for (const auto& entry : map.PathNodes())
            byId[static_cast<OvPathNode*>(entry.value)->pathId] = static_cast<OvPathNode*>(entry.value);
        return byId;
    };
    const auto f = nodes(forward), b = nodes(backward);
    const int32_t n = source.nodeCount;
    ASSERT_EQ(static_cast<int32_t>(b.size()), n);
    for (int32_t k = 1; k <= n; ++k)
    {
        SCOPED_TRACE(k);
        // The node that lies at the same place in the reversed map. Node 1 stays and the others
        // mirror around it: with n = 4, nodes 1, 2, 3, 4 pair with 1, 4, 3, 2. The final % n keeps
        // k = 1 from giving n + 1.
        const int32_t twin = (n - (k - 1)) % n + 1;
        const OvMatrix& a = f.at(k)->GetWorldMatrix();
        const OvMatrix& r = b.at(twin)->GetWorldMatrix();
        EXPECT_LT(OvDistance(a.Translation(), r.Translation()), 0.01f);
        // Row 2 is the facing direction, so a dot product close to -1 means the two nodes look in
        // opposite directions.
        EXPECT_LT(OvDot(a.Row(2), r.Row(2)), -0.99f);  // facing the other way
        EXPECT_EQ(b.at(twin)->nodeFlag4, f.at(k)->nodeFlag4);
    }
    EXPECT_GT(backward.pathLength, 0.0f);
    // The grid lies past node 1 in the new direction.
    for (CStartLocation* start : StartLocations(backward))
        EXPECT_GT(OvDot(start->GetWorldPosition() - b.at(1)->GetWorldPosition(), b.at(1)->GetWorldMatrix().Row(2)), 0.0f);
}

TEST_F(MapWriterTest, WriteMapsWritesEachVariantBesideItsTrack)
{
    const std::filesystem::path content = std::filesystem::current_path() / "content";
    std::filesystem::create_directories(content / "Maps" / "Tracks");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before WriteMaps reads it. One track with two variants must give three map files.
    std::ofstream(content / "Maps" / "Tracks" / "Loop.track")
        << "point 10 0 0\npoint 0 0 10\npoint -10 0 0\nnodes 4\n"
           "variant Loop (night) | ambient 0 0 0 1\nvariant Loop_reverse | reverse\n";
    std::ostringstream log;
    EXPECT_TRUE(WriteMaps(content, "Built", log)) << log.str();
    for (const char* name : {"Loop", "Loop (night)", "Loop_reverse"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("Built") / (std::string(name) + ".map"))) << name;
    // Both folders are removed so that later runs and tests do not find these maps.
    std::filesystem::remove_all(content);
    std::filesystem::remove_all("Built");
}

TEST(WallPatternTest, BadValuesAreRefusedWithTheirLine)
{
    // Covers values out of range, a glow colour with two of its three parts, and an unknown
    // directive. The blank line before "panels 0 4" must not upset the parser.
    const char* const cases[] = {"size 100\n", "size 0\n", "\npanels 0 4\n", "panels 8 500\n", "base 1.5 0 0\n",
                                 "glow 1 1\n", "stripes 3\n"};
    for (const char* text : cases)
    {
        WallPattern pattern;
        std::string error;
        EXPECT_FALSE(ParseWallPattern(text, pattern, error)) << text;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(WallPatternTest, PanelsSeamsAndGlowLinesLieWhereTheSourceSays)
{
    WallPattern pattern;
    std::string error;
    // With 64 pixels, 4 panels around and 2 along, a panel is 16 wide and 32 high. Seams therefore
    // fall on x = 0, 16, 32, 48 and y = 0, 32. Column 16 is also a quarter of the way round, and
    // there the glow line wins over the seam.
    ASSERT_TRUE(ParseWallPattern("size 64\npanels 4 2\nbase 0.5 0.5 0.5\nseam 0 0 0\nglow 0 1 0\n", pattern, error))
        << error;
    const std::vector<uint8_t> pixels = WallPatternPixels(pattern);
    ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
    // Gives the four bytes of one pixel, with x running around the ring and y along the track.
    const auto at = [&](int x, int y) { return &pixels[(size_t(y) * 64 + size_t(x)) * 4]; };
    // B, G, R: a glow column at a quarter round, seams on panel edges, lit panel in between.
    EXPECT_EQ(at(16, 40)[1], 255);
    EXPECT_EQ(at(16, 40)[2], 0);
    EXPECT_EQ(at(32, 10)[1], 0) << "seam between panels around the ring";
    EXPECT_EQ(at(8, 32)[1], 0) << "seam between panels along the track";
    // The middle of a panel, away from seams and glow. A base of 0.5 is about 128, and the limit
    // of 90 leaves room for shading.
    EXPECT_GT(at(8, 10)[1], 90);
    EXPECT_EQ(at(8, 10)[3], 255);
}
