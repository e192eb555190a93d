/*
 * Culls spheres against portal planes in two steps. SetupPortals decides for one camera position
 * which portals take part, and IsVisibleThroughPortals then tests spheres against those. The
 * result passes between them in each portal's active flag, so the setup has to run first, with the
 * same camera position.
 */
#include "Engine/world/BoundingVolumes.h"
#include "Engine/world/OvPortal.h"
#include "Engine/world/OvWorld.h"

namespace {

OvPortal* AsPortal(OvActor* actor)
{
    // The portals map is filled by kind; only real portals take part.
    return dynamic_cast<OvPortal*>(actor);
}

// Whether `a` and `b` lie strictly on opposite sides of the portal's plane.
bool Separates(const OvPortal& portal, const OvVector3& a, const OvVector3& b)
{
    // Distances 3 and -2 multiply to -6, so the points are separated; a point on the plane gives 0
    // and is not.
    return portal.SignedDistance(a) * portal.SignedDistance(b) < 0.0f;
}

}  // namespace

void OvWorld::SetupPortals(const OvVector3& cameraPosition)
{
    for (const auto& entry : portals)
    {
        OvPortal* portal = AsPortal(entry.value);
        if (!portal)
            continue;
        portal->active = 0;
        if (!portal->enabled)
            continue;
        const OvVector3 position = portal->GetWorldPosition();
        bool hidden = false;
        for (const auto& other : portals)
        {
            const OvPortal* blocker = AsPortal(other.value);
            // Blockers are judged by enabled, not by active, so the result does not depend on the
            // order of the map.
            if (!blocker || blocker == portal || !blocker->enabled)
                continue;
            if (!portal->bounded && blocker->bounded)
                continue;
            if (Separates(*blocker, position, cameraPosition))
            {
                hidden = true;
                break;
            }
        }
        portal->active = hidden ? 0 : 1;
    }
}

bool OvWorld::IsVisibleThroughPortals(const BoundingSphere& sphere, const OvVector3& cameraPosition) const
{
    if (!portalCulling)
        return true;
    for (const auto& entry : portals)
    {
        const OvPortal* portal = AsPortal(entry.value);
        if (!portal || !portal->active)
            continue;
        const float centreSide = portal->SignedDistance(sphere.centre);
        if (centreSide * portal->SignedDistance(cameraPosition) >= 0.0f)
            continue;
        if (!portal->bounded)
            return false;
        const float extent = centreSide > 0.0f ? portal->frontExtent : portal->backExtent;
        // With radius 2 and extent 10, a centre 13 away from the portal is culled and one 12 away
        // is kept.
        if (OvLength(sphere.centre - portal->GetWorldPosition()) > sphere.radius + extent)
            return false;
    }
    return true;
}
