/*
 * Re-draws the opaque heap's actor items into the post-processing velocity target, giving each
 * draw its current and previous world matrix and a blur factor. Initialize must have found the
 * shader and its first technique, and post-processing must be set up, or Render returns before
 * touching the device. ShouldRun gathers that state from the globals and leaves the decision to
 * Wanted, which depends on its arguments alone. Render saves the current render target first and
 * puts it back after the last draw.
 */
#include "Engine/render/OvVelocityRenderer.h"

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvEffectPasses.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvWorldRenderer.h"

namespace gpu = platform::gpu;

OvVelocityRenderer gVelocityRenderer;

const char* const OvVelocityRenderer::kTechniqueNames[kTechniqueCount] = {"DoFOnly", "PixelMotionBlurOnly",
                                                                          "PixelMotionBlurAndDof"};

namespace
{
constexpr int32_t kPerPixelMotionBlur = 2;
}  // namespace

OvVelocityRenderer::OvVelocityRenderer() : OvBaseRenderer(OvRenderPassKind::Velocity) {}

bool OvVelocityRenderer::Initialize()
{
    // Set even when the shader was not found, so a failed lookup is not retried until Shutdown
    // clears the flag; ShouldRun then keeps the pass off.
    if (initialized)
        return true;
    shader = gShaderManager.GetShader(kShaderName, false, false);
    for (int32_t i = 0; i < kTechniqueCount; ++i)
        techniques[i] = shader ? shader->FindTechnique(kTechniqueNames[i]) : -1;
    initialized = 1;
    return true;
}

void OvVelocityRenderer::Shutdown()
{
    // The pointer is dropped without a release call. The technique handles belong to that shader,
    // so they go back to -1, which ShouldRun reads as missing.
    shader = nullptr;
    for (int32_t& technique : techniques)
        technique = -1;
    initialized = 0;
}

bool OvVelocityRenderer::Wanted(bool hasShader, bool chainReady, bool floatTarget, bool depthOfField,
                                int32_t motionBlurMode)
{
    // With depth of field off, mode 1 gives false and mode 2 gives true; with it on, the mode does
    // not matter.
    return hasShader && chainReady && floatTarget && (depthOfField || motionBlurMode == kPerPixelMotionBlur);
}

bool OvVelocityRenderer::ShouldRun() const
{
    const OvRenderDevice& d = gRenderDevice;
    // Only the first technique is checked because Render uses no other.
    const bool hasShader = initialized && shader && techniques[kDofOnly] >= 0;
    const bool floatTarget = d.supportsG16R16FTarget && OvPostProcess::velocityTarget;
    return Wanted(hasShader, OvPostProcess::initialized != 0, floatTarget, d.depthOfField != 0, d.motionBlurMode);
}

void OvVelocityRenderer::Render(const OvDrawHeap& opaque, const OvCamera* camera)
{
    (void)camera;  // the shader manager holds this view's matrices and the past view-projection
    if (!ShouldRun())
        return;
    OvRenderDevice& d = gRenderDevice;
    // Must be read before SetAsTarget replaces it.
    const gpu::SurfaceHandle saved = d.GetRenderTarget();
    d.UsePlainDepthSurface();  // the velocity target has no multisampling
    OvPostProcess::velocityTarget->SetAsTarget(0, 0);
    d.Clear(true, 0x00000000u, true, 1.0f, d.refraction != 0, 0);
    d.SetRenderState(gpu::RenderState::ZEnable, 1);
    d.SetRenderState(gpu::RenderState::ZWriteEnable, 1);
    // The channels hold data, not colour, so blending would mix a surface's values with those
    // behind it.
    d.SetAlphaBlend(false);
    d.SetRawTexture(7, {});  // last frame's velocities: never read while written

    // Every technique writes the same two channels; the pass keeps to the first.
    shader->UseTechnique(techniques[kDofOnly]);
    shader->Begin(0);
    shader->BeginPass(0);
    static const OvMatrix identity = OvMatrix::Identity();
    // Matches no wanted mode, so the first drawn item always sets the cull state; later ones set
    // it only on a change.
    int32_t cull = -1;
    for (int32_t i = opaque.Count() - 1; i >= 0; --i)
    {
        const OvDrawItem* item = opaque.At(i).item;
        if (!item || !item->model || !item->hasActor)
            continue;
        // Two-sided surfaces (seen from either side) must leave their depth too.
        const int32_t wantedCull = int32_t(item->material && item->material->twoSided ? gpu::Cull::None : gpu::Cull::Ccw);
        if (wantedCull != cull)
        {
            d.SetRenderState(gpu::RenderState::CullMode, uint32_t(wantedCull));
            cull = wantedCull;
        }
        const float factor = item->actor.motionBlur ? item->actor.motionBlurFactor : 0.0f;
        // A cloth's vertices are simulated in world space and drawn as they are.
        const bool cloth = item->actor.physicsType == OvModelActor::kClothPhysics;
        const OvMatrix& current = cloth ? identity : item->world;
        // A model without a previous matrix gets the current one twice, so it counts as not having
        // moved.
        const OvMatrix* previous = cloth ? &identity : item->model->previousMatrix;
        shader->SetWorldMatrix(current);
        shader->SetPreviousWorldMatrix(previous ? *previous : current);
        shader->SetParameter(OvShaderParameter::MotionBlurFactor, &factor, 1);
        shader->CommitChanges();
        // The hook replaces cloth and mesh draws alike, but runs after the matrices and factor are
        // committed.
        if (drawHook)
            drawHook(*item, factor);
        else if (cloth)
        {
            // A cloth actor without its cloth object draws nothing; it does not fall back to the
            // mesh.
            if (item->actor.cloth)
                gClothActorRenderer.Draw(*item->actor.cloth);
        }
        else if (item->mesh)
            item->mesh->DrawSubset(item->subset, item->viewDepth);
    }
    shader->EndPass();
    shader->End();
    d.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::Ccw));

    d.SetRenderTarget(1, {});
    d.RestoreRenderTarget(saved);
    d.UseMultisampleDepthSurface();
}
