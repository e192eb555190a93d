#pragma once

// Textures the device renders into: a 2-D target (drawn straight into its texture, or into a
// separate multisampled surface that is resolved into the texture) or a cube target with six
// faces. The manager keeps every target and releases and rebuilds their device objects around a
// device reset, so pointers to targets stay valid across it.

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "platform/gpu/Device.h"

class OvRenderTarget
{
public:
    static constexpr int32_t kFaces = 6;

    OvRenderTarget() = default;
    virtual ~OvRenderTarget();
    OvRenderTarget(const OvRenderTarget&) = delete;
    OvRenderTarget& operator=(const OvRenderTarget&) = delete;

    // True at once when the target exists already.
    bool Create2D(int32_t width, int32_t height, platform::gpu::Format format, int32_t multisampleType,
                  uint32_t multisampleQuality);
    bool CreateCube(int32_t size, platform::gpu::Format format);
    // The same creation again from the kept parameters.
    bool Recreate();
    // Frees the surfaces and the texture; the parameters stay for `Recreate`.
    void Release();
    // Drops the handles without touching the device (the device is gone).
    void Forget();
    // Render target `index` of the device becomes the face's surface (cube) or the target's
    // surface (2-D; the face is ignored).
    void SetAsTarget(int32_t index, int32_t face);

    platform::gpu::TextureHandle texture;
    platform::gpu::SurfaceHandle surfaces[kFaces];
    platform::gpu::SurfaceHandle resolveSurfaces[kFaces];
    uint8_t created = 0;
    int32_t width = 0, height = 0;
    int32_t size = 0;
    platform::gpu::Format format = platform::gpu::Format::Unknown;
    int32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;
    uint8_t isCube = 0;

private:
    // Frees what is left and keeps the parameters; the device to create on, or null.
    platform::gpu::Device* PrepareCreation(platform::gpu::Format newFormat, int32_t newMultisampleType,
                                           uint32_t newMultisampleQuality, bool cube);
    platform::gpu::Device* owner = nullptr;  // the device the objects were made on
};

class OvRenderTargetManager
{
public:
    OvRenderTargetManager() = default;
    virtual ~OvRenderTargetManager();
    OvRenderTargetManager(const OvRenderTargetManager&) = delete;
    OvRenderTargetManager& operator=(const OvRenderTargetManager&) = delete;

    // Null when the target cannot be created (nothing stays allocated).
    OvRenderTarget* CreateTarget(int32_t width, int32_t height, platform::gpu::Format format,
                                 int32_t multisampleType, uint32_t multisampleQuality);
    OvRenderTarget* CreateCubeTarget(int32_t size, platform::gpu::Format format);
    // Nothing for null or a target the manager does not hold.
    void DeleteTarget(OvRenderTarget* target);
    void DeleteAll();
    void OnLostDevice();
    void OnResetDevice();

    OvList<OvRenderTarget*> targets;  // in creation order
};

extern OvRenderTargetManager gRenderTargetManager;

struct OvRenderDeviceLinks;
// Fills the device's render-target entries (release on loss, rebuild on reset).
void OvAddRenderTargetLinks(OvRenderDeviceLinks& links);
