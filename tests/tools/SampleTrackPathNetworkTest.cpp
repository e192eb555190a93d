// The path network of the sample track as the build writes it: one closed lap whose every stretch
// is governed by the node at its start.

#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "tests/game/race/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using SampleTrackPathNetworkTest = MapFolderFixture;

std::filesystem::path BinDir()
{
    const char* dir = std::getenv("KORV_TEST_BIN");
    return dir ? dir : KORV_BUILD_BIN_DIR;
}

}  // namespace

TEST_F(SampleTrackPathNetworkTest, EveryStretchIsGovernedByTheNodeAtItsStart)
{
    const std::filesystem::path built = BinDir() / "Maps" / "TestTube.map";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::filesystem::copy_file(built, "Maps/TestTube.map", std::filesystem::copy_options::overwrite_existing);
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("TestTube"));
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

    float previousFraction = -1.0f;
    for (const auto& [id, node] : nodes)
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(node->inNetwork);
        ASSERT_NE(node->next, nullptr);
        EXPECT_GT(node->lapFraction, previousFraction);
        EXPECT_LT(node->lapFraction, 1.0f);
        previousFraction = node->lapFraction;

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
    EXPECT_EQ(nodes.rbegin()->second->next, nodes.begin()->second) << "the lap closes";
}
