#pragma once

// The baked light map every actor carries, read and written at the end of the actor record. It is
// held as DXT1 blocks (the record's form, kept without a device) and, where a render device
// exists, as a DXT1 texture the world renderer puts on stage 6 under the mesh's second
// coordinates. Whatever form a map stores, the light map ends compressed to DXT1.

#include <cstddef>
#include <cstdint>
#include <vector>

class OvActor;
class OvFileStream;
class OvRecordInput;
class OvTexture;

class OvLightMap
{
public:
    static constexpr int32_t kRecordVersion = -4;

    explicit OvLightMap(OvActor* owner = nullptr) : owner(owner) {}
    virtual ~OvLightMap();
    OvLightMap(const OvLightMap&) = delete;
    OvLightMap& operator=(const OvLightMap&) = delete;

    // Records -1 to -4. False when the stream ends inside the record or it holds a size that
    // cannot be stepped over; a texture that cannot be used is stepped over with a trace and
    // leaves no light map.
    bool Read(OvRecordInput& in);
    // Record -4: a flag, then the DXT1 texture in the texture container form.
    void Write(OvFileStream& stream) const;

    // Takes `width` x `height` pixels of a format light maps arrive in (32-bit or DXT1/3/5),
    // scales them down to "game.Render.MaxLightmapSize" where that is set and smaller, and keeps
    // them as DXT1. False (no light map) for a format or size it cannot use.
    bool SetImage(const uint8_t* bytes, size_t size, int32_t format, int32_t width, int32_t height);
    // A device texture that is not DXT1 yet becomes a DXT1 texture of the same size.
    void Compress();
    void Release();

    bool HasTexture() const { return !blocks.empty(); }
    const std::vector<uint8_t>& Blocks() const { return blocks; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

    int32_t values[2] = {0, 0};
    OvTexture* texture = nullptr;  // null without a device or a light map
    OvActor* owner = nullptr;

private:
    bool ReadContainer(OvRecordInput& in);
    void Upload();

    std::vector<uint8_t> blocks;  // DXT1, rows of 4x4 blocks top first
    int32_t width = 0, height = 0;
};
