/*
 * Links the world's path nodes into a closed lap and answers questions about positions along it.
 * BuildPathNetwork walks the nodes by rising id, handles a fork as two branches that meet at a
 * join, closes the ring and turns distances into lap fractions. During the build `linked` marks
 * nodes already used; afterwards `inNetwork` marks those that received a fraction. The position
 * queries follow the links the build leaves, so it has to run before them and again when nodes
 * change.
 */
#include "Engine/world/OvPathNetwork.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvSceneTree.h"
#include "Engine/world/OvWorld.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kHintBest = 100000000.0f;      // the hint search's starting best squared distance
constexpr float kHintAccept = 10000.0f;        // accepted below 100 units
constexpr int32_t kHintNodeLimit = 20;
constexpr float kOctreeSearchHalfSize = 300.0f;
constexpr float kAheadFirstLimit = 1000000.0f;  // closer than 1000 units

OvVector3 PositionOf(const OvPathNode& node)
{
    return node.GetWorldMatrix().Translation();
}

float DistanceBetween(const OvPathNode& a, const OvPathNode& b)
{
    return OvDistance(PositionOf(a), PositionOf(b));
}

OvPathNode* AsPathNode(OvActor* actor)
{
    // The kind tag decides the cast, and a null actor gives null.
    return actor && actor->kind == ActorKind::kPathNode ? static_cast<OvPathNode*>(actor) : nullptr;
}

// The world's path nodes sorted by id (map order among equal ids), for the build's repeated
// "smallest id above" searches.
class NetworkBuilder
{
public:
    explicit NetworkBuilder(const OvWorld& world)
    {
        for (const auto& entry : world.PathNodes())
            if (OvPathNode* node = AsPathNode(entry.value))
                nodes.push_back(node);
        // The stable sort keeps map order among equal ids, so the searches below return the first
        // such node in the map.
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const OvPathNode* a, const OvPathNode* b) { return a->pathId < b->pathId; });
    }

    // The unlinked node of smallest id above `afterId` (of `linkKind` unless negative), within
    // `highestId` when it is 1 or more.
    OvPathNode* NextUnlinked(int32_t afterId, int32_t linkKind, int32_t highestId) const
    {
        for (OvPathNode* node : nodes)
        {
            if (node->pathId <= afterId || node->linked)
                continue;
            // The nodes are sorted, so the first one past the bound ends the search. With ids 1, 2
            // (linked) and 4, searching above 1 up to 3 skips 2, meets 4 and gives null.
            if (highestId >= 1 && node->pathId > highestId)
                return nullptr;
            if (linkKind < 0 || node->linkKind == linkKind)
                return node;
        }
        return nullptr;
    }

    OvPathNode* ById(int32_t pathId) const
    {
        // Linked nodes are returned as well; LinkFork tests for them itself.
        for (OvPathNode* node : nodes)
            if (node->pathId == pathId)
                return node;
        return nullptr;
    }

    struct WalkEnd
    {
        OvPathNode* last;
        float distance;
    };

    WalkEnd Walk(OvPathNode* from, int32_t highestId, int32_t branchTag, float distance) const
    {
        // Chains unlinked nodes by rising id, starting above `from`, and returns the last one with
        // the distance reached. The caller ties that end to the start or to a join. Each turn
        // marks a node as linked or returns, so the loop ends.
        OvPathNode* current = from;
        while (OvPathNode* next = NextUnlinked(current->pathId, -1, highestId))
        {
            next->branchTag = branchTag;
            switch (next->linkKind)
            {
            case PathLinkKind::kPlain:
                next->linked = 1;
                current->next = next;
                next->previous = current;
                distance += DistanceBetween(*current, *next);
                next->distance = distance;
                current = next;
                break;
            case PathLinkKind::kFork:
                // A fork that cannot be closed ends the walk here, and the lap or branch closes
                // from `current`.
                if (!LinkFork(current, next, highestId, distance))
                    return {current, distance};
                // The branches are done, so the walk goes on from the join, and `distance` already
                // includes the shorter branch.
                current = next->partner;
                break;
            case PathLinkKind::kJumpStart:
            {
                // An already linked end would tie the jump into a stretch walked before and
                // leave the lap without an end.
                OvPathNode* end = NextUnlinked(current->pathId, PathLinkKind::kJumpEnd, highestId);
                if (!end)
                    return {current, distance};
                next->branchIdA = end->pathId;
                next->linked = end->linked = 1;
                end->branchTag = branchTag;
                current->next = next;
                next->previous = current;
                next->next = end;
                end->previous = next;
                next->partner = end;
                end->partner = next;
                // The jump itself adds no length: its start and end get the same distance, and
                // counting resumes from the end.
                distance += DistanceBetween(*current, *next);
                next->distance = end->distance = distance;
                current = end;
                break;
            }
            default:
                // A join or jump end met on its own.
                next->linked = 1;
                // The mark keeps NextUnlinked from returning this node again, which would repeat
                // this turn forever. It gets no neighbours here, so the lap passes it by.
                break;
            }
        }
        return {current, distance};
    }

private:
    // Links fork, both branches and their join after `current`; false when the fork cannot be
    // closed. `distance` grows to the join's.
    bool LinkFork(OvPathNode* current, OvPathNode* fork, int32_t highestId, float& distance) const
    {
        // Takes the unlinked join with the smallest id above the fork. The fork's branch ids name
        // the first nodes of its branches, the join's ids bound how far each branch may reach.
        OvPathNode* join = NextUnlinked(fork->pathId, PathLinkKind::kJoin, highestId);
        if (!join || fork->branchIdA > join->branchIdA)
            return false;
        OvPathNode* firstA = ById(fork->branchIdA);
        OvPathNode* firstB = ById(fork->branchIdB);
        // The refusals come before any link is changed, so the caller can simply stop at the node
        // it has.
        if (!firstA || !firstB || firstA == firstB || firstA->linked || firstB->linked)
            return false;

        struct Branch
        {
            OvPathNode* first;
            OvPathNode* last;
            float length;
        };
        auto walkBranch = [&](OvPathNode* first, int32_t highest, int32_t tag) {
            first->linked = 1;  // the walk only looks above its start; the other branch must not take it
            first->branchTag = tag;
            first->distance = 0.0f;  // carries the fork's fraction
            // Distances inside a branch count from the fork, not from the start of the lap;
            // ComputeLapFractions adds the fork's distance later. The branch length includes the
            // stretches from the fork and to the join.
            WalkEnd end = Walk(first, highest, tag, DistanceBetween(*fork, *first));
            return Branch{first, end.last, end.distance + DistanceBetween(*end.last, *join)};
        };
        const Branch a = walkBranch(firstA, join->branchIdA, 1);
        const Branch b = walkBranch(firstB, join->branchIdB, 2);
        fork->linked = join->linked = a.last->linked = b.last->linked = 1;

        current->next = fork;
        fork->previous = current;
        fork->partner = join;
        join->partner = fork;
        distance += DistanceBetween(*current, *fork);
        fork->distance = distance;

        // The shorter branch becomes the main way through `next` and `previous`, the longer one
        // the alternate. Branches of equal length leave A as the main one.
        const Branch& shorter = b.length < a.length ? b : a;
        const Branch& longer = b.length < a.length ? a : b;
        fork->next = shorter.first;
        fork->alternateNext = longer.first;
        shorter.first->previous = fork;
        longer.first->previous = fork;
        shorter.last->next = join;
        join->previous = shorter.last;
        longer.last->next = join;
        join->alternatePrevious = longer.last;
        // Scales the longer branch down to the shorter. Lengths 30 and 40 give 0.75, so both ways
        // arrive at the join with the same lap fraction.
        fork->branchRatio = longer.length > 0.0f ? shorter.length / longer.length : 1.0f;
        // The lap counts the shorter branch alone: a fork at 100 with branches of 30 and 40 puts
        // the join at 130.
        distance += shorter.length;
        join->distance = distance;
        return true;
    }

    std::vector<OvPathNode*> nodes;
};

// Gives every node from `from` up to (not including) `to` its lap fraction; `budget` bounds the
// nodes visited so links left over from an earlier build can never make it circle.
void ComputeLapFractions(OvWorld& world, OvPathNode* from, const OvPathNode* to, float offset, float scale,
                         int32_t& budget)
{
    // The test sits at the end of the loop because a full lap starts and ends at the same node.
    OvPathNode* node = from;
    do
    {
        if (!node || budget-- <= 0)
            return;
        // In a lap of 200 with a fork at 100, a node 20 units into a longer branch of ratio 0.75
        // gets (20 * 0.75 + 100) / 200 = 0.575.
        const float fraction = (node->distance * scale + offset) / world.pathLength;
        node->lapFraction = fraction;
        node->pathDistance = world.pathLength * fraction;
        node->inNetwork = 1;
        if (node->linkKind == PathLinkKind::kFork && node->partner && node->alternateNext)
        {
            OvPathNode* join = node->partner;
            // Becomes the offset for both branches, whose own distances begin at the fork. The
            // ratio multiplies the incoming scale, so a fork inside a longer branch is shrunk by
            // both.
            const float forkDistance = node->distance * scale + offset;
            ComputeLapFractions(world, node->next, join, forkDistance, scale, budget);
            ComputeLapFractions(world, node->alternateNext, join, forkDistance, scale * node->branchRatio, budget);
            // The branches stop short of the join, so it gets its fraction once, from this loop.
            node = join;
        }
        else
        {
            node = node->next;
        }
    } while (node != to);
}

}  // namespace

void OvWorld::BuildPathNetwork(bool createDefault)
{
    // The build relies on these marks: a node still linked from an earlier build would be passed
    // over.
    for (const auto& entry : pathNodes)
        if (OvPathNode* node = AsPathNode(entry.value))
            node->inNetwork = node->linked = 0;

    NetworkBuilder builder(*this);
    // The lap starts at the plain node with the smallest id above 0; nodes with an id of 0 or less
    // are not considered.
    OvPathNode* start = builder.NextUnlinked(0, PathLinkKind::kPlain, 0);
    if (!start)
    {
        if (!createDefault)
            return;
        start = new OvPathNode();
        start->pathId = 1;
        AddActor(start);
        // A lone node is its own neighbour on both sides, so following the links from it does not
        // run into null.
        start->next = start->previous = start;
        start->linked = 1;
        startPathNode = start;
        // There is no real distance to measure, and a length of 1 keeps the fraction from dividing
        // by zero.
        pathLength = 1.0f;
        int32_t budget = 1;
        ComputeLapFractions(*this, start, start, 0.0f, 1.0f, budget);
        return;
    }

    startPathNode = start;
    start->linked = 1;
    start->distance = 0.0f;
    start->branchTag = 0;
    const auto end = builder.Walk(start, 0, 0, 0.0f);
    // Closes the ring. If the walk found nothing further, the last node is the start itself and it
    // links to itself.
    end.last->next = start;
    start->previous = end.last;
    // The closing stretch belongs to the lap: a walk of 30 and a way back of 10 make 40, so the
    // last node lies at 0.75 and not at 1.
    pathLength = end.distance + DistanceBetween(*end.last, *start);
    if (!(pathLength > 0.0f))
    {
        // A lap of one node, or of nodes all in one place, has no length to divide by.
        OvDebugTrace("path network: the lap has no length; its fractions are taken over 1 unit\n");
        pathLength = 1.0f;
    }
    // A node is visited at most once in a proper lap, so the number of nodes is enough.
    int32_t budget = pathNodes.Count();
    ComputeLapFractions(*this, start, start, 0.0f, 1.0f, budget);
}

OvPathNode* OvWorld::FindPathNodeById(int32_t pathId) const
{
    for (const auto& entry : pathNodes)
        if (OvPathNode* node = AsPathNode(entry.value); node && node->pathId == pathId)
            return node;
    return nullptr;
}

OvPathNode* OvWorld::FindNextPathNode(int32_t afterId, int32_t linkKind, int32_t highestId) const
{
    OvPathNode* best = nullptr;
    for (const auto& entry : pathNodes)
    {
        OvPathNode* node = AsPathNode(entry.value);
        if (!node || node->pathId <= afterId || (linkKind >= 0 && node->linkKind != linkKind))
            continue;
        // The map is not searched in id order, so all nodes are compared; equal ids keep the first
        // one met. Unlike the builder's search, this one also considers linked nodes.
        if (!best || node->pathId < best->pathId)
            best = node;
    }
    // If the smallest id found is beyond the bound, all the other matches are too.
    if (best && highestId >= 1 && best->pathId > highestId)
        return nullptr;
    return best;
}

OvPathNode* OvWorld::FindNearestPathNode(const OvVector3& position, OvPathNode* hint)
{
    // A new stamp for each search marks visited nodes without having to clear them afterwards. The
    // queue and cell list are shared by all calls, so two searches must not run at the same time.
    static uint64_t s_SearchStamp = 0;
    static std::vector<OvPathNode*> s_Queue;

    OvPathNode* candidate = nullptr;
    if (hint)
    {
        const uint64_t stamp = ++s_SearchStamp;
        s_Queue.clear();
        s_Queue.push_back(hint);
        hint->searchStamp = stamp;
        float best = kHintBest;
        OvPathNode* bestNode = nullptr;
        // Spreads outwards from the hint over the links in both directions, including alternate
        // branches. The limit keeps it a cheap local search for callers whose position moves
        // little between calls.
        for (size_t taken = 0; taken < s_Queue.size() && taken < kHintNodeLimit; ++taken)
        {
            OvPathNode* node = s_Queue[taken];
            const float d = OvLengthSquared(PositionOf(*node) - position);
            if (d < best)
            {
                best = d;
                bestNode = node;
            }
            for (OvPathNode* link : {node->next, node->alternateNext, node->previous, node->alternatePrevious})
                if (link && link->searchStamp != stamp)
                {
                    link->searchStamp = stamp;
                    s_Queue.push_back(link);
                }
        }
        // A best node 100 units away or more suggests the hint is out of date, so the scene tree
        // is asked instead.
        if (bestNode && best < kHintAccept)
            candidate = bestNode;
    }
    if (!candidate && sceneTree)
    {
        static OvList<OvSceneTree::Node*> s_Cells;
        sceneTree->Query(position, kOctreeSearchHalfSize, s_Cells);
        float best = 0.0f;
        for (OvSceneTree::Node* cell : s_Cells)
            for (OvActor* actor : cell->actors)
            {
                OvPathNode* node = AsPathNode(actor);
                // Nodes outside the lap have no valid fraction, so they are passed over however
                // near they are.
                if (!node || !node->inNetwork)
                    continue;
                const float d = OvLengthSquared(PositionOf(*node) - position);
                if (!candidate || d < best)
                {
                    candidate = node;
                    best = d;
                }
            }
    }
    // With nothing nearby the start of the lap serves as the candidate; it is null when there is
    // no network.
    if (!candidate)
        candidate = static_cast<OvPathNode*>(startPathNode);
    if (!candidate)
        return nullptr;

    // Walk back to the node whose forward half-space holds the position. From a branch not taken
    // at a join the walk never comes back to the candidate, so it stops after every node once.
    OvPathNode* node = candidate;
    OvPathNode* remembered = candidate;
    float rememberedS = 0.0f;
    bool haveRemembered = false;
    for (int32_t steps = pathNodes.Count() + 1; steps > 0; --steps)
    {
        // Jump nodes are not given as an answer here: a jump start yields the node before it, a
        // jump end the node after it.
        if (node->linkKind == PathLinkKind::kJumpStart && node->previous)
            return node->previous;
        if (node->linkKind == PathLinkKind::kJumpEnd && node->next)
            return node->next;
        // The signed distance in front of the node, along its forward axis. With nodes at 0 and 10
        // facing up the line and a position at 7, the nearest node gives -3, so the walk steps
        // back to the node at 0, which gives 7 and is returned.
        const float s = OvDot(position - PositionOf(*node), node->GetWorldMatrix().Row(2));
        if (s >= 0.0f)
            return node;
        // Remembers the node the position lies least far behind, as the answer if no node has it
        // in front.
        if (!haveRemembered || s > rememberedS)
        {
            remembered = node;
            rememberedS = s;
            haveRemembered = true;
        }
        OvPathNode* back = node->previous;
        if (node->linkKind == PathLinkKind::kJoin && node->alternatePrevious && back)
        {
            // Two branches lead into a join, so the walk goes back along the one whose last node
            // is nearer to the position.
            const float viaPrevious = OvLengthSquared(PositionOf(*back) - position);
            const float viaAlternate = OvLengthSquared(PositionOf(*node->alternatePrevious) - position);
            if (viaAlternate < viaPrevious)
                back = node->alternatePrevious;
        }
        if (!back || back == candidate)
            break;
        node = back;
    }
    return remembered;
}

OvPathSegment OvWorld::GetPathSegment(const OvVector3& position, OvPathNode* hint)
{
    OvPathSegment segment;
    segment.node = FindNearestPathNode(position, hint);
    // Without a node the segment goes back with its default values, so callers have to test
    // `node`.
    if (!segment.node)
        return segment;
    segment.next = segment.node->next;
    const OvVector3 forward = segment.node->GetWorldMatrix().Row(2);
    const OvVector3 origin = PositionOf(*segment.node);
    segment.along = OvDot(position - origin, forward);
    // Measured along this node's forward axis, not the next one's. With nodes at 0 and 10 and a
    // position at 4, `along` is 4 and `alongNext` is -6; it turns positive once the next node is
    // passed.
    segment.alongNext = segment.next ? OvDot(position - PositionOf(*segment.next), forward) : segment.along;
    segment.projected = origin + forward * segment.along;
    return segment;
}

OvPathNode* FindNearestPathNodeAhead(OvPathNode* node, const OvVector3& position)
{
    if (!node || node->linkKind == PathLinkKind::kJumpStart)
        return nullptr;
    OvPathNode* best = nullptr;
    float bestDistance = kAheadFirstLimit;
    // Follows `next` while the nodes get nearer and stops at the first that does not: distances of
    // 50, 20 and 30 give the second node. Needing a strict decrease also ends the loop on a closed
    // lap. A start 1000 units away or more gives null.
    for (OvPathNode* n = node; n && n->linkKind != PathLinkKind::kJumpStart; n = n->next)
    {
        const float d = OvLengthSquared(PositionOf(*n) - position);
        if (!(d < bestDistance))
            break;
        best = n;
        bestDistance = d;
    }
    return best;
}

bool IsLapProgressAhead(float a, float b)
{
    // Covers the crossing of the start line, where the fraction falls back to 0: from 0.97 to 0.02
    // counts as ahead although the number is smaller. Elsewhere the larger fraction is ahead, and
    // equal ones are not.
    if (a > 0.95f && b < 0.05f)
        return true;
    return b > a;
}
