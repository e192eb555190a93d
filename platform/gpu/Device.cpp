/*
 * Implements a Direct3D 9 style device of handles, states and draws on top of a Backend that does
 * the graphics work. State setters record wanted values in DeviceState; FlushStates, run by Clear
 * and by PrepareDraw, compares them with what was last sent and passes on the differences. A draw
 * goes through only with an effect begun, a pass that BeginPass found usable, a live vertex layout
 * and a live vertex buffer. Resources are records in maps keyed by handle id, so a lookup tells a
 * stale handle from a live one.
 */
#include "platform/gpu/Device.h"

#include "platform/gpu/internal/Backend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

namespace platform::gpu {
namespace {

// Draws from the caller's memory are appended here; a full buffer starts again with a discard.
constexpr std::size_t kStreamVertexBytes = 4u << 20;
// Room for 524288 16-bit or 262144 32-bit indices; DrawIndexedPrimitiveUP refuses a draw that
// needs more.
constexpr std::size_t kStreamIndexBytes = 1u << 20;

// The device's own knowledge of a buffer. Between LockBuffer and UnlockBuffer, staging holds just
// the locked range, so its first byte belongs at lockOffset.
struct BufferRecord {
    BufferKind kind = BufferKind::Vertex;
    std::size_t size = 0;
    Usage usage = Usage::Static;
    IndexFormat indexFormat = IndexFormat::U16;
    bool locked = false;
    std::size_t lockOffset = 0;
    Lock lockMode = Lock::None;
    std::vector<std::uint8_t> staging;
};

// One level can be locked at a time, and lockedLevel is -1 when none is. The surfaces are the ones
// TextureSurface has made for this texture, kept so they can be found again and go away with it.
struct TextureRecord {
    TextureDesc desc;
    int lockedLevel = -1;
    std::vector<std::uint8_t> staging;
    std::vector<SurfaceHandle> surfaces;
};

// Vertices, or indices, that a number of primitives consumes: two triangles take 6 as a list but 4
// as a strip or fan. The result is 0 when there is nothing to draw, which the draw calls treat as
// a no-op.
int VertexCount(Primitive type, int primitives) {
    if (primitives <= 0) return 0;
    switch (type) {
        case Primitive::PointList: return primitives;
        case Primitive::LineList: return primitives * 2;
        case Primitive::LineStrip: return primitives + 1;
        case Primitive::TriangleList: return primitives * 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan: return primitives + 2;
    }
    return 0;
}

// Side of a mip level, halved per level but never below 1: a side of 5 gives 5, 2, 1 and then
// stays at 1.
int LevelSide(int side, int level) { return std::max(1, side >> level); }

// Bytes of one face of a level. Depth shrinks with the level for volumes and counts as 1 for the
// other kinds.
std::size_t LevelBytes(const TextureDesc& desc, int level) {
    int depth = desc.kind == TextureKind::Volume ? LevelSide(desc.depth, level) : 1;
    return ImageSize(desc.format, LevelSide(desc.width, level), LevelSide(desc.height, level), depth);
}

}  // namespace

// Everything the device remembers. The pairs named wanted and sent, or with the suffix Sent, hold
// what callers asked for and what the backend was last given; getters answer from the wanted side.
struct DeviceState {
    Caps caps;
    PresentSettings settings;
    SurfaceHandle backBuffer;
    // One counter serves buffers, layouts, textures, surfaces and effects. It only moves forward,
    // so a creation the backend refuses still uses up its id and a destroyed object's id is not
    // handed to the next one.
    std::uint32_t nextId = 1;

    RenderStateValues wanted{}, sent{};
    std::array<SamplerStateValues, kSamplerStages> samplersWanted{}, samplersSent{};
    std::array<TextureHandle, kSamplerStages> texturesWanted{}, texturesSent{};
    Viewport viewport, viewportSent;
    Rect scissor, scissorSent;
    std::array<SurfaceHandle, 2> colors{}, colorsSent{};
    SurfaceHandle depth, depthSent;
    bool forceAll = true;  // the next flush sends everything (new or reset device)

    // Sources for the next draw. The setters store them unchecked; whether they still exist is
    // looked up when a draw is made.
    VertexLayoutHandle layout;
    BufferHandle vertices, indices;
    std::size_t vertexOffset = 0;
    int stride = 0;

    std::unordered_map<std::uint32_t, BufferRecord> buffers;
    std::unordered_map<std::uint32_t, std::vector<VertexElement>> layouts;
    // Layouts made by LayoutForFvf, keyed by the FVF bits; each handle here also has its entry in
    // the layouts map.
    std::map<std::uint32_t, VertexLayoutHandle> fvfLayouts;
    std::unordered_map<std::uint32_t, TextureRecord> textures;
    std::unordered_map<std::uint32_t, SurfaceDesc> surfaces;
    std::unordered_map<std::uint32_t, std::unique_ptr<EffectRecord>> effects;

    // Points at a record owned by the effects map, so DestroyEffect has to end the effect before
    // it erases the record.
    EffectRecord* effect = nullptr;  // between BeginEffect and EndEffect
    int technique = -1;
    int pass = -1;
    // False when the program of the current pass could not be used. The pass number stays set in
    // that case, so draws have to test both.
    bool passUsable = false;
    std::vector<std::string> failedPrograms;  // traced once each

    BufferHandle streamVertices, streamIndices;
    // Both cursors start at the capacity, so the first append cannot fit and StreamAt begins at
    // offset 0 with a discard.
    std::size_t streamVertexAt = kStreamVertexBytes, streamIndexAt = kStreamIndexBytes;

    FrameStatistics statistics;
    FrameStatistics lastFrameStatistics;
    std::function<void(std::string_view)> trace;

    std::uint32_t NewId() { return nextId++; }
    // Null for an effect that was never made or has been destroyed; callers turn that into their
    // own failure result.
    EffectRecord* Effect(EffectHandle handle) {
        auto it = effects.find(handle.id);
        return it == effects.end() ? nullptr : it->second.get();
    }
    const EffectRecord* Effect(EffectHandle handle) const {
        auto it = effects.find(handle.id);
        return it == effects.end() ? nullptr : it->second.get();
    }
    // Fills the wanted side from the current settings and back buffer, so both must be set
    // beforehand. The sent side is left as it was, and forceAll makes the next flush ignore it.
    // Draw sources and the current effect are not touched.
    void DefaultStates() {
        for (std::size_t i = 0; i < kRenderStateCount; ++i) wanted[i] = DefaultRenderState(RenderState(i));
        for (auto& stage : samplersWanted)
            for (std::size_t i = 0; i < kSamplerStateCount; ++i) stage[i] = DefaultSamplerState(SamplerState(i));
        texturesWanted = {};
        scissor = {0, 0, settings.width, settings.height};
        viewport = {0, 0, settings.width, settings.height, 0.0f, 1.0f};
        colors = {backBuffer, SurfaceHandle{}};
        depth = {};
        forceAll = true;
    }
};

Device::Device(std::unique_ptr<Backend> backend, const PresentSettings& settings)
    : state_(std::make_unique<DeviceState>()), backend_(std::move(backend)) {
    // The capabilities come first because they decide the sample count, and the back buffer needs
    // its handle and description before the backend makes it. The streaming buffers go through the
    // ordinary create calls, so they are tracked and destroyed like any other buffer.
    DeviceState& s = *state_;
    s.caps = backend_->GetCaps();
    s.settings = settings;
    // A sample count without a quality level falls back to 0, meaning no multisampling, and the
    // stored settings show the value really used.
    if (s.caps.QualityLevels(s.settings.multisampleSamples) < 1) s.settings.multisampleSamples = 0;
    // The handle is taken once and kept for the device's life; Reset gives the backend the same
    // one, so copies held by callers remain valid.
    s.backBuffer = SurfaceHandle{s.NewId()};
    SurfaceDesc back;
    back.kind = SurfaceDesc::Kind::BackBuffer;
    back.width = s.settings.width;
    back.height = s.settings.height;
    back.samples = s.settings.multisampleSamples;
    back.format = Format::X8R8G8B8;
    s.surfaces[s.backBuffer.id] = back;
    if (!backend_->Reset(s.settings, s.backBuffer)) Trace("gpu: the back buffer could not be made");
    s.DefaultStates();
    s.streamVertices = CreateVertexBuffer(kStreamVertexBytes, Usage::Dynamic);
    s.streamIndices = CreateIndexBuffer(kStreamIndexBytes, IndexFormat::U16, Usage::Dynamic);
}

// The maps also hold the back buffer and the two streaming buffers, so no extra calls are needed
// for them. Surfaces are released before textures, since a surface can refer to a texture's level.
Device::~Device() {
    DeviceState& s = *state_;
    for (auto& [id, effect] : s.effects) backend_->DestroyEffect(effect->handle);
    for (auto& [id, desc] : s.surfaces) backend_->DestroySurface(SurfaceHandle{id});
    for (auto& [id, texture] : s.textures) backend_->DestroyTexture(TextureHandle{id});
    for (auto& [id, layout] : s.layouts) backend_->DestroyVertexLayout(VertexLayoutHandle{id});
    for (auto& [id, buffer] : s.buffers) backend_->DestroyBuffer(BufferHandle{id});
}

const Caps& Device::GetCaps() const { return state_->caps; }
std::vector<DisplayMode> Device::DisplayModes() const { return backend_->DisplayModes(); }
const PresentSettings& Device::Settings() const { return state_->settings; }

void Device::Trace(std::string_view message) const {
    // A string_view need not end in a zero, so the fallback to stderr passes the length as the
    // precision.
    if (state_->trace)
        state_->trace(message);
    else
        std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
}

void Device::SetTraceHandler(std::function<void(std::string_view)> handler) { state_->trace = std::move(handler); }
const FrameStatistics& Device::Statistics() const { return state_->statistics; }
const FrameStatistics& Device::LastFrameStatistics() const { return state_->lastFrameStatistics; }

// The byte figures are worked out from the stored descriptions, not measured. The device's own
// streaming buffers and back buffer are included, and the backend gets the result last to add its
// part.
LiveObjects Device::CountLiveObjects() const {
    const DeviceState& s = *state_;
    LiveObjects objects;
    objects.buffers = int(s.buffers.size());
    for (const auto& [id, buffer] : s.buffers) objects.bufferBytes += buffer.size;
    objects.vertexLayouts = int(s.layouts.size());
    objects.textures = int(s.textures.size());
    for (const auto& [id, texture] : s.textures) {
        const TextureDesc& d = texture.desc;
        const std::size_t faces = d.kind == TextureKind::Cube ? 6 : 1;
        // Adds up the whole mip chain: a 4x4 texture with three levels counts 16 + 4 + 1 = 21
        // texels in an uncompressed format, and six times that for a cube.
        for (int level = 0; level < d.levels; ++level)
            objects.textureBytes += faces * ImageSize(d.format, std::max(d.width >> level, 1),
                                                      std::max(d.height >> level, 1), std::max(d.depth >> level, 1));
    }
    objects.surfaces = int(s.surfaces.size());
    // A surface over a texture level has no memory of its own; its bytes were counted with the
    // texture.
    for (const auto& [id, surface] : s.surfaces)
        if (surface.kind != SurfaceDesc::Kind::TextureLevel) {
            // Colour pixels count as at least 4 bytes and depth-stencil pixels as exactly 4. At
            // 800x600 with 4 samples and 4 bytes that is 7680000 bytes; a sample count of 0 counts
            // as 1.
            const int bytes = surface.kind == SurfaceDesc::Kind::DepthStencil ? 4 : std::max(BytesPerElement(surface.format), 4);
            objects.surfaceBytes += std::size_t(surface.width) * std::size_t(surface.height) * std::size_t(bytes) *
                                    std::size_t(std::max(surface.samples, 1));
        }
    objects.effects = int(s.effects.size());
    backend_->CountObjects(objects);
    return objects;
}

// ---- Frame ----------------------------------------------------------------------------------

bool Device::Reset(const PresentSettings& wantedSettings) {
    DeviceState& s = *state_;
    // Works on a copy, because the sample count may have to drop to 0 while the caller's settings
    // are const.
    PresentSettings settings = wantedSettings;
    if (settings.width <= 0 || settings.height <= 0) return false;
    if (s.caps.QualityLevels(settings.multisampleSamples) < 1) settings.multisampleSamples = 0;
    // Nothing stored has changed up to here, so a refusal leaves the old settings, description and
    // states in place.
    if (!backend_->Reset(settings, s.backBuffer)) return false;
    s.settings = settings;
    SurfaceDesc& back = s.surfaces[s.backBuffer.id];
    back.width = settings.width;
    back.height = settings.height;
    back.samples = settings.multisampleSamples;
    // Textures, samplers, render states and targets go back to their defaults, so callers set them
    // again after a reset. Buffers, layouts and effects stay as they are.
    s.DefaultStates();
    return true;
}

void Device::Present() {
    backend_->Present(state_->backBuffer);
    // The finished frame's counts move to the last-frame copy before the running ones start again
    // at zero; between frames, read LastFrameStatistics.
    state_->lastFrameStatistics = state_->statistics;
    state_->statistics = {};
}

void Device::Clear(bool target, std::uint32_t argb, bool depth, float z, bool stencil, std::uint32_t value) {
    if (!target && !depth && !stencil) return;
    // A clear acts on the bound targets, so the wanted targets, viewport and scissor must reach
    // the backend first. When nothing is to be cleared, the return above also leaves the states
    // pending.
    FlushStates();
    backend_->Clear(target, argb, depth, z, stencil, value);
}

void Device::SetViewport(const Viewport& viewport) { state_->viewport = viewport; }
const Viewport& Device::GetViewport() const { return state_->viewport; }
void Device::SetScissorRect(const Rect& rect) { state_->scissor = rect; }
const Rect& Device::GetScissorRect() const { return state_->scissor; }

// ---- States ---------------------------------------------------------------------------------

void Device::SetRenderState(RenderState state, std::uint32_t value) {
    if (std::size_t(state) >= kRenderStateCount) return;
    // Changes only the wanted value, so going from A to B and back to A between two draws sends
    // nothing. The skip counter counts calls that repeat the value already wanted, not values held
    // back by the flush.
    std::uint32_t& slot = state_->wanted[std::size_t(state)];
    if (slot == value) ++state_->statistics.renderStatesSkipped;
    slot = value;
}

std::uint32_t Device::GetRenderState(RenderState state) const {
    return std::size_t(state) < kRenderStateCount ? state_->wanted[std::size_t(state)] : 0;
}

void Device::SetSamplerState(int stage, SamplerState state, std::uint32_t value) {
    if (stage < 0 || stage >= kSamplerStages || std::size_t(state) >= kSamplerStateCount) return;
    state_->samplersWanted[stage][std::size_t(state)] = value;
}

// A stage or state out of range reads as 0, which looks the same as a stored 0.
std::uint32_t Device::GetSamplerState(int stage, SamplerState state) const {
    if (stage < 0 || stage >= kSamplerStages || std::size_t(state) >= kSamplerStateCount) return 0;
    return state_->samplersWanted[stage][std::size_t(state)];
}

void Device::SetTexture(int stage, TextureHandle texture) {
    if (stage < 0 || stage >= kSamplerStages) return;
    // An unknown or destroyed texture is taken as no texture, so the stage is unbound and does not
    // keep its previous texture.
    if (texture && !state_->textures.count(texture.id)) texture = {};
    state_->texturesWanted[stage] = texture;
}

TextureHandle Device::GetTexture(int stage) const {
    return stage >= 0 && stage < kSamplerStages ? state_->texturesWanted[stage] : TextureHandle{};
}

// Returns render states, samplers and textures to their defaults and the scissor to the back
// buffer's size. Colour targets, the depth surface and the viewport are saved around
// DefaultStates, which would otherwise replace them too.
void Device::ResetStates() {
    DeviceState& s = *state_;
    std::array<SurfaceHandle, 2> colors = s.colors;
    SurfaceHandle depth = s.depth;
    Viewport viewport = s.viewport;
    s.DefaultStates();
    s.colors = colors;
    s.depth = depth;
    s.viewport = viewport;
    s.forceAll = false;
}

// Sends the backend whatever differs from the last flush and then copies wanted to sent. Anything
// that changes the backend's bindings behind this comparison must also correct the sent side, as
// DestroyTexture and DestroySurface do.
void Device::FlushStates() {
    DeviceState& s = *state_;
    // Read once and cleared at the start, so every group below follows the same answer and the
    // next flush compares normally.
    bool all = s.forceAll;
    s.forceAll = false;

    RenderStateFlags changed{};
    bool any = false;
    for (std::size_t i = 0; i < kRenderStateCount; ++i) {
        // The backend gets the full array with one flag per state. If a single state differs, one
        // flag is set, the counter rises by 1 and there is one ApplyRenderStates call; with no
        // difference there is no call.
        changed[i] = all || s.wanted[i] != s.sent[i];
        if (changed[i]) {
            any = true;
            ++s.statistics.renderStateChanges;
        }
    }
    if (any) backend_->ApplyRenderStates(s.wanted, changed);
    s.sent = s.wanted;

    for (int stage = 0; stage < kSamplerStages; ++stage) {
        SamplerStateFlags samplerChanged{};
        bool anySampler = false;
        for (std::size_t i = 0; i < kSamplerStateCount; ++i) {
            samplerChanged[i] = all || s.samplersWanted[stage][i] != s.samplersSent[stage][i];
            if (samplerChanged[i]) {
                anySampler = true;
                ++s.statistics.samplerStateChanges;
            }
        }
        if (anySampler) backend_->ApplySamplerStates(stage, s.samplersWanted[stage], samplerChanged);
        s.samplersSent[stage] = s.samplersWanted[stage];
        // Compared by handle, so new contents for a bound texture do not cause another bind.
        if (all || s.texturesWanted[stage] != s.texturesSent[stage]) {
            backend_->ApplyTexture(stage, s.texturesWanted[stage]);
            ++s.statistics.textureBinds;
        }
        s.texturesSent[stage] = s.texturesWanted[stage];
    }

    // Both colour targets and the depth surface go out as one set; a change of any of them sends
    // all three.
    if (all || s.colors != s.colorsSent || s.depth != s.depthSent) backend_->ApplyTargets(s.colors, s.depth);
    s.colorsSent = s.colors;
    s.depthSent = s.depth;
    const Viewport& v = s.viewport;
    const Viewport& w = s.viewportSent;
    if (all || v.x != w.x || v.y != w.y || v.width != w.width || v.height != w.height || v.minZ != w.minZ ||
        v.maxZ != w.maxZ)
        backend_->ApplyViewport(v);
    s.viewportSent = v;
    const Rect& r = s.scissor;
    const Rect& q = s.scissorSent;
    if (all || r.left != q.left || r.top != q.top || r.right != q.right || r.bottom != q.bottom)
        backend_->ApplyScissor(r);
    s.scissorSent = r;
}

// ---- Buffers and layouts --------------------------------------------------------------------

namespace {
BufferHandle MakeBuffer(DeviceState& s, Backend& backend, BufferKind kind, std::size_t bytes, Usage usage,
                        const void* data, IndexFormat format) {
    // An empty buffer is refused before an id is taken. The record is added only after the backend
    // has made the buffer, so a known id always has something behind it.
    if (bytes == 0) return {};
    BufferHandle handle{s.NewId()};
    if (!backend.CreateBuffer(handle, kind, bytes, usage, data)) return {};
    BufferRecord& record = s.buffers[handle.id];
    record.kind = kind;
    record.size = bytes;
    record.usage = usage;
    record.indexFormat = format;
    return handle;
}
}  // namespace

// Vertex buffers hold no indices, so the index format passed here is only a filler for the record.
BufferHandle Device::CreateVertexBuffer(std::size_t bytes, Usage usage, const void* data) {
    return MakeBuffer(*state_, *backend_, BufferKind::Vertex, bytes, usage, data, IndexFormat::U16);
}

BufferHandle Device::CreateIndexBuffer(std::size_t bytes, IndexFormat format, Usage usage, const void* data) {
    return MakeBuffer(*state_, *backend_, BufferKind::Index, bytes, usage, data, format);
}

// Uniform buffers are always dynamic and start without data; UpdateBuffer or a lock fills them.
BufferHandle Device::CreateUniformBuffer(std::size_t bytes) {
    return MakeBuffer(*state_, *backend_, BufferKind::Uniform, bytes, Usage::Dynamic, nullptr, IndexFormat::U16);
}

void* Device::LockBuffer(BufferHandle buffer, std::size_t offset, std::size_t bytes, Lock mode) {
    // Hands out staging memory, not the buffer itself. It starts as zeros, not as the buffer's
    // contents, and UnlockBuffer writes the whole range, so the caller has to fill all of it. The
    // pointer is good until the unlock, and a second lock before then returns null.
    auto it = state_->buffers.find(buffer.id);
    if (it == state_->buffers.end() || it->second.locked) return nullptr;
    BufferRecord& record = it->second;
    if (offset >= record.size) return nullptr;
    // A size of 0 means the rest of the buffer: offset 40 in a buffer of 100 bytes locks 60.
    if (bytes == 0) bytes = record.size - offset;
    // Written as a subtraction because offset + bytes could wrap; the offset is already known to
    // be below the size.
    if (bytes > record.size - offset) return nullptr;
    record.locked = true;
    record.lockOffset = offset;
    record.lockMode = mode;
    record.staging.assign(bytes, 0);
    return record.staging.data();
}

void Device::UnlockBuffer(BufferHandle buffer) {
    auto it = state_->buffers.find(buffer.id);
    if (it == state_->buffers.end() || !it->second.locked) return;
    BufferRecord& record = it->second;
    // Offset and mode are the ones stored at the lock. The write comes before the staging memory
    // is cleared, since it reads from it.
    backend_->WriteBuffer(buffer, record.lockOffset, record.staging.data(), record.staging.size(), record.lockMode);
    record.locked = false;
    record.staging.clear();
    record.staging.shrink_to_fit();
}

bool Device::UpdateBuffer(BufferHandle buffer, std::size_t offset, const void* data, std::size_t bytes, Lock mode) {
    auto it = state_->buffers.find(buffer.id);
    // Refused during a lock, because the later unlock would write its staging bytes over this
    // data.
    if (it == state_->buffers.end() || it->second.locked || !data) return false;
    // The offset may equal the size, which leaves room for an update of 0 bytes; that succeeds
    // without reaching the backend.
    if (offset > it->second.size || bytes > it->second.size - offset) return false;
    if (bytes) backend_->WriteBuffer(buffer, offset, data, bytes, mode);
    return true;
}

std::size_t Device::BufferSize(BufferHandle buffer) const {
    auto it = state_->buffers.find(buffer.id);
    return it == state_->buffers.end() ? 0 : it->second.size;
}

void Device::DestroyBuffer(BufferHandle buffer) {
    DeviceState& s = *state_;
    // A handle that is not in the map ends here, so destroying a buffer twice does nothing.
    if (!s.buffers.erase(buffer.id)) return;
    // The draw sources must not go on naming a buffer that is gone. Draws look the handle up and
    // return when it is missing.
    if (s.vertices == buffer) s.vertices = {};
    if (s.indices == buffer) s.indices = {};
    backend_->DestroyBuffer(buffer);
}

VertexLayoutHandle Device::CreateVertexLayout(std::span<const VertexElement> elements) {
    // Every element is checked before an id is taken, so a layout with one unreadable semantic
    // leaves nothing behind.
    for (const VertexElement& e : elements)
        if (AttributeLocation(e.semantic, e.index) < 0) {
            Trace("gpu: a vertex layout names a semantic index the shaders cannot read");
            return {};
        }
    VertexLayoutHandle handle{state_->NewId()};
    if (!backend_->CreateVertexLayout(handle, elements)) return {};
    state_->layouts[handle.id].assign(elements.begin(), elements.end());
    return handle;
}

VertexLayoutHandle Device::LayoutForFvf(std::uint32_t fvfBits) {
    // Repeated FVF bits share one layout. A failed creation is not remembered, so the next call
    // with the same bits tries again.
    auto it = state_->fvfLayouts.find(fvfBits);
    if (it != state_->fvfLayouts.end()) return it->second;
    std::vector<VertexElement> elements = ElementsForFvf(fvfBits);
    VertexLayoutHandle handle = CreateVertexLayout(elements);
    if (handle) state_->fvfLayouts[fvfBits] = handle;
    return handle;
}

void Device::DestroyVertexLayout(VertexLayoutHandle layout) {
    DeviceState& s = *state_;
    if (!s.layouts.erase(layout.id)) return;
    // Without this LayoutForFvf would go on returning the destroyed handle. Each cached handle
    // comes from its own creation, so there is at most one entry to remove.
    for (auto it = s.fvfLayouts.begin(); it != s.fvfLayouts.end(); ++it)
        if (it->second == layout) {
            s.fvfLayouts.erase(it);
            break;
        }
    if (s.layout == layout) s.layout = {};
    backend_->DestroyVertexLayout(layout);
}

void Device::SetVertexLayout(VertexLayoutHandle layout) { state_->layout = layout; }

// Nothing is checked here. DrawPrimitive needs a positive stride and a live buffer and tests for
// both when it is called.
void Device::SetStreamSource(BufferHandle vertices, std::size_t offset, int stride) {
    state_->vertices = vertices;
    state_->vertexOffset = offset;
    state_->stride = stride;
}

void Device::SetIndices(BufferHandle indices) { state_->indices = indices; }

void Device::SetUniformBlock(int binding, BufferHandle buffer) {
    auto it = state_->buffers.find(buffer.id);
    // A null handle is passed on to the backend, while an unknown buffer or one of another kind
    // leaves the binding alone. The call goes to the backend at once and does not wait for
    // FlushStates.
    if (buffer && (it == state_->buffers.end() || it->second.kind != BufferKind::Uniform)) return;
    backend_->ApplyUniformBlock(binding, buffer);
}

// ---- Draws ----------------------------------------------------------------------------------

bool Device::PrepareDraw() {
    DeviceState& s = *state_;
    // Everything that could refuse the draw is tested before the flush, so a refused draw leaves
    // the wanted states pending and counts no state changes.
    if (!s.effect || s.pass < 0 || !s.passUsable) return false;
    if (!s.layout || !s.layouts.count(s.layout.id)) return false;
    FlushStates();
    // Parameters set after BeginPass reach the program here, so a draw picks them up even without
    // a CommitChanges call.
    backend_->CommitParameters(*s.effect);
    return true;
}

// Common end of the four public draw calls. The count is in vertices or indices, not primitives,
// and a null index handle stands for a draw without indices. Only draws that reach the backend are
// counted.
void Device::Draw(Primitive type, int count, BufferHandle indices, IndexFormat format, std::size_t indexOffset,
                  int baseVertex, int first) {
    DeviceState& s = *state_;
    if (count <= 0 || !s.buffers.count(s.vertices.id)) return;
    if (!PrepareDraw()) return;
    DrawCall call;
    call.primitive = type;
    call.layout = s.layout;
    call.vertices = s.vertices;
    call.vertexOffset = s.vertexOffset;
    call.stride = s.stride;
    call.indices = indices;
    call.indexFormat = format;
    call.indexOffset = indexOffset;
    call.baseVertex = baseVertex;
    call.first = first;
    call.count = count;
    backend_->Draw(call);
    ++s.statistics.drawCalls;
}

void Device::DrawPrimitive(Primitive type, int startVertex, int primitiveCount) {
    DeviceState& s = *state_;
    auto it = s.buffers.find(s.vertices.id);
    // For the range check below: 2 listed triangles from vertex 10 with a stride of 32 and no
    // offset end at (10 + 6) * 32 = 512, so a buffer of 512 bytes is just enough.
    int count = VertexCount(type, primitiveCount);
    if (it == s.buffers.end() || startVertex < 0 || s.stride <= 0) return;
    // GL reads past a buffer without complaint; refuse here rather than draw garbage or fault.
    if (s.vertexOffset + (std::size_t(startVertex) + std::size_t(count)) * std::size_t(s.stride) > it->second.size) {
        Trace("gpu: a draw reads past its vertex buffer");
        return;
    }
    Draw(type, count, {}, IndexFormat::U16, 0, 0, startVertex);
}

void Device::DrawIndexedPrimitive(Primitive type, int baseVertex, int startIndex, int primitiveCount) {
    DeviceState& s = *state_;
    auto it = s.buffers.find(s.indices.id);
    if (it == s.buffers.end() || startIndex < 0) return;
    const BufferRecord& record = it->second;
    std::size_t indexBytes = record.indexFormat == IndexFormat::U16 ? 2 : 4;
    int count = VertexCount(type, primitiveCount);
    // Starting at index 6, 2 listed triangles in 16-bit indices end at (6 + 6) * 2 = 24 bytes,
    // which may equal the buffer's size but not pass it.
    if ((std::size_t(startIndex) + std::size_t(count)) * indexBytes > record.size) {
        Trace("gpu: an indexed draw reads past its index buffer");
        return;
    }
    // The start is given as a byte offset into the index buffer, so the first-element argument
    // stays 0.
    Draw(type, count, s.indices, record.indexFormat, std::size_t(startIndex) * indexBytes, baseVertex, 0);
}

namespace {
// Room for `bytes` in a streaming buffer: the offset, with a discard when it starts again.
std::size_t StreamAt(std::size_t* cursor, std::size_t capacity, std::size_t bytes, std::size_t align, Lock* mode) {
    // Rounds up to a multiple of align, which need not be a power of two: a cursor of 100 with an
    // align of 12 gives 108. Callers make sure beforehand that the bytes fit the capacity, as
    // nothing here would catch a larger request.
    std::size_t at = (*cursor + align - 1) / align * align;
    if (at + bytes > capacity) {
        *mode = Lock::Discard;
        // Earlier draws may still be using the front of the buffer, so starting again goes with a
        // discard. Otherwise the range after the cursor has not been handed out since the last
        // discard, which is what NoOverwrite states.
        at = 0;
    } else {
        *mode = Lock::NoOverwrite;
    }
    *cursor = at + bytes;
    // The cursor has already moved on, so this range is used up even if the draw that asked for it
    // is refused afterwards.
    return at;
}
}  // namespace

void Device::DrawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices, int stride) {
    DeviceState& s = *state_;
    int count = VertexCount(type, primitiveCount);
    std::size_t bytes = std::size_t(count) * std::size_t(std::max(stride, 0));
    // Tested before StreamAt, which divides by the stride and relies on the data fitting.
    if (!vertices || count == 0 || stride <= 0 || bytes > kStreamVertexBytes) return;
    Lock mode;
    // Aligning to the stride puts the data at a whole vertex number. With a stride of 12, offset
    // 108 is vertex 9, so the stream can start at 0 and the draw begins at vertex 9.
    std::size_t at = StreamAt(&s.streamVertexAt, kStreamVertexBytes, bytes, std::size_t(stride), &mode);
    backend_->WriteBuffer(s.streamVertices, at, vertices, bytes, mode);
    // The caller's stream source is put back after the draw, so an ordinary draw that follows
    // still reads the buffer it was set up with.
    BufferHandle savedVertices = s.vertices;
    std::size_t savedOffset = s.vertexOffset;
    int savedStride = s.stride;
    SetStreamSource(s.streamVertices, 0, stride);
    Draw(type, count, {}, IndexFormat::U16, 0, 0, int(at / std::size_t(stride)));
    SetStreamSource(savedVertices, savedOffset, savedStride);
}

void Device::DrawIndexedPrimitiveUP(Primitive type, int vertexCount, int primitiveCount, const void* indices,
                                    IndexFormat indexFormat, const void* vertices, int stride) {
    DeviceState& s = *state_;
    int count = VertexCount(type, primitiveCount);
    std::size_t indexSize = indexFormat == IndexFormat::U16 ? 2 : 4;
    std::size_t vertexBytes = std::size_t(std::max(vertexCount, 0)) * std::size_t(std::max(stride, 0));
    std::size_t indexBytes = std::size_t(count) * indexSize;
    if (!vertices || !indices || count == 0 || vertexCount <= 0 || stride <= 0) return;
    if (vertexBytes > kStreamVertexBytes || indexBytes > kStreamIndexBytes) {
        Trace("gpu: a draw from memory is larger than the streaming buffers");
        return;
    }
    // All indices are checked before anything is copied, so a bad one costs no streaming space.
    // With 4 vertices passed, 3 is the highest index accepted.
    for (int i = 0; i < count; ++i) {
        std::uint32_t index = indexFormat == IndexFormat::U16 ? static_cast<const std::uint16_t*>(indices)[i]
                                                              : static_cast<const std::uint32_t*>(indices)[i];
        if (index >= std::uint32_t(vertexCount)) {
            Trace("gpu: a draw from memory names a vertex it does not pass");
            return;
        }
    }
    Lock vertexMode, indexMode;
    std::size_t vertexAt = StreamAt(&s.streamVertexAt, kStreamVertexBytes, vertexBytes, std::size_t(stride), &vertexMode);
    // An alignment of 4 suits both index sizes, so 16-bit and 32-bit draws can follow each other
    // in the same buffer.
    std::size_t indexAt = StreamAt(&s.streamIndexAt, kStreamIndexBytes, indexBytes, 4, &indexMode);
    backend_->WriteBuffer(s.streamVertices, vertexAt, vertices, vertexBytes, vertexMode);
    backend_->WriteBuffer(s.streamIndices, indexAt, indices, indexBytes, indexMode);
    BufferHandle savedVertices = s.vertices;
    std::size_t savedOffset = s.vertexOffset;
    int savedStride = s.stride;
    // Here the copied vertices are reached through the stream offset, so index 0 means the first
    // vertex passed and the base vertex stays 0.
    SetStreamSource(s.streamVertices, vertexAt, stride);
    // The index format comes from the call. The streaming buffer's own record says U16 whatever it
    // holds at the moment.
    Draw(type, count, s.streamIndices, indexFormat, indexAt, 0, 0);
    SetStreamSource(savedVertices, savedOffset, savedStride);
}

// ---- Textures -------------------------------------------------------------------------------

TextureHandle Device::CreateTexture(const TextureDesc& wanted) {
    TextureDesc desc = wanted;
    // The depth matters for volumes alone; setting it to 1 keeps a leftover value from failing the
    // size checks or lengthening the mip chain.
    if (desc.kind != TextureKind::Volume) desc.depth = 1;
    if (desc.width <= 0 || desc.height <= 0 || desc.depth <= 0 || BytesPerElement(desc.format) == 0 ||
        desc.format == Format::D24S8) {
        Trace("gpu: a texture of no size or an unknown format was refused");
        return {};
    }
    if (desc.kind == TextureKind::Cube && desc.width != desc.height) {
        Trace("gpu: a cube texture needs square faces");
        return {};
    }
    // Used when the capabilities give no limit of their own.
    int maxSide = state_->caps.maxTextureSize > 0 ? state_->caps.maxTextureSize : 16384;
    if (std::max({desc.width, desc.height, desc.depth}) > maxSide) {
        Trace("gpu: a texture larger than the device allows was refused");
        return {};
    }
    int full = FullMipCount(desc.width, desc.height, desc.depth);
    // A level count of 0 or less asks for the full chain, and a larger count than the full chain
    // is cut to it.
    desc.levels = desc.levels <= 0 ? full : std::min(desc.levels, full);
    // Render targets get a single level whatever was asked, so level 0 is the only one
    // TextureSurface can give out for them.
    if (desc.usage == Usage::RenderTarget && desc.levels != 1) desc.levels = 1;
    TextureHandle handle{state_->NewId()};
    if (!backend_->CreateTexture(handle, desc)) return {};
    state_->textures[handle.id].desc = desc;
    return handle;
}

// The pointer leads into the texture's own record. It stays good while other textures are added,
// and ends when this one is destroyed.
const TextureDesc* Device::Describe(TextureHandle texture) const {
    auto it = state_->textures.find(texture.id);
    return it == state_->textures.end() ? nullptr : &it->second.desc;
}

bool Device::UpdateTexture(TextureHandle texture, int face, int level, const void* data, std::size_t bytes) {
    auto it = state_->textures.find(texture.id);
    if (it == state_->textures.end() || !data) return false;
    const TextureDesc& desc = it->second.desc;
    int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    // The data must be exactly one whole level of one face: level 2 of a 64x64 texture takes the
    // bytes of a 16x16 image, and a longer block is refused as well as a shorter one.
    if (face < 0 || face >= faces || level < 0 || level >= desc.levels || bytes != LevelBytes(desc, level)) return false;
    return backend_->UpdateTexture(texture, desc, face, level, data);
}

bool Device::GenerateMipmaps(TextureHandle texture) {
    auto it = state_->textures.find(texture.id);
    if (it == state_->textures.end()) return false;
    // A texture with one level has nothing to generate and counts as a success.
    return it->second.desc.levels == 1 || backend_->GenerateMipmaps(texture, it->second.desc);
}

void* Device::LockTexture(TextureHandle texture, int level, int* pitch) {
    auto it = state_->textures.find(texture.id);
    if (it == state_->textures.end()) return nullptr;
    TextureRecord& record = it->second;
    const TextureDesc& desc = record.desc;
    // Locks are for 2D textures, one level at a time; a second lock before UnlockTexture returns
    // null.
    if (desc.kind != TextureKind::Texture2D || level < 0 || level >= desc.levels || record.lockedLevel >= 0)
        return nullptr;
    record.staging.assign(LevelBytes(desc, level), 0);
    // A dynamic texture is rewritten whole (the discard lock); the others keep what they held.
    if (desc.usage != Usage::Dynamic) {
        std::vector<std::uint8_t> current;
        // Unlocking writes the whole level back, so the current contents have to be in the staging
        // memory for a caller that changes only part of it. If they cannot be read, the zeros
        // stay.
        if (backend_->ReadTexture(texture, desc, 0, level, &current) && current.size() == record.staging.size())
            record.staging = std::move(current);
    }
    record.lockedLevel = level;
    // Bytes from one row to the next in the returned memory, taken from the width of the locked
    // level and not of the whole texture.
    if (pitch) *pitch = RowPitch(desc.format, LevelSide(desc.width, level));
    return record.staging.data();
}

void Device::UnlockTexture(TextureHandle texture) {
    auto it = state_->textures.find(texture.id);
    if (it == state_->textures.end() || it->second.lockedLevel < 0) return;
    TextureRecord& record = it->second;
    // Writes the level recorded at the lock; face 0 is right because only 2D textures can be
    // locked. The result of the update is not passed on.
    backend_->UpdateTexture(texture, record.desc, 0, record.lockedLevel, record.staging.data());
    record.lockedLevel = -1;
    record.staging.clear();
    record.staging.shrink_to_fit();
}

bool Device::ReadTexture(TextureHandle texture, int face, int level, std::vector<std::uint8_t>* bytes) {
    auto it = state_->textures.find(texture.id);
    if (it == state_->textures.end() || !bytes) return false;
    const TextureDesc& desc = it->second.desc;
    int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    // A level must exist in the stored description, where the count has already been cut to what
    // the texture really has.
    if (face < 0 || face >= faces || level < 0 || level >= desc.levels) return false;
    return backend_->ReadTexture(texture, desc, face, level, bytes);
}

void Device::DestroyTexture(TextureHandle texture) {
    DeviceState& s = *state_;
    auto it = s.textures.find(texture.id);
    if (it == s.textures.end()) return;
    for (SurfaceHandle surface : it->second.surfaces) DestroySurface(surface);
    s.textures.erase(texture.id);
    // A stage that showed this texture becomes empty on the wanted side, so GetTexture does not
    // return a dead handle.
    for (auto& stage : s.texturesWanted)
        if (stage == texture) stage = {};
    // The backend forgets the binding with the texture; the next flush must not trust it.
    for (auto& stage : s.texturesSent)
        if (stage == texture) stage = {};
    backend_->DestroyTexture(texture);
}

// ---- Surfaces -------------------------------------------------------------------------------

SurfaceHandle Device::BackBuffer() const { return state_->backBuffer; }

namespace {
SurfaceHandle MakeSurface(DeviceState& s, Backend& backend, const SurfaceDesc& desc) {
    // The description is stored only once the backend has made the surface, so a failure leaves
    // nothing in the map.
    SurfaceHandle handle{s.NewId()};
    if (!backend.CreateSurface(handle, desc)) return {};
    s.surfaces[handle.id] = desc;
    return handle;
}
}  // namespace

SurfaceHandle Device::CreateRenderTargetSurface(int width, int height, Format format, int samples) {
    // Compressed formats, unknown ones and the depth-stencil format cannot serve as a colour
    // target.
    if (width <= 0 || height <= 0 || IsCompressed(format) || BytesPerElement(format) == 0 || format == Format::D24S8)
        return {};
    if (state_->caps.QualityLevels(samples) < 1) return {};
    SurfaceDesc desc;
    desc.kind = SurfaceDesc::Kind::RenderTarget;
    desc.width = width;
    desc.height = height;
    // Counts of 0 and 1 both mean no multisampling and are stored as 0, so later readers meet one
    // form of it.
    desc.samples = samples <= 1 ? 0 : samples;
    desc.format = format;
    return MakeSurface(*state_, *backend_, desc);
}

SurfaceHandle Device::CreateDepthStencilSurface(int width, int height, int samples) {
    if (width <= 0 || height <= 0 || state_->caps.QualityLevels(samples) < 1) return {};
    SurfaceDesc desc;
    desc.kind = SurfaceDesc::Kind::DepthStencil;
    desc.width = width;
    desc.height = height;
    desc.samples = samples <= 1 ? 0 : samples;
    // Depth surfaces have this one format; the caller chooses just the size and the samples.
    desc.format = Format::D24S8;
    return MakeSurface(*state_, *backend_, desc);
}

SurfaceHandle Device::TextureSurface(TextureHandle texture, int face, int level) {
    DeviceState& s = *state_;
    auto it = s.textures.find(texture.id);
    if (it == s.textures.end()) return {};
    TextureRecord& record = it->second;
    const TextureDesc& desc = record.desc;
    int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    // Only textures created as render targets have surfaces, and volumes have none. The face is 0
    // except for cubes, where it runs from 0 to 5.
    if (desc.usage != Usage::RenderTarget || desc.kind == TextureKind::Volume || face < 0 || face >= faces ||
        level < 0 || level >= desc.levels)
        return {};
    // The same face and level give the same handle each time, so asking again every frame does not
    // add surfaces.
    for (SurfaceHandle surface : record.surfaces) {
        const SurfaceDesc& known = s.surfaces[surface.id];
        if (known.face == face && known.level == level) return surface;
    }
    SurfaceDesc surface;
    surface.kind = SurfaceDesc::Kind::TextureLevel;
    surface.width = LevelSide(desc.width, level);
    surface.height = LevelSide(desc.height, level);
    surface.format = desc.format;
    surface.texture = texture;
    surface.face = face;
    surface.level = level;
    SurfaceHandle handle = MakeSurface(s, *backend_, surface);
    if (handle) record.surfaces.push_back(handle);
    return handle;
}

void Device::DestroySurface(SurfaceHandle surface) {
    DeviceState& s = *state_;
    auto it = s.surfaces.find(surface.id);
    // The back buffer belongs to the device, and a request to destroy it is ignored.
    if (it == s.surfaces.end() || surface == s.backBuffer) return;
    if (it->second.kind == SurfaceDesc::Kind::TextureLevel) {
        auto texture = s.textures.find(it->second.texture.id);
        // Otherwise TextureSurface could find the dead handle in the list and return it.
        if (texture != s.textures.end()) std::erase(texture->second.surfaces, surface);
    }
    s.surfaces.erase(it);
    for (SurfaceHandle& color : s.colors)
        if (color == surface) color = {};
    if (s.depth == surface) s.depth = {};
    // Force the targets out again: the backend drops framebuffers that held the surface.
    s.colorsSent = {SurfaceHandle{0xFFFFFFFFu}, SurfaceHandle{}};
    backend_->DestroySurface(surface);
}

// False for an unknown surface, and the outputs are then left untouched. Any output pointer may be
// null.
bool Device::SurfaceSize(SurfaceHandle surface, int* width, int* height, int* samples) const {
    auto it = state_->surfaces.find(surface.id);
    if (it == state_->surfaces.end()) return false;
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    if (samples) *samples = it->second.samples;
    return true;
}

void Device::SetRenderTarget(int index, SurfaceHandle surface) {
    DeviceState& s = *state_;
    if (index < 0 || index > 1) return;
    auto it = s.surfaces.find(surface.id);
    // A depth surface or an unknown handle leaves the target as it was. A null handle gets past
    // this test, and removes target 1.
    if (surface && (it == s.surfaces.end() || it->second.kind == SurfaceDesc::Kind::DepthStencil)) return;
    if (!surface && index == 0) return;  // target 0 always exists
    s.colors[index] = surface;
    if (index == 0) {  // as D3D9 does: viewport and scissor rectangle cover the new target
        // The iterator is valid here: for index 0 a null handle has already returned and an
        // unknown one was refused. Since this replaces the viewport and scissor, a caller wanting
        // others sets them after the target. Target 1 changes neither.
        s.viewport = {0, 0, it->second.width, it->second.height, 0.0f, 1.0f};
        s.scissor = {0, 0, it->second.width, it->second.height};
    }
}

SurfaceHandle Device::GetRenderTarget(int index) const {
    return index >= 0 && index <= 1 ? state_->colors[index] : SurfaceHandle{};
}

void Device::SetDepthStencilSurface(SurfaceHandle surface) {
    auto it = state_->surfaces.find(surface.id);
    // A null handle is accepted and detaches the depth surface; a colour surface or an unknown
    // handle changes nothing.
    if (surface && (it == state_->surfaces.end() || it->second.kind != SurfaceDesc::Kind::DepthStencil)) return;
    state_->depth = surface;
}

SurfaceHandle Device::GetDepthStencilSurface() const { return state_->depth; }

bool Device::StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle dest, const Rect* destRect,
                         TextureFilter filter) {
    DeviceState& s = *state_;
    auto from = s.surfaces.find(source.id);
    auto to = s.surfaces.find(dest.id);
    if (from == s.surfaces.end() || to == s.surfaces.end()) return false;
    if (from->second.kind == SurfaceDesc::Kind::DepthStencil || to->second.kind == SurfaceDesc::Kind::DepthStencil)
        return false;
    // A missing rectangle stands for the whole surface.
    Rect src = sourceRect ? *sourceRect : Rect{0, 0, from->second.width, from->second.height};
    Rect dst = destRect ? *destRect : Rect{0, 0, to->second.width, to->second.height};
    // Rectangles are refused, not clipped, when they reach outside the surface, are empty or have
    // their sides swapped.
    auto inside = [](const Rect& r, const SurfaceDesc& d) {
        return r.left >= 0 && r.top >= 0 && r.right <= d.width && r.bottom <= d.height && r.Width() > 0 &&
               r.Height() > 0;
    };
    if (!inside(src, from->second) || !inside(dst, to->second)) return false;
    // Goes straight to the backend with its own source and destination, without a flush; pending
    // state changes wait for the next draw or clear.
    return backend_->StretchRect(source, src, dest, dst, filter);
}

bool Device::ReadPixels(SurfaceHandle surface, const Rect& rect, std::vector<std::uint8_t>* bgra) {
    auto it = state_->surfaces.find(surface.id);
    if (it == state_->surfaces.end() || !bgra || it->second.kind == SurfaceDesc::Kind::DepthStencil) return false;
    const SurfaceDesc& d = it->second;
    // The rectangle must lie inside the surface and cover at least one pixel, since it is not
    // clipped either.
    if (rect.left < 0 || rect.top < 0 || rect.right > d.width || rect.bottom > d.height || rect.Width() <= 0 ||
        rect.Height() <= 0)
        return false;
    return backend_->ReadPixels(surface, rect, bgra);
}

// ---- Effects --------------------------------------------------------------------------------

EffectHandle Device::CreateEffect(std::string_view text, std::string* error) {
    auto record = std::make_unique<EffectRecord>();
    // Only the text is read here and the backend is not involved. A shader that does not compile
    // shows up in CompileTechnique or BeginPass, not as a failure of this call.
    if (!ParseEffectText(text, &record->text, error)) return {};
    record->handle = EffectHandle{state_->NewId()};
    // Each parameter gets one zeroed 32-bit word per component and array element: 4 components
    // with an array size of 3 make 12 words.
    for (const ParameterInfo& p : record->text.parameters) record->values.emplace_back(std::size_t(p.components * p.arraySize), 0u);
    // Version 0 marks a value that has not been set; GetFloats relies on it to ask for the
    // program's initial value.
    record->versions.assign(record->text.parameters.size(), 0);
    EffectHandle handle = record->handle;
    state_->effects[handle.id] = std::move(record);
    return handle;
}

void Device::DestroyEffect(EffectHandle effect) {
    DeviceState& s = *state_;
    auto it = s.effects.find(effect.id);
    if (it == s.effects.end()) return;
    // DeviceState keeps a plain pointer to the begun effect, so it is ended before the record it
    // points at is erased.
    if (s.effect == it->second.get()) EndEffect();
    s.effects.erase(it);
    backend_->DestroyEffect(effect);
}

int Device::TechniqueCount(EffectHandle effect) const {
    const EffectRecord* e = state_->Effect(effect);
    return e ? int(e->text.techniques.size()) : 0;
}

// The string belongs to the effect and goes away with it.
const std::string* Device::TechniqueName(EffectHandle effect, int technique) const {
    const EffectRecord* e = state_->Effect(effect);
    if (!e || technique < 0 || technique >= int(e->text.techniques.size())) return nullptr;
    return &e->text.techniques[technique].name;
}

int Device::FindTechnique(EffectHandle effect, std::string_view name) const {
    const EffectRecord* e = state_->Effect(effect);
    return e ? e->text.FindTechnique(name) : -1;
}

namespace {
const std::vector<EffectPass>* PassesOf(const EffectText& text, int technique) {
    if (technique < 0 || technique >= int(text.techniques.size())) return nullptr;
    const EffectTechnique& t = text.techniques[technique];
    // A technique without passes of its own borrows those of the one named "Default". The
    // technique number is not changed, so the backend is still asked about the original one.
    // Without a "Default" the result is null.
    if (!t.passes.empty()) return &t.passes;
    int base = text.FindTechnique("Default");
    return base >= 0 ? &text.techniques[base].passes : nullptr;
}
}  // namespace

int Device::PassCount(EffectHandle effect, int technique) const {
    const EffectRecord* e = state_->Effect(effect);
    const std::vector<EffectPass>* passes = e ? PassesOf(e->text, technique) : nullptr;
    return passes ? int(passes->size()) : 0;
}

int Device::FindParameter(EffectHandle effect, std::string_view name) const {
    const EffectRecord* e = state_->Effect(effect);
    return e ? e->text.FindParameter(name) : -1;
}

const ParameterInfo* Device::Parameter(EffectHandle effect, int parameter) const {
    const EffectRecord* e = state_->Effect(effect);
    if (!e || parameter < 0 || parameter >= int(e->text.parameters.size())) return nullptr;
    return &e->text.parameters[parameter];
}

bool Device::GetInt(EffectHandle effect, std::string_view name, int* value) const {
    const EffectRecord* e = state_->Effect(effect);
    if (!e) return false;
    // The first entry with the name counts. The value pointer may be null for a caller that only
    // asks whether the name exists.
    for (const auto& [key, number] : e->text.integers)
        if (key == name) {
            if (value) *value = number;
            return true;
        }
    return false;
}

const std::string* Device::GetAnnotation(EffectHandle effect, std::string_view parameter, std::string_view name) const {
    const EffectRecord* e = state_->Effect(effect);
    if (!e) return nullptr;
    // Both names must match exactly; the returned string belongs to the effect.
    for (const EffectAnnotation& a : e->text.annotations)
        if (a.parameter == parameter && a.name == name) return &a.value;
    return nullptr;
}

std::vector<int> Device::ParametersWithAnnotation(EffectHandle effect, std::string_view name) const {
    std::vector<int> found;
    const EffectRecord* e = state_->Effect(effect);
    if (!e) return found;
    for (const EffectAnnotation& a : e->text.annotations) {
        int index = e->text.FindParameter(a.parameter);
        // Annotations on a parameter the effect does not have are left out, and a parameter
        // annotated twice with the name is listed once, at its first place.
        if (a.name == name && index >= 0 && std::find(found.begin(), found.end(), index) == found.end())
            found.push_back(index);
    }
    return found;
}

namespace {
template <typename T>
void StoreWords(EffectRecord* e, int parameter, const T* values, int count) {
    // Common part of SetFloats and SetInts. Wrong handles, numbers or counts are ignored without a
    // trace.
    if (!e || !values || parameter < 0 || parameter >= int(e->values.size()) || count <= 0) return;
    std::vector<std::uint32_t>& slot = e->values[parameter];
    // Cut to the slot: 16 values for a slot of 12 words store 12, while 3 values change the first
    // 3 and leave the rest. The bits are copied without conversion, so integers remain integers.
    std::size_t n = std::min(slot.size(), std::size_t(count));
    std::memcpy(slot.data(), values, n * 4);
    // Every store takes a new number, even if the values are equal, so the parameter counts as
    // changed.
    e->versions[parameter] = e->nextVersion++;
}
}  // namespace

void Device::SetFloats(EffectHandle effect, int parameter, const float* values, int count) {
    StoreWords(state_->Effect(effect), parameter, values, count);
}

void Device::SetInts(EffectHandle effect, int parameter, const int* values, int count) {
    StoreWords(state_->Effect(effect), parameter, values, count);
}

bool Device::GetFloats(EffectHandle effect, int parameter, float* values, int count) {
    EffectRecord* e = state_->Effect(effect);
    if (!e || !values || parameter < 0 || parameter >= int(e->values.size()) || count <= 0) return false;
    std::vector<std::uint32_t> words = e->values[parameter];
    // Nothing has been stored yet, so the zeros in the record say nothing about the shader's own
    // default. It is used only if the backend knows it and its size matches.
    if (e->versions[parameter] == 0) {
        std::vector<std::uint32_t> initial;
        if (backend_->InitialValue(*e, parameter, &initial) && initial.size() == words.size()) words = initial;
    }
    std::size_t n = std::min(words.size(), std::size_t(count));
    std::memcpy(values, words.data(), n * 4);
    // Values beyond the parameter's size come back as 0: asking for 6 from a slot of 4 words gives
    // 4 values and 2 zeros.
    std::fill(values + n, values + count, 0.0f);
    return true;
}

bool Device::CompileTechnique(EffectHandle effect, int technique, std::string* log) {
    EffectRecord* e = state_->Effect(effect);
    const std::vector<EffectPass>* passes = e ? PassesOf(e->text, technique) : nullptr;
    if (!passes) {
        if (log) *log = "no such technique";
        return false;
    }
    // Stops at the first pass that fails, with that pass's message in the log.
    for (int pass = 0; pass < int(passes->size()); ++pass)
        if (!backend_->CompileProgram(*e, technique, pass, log)) return false;
    return true;
}

bool Device::GetBlockLayout(EffectHandle effect, int technique, std::string_view block,
                            std::vector<BlockMember>* members) {
    EffectRecord* e = state_->Effect(effect);
    // A layout can only be asked for when the technique has at least one pass, its own or
    // borrowed.
    if (!e || !members || PassCount(effect, technique) == 0) return false;
    return backend_->BlockLayout(*e, technique, block, members);
}

int Device::BeginEffect(EffectHandle effect, int technique) {
    DeviceState& s = *state_;
    EffectRecord* e = s.Effect(effect);
    const std::vector<EffectPass>* passes = e ? PassesOf(e->text, technique) : nullptr;
    // A bad effect or technique also ends the effect that was in use, and the result 0 tells the
    // caller there are no passes to run. No pass is current yet, so draws are refused until
    // BeginPass.
    s.effect = passes ? e : nullptr;
    s.technique = passes ? technique : -1;
    s.pass = -1;
    return passes ? int(passes->size()) : 0;
}

bool Device::BeginPass(int pass) {
    DeviceState& s = *state_;
    if (!s.effect) return false;
    const std::vector<EffectPass>* passes = PassesOf(s.effect->text, s.technique);
    if (!passes || pass < 0 || pass >= int(passes->size())) return false;
    // Set before the program is tried, so after a failure the pass is current but not usable, and
    // PrepareDraw skips its draws.
    s.pass = pass;
    // These go through the ordinary setter: they wait for the next flush, and they stay in force
    // after EndPass until something else sets them.
    for (const auto& [state, value] : (*passes)[pass].states) SetRenderState(state, value);
    std::string log;
    s.passUsable = backend_->UseProgram(*s.effect, s.technique, pass, &log);
    if (!s.passUsable) {
        // Effect 7, technique 2 and pass 0 make the key "7/2/0". A broken pass is usually begun
        // again every frame, and the key keeps its message from being traced each time.
        std::string key = std::to_string(s.effect->handle.id) + "/" + std::to_string(s.technique) + "/" + std::to_string(pass);
        if (std::find(s.failedPrograms.begin(), s.failedPrograms.end(), key) == s.failedPrograms.end()) {
            s.failedPrograms.push_back(key);
            Trace("gpu: technique '" + s.effect->text.techniques[s.technique].name + "' pass " +
                  std::to_string(pass) + " does not compile: " + log);
        }
        return false;
    }
    ++s.statistics.programBinds;
    backend_->CommitParameters(*s.effect);
    return true;
}

void Device::CommitChanges() {
    DeviceState& s = *state_;
    // For parameters changed inside a pass. Outside one, or with a program that failed, there is
    // nothing to send them to.
    if (s.effect && s.pass >= 0 && s.passUsable) backend_->CommitParameters(*s.effect);
}

// Draws are refused from here until the next BeginPass. The effect stays begun, so its other
// passes can follow.
void Device::EndPass() { state_->pass = -1; }

// Forgets the effect without undoing anything: render states, samplers and textures keep their
// last values.
void Device::EndEffect() {
    state_->effect = nullptr;
    state_->technique = -1;
    state_->pass = -1;
}

}  // namespace platform::gpu
