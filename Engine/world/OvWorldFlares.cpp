// The flare pass fed from the world: its lights with a glow or a lens flare, the occlusion ray
// through the physics layer, and the light's own record dropped with the light.

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "Engine/world/physics/OvPhysics.h"

namespace
{
// Static walls of the level, the track and the scenery block a light.
constexpr uint32_t kFlareOcclusionGroups = 1u << 0 | 1u << 9 | 1u << 24;

// Tells whether something solid lies within length along the ray. Without physics, or with no hit,
// the light counts as visible.
bool FlareRayBlocked(const OvVector3& origin, const OvVector3& direction, float length)
{
    if (!OvPhysics::IsInitialised())
        return false;
    OvList<RaycastHit> hits;
    if (!OvPhysics::RaycastAll(origin, direction, OvPhysics::kStaticShapes, hits, kFlareOcclusionGroups, length))
        return false;
    for (RaycastHit* hit = hits.First(); hit; hit = hits.Next())
    {
        const auto* actor = dynamic_cast<const OvActor*>(hit->actor);
        // Actors with shadowFlag2 set let the light through, so the search goes on to the other
        // hits. A hit that belongs to no actor blocks.
        if (!actor || !actor->shadowFlag2)
            return true;
    }
    return false;
}
}  // namespace

// Copies the light's settings into a flare record. The id and the texture pointers refer to the
// light itself, so a record must not be used after its light is deleted.
OvFlareLight OvWorldRendererHost::FlareLightOf(OvLight& light)
{
    OvFlareLight out;
    out.id = &light;
    out.position = light.GetWorldMatrix().Translation();
    out.hasGlow = light.textureSwitch != 0;
    out.hasLensFlare = light.textureSetSwitch != 0;
    out.scaleGlowByDistance = light.textureFlags[0] != 0;
    out.glowFixed = light.textureFlags[1] != 0;
    out.infinitelyFar = light.textureFlags[2] != 0;
    // The first array holds the glow's width, height and intensity and then the element intensity;
    // the element size comes from the second array.
    out.glowWidth = light.textureValues[0];
    out.glowHeight = light.textureValues[1];
    out.glowIntensity = light.textureValues[2];
    out.elementIntensity = light.textureValues[3];
    out.elementWidth = light.textureValues2[0];
    out.elementHeight = light.textureValues2[1];
    out.fadeInTime = light.fadeInTime;
    out.fadeOutTime = light.fadeOutTime;
    out.glowTexture = &light.texture;
    out.glowTextureName = &light.textureName;
    out.elementTextures = light.textureSet;
    out.elementTextureNames = light.textureSetNames;
    return out;
}

void OvWorldRendererHost::GatherFlares(OvWorld& world, const OvCamera& camera)
{
    if (!gRenderDevice.flares || gWorldRenderer.passSwitches[OvWorldRenderer::kLensFlarePass] <= 0)
        return;
    // Installed only when no ray test is set, so one supplied elsewhere stays in place.
    if (!gFlareRenderer.occlusionRay)
        gFlareRenderer.occlusionRay = FlareRayBlocked;
    std::vector<OvFlareLight>& lights = flareLights;
    // The list is a member that is emptied and refilled on each call, which lets it keep its
    // storage between frames.
    lights.clear();
    // Dead lights stay in the map until they are deleted, so they are filtered out here, as are
    // lights with neither a glow nor a lens flare.
    for (const auto& entry : world.RegisteredLights())
        if (auto* light = dynamic_cast<OvLight*>(entry.value); light && !light->IsDead())
            if (light->textureSwitch || light->textureSetSwitch)
                lights.push_back(FlareLightOf(*light));
    gFlareRenderer.Gather(lights, camera, OvTimer::Get().frameTimeF);
}

void OvWorldRendererHost::RenderFlares(const OvCamera& camera)
{
    // Uses the same device and pass switches as GatherFlares, and also leaves the canvas alone
    // when there are no records to draw.
    if (!gRenderDevice.flares || gWorldRenderer.passSwitches[OvWorldRenderer::kLensFlarePass] <= 0 ||
        gFlareRenderer.Records().empty())
        return;
    gCanvas.Begin();
    gFlareRenderer.Render(camera, OvBackBufferWidth, OvBackBufferHeight);
    // Sends out what the flare renderer put on the canvas since Begin.
    gCanvas.FlushAll();
}
