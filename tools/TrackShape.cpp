/*
 * Reads forks, jumps and pickups from a track source and turns them into tube radii, path nodes,
 * dividing walls and pickup records. Parsing fills a TrackShape one line at a time, and
 * CheckTrackShape then tests the forks and jumps against each other, which needs the complete
 * lists. The later steps read the shape through the MapSource: ForkWidth drives TubeRadiusAt, and
 * both the lane nodes and the walls use that radius, so they follow the same widening. Positions
 * come from CentreLineFrame, whose row 0 is used as the sideways axis and row 1 as the
 * floor-to-roof axis.
 */
#include "tools/TrackShape.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvMeshData.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvPathNode.h"
#include "tools/MapWriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kForkWiden = 1.8f;      // the tube's radius where the wall stands
constexpr float kForkRamp = 0.2f;       // of the fork's length, widening at either end
constexpr float kLaneOffset = 0.45f;    // of the radius, each lane's nodes from the centre line
constexpr float kLargestJump = 0.02f;   // of the lap
constexpr float kShapeMargin = 0.05f;   // forks and jumps keep clear of the start

// The strict t1 > t0 matters later: ForkWidth divides by a fraction of the span's length.
bool ReadSpan(std::istringstream& in, TrackSpan& span)
{
    return (in >> span.t0 >> span.t1) && span.t0 >= kShapeMargin && span.t1 <= 1.0f - kShapeMargin &&
           span.t1 > span.t0;
}

// Half a cosine wave: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with no slope at either end, so
// blended radii meet without a crease. Input outside 0 to 1 is clamped.
float Smooth(float f) { return 0.5f - 0.5f * std::cos(kPi * std::clamp(f, 0.0f, 1.0f)); }

OvVector3 Position(const OvMeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// Both texture sets share u. The first takes v, which restarts on each wall section, and the
// second takes the lap fraction t, as the light map does.
void PushVertex(OvMeshData& mesh, const OvVector3& p, const OvVector3& normal, float u, float v, float t)
{
    OvMeshVertex vertex{};
    vertex.position[0] = p.x, vertex.position[1] = p.y, vertex.position[2] = p.z;
    vertex.normal[0] = normal.x, vertex.normal[1] = normal.y, vertex.normal[2] = normal.z;
    vertex.uv0[0] = u, vertex.uv0[1] = v;
    vertex.uv1[0] = u, vertex.uv1[1] = t;
    mesh.vertices.push_back(vertex);
}

// A triangle wound to face along its vertices' normal, as the tube's faces are.
void PushFace(OvMeshData& mesh, uint16_t a, uint16_t b, uint16_t c)
{
    const OvMeshVertex& va = mesh.vertices[a];
    const OvVector3 normal{va.normal[0], va.normal[1], va.normal[2]};
    // The winding is judged by the first vertex's normal alone, so the three vertices should face
    // roughly the same way. Callers may then pass the corners in either order.
    const OvVector3 facing = OvCross(Position(mesh.vertices[b]) - Position(va), Position(mesh.vertices[c]) - Position(va));
    if (OvDot(facing, normal) < 0.0f)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
    // One attribute goes in per three indices, which keeps the two lists in step.
    mesh.faceAttributes.push_back(0);
}

}  // namespace

bool ParseTrackShape(const std::string& key, std::istringstream& in, TrackShape& shape, bool& known)
{
    // Set before the values are read, so a bad value returns false with `known` true, while a
    // foreign key returns false with `known` false. Nothing is appended to the shape until its
    // values have passed.
    known = true;
    TrackSpan span;
    if (key == "fork")
    {
        if (!ReadSpan(in, span))
            return false;
        shape.forks.push_back(span);
        return true;
    }
    if (key == "jump")
    {
        if (!ReadSpan(in, span) || span.t1 - span.t0 > kLargestJump)
            return false;
        shape.jumps.push_back(span);
        return true;
    }
    if (key == "pickup")
    {
        TrackPickup pickup;
        if (!(in >> pickup.t >> pickup.kind >> pickup.angle) || pickup.t < 0.0f || pickup.t > 1.0f ||
            pickup.kind < 10003 || pickup.kind > 10033)
            return false;
        shape.pickups.push_back(pickup);
        return true;
    }
    known = false;
    return false;
}

bool CheckTrackShape(const TrackShape& shape, std::string& error)
{
    std::vector<TrackSpan> spans = shape.forks;
    spans.insert(spans.end(), shape.jumps.begin(), shape.jumps.end());
    // Once sorted by start, comparing neighbours is enough. A fork from 0.2 to 0.3 followed by a
    // jump at 0.305 fails, because the jump would have to start at 0.31 or later.
    std::sort(spans.begin(), spans.end(), [](const TrackSpan& a, const TrackSpan& b) { return a.t0 < b.t0; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].t0 < spans[i - 1].t1 + 0.01f)
            return error = "forks and jumps may not overlap or touch", false;
    return true;
}

float ForkWidth(const MapSource& s, float t)
{
    float width = 0.0f;
    for (const TrackSpan& fork : s.shape.forks)
        if (fork.Holds(t))
        {
            // For a fork from 0.2 to 0.4 the ramp is 0.04 long: the width is 0.5 at 0.22, reaches
            // 1 at 0.24, holds until 0.36 and falls back to 0 at 0.4.
            const float ramp = kForkRamp * (fork.t1 - fork.t0);
            width = std::max(width, Smooth(std::min(t - fork.t0, fork.t1 - t) / ramp));
        }
    return width;
}

float TubeRadiusAt(const MapSource& s, float t)
{
    float radius = s.radius;
    const size_t n = s.points.size();
    // Per-point radii count only when there is exactly one for each control point; otherwise the
    // source's single radius holds all round.
    if (n > 0 && s.shape.pointRadii.size() == n)
    {
        // The segment's own two points, as the centre line's spline takes them.
        const float u = (t - std::floor(t)) * float(n);
        // With 8 points, t = 0.3 gives u = 2.4: segment 2, 0.4 of the way to point 3. The limit
        // catches a u that rounds up to n, and the modulo below joins the last point to the first.
        const size_t segment = std::min(static_cast<size_t>(u), n - 1);
        const auto at = [&](size_t i) { return s.shape.pointRadii[i] > 0.0f ? s.shape.pointRadii[i] : s.radius; };
        const float r0 = at(segment), r1 = at((segment + 1) % n);
        radius = r0 + (r1 - r0) * Smooth(u - float(segment));
    }
    // A full fork multiplies the blended radius by 1.8, so a radius of 100 becomes 180.
    return radius * (1.0f + (kForkWiden - 1.0f) * ForkWidth(s, t));
}

bool InJumpGap(const MapSource& s, float t)
{
    return std::any_of(s.shape.jumps.begin(), s.shape.jumps.end(), [t](const TrackSpan& jump) { return jump.Holds(t); });
}

// Walks the source's evenly spaced nodes once, copying plain ones and handling a fork or jump as a
// group. With 20 nodes and a fork from 0.22 to 0.38, node 4 opens it, nodes 5 to 7 are placed
// twice and node 8 joins. If all before were plain, the ids are 5 for the opening, 6 to 8 left, 9
// to 11 right and 12 for the join.
std::vector<PlannedNode> PlanPathNodes(const MapSource& s)
{
    std::vector<PlannedNode> nodes;
    const auto isCheckpoint = [&](int32_t k) {
        // Checkpoints are matched by the source's node number, counted from 1, and not by pathId,
        // which runs ahead of it once a fork has doubled some nodes.
        return std::find(s.checkpoints.begin(), s.checkpoints.end(), k + 1) != s.checkpoints.end();
    };
    const auto tOf = [&](int32_t k) { return float(k) / float(s.nodeCount); };
    const auto push = [&](const OvMatrix& frame, int32_t linkKind, bool checkpoint) {
        PlannedNode node;
        node.pathId = int32_t(nodes.size()) + 1;
        node.frame = frame;
        node.linkKind = linkKind;
        node.checkpoint = checkpoint;
        nodes.push_back(node);
        // An index is returned, not a reference, because later pushes may move the vector's
        // storage.
        return nodes.size() - 1;
    };
    for (int32_t k = 0; k < s.nodeCount;)
    {
        const float t = tOf(k);
        const auto fork = std::find_if(s.shape.forks.begin(), s.shape.forks.end(),
                                       [&](const TrackSpan& span) { return k + 1 < s.nodeCount && span.Holds(tOf(k + 1)); });
        // A jump whose gap starts before the next node, whether or not a node lies inside it.
        const bool jumpsNext = k + 1 < s.nodeCount && std::any_of(s.shape.jumps.begin(), s.shape.jumps.end(), [&](const TrackSpan& jump) {
                                   // The half-open range gives a jump that starts exactly on a
                                   // node to that node and not also to the one before.
                                   return jump.t0 >= t && jump.t0 < tOf(k + 1);
                               });
        if (fork == s.shape.forks.end() && !jumpsNext)
        {
            push(CentreLineFrame(s, t), PathLinkKind::kPlain, isCheckpoint(k));
            ++k;
            continue;
        }
        // This node opens a fork or a jump; the nodes inside it follow, then the closing node.
        const size_t opening = push(CentreLineFrame(s, t), fork != s.shape.forks.end() ? PathLinkKind::kFork
                                                                                       : PathLinkKind::kJumpStart,
                                    isCheckpoint(k));
        int32_t inside = k + 1;
        std::vector<int32_t> held;
        const TrackSpan span = fork != s.shape.forks.end() ? *fork : TrackSpan{t, 1.0f};
        while (inside < s.nodeCount && (fork != s.shape.forks.end() ? span.Holds(tOf(inside)) : InJumpGap(s, tOf(inside))))
            held.push_back(inside++);
        if (inside >= s.nodeCount)
            break;  // the source keeps forks and jumps clear of the lap's end
        if (fork != s.shape.forks.end())
        {
            int32_t lastA = 0, lastB = 0;
            // The whole left lane is pushed before the right, so ids run on within a lane. The
            // opening keeps the first id of each lane and the join the last: 6 and 9, then 8 and
            // 11 in the example above.
            for (const float side : {-1.0f, 1.0f})
                for (const int32_t h : held)
                {
                    OvMatrix frame = CentreLineFrame(s, tOf(h));
                    // Apart all the way, so that the two lanes' nodes never meet.
                    const float offset = side * kLaneOffset * TubeRadiusAt(s, tOf(h));
                    // The radius already includes the widening, so with a base radius of 100 the
                    // lanes lie 45 to 81 from the centre line.
                    frame.SetTranslation(frame.Translation() + frame.Row(0) * offset);
                    const size_t index = push(frame, PathLinkKind::kPlain, isCheckpoint(h));
                    (side < 0.0f ? lastA : lastB) = nodes[index].pathId;
                    if (h == held.front())
                        (side < 0.0f ? nodes[opening].branchIdA : nodes[opening].branchIdB) = nodes[index].pathId;
                }
            const size_t join = push(CentreLineFrame(s, tOf(inside)), PathLinkKind::kJoin, isCheckpoint(inside));
            nodes[join].branchIdA = lastA;
            nodes[join].branchIdB = lastB;
        }
        else
        {
            // Nodes held in the gap are never pushed. With 100 nodes and a jump from 0.505 to
            // 0.523, node 50 starts it, 51 and 52 vanish and 53 ends it.
            push(CentreLineFrame(s, tOf(inside)), PathLinkKind::kJumpEnd, isCheckpoint(inside));
        }
        k = inside + 1;
    }
    return nodes;
}

bool AddForkWalls(const MapSource& s, int32_t rings, OvMeshData& mesh)
{
    for (int32_t i = 0; i < rings; ++i)
    {
        const float t0 = float(i) / float(rings), t1 = float(i + 1) / float(rings);
        // A section is built only where both its ends are fully widened; 0.999 rather than 1
        // leaves room for rounding at the ramp's edge.
        if (ForkWidth(s, t0) < 0.999f || ForkWidth(s, t1) < 0.999f)
            continue;
        // Tested before a section's 8 vertices and 4 triangles go in, so no section is left half
        // built. On false, the sections already added stay in the mesh.
        if (mesh.vertices.size() + 8 > size_t(kMeshVertexLimit) || mesh.indices.size() / 3 + 4 > size_t(kMeshFaceLimit))
            return false;
        // Floor to roof through the centre line, one face per lane.
        const OvMatrix a = CentreLineFrame(s, t0), b = CentreLineFrame(s, t1);
        const float ra = TubeRadiusAt(s, t0), rb = TubeRadiusAt(s, t1);
        // The two sides lie in the same place but need their own vertices, since their normals are
        // opposite.
        for (const float side : {-1.0f, 1.0f})
        {
            const auto first = static_cast<uint16_t>(mesh.vertices.size());
            PushVertex(mesh, a.Translation() - a.Row(1) * ra, a.Row(0) * side, 0.25f, 0.0f, t0);
            PushVertex(mesh, a.Translation() + a.Row(1) * ra, a.Row(0) * side, 0.75f, 0.0f, t0);
            PushVertex(mesh, b.Translation() - b.Row(1) * rb, b.Row(0) * side, 0.25f, 1.0f, t1);
            PushVertex(mesh, b.Translation() + b.Row(1) * rb, b.Row(0) * side, 0.75f, 1.0f, t1);
            PushFace(mesh, first, uint16_t(first + 1), uint16_t(first + 2));
            PushFace(mesh, uint16_t(first + 2), uint16_t(first + 1), uint16_t(first + 3));
        }
    }
    return true;
}

// Writes kind, actor record and two state bytes for each pickup, in that order. A null `wanted`
// takes them all.
void WriteTrackPickups(const MapSource& s, OvFileStream& out, bool (*wanted)(int32_t kind))
{
    for (const TrackPickup& pickup : s.shape.pickups)
    {
        if (wanted && !wanted(pickup.kind))
            continue;
        OvActor actor;
        actor.fromMap = 1;
        actor.kind = pickup.kind;
        actor.name = "Pickup";
        OvMatrix frame = CentreLineFrame(s, pickup.t);
        // Half way from the centre line to the wall, at its angle from the floor.
        const float angle = -0.5f * kPi + 2.0f * kPi * pickup.angle;
        const OvVector3 outward = frame.Row(0) * std::cos(angle) + frame.Row(1) * std::sin(angle);
        const OvVector3 place = frame.Translation() + outward * (0.5f * TubeRadiusAt(s, pickup.t));
        // Pickups are stored unturned: they spin by the world's clock.
        actor.SetLocalMatrix(OvMatrixTranslation(place.x, place.y, place.z));
        out.WriteInt32(pickup.kind);
        actor.Serialize(out);
        // The pickup record of the current actor record: active, not a random weapon.
        out.WriteU8(1);
        out.WriteU8(0);
    }
}
