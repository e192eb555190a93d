/*
 * Passes the engine's device calls on to the OvRenderDevice it holds by reference, which is
 * gRenderDevice for the shared instance. Around them it turns the engine's window into a native
 * handle, reports errors, keeps the crash report's video card in step with the device and releases
 * the managers' resources in a fixed order.
 */
#include "game/app/CRenderDeviceComponent.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"

namespace gpu = platform::gpu;

CRenderDeviceComponent& CRenderDeviceComponent::Get()
{
    static CRenderDeviceComponent component(gRenderDevice);
    return component;
}

bool CRenderDeviceComponent::Create(const OvRenderDeviceStart& start, OvString& lastError)
{
    // A missing window, or one not yet created, gives a null handle.
    void* handle = start.window && start.window->Exists() ? platform::system::GetNativeWindow().handle : nullptr;
    const bool created =
        device.Create(handle, start.width, start.height, start.multisampleType, uint32_t(start.multisampleQuality),
                      start.vsync, start.windowMode, start.reflectionQuality, start.multithreaded);
    // Copied before the result is tested, so the caller's text is replaced on success as well.
    lastError = device.lastError;
    if (!created)
    {
        // Failure without a text would leave no trace, so it is at least written to the debug
        // output.
        if (lastError.IsEmpty())
            OvDebugTrace("render device: a manager of the renderer failed to start\n");
        return false;
    }
    // Without capabilities the crash report simply gets no card, and creation still succeeds.
    if (const gpu::Caps* caps = device.GetDeviceCaps())
        platform::crash::SetVideoCard(
            platform::crash::VideoCard{caps->vendor, caps->renderer, caps->version, caps->videoDriver});
    return true;
}

int32_t CRenderDeviceComponent::CheckDeviceLost()
{
    return device.CheckDeviceLost();
}

void CRenderDeviceComponent::RenderFrame()
{
    device.RenderFrame();
}

bool CRenderDeviceComponent::ChangeMode(int32_t width, int32_t height, int32_t multisampleType,
                                        int32_t multisampleQuality, bool vsync, int32_t windowMode)
{
    return device.ChangeMode(width, height, multisampleType, uint32_t(multisampleQuality), vsync, windowMode);
}

void CRenderDeviceComponent::ReleaseResources()
{
    // Everything goes, persistent resources included: targets first, then what uses textures.
    gRenderTargetManager.DeleteAll();
    gMeshManager.ReleaseAll(true);
    gMaterialManager.ReleaseAll(true);
    gShaderManager.ReleaseAll();
    gTextureManager.ReleaseAll(true);
}

void CRenderDeviceComponent::Shutdown()
{
    device.Shutdown();
    // Clears the card set by Create, so a later crash report does not name a driver that no longer
    // runs.
    platform::crash::SetVideoCard(std::nullopt);
}

bool CRenderDeviceComponent::IsWindowed() const
{
    // Only mode 0 is full screen; the borderless mode 1 and the framed mode 2 both count as
    // windowed.
    return device.windowMode != 0;
}

int32_t CRenderDeviceComponent::BackBufferWidth() const
{
    return OvBackBufferWidth;
}

int32_t CRenderDeviceComponent::BackBufferHeight() const
{
    return OvBackBufferHeight;
}
