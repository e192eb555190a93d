#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

// An image as a DDS file holds it: 2-D, cube (six faces +X, -X, +Y, -Y, +Z, -Z) or volume, with
// its mip chain, in A8R8G8B8, X8R8G8B8 or DXT1/3/5. Rows are stored top row first, packed tightly
// (rows of 4x4 blocks for the compressed formats).
struct OvDdsImage
{
    platform::gpu::TextureKind kind = platform::gpu::TextureKind::Texture2D;
    platform::gpu::Format format = platform::gpu::Format::A8R8G8B8;
    int32_t width = 0, height = 0, depth = 1;
    int32_t levels = 1;
    // levelData[face * levels + level]: faces are 1, or 6 for a cube.
    std::vector<std::vector<uint8_t>> levelData;

    int32_t FaceCount() const { return kind == platform::gpu::TextureKind::Cube ? 6 : 1; }
    int32_t LevelWidth(int32_t level) const;
    int32_t LevelHeight(int32_t level) const;
    int32_t LevelDepth(int32_t level) const;
    const std::vector<uint8_t>& Level(int32_t face, int32_t level) const { return levelData[size_t(face * levels + level)]; }
};

// Reads a DDS file from memory. A header that lies (sizes, mip count, format, data shorter than it
// says) is refused with the reason; nothing is read past `size`.
bool OvReadDds(const uint8_t* bytes, size_t size, OvDdsImage& image, std::string& error);
// Writes a DDS file; false (nothing written) for a format or shape it cannot hold.
bool OvWriteDds(const OvDdsImage& image, std::vector<uint8_t>& out);

// A box-filtered (uncompressed) copy of a 32-bit level at another size, for detail scaling and mip
// making: each target texel averages the source texels it covers.
std::vector<uint8_t> OvResample32(const uint8_t* source, int32_t width, int32_t height, int32_t newWidth,
                                  int32_t newHeight);
