#pragma once

#include <cstdint>
#include <vector>

// The version-4 texture container of one A8R8G8B8 picture (bytes B, G, R, A per pixel, rows from
// the top) with its full mip chain, as the game loads textures. False when it cannot be stored.
bool BuildArgbTextureContainer(std::vector<uint8_t> level0, int32_t width, int32_t height, std::vector<uint8_t>& bytes);
