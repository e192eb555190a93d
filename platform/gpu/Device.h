#pragma once
// The render device: a Direct3D-9-shaped device the engine draws through, over OpenGL 3.3 core
// (CreateGlDevice) or over a recorder for tests without a GPU (CreateRecordingDevice).
//
// Conventions, the same for every backend:
// - Matrices are the engine's: row vectors, left-handed, translation in the fourth row. They are
//   uploaded as they are, so a GLSL shader writes `M * v` where the engine writes v x M.
// - Clip-space depth runs 0..1. Every vertex shader ends with `gl_Position = korvClip(p)` for a
//   clip-space p, or `gl_Position = korvPixelToClip(p)` for a pre-transformed x, y, z, rhw.
// - Pre-transformed vertices are in pixels of the current target, top-left origin, with D3D9 pixel
//   centres: integer coordinates are pixel centres (korvPixelToClip adds the half pixel).
// - Every surface, the back buffer included, stores its top row first: a texture drawn into is
//   read with v = 0 at the top, as the engine expects, and read-backs come top row first. Present
//   flips once, to the window.
// - Front faces are clockwise on screen; Cull::Ccw (the default) culls the others.
// - Colours are u32 ARGB; a Color vertex element is the bytes B, G, R, A of such a u32 and reaches
//   the shader as vec4(r, g, b, a).
// - Cube faces are numbered +X, -X, +Y, -Y, +Z, -Z, each stored top row first.
//
// One thread uses a device (the one that made it): movie decoders hand their frames to that
// thread, which uploads them.
//
// States are cached: Set* only records what is wanted, and at the next draw or clear the device
// sends the backend just the states that differ from what it last sent. Alpha test and fog are
// render states like the others; the fragment shader applies them when it ends with
// `korvOutput(colour)`.
//
// Effects are texts (format below) whose techniques compile on first use. Parameters keep their
// values across techniques and passes; BeginPass and CommitChanges send the changed ones to the
// program in use. A uniform block named "SharedParameters" reads the buffer bound to binding 0
// (SetUniformBlock), in every program that declares it.
//
// The effect text: lines whose first non-blank character is '@' are directives; every other line
// belongs to the GLSL 330 section opened last.
//   @int WantPerPixelLightsCount 4              an integer the engine reads (GetInt)
//   @annotation TexelTaps ConvertPixelsToTexels PixelTaps
//   @sampler BaseMap 0                          sampler uniform -> stage (default: "StageN" -> N)
//   @permutations D V DV 3 3D 3DV               techniques "Default" + letters of "3FHDSBELVGW"
//   @common                                     GLSL seen by every stage of every pass
//   @vertex / @fragment                         default sources of every pass
//   @technique Default
//   @pass
//   @state AlphaBlendEnable 1                   a render state by name, value by number or name
//   @define DOF_ONLY 1                          a #define for the technique's (or pass's) sources
//   @vertex / @fragment                         after @pass: that pass's own source
// A permutation compiles the passes of "Default" with PERMUTATION_<letter> defined for each of its
// letters and PERMUTATION_MASK set to its mask. Uniforms declared outside blocks are the effect's
// parameters, found by name without compiling anything. Vertex inputs are declared
// `layout(location = KORV_ATTR_<SEMANTIC><index>) in ...` (KORV_ATTR_POSITION0, KORV_ATTR_COLOR0,
// KORV_ATTR_TEXCOORD1, ...), so one shader meets every layout that carries what it reads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gpu {

// Typed handles: 0 is "none". The device owns the objects; Destroy* frees them.
template <typename Tag>
struct Handle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Handle a, Handle b) { return a.id == b.id; }
};
using BufferHandle = Handle<struct BufferTag>;
using VertexLayoutHandle = Handle<struct VertexLayoutTag>;
using TextureHandle = Handle<struct TextureTag>;
using SurfaceHandle = Handle<struct SurfaceTag>;
using EffectHandle = Handle<struct EffectTag>;

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// Pixel formats. Names list components from the most significant bit: A8R8G8B8 is a u32 ARGB,
// that is the bytes B, G, R, A in memory.
enum class Format : std::uint32_t {
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,
    A8B8G8R8 = 32,
    L8 = 50,
    A8L8 = 51,
    D24S8 = 75,
    R16F = 111,
    G16R16F = 112,
    A16B16G16R16F = 113,
    R32F = 114,
    G32R32F = 115,
    A32B32G32R32F = 116,
    DXT1 = FourCC('D', 'X', 'T', '1'),
    DXT2 = FourCC('D', 'X', 'T', '2'),
    DXT3 = FourCC('D', 'X', 'T', '3'),
    DXT4 = FourCC('D', 'X', 'T', '4'),
    DXT5 = FourCC('D', 'X', 'T', '5'),
};

bool IsCompressed(Format format);
// Bytes per pixel of an uncompressed format, bytes per 4x4 block of a compressed one; 0 when unknown.
int BytesPerElement(Format format);
// Bytes of one row of pixels (of one row of 4x4 blocks when compressed) and of a whole image.
int RowPitch(Format format, int width);
int RowCount(Format format, int height);
std::size_t ImageSize(Format format, int width, int height, int depth = 1);
// Number of levels of a full mip chain down to 1x1x1.
int FullMipCount(int width, int height, int depth = 1);

enum class TextureKind : std::uint8_t { Texture2D, Cube, Volume };

// Cube faces in the order the engine numbers them: +X, -X, +Y, -Y, +Z, -Z.
enum class CubeFace : std::uint8_t { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

enum class Usage : std::uint8_t {
    Static,        // written once, then drawn
    Dynamic,       // rewritten often (locks with discard)
    RenderTarget,  // textures only: drawn into through a surface
};

struct TextureDesc {
    TextureKind kind = TextureKind::Texture2D;
    Format format = Format::A8R8G8B8;
    int width = 1, height = 1, depth = 1;
    int levels = 1;  // 0 = the full chain
    Usage usage = Usage::Static;
};

enum class IndexFormat : std::uint8_t { U16, U32 };

enum class Primitive : std::uint8_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Vertex layouts. Each semantic has a fixed attribute location, so a GLSL vertex shader declares
// `layout(location = KORV_ATTR_NORMAL) in vec3 Normal;` and meets every layout that carries it.
enum class VertexType : std::uint8_t {
    Float1,
    Float2,
    Float3,
    Float4,
    Color,   // u32 ARGB (bytes B, G, R, A) read as a normalised vec4 r, g, b, a
    UByte4,  // four unsigned bytes, not normalised
    Short2,
    Short4,
};
enum class VertexSemantic : std::uint8_t {
    Position,             // object-space position (float3) or a pre-transformed x, y, z, rhw (float4)
    Normal,
    Color,                // index 0 diffuse, 1 specular
    Tangent,
    Binormal,
    TexCoord,             // index 0..7
    BlendWeight,
    BlendIndices,
};
struct VertexElement {
    std::uint16_t offset = 0;
    VertexType type = VertexType::Float3;
    VertexSemantic semantic = VertexSemantic::Position;
    std::uint8_t index = 0;
};
// Attribute location of a semantic (the KORV_ATTR_* defines every vertex shader sees); -1 if none.
int AttributeLocation(VertexSemantic semantic, int index);

// Flexible vertex format bits, as the drawing code composes them for its fixed vertex structs.
namespace fvf {
constexpr std::uint32_t XYZ = 0x002;
constexpr std::uint32_t XYZRHW = 0x004;
constexpr std::uint32_t Normal = 0x010;
constexpr std::uint32_t Diffuse = 0x040;
constexpr std::uint32_t Specular = 0x080;
constexpr std::uint32_t Tex1 = 0x100;
constexpr std::uint32_t Tex2 = 0x200;
constexpr std::uint32_t Tex3 = 0x300;
constexpr std::uint32_t Tex4 = 0x400;
}  // namespace fvf
// The elements and stride of a flexible vertex format (all texture coordinates two floats).
std::vector<VertexElement> ElementsForFvf(std::uint32_t fvfBits, int* stride = nullptr);

// ---- Render states: the device's values are the stored numbers -------------------------------

enum class Blend : std::uint32_t {
    Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
    DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11,
};
enum class Compare : std::uint32_t {
    Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8,
};
// Which winding is culled, counted on screen: Ccw culls the counter-clockwise (back) faces.
enum class Cull : std::uint32_t { None = 1, Cw = 2, Ccw = 3 };
enum class Fill : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class StencilOp : std::uint32_t {
    Keep = 1, Zero = 2, Replace = 3, IncrementClamp = 4, DecrementClamp = 5, Invert = 6, Increment = 7, Decrement = 8,
};

// The render states the engine sets. Each keeps one u32 (booleans 0/1, enum values as above,
// floats by their bits, colours as u32 ARGB).
enum class RenderState : std::uint8_t {
    ZEnable,            // depth test
    ZWriteEnable,
    ZFunc,              // Compare
    AlphaBlendEnable,
    SrcBlend,           // Blend
    DestBlend,          // Blend
    AlphaTestEnable,    // done in the fragment shader: discard below AlphaRef
    AlphaRef,           // 0..255
    AlphaFunc,          // Compare
    CullMode,           // Cull
    FillMode,           // Fill
    StencilEnable,
    StencilFail,        // StencilOp
    StencilZFail,
    StencilPass,
    StencilFunc,        // Compare
    StencilRef,
    StencilMask,
    StencilWriteMask,
    ScissorTestEnable,
    ColorWriteEnable,   // bits 1 red, 2 green, 4 blue, 8 alpha
    MultisampleAntialias,
    FogEnable,          // linear fog by view depth, done in the fragment shader
    FogStart,           // float bits
    FogEnd,             // float bits
    FogColor,           // u32 ARGB
    Count
};
// The value every state holds on a new or reset device.
std::uint32_t DefaultRenderState(RenderState state);
std::uint32_t FloatBits(float value);
float BitsFloat(std::uint32_t bits);

enum class TextureFilter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };
enum class TextureAddress : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };

enum class SamplerState : std::uint8_t {
    AddressU,       // TextureAddress
    AddressV,
    AddressW,
    BorderColor,    // u32 ARGB
    MagFilter,      // TextureFilter
    MinFilter,
    MipFilter,
    MaxAnisotropy,  // 1..16
    Count
};
constexpr int kSamplerStages = 8;
std::uint32_t DefaultSamplerState(SamplerState state);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

// ---- Device ---------------------------------------------------------------------------------

struct PresentSettings {
    int width = 800, height = 600;
    int multisampleSamples = 0;  // 0 none, else 2, 4, ...; a count the caps do not offer becomes 0
    bool vsync = true;
};

// Multisampling of one sample count, for the back-buffer and depth formats.
struct MultisampleLevels {
    int samples = 0;
    int qualityLevels = 0;  // a quality q of this count is valid only when q < qualityLevels
};

// Whether a GL renderer string names a rasterizer that runs on the CPU.
bool IsSoftwareRenderer(std::string_view renderer);

// What the device offers.
struct Caps {
    std::string vendor, renderer, version;
    std::string videoDriver;  // the window system's driver the context runs on, e.g. "x11"
    bool pixelShader30 = false;
    bool depthStencilD24S8 = false;
    bool targetG16R16F = false;
    bool targetA16B16G16R16F = false;
    bool compressedDxt = false;
    bool clipControl = false;
    // The pixels are shaded on the CPU (llvmpipe and its kin). Anisotropic filtering is not
    // offered there: each extra tap is paid for in the frame time.
    bool softwareRasterizer = false;
    int maxAnisotropy = 1;
    int maxTextureSize = 0;
    std::vector<MultisampleLevels> multisample;  // the counts offered (2, 4, ...)
    std::vector<MultisampleLevels> multisampleA16B16G16R16F;  // the same for that target format
    // Quality levels of a sample count: 1 for 0 and 1 (no multisampling), 0 when not offered.
    int QualityLevels(int samples) const;
    int A16B16G16R16FQualityLevels(int samples) const;
};

struct DisplayMode {
    int width = 0, height = 0, refreshRate = 0;
};

// ---- Effects --------------------------------------------------------------------------------

enum class ParameterType : std::uint8_t { Float, Int, Bool, Sampler };

// A parameter: a uniform outside blocks of type float, vec2..vec4, mat3, mat4, int, ivec2..ivec4,
// bool or a sampler (uniforms of other types are not parameters).
struct ParameterInfo {
    std::string name;
    ParameterType type = ParameterType::Float;
    int components = 1;  // floats (or ints) per element: 1 float, 4 vec4, 16 mat4
    int arraySize = 1;   // 1 for a plain value
    int ByteSize() const { return components * arraySize * 4; }
};

// One member of a std140 uniform block as the compiler laid it out.
struct BlockMember {
    std::string name;
    int offset = 0;
    int arrayStride = 0;
    int matrixStride = 0;
    int arraySize = 1;
};

// ---- The device ---------------------------------------------------------------------------

enum class Lock : std::uint8_t {
    None,         // keep the contents
    Discard,      // the whole buffer's contents may go: a fresh one takes its place
    NoOverwrite,  // the caller writes only where no pending draw reads
};

struct FrameStatistics {
    int drawCalls = 0;
    int renderStateChanges = 0;   // states sent to the backend
    int renderStatesSkipped = 0;  // Set* calls that changed nothing
    int samplerStateChanges = 0;
    int textureBinds = 0;
    int programBinds = 0;
};

// The objects a device holds now, for finding what a mode change or a level change leaves behind.
// Bytes are those the objects' storage asks for (every level of a texture, every sample of a
// surface), not what the driver spends.
struct LiveObjects {
    int buffers = 0;
    int vertexLayouts = 0;
    int textures = 0;
    int surfaces = 0;  // the back buffer and texture levels included
    int effects = 0;
    int programs = 0;      // compiled passes the backend keeps
    int framebuffers = 0;  // target combinations the backend keeps
    std::size_t bufferBytes = 0, textureBytes = 0, surfaceBytes = 0;
    friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};

class Backend;
struct DeviceState;

class Device {
public:
    explicit Device(std::unique_ptr<Backend> backend, const PresentSettings& settings);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const Caps& GetCaps() const;
    std::vector<DisplayMode> DisplayModes() const;  // of the display the window is on, as reported

    // ---- Frame --------------------------------------------------------------------------------
    const PresentSettings& Settings() const;
    // New back-buffer size, multisampling and sync. Every state returns to its default and the
    // back buffer becomes target 0 again; resources survive (GL never loses them). False keeps
    // the old back buffer.
    bool Reset(const PresentSettings& settings);
    void Present();
    // Clears the parts asked for of the current targets inside the viewport (and the scissor
    // rectangle when its test is on), whatever the write masks say.
    void Clear(bool target, std::uint32_t argb, bool depth, float z, bool stencil, std::uint32_t value);
    void SetViewport(const Viewport& viewport);
    const Viewport& GetViewport() const;
    void SetScissorRect(const Rect& rect);
    const Rect& GetScissorRect() const;

    // ---- States -------------------------------------------------------------------------------
    void SetRenderState(RenderState state, std::uint32_t value);
    std::uint32_t GetRenderState(RenderState state) const;
    void SetSamplerState(int stage, SamplerState state, std::uint32_t value);
    std::uint32_t GetSamplerState(int stage, SamplerState state) const;
    void SetTexture(int stage, TextureHandle texture);
    TextureHandle GetTexture(int stage) const;
    // Every render and sampler state back to its default, no texture bound.
    void ResetStates();

    // ---- Buffers and layouts ------------------------------------------------------------------
    BufferHandle CreateVertexBuffer(std::size_t bytes, Usage usage, const void* data = nullptr);
    BufferHandle CreateIndexBuffer(std::size_t bytes, IndexFormat format, Usage usage, const void* data = nullptr);
    BufferHandle CreateUniformBuffer(std::size_t bytes);
    // A pointer to `bytes` bytes at `offset` (0 bytes: to the end), written at unlock; null when
    // out of range or already locked.
    void* LockBuffer(BufferHandle buffer, std::size_t offset, std::size_t bytes, Lock mode);
    void UnlockBuffer(BufferHandle buffer);
    bool UpdateBuffer(BufferHandle buffer, std::size_t offset, const void* data, std::size_t bytes, Lock mode = Lock::None);
    std::size_t BufferSize(BufferHandle buffer) const;
    void DestroyBuffer(BufferHandle buffer);

    VertexLayoutHandle CreateVertexLayout(std::span<const VertexElement> elements);
    VertexLayoutHandle LayoutForFvf(std::uint32_t fvfBits);  // made once per bit set, owned by the device
    void DestroyVertexLayout(VertexLayoutHandle layout);

    void SetVertexLayout(VertexLayoutHandle layout);
    void SetStreamSource(BufferHandle vertices, std::size_t offset, int stride);
    void SetIndices(BufferHandle indices);
    void SetUniformBlock(int binding, BufferHandle buffer);

    // ---- Draws (through the pass begun last; without one nothing is drawn) --------------------
    void DrawPrimitive(Primitive type, int startVertex, int primitiveCount);
    void DrawIndexedPrimitive(Primitive type, int baseVertex, int startIndex, int primitiveCount);
    // From the caller's memory, through the device's streaming buffers.
    void DrawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices, int stride);
    void DrawIndexedPrimitiveUP(Primitive type, int vertexCount, int primitiveCount, const void* indices,
                                IndexFormat indexFormat, const void* vertices, int stride);

    // ---- Textures -----------------------------------------------------------------------------
    TextureHandle CreateTexture(const TextureDesc& desc);
    const TextureDesc* Describe(TextureHandle texture) const;  // levels resolved; null when unknown
    // Replaces a whole level (face 0..5 of a cube; every slice of a volume): rows packed tightly,
    // rows of 4x4 blocks for compressed formats. False on a size mismatch.
    bool UpdateTexture(TextureHandle texture, int face, int level, const void* data, std::size_t bytes);
    // Levels 1.. made from level 0 by the driver's filter.
    bool GenerateMipmaps(TextureHandle texture);
    // 2-D textures: the level's memory, uploaded at unlock. The pitch is RowPitch: bytes of one
    // row of pixels, or of one row of 4x4 blocks for a compressed format. A dynamic texture's
    // memory starts zeroed (a discard); the others' holds the level as it is.
    void* LockTexture(TextureHandle texture, int level, int* pitch);
    void UnlockTexture(TextureHandle texture);
    bool ReadTexture(TextureHandle texture, int face, int level, std::vector<std::uint8_t>* bytes);
    void DestroyTexture(TextureHandle texture);  // with its surfaces

    // ---- Surfaces -----------------------------------------------------------------------------
    SurfaceHandle BackBuffer() const;
    SurfaceHandle CreateRenderTargetSurface(int width, int height, Format format, int samples);
    SurfaceHandle CreateDepthStencilSurface(int width, int height, int samples);
    // A level (and face) of a render-target texture; lives as long as the texture.
    SurfaceHandle TextureSurface(TextureHandle texture, int face = 0, int level = 0);
    void DestroySurface(SurfaceHandle surface);
    bool SurfaceSize(SurfaceHandle surface, int* width, int* height, int* samples = nullptr) const;

    // Index 0 or 1; setting index 0 also sets the viewport and the scissor rectangle to the whole
    // surface.
    void SetRenderTarget(int index, SurfaceHandle surface);
    SurfaceHandle GetRenderTarget(int index) const;
    void SetDepthStencilSurface(SurfaceHandle surface);
    SurfaceHandle GetDepthStencilSurface() const;
    // Copies (and resolves, and scales) between colour surfaces; null rectangles mean the whole.
    // A multisampled source is resolved only into a rectangle of its own size.
    bool StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle dest, const Rect* destRect,
                     TextureFilter filter);
    // The pixels as bytes B, G, R, A, top row first.
    bool ReadPixels(SurfaceHandle surface, const Rect& rect, std::vector<std::uint8_t>* bgra);

    // ---- Effects ------------------------------------------------------------------------------
    // Parses the text (nothing compiles yet); a bad text gives none and the reason with its line.
    EffectHandle CreateEffect(std::string_view text, std::string* error);
    void DestroyEffect(EffectHandle effect);
    int TechniqueCount(EffectHandle effect) const;
    const std::string* TechniqueName(EffectHandle effect, int technique) const;
    int FindTechnique(EffectHandle effect, std::string_view name) const;  // -1 when absent
    int PassCount(EffectHandle effect, int technique) const;
    int FindParameter(EffectHandle effect, std::string_view name) const;  // -1 when absent
    const ParameterInfo* Parameter(EffectHandle effect, int parameter) const;
    bool GetInt(EffectHandle effect, std::string_view name, int* value) const;  // an @int of the text
    // The value of an @annotation, or null.
    const std::string* GetAnnotation(EffectHandle effect, std::string_view parameter, std::string_view name) const;
    // Parameters that carry an annotation of that name.
    std::vector<int> ParametersWithAnnotation(EffectHandle effect, std::string_view name) const;
    // Values by parameter index; a count beyond the parameter is cut, a negative index ignored.
    void SetFloats(EffectHandle effect, int parameter, const float* values, int count);
    void SetInts(EffectHandle effect, int parameter, const int* values, int count);
    // The value set last, else the shader's initializer (compiling "Default" if need be), else 0.
    bool GetFloats(EffectHandle effect, int parameter, float* values, int count);
    // Compiles now (content builder, tests); a failure gives the compiler's log.
    bool CompileTechnique(EffectHandle effect, int technique, std::string* log);
    // The std140 layout the compiler gave a uniform block of the technique's first pass.
    bool GetBlockLayout(EffectHandle effect, int technique, std::string_view block, std::vector<BlockMember>* members);

    // Begin ... BeginPass/EndPass ... End. Pass states are set through the cache and stay set
    // afterwards. BeginEffect returns the pass count (0 when the technique is missing); a pass
    // that does not compile is traced once and draws nothing.
    int BeginEffect(EffectHandle effect, int technique);
    bool BeginPass(int pass);
    void CommitChanges();
    void EndPass();
    void EndEffect();

    // ---- Diagnostics --------------------------------------------------------------------------
    const FrameStatistics& Statistics() const;  // since the last Present
    const FrameStatistics& LastFrameStatistics() const;  // of the frame the last Present showed
    LiveObjects CountLiveObjects() const;
    // Compile errors and refused calls go here; by default to stderr.
    void SetTraceHandler(std::function<void(std::string_view)> handler);

private:
    void FlushStates();
    bool PrepareDraw();
    void Draw(Primitive type, int count, BufferHandle indices, IndexFormat format, std::size_t indexOffset,
              int baseVertex, int first);
    void Trace(std::string_view message) const;

    std::unique_ptr<DeviceState> state_;
    std::unique_ptr<Backend> backend_;
};

// ---- Backends -----------------------------------------------------------------------------

// OpenGL 3.3 core on a window of the window layer (its opaque handle; the window must have been
// made for OpenGL). The device makes and owns the GL context and draws into a back buffer of
// its own, which Present scales into the window's drawable. Null with the reason on failure.
std::unique_ptr<Device> CreateGlDevice(void* window, const PresentSettings& settings, std::string* error);

// What a recording device's backend received, one line per call, for tests without a GPU:
//   "RenderState ZEnable 0", "Sampler 6 MinFilter 3", "Texture 6 12", "Viewport 0 0 800 600",
//   "Scissor 0 0 10 10", "Targets 1 0 3", "Clear target 0xff000000", "Program 2 0 0",
//   "Parameter 2 WorldMatrix", "Draw TriangleList 6 indexed", "Present", "Reset 1024 768 0".
// Caps and display modes are what the device reports; refuseReset makes Reset fail.
struct Recording {
    Caps caps = TypicalCaps();
    std::vector<DisplayMode> displayModes;
    bool refuseReset = false;
    std::vector<std::string> calls;

    int Count(std::string_view prefix) const;  // calls starting with the prefix
    void ClearCalls() { calls.clear(); }
    // Those of llvmpipe: pixel shader 3.0, D24S8, both float targets, DXT, one level of 4 samples.
    static Caps TypicalCaps();
};
std::unique_ptr<Device> CreateRecordingDevice(std::shared_ptr<Recording> recording, const PresentSettings& settings);

}  // namespace platform::gpu
