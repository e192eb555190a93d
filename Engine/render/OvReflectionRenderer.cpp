/*
 * Renders the world into the six faces of a cube target and offers the result to materials through
 * a callback on the material manager. The stored quality selects a row of kLevels, but the cube
 * itself is created only at initialisation or a device reset. Render counts its calls until a
 * refresh is due, then changes target, depth surface, ambient colour and world-pass switches for
 * the six faces and puts them back afterwards. The drawing callback therefore has to return
 * normally, or those changes would stay in force.
 */
#include "Engine/render/OvReflectionRenderer.h"

#include <algorithm>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvTexture.h"
#include "Engine/render/OvWorldRenderer.h"

namespace gpu = platform::gpu;

// Indexed by quality 0 to 4. The first two rows never lead to a cube, because OnResetDevice
// creates one only above quality 1.
const OvReflectionRenderer::Level OvReflectionRenderer::kLevels[5] = {
    {0, 4, gpu::Format::X1R5G5B5},  {0, 4, gpu::Format::X1R5G5B5},  {6, 32, gpu::Format::X1R5G5B5},
    {3, 64, gpu::Format::X1R5G5B5}, {0, 64, gpu::Format::X1R5G5B5},
};

OvReflectionRenderer gReflectionRenderer;

namespace
{

struct Face
{
    OvVector3 direction, up;
};
// In the order of the cube's faces: +X, -X, +Y, -Y, +Z, -Z. The two Y faces take their up vector
// along Z, since an up vector parallel to the view direction gives no usable view matrix.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

// The world-pass switches the cube goes without: velocity, projected lights, transparent and
// overlay lists, flares.
constexpr OvWorldRenderer::Pass kLoweredPasses[] = {OvWorldRenderer::kVelocityPass, OvWorldRenderer::kProjectedLightPass,
                                                    OvWorldRenderer::kTransparentPass, OvWorldRenderer::kOverlayPass,
                                                    OvWorldRenderer::kLensFlarePass};

int32_t ClampedQuality(int32_t quality) { return std::clamp(quality, 0, 4); }

}  // namespace

OvReflectionRenderer::OvReflectionRenderer() : OvBaseRenderer(OvRenderPassKind::Reflection) {}

OvReflectionRenderer::~OvReflectionRenderer()
{
    delete camera;
    camera = nullptr;
}

bool OvReflectionRenderer::Initialize(int32_t reflectionQuality)
{
    quality = ClampedQuality(reflectionQuality);
    OnResetDevice();
    if (!camera)
        camera = new OvCamera();
    // A 90 degree field of view with aspect 1 makes the six views meet at the cube's edges without
    // gap or overlap.
    camera->SetProjection(kFieldOfView, kNear, kFar, 1.0f);
    // The callback asks for the cube at each use, so a cube replaced after a device reset is
    // picked up without telling the materials.
    gMaterialManager.liveReflectionCube = [] { return gReflectionRenderer.CubeTexture(); };
    return true;
}

void OvReflectionRenderer::Shutdown()
{
    OnLostDevice();
    delete camera;
    camera = nullptr;
}

void OvReflectionRenderer::OnLostDevice()
{
    if (cube)
        gRenderTargetManager.DeleteTarget(cube);
    cube = nullptr;
    if (cubeTexture)
        cubeTexture->texture = {};  // the handle is the cube target's, released with it
    delete cubeTexture;
    cubeTexture = nullptr;
}

void OvReflectionRenderer::OnResetDevice()
{
    // Drops the old cube first, so a reset without a preceding loss does not leak it.
    OnLostDevice();
    if (quality > 1)
    {
        const Level& level = kLevels[quality];
        cube = gRenderTargetManager.CreateCubeTarget(level.cubeSize, level.format);
        if (!cube)
            quality = 1;
    }
    cubeTexture = new OvTexture();
    if (cube)
    {
        cubeTexture->texture = cube->texture;
        cubeTexture->width = cubeTexture->height = cube->size;
    }
}

void OvReflectionRenderer::SetPosition(const OvVector3& point)
{
    if (camera)
        camera->position = point;
}

void OvReflectionRenderer::SetQuality(int32_t reflectionQuality) { quality = ClampedQuality(reflectionQuality); }

const OvTexture* OvReflectionRenderer::CubeTexture() const { return cube ? cubeTexture : nullptr; }

void OvReflectionRenderer::Render(const std::function<void(OvCamera& cubeCamera)>& drawView)
{
    if (!cube || !camera)
        return;
    // With interval 6 the counter climbs from 0 to 6 over six skipped calls, and the seventh call
    // renders. Interval 0 renders at every call.
    if (frameCounter < kLevels[ClampedQuality(quality)].refreshInterval)
    {
        ++frameCounter;
        return;
    }
    frameCounter = 0;
    // SetQuality may have lowered the quality while the cube from the last reset still exists.
    if (quality < 2)
        return;

    OvRenderDevice& d = gRenderDevice;
    inPass = 1;
    const gpu::SurfaceHandle saved = d.GetRenderTarget();
    d.UsePlainDepthSurface();
    if (d.multisampleType > 0)
        d.SetRenderState(gpu::RenderState::MultisampleAntialias, 0);
    float ambient[4];
    std::copy(d.ambientColor, d.ambientColor + 4, ambient);
    d.SetAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The switches are counted down and later up again rather than assigned, so a pass that was
    // already lowered elsewhere keeps its state.
    for (OvWorldRenderer::Pass pass : kLoweredPasses)
        --gWorldRenderer.passSwitches[pass];

    for (int32_t face = 0; face < OvRenderTarget::kFaces; ++face)
    {
        camera->direction = kFaces[face].direction;
        camera->up = kFaces[face].up;
        camera->Update();
        cube->SetAsTarget(0, face);
        // Stencil is cleared, to 1, only when refraction is on.
        d.Clear(true, 0x00000000u, true, 1.0f, d.refraction != 0, 1);
        if (drawView)
            drawView(*camera);
    }

    for (OvWorldRenderer::Pass pass : kLoweredPasses)
        ++gWorldRenderer.passSwitches[pass];
    d.SetAmbientColor(ambient[0], ambient[1], ambient[2], ambient[3]);
    if (d.multisampleType > 0)
        d.SetRenderState(gpu::RenderState::MultisampleAntialias, 1);
    // The depth surface that belongs to the back buffer returns together with the saved target,
    // undoing UsePlainDepthSurface above.
    d.UseMultisampleDepthSurface();
    d.RestoreRenderTarget(saved);
    inPass = 0;
}
