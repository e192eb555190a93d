#pragma once

// DXT1 blocks from 8-bit BGRA pixels and back. Light maps are held in DXT1 (an eighth of their
// BGRA size); compression runs once, at load or build time, at the fastest quality.

#include "platform/gpu/Device.h"

#include <cstdint>
#include <vector>

// Compresses `width` x `height` BGRA pixels (rows `pitch` bytes apart) into DXT1 blocks, rows of
// blocks top first, exactly ImageSize(DXT1, width, height) bytes. False (nothing kept) when the
// compressor refuses the image.
bool OvCompressDxt1(const uint8_t* bgra, int32_t width, int32_t height, int32_t pitch, std::vector<uint8_t>& blocks);

// The colours of DXT1, DXT3 or DXT5 blocks as BGRA pixels (alpha 255; DXT1's transparent
// texels black with alpha 0). Empty when `size` is not the format's size for that image.
std::vector<uint8_t> OvDecodeDxtColours(const uint8_t* blocks, size_t size, platform::gpu::Format format,
                                        int32_t width, int32_t height);

// An image of one of the formats a light map may arrive in (A8R8G8B8, X8R8G8B8, A8B8G8R8, DXT1,
// DXT3, DXT5) as BGRA pixels; empty for any other format or a size that does not fit.
std::vector<uint8_t> OvImageToBgra(const uint8_t* bytes, size_t size, platform::gpu::Format format, int32_t width,
                                   int32_t height);
