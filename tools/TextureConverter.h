#pragma once

#include <cstdint>
#include <vector>

// The texture resource of an image of ARGB texels (row by row, top first): a version-4 texture
// container holding an A8R8G8B8 DDS with its full mip chain, scalable by the detail level.
bool BuildTextureResource(int32_t width, int32_t height, const std::vector<uint32_t>& argb, std::vector<uint8_t>& bytes);
