// The path networks of the sample tracks as the build writes them: one closed lap, with forks
// whose branches meet at their joins and jumps, whose every stretch is governed by the node at
// its start, six start locations on the first stretch, and the
// race intro's preview cameras in the map settings.

#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/MapNames.h"
#include "tests/game/race/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

class SampleTrackPathNetworkTest : public MapFolderFixture, public ::testing::WithParamInterface<const char*>
{
};

std::filesystem::path BinDir()
{
    const char* dir = std::getenv("KORV_TEST_BIN");
    return dir ? dir : KORV_BUILD_BIN_DIR;
}

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir && *dir ? dir : KORV_BUILD_SOURCE_DIR;
}

// The lines of section [name] of the source's map settings.
std::string MapSettings(const std::string& name)
{
    std::ifstream in(SourceDir() / "content/Config/Main/Maps.ini");
    std::string line, section, lines;
    while (std::getline(in, line))
    {
        if (line.starts_with('['))
            section = line;
        else if (section == "[" + name + "]")
            lines += line + "\n";
    }
    return lines;
}

}  // namespace

TEST_P(SampleTrackPathNetworkTest, EveryStretchIsGovernedByTheNodeAtItsStart)
{
    const std::string name = GetParam();
    const std::filesystem::path built = BinDir() / "Maps" / (name + ".map");
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::filesystem::copy_file(built, "Maps/" + name + ".map", std::filesystem::copy_options::overwrite_existing);
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad(name.c_str()));
    while (!map.loaded && map.LoadStep())
    {
    }
    ASSERT_EQ(map.loaded, 1);

    std::map<int32_t, OvPathNode*> nodes;
    for (const auto& entry : map.PathNodes())
        nodes[static_cast<OvPathNode*>(entry.value)->pathId] = static_cast<OvPathNode*>(entry.value);
    ASSERT_GE(nodes.size(), 4u);
    ASSERT_NE(map.startPathNode, nullptr);
    EXPECT_GT(map.pathLength, 0.0f);

    // Every node in driving order from the start, each fork's second branch after its first.
    std::vector<OvPathNode*> lap;
    int32_t forks = 0, jumps = 0;
    OvPathNode* const start = static_cast<OvPathNode*>(map.startPathNode);
    for (OvPathNode* node = start; node && lap.size() <= nodes.size();)
    {
        lap.push_back(node);
        if (node->linkKind == PathLinkKind::kFork)
        {
            ++forks;
            ASSERT_NE(node->alternateNext, nullptr);
            ASSERT_NE(node->partner, nullptr);
            EXPECT_EQ(node->partner->linkKind, PathLinkKind::kJoin);
            // Both branches reach the join.
            for (OvPathNode* branch : {node->next, node->alternateNext})
            {
                OvPathNode* walked = branch;
                for (size_t steps = 0; walked && walked != node->partner && steps < nodes.size(); ++steps)
                {
                    if (branch == node->alternateNext)
                        lap.push_back(walked);
                    walked = walked->next;
                }
                EXPECT_EQ(walked, node->partner) << "a branch of fork " << node->pathId << " misses its join";
            }
        }
        jumps += node->linkKind == PathLinkKind::kJumpStart ? 1 : 0;
        node = node->next;
        if (node == start)
            break;
    }
    EXPECT_EQ(lap.size(), nodes.size()) << "every node lies on the lap";
    if (name != "TestTube")
    {
        EXPECT_GE(forks, 1);
        EXPECT_GE(jumps, 1);
    }

    for (OvPathNode* node : lap)
    {
        SCOPED_TRACE("node " + std::to_string(node->pathId) + " of link kind " + std::to_string(node->linkKind));
        ASSERT_TRUE(node->inNetwork);
        ASSERT_NE(node->next, nullptr);
        EXPECT_LT(node->lapFraction, 1.0f);
        // Fractions grow along the lap; a branch's first node shares its fork's, a jump end its
        // jump start's.
        if (node->next != start)
        {
            if (node->linkKind == PathLinkKind::kFork || node->linkKind == PathLinkKind::kJumpStart)
                EXPECT_GE(node->next->lapFraction, node->lapFraction);
            else
                EXPECT_GT(node->next->lapFraction, node->lapFraction);
        }
        // A jump start's stretch has no length, and a jump end hands the stretch after it to its
        // next node.
        if (node->linkKind == PathLinkKind::kJumpStart || node->linkKind == PathLinkKind::kJumpEnd)
            continue;

        // A little into the stretch towards the next node, and a bit off the centre line.
        const OvVector3 from = node->GetWorldMatrix().Translation();
        const OvVector3 to = node->next->GetWorldMatrix().Translation();
        const OvVector3 inside = from + (to - from) * 0.25f + OvVector3{0.0f, 2.0f, 0.0f};
        EXPECT_EQ(map.FindNearestPathNode(inside, node), node) << "with the node as hint";
        EXPECT_EQ(map.FindNearestPathNode(inside, node->next->next), node) << "with a hint further on";
        EXPECT_EQ(map.FindNearestPathNode(inside, nullptr), node) << "through the octree";
        const OvPathSegment segment = map.GetPathSegment(inside, node);
        EXPECT_EQ(segment.next, node->next);
        EXPECT_GE(segment.along, 0.0f);
        EXPECT_LE(segment.alongNext, 0.0f);
    }
    EXPECT_EQ(lap.back()->next, start) << "the lap closes";

    // Six starts, each numbered once, all on the first stretch of the lap.
    std::set<int32_t> indices;
    for (const auto& entry : map.AllActors())
    {
        if (entry.value->kind != ActorKind::kStartLocation)
            continue;
        const auto* start = static_cast<const CStartLocation*>(entry.value);
        indices.insert(start->startIndex);
        EXPECT_EQ(map.FindNearestPathNode(start->GetWorldMatrix().Translation(), nullptr), nodes.begin()->second)
            << "start " << start->startIndex;
    }
    EXPECT_EQ(indices, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleTrackPathNetworkTest,
                         ::testing::Values("TestTube", "Nano Factory (day)", "Corkscrew", "Serpent"));
// The variants: the same tubes by night, and driven the other way round.
INSTANTIATE_TEST_SUITE_P(SampleVariants, SampleTrackPathNetworkTest,
                         ::testing::Values("Nano Factory (night)", "Nano Factory (day)_reverse",
                                           "Nano Factory (night)_reverse", "Corkscrew (night)", "Corkscrew_reverse",
                                           "Serpent (night)", "Serpent_reverse"));

// Every race map of the sample set is in the map list and has a tour for the race intro.
TEST(SampleMapSettings, RaceMapsAreListedWithPreviewCameras)
{
    for (const char* name : {"Nano Factory (day)", "Corkscrew", "Serpent"})
    {
        SCOPED_TRACE(name);
        const std::string settings = MapSettings(name);
        EXPECT_NE(settings.find("UnlockID="), std::string::npos);
        std::istringstream lines(settings);
        std::string line;
        int cameras = 0;
        while (std::getline(lines, line))
        {
            if (!line.starts_with("PreviewCamera"))
                continue;
            ++cameras;
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << line << ": position and quaternion";
        }
        EXPECT_GE(cameras, 1);
    }
}

// Every map of the list is written by the build, has its unlock id, and a header with the texts
// and pictures the menus show.
TEST(SampleMapSettings, EveryListedMapIsBuiltWithItsTextsPicturesAndUnlockId)
{
    std::ifstream in(SourceDir() / "content/Config/Main/Maps.ini");
    std::string line, names;
    while (std::getline(in, line) && names.empty())
        if (line.starts_with("Names="))
            names = line.substr(6);
    std::ifstream localizationFile(SourceDir() / "content/Config/Main/LocalizationEnglish.ini");
    const std::string localization((std::istreambuf_iterator<char>(localizationFile)), std::istreambuf_iterator<char>());

    MapFolder folder;
    std::istringstream list(names);
    std::string name;
    int count = 0;
    while (std::getline(list, name, ','))
    {
        SCOPED_TRACE(name);
        ++count;
        EXPECT_NE(MapSettings(name).find("UnlockID="), std::string::npos);
        const std::string base = MapBaseName(name.c_str()).Text();
        EXPECT_NE(localization.find("Maps: " + base + ": NAME="), std::string::npos);
        EXPECT_NE(localization.find("Maps: " + base + ": DESC="), std::string::npos);
        const std::filesystem::path built = BinDir() / "Maps" / (name + ".map");
        ASSERT_TRUE(std::filesystem::exists(built));
        std::filesystem::copy_file(built, "Maps/" + name + ".map", std::filesystem::copy_options::overwrite_existing);
        CGameMap map;
        ASSERT_TRUE(map.BeginLoad(name.c_str()));
        if (name == "TestTube")
            continue;
        EXPECT_FALSE(map.header.text3.IsEmpty()) << "menu picture";
        EXPECT_FALSE(map.header.text4.IsEmpty()) << "loading picture";
        const bool night = name.find("(night)") != std::string::npos;
        EXPECT_EQ(std::string(map.header.text3.Text()).ends_with("Night"), night);
    }
    EXPECT_EQ(count, 11);
}
