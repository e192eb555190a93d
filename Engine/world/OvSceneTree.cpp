/*
 * Files actors in a cube that is split into eight on demand, so that a search visits only the
 * cells near a point. Insert descends to the smallest cell that contains the actor's volume, Query
 * collects the occupied cells that meet a cube, and Remove prunes on its way back up. The tree
 * owns its nodes but not the actors; each actor's sceneTree pointer records its membership and
 * guards against double insertion. A moved actor is not refiled: that takes Remove followed by
 * Insert.
 */
#include "Engine/world/OvSceneTree.h"

#include "Engine/world/OvActor.h"

bool OvSceneTree::Node::IsEmpty() const
{
    if (!actors.IsEmpty())
        return false;
    // Any child counts, even one holding no actors, so a node must lose its children before it can
    // be pruned.
    for (const Node* child : children)
        if (child)
            return false;
    return true;
}

OvSceneTree::OvSceneTree(OvWorld* world, float centre, float halfSize, int32_t depthLimit)
    : depthLimit(depthLimit), world(world)
{
    // The root node copies this box, so it has to be set first.
    rootBox.FromCentre(OvVector3(centre, centre, centre), halfSize);
    root = NewNode(rootBox);
}

OvSceneTree::~OvSceneTree()
{
    DeleteNode(root);
}

OvSceneTree::Node* OvSceneTree::NewNode(const BoundingBox& box)
{
    Node* node = new Node;
    node->tree = this;
    node->box = box;
    node->sphere.FromBox(box);
    ++nodeCount;
    return node;
}

// Deletes depth first. The actors still listed are dereferenced here, so an actor must be removed
// before it is destroyed.
void OvSceneTree::DeleteNode(Node* node)
{
    if (!node)
        return;
    for (Node*& child : node->children)
    {
        DeleteNode(child);
        child = nullptr;
    }
    // Actors still held keep no pointer to a tree that is going.
    for (OvActor* actor : node->actors)
        if (actor->sceneTree == this)
            actor->sceneTree = nullptr;
    --nodeCount;
    delete node;
}

void OvSceneTree::Subdivide(Node* node)
{
    const OvVector3 low = node->box.minimum;
    const OvVector3 high = node->box.maximum;
    const OvVector3 middle = node->box.Centre();
    // Lower y half first; in each half (x low, z low), (x high, z low), (x low, z high), (x high, z high).
    for (int32_t i = 0; i < 8; ++i)
    {
        // Children that survived earlier pruning stay with their contents; only the gaps are
        // filled.
        if (node->children[i])
            continue;
        // The bits of the index pick the halves: child 5 (binary 101) is high in x, low in z and
        // high in y.
        const bool xHigh = (i & 1) != 0;
        const bool zHigh = (i & 2) != 0;
        const bool yHigh = (i & 4) != 0;
        BoundingBox box;
        box.minimum = OvVector3(xHigh ? middle.x : low.x, yHigh ? middle.y : low.y, zHigh ? middle.z : low.z);
        box.maximum = OvVector3(xHigh ? high.x : middle.x, yHigh ? high.y : middle.y, zHigh ? high.z : middle.z);
        node->children[i] = NewNode(box);
    }
}

void OvSceneTree::Insert(OvActor* actor, bool bySphere)
{
    if (!active || !actor || actor->sceneTree)
        return;
    BoundingBox volume;
    if (bySphere)
        volume.FromSphere(actor->GetBoundingSphere());
    else
        volume.Set(actor->GetWorldPosition(), actor->GetWorldPosition());
    InsertAt(root, actor, volume, 0);
    actor->sceneTree = this;
}

void OvSceneTree::InsertAt(Node* node, OvActor* actor, const BoundingBox& volume, int32_t depth)
{
    if (depth > deepestLevel)
        deepestLevel = depth;
    if (!node->box.Contains(volume))
        return;
    // Each level halves the cell: a root half size of 800 with a limit of 3 gives smallest cells
    // of half size 100. With a limit of 0 the root holds everything.
    if (depth < depthLimit)
    {
        Subdivide(node);
        for (Node* child : node->children)
        {
            if (child->box.Contains(volume))
            {
                InsertAt(child, actor, volume, depth + 1);
                return;
            }
        }
    }
    // Reached at the depth limit or when the volume straddles a border between children, so larger
    // cells hold actors too.
    node->actors.PushBack(actor);
}

void OvSceneTree::Remove(OvActor* actor)
{
    if (!actor || actor->sceneTree != this)
        return;
    // The search goes by pointer through the nodes, not by position, so an actor that has moved
    // since insertion is still found.
    RemoveFrom(root, actor);
    actor->sceneTree = nullptr;
}

bool OvSceneTree::RemoveFrom(Node* node, OvActor* actor)
{
    if (node->actors.Find(actor))
    {
        // Relies on the Find just above having stopped at this actor.
        node->actors.EraseCurrent();
        return true;
    }
    for (Node*& child : node->children)
    {
        if (child && RemoveFrom(child, actor))
        {
            // The emptied leaf and the empty siblings subdivision made beside it go; the parent
            // then follows one level up if nothing else is left in it.
            for (Node*& sibling : node->children)
            {
                if (sibling && sibling->IsEmpty())
                {
                    DeleteNode(sibling);
                    sibling = nullptr;
                }
            }
            return true;
        }
    }
    return false;
}

void OvSceneTree::Query(const OvVector3& centre, float halfSize, OvList<Node*>& result) const
{
    result.RecycleAll();
    BoundingBox cube;
    cube.FromCentre(centre, halfSize);
    QueryFrom(root, cube, result);
}

void OvSceneTree::QueryFrom(Node* node, const BoundingBox& cube, OvList<Node*>& result) const
{
    if (!node->box.Intersects(cube))
        return;  // children lie inside their parent
    // Cells are reported, not actors: an actor in a reported cell may lie outside the cube, so
    // callers must test distances themselves. The pointers last only until a Remove prunes the
    // node.
    if (!node->actors.IsEmpty())
        result.PushBack(node);
    for (Node* child : node->children)
        if (child)
            QueryFrom(child, cube, result);
}
