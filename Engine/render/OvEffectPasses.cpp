/*
 * Streams particles, trails and cloth to the device as indexed triangle lists. The particle and
 * trail passes share a base that makes their buffers on Initialize, drops them when the device is
 * lost and makes them again on reset, remembering which device they belong to. Their Draw methods
 * do nothing unless that device is still the current one. Particles are expanded into quads and
 * written in batches through a ring of buffers, while trails and cloth arrive as finished vertices
 * whose indices are checked before drawing. Cloth owns no buffers and so stands outside the shared
 * base.
 */
#include "Engine/render/OvEffectPasses.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gpu = platform::gpu;

OvNewParticleSystemRenderer gNewParticleSystemRenderer;
OvTrailRenderer gTrailRenderer;
OvClothActorRenderer gClothActorRenderer;

namespace {

// The four corners of a quad, in vertex order.
constexpr float kCorners[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

// Offsets follow the members of OvParticleVertex, 52 bytes in all; a change to the struct has to
// be made here too.
constexpr gpu::VertexElement kParticleElements[] = {
    {0, gpu::VertexType::Float3, gpu::VertexSemantic::Position, 0},
    {12, gpu::VertexType::Float2, gpu::VertexSemantic::TexCoord, 0},
    {20, gpu::VertexType::Float4, gpu::VertexSemantic::TexCoord, 1},
    {36, gpu::VertexType::Float1, gpu::VertexSemantic::TexCoord, 2},
    {40, gpu::VertexType::Float1, gpu::VertexSemantic::TexCoord, 3},
    {44, gpu::VertexType::Float2, gpu::VertexSemantic::TexCoord, 4},
};

constexpr int kClothVertexStride = 52;  // the world vertex
constexpr uint32_t kTrailFormat = gpu::fvf::XYZ | gpu::fvf::Diffuse | gpu::fvf::Tex1;

}  // namespace

// ---- Both passes -------------------------------------------------------------------------------

bool OvEffectPass::Initialize()
{
    // A repeated call reports the present state and does not try again; after a failure the next
    // attempt comes with a device reset.
    if (started)
        return initialised != 0;
    // Must be set before the call below, which returns at once for a pass that is not started.
    started = 1;
    OnResetDevice();
    return initialised != 0;
}

void OvEffectPass::Shutdown()
{
    Release();
    started = 0;
}

void OvEffectPass::OnLostDevice()
{
    // The started flag stays set, unlike in Shutdown, so the reset that follows makes the
    // resources again.
    Release();
}

void OvEffectPass::OnResetDevice()
{
    if (!started)
        return;
    // Covers a reset with no loss reported before it: the old handles are destroyed here before
    // new ones overwrite them.
    Release();
    gpu::Device* device = gRenderDevice.GetDevice();
    if (!device)
        return;
    // Set before the resources are made, because Release destroys only what has an owner. If
    // creation fails halfway, the buffers already made are still freed.
    owner = device;
    initialised = CreateResources(*device) ? 1 : 0;
    if (!initialised)
    {
        OvDebugTrace("%s: its buffers cannot be made; nothing is drawn until the next reset\n", What());
        Release();
    }
}

// Handles are forgotten in every case but destroyed only on the device that made them. Calling it
// twice is harmless, as the owner is null the second time.
void OvEffectPass::Release()
{
    // A device made anew since (after a failed reset, or a test's) owns none of these handles.
    if (owner && owner == gRenderDevice.GetDevice())
        ReleaseResources(*owner);
    ForgetResources();
    owner = nullptr;
    initialised = 0;
}

// Null after a failed creation, a lost device or a change of device, so a draw never uses handles
// from another device.
gpu::Device* OvEffectPass::DrawDevice() const
{
    gpu::Device* device = gRenderDevice.GetDevice();
    return initialised && device && device == owner ? device : nullptr;
}

// ---- Particles ---------------------------------------------------------------------------------

void OvNewParticleSystemRenderer::QuadIndices(int32_t quad, uint16_t out[6])
{
    // Fits 16 bits for every quad of a buffer: the last one, 1023, starts at vertex 4092 and ends
    // at 4095.
    const uint16_t v = static_cast<uint16_t>(quad * 4);
    const uint16_t quadIndices[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
    std::memcpy(out, quadIndices, sizeof(quadIndices));
}

// May return with only some of the resources made; OnResetDevice then calls Release to free them.
bool OvNewParticleSystemRenderer::CreateResources(gpu::Device& device)
{
    layout = device.CreateVertexLayout(kParticleElements);
    for (gpu::BufferHandle& buffer : buffers)
        if (!(buffer = device.CreateVertexBuffer(kBufferBytes, gpu::Usage::Dynamic)))
            return false;
    // The index pattern is the same for every batch, so it is written once here and Draw never
    // touches it.
    std::vector<uint16_t> quadIndices(size_t(kQuadsPerBuffer) * 6);
    for (int32_t q = 0; q < kQuadsPerBuffer; ++q)
        QuadIndices(q, &quadIndices[size_t(q) * 6]);
    indices = device.CreateIndexBuffer(kIndexBytes, gpu::IndexFormat::U16, gpu::Usage::Dynamic, quadIndices.data());
    current = 0;
    return layout && indices;
}

void OvNewParticleSystemRenderer::ReleaseResources(gpu::Device& device)
{
    // Each handle is tested because a failed creation can leave some of them empty.
    for (gpu::BufferHandle& buffer : buffers)
        if (buffer)
            device.DestroyBuffer(buffer);
    if (indices)
        device.DestroyBuffer(indices);
    if (layout)
        device.DestroyVertexLayout(layout);
}

void OvNewParticleSystemRenderer::ForgetResources()
{
    for (gpu::BufferHandle& buffer : buffers)
        buffer = {};
    indices = {};
    layout = {};
}

// Velocity goes from the system's space to world space when it is local, then to view space, where
// depth is dropped before the length is taken. A view-space velocity of (3, 4, 12) gives (0.6,
// 0.8).
void OvNewParticleSystemRenderer::StretchDirection(const OvParticleSystemView& system, const OvParticleFields& particle,
                                                   const OvMatrix& view, float out[2])
{
    out[0] = 0.0f;
    out[1] = 1.0f;
    if (!system.stretch)
        return;
    OvVector3 direction = particle.velocity;
    if (system.localSpace && system.world)
        direction = OvTransformNormal(direction, *system.world);
    direction = OvTransformNormal(direction, view);
    out[0] = direction.x;
    out[1] = direction.y;
    // A particle at rest, or moving straight along the view axis, keeps (0, 0); dividing by its
    // zero length would give NaN.
    if (direction.x != 0.0f || direction.y != 0.0f)
    {
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        out[0] /= length;
        out[1] /= length;
    }
}

// Ends one batch: the buffer is unlocked before the device reads it, drawn as two triangles per
// quad, and the ring moves on so that the next lock takes another buffer.
void OvNewParticleSystemRenderer::Flush(gpu::Device& device, int32_t quads)
{
    device.UnlockBuffer(buffers[current]);
    device.SetStreamSource(buffers[current], 0, kVertexStride);
    device.DrawIndexedPrimitive(gpu::Primitive::TriangleList, 0, 0, quads * 2);
    current = (current + 1) % kBufferCount;
}

void OvNewParticleSystemRenderer::Draw(const OvParticleSystemView& system, const OvMatrix& view)
{
    gpu::Device* device = DrawDevice();
    if (!device || !gRenderDevice.particlesEnabled || system.count <= 0 || !system.first)
        return;
    device->SetVertexLayout(layout);
    device->SetIndices(indices);

    // Counts down over the whole system and sizes each batch: 2500 particles go out as 1024, 1024
    // and 452 quads.
    int32_t left = system.count;
    int32_t quads = 0, batch = 0;
    OvParticleVertex* out = nullptr;
    for (const OvParticleFields* particle = system.first; particle && left > 0; particle = particle->next, --left)
    {
        // A null pointer means no buffer is locked. Locking only when a particle is at hand avoids
        // opening a buffer with nothing to put in it.
        if (!out)
        {
            batch = std::min(kQuadsPerBuffer, left);
            out = static_cast<OvParticleVertex*>(
                device->LockBuffer(buffers[current], 0, size_t(batch) * 4 * kVertexStride, gpu::Lock::Discard));
            // A failed lock ends the draw; batches flushed before it stay drawn.
            if (!out)
                return;
            quads = 0;
        }
        OvVector3 position = particle->position;
        if (system.localSpace && system.world)
            position = OvTransformCoord(position, *system.world);
        float stretch[2];
        StretchDirection(system, *particle, view, stretch);
        // All four vertices repeat the particle's data and differ only in the corner, in the order
        // QuadIndices relies on.
        for (int32_t c = 0; c < 4; ++c)
        {
            OvParticleVertex& v = out[quads * 4 + c];
            v.position[0] = position.x, v.position[1] = position.y, v.position[2] = position.z;
            v.corner[0] = kCorners[c][0], v.corner[1] = kCorners[c][1];
            std::memcpy(v.colour, particle->colour, sizeof(v.colour));
            v.size = particle->size;
            v.rotation = particle->rotation;
            v.stretch[0] = stretch[0], v.stretch[1] = stretch[1];
        }
        // A full batch is drawn at once and the pointer cleared, so the next particle locks the
        // next buffer of the ring.
        if (++quads == batch)
        {
            Flush(*device, quads);
            out = nullptr;
        }
    }
    // Still locked only if the list was shorter than the count. With a count of 10 but 7 particles
    // linked, the batch of 10 is drawn as 7 quads.
    if (out)
    {
        // The list ended before the count said: draw what was written.
        if (quads > 0)
            Flush(*device, quads);
        else
            device->UnlockBuffer(buffers[current]);
    }
}

// ---- Trails ------------------------------------------------------------------------------------

bool OvTrailRenderer::CreateResources(gpu::Device& device)
{
    vertices = device.CreateVertexBuffer(size_t(kVertexCapacity) * sizeof(OvTrailVertex), gpu::Usage::Dynamic);
    indices = device.CreateIndexBuffer(size_t(kIndexCapacity) * 2, gpu::IndexFormat::U16, gpu::Usage::Dynamic);
    return vertices && indices;
}

void OvTrailRenderer::ReleaseResources(gpu::Device& device)
{
    if (vertices)
        device.DestroyBuffer(vertices);
    if (indices)
        device.DestroyBuffer(indices);
}

void OvTrailRenderer::ForgetResources()
{
    vertices = indices = {};
}

void OvTrailRenderer::Draw(const OvTrailView& trail)
{
    gpu::Device* device = DrawDevice();
    if (!device || !trail.vertices || !trail.indices || trail.vertexCount <= 0 || trail.indexCount < 6)
        return;
    // Only quads complete in both arrays count: 20 indices and 16 vertices give min(3, 4) = 3.
    int32_t quads = std::min(trail.indexCount / 6, trail.vertexCount / 4);
    if (quads > kMaxQuads)
    {
        OvDebugTrace("Trail pass: a trail of %d quads is drawn as its first %d\n", quads, kMaxQuads);
        quads = kMaxQuads;
    }
    // After the limit above, at most 4000 vertices and 6000 indices are copied, which both buffers
    // can hold.
    const int32_t vertexCount = std::min(trail.vertexCount, quads * 4);
    const int32_t indexCount = quads * 6;
    // Indices are held against the copied vertices, not the trail's full number: with 3 quads, 12
    // vertices are copied and an index of 12 rejects the whole trail. The check comes before the
    // buffers are touched.
    for (int32_t i = 0; i < indexCount; ++i)
        if (trail.indices[i] >= vertexCount)
        {
            OvDebugTrace("Trail pass: index %d reaches past the trail's %d vertices; not drawn\n", trail.indices[i],
                         vertexCount);
            return;
        }
    device->UpdateBuffer(vertices, 0, trail.vertices, size_t(vertexCount) * sizeof(OvTrailVertex), gpu::Lock::Discard);
    device->UpdateBuffer(indices, 0, trail.indices, size_t(indexCount) * 2, gpu::Lock::Discard);
    device->SetVertexLayout(device->LayoutForFvf(kTrailFormat));
    device->SetStreamSource(vertices, 0, sizeof(OvTrailVertex));
    device->SetIndices(indices);
    device->DrawIndexedPrimitive(gpu::Primitive::TriangleList, 0, 0, quads * 2);
}

// ---- Cloth -------------------------------------------------------------------------------------

void OvClothActorRenderer::Draw(const OvClothView& cloth)
{
    // Taken straight from the render device, since there are no resources here whose owner would
    // have to match.
    gpu::Device* device = gRenderDevice.GetDevice();
    if (!device || !cloth.vertices || !cloth.indices || cloth.vertexCount <= 0 || cloth.indexCount < 3)
        return;
    // Leftover indices that make no full triangle are dropped: 10 become 9.
    const int32_t indexCount = cloth.indexCount / 3 * 3;
    // The cast to unsigned is sound because a vertex count of zero or less has already returned.
    for (int32_t i = 0; i < indexCount; ++i)
        if (cloth.indices[i] >= uint32_t(cloth.vertexCount))
        {
            OvDebugTrace("Cloth pass: index %u reaches past the cloth's %d vertices; not drawn\n", cloth.indices[i],
                         cloth.vertexCount);
            return;
        }
    // The mesh layout describes the vertices, so the stride passed below has to agree with it.
    device->SetVertexLayout(gMeshManager.VertexLayout());
    device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, cloth.vertexCount, indexCount / 3, cloth.indices,
                                   gpu::IndexFormat::U32, cloth.vertices, kClothVertexStride);
}
