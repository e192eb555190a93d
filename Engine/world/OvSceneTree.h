#pragma once

// The world's octree. In game worlds it holds only the path nodes and answers the
// nearest-path-node search with the cells around a point.

#include "Engine/foundation/OvList.h"
#include "Engine/world/BoundingVolumes.h"

#include <cstdint>

class OvActor;
class OvWorld;

class OvSceneTree
{
public:
    struct Node
    {
        OvSceneTree* tree = nullptr;
        OvList<OvActor*> actors;
        Node* children[8] = {};  // null until the node is subdivided
        BoundingBox box;
        BoundingSphere sphere;  // around the box

        bool IsEmpty() const;
    };

    // The cube of `halfSize` around (centre, centre, centre), at most `depthLimit` levels below
    // the root.
    OvSceneTree(OvWorld* world, float centre, float halfSize, int32_t depthLimit);
    ~OvSceneTree();
    OvSceneTree(const OvSceneTree&) = delete;
    OvSceneTree& operator=(const OvSceneTree&) = delete;

    // Only while active and when the actor is in no tree. By sphere, the box around the actor's
    // bounding sphere must fit a node; otherwise its world position. An actor outside the root
    // box is recorded as in the tree but held by no node.
    void Insert(OvActor* actor, bool bySphere);
    // Only when the actor is in this tree: drops it from the node holding it, deletes the nodes
    // below the root that became empty, and records the actor as in no tree.
    void Remove(OvActor* actor);
    // Every node holding at least one actor whose box meets the cube of `halfSize` around
    // `centre`, parents before children and children in their order. `result` is emptied first.
    void Query(const OvVector3& centre, float halfSize, OvList<Node*>& result) const;

    const Node* Root() const { return root; }
    const BoundingBox& RootBox() const { return rootBox; }
    int32_t NodeCount() const { return nodeCount; }
    int32_t DeepestLevel() const { return deepestLevel; }
    int32_t DepthLimit() const { return depthLimit; }
    OvWorld* World() const { return world; }

    uint8_t active = 1;

private:
    Node* NewNode(const BoundingBox& box);
    void DeleteNode(Node* node);
    void Subdivide(Node* node);
    void InsertAt(Node* node, OvActor* actor, const BoundingBox& volume, int32_t depth);
    bool RemoveFrom(Node* node, OvActor* actor);
    void QueryFrom(Node* node, const BoundingBox& cube, OvList<Node*>& result) const;

    int32_t deepestLevel = 0;
    int32_t depthLimit = 0;
    Node* root = nullptr;
    BoundingBox rootBox;
    OvWorld* world = nullptr;
    int32_t nodeCount = 0;
};
