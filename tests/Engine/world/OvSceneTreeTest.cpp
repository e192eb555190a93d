/*
 * Checks the octree of actors against answers worked out without its own search: leaves come from
 * grid arithmetic, query results from a scan over all nodes. Loose actors with hand-set bounds go
 * in either as points, which sink to a leaf, or as spheres, which stop at a node that holds them
 * whole. Insert and Remove both go by the actor's `sceneTree` pointer, so the tests check that
 * pointer as well as the node lists. Node counts show that branches are made on demand and dropped
 * once empty.
 */
#include "Engine/world/OvSceneTree.h"

#include "Engine/world/OvActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Node = OvSceneTree::Node;

// The world's octree: 65536 units a side around (-1024, -1024, -1024), ten levels, 64-unit leaves.
constexpr float kCentre = -1024.0f;
constexpr float kHalfSize = 32768.0f;
// Must agree with the two sizes around it: 65536 / 2^10 = 64. ExpectedLeaf relies on kLeaf, so a
// change to one of the three needs a change to another.
constexpr int32_t kDepth = 10;
constexpr float kLeaf = 64.0f;

std::unique_ptr<OvActor> ActorAt(const OvVector3& position, float radius = 0.0f)
{
    auto actor = std::make_unique<OvActor>();
    // No world updates these actors, so position and bounds are set by hand and to the same point:
    // a point insert is checked against GetWorldPosition, a sphere insert against
    // GetBoundingSphere.
    actor->localMatrix.SetTranslation(position);
    actor->boundingCentre = position;
    actor->boundingRadius = radius;
    return actor;
}

// Lists a parent before its children and the children in index order, skipping empty slots. The
// query test compares whole sequences, so this order matters.
void CollectNodes(const Node* node, std::vector<const Node*>& out)
{
    out.push_back(node);
    for (const Node* child : node->children)
        if (child)
            CollectNodes(child, out);
}

const Node* NodeHolding(const OvSceneTree& tree, const OvActor* actor)
{
    std::vector<const Node*> nodes;
    CollectNodes(tree.Root(), nodes);
    for (const Node* node : nodes)
        for (OvActor* held : const_cast<Node*>(node)->actors)
            if (held == actor)
                return node;
    return nullptr;
}

std::vector<const Node*> QueryNodes(const OvSceneTree& tree, const OvVector3& centre, float halfSize)
{
    OvList<Node*> result;
    tree.Query(centre, halfSize, result);
    std::vector<const Node*> nodes;
    for (Node* node : result)
        nodes.push_back(node);
    return nodes;
}

// The leaf a point must reach, worked out on the grid rather than by walking the tree: on a cell
// boundary the lower cell wins, since the first child containing the point is taken.
BoundingBox ExpectedLeaf(const OvVector3& p)
{
    const float low = kCentre - kHalfSize;
    auto cellStart = [&](float v) {
        // Rounding up and stepping back one puts a boundary value in the lower cell: 64 above
        // `low` gives ceil(1) - 1 = 0, while 65 above gives 2 - 1 = 1. Exactly at `low` the result
        // is -1, hence the clamp to 0 below.
        float cell = std::ceil((v - low) / kLeaf) - 1.0f;
        cell = std::max(cell, 0.0f);
        return low + cell * kLeaf;
    };
    BoundingBox box;
    box.minimum = OvVector3(cellStart(p.x), cellStart(p.y), cellStart(p.z));
    box.maximum = box.minimum + OvVector3(kLeaf, kLeaf, kLeaf);
    return box;
}

TEST(OvSceneTreeTest, InsertRemoveAndQueryAgreeWithBruteForce)
{
    OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-3000.0f, 1000.0f);
    // Times 64 this gives -2560 to 640. The root starts at -33792, itself a multiple of 64, so
    // such values lie exactly on cell boundaries.
    std::uniform_int_distribution<int> gridCell(-40, 10);
    std::uniform_real_distribution<float> radius(1.0f, 200.0f);

    std::vector<std::unique_ptr<OvActor>> actors;
    std::vector<bool> bySphere;
    for (int i = 0; i < 600; ++i)
    {
        OvVector3 p(coordinate(random), coordinate(random), coordinate(random));
        if (i % 5 == 0)  // exactly on cell boundaries, where the first child must win
            p = OvVector3(gridCell(random) * kLeaf, gridCell(random) * kLeaf, p.z);
        const bool sphere = i % 7 == 3;
        actors.push_back(ActorAt(p, sphere ? radius(random) : 0.0f));
        bySphere.push_back(sphere);
        tree.Insert(actors.back().get(), sphere);
    }

    std::vector<bool> present(actors.size(), true);
    for (size_t i = 0; i < actors.size(); i += 3)
    {
        tree.Remove(actors[i].get());
        present[i] = false;
        EXPECT_EQ(actors[i]->sceneTree, nullptr);
    }

    for (size_t i = 0; i < actors.size(); ++i)
    {
        const Node* node = NodeHolding(tree, actors[i].get());
        if (!present[i])
        {
            EXPECT_EQ(node, nullptr) << i;
            continue;
        }
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(actors[i]->sceneTree, &tree);
        if (!bySphere[i])
        {
            EXPECT_EQ(node->box, ExpectedLeaf(actors[i]->GetWorldPosition())) << i;
        }
        else
        {
            // A sphere may rest at any level, so only containment is checked here, not which node
            // was chosen.
            BoundingBox volume;
            volume.FromSphere(actors[i]->GetBoundingSphere());
            EXPECT_TRUE(node->box.Contains(volume)) << i;
        }
    }

    std::vector<const Node*> allNodes;
    CollectNodes(tree.Root(), allNodes);
    // Comes after the removals, so the tree's running count must have followed both the making and
    // the dropping of nodes.
    EXPECT_EQ(static_cast<int32_t>(allNodes.size()), tree.NodeCount());

    std::uniform_real_distribution<float> halfSize(10.0f, 800.0f);
    for (int q = 0; q < 200; ++q)
    {
        const OvVector3 centre(coordinate(random), coordinate(random), coordinate(random));
        const float half = halfSize(random);
        BoundingBox cube;
        cube.FromCentre(centre, half);

        std::vector<const Node*> expected;  // pre-order, as the tree must return them
        // A query yields nodes, not actors: a node counts if it holds something and its box
        // touches the cube, even when its actors lie outside the cube.
        for (const Node* node : allNodes)
            if (!const_cast<Node*>(node)->actors.IsEmpty() && node->box.Intersects(cube))
                expected.push_back(node);
        const std::vector<const Node*> returned = QueryNodes(tree, centre, half);
        ASSERT_EQ(returned, expected) << "query " << q;

        const std::set<const Node*> returnedSet(returned.begin(), returned.end());
        for (size_t i = 0; i < actors.size(); ++i)
        {
            if (!present[i] || !cube.ContainsPoint(actors[i]->GetWorldPosition()))
                continue;
            EXPECT_TRUE(returnedSet.count(NodeHolding(tree, actors[i].get()))) << "query " << q << " actor " << i;
        }
    }
}

TEST(OvSceneTreeTest, PointOnTheRootCentreGoesIntoTheFirstChildAtEveryLevel)
{
    OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
    auto actor = ActorAt({kCentre, kCentre, kCentre});
    tree.Insert(actor.get(), false);

    const Node* node = NodeHolding(tree, actor.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->box.maximum, OvVector3(kCentre, kCentre, kCentre));
    EXPECT_EQ(node->box.minimum, OvVector3(kCentre - kLeaf, kCentre - kLeaf, kCentre - kLeaf));
    EXPECT_EQ(tree.Root()->children[0]->box.maximum, OvVector3(kCentre, kCentre, kCentre));
    EXPECT_EQ(tree.DeepestLevel(), kDepth);
    // Splitting a node makes all eight children at once, and the point goes down ten levels: 1 + 8
    // x 10 = 81 nodes.
    EXPECT_EQ(tree.NodeCount(), 1 + 8 * kDepth);
}

TEST(OvSceneTreeTest, PointOutsideTheRootIsRecordedButNotHeld)
{
    OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
    auto outside = ActorAt({40000.0f, 0.0f, 0.0f});
    // The root ends at x = -1024 + 32768 = 31744, so 40000 is outside it.
    tree.Insert(outside.get(), false);
    EXPECT_EQ(outside->sceneTree, &tree);
    EXPECT_EQ(NodeHolding(tree, outside.get()), nullptr);
    EXPECT_EQ(tree.NodeCount(), 1);

    // Recorded as in the tree, so a second insert does nothing; removal finds nothing to drop.
    tree.Insert(outside.get(), false);
    EXPECT_EQ(tree.NodeCount(), 1);
    tree.Remove(outside.get());
    EXPECT_EQ(outside->sceneTree, nullptr);
    EXPECT_EQ(tree.NodeCount(), 1);
}

TEST(OvSceneTreeTest, SphereAcrossAChildBoundaryStaysInTheParent)
{
    OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
    auto across = ActorAt({kCentre + 10.0f, kCentre, 0.0f}, 50.0f);  // straddles the root's mid planes
    tree.Insert(across.get(), true);
    EXPECT_EQ(NodeHolding(tree, across.get()), tree.Root());
    // The sphere is nowhere near the origin, but its node is the root, whose box touches this
    // cube.
    EXPECT_EQ(QueryNodes(tree, {0, 0, 0}, 1.0f), std::vector<const Node*>{tree.Root()});
}

TEST(OvSceneTreeTest, RemovalFromAnotherTreeOrTwiceChangesNothing)
{
    OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
    OvSceneTree other(nullptr, kCentre, kHalfSize, kDepth);
    auto a = ActorAt({100, 100, 100});
    auto b = ActorAt({101, 100, 100});  // same leaf
    tree.Insert(a.get(), false);
    tree.Insert(b.get(), false);

    // The actor's `sceneTree` names the first tree, so the other one must leave both the pointer
    // and the leaf alone.
    other.Remove(a.get());
    EXPECT_EQ(a->sceneTree, &tree);
    tree.Remove(a.get());
    tree.Remove(a.get());
    ASSERT_NE(NodeHolding(tree, b.get()), nullptr);  // b still holds the leaf
    EXPECT_EQ(NodeHolding(tree, b.get())->box, ExpectedLeaf({101, 100, 100}));
    // The last removal takes the whole emptied branch with it.
    tree.Remove(b.get());
    EXPECT_EQ(tree.NodeCount(), 1);
}

TEST(OvSceneTreeTest, InactiveTreeTakesNothingAndADeletedTreeReleasesItsActors)
{
    auto actor = ActorAt({0, 0, 0});
    {
        OvSceneTree tree(nullptr, kCentre, kHalfSize, kDepth);
        tree.active = 0;
        // A refused insert must leave `sceneTree` null; were it set, the insert after reactivation
        // would be taken for a repeat and do nothing.
        tree.Insert(actor.get(), false);
        EXPECT_EQ(actor->sceneTree, nullptr);
        tree.active = 1;
        tree.Insert(actor.get(), false);
        EXPECT_EQ(actor->sceneTree, &tree);
    }
    // The actor outlives the tree here, so its pointer must be cleared or it would refer to a
    // destroyed tree.
    EXPECT_EQ(actor->sceneTree, nullptr);
}

}  // namespace
