#pragma once

// The two calls that map loading makes of the path network, kept in one place until the network
// itself is built: the build at the end of a load, and the node that governs a position (the
// map files its pickups under it). Until then the build does nothing and no node governs.

#include "Engine/foundation/OvMath.h"

class OvPathNode;
class OvWorld;

void PendingBuildPathNetwork(OvWorld& world, bool createDefault);
OvPathNode* PendingGoverningPathNode(OvWorld& world, const OvVector3& position);
