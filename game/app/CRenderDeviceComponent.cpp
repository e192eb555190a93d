#include "game/app/CRenderDeviceComponent.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{
struct ScreenVertex  // pre-transformed, one colour, one texture coordinate
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// A screen quad through the 2-D effect, for the logos while no canvas fills the device's link.
void DrawScreenQuad(OvTexture* texture, float x, float y, float width, float height, uint32_t color, int32_t)
{
    gpu::Device* device = gRenderDevice.GetDevice();
    OvShader* effect = gShaderManager.GetShader("Shaders.Default.2D", false, false);
    if (!device || !effect)
        return;
    const float left = x - 0.5f, top = y - 0.5f, right = x + width - 0.5f, bottom = y + height - 0.5f;
    const ScreenVertex quad[4] = {{left, top, 0, 1, color, 0, 0},
                                  {right, top, 0, 1, color, 1, 0},
                                  {left, bottom, 0, 1, color, 0, 1},
                                  {right, bottom, 0, 1, color, 1, 1}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    gRenderDevice.SetTexture(6, texture ? texture : gTextureManager.defaultWhite);
    gRenderDevice.SetSampler(6, 4, 1);  // linear: the logos are scaled with the width
    gRenderDevice.SetAlphaBlend(true);
    gRenderDevice.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(gpu::Blend::SrcAlpha));
    gRenderDevice.SetRenderState(gpu::RenderState::DestBlend, uint32_t(gpu::Blend::InvSrcAlpha));
    gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 0);
    device->SetVertexLayout(device->LayoutForFvf(gpu::fvf::XYZRHW | gpu::fvf::Diffuse | gpu::fvf::Tex1));
    effect->SelectTechnique(0, false);
    effect->Begin(0);
    effect->BeginPass(0);
    device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 4, 2, indices, gpu::IndexFormat::U16, quad,
                                   sizeof(ScreenVertex));
    effect->EndPass();
    effect->End();
    gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 1);
    gRenderDevice.SetAlphaBlend(false);
}
}  // namespace

CRenderDeviceComponent& CRenderDeviceComponent::Get()
{
    static CRenderDeviceComponent component(gRenderDevice);
    return component;
}

bool CRenderDeviceComponent::Create(const OvRenderDeviceStart& start, OvString& lastError)
{
    void* handle = start.window && start.window->Exists() ? platform::system::GetNativeWindow().handle : nullptr;
    if (!device.links.canvasDrawQuad && &device == &gRenderDevice)
        device.links.canvasDrawQuad = &DrawScreenQuad;
    const bool created =
        device.Create(handle, start.width, start.height, start.multisampleType, uint32_t(start.multisampleQuality),
                      start.vsync, start.windowMode, start.reflectionQuality, start.multithreaded);
    lastError = device.lastError;
    if (!created)
    {
        if (lastError.IsEmpty())
            OvDebugTrace("render device: a manager of the renderer failed to start\n");
        return false;
    }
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
    // Render targets, materials and meshes have no managers yet; shaders and textures go, persistent
    // ones included.
    gShaderManager.ReleaseAll();
    gTextureManager.ReleaseAll(true);
}

void CRenderDeviceComponent::Shutdown()
{
    device.Shutdown();
    platform::crash::SetVideoCard(std::nullopt);
}

bool CRenderDeviceComponent::IsWindowed() const
{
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
