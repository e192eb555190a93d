#pragma once

// Queries over a world's path network besides the world's own: the stretch of track a position is
// on, the node ahead of a position, and the order of two lap fractions.

#include "Engine/foundation/OvMath.h"

class OvPathNode;

// The node that governs a position and where the position lies along its forward line.
struct OvPathSegment
{
    OvPathNode* node = nullptr;  // null: the world has no network
    OvPathNode* next = nullptr;
    float along = 0.0f;      // signed distance along the node's forward axis from the node
    float alongNext = 0.0f;  // the same axis, measured from the next node
    OvVector3 projected;     // the position projected onto the node's forward line
};

// Walks forward from `node` while the nodes get strictly nearer `position` (the first closer than
// 1000 units), stopping before a jump start; the closest met, or null (also from a jump start).
OvPathNode* FindNearestPathNodeAhead(OvPathNode* node, const OvVector3& position);

// Whether lap fraction `b` is ahead of `a`: b crossed the finish line and a did not, or b > a.
bool IsLapProgressAhead(float a, float b);
