// The path network: linking by id with forks, joins and jumps, lap fractions, and the search for
// the node that governs a position.

#include "Engine/world/OvPathNetwork.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

struct NodeSpec
{
    int32_t id;
    OvVector3 position;
    int32_t linkKind = PathLinkKind::kPlain;
    int32_t branchA = 0;
    int32_t branchB = 0;
};

// A world holding the nodes of `specs`, looked up by id; `rotation` sets every node's axes.
class PathWorld
{
public:
    explicit PathWorld(const std::vector<NodeSpec>& specs, const OvMatrix* rotation = nullptr)
    {
        for (const NodeSpec& spec : specs)
        {
            auto* node = new OvPathNode();
            node->pathId = spec.id;
            node->linkKind = spec.linkKind;
            node->branchIdA = spec.branchA;
            node->branchIdB = spec.branchB;
            if (rotation)
                node->SetRotation(*rotation);
            node->SetPosition(spec.position);
            world.AddActor(node);
            byId[spec.id] = node;
        }
    }
    OvPathNode* operator[](int32_t id) { return byId.at(id); }

    OvWorld world;
    std::map<int32_t, OvPathNode*> byId;
};

// Main path 1 -> fork 2 -> {3, 4 | 5, 6} -> join 7 -> jump 8 => 9 -> 10, back to 1. Branch A
// (3, 4) is 30 long; branch B (5, 6) swings out and back and is longer.
std::vector<NodeSpec> ForkAndJump(bool withJump = true)
{
    return {
        {1, {0, 0, 0}},
        {2, {0, 0, 10}, PathLinkKind::kFork, 3, 5},
        {3, {0, 0, 20}},
        {4, {0, 0, 30}},
        {5, {20, 0, 15}},
        {6, {20, 0, 60}},
        {7, {0, 0, 40}, PathLinkKind::kJoin, 4, 6},
        {8, {0, 0, 50}, withJump ? PathLinkKind::kJumpStart : PathLinkKind::kPlain},
        {9, {0, 0, 100}, withJump ? PathLinkKind::kJumpEnd : PathLinkKind::kPlain},
        {10, {0, 0, 110}},
    };
}

const float kBranchB = std::sqrt(425.0f) + 45.0f + std::sqrt(800.0f);  // fork -> 5 -> 6 -> join

std::vector<NodeSpec> Line(int count, float spacing)
{
    std::vector<NodeSpec> specs;
    for (int i = 0; i < count; ++i)
        specs.push_back({i + 1, {0, 0, spacing * static_cast<float>(i)}});
    return specs;
}

}  // namespace

TEST(OvPathNetworkTest, PlainLineClosesTheLapBackToTheStart)
{
    PathWorld p(Line(5, 10.0f));
    p.world.BuildPathNetwork(false);

    EXPECT_EQ(p.world.startPathNode, p[1]);
    EXPECT_FLOAT_EQ(p.world.pathLength, 80.0f);
    for (int id = 1; id <= 5; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(p[id]->distance, 10.0f * static_cast<float>(id - 1));
        EXPECT_FLOAT_EQ(p[id]->lapFraction, 0.125f * static_cast<float>(id - 1));
        EXPECT_FLOAT_EQ(p[id]->pathDistance, 10.0f * static_cast<float>(id - 1));
        EXPECT_TRUE(p[id]->inNetwork);
        EXPECT_EQ(p[id]->next, p[id == 5 ? 1 : id + 1]);
    }
    EXPECT_EQ(p[1]->previous, p[5]);
    EXPECT_EQ(p[3]->GetDescription(), OvString("3 -> 4"));
}

TEST(OvPathNetworkTest, ForkTakesTheShorterBranchAndJumpsHaveNoLength)
{
    PathWorld p(ForkAndJump());
    p.world.BuildPathNetwork(false);

    // Links: the 30-unit branch A is the fork's next, B its alternate.
    EXPECT_EQ(p[2]->next, p[3]);
    EXPECT_EQ(p[2]->alternateNext, p[5]);
    EXPECT_EQ(p[3]->previous, p[2]);
    EXPECT_EQ(p[5]->previous, p[2]);
    EXPECT_EQ(p[4]->next, p[7]);
    EXPECT_EQ(p[6]->next, p[7]);
    EXPECT_EQ(p[7]->previous, p[4]);
    EXPECT_EQ(p[7]->alternatePrevious, p[6]);
    EXPECT_EQ(p[2]->partner, p[7]);
    EXPECT_EQ(p[7]->partner, p[2]);
    EXPECT_EQ(p[8]->next, p[9]);
    EXPECT_EQ(p[8]->partner, p[9]);
    EXPECT_EQ(p[8]->branchIdA, 9);
    EXPECT_EQ(p[10]->next, p[1]);
    EXPECT_FLOAT_EQ(p[2]->branchRatio, 30.0f / kBranchB);
    EXPECT_EQ(p[4]->branchTag, 1);
    EXPECT_EQ(p[6]->branchTag, 2);
    EXPECT_EQ(p[10]->branchTag, 0);

    // Distances: join = fork + 30; the jump end shares the jump start's; 110 back to the start.
    EXPECT_FLOAT_EQ(p[2]->distance, 10.0f);
    EXPECT_FLOAT_EQ(p[7]->distance, 40.0f);
    EXPECT_FLOAT_EQ(p[8]->distance, 50.0f);
    EXPECT_FLOAT_EQ(p[9]->distance, 50.0f);
    EXPECT_FLOAT_EQ(p[10]->distance, 60.0f);
    EXPECT_FLOAT_EQ(p.world.pathLength, 170.0f);

    // Fractions: both branches span fork..join; the first node of each carries the fork's.
    const float L = 170.0f;
    const std::map<int32_t, float> expected = {
        {1, 0.0f},
        {2, 10.0f / L},
        {3, 10.0f / L},
        {4, 30.0f / L},
        {5, 10.0f / L},
        {6, (10.0f + (std::sqrt(425.0f) + 45.0f) * 30.0f / kBranchB) / L},
        {7, 40.0f / L},
        {8, 50.0f / L},
        {9, 50.0f / L},
        {10, 60.0f / L},
    };
    for (const auto& [id, fraction] : expected)
    {
        SCOPED_TRACE(id);
        EXPECT_NEAR(p[id]->lapFraction, fraction, 1e-6f);
        EXPECT_TRUE(p[id]->inNetwork);
    }
    EXPECT_LT(p[6]->lapFraction, p[7]->lapFraction);
}

TEST(OvPathNetworkTest, GapsAndBrokenForksEndTheWalkWithoutStoppingTheBuild)
{
    // Ids 1, 2, 5: the gap is stepped over.
    PathWorld gap({{1, {0, 0, 0}}, {2, {0, 0, 10}}, {5, {0, 0, 20}}});
    gap.world.BuildPathNetwork(false);
    EXPECT_EQ(gap[1]->next, gap[2]);
    EXPECT_EQ(gap[2]->next, gap[5]);
    EXPECT_EQ(gap[5]->next, gap[1]);

    // A fork without a join closes the lap before it; the rest stays out of the network.
    PathWorld broken({{1, {0, 0, 0}}, {2, {0, 0, 10}}, {3, {0, 0, 20}, PathLinkKind::kFork, 4, 5},
                      {4, {0, 0, 30}}, {5, {5, 0, 30}}});
    broken.world.BuildPathNetwork(false);
    EXPECT_EQ(broken[2]->next, broken[1]);
    EXPECT_FLOAT_EQ(broken.world.pathLength, 20.0f);
    EXPECT_FALSE(broken[3]->inNetwork);
    EXPECT_FALSE(broken[4]->inNetwork);
    EXPECT_EQ(broken[4]->GetDescription().Text()[0], 'I') << broken[4]->GetDescription().Text();

    // A jump start without an end likewise.
    PathWorld jump({{1, {0, 0, 0}}, {2, {0, 0, 10}}, {3, {0, 0, 20}, PathLinkKind::kJumpStart}});
    jump.world.BuildPathNetwork(false);
    EXPECT_EQ(jump[2]->next, jump[1]);
    EXPECT_FALSE(jump[3]->inNetwork);

    // A rebuild gives the same network.
    PathWorld again(ForkAndJump());
    again.world.BuildPathNetwork(false);
    const float before = again[6]->lapFraction;
    again.world.BuildPathNetwork(false);
    EXPECT_FLOAT_EQ(again[6]->lapFraction, before);
    EXPECT_EQ(again[10]->next, again[1]);
}

TEST(OvPathNetworkTest, WorldWithoutNodesGetsADefaultOnlyWhenAsked)
{
    OvWorld empty;
    empty.BuildPathNetwork(false);
    EXPECT_EQ(empty.startPathNode, nullptr);
    EXPECT_EQ(empty.FindNearestPathNode({1, 2, 3}, nullptr), nullptr);
    EXPECT_EQ(empty.GetPathSegment({1, 2, 3}, nullptr).node, nullptr);

    OvWorld world;
    world.BuildPathNetwork(true);
    auto* node = static_cast<OvPathNode*>(world.startPathNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->pathId, 1);
    EXPECT_EQ(node->next, node);
    EXPECT_EQ(node->previous, node);
    EXPECT_FLOAT_EQ(world.pathLength, 1.0f);
    EXPECT_TRUE(node->inNetwork);
    EXPECT_EQ(world.PathNodes().Count(), 1);

    // One lone node has no lap length to divide by; the fractions stay finite.
    PathWorld lone({{4, {5, 5, 5}}});
    lone.world.BuildPathNetwork(false);
    EXPECT_FLOAT_EQ(lone.world.pathLength, 1.0f);
    EXPECT_FLOAT_EQ(lone[4]->lapFraction, 0.0f);
}

TEST(OvPathNetworkTest, NodeLookUpsByIdAndKind)
{
    PathWorld p(ForkAndJump());
    EXPECT_EQ(p.world.FindPathNodeById(6), p[6]);
    EXPECT_EQ(p.world.FindPathNodeById(11), nullptr);
    EXPECT_EQ(p.world.FindNextPathNode(2, -1, 0), p[3]);
    EXPECT_EQ(p.world.FindNextPathNode(0, PathLinkKind::kJoin, 0), p[7]);
    EXPECT_EQ(p.world.FindNextPathNode(0, PathLinkKind::kJoin, 6), nullptr);
    EXPECT_EQ(p.world.FindNextPathNode(10, -1, 0), nullptr);
}

TEST(OvPathNetworkTest, NearestNodeGovernsEveryStretchOfTheLap)
{
    PathWorld p(ForkAndJump());
    p.world.BuildPathNetwork(false);

    struct Case
    {
        OvVector3 position;
        int32_t hint;  // 0: no hint
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{0, 1, 5}, 1, 1},      // between 1 and the fork
        {{0, 1, 5}, 0, 1},      // the same through the octree
        {{0, 0, 15}, 4, 2},     // past the fork, before branch A's first node
        {{0, 0, 25}, 2, 3},     // inside branch A
        {{0, 0, 35}, 0, 4},     // last stretch of branch A
        {{20, 0, 35}, 5, 5},    // inside branch B
        {{0, 0, 45}, 7, 7},     // after the join
        {{0, 0, 52}, 1, 7},     // a jump start hands over to the node before it
        {{0, 0, 101}, 10, 10},  // a jump end hands over to the node after it
        {{0, 0, 150}, 10, 10},  // beyond the last node, back towards the start
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << "," << c.position.z);
        OvPathNode* node = p.world.FindNearestPathNode(c.position, c.hint ? p[c.hint] : nullptr);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->pathId, c.expected);
    }

    const OvPathSegment segment = p.world.GetPathSegment({3, 0, 25}, p[3]);
    EXPECT_EQ(segment.node, p[3]);
    EXPECT_EQ(segment.next, p[4]);
    EXPECT_FLOAT_EQ(segment.along, 5.0f);
    EXPECT_FLOAT_EQ(segment.alongNext, -5.0f);
    EXPECT_FLOAT_EQ(segment.projected.x, 0.0f);
    EXPECT_FLOAT_EQ(segment.projected.z, 25.0f);
}

TEST(OvPathNetworkTest, HintSearchFallsBackToTheOctreeBeyondItsReach)
{
    // 60 nodes 10 apart: from node 1 the hint search reaches 1..11 and 51..60 only.
    PathWorld p(Line(60, 10.0f));
    p.world.BuildPathNetwork(false);

    EXPECT_EQ(p.world.FindNearestPathNode({0, 0, 55}, p[1]), p[6]);
    EXPECT_EQ(p.world.FindNearestPathNode({0, 0, 301}, p[1]), p[31]);
    // Out of the octree's reach too: the backward walk from the start node.
    EXPECT_EQ(p.world.FindNearestPathNode({0, 0, 5000}, p[1]), p[1]);
}

TEST(OvPathNetworkTest, PositionInTheBranchNotTakenBackwardsReturns)
{
    // Every node faces -y and the position hangs above branch B's first node: no node governs,
    // and the walk back leaves the candidate's branch at the join for good.
    OvMatrix facingDown;
    facingDown.SetRow(0, {1, 0, 0});
    facingDown.SetRow(1, {0, 0, 1});
    facingDown.SetRow(2, {0, -1, 0});
    PathWorld p(ForkAndJump(false), &facingDown);
    p.world.BuildPathNetwork(false);
    ASSERT_FLOAT_EQ(p[5]->GetWorldMatrix().Row(2).y, -1.0f);

    EXPECT_EQ(p.world.FindNearestPathNode({20, 50, 15}, p[5]), p[5]);
    EXPECT_EQ(p.world.FindNearestPathNode({20, 50, 15}, nullptr), p[5]);
}

TEST(OvPathNetworkTest, NearestNodeAheadStopsWhenNodesGetFartherOrAtAJump)
{
    PathWorld p(ForkAndJump());
    p.world.BuildPathNetwork(false);
    EXPECT_EQ(FindNearestPathNodeAhead(p[1], {0, 0, 31}), p[4]);   // 1, 2, 3, 4 nearer each time
    EXPECT_EQ(FindNearestPathNodeAhead(p[7], {0, 0, 200}), p[7]);  // stops before the jump start
    EXPECT_EQ(FindNearestPathNodeAhead(p[8], {0, 0, 50}), nullptr);
    EXPECT_EQ(FindNearestPathNodeAhead(p[1], {0, 0, 2000}), nullptr);  // the first is too far
    EXPECT_EQ(FindNearestPathNodeAhead(nullptr, {0, 0, 0}), nullptr);
}

TEST(OvPathNetworkTest, LapProgressAheadOnlyTreatsTheForwardCrossingSpecially)
{
    struct Case
    {
        float a, b;
        bool ahead;
    };
    for (const Case& c : {Case{0.97f, 0.02f, true}, Case{0.96f, 0.97f, true}, Case{0.02f, 0.97f, true},
                          Case{0.5f, 0.5f, false}, Case{0.97f, 0.96f, false}})
        EXPECT_EQ(IsLapProgressAhead(c.a, c.b), c.ahead) << c.a << " " << c.b;
}
