#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"
#include "Engine/render/OvRenderMath.h"
#include "platform/gpu/Device.h"

class OvTexture;

// Back-buffer size: every screen-space computation reads these. 1024 x 768 until the device exists.
extern int32_t OvBackBufferWidth;
extern int32_t OvBackBufferHeight;
// The screen layout space.
constexpr int32_t OvReferenceWidth = 1024;
constexpr int32_t OvReferenceHeight = 768;

// The texts `Create` leaves in `lastError` (the engine shows them).
namespace OvRenderDeviceErrors
{
constexpr const char* InvalidVersion = "Error: Invalid DirectX version";
constexpr const char* CannotCreateDevice = "Error: Cannot create DirectX device";
constexpr const char* NoD24S8 = "Error: No support for D24S8 Stencil Format";
constexpr const char* CannotCreateDepthStencil = "Error: Cannot create Depth-Stencil surface";
constexpr const char* NoPixelShader20 = "Error: No Pixel Shader 2.0 support";
}  // namespace OvRenderDeviceErrors

// One multisampling choice of the video options. `type` is the sample count (0 none); the GL
// device knows no quality, so a quality is only valid below the level count the device reports.
struct MultisampleMode
{
    int32_t type = 0;
    uint32_t quality = 0;
    OvString name;
    uint8_t hdrCapable = 0;  // A16B16G16R16F targets accept this multisampling too
};

struct OvDisplayMode
{
    int32_t width = 0;
    int32_t height = 0;
};

// What the device keeps for every reset.
struct OvPresentParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;
    uint8_t windowed = 1;
    uint8_t vsync = 1;
    platform::gpu::Format backBufferFormat = platform::gpu::Format::X8R8G8B8;
    platform::gpu::Format depthFormat = platform::gpu::Format::D24S8;
};

// The view and projection a camera hands to `SetCamera`.
struct OvCameraTransforms
{
    OvMatrix view;
    OvMatrix projection;
};

// The rest of the renderer and the UI as the device reaches them. Each owner fills its entries
// when it starts (empty entries are skipped), so the device itself depends on none of them.
struct OvRenderDeviceLinks
{
    // Start-up after the device state is set; a false result ends `Create`.
    std::function<bool()> initTextures, loadSharedShaders, initCanvas, loadDefaultShaders, initMaterials, initMeshes;
    // Started after those without looking at the result: trails, flares, velocity, projectors,
    // reflections (with the quality), particles, cloth, sky box, debug, then post-processing.
    std::function<void(int32_t reflectionQuality)> initRenderers;
    std::function<void()> initPostProcessing;

    // The frame.
    std::function<void()> uiBackLayer, uiMiddleLayer, uiFrontLayer;
    std::function<void()> canvasBegin, canvasFlush;
    // A screen quad in back-buffer pixels with an ARGB colour and a canvas blend mode.
    std::function<void(OvTexture* texture, float x, float y, float width, float height, uint32_t color, int32_t blend)>
        canvasDrawQuad;
    // A texture by name for the logos (kept loaded, default texture when missing).
    std::function<OvTexture*(const char* name)> fetchTexture;
    // Seconds since start, for "ElapsedTime".
    std::function<float()> totalTime;

    // Loss, reset and shut-down, called in the order the device walks them.
    std::function<void()> canvasLost, canvasReset, canvasRelease;
    std::function<void()> shadersLost, shadersReset;
    std::function<void()> renderTargetsRelease, renderTargetsRecreate;
    std::function<void()> postProcessingRelease;
    std::function<void()> passesLost, passesReset, passesShutdown;
    std::function<void()> moviesLost, moviesReset, moviesClose;

    // Shared effect parameters by name; empty until the shader manager has its shared effect.
    std::function<void(const char* name, const float* values, int32_t count)> setSharedFloats;
    std::function<void(int32_t quality)> reflectionQualityChanged;
    // The fog for the shaders: colour, start, end, minimum, maximum.
    std::function<void(const float color[4], float start, float end, float minimum, float maximum)> applyFog;

    // "Foreground" for the device; the window layer's input focus when empty.
    std::function<bool()> isForeground;
};

using OvDeviceFactory = std::function<std::unique_ptr<platform::gpu::Device>(
    void* window, const platform::gpu::PresentSettings& settings, std::string* error)>;

// The one render device: creates the platform device for the game window, keeps the display and
// multisampling lists of the video options, changes the mode in place with the loss and reset
// fan-out, draws the frame, and carries the state helpers and the render switches that the rest
// of the renderer reads. Switches are plain public fields.
class OvRenderDevice
{
public:
    // `links` reach the rest of the renderer: the one device of the program gets the managers'.
    explicit OvRenderDevice(OvRenderDeviceLinks links = {});
    virtual ~OvRenderDevice();
    // Points the switches that follow configuration values at their keys; the constructor does,
    // and whoever empties the configuration store must again before the next frame.
    void LinkConfigValues();
    OvRenderDevice(const OvRenderDevice&) = delete;
    OvRenderDevice& operator=(const OvRenderDevice&) = delete;

    // ---- Device ------------------------------------------------------------------------------
    // `window` is the window layer's native handle (null for a recording device).
    bool Create(void* window, int32_t width, int32_t height, int32_t multisampleType, uint32_t multisampleQuality,
                bool vsync, int32_t windowMode, int32_t reflectionQuality, bool multithreaded);
    bool ChangeMode(int32_t width, int32_t height, int32_t multisampleType, uint32_t multisampleQuality, bool vsync,
                    int32_t windowMode);
    // 0 usable, 1 lost, 2 failed. GL never loses its device: only a reset that failed in
    // `ChangeMode` is retried here, and a refusal reports 2.
    int32_t CheckDeviceLost();
    void RenderFrame();
    void OnLostDevice();
    void OnResetDevice();
    void Shutdown();

    void EnumDisplayModes();
    void EnumMultisampleModes();
    bool CheckMultisampleMode(MultisampleMode& mode);
    void ValidateMultisample();
    void BuildPresentParameters();
    const platform::gpu::Caps* GetDeviceCaps() const;
    platform::gpu::Device* GetDevice() const { return device.get(); }

    // Where window mode 2 puts a window of that size on a screen of that size.
    static void CentredWindowPosition(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height,
                                      int32_t& x, int32_t& y);

    // ---- State helpers -----------------------------------------------------------------------
    void SetRenderState(platform::gpu::RenderState state, uint32_t value);
    void SetAlphaBlend(bool on);
    void SetAlphaTest(int32_t reference);
    void EnableStencil();
    void DisableStencil();
    // Filter kind 1 point, 2 point minification, 3 anisotropic when allowed, other linear; address
    // kind 1 clamp, 3 border (transparent black), other wrap; 0 leaves that part alone.
    void SetSampler(int32_t stage, int32_t filterKind, int32_t addressKind);
    void ClearSamplerCache();
    void SetFog(bool enabled, const float color[4], float start, float end, float minimum, float maximum);
    void ApplyFogToShaders();
    void EnableFog();
    void DisableFog();
    void SetScissor(const platform::gpu::Rect& rect);
    void DisableScissor();
    void UsePlainDepthSurface();
    void UseMultisampleDepthSurface();
    void SetRenderTarget(int32_t index, platform::gpu::SurfaceHandle surface);
    platform::gpu::SurfaceHandle GetRenderTarget() const;
    void RestoreRenderTarget(platform::gpu::SurfaceHandle surface);
    void SetTexture(int32_t stage, const OvTexture* texture);
    void SetRawTexture(int32_t stage, platform::gpu::TextureHandle texture);
    void Clear(bool target, uint32_t color, bool depth, float z, bool stencil, uint32_t value);
    void SetAmbientColor(float r, float g, float b, float a);
    void SetReflectionQuality(int32_t quality);
    void SetCamera(const OvCameraTransforms* camera);
    void MatrixLookAt(OvMatrix& out, const OvVector3& eye, const OvVector3& target, const OvVector3& up) const;
    // An aspect of exactly 0.0 takes `aspectRatio`.
    void MatrixPerspective(OvMatrix& out, float fieldOfView, float zNear, float zFar, float aspect) const;

    // ---- Device fields -----------------------------------------------------------------------
    uint8_t created = 0;
    uint8_t lost = 0;
    uint8_t justReset = 0;
    int32_t windowMode = 1;
    uint8_t vsync = 1;
    uint8_t clearEachFrame = 1;
    uint32_t clearColor = 0xFF000000u;
    std::function<void()> renderCallback, lostCallback, resetCallback;
    float aspectRatio = 1.0f;
    uint8_t projectionRebuild = 1;
    uint8_t cameraSeen = 0;
    int32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;
    OvPresentParameters presentParameters;
    platform::gpu::SurfaceHandle plainDepthSurface, multisampleDepthSurface;
    uint8_t fellBackTo800x600 = 0;
    uint8_t passesShutDown = 0;
    void* window = nullptr;
    uint8_t renderFrameAtCreation = 0;
    uint8_t logosAllowed = 0;
    uint8_t supportsPs30 = 0;
    uint8_t supportsG16R16FTarget = 0;
    uint8_t supportsA16B16G16R16FTarget = 0;
    uint8_t supportsA16B16G16R16FMultisample = 0;
    OvList<OvDisplayMode> displayModes;
    OvList<MultisampleMode> multisampleModes;
    OvString lastError;  // the failure text of the last `Create`
    int32_t windowX = 0, windowY = 0;  // where window mode 2 placed the window last
    OvCameraTransforms cameraTransforms;  // set by `SetCamera`

    OvRenderDeviceLinks links;
    OvDeviceFactory deviceFactory;  // the OpenGL device unless a test sets a recording one

    // ---- State cache -------------------------------------------------------------------------
    struct SamplerCacheEntry
    {
        uint32_t minFilter = 0, magFilter = 0, mipFilter = 0, address = 0;  // 0 = not set yet
    };
    uint8_t stencilEnabled = 0;
    SamplerCacheEntry samplerCache[platform::gpu::kSamplerStages];
    platform::gpu::Rect scissorRect;
    uint8_t scissorEnabled = 0;
    uint8_t fogEnabled = 0;
    uint8_t fogActive = 0;
    float fogStart = 0.0f, fogEnd = 0.0f, fogMin = 0.0f, fogMax = 0.0f;
    float fogColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // ---- Render switches ---------------------------------------------------------------------
    int32_t motionBlurMode = 2;
    float* pixelMotionBlur = nullptr;
    float motionBlurBoost = 1.0f;
    uint8_t wireFrame = 0;  // draws every material as wire frame
    uint8_t refraction = 1;
    uint8_t refractionOverride = 0;
    float* refractionStrength = nullptr;
    float* refractionSpeed = nullptr;
    uint8_t filmGrain = 1;
    float filmGrainStrength = 0.2f;
    float bloomScale = 1.0f;
    int32_t bloomMode = 1;
    uint8_t depthOfField = 1;
    float dofRange = 200.0f, dofFocalDistance = 10.0f, dofMaxBlur = 4.0f;
    float contrast = 0.0f, brightness = 0.0f;
    float ambientColor[4] = {0.05f, 0.05f, 0.05f, 1.0f};
    uint8_t particlesEnabled = 0;
    uint8_t shadows = 1;
    uint8_t flares = 1;
    uint8_t bump = 1;
    uint8_t specular = 1;
    int32_t reflectionQuality = 2;
    int32_t shaderQuality = 1;
    int32_t anisotropy = 1;

private:
    bool Fail(const char* text);
    bool CreatePlatformDevice();
    bool CreateDepthSurfaces();
    void ReleaseDepthSurfaces();
    void ResetStateCache();
    platform::gpu::PresentSettings Settings() const;
    void RenderLogos();
    void SetSharedFloats(const char* name, const float* values, int32_t count);

    std::unique_ptr<platform::gpu::Device> device;
    uint8_t logoOptionRead = 0;
    uint8_t logoOption = 0;
    uint8_t logosFetched = 0;
    OvTexture* logoTextures[2] = {nullptr, nullptr};
};

// The links of the program's device: texture and shader managers, shared effect parameters, logos.
OvRenderDeviceLinks OvManagerLinks();

// The game's window has the keyboard focus.
bool IsApplicationForeground();

// The one render device of the program.
extern OvRenderDevice gRenderDevice;
