#include "Engine/render/OvVideoTextureRenderer.h"

#include <cstring>
#include <cstdlib>

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"

namespace gpu = platform::gpu;

OvVideoTextureRenderer::~OvVideoTextureRenderer() { ReleaseTexture(); }

int32_t OvVideoTextureRenderer::NextWriteIndex(int32_t writeIndex, int32_t readIndex, int32_t lastIndex)
{
    // Three slots and two to avoid: at most two steps.
    do
        writeIndex = (writeIndex + 1) % kRingSize;
    while (writeIndex == readIndex || writeIndex == lastIndex);
    return writeIndex;
}

bool OvVideoTextureRenderer::SetMediaType(int32_t newWidth, int32_t signedHeight)
{
    ReleaseTexture();
    std::lock_guard guard(lock);
    width = height = sourceHeight = sourceStride = 0;
    for (std::vector<uint8_t>& buffer : buffers)
        buffer.clear();
    if (newWidth <= 0 || signedHeight == 0)
        return false;
    const size_t bytes = size_t(newWidth) * 4 * size_t(std::abs(signedHeight));
    for (std::vector<uint8_t>& buffer : buffers)
        buffer.assign(bytes, 0);
    width = newWidth;
    sourceHeight = signedHeight;
    height = std::abs(signedHeight);
    sourceStride = width * 4;
    readIndex = 0;
    writeIndex = 1;
    lastIndex = 0;
    for (int32_t slot = 0; slot < kRingSize; ++slot)
        slotFrame[slot] = 0;
    framesWritten = uploadedFrame = 0;
    if (gRenderDevice.GetDevice() && !CreateTexture())
    {
        for (std::vector<uint8_t>& buffer : buffers)
            buffer = {};
        width = height = sourceHeight = sourceStride = 0;
        return false;
    }
    return true;
}

bool OvVideoTextureRenderer::CreateTexture()
{
    texture = std::make_unique<OvTexture>();
    if (!texture->Create(width, height, gpu::Format::X8R8G8B8, OvUsageDynamic, OvPoolDefault, 1))
    {
        OvDebugTrace("movie: no %dx%d texture\n", width, height);
        texture.reset();
        return false;
    }
    // Cleared, so that a reset before the next picture shows black rather than old memory.
    const std::vector<uint8_t> black(size_t(width) * height * 4, 0);
    gRenderDevice.GetDevice()->UpdateTexture(texture->texture, 0, 0, black.data(), black.size());
    uploadedFrame = 0;
    return true;
}

void OvVideoTextureRenderer::ReleaseTexture() { texture.reset(); }

bool OvVideoTextureRenderer::DoRenderSample(const uint8_t* pixels, int32_t stride)
{
    if (!pixels)
        return false;
    int32_t slot = 0;
    {
        std::lock_guard guard(lock);
        if (buffers[writeIndex].empty())
            return false;
        slot = writeIndex;
        if (stride <= 0)
            stride = sourceStride;
    }
    // Only this thread changes writeIndex, and the main thread never reads this slot while it is
    // the write slot, so the copy runs without the lock.
    generation[slot].fetch_add(1, std::memory_order_acq_rel);
    uint8_t* destination = buffers[slot].data();
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t y = 0; y < height; ++y)
    {
        const int32_t row = sourceHeight < 0 ? y : height - 1 - y;
        std::memcpy(destination + size_t(y) * rowBytes, pixels + size_t(row) * size_t(stride), rowBytes);
    }
    generation[slot].fetch_add(1, std::memory_order_acq_rel);

    std::lock_guard guard(lock);
    slotFrame[slot] = ++framesWritten;
    lastIndex = writeIndex;
    writeIndex = NextWriteIndex(writeIndex, readIndex, lastIndex);
    return true;
}

int32_t OvVideoTextureRenderer::TakeNewest()
{
    // Under the lock: between reading lastIndex and storing readIndex the writer could otherwise
    // finish a picture and choose the slot about to be read as its next one.
    std::lock_guard guard(lock);
    readIndex = lastIndex;
    return slotFrame[readIndex] != 0 ? readIndex : -1;
}

gpu::TextureHandle OvVideoTextureRenderer::GetTexture()
{
    const int32_t slot = TakeNewest();
    if (slot < 0 || !texture || !gRenderDevice.GetDevice())
        return {};
    uint64_t frame = 0;
    {
        std::lock_guard guard(lock);
        frame = slotFrame[slot];
    }
    if (frame != uploadedFrame)
    {
        // The slot stays the read slot until the next call, so the writer keeps off it meanwhile.
        const std::vector<uint8_t>& pixels = buffers[slot];
        if (gRenderDevice.GetDevice()->UpdateTexture(texture->texture, 0, 0, pixels.data(), pixels.size()))
            uploadedFrame = frame;
    }
    return texture->texture;
}

void OvVideoTextureRenderer::OnLostDevice() { ReleaseTexture(); }

void OvVideoTextureRenderer::OnResetDevice()
{
    if (width > 0 && height > 0 && !texture && gRenderDevice.GetDevice())
        CreateTexture();
}

OvVideoTextureRenderer::Indices OvVideoTextureRenderer::RingIndices() const
{
    std::lock_guard guard(lock);
    return {readIndex, writeIndex, lastIndex};
}
