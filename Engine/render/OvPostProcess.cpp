/*
 * Builds a chain of full-screen effects with its render targets, and runs the drawn scene through
 * it to the screen. The world is drawn between Begin and End into sceneTarget; Render then passes
 * the picture from effect to effect and draws the result, with brightness, contrast and flash,
 * into the target that is current. End has to come before Render for that reason. The state is
 * static and hangs on `initialized`: Init builds everything from the device's settings, Release
 * takes it down, and Reinitialize does both after a change.
 */
#include "Engine/render/OvPostProcess.h"

#include <cmath>
#include <cstring>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

namespace gpu = platform::gpu;

float OvPostProcess::flashColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
uint8_t OvPostProcess::initialized = 0;
float OvPostProcess::radialBlurStrength = 0.0f;
// The target to return to, used by Begin and End and again by Render. There is one slot, so the
// two uses cannot be nested.
gpu::SurfaceHandle OvPostProcess::savedTarget;
OvList<OvPostProcessEffect*> OvPostProcess::effects;
void (*OvPostProcess::effectsClearedHook)() = nullptr;
void (*OvPostProcess::chainBuiltHook)() = nullptr;
gpu::BufferHandle OvPostProcess::fullQuad, OvPostProcess::halfQuad, OvPostProcess::quarterQuad,
    OvPostProcess::filmGrainQuad;
float OvPostProcess::downscale = 0.5f;
int32_t OvPostProcess::width = 0, OvPostProcess::height = 0, OvPostProcess::halfWidth = 0,
        OvPostProcess::halfHeight = 0, OvPostProcess::quarterWidth = 0, OvPostProcess::quarterHeight = 0;
OvRenderTarget* OvPostProcess::sceneTarget = nullptr;
OvRenderTarget* OvPostProcess::refractionTarget = nullptr;
OvRenderTarget* OvPostProcess::velocityTarget = nullptr;
OvRenderTarget* OvPostProcess::quarterTargetA = nullptr;
OvRenderTarget* OvPostProcess::quarterTargetB = nullptr;
OvRenderTarget* OvPostProcess::halfTarget = nullptr;
OvRenderTarget* OvPostProcess::fullTargetA = nullptr;
OvRenderTarget* OvPostProcess::fullTargetB = nullptr;
OvTexture* OvPostProcess::distortionTexture = nullptr;
OvMaterial* OvPostProcess::filmGrainMaterial = nullptr;
OvTexture* OvPostProcess::filmGrainTexture = nullptr;
OvShader* OvPostProcess::contrastShader = nullptr;
uint8_t OvPostProcess::inScene = 0;
float OvPostProcess::filmGrainXStretch = 1.0f, OvPostProcess::filmGrainYStretch = 1.0f;
float OvPostProcess::filmGrainTile[2] = {128.0f, 128.0f};
const char* const OvPostProcess::kShaderNames[] = {
    "Shaders.PostProcess.Contrast",   "Shaders.PostProcess.Copy",    "Shaders.PostProcess.Bloom",
    "Shaders.PostProcess.RadialBlur", "Shaders.PostProcess.PixelMotionBlur", "Shaders.PostProcess.Refraction",
    "Shaders.PostProcess.DoF",        "Shaders.PostProcess.FilmGrain"};
const int32_t OvPostProcess::kShaderCount = int32_t(sizeof(kShaderNames) / sizeof(kShaderNames[0]));

namespace
{

gpu::Device* Device() { return gRenderDevice.GetDevice(); }

// Sets an effect parameter by name; effects that do not read it are left alone.
void SetEffectFloats(OvShader* shader, const char* name, const float* values, int32_t count)
{
    // A null shader, a missing device or a shader without an effect makes this do nothing, so
    // callers need not check what they loaded.
    gpu::Device* device = Device();
    if (!shader || !device || !shader->effect)
        return;
    const int parameter = device->FindParameter(shader->effect, name);
    if (parameter >= 0)
        device->SetFloats(shader->effect, parameter, values, count);
}

void SetEffectFloat(OvShader* shader, const char* name, float value) { SetEffectFloats(shader, name, &value, 1); }

// The parameters every effect sees; nothing before the shared effect is loaded.
void SetShared(const char* name, float value)
{
    if (gShaderManager.sharedHandles)
        gShaderManager.SetShared(name, &value, 1);
}

// Up to four tries, since a target may fail while the driver is still settling after a reset.
OvRenderTarget* CreateTarget(const char* what, int32_t w, int32_t h, gpu::Format format, int32_t samples,
                             uint32_t quality)
{
    for (int32_t attempt = 0; attempt < OvPostProcess::kTargetTries; ++attempt)
        if (OvRenderTarget* target = gRenderTargetManager.CreateTarget(w, h, format, samples, quality))
            return target;
    OvDebugTrace("post-processing: the %s target (%dx%d) could not be created; its steps are skipped\n", what, w, h);
    return nullptr;
}

// Takes the pointer by reference, so that the member itself is cleared and later null tests see
// that the target is gone.
void DeleteTarget(OvRenderTarget*& target)
{
    gRenderTargetManager.DeleteTarget(target);
    target = nullptr;
}

gpu::BufferHandle CreateQuadBuffer(int32_t bytes)
{
    gpu::Device* device = Device();
    return device ? device->CreateVertexBuffer(size_t(bytes), gpu::Usage::Dynamic) : gpu::BufferHandle{};
}

void DestroyBuffer(gpu::BufferHandle& buffer)
{
    if (buffer && Device())
        Device()->DestroyBuffer(buffer);
    // Cleared even when the device is gone, so that the old handle is not used again.
    buffer = {};
}

bool WriteVertices(gpu::BufferHandle buffer, size_t offset, const float* vertices, size_t bytes)
{
    gpu::Device* device = Device();
    if (!buffer || !device)
        return false;
    // The lock discards what the buffer held, so one call has to write all the vertices that are
    // drawn from it.
    void* memory = device->LockBuffer(buffer, offset, bytes, gpu::Lock::Discard);
    if (!memory)
        return false;
    std::memcpy(memory, vertices, bytes);
    device->UnlockBuffer(buffer);
    return true;
}

void DrawStrip(gpu::BufferHandle buffer, uint32_t fvfBits, int32_t stride)
{
    gpu::Device* device = Device();
    if (!buffer || !device)
        return;
    device->SetVertexLayout(device->LayoutForFvf(fvfBits));
    device->SetStreamSource(buffer, 0, stride);
    // Two triangles of a strip take four vertices, the number each of the fill functions writes.
    device->DrawPrimitive(gpu::Primitive::TriangleStrip, 0, 2);
}

void BindTarget(OvRenderTarget* target) { target->SetAsTarget(0, 0); }

// The surface over a target's texture: what a copy into another target reads.
gpu::SurfaceHandle TextureSurface(const OvRenderTarget* target)
{
    // With multisampling surfaces[0] holds the samples and the texture lies behind
    // resolveSurfaces[0], which is up to date only after Resolve.
    return target->multisampleType > 0 ? target->resolveSurfaces[0] : target->surfaces[0];
}

// Full detail whatever the texture detail level: the effects sample these at screen resolution.
void PinFullDetail(OvTexture* texture)
{
    if (texture)
        texture->SetFullDetail(2);
}

// The drawn pixels of a multisampled target reach its texture before anything samples it.
void Resolve(OvRenderTarget* target)
{
    if (target && target->multisampleType > 0 && Device())
        Device()->StretchRect(target->surfaces[0], nullptr, target->resolveSurfaces[0], nullptr,
                              gpu::TextureFilter::None);
}

OvPostProcessEffect* NewEffectWithStages(const char* shaderName, std::initializer_list<int32_t> stages,
                                         int32_t filter, int32_t address)
{
    // NewEffect has already put the effect on the list, which owns it; the returned pointer serves
    // for further set-up.
    OvPostProcessEffect* effect = OvPostProcess::NewEffect(shaderName);
    for (int32_t stage : stages)
    {
        effect->samplerFilter[stage] = filter;
        effect->samplerAddress[stage] = address;
    }
    return effect;
}

// Offsets inside a circle of radius 1, in pixels; Init divides them by the screen size to get
// texture coordinates.
constexpr float kFilterTaps[12][2] = {
    {-0.326212f, -0.405805f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f}, {-0.203345f, 0.620716f},
    {0.96234f, -0.194983f},   {0.473434f, -0.480026f}, {0.519456f, 0.767022f},  {0.185461f, -0.893124f},
    {0.507431f, 0.064425f},   {0.89642f, 0.412458f},   {-0.32194f, -0.932615f}, {-0.791559f, -0.597705f},
};

// kClamp and kWrap are address modes and kPoint is a filter; the two values of 1 belong to
// different settings.
constexpr int32_t kClamp = 1, kWrap = 2, kPoint = 1;

// Depth of field and motion blur mode 2 each call for the velocity target, where its format can be
// rendered to. Init and Render both ask here, so the target is made and bound under the same
// condition.
bool UsesVelocity()
{
    return gRenderDevice.supportsG16R16FTarget && (gRenderDevice.depthOfField || gRenderDevice.motionBlurMode == 2);
}

}  // namespace

bool OvPostProcessEffect::SetShader(const OvString& name)
{
    // The first call settles the shader: a later one, even with another name, loads nothing and
    // only reports whether a shader is there.
    if (loaded)
        return shader != nullptr;
    loaded = 1;
    shader = gShaderManager.GetShader(name, false, true);
    return shader != nullptr;
}

void OvPostProcessEffect::ApplyParam()
{
    // Render calls this inside an open pass, where a changed value reaches the draw only after a
    // commit.
    SetEffectFloat(shader, "PPParam", param);
    if (shader)
        shader->CommitChanges();
}

// Keeps the blur length even across frame rates, with 0.015 as the neutral frame time. Strength
// 0.05 and boost 1 give 0.05 at a frame time of 0.015, 0.025 at 0.03 and 0.1 at 0.0075. A frame
// time of zero or less skips the scaling and so the division.
float OvPostProcess::MotionBlurFactor(float strength, float boost, float rawFrameTime)
{
    float factor = strength * boost;
    if (rawFrameTime > 0.0f)
        factor = factor / rawFrameTime * 0.015f;
    return factor;
}

OvPostProcessEffect* OvPostProcess::NewEffect(const OvString& shaderName)
{
    // The effect joins the list even when its shader stays null; Render then passes it over.
    auto* effect = new OvPostProcessEffect;
    effect->SetShader(shaderName);
    AddEffect(effect);
    return effect;
}

// The list owns what it is given, since ClearEffects deletes it. Effects are drawn in the order in
// which they were added.
void OvPostProcess::AddEffect(OvPostProcessEffect* effect)
{
    if (effect)
        effects.PushBack(effect);
}

// The effect leaves the list without being deleted, so from here on the caller owns it. Find marks
// the entry that EraseCurrent then takes out.
bool OvPostProcess::RemoveEffect(OvPostProcessEffect* effect)
{
    if (!effects.Find(effect))
        return false;
    effects.EraseCurrent();
    return true;
}

void OvPostProcess::ClearEffects()
{
    // Runs before the deletes, so the hook can still use the effects and drop its own pointers to
    // them.
    if (effectsClearedHook)
        effectsClearedHook();
    for (OvPostProcessEffect* effect : effects)
        delete effect;
    effects.Clear();
}

// True also when a target could not be made: Render tests the targets for null and leaves out the
// steps concerned. False means that there is no device yet, and a later call may try again.
bool OvPostProcess::Init()
{
    if (initialized)
        return true;
    // Nothing to build on before the device exists (a race started without a window, say).
    if (!Device())
        return false;
    if (!contrastShader)
        contrastShader = gShaderManager.GetShader("Shaders.PostProcess.Contrast", false, true);

    width = gRenderDevice.presentParameters.width;
    height = gRenderDevice.presentParameters.height;
    // Fractions are cut off at both steps: 1366x768 gives 683x384 for the half size and 341x192,
    // not 341.5, for the quarter size.
    halfWidth = int32_t(float(width) * downscale);
    halfHeight = int32_t(float(height) * downscale);
    quarterWidth = int32_t(float(halfWidth) * downscale);
    quarterHeight = int32_t(float(halfHeight) * downscale);

    // Read at every build, so that a changed configuration is followed.
    filmGrainXStretch = *OvConfig::GetFloat("cameras.PostProcess.FilmGrainXStrech", 1.0f);
    filmGrainYStretch = *OvConfig::GetFloat("cameras.PostProcess.FilmGrainYStrech", 1.0f);

    {
        OvKeepLoadedScope keep(gTextureManager);
        if (!distortionTexture)
        {
            distortionTexture = gTextureManager.GetTexture("Textures.Distortion.Distortion1", false, 0, true);
            PinFullDetail(distortionTexture);
        }
        // Looked up again at every build: the manager's cache hands back the same material, and a
        // material the manager dropped meanwhile is never used through a stale pointer.
        filmGrainMaterial = gMaterialManager.GetMaterial("Materials.Distortion.FilmGrain", false, true);
        if (!filmGrainTexture && filmGrainMaterial && filmGrainMaterial != gMaterialManager.defaultMaterial)
        {
            filmGrainTexture = filmGrainMaterial->textures[0];
            PinFullDetail(filmGrainTexture);
        }
    }

    // One buffer per quad: a discarding lock drops the whole buffer, so quads cannot share one.
    fullQuad = CreateQuadBuffer(kPixelQuadBytes);
    halfQuad = CreateQuadBuffer(kPixelQuadBytes);
    quarterQuad = CreateQuadBuffer(kPixelQuadBytes);
    filmGrainQuad = CreateQuadBuffer(kFilmGrainQuadBytes);
    FillPixelQuad(fullQuad, float(width), float(height));
    FillPixelQuad(halfQuad, float(halfWidth), float(halfHeight));
    FillPixelQuad(quarterQuad, float(quarterWidth), float(quarterHeight));
    // Texture size times stretch is the area in screen pixels that one copy of the grain covers:
    // 128 texels with a stretch of 2 cover 256 pixels, so a screen 1280 pixels wide shows five
    // copies side by side.
    const float grainWidth = filmGrainTexture && filmGrainTexture->width > 0 ? float(filmGrainTexture->width) : 128.0f;
    const float grainHeight =
        filmGrainTexture && filmGrainTexture->height > 0 ? float(filmGrainTexture->height) : 128.0f;
    // A zero or negative stretch would divide by zero or mirror the grain: the plain tiling then.
    filmGrainTile[0] = grainWidth * (filmGrainXStretch > 0.0f ? filmGrainXStretch : 1.0f);
    filmGrainTile[1] = grainHeight * (filmGrainYStretch > 0.0f ? filmGrainYStretch : 1.0f);
    FillFilmGrainQuad(filmGrainQuad, float(width), float(height), filmGrainTile[0], filmGrainTile[1]);

    // The scene and refraction targets take the device's multisampling and go with the
    // multisampled depth surface. The other targets have none and go with the plain one.
    const int32_t samples = gRenderDevice.multisampleType;
    const uint32_t quality = gRenderDevice.multisampleQuality;
    sceneTarget = CreateTarget("scene", width, height, gpu::Format::A8R8G8B8, samples, quality);
    if (gRenderDevice.refraction)
        refractionTarget = CreateTarget("refraction", width, height, gpu::Format::A8R8G8B8, samples, quality);
    if (UsesVelocity())
    {
        velocityTarget = CreateTarget("velocity", width, height, gpu::Format::G16R16F, 0, 0);
        // Until the velocity pass fills it, nothing moves.
        if (velocityTarget && Device())
        {
            // Clear works on the bound target, so the current one is noted first and put back
            // afterwards.
            const gpu::SurfaceHandle previous = gRenderDevice.GetRenderTarget();
            BindTarget(velocityTarget);
            gRenderDevice.Clear(true, 0, false, 1.0f, false, 0);
            gRenderDevice.RestoreRenderTarget(previous);
        }
    }
    // Quarter and full-size targets come in pairs because a pass cannot read the texture it draws
    // into: one is read while the other is written.
    quarterTargetA = CreateTarget("quarter A", quarterWidth, quarterHeight, gpu::Format::A8R8G8B8, 0, 0);
    quarterTargetB = CreateTarget("quarter B", quarterWidth, quarterHeight, gpu::Format::A8R8G8B8, 0, 0);
    halfTarget = CreateTarget("half", halfWidth, halfHeight, gpu::Format::A8R8G8B8, 0, 0);
    fullTargetA = CreateTarget("full A", width, height, gpu::Format::A8R8G8B8, 0, 0);
    fullTargetB = CreateTarget("full B", width, height, gpu::Format::A8R8G8B8, 0, 0);

    inScene = 0;
    // Set before the chain is built, so that a hook which calls Init again returns at once instead
    // of building twice.
    initialized = 1;

    // The order of adding is the order of drawing: bloom, motion blur, refraction, depth of field,
    // film grain. Moving a block changes which picture its effect gets as input.
    if (gRenderDevice.bloomMode == 1)
    {
        OvPostProcessEffect* bloom = NewEffectWithStages("Shaders.PostProcess.Bloom", {0, 1}, 3, kClamp);
        bloom->downsamplePasses = 1;
        bloom->blendSecondPass = 1;
    }
    // Mode 2 needs the velocity target's format; a device without it falls back to the radial blur
    // of mode 1.
    int32_t motionBlurMode = gRenderDevice.motionBlurMode;
    if (motionBlurMode == 2 && !gRenderDevice.supportsG16R16FTarget)
        motionBlurMode = 1;
    if (motionBlurMode == 1)
        NewEffectWithStages("Shaders.PostProcess.RadialBlur", {0}, 2, kClamp);
    else if (motionBlurMode == 2)
        NewEffectWithStages("Shaders.PostProcess.PixelMotionBlur", {0, 2, 3}, 3, kClamp);
    if (gRenderDevice.refraction)
    {
        OvPostProcessEffect* refraction = NewEffectWithStages("Shaders.PostProcess.Refraction", {0}, 2, kClamp);
        refraction->stencilRefraction = 1;
        // The stage numbers set singly here and below have to match the bindings in Render: 4 is
        // the distortion texture, 6 the grain and 7 the velocity target.
        refraction->samplerFilter[4] = 3;
        refraction->samplerAddress[4] = kWrap;
    }
    if (gRenderDevice.supportsG16R16FTarget && gRenderDevice.depthOfField)
    {
        OvPostProcessEffect* dof = NewEffectWithStages("Shaders.PostProcess.DoF", {0}, kPoint, kClamp);
        dof->samplerFilter[7] = kPoint;
        dof->samplerAddress[7] = kWrap;
        // Four floats per tap, of which the first two are used and the others stay zero. At a
        // width of 1280 the first tap's x of -0.326212 becomes about -0.000255. A size of zero
        // counts as 1 in the division.
        float taps[12 * 4] = {};
        for (int32_t i = 0; i < 12; ++i)
        {
            taps[i * 4 + 0] = kFilterTaps[i][0] / float(width > 0 ? width : 1);
            taps[i * 4 + 1] = kFilterTaps[i][1] / float(height > 0 ? height : 1);
        }
        SetEffectFloats(dof->shader, "filterTaps", taps, 12 * 4);
    }
    if (gRenderDevice.filmGrain)
    {
        OvPostProcessEffect* grain = NewEffectWithStages("Shaders.PostProcess.FilmGrain", {0}, kPoint, kClamp);
        grain->param = gRenderDevice.filmGrainStrength;
        grain->filmGrainPass = 1;
        grain->samplerFilter[6] = kPoint;
        grain->samplerAddress[6] = kWrap;
        // The material decides how the grain is laid over the picture; the default material that
        // stands in for a missing one would draw something else entirely.
        if (filmGrainMaterial && filmGrainMaterial != gMaterialManager.defaultMaterial && filmGrainMaterial->shader)
            grain->shader = filmGrainMaterial->shader;
    }
    // The built-in effects are on the list by now, so what the hook adds is drawn after them.
    if (chainBuiltHook)
        chainBuiltHook();
    return true;
}

void OvPostProcess::Release()
{
    if (!initialized)
        return;
    ClearEffects();
    DestroyBuffer(fullQuad);
    DestroyBuffer(halfQuad);
    DestroyBuffer(quarterQuad);
    DestroyBuffer(filmGrainQuad);
    for (OvRenderTarget** target : {&sceneTarget, &refractionTarget, &velocityTarget, &quarterTargetA,
                                    &quarterTargetB, &halfTarget, &fullTargetA, &fullTargetB})
        DeleteTarget(*target);
    radialBlurStrength = 0.0f;
    // Only the pointer is dropped, not the texture. Being null, it makes the next Init look the
    // texture up again.
    distortionTexture = nullptr;
    filmGrainMaterial = nullptr;  // the manager keeps it
    filmGrainTexture = nullptr;
    contrastShader = nullptr;
    initialized = 0;
    inScene = 0;
}

bool OvPostProcess::Reinitialize()
{
    Release();
    return Init();
}

// Without a scene target the binding stays as it is, and End then has nothing to restore.
void OvPostProcess::Begin()
{
    if (!initialized)
        return;
    savedTarget = gRenderDevice.GetRenderTarget();
    if (sceneTarget)
        BindTarget(sceneTarget);
    inScene = 1;
}

void OvPostProcess::End()
{
    if (!initialized)
        return;
    if (sceneTarget)
        gRenderDevice.RestoreRenderTarget(savedTarget);
    inScene = 0;
}

void OvPostProcess::Render()
{
    if (!initialized || !Device())
        return;
    OvRenderDevice& d = gRenderDevice;
    d.SetRenderState(gpu::RenderState::ZEnable, 0);
    d.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(gpu::Blend::SrcAlpha));
    d.SetRenderState(gpu::RenderState::DestBlend, uint32_t(gpu::Blend::InvSrcAlpha));
    if (d.filmGrain && filmGrainMaterial)
        filmGrainMaterial->AnimateTextureMatrix(OvTimer::Get().totalTimeF);

    savedTarget = d.GetRenderTarget();
    Resolve(sceneTarget);
    // The half-size, quarter-size and full-size targets have no multisampling, so the multisampled
    // depth surface cannot stay bound beside them.
    d.UsePlainDepthSurface();

    // Without a scene target the world went straight to the screen: nothing to process.
    if (!sceneTarget)
    {
        d.SetRenderState(gpu::RenderState::ZEnable, 1);
        return;
    }
    // Both stages start with the scene. Later stage 0 follows the newest pass and stage 1 the last
    // finished picture, so the last pass of a downsampling effect can read the shrunken and the
    // full picture together.
    d.SetRawTexture(0, sceneTarget->texture);
    d.SetRawTexture(1, sceneTarget->texture);
    if (d.refraction)
        d.SetTexture(4, distortionTexture);
    if (d.filmGrain)
        d.SetTexture(6, filmGrainTexture);
    if (UsesVelocity() && velocityTarget)
        d.SetRawTexture(7, velocityTarget->texture);

    // A device without a pixel blur setting gets a strength of 0.05.
    const float factor = MotionBlurFactor(d.pixelMotionBlur ? *d.pixelMotionBlur : 0.05f, d.motionBlurBoost,
                                          OvTimer::Get().rawFrameTimeF);
    OvRenderTarget* lastResult = sceneTarget;
    OvRenderTarget* fullPair[2] = {fullTargetA, fullTargetB};
    OvRenderTarget* quarterPair[2] = {quarterTargetA, quarterTargetB};
    // Each index names the target of its pair to write next and flips after a write. With three
    // unmasked one-pass effects in a row, the first reads the scene and writes A, the second reads
    // A and writes B, and the third reads B and writes A again.
    int32_t fullWrite = 0, quarterWrite = 0;

    for (OvPostProcessEffect* effect : effects)
    {
        if (!effect->enabled || !effect->shader)
            continue;
        OvShader* shader = effect->shader;
        // A masked effect changes only the pixels with a stencil mark. With the override set, or
        // without a refraction target, the same effect is drawn over the whole picture like the
        // others.
        const bool masked = effect->stencilRefraction && !d.refractionOverride && refractionTarget;
        if (masked)
        {
            // The stencil test set up below reads the depth surface bound here, whose sampling
            // fits that of refractionTarget.
            d.UseMultisampleDepthSurface();
            BindTarget(refractionTarget);
            d.DisableStencil();
            // The whole picture is copied in first, with the stencil off, so that the pixels the
            // masked pass leaves out show it unchanged.
            if (ResetFixedFunction())
            {
                DrawPixelQuad(fullQuad);
                // ResetFixedFunction returned with its pass and effect still open; both must be
                // closed before the next shader begins.
                Device()->EndPass();
                Device()->EndEffect();
            }
            else
                Device()->StretchRect(TextureSurface(sceneTarget), nullptr, refractionTarget->surfaces[0], nullptr,
                                      gpu::TextureFilter::None);
            d.EnableStencil();
            d.SetRenderState(gpu::RenderState::StencilFail, uint32_t(gpu::StencilOp::Keep));
            d.SetRenderState(gpu::RenderState::StencilZFail, uint32_t(gpu::StencilOp::Keep));
            d.SetRenderState(gpu::RenderState::StencilPass, uint32_t(gpu::StencilOp::Keep));
            // Passes where the lowest stencil bit is 1. Keep in all three cases and a write mask
            // of 0 leave the marks themselves as they are.
            d.SetRenderState(gpu::RenderState::StencilFunc, uint32_t(gpu::Compare::Equal));
            d.SetRenderState(gpu::RenderState::StencilRef, 1);
            d.SetRenderState(gpu::RenderState::StencilMask, 1);
            d.SetRenderState(gpu::RenderState::StencilWriteMask, 0);
        }
        // A stage with both values 0 is not set, so it keeps the sampler it had.
        for (int32_t stage = 0; stage < OvPostProcessEffect::kStages; ++stage)
            if (effect->samplerFilter[stage] || effect->samplerAddress[stage])
                d.SetSampler(stage, effect->samplerFilter[stage], effect->samplerAddress[stage]);
        shader->Begin(0);
        SetShared("PixelMotionBlurFactor", factor);
        SetShared("RadialBlurStrength", radialBlurStrength);
        SetShared("MaxCoC", d.dofMaxBlur);
        SetShared("FocalDist", d.dofFocalDistance);
        // A zero range would divide by zero: no focal falloff then.
        SetShared("FocalRange", d.dofRange != 0.0f ? 2.0f / d.dofRange : 0.0f);
        shader->CommitChanges();

        const int32_t passes = int32_t(shader->passCount);
        OvRenderTarget* lastFull = nullptr;
        // Set when a pass had no target. If no full-size pass was drawn either, stage 0 may hold a
        // shrunken picture, so it is set back to lastResult and the effect counts as left out.
        bool skipped = false;
        for (int32_t p = 0; p < passes; ++p)
        {
            // The passes before the last one shrink the picture. Four passes, with quarterWrite at
            // 0, draw into the half target, quarter A, quarter B and then a full-size target.
            const bool downsampling = effect->downsamplePasses && p != passes - 1;
            OvRenderTarget* target = nullptr;
            OvRenderTarget** pair = nullptr;
            int32_t* write = nullptr;
            if (masked)
                target = refractionTarget;
            else if (downsampling && p == 0)
                target = halfTarget;
            else if (downsampling)
                pair = quarterPair, write = &quarterWrite;
            else
                pair = fullPair, write = &fullWrite;
            if (pair)
                target = pair[*write];
            // A missing target drops this pass alone; stage 0 keeps the output of the pass before
            // it.
            if (!target)
            {
                skipped = true;
                continue;
            }
            BindTarget(target);
            // Blending uses the source alpha factors set at the top of Render. It is switched off
            // again after the effect, since the next one must overwrite its target.
            if (p >= 1 && effect->blendSecondPass)
                d.SetAlphaBlend(true);
            shader->BeginPass(p);
            effect->ApplyParam();
            // Pixel quads are measured in pixels of their target, so the quad has to be chosen
            // together with the target above.
            if (downsampling)
                DrawPixelQuad(p == 0 ? halfQuad : quarterQuad);
            else if (effect->filmGrainPass)
                DrawFilmGrainQuad(filmGrainQuad);
            else
                DrawPixelQuad(fullQuad);
            shader->EndPass();
            if (masked)
                Resolve(refractionTarget);
            d.SetRawTexture(0, target->texture);
            if (pair)
                *write = 1 - *write;
            if (!downsampling && !masked)
                lastFull = target;
        }
        shader->End();
        if (effect->blendSecondPass && passes > 1)
            d.SetAlphaBlend(false);
        // The next effect may draw into a target without multisampling and over the whole picture,
        // so the plain depth surface comes back and the stencil test goes off.
        if (masked)
        {
            lastResult = refractionTarget;
            d.UsePlainDepthSurface();
            d.DisableStencil();
        }
        else if (lastFull)
            lastResult = lastFull;
        else if (skipped)
            d.SetRawTexture(0, lastResult->texture);
        // Stage 1 changes only between effects, so the passes of one effect all see the picture as
        // it was before that effect.
        d.SetRawTexture(1, lastResult->texture);
    }

    d.RestoreRenderTarget(savedTarget);
    savedTarget = {};
    d.UseMultisampleDepthSurface();
    // fullQuad lays one texel on one pixel, so point sampling hands the picture on without
    // softening it.
    d.SetSampler(0, kPoint, kClamp);
    if (contrastShader)
    {
        SetEffectFloat(contrastShader, "Brightness", d.brightness);
        SetEffectFloat(contrastShader, "Contrast", d.contrast);
        SetEffectFloats(contrastShader, "FlashColor", flashColor, 4);
        d.SetRawTexture(0, lastResult->texture);
        contrastShader->Begin(0);
        contrastShader->BeginPass(0);
        contrastShader->CommitChanges();
        DrawPixelQuad(fullQuad);
        contrastShader->EndPass();
        contrastShader->End();
    }
    else
        // Without the final pass the result still reaches the screen, only without its adjustments.
        Device()->StretchRect(TextureSurface(lastResult), nullptr, d.GetRenderTarget(), nullptr,
                              gpu::TextureFilter::None);
    d.SetRenderState(gpu::RenderState::ZEnable, 1);
}

bool FillSkyQuad(gpu::BufferHandle buffer)
{
    // Corners at -1 and 1 with a depth of 1. Here v grows from 0 at the bottom to 1 at the top,
    // while in the pixel quad it grows downwards.
    const float v[4 * 5] = {-1, -1, 1, 0, 0, 1, -1, 1, 1, 0, -1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    return WriteVertices(buffer, 0, v, sizeof v);
}

bool FillPixelQuad(gpu::BufferHandle buffer, float w, float h)
{
    // Pixel i (its centre at x = i) samples texel centre (i + 0.5) / w. The quad's edges lie half a
    // pixel outside the outer pixel centres, so that with multisampling the first row and column are
    // covered by every sample, not by half of them (a dark line along two edges otherwise).
    const float x0 = -0.5f, x1 = w - 0.5f, y0 = -0.5f, y1 = h - 0.5f;
    // Traced for w = 4: u runs from 0 at x = -0.5 to 1 at x = 3.5, so pixel 0 reads 0.125 and
    // pixel 3 reads 0.875, the centres of the first and last texel.
    const float v[4 * 6] = {x0, y0, 0, 1, 0, 0, x1, y0, 0, 1, 1, 0, x0, y1, 0, 1, 0, 1, x1, y1, 0, 1, 1, 1};
    return WriteVertices(buffer, 0, v, sizeof v);
}

// Takes the screen size (sw, sh) and the tile size (sx, sy) in pixels, none of which may be zero.
// Each of the four vertices is seven floats: position, picture coordinates, grain coordinates.
void FilmGrainQuadVertices(float sw, float sh, float sx, float sy, float out[28])
{
    // Corners at -1 and 1 put the pixel centres half a pixel away from the texel centres; the half
    // texel added here makes up for that.
    const float u0 = 0.5f / sw, u1 = 1.0f + 0.5f / sw, v0 = 0.5f / sh, v1 = 1.0f + 0.5f / sh;
    // The grain repeats sw / sx times across: a 1280-pixel screen with a 128-pixel tile gives
    // coordinates from about 0.004 to 10.004, which is ten copies. This needs the wrapping address
    // mode on the grain's stage.
    const float g0 = 0.5f / sx, g1 = (sw + 0.5f) / sx, h0 = 0.5f / sy, h1 = (sh + 0.5f) / sy;
    const float v[4 * 7] = {-1, 1,  0, u0, v0, g0, h0, 1, 1,  0, u1, v0, g1, h0,
                            -1, -1, 0, u0, v1, g0, h1, 1, -1, 0, u1, v1, g1, h1};
    std::memcpy(out, v, sizeof v);
}

bool FillFilmGrainQuad(gpu::BufferHandle buffer, float sw, float sh, float sx, float sy)
{
    float v[4 * 7];
    FilmGrainQuadVertices(sw, sh, sx, sy, v);
    return WriteVertices(buffer, 0, v, sizeof v);
}

// The stride is five floats, a position and one coordinate pair; it has to agree with the layout
// bits and with FillSkyQuad.
void DrawSkyQuad(gpu::BufferHandle buffer) { DrawStrip(buffer, gpu::fvf::XYZ | gpu::fvf::Tex1, 20); }

// Six floats per vertex. XYZRHW positions are already screen pixels and skip the vertex transform,
// so the quad has to be filled for the size of the target it covers.
void DrawPixelQuad(gpu::BufferHandle buffer) { DrawStrip(buffer, gpu::fvf::XYZRHW | gpu::fvf::Tex1, 24); }

void DrawFilmGrainQuad(gpu::BufferHandle buffer) { DrawStrip(buffer, gpu::fvf::XYZ | gpu::fvf::Tex2, 28); }

// On true the copy effect and its first pass are left open: the caller draws, then ends both. On
// false nothing was begun, and the caller has to copy in another way.
bool ResetFixedFunction()
{
    gRenderDevice.SetSampler(0, kPoint, kClamp);
    // No default in its place: the default shader would draw something other than a copy.
    OvShader* copy = gShaderManager.GetShader("Shaders.PostProcess.Copy", false, false);
    if (!copy || !copy->effect)
        return false;
    copy->Begin(0);
    copy->BeginPass(0);
    return true;
}

// The result of Init is dropped here. After a failed build `initialized` is still 0, and Begin,
// End and Render return at once.
void OvAddPostProcessLinks(OvRenderDeviceLinks& links)
{
    links.initPostProcessing = [] { OvPostProcess::Init(); };
    links.postProcessingRelease = [] { OvPostProcess::Release(); };
}
