// The projected-light pass fed from the world: its switched-on projector lights as projector
// entries, offered the view's opaque draws.

#include "Engine/render/OvProjectorRenderer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"

OvProjector OvWorldRendererHost::ProjectorOf(const OvLight& light)
{
    OvProjector out;
    out.owner = light.parent ? static_cast<const void*>(light.parent) : static_cast<const void*>(&light);
    out.omni = light.projectorKind == 1;
    out.position = light.lightSphere.centre;
    out.radius = light.lightSphere.radius;
    const OvMatrix& world = light.GetWorldMatrix();
    out.world = world;
    // Row 2 of the world matrix is its z axis, so the light projects along its own z.
    out.direction = world.Row(2);
    out.frustum = light.projectionFrustum;
    out.projectorMatrix = light.projectorMatrix;  // the spot shader maps its clip space onto the pattern
    out.material = light.projectorMaterial;
    // A worldTime of 12 and a creationTime of 9.5 give an age of 2.5; a light outside a world
    // stays at 0.
    out.age = light.world ? light.world->worldTime - light.creationTime : 0.0f;
    return out;
}

void OvWorldRendererHost::GatherProjectors(OvWorld& world, const OvCamera& camera)
{
    // Reset comes before the early return, so switching shadows or the pass off leaves no
    // projectors from the previous view.
    gProjectorRenderer.Reset();
    if (!gRenderDevice.shadows || gWorldRenderer.passSwitches[OvWorldRenderer::kProjectedLightPass] <= 0)
        return;
    projectors.clear();
    for (const auto& entry : world.RegisteredLights())
        if (const auto* light = dynamic_cast<const OvLight*>(entry.value);
            light && !light->IsDead() && light->projector && light->enabled)
            projectors.push_back(ProjectorOf(*light));
    // The opaque list must already hold this view's draws, which is why PrepareWorld calls this
    // after the actor walk and EndPrepare.
    gProjectorRenderer.Gather(projectors, camera, gWorldRenderer.Heap(OvWorldRenderer::kOpaqueList));
}
