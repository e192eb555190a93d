#pragma once

// The passes that draw single items of the transparent list from the data the particle systems
// and trails keep: particles are streamed through a ring of four dynamic buffers (each locked with
// discard, so the device never waits for one in use) and one index buffer filled once; a trail is
// copied whole into one vertex and one index buffer. Both are one static object each; device
// resources live from Initialize to Shutdown and are made again around a device reset.

#include "Engine/foundation/OvMath.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvEffectViews.h"
#include "platform/gpu/Device.h"

#include <cstdint>

// One corner of a particle quad: the particle's position, the corner, colour, current size and
// rotation, and the screen-space stretch direction. The shader expands each corner around the
// shared position.
struct OvParticleVertex
{
    float position[3];
    float corner[2];
    float colour[4];
    float size;
    float rotation;
    float stretch[2];
};
static_assert(sizeof(OvParticleVertex) == 52);

// What both passes share: resources made once by Initialize, released by Shutdown and made anew
// around a device reset, all on the device they were made on. They are render passes of their
// kind, started, reset and shut down with the device's other passes.
class OvEffectPass : public OvBaseRenderer
{
public:
    explicit OvEffectPass(OvRenderPassKind kind) : OvBaseRenderer(kind) {}

    // Makes the resources once; false (and nothing drawn) when they cannot be made.
    bool Initialize() override;
    void Shutdown() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    bool IsInitialised() const { return initialised != 0; }

protected:
    // The device to draw on: the one the resources belong to, else null.
    platform::gpu::Device* DrawDevice() const;
    virtual bool CreateResources(platform::gpu::Device& device) = 0;
    virtual void ReleaseResources(platform::gpu::Device& device) = 0;
    virtual void ForgetResources() = 0;
    virtual const char* What() const = 0;

private:
    void Release();

    uint8_t initialised = 0;
    uint8_t started = 0;  // Initialize ran and Shutdown has not
    platform::gpu::Device* owner = nullptr;
};

class OvNewParticleSystemRenderer : public OvEffectPass
{
public:
    OvNewParticleSystemRenderer() : OvEffectPass(OvRenderPassKind::Particles) {}
    static constexpr int32_t kQuadsPerBuffer = 1024;
    static constexpr int32_t kBufferCount = 4;
    static constexpr int32_t kVertexStride = sizeof(OvParticleVertex);
    static constexpr int32_t kBufferBytes = kQuadsPerBuffer * 4 * kVertexStride;  // 212992
    static constexpr int32_t kIndexBytes = kQuadsPerBuffer * 6 * 2;             // 12288

    // Every particle of the system, in batches of at most kQuadsPerBuffer quads, each from the
    // next buffer of the ring. `view` is the camera's view matrix. Nothing with the particle switch
    // off, without particles or without resources; an effect pass must be begun.
    void Draw(const OvParticleSystemView& system, const OvMatrix& view);

    // The stretch direction of one particle in view space: (0, 1) unless the system stretches,
    // normalised when not zero.
    static void StretchDirection(const OvParticleSystemView& system, const OvParticleFields& particle,
                                 const OvMatrix& view, float out[2]);
    // The six indices of quad q: 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3.
    static void QuadIndices(int32_t quad, uint16_t out[6]);

    int32_t CurrentBuffer() const { return current; }
    platform::gpu::BufferHandle RingBuffer(int32_t index) const { return buffers[index]; }
    platform::gpu::BufferHandle IndexBuffer() const { return indices; }

private:
    bool CreateResources(platform::gpu::Device& device) override;
    void ReleaseResources(platform::gpu::Device& device) override;
    void ForgetResources() override;
    const char* What() const override { return "Particle pass"; }
    void Flush(platform::gpu::Device& device, int32_t quads);

    platform::gpu::VertexLayoutHandle layout;
    platform::gpu::BufferHandle buffers[kBufferCount];
    platform::gpu::BufferHandle indices;
    int32_t current = 0;
};

class OvTrailRenderer : public OvEffectPass
{
public:
    OvTrailRenderer() : OvEffectPass(OvRenderPassKind::Trail) {}
    static constexpr int32_t kVertexCapacity = 6000;
    static constexpr int32_t kIndexCapacity = 6000;
    // A quad takes 4 vertices and 6 indices: the index buffer holds 1000 of them.
    static constexpr int32_t kMaxQuads = kIndexCapacity / 6;

    // Copies the trail into the buffers (with discard) and draws it as one indexed list. A trail
    // beyond the buffers draws its first kMaxQuads quads, with a trace; indices that reach past
    // the copied vertices draw nothing.
    void Draw(const OvTrailView& trail);

private:
    bool CreateResources(platform::gpu::Device& device) override;
    void ReleaseResources(platform::gpu::Device& device) override;
    void ForgetResources() override;
    const char* What() const override { return "Trail pass"; }

    platform::gpu::BufferHandle vertices;
    platform::gpu::BufferHandle indices;
};

// Cloth: the whole simulated triangle list straight from the cloth's arrays, through the device's
// streaming buffer, with the world vertex's declaration. It keeps no resources of its own.
class OvClothActorRenderer
{
public:
    // Nothing for a cloth without vertices or indices; indices that reach past the vertices draw
    // nothing (with a trace). An effect pass must be begun.
    void Draw(const OvClothView& cloth);
};

extern OvNewParticleSystemRenderer gNewParticleSystemRenderer;
extern OvClothActorRenderer gClothActorRenderer;
extern OvTrailRenderer gTrailRenderer;
