/*
 * Converts between DDS files in memory and OvDdsImage, and resizes 32-bit pixel data. The reader
 * checks the header fields it uses before it copies any level, and the writer emits the same
 * layout field by field, so the offsets of one must match the write order of the other. Both keep
 * levels face by face, each face with its whole mip chain, which is also the order of levelData.
 * The resampler stands apart and works on bare pixel arrays.
 */
#include "Engine/render/OvDds.h"

#include <algorithm>
#include <cstring>

namespace gpu = platform::gpu;

namespace
{

constexpr uint32_t kMagic = gpu::FourCC('D', 'D', 'S', ' ');
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagsRequired = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kFlagDepth = 0x800000;
// The header has a single field for either the row pitch or the size of the top level. This flag
// and the next tell which of them it holds.
constexpr uint32_t kFlagLinearSize = 0x80000;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsMipmap = 0x400000;
constexpr uint32_t kCaps2Cube = 0x200;
// The six face bits from 0x400 to 0x8000 added together.
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr int32_t kMaxSide = 16384;
constexpr int32_t kMaxDepth = 2048;

// Puts the value together byte by byte, lowest first, so neither the alignment of the pointer nor
// the byte order of the machine matters.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The reader turns a file's four-character code straight into a Format, so this test is what keeps
// unknown codes out of the size calculations.
bool Supported(gpu::Format format)
{
    return format == gpu::Format::A8R8G8B8 || format == gpu::Format::X8R8G8B8 || format == gpu::Format::DXT1 ||
           format == gpu::Format::DXT3 || format == gpu::Format::DXT5;
}

}  // namespace

// Each level halves the side, rounding down and stopping at 1: a width of 20 gives 20, 10, 5, 2,
// 1. The limit matters for uneven shapes, where the short side reaches 1 first.
int32_t OvDdsImage::LevelWidth(int32_t level) const { return std::max(1, width >> level); }
int32_t OvDdsImage::LevelHeight(int32_t level) const { return std::max(1, height >> level); }
int32_t OvDdsImage::LevelDepth(int32_t level) const
{
    return kind == gpu::TextureKind::Volume ? std::max(1, depth >> level) : 1;
}

// Only the return value tells whether the image is complete, and error is written on failure
// alone. Each refusal uses the comma operator to store the reason and return false in one
// statement.
bool OvReadDds(const uint8_t* bytes, size_t size, OvDdsImage& image, std::string& error)
{
    image = OvDdsImage{};
    if (!bytes || size < 4 + kHeaderSize)
        return error = "shorter than a DDS header", false;
    if (ReadU32(bytes) != kMagic)
        return error = "not a DDS file", false;
    // All offsets below count from here, after the four magic bytes.
    const uint8_t* header = bytes + 4;
    if (ReadU32(header) != kHeaderSize || ReadU32(header + 72) != kPixelFormatSize)
        return error = "DDS header of a wrong size", false;
    const uint32_t flags = ReadU32(header + 4);
    // Read as signed, so a value such as 0xFFFFFFFF turns into -1 and fails the range check below.
    const int64_t height = int32_t(ReadU32(header + 8));
    const int64_t width = int32_t(ReadU32(header + 12));
    // Depth and mip count are used only when their flags are set. Otherwise both are 1.
    const int64_t depth = (flags & kFlagDepth) ? int32_t(ReadU32(header + 20)) : 1;
    int64_t mips = (flags & kFlagMipCount) ? int32_t(ReadU32(header + 24)) : 1;
    const uint32_t pixelFlags = ReadU32(header + 76);
    const uint32_t fourCC = ReadU32(header + 80);
    const uint32_t bitCount = ReadU32(header + 84);
    const uint32_t alphaMask = ReadU32(header + 100);
    const uint32_t caps2 = ReadU32(header + 108);

    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || depth < 1 || depth > kMaxDepth)
        return error = "DDS sizes out of range", false;
    // Uncompressed data must be 32 bits with red, green and blue in the masks tested here. Without
    // both the alpha flag and the full alpha mask it is read as X8R8G8B8.
    if (pixelFlags & kPixelFourCC)
        image.format = gpu::Format(fourCC);
    else if ((pixelFlags & kPixelRgb) && bitCount == 32 && ReadU32(header + 88) == 0xFF0000u &&
             ReadU32(header + 92) == 0xFF00u && ReadU32(header + 96) == 0xFFu)
        image.format = (pixelFlags & kPixelAlpha) && alphaMask == 0xFF000000u ? gpu::Format::A8R8G8B8
                                                                              : gpu::Format::X8R8G8B8;
    else
        return error = "DDS pixel format not supported", false;
    if (!Supported(image.format))
        return error = "DDS pixel format not supported", false;

    // The cube flag wins over the volume flag, and a volume of depth 1 is read as a plain 2-D
    // image.
    if (caps2 & kCaps2Cube)
    {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || width != height)
            return error = "DDS cube map without six square faces", false;
        image.kind = gpu::TextureKind::Cube;
    }
    else if ((caps2 & kCaps2Volume) && depth > 1)
        image.kind = gpu::TextureKind::Volume;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.depth = image.kind == gpu::TextureKind::Volume ? int32_t(depth) : 1;
    const int64_t fullChain = gpu::FullMipCount(image.width, image.height, image.depth);
    // A count of 0 is accepted as a single level, while a negative or too large one becomes -1 and
    // is refused. A 256 by 256 image has a full chain of 9, so 10 fails.
    if (mips < 1 || mips > fullChain)
        mips = mips == 0 ? 1 : -1;
    if (mips < 1)
        return error = "DDS mip count larger than the chain", false;
    image.levels = int32_t(mips);

    size_t offset = 4 + kHeaderSize;
    for (int32_t face = 0; face < image.FaceCount(); ++face)
        for (int32_t level = 0; level < image.levels; ++level)
        {
            const size_t bytesOfLevel =
                gpu::ImageSize(image.format, image.LevelWidth(level), image.LevelHeight(level), image.LevelDepth(level));
            // The offset never passes size, since the header check and this test hold it there, so
            // the subtraction cannot wrap. Comparing with the remainder also avoids an overflowing
            // sum.
            if (bytesOfLevel == 0 || bytesOfLevel > size - offset)
                return image = OvDdsImage{}, error = "DDS data shorter than its header says", false;
            // The level is copied, so the caller may free the file's bytes afterwards. Bytes
            // beyond the last level are ignored.
            image.levelData.emplace_back(bytes + offset, bytes + offset + bytesOfLevel);
            offset += bytesOfLevel;
        }
    return true;
}

// Checks the format, the size and the number of levels, but not the length of each level: they are
// written as they stand and must already be tightly packed. On false, out keeps its old content.
bool OvWriteDds(const OvDdsImage& image, std::vector<uint8_t>& out)
{
    if (!Supported(image.format) || image.width < 1 || image.height < 1 || image.levels < 1 ||
        image.levelData.size() != size_t(image.FaceCount() * image.levels))
        return false;
    const bool compressed = gpu::IsCompressed(image.format);
    const bool volume = image.kind == gpu::TextureKind::Volume;
    out.clear();
    PutU32(out, kMagic);
    PutU32(out, kHeaderSize);
    PutU32(out, kFlagsRequired | (image.levels > 1 ? kFlagMipCount : 0) | (volume ? kFlagDepth : 0) |
                    (compressed ? kFlagLinearSize : kFlagPitch));
    PutU32(out, uint32_t(image.height));
    PutU32(out, uint32_t(image.width));
    // A 256 by 256 DXT1 image stores 32768, the bytes of its top level. An uncompressed one of
    // that width stores its row pitch, 1024.
    PutU32(out, compressed ? uint32_t(gpu::ImageSize(image.format, image.width, image.height))
                           : uint32_t(gpu::RowPitch(image.format, image.width)));
    PutU32(out, volume ? uint32_t(image.depth) : 0);
    PutU32(out, uint32_t(image.levels));
    // Eleven unused words fill bytes 28 to 71, so the pixel format starts at offset 72, where the
    // reader expects it.
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, kPixelFormatSize);
    if (compressed)
    {
        PutU32(out, kPixelFourCC);
        PutU32(out, uint32_t(image.format));
        // The bit count and the four colour masks mean nothing for a compressed format, but their
        // space must still be filled.
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
    }
    else
    {
        const bool alpha = image.format == gpu::Format::A8R8G8B8;
        PutU32(out, kPixelRgb | (alpha ? kPixelAlpha : 0));
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0xFF0000u);
        PutU32(out, 0xFF00u);
        PutU32(out, 0xFFu);
        PutU32(out, alpha ? 0xFF000000u : 0);
    }
    const bool complex = image.levels > 1 || image.kind != gpu::TextureKind::Texture2D;
    PutU32(out, kCapsTexture | (complex ? kCapsComplex : 0) | (image.levels > 1 ? kCapsMipmap : 0));
    PutU32(out, image.kind == gpu::TextureKind::Cube ? kCaps2Cube | kCaps2AllFaces : volume ? kCaps2Volume : 0);
    // The last three words bring the header to its 124 bytes, and the pixel data follows directly.
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0);
    for (const std::vector<uint8_t>& level : image.levelData)
        out.insert(out.end(), level.begin(), level.end());
    return true;
}

// The source must be at least 1 by 1 and tightly packed, four bytes per texel. The channels are
// averaged separately, so their order does not matter. A target side of 0 gives an empty result.
std::vector<uint8_t> OvResample32(const uint8_t* source, int32_t width, int32_t height, int32_t newWidth,
                                  int32_t newHeight)
{
    std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * 4);
    for (int32_t y = 0; y < newHeight; ++y)
    {
        const int32_t y0 = int32_t(int64_t(y) * height / newHeight);
        // Each target row covers source rows y0 up to but not including y1. Going from 5 to 2 the
        // boxes are rows 0-1 and 2-4, with no gap or overlap. When enlarging, the box would be
        // empty at times, so it is held to at least one row and texels repeat. The products are
        // 64-bit so that large sides cannot overflow.
        const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * height / newHeight));
        for (int32_t x = 0; x < newWidth; ++x)
        {
            const int32_t x0 = int32_t(int64_t(x) * width / newWidth);
            const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * width / newWidth));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int32_t sy = y0; sy < y1; ++sy)
                for (int32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
            const uint32_t count = uint32_t((y1 - y0) * (x1 - x0));
            // Adding half the count rounds to nearest instead of down: a sum of 5 over 2 texels
            // gives 3.
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * size_t(newWidth) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}
