#include "Engine/world/OvLightMapRecord.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvRecordInput.h"

#include "platform/gpu/Device.h"

#include <cstdint>

namespace {

// Kind, format, two unused, width, height, depth: the legacy fields after the image name.
constexpr int32_t kLegacyFields = 7;

// The device's largest texture side; a modest size where there is no device.
int32_t LargestTexture()
{
    const platform::gpu::Caps* caps = gRenderDevice.GetDeviceCaps();
    return caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 4096;
}

}  // namespace

bool IsRawLightMapSound(int32_t dataSize, int32_t width, int32_t height, int32_t format, int32_t maxTextureSize)
{
    const auto stored = static_cast<platform::gpu::Format>(format);
    if (platform::gpu::BytesPerElement(stored) == 0)
        return false;
    if (width < 1 || height < 1 || width > maxTextureSize || height > maxTextureSize)
        return false;
    return dataSize > 0 && platform::gpu::ImageSize(stored, width, height) == static_cast<std::size_t>(dataSize);
}

bool SkipTextureContainer(OvRecordInput& in)
{
    const int32_t first = in.Int32();
    if (first >= 0)
    {
        in.Skip(first);
        in.String();
        in.Skip(4 * kLegacyFields);
        return in.Ok();
    }
    const int64_t imageSize = -static_cast<int64_t>(first);
    const int32_t version = in.Int32();
    switch (version)
    {
    case 0:
    case 1:
    case 2:
        in.Skip(imageSize);
        in.String();
        in.Skip(4 * (kLegacyFields + (version >= 1 ? 1 : 0) + (version >= 2 ? 2 : 0)));
        break;
    case 3:
    {
        // Kind, format, two unused, width, height, depth, level, file time (two).
        const int32_t kind = in.Int32();
        in.Skip(4 * 3);
        in.Int32();  // width
        const int32_t height = in.Int32();
        in.Skip(4 * 4);
        const uint8_t noMipmaps = in.U8();
        if (noMipmaps && kind == 3)
        {
            const int32_t pitch = in.Int32();
            if (height < 0 || pitch < 0)
            {
                OvDebugTrace("Light map: raw texture rows of %d x %d bytes\n", height, pitch);
                return false;
            }
            in.Skip(static_cast<int64_t>(height) * pitch);
        }
        else
        {
            in.Skip(imageSize);
        }
        break;
    }
    case 4:
        in.Skip(4 * 8 + 1);
        in.Skip(imageSize);
        break;
    default:
        OvDebugTrace("Light map: texture container version %d\n", version);
        return false;
    }
    return in.Ok();
}

bool SkipLightMapRecord(OvRecordInput& in)
{
    const int32_t layout = in.Int32();
    switch (layout)
    {
    case -1:
    case -2:
    {
        const int32_t dataSize = in.Int32();
        if (dataSize > 0)
        {
            const int32_t width = in.Int32();
            const int32_t height = in.Int32();
            const int32_t format = in.Int32();
            // The stored size must fit the stored texture; a lying one is stepped over.
            if (in.Ok() && !IsRawLightMapSound(dataSize, width, height, format, LargestTexture()))
                OvDebugTrace("Light map: raw texture %d x %d of format %d with %d bytes refused\n", width, height,
                             format, dataSize);
            in.Skip(dataSize);
        }
        if (layout == -2)
            in.Int32();
        break;
    }
    case -3:
        if (in.Int32() != 0)
            return SkipTextureContainer(in);
        break;
    case -4:
        if (in.U8() != 0)
            return SkipTextureContainer(in);
        break;
    default:
        break;  // any other value: no texture
    }
    return in.Ok();
}

void WriteEmptyLightMapRecord(OvFileStream& stream)
{
    stream.WriteInt32(-4);
    stream.WriteU8(0);
}
