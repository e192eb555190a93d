/*
 * Turns a stored light-map record into DXT1 blocks and, with a device, into a texture, and writes
 * the blocks back as a record. Read handles the raw layouts itself and passes the container
 * layouts to ReadContainer; both hand their pixels to SetImage, which limits, scales and
 * compresses them before Upload fills the texture. The lasting state is blocks, width and height,
 * and Write needs nothing else, so a map survives load and save without a device. The readers tell
 * a picture that cannot be used, where reading goes on, from a record whose end cannot be found,
 * where they return false.
 */
#include "Engine/world/OvLightMap.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvDds.h"
#include "Engine/render/OvDxt1.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvLightMapRecord.h"
#include "Engine/world/OvRecordInput.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace gpu = platform::gpu;

namespace {

// Sides a stored container may claim before anything is allocated for it.
constexpr int32_t kLargestStoredSide = 16384;

// The count is checked against what the stream still holds before the buffer is sized, so a false
// count cannot cause a huge allocation. An empty result alone says little: callers ask in.Ok() to
// tell a count of zero from a refused one.
std::vector<uint8_t> ReadBytes(OvRecordInput& in, int64_t count)
{
    std::vector<uint8_t> bytes;
    if (count < 0 || count > in.Stream().Remaining() || count > INT32_MAX)
    {
        in.Skip(-1);  // marks the record as impossible
        return bytes;
    }
    if (count == 0)
        return bytes;
    bytes.resize(static_cast<size_t>(count));
    in.Bytes(bytes.data(), static_cast<int32_t>(count));
    return bytes;
}

}  // namespace

OvLightMap::~OvLightMap() { Release(); }

// Returns to the state without a light map and may be called repeatedly. The texture is owned
// here; values and owner are left alone.
void OvLightMap::Release()
{
    delete texture;
    texture = nullptr;
    blocks.clear();
    width = height = 0;
}

// The old map is released first, so a failure leaves none, and `bytes` must not point into this
// object's own blocks. True means the blocks are held; it does not promise a device texture, since
// Upload reports nothing back.
bool OvLightMap::SetImage(const uint8_t* bytes, size_t size, int32_t storedFormat, int32_t newWidth, int32_t newHeight)
{
    Release();
    const auto format = static_cast<gpu::Format>(storedFormat);
    const int32_t largest = LargestTexture();
    if (newWidth < 1 || newHeight < 1 || newWidth > largest || newHeight > largest)
    {
        OvDebugTrace("Light map: %d x %d is beyond the device's %d texels\n", newWidth, newHeight, largest);
        return false;
    }
    // The pointer is looked up once, but the value behind it is read on each call. Zero, the
    // default, means no limit.
    static const int32_t* maximumSide = OvConfig::GetInt("game.Render.MaxLightmapSize", 0);
    const bool scaled = *maximumSide > 0 && (newWidth > *maximumSide || newHeight > *maximumSide);
    // DXT1 data of acceptable size is kept byte for byte, which spares it a second lossy
    // compression. Other formats, and DXT1 that must shrink, go through 32-bit pixels.
    if (format == gpu::Format::DXT1 && !scaled)
    {
        if (!bytes || size != gpu::ImageSize(format, newWidth, newHeight))
            return OvDebugTrace("Light map: %zu bytes for a %d x %d DXT1 image\n", size, newWidth, newHeight), false;
        blocks.assign(bytes, bytes + size);
    }
    else
    {
        std::vector<uint8_t> pixels = OvImageToBgra(bytes, size, format, newWidth, newHeight);
        if (pixels.empty())
        {
            OvDebugTrace("Light map: format %d at %d x %d cannot be used\n", storedFormat, newWidth, newHeight);
            return false;
        }
        if (scaled)
        {
            // Each side is clamped by itself, so the proportions can change: with a limit of 1024,
            // 2048 x 512 becomes 1024 x 512.
            const int32_t w = std::min(newWidth, *maximumSide), h = std::min(newHeight, *maximumSide);
            pixels = OvResample32(pixels.data(), newWidth, newHeight, w, h);
            newWidth = w, newHeight = h;
        }
        if (!OvCompressDxt1(pixels.data(), newWidth, newHeight, 4 * newWidth, blocks))
        {
            OvDebugTrace("Light map: %d x %d cannot be compressed to DXT1\n", newWidth, newHeight);
            return false;
        }
    }
    // Set only once the blocks are complete, and before Upload, which takes the texture's size
    // from these fields.
    width = newWidth;
    height = newHeight;
    Upload();
    return true;
}

void OvLightMap::Upload()
{
    if (!gRenderDevice.GetDevice() || blocks.empty())
        return;
    texture = gTextureManager.CreateTexture(width, height, gpu::Format::DXT1, 0, OvPoolManaged, 1, false);
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    // Without a texture the blocks stay, so HasTexture still answers true and Write still stores
    // the map.
    if (!texture || !texture->Lock(&bits, &size, &pitch))
    {
        OvDebugTrace("Light map: no %d x %d DXT1 texture\n", width, height);
        delete texture;
        texture = nullptr;
        return;
    }
    // The lock's pitch counts one pixel row; a row of blocks covers four.
    const size_t rowBytes = static_cast<size_t>(gpu::RowPitch(gpu::Format::DXT1, width));
    const int32_t rows = gpu::RowCount(gpu::Format::DXT1, height);
    // Blocks are packed tightly while the locked rows may be padded, so each row is copied alone.
    // A 64-texel-wide map has 16 blocks of 8 bytes, 128 bytes a row; with a pitch of 40, row 1
    // goes from offset 128 to offset 160.
    for (int32_t row = 0; row < rows; ++row)
        std::memcpy(bits + size_t(row) * size_t(pitch) * 4, &blocks[size_t(row) * rowBytes], rowBytes);
    texture->Unlock();
}

void OvLightMap::Compress()
{
    // Upload makes only DXT1 textures, so the rest applies to a texture that was put into the
    // public field from elsewhere.
    if (!texture || texture->format == gpu::Format::DXT1)
        return;
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    // Format and size are copied out now because SetImage deletes the texture before it uses them.
    const gpu::Format format = texture->format;
    const int32_t w = texture->width, h = texture->height;
    if (!texture->Lock(&bits, &size, &pitch))
        return;
    const size_t rowBytes = static_cast<size_t>(gpu::RowPitch(format, w));
    const int32_t rows = gpu::RowCount(format, h);
    const size_t lockedRowPitch = size_t(pitch) * (gpu::IsCompressed(format) ? 4 : 1);
    std::vector<uint8_t> packed(rowBytes * size_t(rows));
    for (int32_t row = 0; row < rows && rowBytes <= lockedRowPitch; ++row)
        std::memcpy(&packed[size_t(row) * rowBytes], bits + size_t(row) * lockedRowPitch, rowBytes);
    texture->Unlock();
    // The source goes once its pixels are copied; the DXT1 texture takes its place.
    SetImage(packed.data(), packed.size(), static_cast<int32_t>(format), w, h);
}

bool OvLightMap::ReadContainer(OvRecordInput& in)
{
    // The sign of the first number selects the form. 2048 means a legacy container with 2048 image
    // bytes and no version number; -2048 means a version number follows and the image has 2048
    // bytes.
    const int32_t first = in.Int32();
    const bool legacy = first >= 0;
    int32_t version = -1;
    if (!legacy)
    {
        version = in.Int32();
        // An unknown version has an unknown field order, so the end of the record cannot be found
        // and the read fails.
        if (first == INT32_MIN || version < 0 || version > 4)
        {
            OvDebugTrace("Light map: texture container version %d\n", version);
            return false;
        }
    }
    const int64_t imageSize = legacy ? first : -static_cast<int64_t>(first);
    std::vector<uint8_t> image;
    int32_t kind = 0, format = 0, w = 0, h = 0;
    bool rawRows = false;
    int32_t pitch = 0;
    if (legacy || version <= 2)
    {
        image = ReadBytes(in, imageSize);
        in.String();
        kind = in.Int32();
        format = in.Int32();
        in.Skip(8);
        w = in.Int32();
        h = in.Int32();
        // The unused tail grows with the version: 4 bytes for legacy and version 0, 8 for version
        // 1, 16 for version 2.
        in.Skip(4 + 4 * ((version >= 1 ? 1 : 0) + (version == 2 ? 2 : 0)));
    }
    else
    {
        // Kind, format, (version 3: two unused), width, height, depth, level, file time (two),
        // no mipmaps.
        kind = in.Int32();
        format = in.Int32();
        if (version == 3)
            in.Skip(8);
        w = in.Int32();
        h = in.Int32();
        in.Skip(4 * 4);
        const uint8_t noMipmaps = in.U8();
        // Only version 3 can hold plain pixel rows, and only for a 2-D texture without mipmaps.
        // The image size read at the start is then ignored; pitch times height gives the length.
        rawRows = version == 3 && noMipmaps && kind == OvTextureKind2D;
        if (rawRows)
            pitch = in.Int32();
        else
            image = ReadBytes(in, imageSize);
    }
    if (!in.Ok())
        return false;
    if (rawRows)
    {
        // Rows of `pitch` bytes, one per pixel row; a compressed format fills only its block rows.
        const auto rowFormat = static_cast<gpu::Format>(format);
        // The product is taken in 64 bits so that a large pitch cannot wrap around and pass the
        // test against the remaining bytes.
        if (h < 1 || h > kLargestStoredSide || w < 1 || w > kLargestStoredSide || pitch <= 0 ||
            static_cast<int64_t>(pitch) * h > in.Stream().Remaining())
        {
            OvDebugTrace("Light map: raw texture rows of %d x %d bytes\n", h, pitch);
            return false;
        }
        const std::vector<uint8_t> rows = ReadBytes(in, static_cast<int64_t>(pitch) * h);
        const size_t rowBytes = static_cast<size_t>(gpu::RowPitch(rowFormat, w));
        const int32_t rowCount = gpu::RowCount(rowFormat, h);
        if (!in.Ok())
            return false;
        // The rows are already consumed, so the stream stands after the record and a refusal can
        // still return true. A row wider than the pitch would make the copy below run into the
        // next one.
        if (gpu::BytesPerElement(rowFormat) == 0 || rowBytes > size_t(pitch))
        {
            OvDebugTrace("Light map: raw rows of format %d, %d bytes each, refused\n", format, pitch);
            return true;
        }
        std::vector<uint8_t> packed(rowBytes * size_t(rowCount));
        // Drops the padding and the unused rows: DXT1 at 64 x 64 with a pitch of 128 stores 8192
        // bytes, of which the first 16 rows, 2048 bytes, are kept.
        for (int32_t row = 0; row < rowCount; ++row)
            std::memcpy(&packed[size_t(row) * rowBytes], &rows[size_t(row) * size_t(pitch)], rowBytes);
        SetImage(packed.data(), packed.size(), format, w, h);
        return true;
    }
    if (kind != OvTextureKind2D)
    {
        OvDebugTrace("Light map: a texture of kind %d is no light map\n", kind);
        return true;
    }
    OvDdsImage dds;
    std::string error;
    if (!OvReadDds(image.data(), image.size(), dds, error) || dds.kind != gpu::TextureKind::Texture2D)
    {
        OvDebugTrace("Light map: %s\n", error.empty() ? "not a 2-D image" : error.c_str());
        return true;
    }
    const std::vector<uint8_t>& level = dds.Level(0, 0);
    // The result is ignored on purpose of the contract: an unusable picture leaves no light map,
    // yet the record was read whole.
    SetImage(level.data(), level.size(), static_cast<int32_t>(dds.format), dds.width, dds.height);
    return true;
}

bool OvLightMap::Read(OvRecordInput& in)
{
    Release();
    const int32_t layout = in.Int32();
    switch (layout)
    {
    // Both raw layouts hold a byte count and, if it is positive, width, height, format and pixels.
    // Layout -2 has one more number at the end, which is read even when there are no pixels.
    case -1:
    case -2:
    {
        const int32_t dataSize = in.Int32();
        if (dataSize > 0)
        {
            const int32_t w = in.Int32();
            const int32_t h = in.Int32();
            const int32_t format = in.Int32();
            if (!in.Ok())
                return false;
            // The stored size must fit the stored texture; a lying one is stepped over.
            if (!IsRawLightMapSound(dataSize, w, h, format, LargestTexture()))
            {
                OvDebugTrace("Light map: raw texture %d x %d of format %d with %d bytes refused\n", w, h, format,
                             dataSize);
                // Stepping over exactly the stored count keeps the stream in place for whatever
                // follows the light map.
                in.Skip(dataSize);
            }
            else
            {
                const std::vector<uint8_t> bytes = ReadBytes(in, dataSize);
                if (in.Ok())
                    SetImage(bytes.data(), bytes.size(), format, w, h);
            }
        }
        else if (dataSize < 0)
        {
            OvDebugTrace("Light map: raw texture of %d bytes\n", dataSize);
            return false;
        }
        if (layout == -2)
            in.Int32();
        break;
    }
    case -3:
        // Layouts -3 and -4 differ only in the width of the flag before the container: four bytes
        // here, one byte there.
        if (in.Int32() != 0 && in.Ok())
            return ReadContainer(in) && in.Ok();
        break;
    case -4:
        if (in.U8() != 0 && in.Ok())
            return ReadContainer(in) && in.Ok();
        break;
    default:
        break;  // any other value: no texture
    }
    // A cut after the pixels, such as in the last number of layout -2, would otherwise leave a map
    // from a failed record.
    if (!in.Ok())
        Release();
    return in.Ok();
}

void OvLightMap::Write(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    std::vector<uint8_t> container;
    if (!blocks.empty())
    {
        OvDdsImage image;
        image.format = gpu::Format::DXT1;
        image.width = width;
        image.height = height;
        image.levelData.push_back(blocks);
        const uint32_t fileTime[2] = {0, 0};
        if (!OvBuildTextureContainer(image, 0, fileTime, true, container))
            container.clear();
    }
    // The flag is written after the container has been built, so a build that fails is stored as 0
    // and reads back as no light map.
    stream.WriteU8(container.empty() ? 0 : 1);
    if (!container.empty())
        stream.WriteBytes(container.data(), static_cast<int32_t>(container.size()));
}
