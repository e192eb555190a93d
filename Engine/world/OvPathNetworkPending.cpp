#include "Engine/world/OvPathNetworkPending.h"

void PendingBuildPathNetwork(OvWorld&, bool) {}

OvPathNode* PendingGoverningPathNode(OvWorld&, const OvVector3&)
{
    return nullptr;
}
