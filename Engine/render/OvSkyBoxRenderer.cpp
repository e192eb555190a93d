/*
 * Draws the sky through a full-screen quad or a sky mesh. Both ways put their own view into the
 * shared parameters of gShaderManager, draw, and then call RestoreCamera, because later passes
 * read the same parameters. The mesh way also changes ambient colour, culling and a sampler, and
 * sets them again at its end. Initialize has to run before Render, which draws nothing without the
 * quad and shader; RenderMesh uses neither, since each subset's material brings its own shader.
 */
#include "Engine/render/OvSkyBoxRenderer.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

namespace gpu = platform::gpu;

OvSkyBoxRenderer gSkyBoxRenderer;

namespace
{

constexpr int32_t kSkyStage = 4;
constexpr int32_t kClamp = 1, kWrap = 2, kLinear = 2;

// The translation sits in the fourth row. Clearing it leaves only the rotation, so the sky keeps
// its distance however far the camera travels.
OvMatrix WithoutTranslation(OvMatrix m)
{
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    return m;
}

void RestoreCamera(const OvCamera& camera)
{
    const float position[3] = {camera.position.x, camera.position.y, camera.position.z};
    gShaderManager.SetCameraPosition(position);
    gShaderManager.SetCameraMatrices(camera.view, camera.projection, nullptr);
}

}  // namespace

OvSkyBoxRenderer::OvSkyBoxRenderer() : OvBaseRenderer(OvRenderPassKind::SkyBox) {}

bool OvSkyBoxRenderer::Initialize()
{
    if (initialized)
        return true;
    // This call makes the quad. Initialize still returns true when that fails; Render then finds
    // no quad and returns.
    OnResetDevice();
    shader = gShaderManager.GetShader("Shaders.Default.SkyBox", false, true);
    initialized = 1;
    return true;
}

void OvSkyBoxRenderer::Shutdown()
{
    OnLostDevice();
    // The pointer is only dropped, never deleted, because the shader belongs to the manager's
    // cache.
    shader = nullptr;
    initialized = 0;
}

void OvSkyBoxRenderer::OnLostDevice()
{
    if (quad && gRenderDevice.GetDevice())
        gRenderDevice.GetDevice()->DestroyBuffer(quad);
    // The handle is cleared even without a device, so a second call finds nothing to destroy.
    quad = {};
}

void OvSkyBoxRenderer::OnResetDevice()
{
    // Frees the old quad first, so a reset without a preceding loss does not leak it.
    OnLostDevice();
    gpu::Device* device = gRenderDevice.GetDevice();
    if (!device)
        return;
    quad = device->CreateVertexBuffer(size_t(OvPostProcess::kSkyQuadBytes), gpu::Usage::Dynamic);
    // A quad that could not be filled is destroyed again, which makes Render skip the sky.
    if (quad && !FillSkyQuad(quad))
        OnLostDevice();
}

void OvSkyBoxRenderer::Render(const OvMaterial* material, const OvCamera& camera)
{
    if (!material || !shader || !quad)
        return;
    OvRenderDevice& d = gRenderDevice;
    d.SetTexture(kSkyStage, material->textures[kSkyStage]);

    // The sky shader reads the view direction where other effects read the eye.
    OvVector3 look{camera.target.x - camera.position.x, camera.target.y - camera.position.y,
                   camera.target.z - camera.position.z};
    look = OvNormalize(look);
    const float direction[3] = {look.x, look.y, look.z};
    gShaderManager.SetCameraPosition(direction);
    OvMatrix projection = camera.projection;
    const float first = projection.m[0][0], second = projection.m[1][1];
    projection.m[0][0] = 0.8f * second;
    projection.m[1][1] = 0.8f * first;
    gShaderManager.SetCameraMatrices(WithoutTranslation(camera.view), projection, nullptr);

    shader->CommitChanges();
    shader->Begin(0);
    shader->BeginPass(0);
    DrawSkyQuad(quad);
    shader->EndPass();
    shader->End();
    RestoreCamera(camera);
}

void OvSkyBoxRenderer::RenderMesh(OvMesh* mesh, const OvCamera& camera, float alphaFactor)
{
    if (!mesh || mesh->SubsetCount() <= 0)
        return;
    static const float* meshSize = OvConfig::GetFloat("game.Render.SkyBoxMeshSize", 10.0f);
    (void)meshSize;  // read for the configuration's sake; the mesh is drawn at its own size
    OvRenderDevice& d = gRenderDevice;
    d.SetSampler(0, kLinear, kClamp);
    float ambient[4] = {d.ambientColor[0], d.ambientColor[1], d.ambientColor[2], d.ambientColor[3]};
    d.SetAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The eye is inside the sky mesh: its faces are seen from behind, whichever way they turn.
    d.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::None));

    const OvMatrix view = WithoutTranslation(camera.view);
    gShaderManager.SetCameraMatrices(view, camera.projection, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    gShaderManager.SetCameraPosition(origin);
    const OvMatrix world = OvMatrix::Identity();
    // The world matrix is the identity, so view times projection is already the whole product.
    const OvMatrix worldViewProj = OvMatrixMultiply(view, camera.projection);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float none = 0.0f;

    mesh->ResolvePreset(0, false);
    // The shader whose pass is open, or null. Neighbouring subsets with the same shader share one
    // pass: for shaders A, A, B the pass of A opens once, is closed at the third subset, and B
    // opens its own.
    OvShader* current = nullptr;
    for (int32_t subset = 0; subset < mesh->SubsetCount(); ++subset)
    {
        OvMaterial* material = mesh->materials[0][subset];
        if (!material || !material->shader)
            continue;
        if (material->shader != current)
        {
            if (current)
            {
                current->EndPass();
                current->End();
                current = nullptr;
            }
            // On failure `current` stays null, so no pass is left to close and the next subset
            // starts afresh.
            if (!material->shader->SelectTechnique(0, false))
                continue;
            current = material->shader;
            current->SetParameter(OvShaderParameter::WorldMatrix, &world.m[0][0], 16);
            current->SetParameter(OvShaderParameter::WorldViewProj, &worldViewProj.m[0][0], 16);
            current->Begin(0);
            current->BeginPass(0);
        }
        material->BindTextures(0, nullptr, 0);
        material->AnimateTextureMatrix(OvTimer::Get().totalTimeF);
        const float colour[4] = {material->colour[0], material->colour[1], material->colour[2],
                                 material->colour[3] * alphaFactor};
        current->SetParameter(OvShaderParameter::MaterialColor, colour, 4);
        current->SetParameter(OvShaderParameter::MaterialStrength, &material->materialStrength, 1);
        current->SetParameter(OvShaderParameter::EnvStrength, &material->materialStrength, 1);
        // Shaders are cached and shared, so values left by another user are overwritten with zero.
        current->SetParameter(OvShaderParameter::BumpIntensity, &none, 1);
        current->SetParameter(OvShaderParameter::StaticBumpIntensity, &none, 1);
        current->SetParameter(OvShaderParameter::SpecularPow, &none, 1);
        current->SetParameter(OvShaderParameter::GlowAmount, &none, 1);
        current->SetParameter(OvShaderParameter::StaticBumpVector, zero, 3);
        // The parameters change while the pass is open, so they are committed before each draw.
        current->CommitChanges();
        mesh->DrawSubset(subset, 0.0f);
    }
    if (current)
    {
        current->EndPass();
        current->End();
    }
    RestoreCamera(camera);
    d.SetAmbientColor(ambient[0], ambient[1], ambient[2], ambient[3]);
    // Culling and the sampler return to fixed values, not to those found on entry; only the
    // ambient colour comes from a saved copy.
    d.SetRenderState(gpu::RenderState::CullMode, uint32_t(gpu::Cull::Ccw));
    d.SetSampler(0, kLinear, kWrap);
}
