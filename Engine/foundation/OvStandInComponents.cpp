#include "Engine/foundation/OvStandInComponents.h"

#include "Engine/foundation/OvAppWindow.h"

OvStandInComponents& OvStandInComponents::Get()
{
    static OvStandInComponents components;
    return components;
}

// ---- Render device ---------------------------------------------------------------------------

bool OvStandInRenderDevice::Create(const OvRenderDeviceStart& start, OvString& lastError)
{
    windowMode = start.windowMode;
    vsync = start.vsync;
    if (created)
        return true;
    if (!start.window || !start.window->Exists() || start.width <= 0 || start.height <= 0)
    {
        lastError = "Error: Cannot create DirectX device";
        return false;
    }
    backBufferWidth = start.width;
    backBufferHeight = start.height;
    clearColor = 0xFF000000u;
    created = true;
    if (renderFrameAtCreation)
        RenderFrame();
    return true;
}

int32_t OvStandInRenderDevice::CheckDeviceLost()
{
    return created ? Usable : Failed;
}

void OvStandInRenderDevice::RenderFrame()
{
    if (!created)
        return;
    if (renderBackLayer)
        renderBackLayer();
    if (renderCallback)
        renderCallback();
    if (renderMiddleLayer)
        renderMiddleLayer();
    if (renderFrontLayer)
        renderFrontLayer();
    ++framesRendered;
}

bool OvStandInRenderDevice::ChangeMode(int32_t width, int32_t height, int32_t multisampleType,
                                       int32_t multisampleQuality, bool newVsync, int32_t newWindowMode)
{
    if (!created || width <= 0 || height <= 0)
        return false;
    backBufferWidth = width;
    backBufferHeight = height;
    vsync = newVsync;
    windowMode = newWindowMode;
    if (lostCallback)
        lostCallback();
    if (resetCallback)
        resetCallback();
    return true;
}

// ---- Physics ---------------------------------------------------------------------------------

bool OvStandInPhysics::Init(const OvGravity& sceneGravity, OvString& lastError)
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
    if (stepping)
        simulatedTime += stepSeconds;
    stepping = false;
}
