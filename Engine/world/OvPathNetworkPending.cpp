/*
 * Forwards both calls to the world; the governing node is whatever its nearest-node search
 * returns.
 */
#include "Engine/world/OvPathNetworkPending.h"

#include "Engine/world/OvWorld.h"

void PendingBuildPathNetwork(OvWorld& world, bool createDefault)
{
    world.BuildPathNetwork(createDefault);
}

OvPathNode* PendingGoverningPathNode(OvWorld& world, const OvVector3& position)
{
    return world.FindNearestPathNode(position, nullptr);
}
