#pragma once

// Checks of the light-map record at the end of every actor record, which `OvLightMap` reads and
// writes.

#include <cstdint>

// The device's largest texture side; a modest size where there is no device.
int32_t LargestTexture();

// Whether a raw light map (records -1 and -2) can become a texture: a known format, a size from
// 1 to `maxTextureSize` on each side and exactly the format's number of bytes for that size.
bool IsRawLightMapSound(int32_t dataSize, int32_t width, int32_t height, int32_t format, int32_t maxTextureSize);
