/*
 * Owns the graphics device and runs its life, from creation through mode changes and loss to the
 * frame itself and shutdown. Other managers are reached through a table of links, in which an
 * empty entry is simply skipped. A mode change has to go through OnLostDevice, the device's reset
 * and OnResetDevice in that order, because the managers release and rebuild their resources in the
 * outer two steps. The stencil flag and the sampler cache mirror what was sent to the device, so
 * those states should be changed through the helpers here. The back buffer size lives in two
 * globals that several steps read.
 */
#include "Engine/render/OvRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"

namespace gpu = platform::gpu;

// The size in use, not just the size asked for: CreatePlatformDevice overwrites both when it falls
// back to 800 x 600.
int32_t OvBackBufferWidth = 1024;
int32_t OvBackBufferHeight = 768;

OvRenderDevice gRenderDevice(OvManagerLinks());

// Builds the table that ties the device to the managers. The lambdas written here refer to the
// manager globals only when they are called, so building the table does not use those managers
// yet.
OvRenderDeviceLinks OvManagerLinks()
{
    OvRenderDeviceLinks links;
    links.initTextures = [] { return gTextureManager.Initialize(); };
    links.loadSharedShaders = [] { return gShaderManager.LoadSharedHandles(); };
    links.loadDefaultShaders = [] { return gShaderManager.LoadDefaults(); };
    links.shadersLost = [] { gShaderManager.OnLostDevice(); };
    links.shadersReset = [] { gShaderManager.OnResetDevice(); };
    links.setSharedFloats = [](const char* name, const float* values, int32_t count) {
        // Values sent before the shared handles are loaded are dropped. The ambient colour is not
        // lost by this, since SetCamera sends the stored one again.
        if (gShaderManager.sharedHandles)
            gShaderManager.SetShared(name, values, count);
    };
    links.applyFog = [](const float color[4], float start, float end, float minimum, float maximum) {
        gShaderManager.SetFog(color, start, end, minimum, maximum);
    };
    links.fetchTexture = [](const char* name) {
        OvKeepLoadedScope keep(gTextureManager);
        return gTextureManager.GetTexture(name, false, 0, true);
    };
    OvAddMaterialAndMeshLinks(links);
    OvAddCanvasLinks(links);
    OvAddRenderTargetLinks(links);
    OvAddMovieLinks(links);
    OvAddPostProcessLinks(links);
    OvAddRenderPassLinks(links);
    return links;
}

bool IsApplicationForeground() { return platform::system::HasInputFocus(); }

namespace {

// Clamps first, as a value outside 0 to 1 would spill into the neighbouring channels, then rounds
// to the nearest step. The input order is red, green, blue, alpha: {1, 0.5, 0, 1} becomes
// 0xFFFF8000.
uint32_t ColorToArgb(const float color[4])
{
    auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(color[3]) << 24 | channel(color[0]) << 16 | channel(color[1]) << 8 | channel(color[2]);
}

}  // namespace

OvRenderDevice::OvRenderDevice(OvRenderDeviceLinks deviceLinks) : links(std::move(deviceLinks))
{
    LinkConfigValues();
    // The factory is a replaceable function, so another one can be put in before Create;
    // CreatePlatformDevice fails when it is empty.
    deviceFactory = [](void* handle, const gpu::PresentSettings& settings, std::string* error) {
        return gpu::CreateGlDevice(handle, settings, error);
    };
}

OvRenderDevice::~OvRenderDevice() { Shutdown(); }

// The first three members keep the pointer to the configuration value and are read through it when
// needed. The film grain strength is copied here, so a later change of the option does not reach
// it.
void OvRenderDevice::LinkConfigValues()
{
    pixelMotionBlur = OvConfig::GetFloat("cameras.PostProcess.PixelMotionBlur", 0.05f);
    refractionStrength = OvConfig::GetFloat("cameras.PostProcess.RefractionStrength", 3.0f);
    refractionSpeed = OvConfig::GetFloat("cameras.PostProcess.RefractionSpeed", 0.01f);
    filmGrainStrength = *OvConfig::GetFloat("cameras.PostProcess.FilmGrainStrength", 0.2f);
}

bool OvRenderDevice::Fail(const char* text)
{
    lastError = text;
    return false;
}

// ---- Creation --------------------------------------------------------------------------------

bool OvRenderDevice::Create(void* windowHandle, int32_t width, int32_t height, int32_t type, uint32_t quality,
                            bool wantVsync, int32_t mode, int32_t reflection, bool multithreaded)
{
    windowMode = mode;
    multisampleType = type;
    multisampleQuality = quality;
    vsync = wantVsync ? 1 : 0;
    if (created)
        return true;

    lastError = "";
    window = windowHandle;
    // The logo option is read on the first frame of each device life, and its textures fetched anew.
    logoOptionRead = 0;
    logosFetched = 0;
    logoTextures[0] = logoTextures[1] = nullptr;
    OvBackBufferWidth = width;
    OvBackBufferHeight = height;
    aspectRatio = height != 0 ? float(width) / float(height) : 1.0f;
    // These two work as a pair: the flag stays up through the first SetCamera and is taken down by
    // the second.
    projectionRebuild = 1;
    cameraSeen = 0;

    // One thread drives the GL device; movie decoders hand their frames to it, so `multithreaded`
    // asks for nothing more here.
    (void)multithreaded;
    if (!CreatePlatformDevice())
        return false;

    EnumDisplayModes();
    if (windowMode == 0)
        platform::system::ShowCursor(false);

    // The capabilities can be read only now that the device exists; the formats and limits below
    // depend on them.
    const gpu::Caps& caps = device->GetCaps();
    if (!caps.depthStencilD24S8)
        return Fail(OvRenderDeviceErrors::NoD24S8);
    if (!CreateDepthSurfaces())
        return Fail(OvRenderDeviceErrors::CannotCreateDepthStencil);
    // A GL 3.3 core device always runs fragment programs of at least that level.
    supportsPs30 = caps.pixelShader30 ? 1 : 0;
    // Each flag requires the one before it, so a device without the G16R16F target is treated as
    // having no A16B16G16R16F target either.
    supportsG16R16FTarget = supportsPs30 && caps.targetG16R16F ? 1 : 0;
    supportsA16B16G16R16FTarget = supportsG16R16FTarget && caps.targetA16B16G16R16F ? 1 : 0;
    supportsA16B16G16R16FMultisample = 0;
    // One sample count with at least one quality level is enough to set the flag.
    if (supportsA16B16G16R16FTarget)
        for (const gpu::MultisampleLevels& levels : caps.multisampleA16B16G16R16F)
            if (levels.qualityLevels > 0)
                supportsA16B16G16R16FMultisample = 1;

    clearColor = 0xFF000000u;
    // Set before the links run: RenderFrame returns early while this is 0, and Shutdown needs it
    // to release the device if a later step fails.
    created = 1;
    passesShutDown = 0;
    ResetStateCache();

    if (links.initTextures && !links.initTextures())
        return false;
    if (links.loadSharedShaders && !links.loadSharedShaders())
        return false;
    if (links.initCanvas && !links.initCanvas())
        return false;
    // At this point textures, shared shader handles and canvas are ready, which lets a first frame
    // appear before the remaining shaders, materials and meshes are loaded.
    if (renderFrameAtCreation)
        RenderFrame();
    if (links.loadDefaultShaders && !links.loadDefaultShaders())
        return false;
    if (links.initMaterials && !links.initMaterials())
        return false;
    if (links.initMeshes && !links.initMeshes())
        return false;
    if (links.initRenderers)
        links.initRenderers(reflection);
    SetReflectionQuality(reflection);
    // This link and initRenderers have no result that is checked, so unlike the steps above they
    // cannot make the creation fail.
    if (links.initPostProcessing)
        links.initPostProcessing();
    return true;
}

// Tries the requested mode first and then 800 x 600 without multisampling. Only when both are
// refused does it report an error.
bool OvRenderDevice::CreatePlatformDevice()
{
    if (!deviceFactory)
        return Fail(OvRenderDeviceErrors::InvalidVersion);
    BuildPresentParameters();
    std::string error;
    device = deviceFactory(window, Settings(), &error);
    if (!device)
    {
        OvDebugTrace("render device: %s; trying 800 x 600 without multisampling\n", error.c_str());
        presentParameters.width = 800;
        presentParameters.height = 600;
        presentParameters.multisampleType = 0;
        presentParameters.multisampleQuality = 0;
        multisampleType = 0;
        multisampleQuality = 0;
        fellBackTo800x600 = 1;
        device = deviceFactory(window, Settings(), &error);
        if (!device)
        {
            OvDebugTrace("render device: %s\n", error.c_str());
            return Fail(OvRenderDeviceErrors::CannotCreateDevice);
        }
        // The globals have to follow the fallback, because the depth surfaces are created from
        // them and must match the back buffer.
        OvBackBufferWidth = 800;
        OvBackBufferHeight = 600;
        // The picture would be stretched if the aspect kept the size that was refused.
        aspectRatio = 800.0f / 600.0f;
    }
    // The multisampling could only be checked against the device's own caps: drop what it refuses.
    const int32_t requested = presentParameters.multisampleType;
    BuildPresentParameters();
    // Resets when the capabilities ruled the request out, for example 4 samples asked and no level
    // offered, which leaves 0, or when the device came up with another sample count than
    // requested.
    if (presentParameters.multisampleType != requested || device->Settings().multisampleSamples != requested)
        device->Reset(Settings());
    return true;
}

// Only size, sample count and vsync reach the platform device; the multisample quality and the
// windowed flag stay on this side.
gpu::PresentSettings OvRenderDevice::Settings() const
{
    gpu::PresentSettings settings;
    settings.width = presentParameters.width;
    settings.height = presentParameters.height;
    settings.multisampleSamples = presentParameters.multisampleType;
    settings.vsync = presentParameters.vsync != 0;
    return settings;
}

const gpu::Caps* OvRenderDevice::GetDeviceCaps() const { return device ? &device->GetCaps() : nullptr; }

void OvRenderDevice::BuildPresentParameters()
{
    presentParameters = OvPresentParameters{};
    presentParameters.width = OvBackBufferWidth;
    presentParameters.height = OvBackBufferHeight;
    // Has to come before the two copies below, since it may set type and quality to 0.
    ValidateMultisample();
    presentParameters.multisampleType = multisampleType;
    presentParameters.multisampleQuality = multisampleQuality;
    presentParameters.windowed = windowMode != 0 ? 1 : 0;
    presentParameters.vsync = vsync;
}

void OvRenderDevice::ValidateMultisample()
{
    // Before the device exists its caps are unknown: the request stands until creation checks it.
    if (multisampleType <= 0 || !device)
    {
        if (multisampleType <= 0)
            multisampleType = 0, multisampleQuality = 0;
        return;
    }
    // The quality is an index below the number of levels: with 4 levels 0 to 3 are valid, and a
    // quality of 4 turns multisampling off altogether instead of being lowered.
    const int levels = device->GetCaps().QualityLevels(multisampleType);
    if (levels <= 0 || multisampleQuality >= uint32_t(levels))
    {
        multisampleType = 0;
        multisampleQuality = 0;
    }
}

// Tests a mode without touching the current settings. The HDR mark also needs the target support
// flags, which Create fills in after the device exists.
bool OvRenderDevice::CheckMultisampleMode(MultisampleMode& mode)
{
    if (!device)
        return false;
    const gpu::Caps& caps = device->GetCaps();
    const int levels = caps.QualityLevels(mode.type);
    if (levels <= 0 || mode.quality >= uint32_t(levels))
        return false;
    mode.hdrCapable = supportsA16B16G16R16FTarget && caps.A16B16G16R16FQualityLevels(mode.type) > 0 ? 1 : 0;
    return true;
}

void OvRenderDevice::EnumMultisampleModes()
{
    // Type is the sample count and quality the level within it, so "8x (4x2)" needs a device with
    // at least 3 levels for 4 samples and "16x (4x4)" one with at least 5.
    static const struct
    {
        int32_t type;
        uint32_t quality;
        const char* name;
    } kModes[] = {{2, 0, "2x"}, {4, 0, "4x"}, {4, 2, "8x (4x2)"}, {4, 4, "16x (4x4)"}};
    multisampleModes.RecycleAll();
    for (const auto& entry : kModes)
    {
        MultisampleMode mode;
        mode.type = entry.type;
        mode.quality = entry.quality;
        mode.name = entry.name;
        // Modes the device refuses are left out, so an index into the list is not an index into
        // the table.
        if (CheckMultisampleMode(mode))
            multisampleModes.PushBack(mode);
    }
}

void OvRenderDevice::EnumDisplayModes()
{
    displayModes.RecycleAll();
    if (!device)
        return;
    for (const gpu::DisplayMode& mode : device->DisplayModes())
    {
        // Modes narrower than 640 are not offered.
        if (mode.width < 640)
            continue;
        // Only the last stored entry is compared, so repeats are merged when they follow one
        // another: 800 x 600, 800 x 600, 1024 x 768 gives two entries.
        if (!displayModes.IsEmpty() && displayModes.Back().width == mode.width &&
            displayModes.Back().height == mode.height)
            continue;
        displayModes.PushBack(OvDisplayMode{mode.width, mode.height});
    }
}

// Creates one surface without multisampling for off-screen targets and one with the back buffer's
// sample count, and makes the second current. Both take the back buffer's size, so the globals
// must be final before this runs.
bool OvRenderDevice::CreateDepthSurfaces()
{
    plainDepthSurface = device->CreateDepthStencilSurface(OvBackBufferWidth, OvBackBufferHeight, 0);
    multisampleDepthSurface = device->CreateDepthStencilSurface(OvBackBufferWidth, OvBackBufferHeight, multisampleType);
    if (!plainDepthSurface || !multisampleDepthSurface)
        return false;
    device->SetDepthStencilSurface(multisampleDepthSurface);
    return true;
}

void OvRenderDevice::ReleaseDepthSurfaces()
{
    if (!device)
        return;
    // Unbound first, so that the device does not keep using a surface that is about to be
    // destroyed.
    device->SetDepthStencilSurface({});
    device->DestroySurface(plainDepthSurface);
    device->DestroySurface(multisampleDepthSurface);
    plainDepthSurface = {};
    multisampleDepthSurface = {};
}

// Belongs after every creation or reset of the device: the remembered states describe the device
// before it, and helpers that trust them would leave out calls that are needed.
void OvRenderDevice::ResetStateCache()
{
    stencilEnabled = 1;  // forces the state out
    DisableStencil();
    ClearSamplerCache();
    SetAlphaBlend(false);
    SetRenderState(gpu::RenderState::ZEnable, 1);
}

// ---- Mode changes and loss ---------------------------------------------------------------------

void OvRenderDevice::CentredWindowPosition(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height,
                                           int32_t& x, int32_t& y)
{
    // A 1024 x 768 window on a 1920 x 1080 screen goes to 448, 156. A window larger than the
    // screen gets negative coordinates.
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
}

// Releases what depends on the device, stores the new settings, resets and rebuilds. Without a
// device it returns false and stores nothing.
bool OvRenderDevice::ChangeMode(int32_t width, int32_t height, int32_t type, uint32_t quality, bool wantVsync,
                                int32_t mode)
{
    if (!device)
        return false;
    // Must come before the settings change and before the reset, while the resources of the old
    // mode can still be released.
    OnLostDevice();
    OvBackBufferWidth = width;
    OvBackBufferHeight = height;
    multisampleType = type;
    multisampleQuality = quality;
    vsync = wantVsync ? 1 : 0;
    windowMode = mode;
    aspectRatio = height != 0 ? float(width) / float(height) : 1.0f;
    projectionRebuild = 1;
    cameraSeen = 0;
    if (windowMode == 2)
    {
        const platform::system::Size screen = platform::system::GetDesktopSize();
        CentredWindowPosition(screen.width, screen.height, width, height, windowX, windowY);
        // The window layer centres a window of that size on the primary display.
        if (platform::system::HasWindow())
            platform::system::SetWindowMode(platform::system::WindowMode::Centred, width, height);
    }
    BuildPresentParameters();
    // On failure the lost flag set by OnLostDevice stays up, so RenderFrame draws nothing and
    // CheckDeviceLost tries the same settings again.
    if (!device->Reset(Settings()))
        return false;
    OnResetDevice();
    lost = 0;
    justReset = 1;
    return true;
}

// Returns 0 when there is nothing to recover or the recovery worked, and 2 while the device still
// refuses the reset.
int32_t OvRenderDevice::CheckDeviceLost()
{
    // Marks a reset only until the next call: the flag raised by ChangeMode or by a recovery below
    // is cleared here.
    justReset = 0;
    if (!device)
        return 0;
    if (!lost)
        return 0;
    // Left lost by a reset the driver refused: try the same parameters again.
    if (!device->Reset(Settings()))
        return 2;
    OnResetDevice();
    lost = 0;
    justReset = 1;
    return 0;
}

namespace {
// Calling an empty std::function throws, so links and callbacks that nobody has filled in are
// skipped.
void Call(const std::function<void()>& function)
{
    if (function)
        function();
}
}  // namespace

// Lets every holder of device resources release them before a reset. OnResetDevice is the
// counterpart, and a link added to one usually needs its partner in the other.
void OvRenderDevice::OnLostDevice()
{
    // Raised first, so a RenderFrame started from one of the callbacks returns without drawing.
    lost = 1;
    Call(lostCallback);
    ReleaseDepthSurfaces();
    Call(links.canvasLost);
    Call(links.shadersLost);
    Call(links.renderTargetsRelease);
    Call(links.postProcessingRelease);
    Call(links.passesLost);
    Call(links.moviesLost);
}

// Depth surfaces and default states come back before the managers are told, as their rebuilding
// may rely on them. Missing depth surfaces are only traced, and the rest of the rebuild goes on.
void OvRenderDevice::OnResetDevice()
{
    Call(resetCallback);
    if (device && !CreateDepthSurfaces())
        OvDebugTrace("render device: cannot create the depth-stencil surfaces after a reset\n");
    ResetStateCache();
    Call(links.canvasReset);
    Call(links.shadersReset);
    Call(links.renderTargetsRecreate);
    // The same link as in Create, so the chain is built afresh for the new back buffer size.
    Call(links.initPostProcessing);
    Call(links.passesReset);
    Call(links.moviesReset);
}

// Also runs from the destructor; the created flag makes a second call do nothing.
void OvRenderDevice::Shutdown()
{
    if (!created)
        return;
    if (!passesShutDown)
    {
        // Set before the call, so the passes are shut down at most once for each created device.
        passesShutDown = 1;
        Call(links.passesShutdown);
    }
    Call(links.moviesClose);
    Call(links.postProcessingRelease);
    Call(links.canvasRelease);
    ReleaseDepthSurfaces();
    // Comes after the links and the depth surfaces, which still need the device to release what
    // they hold.
    device.reset();
    created = 0;
}

// ---- Frame -----------------------------------------------------------------------------------

void OvRenderDevice::RenderFrame()
{
    // Nothing is drawn between a loss and a successful reset, when depth surfaces and targets do
    // not exist.
    if (!created || lost || !device)
        return;
    // A link can replace the focus test. Without focus the whole frame is skipped, including the
    // present.
    if (!(links.isForeground ? links.isForeground() : IsApplicationForeground()))
        return;
    // Set anew for each frame, because UsePlainDepthSurface switches it off for off-screen work.
    SetRenderState(gpu::RenderState::MultisampleAntialias, multisampleType > 0 ? 1 : 0);
    if (clearEachFrame)
        device->Clear(true, clearColor, true, 1.0f, true, 0);
    // Textures bound during the last frame are released from all stages, so none of them is still
    // being sampled when it becomes a render target.
    for (int stage = 0; stage < gpu::kSamplerStages; ++stage)
        device->SetTexture(stage, {});
    // Sections for the frame-time benchmark; on a software rasterizer the pixels are paid for
    // where the pending draws are flushed (a target change, the present).
    {
        OvProfileScope section(201, "Render Callback");
        Call(links.uiBackLayer);
        if (renderCallback)
        {
            Call(links.canvasBegin);
            renderCallback();
            // Flushed before the next UI layers are called, so what the callback put on the canvas
            // ends up beneath them.
            Call(links.canvasFlush);
        }
    }
    {
        OvProfileScope section(202, "UI Layers");
        Call(links.uiMiddleLayer);
        Call(links.uiFrontLayer);
        RenderLogos();
    }
    // This scope has no block of its own and ends with the function, so it measures the present
    // alone.
    OvProfileScope section(203, "Present");
    device->Present();
}

void OvRenderDevice::RenderLogos()
{
    if (!logoOptionRead)
    {
        // Marked as read before the lookup, so the option costs one lookup per Create and a later
        // change waits for the next one.
        logoOptionRead = 1;
        logoOption = *OvConfig::GetBool("build.Options.RenderMorvantaAndBrenxLogos", false);
    }
    if (!logosAllowed || !logoOption)
        return;
    if (!logosFetched && links.fetchTexture)
    {
        // Set before fetching, so a missing logo texture is not searched for again in every frame.
        logosFetched = 1;
        logoTextures[0] = links.fetchTexture("Ingame.Misc.MorvantaLogo");
        logoTextures[1] = links.fetchTexture("Ingame.Misc.BrenxLogo");
    }
    if (!links.canvasDrawQuad)
        return;
    // Both sides follow the width, so the logos keep their shape on any screen.
    const float width = std::trunc(float(OvBackBufferWidth) / 1024.0f * 256.0f);
    // Truncated to whole pixels: a width of 1366 gives 341 by 170, and 1280 gives 320 by 160.
    const float height = std::trunc(float(OvBackBufferWidth) / 1024.0f * 128.0f);
    Call(links.canvasFlush);
    links.canvasDrawQuad(logoTextures[0], 0.0f, 0.0f, width, height, 0x80FFFFFFu, 1);
    // Placed by subtracting its size from the back buffer's, which puts it in the lower right
    // corner; the first logo sits in the upper left.
    links.canvasDrawQuad(logoTextures[1], float(OvBackBufferWidth) - width, float(OvBackBufferHeight) - height, width,
                         height, 0x80FFFFFFu, 1);
    Call(links.canvasFlush);
}

// ---- State helpers ---------------------------------------------------------------------------

void OvRenderDevice::SetRenderState(gpu::RenderState state, uint32_t value)
{
    // Without a device the call has no effect, so the helpers built on it can run before creation.
    // ResetStateCache sends the basic states once a device exists.
    if (device)
        device->SetRenderState(state, value);
}

void OvRenderDevice::SetAlphaBlend(bool on) { SetRenderState(gpu::RenderState::AlphaBlendEnable, on ? 1 : 0); }

// A reference of zero or below turns the test off. Otherwise equality passes: with 128, a pixel of
// alpha 128 is kept and one of 127 is dropped.
void OvRenderDevice::SetAlphaTest(int32_t reference)
{
    if (reference > 0)
    {
        SetRenderState(gpu::RenderState::AlphaTestEnable, 1);
        SetRenderState(gpu::RenderState::AlphaRef, uint32_t(reference));
        SetRenderState(gpu::RenderState::AlphaFunc, uint32_t(gpu::Compare::GreaterEqual));
    }
    else
        SetRenderState(gpu::RenderState::AlphaTestEnable, 0);
}

// The flag filters out repeated calls. Sending StencilEnable through SetRenderState directly would
// leave the flag wrong and the next call here without effect.
void OvRenderDevice::EnableStencil()
{
    if (stencilEnabled)
        return;
    stencilEnabled = 1;
    SetRenderState(gpu::RenderState::StencilEnable, 1);
}

void OvRenderDevice::DisableStencil()
{
    if (!stencilEnabled)
        return;
    stencilEnabled = 0;
    SetRenderState(gpu::RenderState::StencilEnable, 0);
}

void OvRenderDevice::ClearSamplerCache()
{
    for (SamplerCacheEntry& entry : samplerCache)
        entry = SamplerCacheEntry{};
}

// A kind of 0 leaves that half of the stage's state untouched, so filter and addressing can be set
// separately. States equal to the cached ones are not sent.
void OvRenderDevice::SetSampler(int32_t stage, int32_t filterKind, int32_t addressKind)
{
    if (stage < 0 || stage >= gpu::kSamplerStages)
    {
        OvDebugTrace("SetSampler: stage %d out of range\n", stage);
        return;
    }
    if (!device)
        return;
    SamplerCacheEntry& cache = samplerCache[stage];
    // Updates the cache and the device together and reports whether anything was sent; the
    // anisotropy below depends on that answer.
    auto send = [&](uint32_t& cached, gpu::SamplerState state, uint32_t value) {
        if (cached == value)
            return false;
        cached = value;
        device->SetSamplerState(stage, state, value);
        return true;
    };
    if (filterKind != 0)
    {
        const auto point = uint32_t(gpu::TextureFilter::Point);
        const auto linear = uint32_t(gpu::TextureFilter::Linear);
        const auto anisotropic = uint32_t(gpu::TextureFilter::Anisotropic);
        // Kind 1 uses point filtering throughout. Kind 2 uses point for minification and linear
        // for the rest, kind 3 anisotropic minification when `anisotropy` is above 0, and other
        // kinds linear throughout.
        const uint32_t magnification = filterKind == 1 ? point : linear;
        uint32_t minification = linear;
        if (filterKind == 1 || filterKind == 2)
            minification = point;
        else if (filterKind == 3 && anisotropy > 0)
            minification = anisotropic;
        send(cache.magFilter, gpu::SamplerState::MagFilter, magnification);
        send(cache.mipFilter, gpu::SamplerState::MipFilter, magnification);
        // The anisotropy level goes out only together with a newly sent anisotropic filter.
        if (send(cache.minFilter, gpu::SamplerState::MinFilter, minification) && minification == anisotropic)
            device->SetSamplerState(stage, gpu::SamplerState::MaxAnisotropy, uint32_t(anisotropy));
    }
    if (addressKind != 0)
    {
        // Kind 1 clamps and kind 3 uses the border; the other non-zero kinds, 2 included, wrap.
        gpu::TextureAddress address = gpu::TextureAddress::Wrap;
        if (addressKind == 1)
            address = gpu::TextureAddress::Clamp;
        else if (addressKind == 3)
            address = gpu::TextureAddress::Border;
        if (cache.address != uint32_t(address))
        {
            cache.address = uint32_t(address);
            device->SetSamplerState(stage, gpu::SamplerState::AddressU, uint32_t(address));
            device->SetSamplerState(stage, gpu::SamplerState::AddressV, uint32_t(address));
            device->SetSamplerState(stage, gpu::SamplerState::AddressW, uint32_t(address));
            // The border colour matters only in this mode. Zero makes samples outside the texture
            // black with no alpha.
            if (address == gpu::TextureAddress::Border)
                device->SetSamplerState(stage, gpu::SamplerState::BorderColor, 0);
        }
    }
}

// Only stores the values. EnableFog passes them to the render states and ApplyFogToShaders to the
// shaders, so a change is not visible until those run.
void OvRenderDevice::SetFog(bool enabled, const float color[4], float start, float end, float minimum, float maximum)
{
    fogEnabled = enabled ? 1 : 0;
    fogActive = fogEnabled;
    for (int i = 0; i < 4; ++i)
        fogColor[i] = color[i];
    fogStart = start;
    fogEnd = end;
    fogMin = minimum;
    fogMax = maximum;
}

void OvRenderDevice::SetSharedFloats(const char* name, const float* values, int32_t count)
{
    if (links.setSharedFloats)
        links.setSharedFloats(name, values, count);
}

void OvRenderDevice::ApplyFogToShaders()
{
    if (links.applyFog)
        links.applyFog(fogColor, fogStart, fogEnd, fogMin, fogMax);
}

// Restores the fog as SetFog left it, so this keeps fog off when the stored setting is off.
void OvRenderDevice::EnableFog()
{
    fogActive = fogEnabled;
    SetRenderState(gpu::RenderState::FogEnable, fogEnabled);
    // Render states carry 32-bit integers, so the floats travel as their bit patterns: 1.0 is sent
    // as 0x3F800000.
    SetRenderState(gpu::RenderState::FogStart, gpu::FloatBits(fogStart));
    SetRenderState(gpu::RenderState::FogEnd, gpu::FloatBits(fogEnd));
    SetRenderState(gpu::RenderState::FogColor, ColorToArgb(fogColor));
}

void OvRenderDevice::DisableFog()
{
    SetRenderState(gpu::RenderState::FogEnable, 0);
    // Only the current state is cleared; fogEnabled keeps the setting for the next EnableFog.
    fogActive = 0;
}

void OvRenderDevice::SetScissor(const gpu::Rect& rect)
{
    // At least 1, because std::clamp requires its upper bound not to lie below its lower one,
    // which a size of 0 would break.
    const int32_t width = std::max(OvBackBufferWidth, 1);
    const int32_t height = std::max(OvBackBufferHeight, 1);
    gpu::Rect clamped;
    clamped.left = std::clamp(rect.left, 0, width - 1);
    // Clamped from the left edge on, so the rectangle never turns inside out. At a width of 1024,
    // edges of -10 and 2000 become 0 and 1023.
    clamped.right = std::clamp(rect.right, clamped.left, width - 1);
    clamped.top = std::clamp(rect.top, 0, height - 1);
    clamped.bottom = std::clamp(rect.bottom, clamped.top, height - 1);
    scissorRect = clamped;
    scissorEnabled = 1;
    if (device)
        device->SetScissorRect(clamped);
    SetRenderState(gpu::RenderState::ScissorTestEnable, 1);
}

void OvRenderDevice::DisableScissor()
{
    SetRenderState(gpu::RenderState::ScissorTestEnable, 0);
    scissorEnabled = 0;
}

// For drawing into targets without multisampling, as the depth surface must have the same sample
// count as the colour target. UseMultisampleDepthSurface undoes it, and the two should be called
// in pairs.
void OvRenderDevice::UsePlainDepthSurface()
{
    if (!device)
        return;
    device->SetDepthStencilSurface(plainDepthSurface);
    if (multisampleType > 0)
        SetRenderState(gpu::RenderState::MultisampleAntialias, 0);
}

void OvRenderDevice::UseMultisampleDepthSurface()
{
    if (!device)
        return;
    if (multisampleType > 0)
        SetRenderState(gpu::RenderState::MultisampleAntialias, 1);
    device->SetDepthStencilSurface(multisampleDepthSurface);
}

void OvRenderDevice::SetRenderTarget(int32_t index, gpu::SurfaceHandle surface)
{
    if (device)
        device->SetRenderTarget(index, surface);
}

gpu::SurfaceHandle OvRenderDevice::GetRenderTarget() const
{
    return device ? device->GetRenderTarget(0) : gpu::SurfaceHandle{};
}

void OvRenderDevice::RestoreRenderTarget(gpu::SurfaceHandle surface) { SetRenderTarget(0, surface); }

void OvRenderDevice::SetTexture(int32_t stage, const OvTexture* texture)
{
    // A null texture clears the stage by binding an empty handle.
    SetRawTexture(stage, texture ? texture->DeviceTexture() : gpu::TextureHandle{});
}

void OvRenderDevice::SetRawTexture(int32_t stage, gpu::TextureHandle texture)
{
    if (device)
        device->SetTexture(stage, texture);
}

void OvRenderDevice::Clear(bool target, uint32_t color, bool depth, float z, bool stencil, uint32_t value)
{
    // A call that asks for nothing to be cleared ends here and does not reach the device.
    if (!device || (!target && !depth && !stencil))
        return;
    device->Clear(target, color, depth, z, stencil, value);
}

// Keeps a copy besides sending it, which SetCamera sends again and the reflection pass saves and
// restores around its own drawing.
void OvRenderDevice::SetAmbientColor(float r, float g, float b, float a)
{
    ambientColor[0] = r;
    ambientColor[1] = g;
    ambientColor[2] = b;
    ambientColor[3] = a;
    SetSharedFloats("AmbientColor", ambientColor, 4);
}

void OvRenderDevice::SetReflectionQuality(int32_t quality)
{
    reflectionQuality = quality;
    if (links.reflectionQualityChanged)
        links.reflectionQualityChanged(quality);
}

// Stores the camera and sends the shared values that can change from frame to frame. A null camera
// or a missing device leaves everything as it was.
void OvRenderDevice::SetCamera(const OvCameraTransforms* camera)
{
    if (!device || !camera)
        return;
    DisableStencil();
    // Copied, so the caller's structure does not have to outlive the call.
    cameraTransforms = *camera;
    if (links.setSharedFloats)
    {
        // The name is looked up on the first call only; the value is read through the pointer each
        // time.
        static const float* globalBloomScale = OvConfig::GetFloat("game.Render.GlobalBloomScale", 1.0f);
        const float elapsed = links.totalTime ? links.totalTime() : 0.0f;
        const float bloom = bloomScale * *globalBloomScale;
        const float resolution[2] = {float(OvBackBufferWidth), float(OvBackBufferHeight)};
        SetSharedFloats("ElapsedTime", &elapsed, 1);
        SetSharedFloats("AmbientColor", ambientColor, 4);
        SetSharedFloats("BloomScale", &bloom, 1);
        SetSharedFloats("ResWidth", &resolution[0], 1);
        SetSharedFloats("ResHeight", &resolution[1], 1);
        if (refraction)
        {
            // Scaled by the screen height: the default strength of 3 at height 768 sends about
            // 0.0039. The lower limit of 1 prevents a division by zero.
            const float strength = *refractionStrength / float(std::max(OvBackBufferHeight, 1));
            SetSharedFloats("RefractionStrength", &strength, 1);
            SetSharedFloats("RefractionSpeed", refractionSpeed, 1);
        }
    }
    // The first camera after a mode change rebuilds every projection for one frame.
    if (cameraSeen)
        projectionRebuild = 0;
    // After Create or ChangeMode the first call only sets this and leaves projectionRebuild at 1;
    // the second call then clears it.
    cameraSeen = 1;
}

void OvRenderDevice::MatrixLookAt(OvMatrix& out, const OvVector3& eye, const OvVector3& target,
                                  const OvVector3& up) const
{
    OvMatrixLookAtLH(out, eye, target, up);
}

void OvRenderDevice::MatrixPerspective(OvMatrix& out, float fieldOfView, float zNear, float zFar, float aspect) const
{
    // An aspect of 0 stands for the back buffer's own, about 1.333 at 1024 x 768. Square views
    // such as the reflection cube's have to pass 1.
    OvMatrixPerspectiveFovLH(out, fieldOfView, aspect == 0.0f ? aspectRatio : aspect, zNear, zFar);
}
