#pragma once

// The shape a track source gives its tube besides the centre line: a radius per control point,
// forks (the tube widens and a wall splits it into two lanes, each with its own branch of path
// nodes, that meet again at a join) and jumps (a gap in the tube crossed by a jump link). Keys:
//   point x y z r     a control point with the tube's radius there (else the "radius" value)
//   fork t0 t1        a fork from lap fraction t0 to t1, within 0.05 to 0.95
//   jump t0 t1        a gap from t0 to t1 (at most 0.02 of the lap), within 0.05 to 0.95
//   pickup t kind a   a pickup of kind 10003 to 10033 at t, angle a of a turn round the ring
//                     from the floor (0) towards the right wall. Pickups are the map's last
//                     entries, and the map writer leaves out the kinds the game cannot make yet
//                     from a map entry (a loader stops at an entry it cannot make)

#include "Engine/foundation/OvMath.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class OvFileStream;
struct MapSource;
struct OvMeshData;

struct TrackSpan
{
    float t0 = 0.0f, t1 = 0.0f;
    bool Holds(float t) const { return t > t0 && t < t1; }
};

struct TrackPickup
{
    float t = 0.0f;
    int32_t kind = 0;
    float angle = 0.0f;  // turns from the floor
};

struct TrackShape
{
    std::vector<float> pointRadii;  // per control point; 0: the source's radius
    std::vector<TrackSpan> forks;
    std::vector<TrackSpan> jumps;
    std::vector<TrackPickup> pickups;
};

// Reads "fork", "jump" or "pickup" into `shape`; `known` is false for any other key.
bool ParseTrackShape(const std::string& key, std::istringstream& in, TrackShape& shape, bool& known);
// False with `error` when forks or jumps overlap each other.
bool CheckTrackShape(const TrackShape& shape, std::string& error);

// The tube's radius at lap fraction t: the control points' radii blended smoothly, widened
// inside a fork.
float TubeRadiusAt(const MapSource& source, float t);
// 0 outside forks, rising smoothly to 1 where the dividing wall stands.
float ForkWidth(const MapSource& source, float t);
bool InJumpGap(const MapSource& source, float t);

// One path node as the map holds it.
struct PlannedNode
{
    int32_t pathId = 0;
    OvMatrix frame;
    int32_t linkKind = 0;
    int32_t branchIdA = 0, branchIdB = 0;
    bool checkpoint = false;
};
// The "nodes" evenly along the lap, ids in driving order: a fork's nodes become two branches
// (left lane, then right lane) between the fork node and the join, a jump's nodes are dropped
// between its jump start and jump end.
std::vector<PlannedNode> PlanPathNodes(const MapSource& source);

// The fork's dividing walls, two-sided, appended to the tube mesh. False when the mesh would
// outgrow what one mesh holds.
bool AddForkWalls(const MapSource& source, int32_t rings, OvMeshData& mesh);

// The pickups as map entries: plain actor records of their kinds, those `wanted` takes.
void WriteTrackPickups(const MapSource& source, OvFileStream& out, bool (*wanted)(int32_t kind) = nullptr);
