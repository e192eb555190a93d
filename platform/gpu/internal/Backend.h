#pragma once
// What a device backend implements. Only platform/gpu includes this: the Device front end keeps
// the wanted states, hands out handles, stages locked memory and calls a backend with the changes
// alone.

#include "platform/gpu/Device.h"
#include "platform/gpu/internal/EffectText.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::gpu {

enum class BufferKind : std::uint8_t { Vertex, Index, Uniform };

struct SurfaceDesc {
    enum class Kind : std::uint8_t { BackBuffer, RenderTarget, DepthStencil, TextureLevel } kind = Kind::RenderTarget;
    int width = 0, height = 0, samples = 0;
    Format format = Format::Unknown;
    TextureHandle texture;  // TextureLevel
    int face = 0, level = 0;
};

// An effect as the front end keeps it: the parsed text and the current parameter values.
struct EffectRecord {
    EffectHandle handle;
    EffectText text;
    std::vector<std::vector<std::uint32_t>> values;  // per parameter: floats or ints by their bits
    std::vector<std::uint64_t> versions;              // per parameter: raised by every set (0 = never set)
    std::uint64_t nextVersion = 1;
};

struct DrawCall {
    Primitive primitive = Primitive::TriangleList;
    VertexLayoutHandle layout;
    BufferHandle vertices;
    std::size_t vertexOffset = 0;
    int stride = 0;
    BufferHandle indices;  // none: a non-indexed draw
    IndexFormat indexFormat = IndexFormat::U16;
    std::size_t indexOffset = 0;  // bytes
    int baseVertex = 0;
    int first = 0;  // first vertex of a non-indexed draw
    int count = 0;  // vertices or indices
};

constexpr std::size_t kRenderStateCount = std::size_t(RenderState::Count);
constexpr std::size_t kSamplerStateCount = std::size_t(SamplerState::Count);
using RenderStateValues = std::array<std::uint32_t, kRenderStateCount>;
using RenderStateFlags = std::array<bool, kRenderStateCount>;
using SamplerStateValues = std::array<std::uint32_t, kSamplerStateCount>;
using SamplerStateFlags = std::array<bool, kSamplerStateCount>;

class Backend {
public:
    virtual ~Backend() = default;

    virtual const Caps& GetCaps() const = 0;
    virtual std::vector<DisplayMode> DisplayModes() const { return {}; }
    // (Re)makes the back buffer under that handle; the settings are already validated.
    virtual bool Reset(const PresentSettings& settings, SurfaceHandle backBuffer) = 0;
    virtual void Present(SurfaceHandle backBuffer) = 0;
    virtual void Clear(bool target, std::uint32_t argb, bool depth, float z, bool stencil, std::uint32_t value) = 0;

    // Called with the full set and the ones that changed since the last call.
    virtual void ApplyRenderStates(const RenderStateValues& values, const RenderStateFlags& changed) = 0;
    virtual void ApplySamplerStates(int stage, const SamplerStateValues& values, const SamplerStateFlags& changed) = 0;
    virtual void ApplyTexture(int stage, TextureHandle texture) = 0;
    virtual void ApplyViewport(const Viewport& viewport) = 0;
    virtual void ApplyScissor(const Rect& rect) = 0;
    virtual void ApplyTargets(const std::array<SurfaceHandle, 2>& colors, SurfaceHandle depth) = 0;
    virtual void ApplyUniformBlock(int binding, BufferHandle buffer) = 0;

    virtual bool CreateBuffer(BufferHandle handle, BufferKind kind, std::size_t bytes, Usage usage, const void* data) = 0;
    virtual void WriteBuffer(BufferHandle handle, std::size_t offset, const void* data, std::size_t bytes, Lock mode) = 0;
    virtual void DestroyBuffer(BufferHandle handle) = 0;

    virtual bool CreateVertexLayout(VertexLayoutHandle handle, std::span<const VertexElement> elements) = 0;
    virtual void DestroyVertexLayout(VertexLayoutHandle handle) = 0;

    virtual bool CreateTexture(TextureHandle handle, const TextureDesc& desc) = 0;
    virtual bool UpdateTexture(TextureHandle handle, const TextureDesc& desc, int face, int level, const void* data) = 0;
    virtual bool GenerateMipmaps(TextureHandle handle, const TextureDesc& desc) = 0;
    virtual bool ReadTexture(TextureHandle handle, const TextureDesc& desc, int face, int level, std::vector<std::uint8_t>* bytes) = 0;
    virtual void DestroyTexture(TextureHandle handle) = 0;

    virtual bool CreateSurface(SurfaceHandle handle, const SurfaceDesc& desc) = 0;
    virtual void DestroySurface(SurfaceHandle handle) = 0;
    virtual bool StretchRect(SurfaceHandle source, const Rect& sourceRect, SurfaceHandle dest, const Rect& destRect, TextureFilter filter) = 0;
    virtual bool ReadPixels(SurfaceHandle surface, const Rect& rect, std::vector<std::uint8_t>* bgra) = 0;

    // Compiles the pass's program on first use and makes it current; then CommitParameters sends
    // the parameter values that changed since that program last saw them.
    virtual bool UseProgram(const EffectRecord& effect, int technique, int pass, std::string* log) = 0;
    virtual void CommitParameters(const EffectRecord& effect) = 0;
    virtual bool CompileProgram(const EffectRecord& effect, int technique, int pass, std::string* log) = 0;
    virtual bool InitialValue(const EffectRecord& effect, int parameter, std::vector<std::uint32_t>* words) = 0;
    virtual bool BlockLayout(const EffectRecord& effect, int technique, std::string_view block, std::vector<BlockMember>* members) = 0;
    virtual void DestroyEffect(EffectHandle handle) = 0;

    virtual void Draw(const DrawCall& call) = 0;

    // Fills in the programs and framebuffers it keeps.
    virtual void CountObjects(LiveObjects& objects) const { (void)objects; }
};

std::unique_ptr<Backend> CreateGlBackend(void* window, std::string* error);

}  // namespace platform::gpu
