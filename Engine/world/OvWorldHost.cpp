/*
 * Keeps one host pointer without owning it; setting null removes the host.
 */
#include "Engine/world/OvWorldHost.h"

namespace {

OvWorldHost* currentHost = nullptr;

}  // namespace

OvWorldHost* OvGetWorldHost()
{
    return currentHost;
}

void OvSetWorldHost(OvWorldHost* host)
{
    currentHost = host;
}
