#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Engine/render/OvTexture.h"
#include "platform/gpu/Device.h"

// Where a movie's pictures land. The decode thread copies each picture into one of three frame
// buffers (the ring) and the main thread uploads the newest complete one into the movie's texture
// when it asks for it. The writer only ever fills `writeIndex`, which it re-chooses after every
// picture to avoid both the slot the main thread reads and the newest one, so the picture being
// uploaded is never the one being written. GL is touched only on the main thread.
class OvVideoTextureRenderer
{
public:
    static constexpr int32_t kRingSize = 3;

    OvVideoTextureRenderer() = default;
    ~OvVideoTextureRenderer();
    OvVideoTextureRenderer(const OvVideoTextureRenderer&) = delete;
    OvVideoTextureRenderer& operator=(const OvVideoTextureRenderer&) = delete;

    // Main thread, before any picture: the picture size, `signedHeight` negative for top-down rows
    // and positive for bottom-up ones. Makes the cleared ring and, once a render device exists,
    // the texture; false when the size is empty or the device refuses the texture (nothing is
    // kept then).
    bool SetMediaType(int32_t width, int32_t signedHeight);
    // Decode thread: one picture of `height` rows, `sourceStride` bytes apart (0: width x 4), into
    // the write slot; then the ring advances. False when there is no picture or no ring.
    bool DoRenderSample(const uint8_t* pixels, int32_t sourceStride = 0);

    // Main thread: the texture holding the newest complete picture, uploaded only when it is new;
    // none before the first picture or without a device texture.
    platform::gpu::TextureHandle GetTexture();
    // Main thread: the slot the main thread now reads (the newest complete picture), without
    // uploading; -1 before the first picture.
    int32_t TakeNewest();

    // Device loss drops the texture; the reset remakes it and uploads the newest picture again.
    void OnLostDevice();
    void OnResetDevice();

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

    struct Indices
    {
        int32_t read, write, last;
    };
    Indices RingIndices() const;
    // The pixels of a slot (width x 4 bytes a row, top row first), for tests and benchmarks.
    const uint8_t* SlotPixels(int32_t slot) const { return buffers[slot].data(); }
    // Odd while the writer fills the slot; grows by two for every picture written into it.
    uint32_t SlotGeneration(int32_t slot) const { return generation[slot].load(std::memory_order_acquire); }

    // Picks the next slot to write after `lastIndex` took the picture just written.
    static int32_t NextWriteIndex(int32_t writeIndex, int32_t readIndex, int32_t lastIndex);

private:
    bool CreateTexture();
    void ReleaseTexture();

    mutable std::mutex lock;
    int32_t width = 0, height = 0;
    int32_t sourceHeight = 0;  // signed: positive rows are stored bottom-up
    int32_t sourceStride = 0;
    int32_t readIndex = 0, writeIndex = 1, lastIndex = 0;
    std::vector<uint8_t> buffers[kRingSize];
    // Which picture each slot holds (0 none), so that an unchanged picture is not uploaded again.
    uint64_t slotFrame[kRingSize] = {0, 0, 0};
    std::atomic<uint32_t> generation[kRingSize] = {0, 0, 0};
    uint64_t framesWritten = 0;
    uint64_t uploadedFrame = 0;
    std::unique_ptr<OvTexture> texture;
};
