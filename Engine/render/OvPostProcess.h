#pragma once

// The post-processing chain: the world is drawn into an off-screen scene target, a chain of
// full-screen effects (bloom, radial or per-pixel motion blur, refraction, depth of field, film
// grain) runs over it through ping-pong and downsampled targets, and a final contrast pass writes
// the result with brightness, contrast and a flash colour to the target current before. Which
// effects exist follows the render switches when the chain is built; `Reinitialize` rebuilds it.
// Also the full-screen quad helpers the chain and the sky-box pass share.

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "platform/gpu/Device.h"

class OvMaterial;
class OvShader;
class OvTexture;
class OvRenderTarget;
struct OvRenderDeviceLinks;

class OvPostProcessEffect
{
public:
    static constexpr int32_t kStages = 8;

    OvPostProcessEffect() = default;
    virtual ~OvPostProcessEffect() = default;

    // Once: the shader manager's shader (no reload, the default when missing).
    bool SetShader(const OvString& name);
    // "PPParam" = `param`, then commit.
    void ApplyParam();

    uint8_t loaded = 0;
    OvShader* shader = nullptr;
    int32_t samplerFilter[kStages] = {};   // 0 leaves a stage alone
    int32_t samplerAddress[kStages] = {};
    uint8_t enabled = 1;
    float param = 0.0f;
    uint8_t downsamplePasses = 0;   // every pass but the last renders into half, then quarter targets
    uint8_t stencilRefraction = 0;  // draws only over the stencil-marked pixels
    uint8_t filmGrainPass = 0;      // draws the film-grain quad instead of the full quad
    uint8_t blendSecondPass = 0;    // alpha blending from pass 1 on
};

class OvPostProcess
{
public:
    OvPostProcess() = delete;

    static constexpr int32_t kTargetTries = 4;
    static constexpr int32_t kPixelQuadBytes = 4 * 24;
    static constexpr int32_t kFilmGrainQuadBytes = 4 * 28;
    static constexpr int32_t kSkyQuadBytes = 4 * 20;

    // True at once when initialised already.
    static bool Init();
    static void Release();
    static bool Reinitialize();

    // Bracket the world's drawing: it goes into the scene target.
    static void Begin();
    static void End();
    // Runs the chain and the final pass into the target current before.
    static void Render();

    static OvPostProcessEffect* NewEffect(const OvString& shaderName);
    static void AddEffect(OvPostProcessEffect* effect);
    // Unlinks without deleting; false when absent.
    static bool RemoveEffect(OvPostProcessEffect* effect);
    static void ClearEffects();
    // Told before ClearEffects deletes the effects (holders of effects forget theirs), and after
    // Init has built the chain (they add theirs again). Null: nobody listens.
    static void (*effectsClearedHook)();
    static void (*chainBuiltHook)();

    // pixelMotionBlur x boost, divided by the unclamped frame time (when above 0) and times 0.015.
    static float MotionBlurFactor(float strength, float boost, float rawFrameTime);

    // The shaders the chain loads; the content build refuses to go without any of them, since a
    // missing one would be replaced by the default shader.
    static const char* const kShaderNames[];
    static const int32_t kShaderCount;

    static float flashColor[4];
    static uint8_t initialized;
    static float radialBlurStrength;
    static platform::gpu::SurfaceHandle savedTarget;
    static OvList<OvPostProcessEffect*> effects;
    static platform::gpu::BufferHandle fullQuad, halfQuad, quarterQuad, filmGrainQuad;
    static float downscale;
    static int32_t width, height, halfWidth, halfHeight, quarterWidth, quarterHeight;
    static OvRenderTarget* sceneTarget;
    static OvRenderTarget* refractionTarget;
    static OvRenderTarget* velocityTarget;
    static OvRenderTarget* quarterTargetA;
    static OvRenderTarget* quarterTargetB;
    static OvRenderTarget* halfTarget;
    static OvRenderTarget* fullTargetA;
    static OvRenderTarget* fullTargetB;
    static OvTexture* distortionTexture;
    static OvMaterial* filmGrainMaterial;  // stays across releases, like every material
    static OvTexture* filmGrainTexture;    // the material's slot 0
    static OvShader* contrastShader;
    static uint8_t inScene;
    // "cameras.PostProcess.FilmGrainXStrech" / "...YStrech".
    static float filmGrainXStretch, filmGrainYStretch;
    // Screen pixels one grain tile covers: the grain texture's size (128 x 128 without one) times
    // the stretches.
    static float filmGrainTile[2];
};

// Quad helpers: fill locks with discard (false when the buffer is null or the lock fails), draw
// sets the layout and stream and draws a two-triangle strip. Each buffer holds one quad.
bool FillSkyQuad(platform::gpu::BufferHandle buffer);
bool FillPixelQuad(platform::gpu::BufferHandle buffer, float width, float height);
bool FillFilmGrainQuad(platform::gpu::BufferHandle buffer, float screenWidth, float screenHeight, float grainWidth,
                       float grainHeight);
// The four film-grain vertices (XYZ, set 0, set 1) for a screen of sw x sh and a grain tile of sx x sy.
void FilmGrainQuadVertices(float sw, float sh, float sx, float sy, float out[28]);
void DrawSkyQuad(platform::gpu::BufferHandle buffer);
void DrawPixelQuad(platform::gpu::BufferHandle buffer);
void DrawFilmGrainQuad(platform::gpu::BufferHandle buffer);
// The plain copy program ("Shaders.PostProcess.Copy"): stage 0 point-sampled and clamped, written
// straight out. Its pass stays begun for the draws that follow; false when the program is missing.
bool ResetFixedFunction();

// The device's entries: build the chain at creation and reset, drop it on loss and shut-down.
void OvAddPostProcessLinks(OvRenderDeviceLinks& links);
