/*
 * Creates, frees and rebuilds the device objects behind render targets. A creation passes through
 * PrepareCreation, which frees old objects and records the device and the parameters; Recreate
 * later feeds those parameters back in. The manager owns the targets and walks its list when the
 * device is lost and again when it is reset. Each target remembers the device its handles came
 * from, and Release touches the device only while that one is still current.
 */
#include "Engine/render/OvRenderTarget.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRenderDevice.h"

namespace gpu = platform::gpu;

OvRenderTargetManager gRenderTargetManager;

namespace
{
gpu::Device* Device() { return gRenderDevice.GetDevice(); }
}  // namespace

OvRenderTarget::~OvRenderTarget() { Release(); }

void OvRenderTarget::Release()
{
    // Objects of a device that was shut down since are gone with it; their handles may name
    // another device's objects now.
    gpu::Device* device = Device();
    if (device && device == owner)
    {
        // Surfaces of the texture go with it; only a separate multisampled surface is freed alone.
        if (multisampleType != 0 && !isCube && surfaces[0])
            device->DestroySurface(surfaces[0]);
        // The multisampled surface above is freed before the handles are cleared by Forget, which
        // runs even when no device call was made.
        if (texture)
            device->DestroyTexture(texture);
    }
    Forget();
}

void OvRenderTarget::Forget()
{
    // Size, format, multisampling and the cube flag are left alone because Recreate reads them.
    // With `owner` null, a later Release makes no device call.
    owner = nullptr;
    texture = {};
    for (int32_t face = 0; face < kFaces; ++face)
        surfaces[face] = resolveSurfaces[face] = {};
    created = 0;
}

gpu::Device* OvRenderTarget::PrepareCreation(gpu::Format newFormat, int32_t newMultisampleType,
                                             uint32_t newMultisampleQuality, bool cube)
{
    // Must come before the parameters are overwritten: Release looks at the old multisampleType
    // and isCube to decide whether surfaces[0] has to be freed separately.
    Release();
    gpu::Device* device = Device();
    if (!device)
        return nullptr;
    // Set before any object exists, so that Release can clean up a creation that fails halfway.
    owner = device;
    // Kept before anything is made: a failed creation is retried from them after a reset.
    format = newFormat;
    multisampleType = newMultisampleType;
    multisampleQuality = newMultisampleQuality;
    isCube = cube ? 1 : 0;
    return device;
}

bool OvRenderTarget::Create2D(int32_t newWidth, int32_t newHeight, gpu::Format newFormat, int32_t newMultisampleType,
                              uint32_t newMultisampleQuality)
{
    if (created)
        return true;
    gpu::Device* device = PrepareCreation(newFormat, newMultisampleType, newMultisampleQuality, false);
    if (!device)
        return false;
    width = newWidth;
    height = newHeight;
    if (multisampleType != 0)
    {
        // With multisampling, drawing goes to this separate surface and the texture's own level
        // becomes the resolve surface below. Without it, surfaces[0] is the texture's level
        // itself.
        surfaces[0] = device->CreateRenderTargetSurface(width, height, format, multisampleType);
        if (!surfaces[0])
            return false;
    }
    texture = device->CreateTexture({gpu::TextureKind::Texture2D, format, width, height, 1, 1, gpu::Usage::RenderTarget});
    gpu::SurfaceHandle level = texture ? device->TextureSurface(texture, 0, 0) : gpu::SurfaceHandle{};
    if (!level)
    {
        // Also frees the multisampled surface made above, if there is one.
        Release();
        return false;
    }
    (multisampleType != 0 ? resolveSurfaces[0] : surfaces[0]) = level;
    // Set last, so a target counts as created only when all its handles are valid.
    created = 1;
    return true;
}

bool OvRenderTarget::CreateCube(int32_t newSize, gpu::Format newFormat)
{
    if (created)
        return true;
    gpu::Device* device = PrepareCreation(newFormat, 0, 0, true);
    if (!device)
        return false;
    size = newSize;
    texture = device->CreateTexture({gpu::TextureKind::Cube, format, size, size, 1, 1, gpu::Usage::RenderTarget});
    if (!texture)
        return false;
    for (int32_t face = 0; face < kFaces; ++face)
    {
        surfaces[face] = device->TextureSurface(texture, face, 0);
        if (!surfaces[face])
        {
            // Faces fetched so far belong to the texture and go with it.
            Release();
            return false;
        }
    }
    created = 1;
    return true;
}

bool OvRenderTarget::Recreate()
{
    // Clears `created`; otherwise the creation below would return true at once and build nothing.
    Release();
    const bool done = isCube ? CreateCube(size, format) : Create2D(width, height, format, multisampleType, multisampleQuality);
    if (!done)
        OvDebugTrace("render target: cannot create the %s target again after a reset\n", isCube ? "cube" : "2-D");
    return done;
}

void OvRenderTarget::SetAsTarget(int32_t index, int32_t face)
{
    if (isCube && (face < 0 || face >= kFaces))
    {
        OvDebugTrace("render target: no cube face %d\n", face);
        return;
    }
    // A released target has a null surface here, and the device then keeps the target it had.
    const gpu::SurfaceHandle surface = surfaces[isCube ? face : 0];
    if (surface)
        gRenderDevice.SetRenderTarget(index, surface);
}

// ---- Manager ---------------------------------------------------------------------------------

OvRenderTargetManager::~OvRenderTargetManager()
{
    // At exit the render device may be destroyed already: the targets are dropped without it.
    for (OvRenderTarget* target : targets)
    {
        // Clears `owner`, so the destructor run by delete finds nothing to free on the device.
        target->Forget();
        delete target;
    }
    targets.Clear();
}

OvRenderTarget* OvRenderTargetManager::CreateTarget(int32_t width, int32_t height, gpu::Format format,
                                                    int32_t multisampleType, uint32_t multisampleQuality)
{
    OvRenderTarget* target = new OvRenderTarget;
    // A target enters the list only after it was created, so a failed one is deleted here without
    // touching the list.
    if (!target->Create2D(width, height, format, multisampleType, multisampleQuality))
    {
        delete target;
        return nullptr;
    }
    targets.PushBack(target);
    return target;
}

OvRenderTarget* OvRenderTargetManager::CreateCubeTarget(int32_t size, gpu::Format format)
{
    OvRenderTarget* target = new OvRenderTarget;
    if (!target->CreateCube(size, format))
    {
        delete target;
        return nullptr;
    }
    targets.PushBack(target);
    return target;
}

void OvRenderTargetManager::DeleteTarget(OvRenderTarget* target)
{
    if (!target || !targets.Find(target))
        return;
    // Acts on the entry that Find has just stopped at, so no other list call may come between the
    // two.
    targets.EraseCurrent();
    delete target;
}

void OvRenderTargetManager::DeleteAll()
{
    // Unlike the manager's destructor, this frees the device objects through each target's own
    // destructor.
    for (OvRenderTarget* target : targets)
        delete target;
    targets.Clear();
}

void OvRenderTargetManager::OnLostDevice()
{
    for (OvRenderTarget* target : targets)
        target->Release();
}

void OvRenderTargetManager::OnResetDevice()
{
    // A target that fails here stays listed with its parameters and is tried again at the next
    // reset.
    for (OvRenderTarget* target : targets)
        target->Recreate();
}

void OvAddRenderTargetLinks(OvRenderDeviceLinks& links)
{
    // The callbacks capture nothing and reach the global manager when they are called.
    links.renderTargetsRelease = [] { gRenderTargetManager.OnLostDevice(); };
    links.renderTargetsRecreate = [] { gRenderTargetManager.OnResetDevice(); };
}
