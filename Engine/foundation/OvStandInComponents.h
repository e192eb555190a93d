#pragma once

#include <cstdint>
#include <memory>

#include "Engine/foundation/OvEngineComponents.h"

namespace platform::gpu
{
class Device;
}

// The least of each engine component that lets the game run before the real one exists: a render
// device that clears and presents the window around the frame's layers and callbacks but owns no
// resources, and a physics scene with no bodies. Each is replaced by its real component through OvEngine::SetComponents.

class OvStandInRenderDevice final : public OvEngineRenderDevice
{
public:
    OvStandInRenderDevice();
    ~OvStandInRenderDevice();

    bool Create(const OvRenderDeviceStart& start, OvString& lastError) override;
    int32_t CheckDeviceLost() override;
    void RenderFrame() override;
    bool ChangeMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality, bool vsync,
                    int32_t windowMode) override;
    void ReleaseResources() override {}  // it creates no resources
    void Shutdown() override;
    bool IsWindowed() const override { return windowMode != 0; }
    int32_t BackBufferWidth() const override { return backBufferWidth; }
    int32_t BackBufferHeight() const override { return backBufferHeight; }

    bool created = false;
    int32_t windowMode = 0;
    int32_t backBufferWidth = 1024;
    int32_t backBufferHeight = 768;
    bool vsync = false;
    int32_t framesRendered = 0;

    // Set by the game, as on the real device.
    bool logosAllowed = false;
    bool renderFrameAtCreation = false;
    bool clearEachFrame = false;
    uint32_t clearColor = 0xFF000000u;
    bool lensFlares = false;
    bool particleSystems = false;
    void (*renderCallback)() = nullptr;
    void (*lostCallback)() = nullptr;
    void (*resetCallback)() = nullptr;
    // The UI's three layers around the game's drawing.
    void (*renderBackLayer)() = nullptr;
    void (*renderMiddleLayer)() = nullptr;
    void (*renderFrontLayer)() = nullptr;

private:
    // The GPU device of the window; none on a system backend without windows (tests).
    std::unique_ptr<platform::gpu::Device> gpu;
};

class OvStandInPhysics final : public OvEnginePhysics
{
public:
    bool Init(const OvVector3& gravity, OvString& lastError) override;
    void BeginStep(float seconds) override;
    void EndStep() override;
    void Shutdown() override { started = false; }

    bool started = false;
    OvVector3 gravity{0.0f, -9.81f, 0.0f};
    float stepSeconds = 0.0f;
    bool stepping = false;
    double simulatedTime = 0.0;
};

struct OvStandInComponents
{
    static OvStandInComponents& Get();

    OvStandInRenderDevice renderDevice;
    OvStandInPhysics physics;
};
