#pragma once

#include "Engine/foundation/OvEngineComponents.h"

class OvRenderDevice;

// The engine's render-device component over the renderer's device (gRenderDevice): the game hands
// it to the engine, which cannot name the renderer's library. It creates the device on the game
// window, tells the crash report which graphics driver runs, and releases the managers' resources
// when the engine shuts down.
class CRenderDeviceComponent final : public OvEngineRenderDevice
{
public:
    static CRenderDeviceComponent& Get();  // over gRenderDevice
    explicit CRenderDeviceComponent(OvRenderDevice& device) : device(device) {}

    bool Create(const OvRenderDeviceStart& start, OvString& lastError) override;
    int32_t CheckDeviceLost() override;
    void RenderFrame() override;
    bool ChangeMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality, bool vsync,
                    int32_t windowMode) override;
    void ReleaseResources() override;
    void Shutdown() override;
    bool IsWindowed() const override;
    int32_t BackBufferWidth() const override;
    int32_t BackBufferHeight() const override;

    OvRenderDevice& Device() const { return device; }

private:
    OvRenderDevice& device;
};
