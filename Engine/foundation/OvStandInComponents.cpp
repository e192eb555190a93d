/*
 * Runs a bare render device and a simple physics clock behind the engine's component interfaces,
 * both held in one static object. Create must succeed before RenderFrame or ChangeMode do any
 * work, and Shutdown closes that gate again. The GPU device is optional: without a native window
 * the same callbacks and counters run, but nothing is cleared or presented.
 */
#include "Engine/foundation/OvStandInComponents.h"

#include "Engine/foundation/OvAppWindow.h"

#include <string>

#include "platform/gpu/Device.h"
#include "platform/system/System.h"

OvStandInComponents& OvStandInComponents::Get()
{
    static OvStandInComponents components;
    return components;
}

// ---- Render device ---------------------------------------------------------------------------

namespace
{
platform::gpu::PresentSettings PresentSettingsOf(int32_t width, int32_t height, int32_t multisampleType, bool vsync)
{
    platform::gpu::PresentSettings settings;
    settings.width = width;
    settings.height = height;
    settings.multisampleSamples = multisampleType;
    settings.vsync = vsync;
    return settings;
}
}  // namespace

OvStandInRenderDevice::OvStandInRenderDevice() = default;
OvStandInRenderDevice::~OvStandInRenderDevice() = default;

bool OvStandInRenderDevice::Create(const OvRenderDeviceStart& start, OvString& lastError)
{
    windowMode = start.windowMode;
    vsync = start.vsync;
    // A repeated call takes over the window mode and vsync as fields and succeeds, without
    // touching the GPU device or the back buffer size.
    if (created)
        return true;
    if (!start.window || !start.window->Exists() || start.width <= 0 || start.height <= 0)
    {
        lastError = "Error: Cannot create DirectX device";
        return false;
    }
    if (void* window = platform::system::GetNativeWindow().handle)
    {
        std::string error;
        gpu = platform::gpu::CreateGlDevice(
            window, PresentSettingsOf(start.width, start.height, start.multisampleType, start.vsync), &error);
        if (!gpu)
        {
            lastError = "Error: Cannot create DirectX device";
            return false;
        }
    }
    backBufferWidth = start.width;
    backBufferHeight = start.height;
    clearColor = 0xFF000000u;
    // Must be set before the first frame, since RenderFrame returns at once while it is false.
    created = true;
    if (renderFrameAtCreation)
        RenderFrame();
    return true;
}

void OvStandInRenderDevice::Shutdown()
{
    gpu.reset();
    created = false;
}

int32_t OvStandInRenderDevice::CheckDeviceLost()
{
    return created ? Usable : Failed;
}

// The layers are drawn from back to front around the game's own callback, so a later one can cover
// an earlier one. Present comes last.
void OvStandInRenderDevice::RenderFrame()
{
    if (!created)
        return;
    if (gpu && clearEachFrame)
        gpu->Clear(true, clearColor, true, 1.0f, true, 0);
    if (renderBackLayer)
        renderBackLayer();
    if (renderCallback)
        renderCallback();
    if (renderMiddleLayer)
        renderMiddleLayer();
    if (renderFrontLayer)
        renderFrontLayer();
    if (gpu)
        gpu->Present();
    ++framesRendered;
}

bool OvStandInRenderDevice::ChangeMode(int32_t width, int32_t height, int32_t multisampleType,
                                       int32_t multisampleQuality, bool newVsync, int32_t newWindowMode)
{
    if (!created || width <= 0 || height <= 0)
        return false;
    // The GPU reset goes first: when it fails, the size, vsync and window mode still describe the
    // old state and no callback runs.
    if (gpu && !gpu->Reset(PresentSettingsOf(width, height, multisampleType, newVsync)))
        return false;
    backBufferWidth = width;
    backBufferHeight = height;
    vsync = newVsync;
    windowMode = newWindowMode;
    // Both callbacks run after the reset and already find the new size in the fields.
    if (lostCallback)
        lostCallback();
    if (resetCallback)
        resetCallback();
    return true;
}

// ---- Physics ---------------------------------------------------------------------------------

bool OvStandInPhysics::Init(const OvVector3& sceneGravity, OvString& lastError)
{
    gravity = sceneGravity;
    started = true;
    return true;
}

void OvStandInPhysics::BeginStep(float seconds)
{
    stepSeconds = seconds;
    stepping = true;
}

void OvStandInPhysics::EndStep()
{
    // Time advances only for a step that was begun, so a second EndStep adds nothing.
    if (stepping)
        simulatedTime += stepSeconds;
    stepping = false;
}
