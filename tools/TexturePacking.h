#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One level of 32-bit pixels (bytes B, G, R, A, rows from the top) as a version-4 texture
// container holding an A8R8G8B8 DDS with its full mip chain, scalable by the detail level.
bool PackArgbTexture(std::vector<uint8_t> level, int32_t width, int32_t height, std::vector<uint8_t>& bytes,
                     std::string& error);

// The same from ARGB texels held as one 32-bit value each (row by row, top first).
bool BuildTextureResource(int32_t width, int32_t height, const std::vector<uint32_t>& argb, std::vector<uint8_t>& bytes);
