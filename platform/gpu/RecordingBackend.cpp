// A backend without a GPU: every call becomes one line of text in a Recording, so tests of the
// layers above can see exactly which states, binds and draws reached the device.

#include "platform/gpu/internal/Backend.h"

#include <cstdio>
#include <unordered_map>

namespace platform::gpu {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added primitive; a value outside the cases falls through to "?".
const char* PrimitiveName(Primitive p) {
    switch (p) {
        case Primitive::PointList: return "PointList";
        case Primitive::LineList: return "LineList";
        case Primitive::LineStrip: return "LineStrip";
        case Primitive::TriangleList: return "TriangleList";
        case Primitive::TriangleStrip: return "TriangleStrip";
        case Primitive::TriangleFan: return "TriangleFan";
    }
    return "?";
}

// Indexes the table by the enumerator's value, so the names must stand in the same order as
// SamplerState.
const char* SamplerStateName(SamplerState s) {
    static constexpr const char* kNames[] = {"AddressU",  "AddressV",  "AddressW",  "BorderColor",
                                             "MagFilter", "MinFilter", "MipFilter", "MaxAnisotropy"};
    // Catches a state added without a name, but not two names that are swapped, since only the
    // count is compared.
    static_assert(std::size(kNames) == kSamplerStateCount);
    return kNames[std::size_t(s)];
}

// Pads to eight digits so colours line up and compare as text: 255 becomes 0x000000ff. That takes
// ten characters and the terminator, which fits the 16-byte buffer.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Recording is shared with the caller and works both ways: capabilities, display modes and the
// refusal switch are read from it, and Log appends to its calls in the order they arrive. Two maps
// hold the only other lasting state, the texture bytes and the parameter versions each program has
// seen. Some methods answer without logging, so a missing line doesn't prove that the call was not
// made.
class RecordingBackend final : public Backend {
public:
    explicit RecordingBackend(std::shared_ptr<Recording> recording) : recording_(std::move(recording)) {}

    // Returns a reference into the shared recording, so later edits to its caps show through it.
    const Caps& GetCaps() const override { return recording_->caps; }
    std::vector<DisplayMode> DisplayModes() const override { return recording_->displayModes; }

    // The attempt is logged whether or not it succeeds. With refuseReset set, an 800 by 600 reset
    // with 4 samples gives "Reset 800 600 4 refused" and returns false.
    bool Reset(const PresentSettings& settings, SurfaceHandle) override {
        Log("Reset " + std::to_string(settings.width) + " " + std::to_string(settings.height) + " " +
            std::to_string(settings.multisampleSamples) + (recording_->refuseReset ? " refused" : ""));
        return !recording_->refuseReset;
    }
    void Present(SurfaceHandle) override { Log("Present"); }
    // Only the parts being cleared appear, in a fixed order. Depth goes through std::to_string, so
    // 1 is written as 1.000000, and tests that match the text need all six decimals.
    void Clear(bool target, std::uint32_t argb, bool depth, float z, bool stencil, std::uint32_t value) override {
        std::string line = "Clear";
        if (target) line += " target " + Hex(argb);
        if (depth) line += " depth " + std::to_string(z);
        if (stencil) line += " stencil " + std::to_string(value);
        Log(line);
    }

    // Writes one line per changed state, in ascending enum order, so the output doesn't depend on
    // the order in which the layer above set them.
    void ApplyRenderStates(const RenderStateValues& values, const RenderStateFlags& changed) override {
        for (std::size_t i = 0; i < kRenderStateCount; ++i)
            if (changed[i]) Log(std::string("RenderState ") + RenderStateName(RenderState(i)) + " " + std::to_string(values[i]));
    }
    void ApplySamplerStates(int stage, const SamplerStateValues& values, const SamplerStateFlags& changed) override {
        for (std::size_t i = 0; i < kSamplerStateCount; ++i)
            if (changed[i])
                Log("Sampler " + std::to_string(stage) + " " + SamplerStateName(SamplerState(i)) + " " +
                    std::to_string(values[i]));
    }
    void ApplyTexture(int stage, TextureHandle texture) override {
        Log("Texture " + std::to_string(stage) + " " + std::to_string(texture.id));
    }
    void ApplyViewport(const Viewport& v) override {
        Log("Viewport " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.width) + " " +
            std::to_string(v.height));
    }
    void ApplyScissor(const Rect& r) override {
        Log("Scissor " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
            std::to_string(r.bottom));
    }
    void ApplyTargets(const std::array<SurfaceHandle, 2>& colors, SurfaceHandle depth) override {
        Log("Targets " + std::to_string(colors[0].id) + " " + std::to_string(colors[1].id) + " " + std::to_string(depth.id));
    }
    void ApplyUniformBlock(int binding, BufferHandle buffer) override {
        Log("UniformBlock " + std::to_string(binding) + " " + std::to_string(buffer.id));
    }

    bool CreateBuffer(BufferHandle handle, BufferKind, std::size_t bytes, Usage, const void*) override {
        Log("CreateBuffer " + std::to_string(handle.id) + " " + std::to_string(bytes));
        return true;
    }
    void WriteBuffer(BufferHandle handle, std::size_t offset, const void*, std::size_t bytes, Lock mode) override {
        // Indexed by the numeric value of Lock, so the order matters; the mode with value 0 adds
        // no suffix.
        static constexpr const char* kModes[] = {"", " discard", " nooverwrite"};
        Log("WriteBuffer " + std::to_string(handle.id) + " " + std::to_string(offset) + " " + std::to_string(bytes) +
            kModes[int(mode)]);
    }
    void DestroyBuffer(BufferHandle handle) override { Log("DestroyBuffer " + std::to_string(handle.id)); }

    bool CreateVertexLayout(VertexLayoutHandle, std::span<const VertexElement>) override { return true; }
    void DestroyVertexLayout(VertexLayoutHandle) override {}

    // Textures keep their bytes, so a lock or a read-back sees what was written.
    bool CreateTexture(TextureHandle handle, const TextureDesc& desc) override {
        Log("CreateTexture " + std::to_string(handle.id) + " " + std::to_string(desc.width) + "x" +
            std::to_string(desc.height) + " levels " + std::to_string(desc.levels));
        return true;
    }
    // Replaces the whole image of one face and level, so data must hold at least the computed
    // number of bytes.
    bool UpdateTexture(TextureHandle handle, const TextureDesc& desc, int face, int level, const void* data) override {
        // Each level halves the size and stops at 1: a 16x4 texture at level 3 is 2x1, because 4
        // >> 3 is 0. Depth shrinks in the same way, but only for volume textures.
        std::size_t bytes = ImageSize(desc.format, std::max(1, desc.width >> level), std::max(1, desc.height >> level),
                                      desc.kind == TextureKind::Volume ? std::max(1, desc.depth >> level) : 1);
        auto& image = images_[Key(handle, face, level)];
        image.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
        Log("UpdateTexture " + std::to_string(handle.id) + " " + std::to_string(face) + " " + std::to_string(level));
        return true;
    }
    // Only logs; no level is computed or stored, so ReadTexture finds just the levels that
    // UpdateTexture wrote.
    bool GenerateMipmaps(TextureHandle handle, const TextureDesc&) override {
        Log("GenerateMipmaps " + std::to_string(handle.id));
        return true;
    }
    bool ReadTexture(TextureHandle handle, const TextureDesc&, int face, int level, std::vector<std::uint8_t>* bytes) override {
        auto it = images_.find(Key(handle, face, level));
        // A face and level that were never uploaded fail here and leave the caller's vector
        // untouched.
        if (it == images_.end()) return false;
        *bytes = it->second;
        return true;
    }
    void DestroyTexture(TextureHandle handle) override {
        // The bits above the low 16 of a key are the handle id, so this drops every face and level
        // of the texture at once. A later texture with the same id can't read the old bytes.
        std::erase_if(images_, [&](const auto& entry) { return (entry.first >> 16) == handle.id; });
        Log("DestroyTexture " + std::to_string(handle.id));
    }

    bool CreateSurface(SurfaceHandle handle, const SurfaceDesc& desc) override {
        Log("CreateSurface " + std::to_string(handle.id) + " " + std::to_string(desc.width) + "x" +
            std::to_string(desc.height) + " samples " + std::to_string(desc.samples));
        return true;
    }
    void DestroySurface(SurfaceHandle handle) override { Log("DestroySurface " + std::to_string(handle.id)); }
    bool StretchRect(SurfaceHandle source, const Rect&, SurfaceHandle dest, const Rect&, TextureFilter) override {
        Log("StretchRect " + std::to_string(source.id) + " " + std::to_string(dest.id));
        return true;
    }
    // Nothing is rasterised, so the result is all zeros, sized at four bytes per pixel: a 10 by 2
    // rectangle gives 80 bytes.
    bool ReadPixels(SurfaceHandle, const Rect& rect, std::vector<std::uint8_t>* bgra) override {
        bgra->assign(std::size_t(rect.Width()) * std::size_t(rect.Height()) * 4, 0);
        return true;
    }

    bool UseProgram(const EffectRecord& effect, int technique, int pass, std::string*) override {
        Log("Program " + std::to_string(effect.handle.id) + " " + std::to_string(technique) + " " + std::to_string(pass));
        // CommitParameters takes its program from here, so UseProgram must come first, with the
        // same effect.
        current_ = Key(effect.handle, technique, pass);
        return true;
    }
    // Sends what changed since the program in use last saw it, as the GL backend does.
    void CommitParameters(const EffectRecord& effect) override {
        // Versions are kept per effect, technique and pass. A parameter already sent to one pass
        // is therefore sent again when another pass first commits it.
        std::vector<std::uint64_t>& seen = seen_[current_];
        // New entries start at 0, so a parameter whose version is still 0 counts as already seen
        // and isn't logged.
        seen.resize(effect.versions.size(), 0);
        for (std::size_t i = 0; i < effect.versions.size(); ++i)
            if (effect.versions[i] != seen[i]) {
                seen[i] = effect.versions[i];
                Log("Parameter " + std::to_string(effect.handle.id) + " " + effect.text.parameters[i].name);
            }
    }
    bool CompileProgram(const EffectRecord&, int, int, std::string*) override { return true; }
    bool InitialValue(const EffectRecord&, int, std::vector<std::uint32_t>*) override { return false; }
    bool BlockLayout(const EffectRecord&, int, std::string_view, std::vector<BlockMember>*) override { return false; }
    void DestroyEffect(EffectHandle handle) override {
        // Forgets what all passes of the effect had seen, so an effect that reuses the id starts
        // afresh. No line is logged.
        std::erase_if(seen_, [&](const auto& entry) { return (entry.first >> 16) == handle.id; });
    }

    void Draw(const DrawCall& call) override {
        Log(std::string("Draw ") + PrimitiveName(call.primitive) + " " + std::to_string(call.count) +
            (call.indices ? " indexed" : ""));
    }

private:
    // Packs the id above bit 16, a into 12 bits and b into the low 4: id 5, a 2, b 3 gives
    // 0x50023. Keys are distinct only while a is below 4096 and b below 16. The destroy methods
    // rely on the shift by 16, so change them together.
    template <typename Tag>
    static std::uint64_t Key(Handle<Tag> handle, int a, int b) {
        return std::uint64_t(handle.id) << 16 | (std::uint64_t(a) & 0xFFF) << 4 | (std::uint64_t(b) & 0xF);
    }
    void Log(std::string line) { recording_->calls.push_back(std::move(line)); }

    std::shared_ptr<Recording> recording_;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> images_;
    // Separate from images_ because both use Key, and a texture and an effect may have the same
    // id.
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> seen_;
    std::uint64_t current_ = 0;
};

}  // namespace

// Matches plain text, not whole words: "DestroyTexture 1" also counts "DestroyTexture 12". An
// empty prefix counts every call.
int Recording::Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& call : calls) n += call.starts_with(prefix) ? 1 : 0;
    return n;
}

// Fields not assigned here keep the defaults of Caps.
Caps Recording::TypicalCaps() {
    Caps caps;
    caps.renderer = "recording";
    caps.version = "3.3";
    caps.pixelShader30 = true;
    caps.depthStencilD24S8 = true;
    caps.targetG16R16F = true;
    caps.targetA16B16G16R16F = true;
    caps.compressedDxt = true;
    caps.clipControl = true;
    caps.maxAnisotropy = 16;
    caps.maxTextureSize = 8192;
    caps.multisample = {{4, 1}};
    caps.multisampleA16B16G16R16F = {{4, 1}};
    return caps;
}

// The caller keeps its own shared pointer to read the calls afterwards; a null one is replaced by
// a new recording, so the backend can use the pointer without checking.
std::unique_ptr<Device> CreateRecordingDevice(std::shared_ptr<Recording> recording, const PresentSettings& settings) {
    if (!recording) recording = std::make_shared<Recording>();
    return std::make_unique<Device>(std::make_unique<RecordingBackend>(std::move(recording)), settings);
}

}  // namespace platform::gpu
