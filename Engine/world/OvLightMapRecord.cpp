/*
 * Supplies the texture side limit and the test a raw light map's stored numbers must pass before
 * its pixels are read.
 */
#include "Engine/world/OvLightMapRecord.h"

#include "Engine/render/OvRenderDevice.h"

#include "platform/gpu/Device.h"

#include <cstdint>

int32_t LargestTexture()
{
    const platform::gpu::Caps* caps = gRenderDevice.GetDeviceCaps();
    return caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 4096;
}

bool IsRawLightMapSound(int32_t dataSize, int32_t width, int32_t height, int32_t format, int32_t maxTextureSize)
{
    const auto stored = static_cast<platform::gpu::Format>(format);
    if (platform::gpu::BytesPerElement(stored) == 0)
        return false;
    if (width < 1 || height < 1 || width > maxTextureSize || height > maxTextureSize)
        return false;
    // The match must be exact: DXT1 at 64 x 64 is 16 x 16 blocks of 8 bytes, so only 2048 passes.
    return dataSize > 0 && platform::gpu::ImageSize(stored, width, height) == static_cast<std::size_t>(dataSize);
}
