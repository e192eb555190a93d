#pragma once

// The light-map record at the end of every actor record. Actors keep no light map yet: the
// record is read past, texture included, and written as "no texture".

#include <cstdint>

class OvFileStream;
class OvRecordInput;

// Whether a raw light map (records -1 and -2) can become a texture: a known format, a size from
// 1 to `maxTextureSize` on each side and exactly the format's number of bytes for that size.
bool IsRawLightMapSound(int32_t dataSize, int32_t width, int32_t height, int32_t format, int32_t maxTextureSize);

// False when the record runs past the end of the stream or holds an impossible size.
bool SkipLightMapRecord(OvRecordInput& in);
void WriteEmptyLightMapRecord(OvFileStream& stream);

// A texture in the engine's container form, every layout and version 0 to 4.
bool SkipTextureContainer(OvRecordInput& in);
