// The OpenGL 3.3 core backend. Everything is drawn into framebuffer objects, the back buffer
// included, with y flipped so that every surface stores its top row first; Present flips once more
// into the window.

#define GL_GLEXT_PROTOTYPES 1
#include "platform/gpu/internal/Backend.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace platform::gpu {
namespace {

// This unit must stay outside the range of kSamplerStages. ApplyTexture and unitTargets_ track the
// stages alone, so an upload on a stage's unit would replace a binding that the tracking still
// believes is there.
constexpr int kUploadUnit = 15;  // texture unit for uploads, so stage bindings stay as sent

// What GL needs to store and transfer one Format. An internal of 0 marks a format with no GL
// equivalent here, which CreateTexture and CreateSurface test for. Compressed formats leave format
// and type at 0, because their transfers are described by internal and a byte count instead.
struct GlFormat {
    GLenum internal = 0, format = 0, type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// Maps a Format to GL by the order of its bits in memory. With GL_BGRA and a _REV type the first
// component sits in the lowest bits, so the A4R4G4B4 word 0xF123 reads as B=3, G=2, R=1, A=15. An
// unlisted format falls to the default case and returns with internal still 0.
GlFormat FormatOf(Format f) {
    GlFormat g;
    auto set = [&](GLenum i, GLenum fmt, GLenum t) {
        g.internal = i;
        g.format = fmt;
        g.type = t;
    };
    auto swizzle = [&](GLint r, GLint gr, GLint b, GLint a) {
        g.swizzle[0] = r;
        g.swizzle[1] = gr;
        g.swizzle[2] = b;
        g.swizzle[3] = a;
    };
    switch (f) {
        case Format::A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
        case Format::X8R8G8B8:
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            // The X bits are transferred like alpha and may hold anything, so the swizzle makes a
            // shader read 1 in their place.
            swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case Format::A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
        case Format::R5G6B5: set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
        case Format::X1R5G5B5:
            set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
            swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case Format::A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
        case Format::A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
        case Format::A8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            // The single stored channel is red. Sampling has to give black with the stored value
            // as alpha, so red is routed to alpha and the colours are forced to zero.
            swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
            break;
        case Format::L8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            swizzle(GL_RED, GL_RED, GL_RED, GL_ONE);
            break;
        case Format::A8L8:
            set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
            // The low byte is luminance and lands in red, the high byte is alpha and lands in
            // green. The swizzle spreads red over the three colours and moves green to alpha.
            swizzle(GL_RED, GL_RED, GL_RED, GL_GREEN);
            break;
        case Format::R16F: set(GL_R16F, GL_RED, GL_HALF_FLOAT); break;
        case Format::G16R16F: set(GL_RG16F, GL_RG, GL_HALF_FLOAT); break;
        case Format::A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
        case Format::R32F: set(GL_R32F, GL_RED, GL_FLOAT); break;
        case Format::G32R32F: set(GL_RG32F, GL_RG, GL_FLOAT); break;
        case Format::A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
        case Format::D24S8: set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8); break;
        case Format::DXT1: g.internal = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT; g.compressed = true; break;
        // DXT2 and DXT4 have the same block layout as DXT3 and DXT5. They differ in whether the
        // colours are premultiplied by alpha, which concerns blending and not decoding.
        case Format::DXT2:
        case Format::DXT3: g.internal = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT; g.compressed = true; break;
        case Format::DXT4:
        case Format::DXT5: g.internal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; g.compressed = true; break;
        default: break;
    }
    return g;
}

// The target a texture is bound to. For a cube this differs from the target its images are sent
// to, which ImageTarget gives.
GLenum TargetOf(TextureKind kind) {
    switch (kind) {
        case TextureKind::Cube: return GL_TEXTURE_CUBE_MAP;
        case TextureKind::Volume: return GL_TEXTURE_3D;
        default: return GL_TEXTURE_2D;
    }
}

// The six cube face targets are consecutive enums in the order +X, -X, +Y, -Y, +Z, -Z, so face 2
// yields the +Y target. The face is ignored for the other kinds.
GLenum ImageTarget(TextureKind kind, int face) {
    return kind == TextureKind::Cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : TargetOf(kind);
}

// The state arrives as a raw number and is cast to the enum, so it may match no case; the factor
// is then GL_ONE. CompareOf and StencilOpOf treat unknown numbers the same way, with GL_ALWAYS and
// GL_KEEP.
GLenum BlendOf(std::uint32_t v) {
    switch (Blend(v)) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha: return GL_DST_ALPHA;
        case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor: return GL_DST_COLOR;
        case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

GLenum CompareOf(std::uint32_t v) {
    switch (Compare(v)) {
        case Compare::Never: return GL_NEVER;
        case Compare::Less: return GL_LESS;
        case Compare::Equal: return GL_EQUAL;
        case Compare::LessEqual: return GL_LEQUAL;
        case Compare::Greater: return GL_GREATER;
        case Compare::NotEqual: return GL_NOTEQUAL;
        case Compare::GreaterEqual: return GL_GEQUAL;
        case Compare::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum StencilOpOf(std::uint32_t v) {
    switch (StencilOp(v)) {
        case StencilOp::Keep: return GL_KEEP;
        case StencilOp::Zero: return GL_ZERO;
        case StencilOp::Replace: return GL_REPLACE;
        case StencilOp::IncrementClamp: return GL_INCR;
        case StencilOp::DecrementClamp: return GL_DECR;
        case StencilOp::Invert: return GL_INVERT;
        case StencilOp::Increment: return GL_INCR_WRAP;
        case StencilOp::Decrement: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// Wrap and any unlisted mode become GL_REPEAT. Clamp uses the edge texel and does not blend in the
// border colour, which is left to Border.
GLenum AddressOf(std::uint32_t v) {
    switch (TextureAddress(v)) {
        case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

GLenum PrimitiveOf(Primitive p) {
    switch (p) {
        case Primitive::PointList: return GL_POINTS;
        case Primitive::LineList: return GL_LINES;
        case Primitive::LineStrip: return GL_LINE_STRIP;
        case Primitive::TriangleList: return GL_TRIANGLES;
        case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Splits a packed colour into red, green, blue and alpha in 0..1. For example 0x80FF4000 gives
// 1.0, 0.251, 0.0 and 0.502.
void ArgbToFloats(std::uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// What every stage sees before the effect's own text.
constexpr const char* kCommonPrelude = R"(
#define KORV_ATTR_POSITION0 0
#define KORV_ATTR_NORMAL0 1
#define KORV_ATTR_COLOR0 2
#define KORV_ATTR_COLOR1 3
#define KORV_ATTR_TANGENT0 4
#define KORV_ATTR_BINORMAL0 5
#define KORV_ATTR_TEXCOORD0 6
#define KORV_ATTR_TEXCOORD1 7
#define KORV_ATTR_TEXCOORD2 8
#define KORV_ATTR_TEXCOORD3 9
#define KORV_ATTR_TEXCOORD4 10
#define KORV_ATTR_TEXCOORD5 11
#define KORV_ATTR_TEXCOORD6 12
#define KORV_ATTR_TEXCOORD7 13
#define KORV_ATTR_BLENDWEIGHT0 14
#define KORV_ATTR_BLENDINDICES0 15
)";

// korvClip flips y so that row 0 of a surface is its top row. Without clip control it also
// stretches z from 0..w to GL's -w..w: z=0 becomes -w and z=w stays w. korvPixelToClip takes pixel
// positions with 1/w in p.w and needs no flip, as small y already means top. In an 800 by 600
// viewport at the origin, pixel (0,0) goes to ndc (-0.99875, -0.99833), the centre of the first
// stored pixel.
constexpr const char* kVertexPrelude = R"(
uniform vec4 korv_Viewport;
vec4 korvClip(vec4 p) {
#ifdef KORV_NO_CLIP_CONTROL
    p.z = 2.0 * p.z - p.w;
#endif
    p.y = -p.y;
    return p;
}
// D3D9 pixel centres sit on integer coordinates, GL's half a pixel further.
vec4 korvPixelToClip(vec4 p) {
    vec2 ndc = (p.xy + 0.5 - korv_Viewport.xy) / korv_Viewport.zw * 2.0 - 1.0;
    float w = p.w > 0.0 ? 1.0 / p.w : 1.0;
    float z = p.z;
#ifdef KORV_NO_CLIP_CONTROL
    z = 2.0 * z - 1.0;
#endif
    return vec4(ndc * w, z * w, w);
}
)";

// Replaces the fixed alpha test and fog, which core GL lacks. The numbers in korvCompare have to
// match the Compare enum, because SendFixedFunction passes AlphaFunc through unchanged. Alpha is
// rounded to 0..255 first: 0.5 becomes 128, so "greater than 128" discards it. Fog uses
// 1/gl_FragCoord.w, the clip-space w, as depth; with start 10, end 50 and depth 30 the factor is
// 0.5. The 1e-6 guards against a division by zero when start equals end.
constexpr const char* kFragmentPrelude = R"(
uniform vec4 korv_AlphaTest;
uniform vec4 korv_Fog;
uniform vec4 korv_FogColor;
layout(location = 0) out vec4 korv_Color0;
bool korvCompare(float a, float b, int f) {
    if (f == 1) return false;
    if (f == 2) return a < b;
    if (f == 3) return a == b;
    if (f == 4) return a <= b;
    if (f == 5) return a > b;
    if (f == 6) return a != b;
    if (f == 7) return a >= b;
    return true;
}
void korvOutput(vec4 c) {
    if (korv_AlphaTest.x > 0.5 && !korvCompare(floor(c.a * 255.0 + 0.5), korv_AlphaTest.y, int(korv_AlphaTest.z)))
        discard;
    if (korv_Fog.x > 0.5) {
        float depth = 1.0 / gl_FragCoord.w;
        float f = clamp((korv_Fog.z - depth) / max(korv_Fog.z - korv_Fog.y, 1e-6), 0.0, 1.0);
        c.rgb = mix(korv_FogColor.rgb, c.rgb, f);
    }
    korv_Color0 = c;
}
)";

// One linked technique and pass of an effect, or the record that it failed. GL keeps uniform
// values per program, so the versions of what was sent are kept here and not per effect. On
// failure id stays 0 and locations and sent stay empty, so failed must be checked before they are
// indexed.
struct Program {
    GLuint id = 0;
    bool failed = false;
    std::string log;
    std::vector<GLint> locations;       // per effect parameter
    std::vector<std::uint64_t> sent;    // per parameter: the version it holds
    GLint viewport = -1, alphaTest = -1, fog = -1, fogColor = -1;
    // Starts below fixedVersion_, which begins at 1, so the first CommitParameters after linking
    // sends the viewport, alpha test and fog.
    std::uint64_t fixedSent = 0;
};

struct Texture {
    GLuint id = 0;
    GLenum target = GL_TEXTURE_2D;
};

// Either renderbuffer or texture is set, and Attach picks the kind of attachment by testing
// renderbuffer. The renderbuffer is owned and deleted with the surface, while the texture name is
// borrowed from textures_ and must not be deleted through it.
struct Surface {
    SurfaceDesc desc;
    GLuint renderbuffer = 0;  // back buffer, render-target and depth surfaces
    GLuint texture = 0;       // texture levels
    GLenum imageTarget = GL_TEXTURE_2D;
};

// A vertex array object together with the buffers its attribute pointers and index binding were
// last set from. Draw compares these with the call and respecifies what differs.
struct Layout {
    GLuint vao = 0;
    std::vector<VertexElement> elements;
    BufferHandle vertices;
    // This offset and the stride of -1 are values that a real draw does not carry, so the first
    // Draw with a new layout sets up its pointers.
    std::size_t offset = ~std::size_t(0);
    int stride = -1;
    BufferHandle indices;
};

// Maps handles to GL objects and replays device state into the context. The Apply methods store or
// send state, UseProgram picks a program, CommitParameters brings its uniforms up to date, and
// Draw issues the call. Methods that draw into other framebuffers on the way, such as Present,
// StretchRect and ReadPixels, finish with BindTargets so that the targets from ApplyTargets are
// current again. The methods call GL directly, so the context must be current on the calling
// thread.
class GlBackend final : public Backend {
public:
    GlBackend(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    // The context goes last, since the deletions before it need it. This also runs when Init
    // fails; the names are then still 0, which GL's delete calls ignore.
    ~GlBackend() override {
        DropFramebuffers([](const auto&) { return true; });
        if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
        if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
        glDeleteSamplers(kSamplerStages, samplers_);
        for (auto& [id, p] : programs_) glDeleteProgram(p.id);
        for (auto& [id, b] : buffers_) glDeleteBuffers(1, &b);
        for (auto& [id, l] : layouts_) glDeleteVertexArrays(1, &l.vao);
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        for (auto& [id, s] : surfaces_) glDeleteRenderbuffers(1, &s.renderbuffer);
        SDL_GL_DeleteContext(context_);
    }

    // Needs the context to be current. It fills caps_ first, then sets the GL state the other
    // methods count on: clip range, sampler objects, tight packing, scissor test and front face.
    // On false the object is only fit to be destroyed.
    bool Init(std::string* error) {
        caps_.vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        caps_.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (const char* driver = SDL_GetCurrentVideoDriver()) caps_.videoDriver = driver;
        caps_.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        // Folds the version into one number, so 3.3 is 33 and 4.1 is 41. The clip control test
        // below uses the same scale with 45.
        if (major * 10 + minor < 33) {
            if (error) *error = "OpenGL 3.3 is needed, the driver gives " + caps_.version;
            return false;
        }
        caps_.pixelShader30 = true;
        caps_.depthStencilD24S8 = true;
        caps_.targetG16R16F = caps_.targetA16B16G16R16F = true;
        caps_.clipControl = major * 10 + minor >= 45 || SDL_GL_ExtensionSupported("GL_ARB_clip_control");
        caps_.compressedDxt = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc");
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        caps_.maxTextureSize = value;
        caps_.softwareRasterizer = IsSoftwareRenderer(caps_.renderer);
        // On a software renderer maxAnisotropy keeps its default, and ApplySamplerStates touches
        // the anisotropy parameter only when that value is above 1.
        if (!caps_.softwareRasterizer && (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
                                          SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))) {
            GLfloat anisotropy = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            caps_.maxAnisotropy = int(anisotropy);
        }
        caps_.multisample = SampleLevels(GL_RGBA8);
        // Colour and depth must be multisampled together in one framebuffer. If colour offers
        // sample counts but depth offers none, the list is emptied so that no multisampled back
        // buffer is advertised.
        bool depthOk = !SampleLevels(GL_DEPTH24_STENCIL8).empty() || caps_.multisample.empty();
        if (!depthOk) caps_.multisample.clear();
        caps_.multisampleA16B16G16R16F = SampleLevels(GL_RGBA16F);
        // Depth then runs from 0 to 1 in clip space as in D3D. The same cap decides whether Source
        // defines KORV_NO_CLIP_CONTROL, so the two must agree or z would be remapped twice or not
        // at all.
        if (caps_.clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        glGenSamplers(kSamplerStages, samplers_);
        // A bound sampler object overrides the filter and wrap settings stored in the texture. The
        // bindings made here stay in place, and ApplySamplerStates edits the objects.
        for (int i = 0; i < kSamplerStages; ++i) glBindSampler(GLuint(i), samplers_[i]);
        // Rows are exchanged without padding. A row of three 16-bit texels is 6 bytes, but under
        // GL's default alignment of 4 it would be taken as 8 and the following rows would shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glEnable(GL_SCISSOR_TEST);  // always on: off means the whole target
        glFrontFace(GL_CCW);        // y is flipped, so D3D's clockwise front faces arrive counter-clockwise
        return true;
    }

    // Sample counts of a format; GL has one quality level per count.
    std::vector<MultisampleLevels> SampleLevels(GLenum format) {
        GLint count = 0;
        glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
        std::vector<GLint> samples(std::size_t(std::max(count, 0)));
        if (count > 0) glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, count, samples.data());
        std::vector<MultisampleLevels> levels;
        for (GLint s : samples)
            if (s > 1) levels.push_back({s, 1});
        std::sort(levels.begin(), levels.end(), [](auto a, auto b) { return a.samples < b.samples; });
        return levels;
    }

    const Caps& GetCaps() const override { return caps_; }

    // Falls back to display 0 if the window's display is unknown. A mode that SDL cannot describe
    // is skipped, and a failed count is negative, which leaves the list empty.
    std::vector<DisplayMode> DisplayModes() const override {
        std::vector<DisplayMode> modes;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0) display = 0;
        int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
        }
        return modes;
    }

    // Replaces the back buffer under the same handle. A false return leaves the old surface, its
    // framebuffers and the resolve objects as they were.
    bool Reset(const PresentSettings& settings, SurfaceHandle backBuffer) override {
        DrainErrors();
        SurfaceDesc desc;
        desc.kind = SurfaceDesc::Kind::BackBuffer;
        desc.width = settings.width;
        desc.height = settings.height;
        desc.samples = settings.multisampleSamples;
        desc.format = Format::X8R8G8B8;
        // The old back buffer goes only once the new one exists: a refused size keeps it.
        auto previous = surfaces_.extract(backBuffer.id);
        if (!CreateSurface(backBuffer, desc)) {
            if (previous) surfaces_.insert(std::move(previous));
            return false;
        }
        // Framebuffers are cached by surface id, and the id stays the same across a reset. Without
        // this the cache would keep returning framebuffers attached to the old renderbuffer.
        DropFramebuffers([&](const FboKey& key) {
            return key.colors[0] == backBuffer.id || key.colors[1] == backBuffer.id;
        });
        if (previous && previous.mapped().renderbuffer) glDeleteRenderbuffers(1, &previous.mapped().renderbuffer);
        if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
        if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
        resolveColor_ = resolveFbo_ = 0;
        // A multisampled source can be blitted only between rectangles of equal size and
        // orientation, so Present cannot flip or scale it directly. This single-sampled copy of
        // the same size and colour format takes the resolve first.
        if (desc.samples > 0) {
            glGenRenderbuffers(1, &resolveColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, desc.width, desc.height);
            glGenFramebuffers(1, &resolveFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
            boundDraw_ = ~GLuint(0);
        }
        SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
        return true;
    }

    // Resolves if needed, flips into the window and swaps. The window may differ in size from the
    // back buffer, in which case the picture is stretched with linear filtering. An unknown handle
    // presents nothing.
    void Present(SurfaceHandle backBuffer) override {
        auto it = surfaces_.find(backBuffer.id);
        if (it == surfaces_.end()) return;
        const SurfaceDesc& d = it->second.desc;
        GLuint source = SingleFbo(backBuffer);
        if (resolveFbo_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            // The scissor test also cuts what a blit writes, so a small scissor rectangle left on
            // would let through just a part of the picture.
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveFbo_;
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        // The destination runs from h down to 0. Surfaces store the top row first, while row 0 of
        // the window is its bottom, so source row 0 ends up at the top.
        glBlitFramebuffer(0, 0, d.width, d.height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                          w == d.width && h == d.height ? GL_NEAREST : GL_LINEAR);
        glEnable(GL_SCISSOR_TEST);
        SDL_GL_SwapWindow(window_);
        // The window is still bound for drawing here, so the targets are bound again before the
        // next draw or clear.
        boundDraw_ = ~GLuint(0);
        BindTargets();
    }

    // glClear ignores the viewport but obeys the scissor and the write masks. The wanted area is
    // therefore set as a scissor and the masks are opened for the buffers being cleared; both are
    // put back afterwards from the stored state.
    void Clear(bool target, std::uint32_t argb, bool depth, float z, bool stencil, std::uint32_t value) override {
        // D3D clears the viewport (inside the scissor rectangle when its test is on) whatever the masks.
        Rect area{viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height};
        if (scissorTest_) {
            area.left = std::max(area.left, scissor_.left);
            area.top = std::max(area.top, scissor_.top);
            area.right = std::min(area.right, scissor_.right);
            area.bottom = std::min(area.bottom, scissor_.bottom);
        }
        // An empty area clears nothing. It has to stop here, as glScissor rejects a negative width
        // or height and would keep the previous rectangle for the clear.
        if (area.Width() <= 0 || area.Height() <= 0) return;
        glScissor(area.left, area.top, area.Width(), area.Height());
        GLbitfield bits = 0;
        if (target) {
            float c[4];
            ArgbToFloats(argb, c);
            glClearColor(c[0], c[1], c[2], c[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (stencil) {
            glClearStencil(GLint(value));
            glStencilMask(0xFFFFFFFFu);
            bits |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(bits);
        RestoreMasks();
        ApplyScissorState();
    }

    // Sends the groups of states that contain a change. GL sets some values together, such as
    // stencil function, reference and mask, so one changed member resends the group with the
    // others read from v. Thus v must hold the complete state, not just the changed entries.
    void ApplyRenderStates(const RenderStateValues& v, const RenderStateFlags& changed) override {
        auto any = [&](std::initializer_list<RenderState> states) {
            for (RenderState s : states)
                if (changed[std::size_t(s)]) return true;
            return false;
        };
        auto at = [&](RenderState s) { return v[std::size_t(s)]; };
        // Stored before anything is sent, because RestoreMasks below reads states_ and not v.
        // SendFixedFunction reads it later as well.
        states_ = v;
        if (any({RenderState::ZEnable})) Toggle(GL_DEPTH_TEST, at(RenderState::ZEnable) != 0);
        if (any({RenderState::ZFunc})) glDepthFunc(CompareOf(at(RenderState::ZFunc)));
        if (any({RenderState::AlphaBlendEnable})) Toggle(GL_BLEND, at(RenderState::AlphaBlendEnable) != 0);
        if (any({RenderState::SrcBlend, RenderState::DestBlend})) {
            // D3D's BOTHSRCALPHA-free subset: the same factors for colour and alpha.
            glBlendFunc(BlendOf(at(RenderState::SrcBlend)), BlendOf(at(RenderState::DestBlend)));
        }
        if (any({RenderState::CullMode})) {
            Cull cull = Cull(at(RenderState::CullMode));
            Toggle(GL_CULL_FACE, cull == Cull::Cw || cull == Cull::Ccw);
            // Clockwise faces count as front faces here because of the flipped y, so culling Cw
            // means culling GL_FRONT. For a mode that is neither Cw nor Ccw the face set here has
            // no effect, as culling is off.
            glCullFace(cull == Cull::Cw ? GL_FRONT : GL_BACK);
        }
        if (any({RenderState::FillMode})) {
            Fill fill = Fill(at(RenderState::FillMode));
            glPolygonMode(GL_FRONT_AND_BACK, fill == Fill::Point ? GL_POINT : fill == Fill::Wireframe ? GL_LINE : GL_FILL);
        }
        if (any({RenderState::StencilEnable})) Toggle(GL_STENCIL_TEST, at(RenderState::StencilEnable) != 0);
        if (any({RenderState::StencilFunc, RenderState::StencilRef, RenderState::StencilMask}))
            glStencilFunc(CompareOf(at(RenderState::StencilFunc)), GLint(at(RenderState::StencilRef)),
                          at(RenderState::StencilMask));
        if (any({RenderState::StencilFail, RenderState::StencilZFail, RenderState::StencilPass}))
            glStencilOp(StencilOpOf(at(RenderState::StencilFail)), StencilOpOf(at(RenderState::StencilZFail)),
                        StencilOpOf(at(RenderState::StencilPass)));
        if (any({RenderState::ZWriteEnable, RenderState::ColorWriteEnable, RenderState::StencilWriteMask})) RestoreMasks();
        if (any({RenderState::ScissorTestEnable})) {
            scissorTest_ = at(RenderState::ScissorTestEnable) != 0;
            ApplyScissorState();
        }
        if (any({RenderState::MultisampleAntialias})) Toggle(GL_MULTISAMPLE, at(RenderState::MultisampleAntialias) != 0);
        // Alpha test and fog live in shader uniforms. Raising the version makes CommitParameters
        // resend them to whichever program is used next, and to the others when their turn comes.
        if (any({RenderState::AlphaTestEnable, RenderState::AlphaRef, RenderState::AlphaFunc, RenderState::FogEnable,
                 RenderState::FogStart, RenderState::FogEnd, RenderState::FogColor}))
            ++fixedVersion_;
    }

    // Writes the whole sampler state each time, without looking at which entries changed. The
    // sampler belongs to the stage, so it applies to whatever texture is bound there later.
    void ApplySamplerStates(int stage, const SamplerStateValues& v, const SamplerStateFlags&) override {
        GLuint s = samplers_[stage];
        auto at = [&](SamplerState st) { return v[std::size_t(st)]; };
        TextureFilter minF = TextureFilter(at(SamplerState::MinFilter));
        TextureFilter magF = TextureFilter(at(SamplerState::MagFilter));
        TextureFilter mipF = TextureFilter(at(SamplerState::MipFilter));
        bool minLinear = minF != TextureFilter::Point;
        GLenum minFilter;
        // GL packs the minification and mip filters into one value. Anything but Point counts as
        // linear, so Anisotropic with linear mips gives GL_LINEAR_MIPMAP_LINEAR; with None the
        // base level alone is sampled.
        if (mipF == TextureFilter::None)
            minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        else if (mipF == TextureFilter::Point)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magF == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
        if (caps_.maxAnisotropy > 1) {
            // The requested degree is held between 1 and the driver's limit, so 0 becomes 1. Other
            // minification filters reset it to 1, since the sampler may still carry a value from
            // an earlier anisotropic setting.
            float anisotropy = minF == TextureFilter::Anisotropic
                                   ? float(std::clamp<int>(int(at(SamplerState::MaxAnisotropy)), 1, caps_.maxAnisotropy))
                                   : 1.0f;
            glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        }
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLint(AddressOf(at(SamplerState::AddressU))));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLint(AddressOf(at(SamplerState::AddressV))));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GLint(AddressOf(at(SamplerState::AddressW))));
        float border[4];
        ArgbToFloats(at(SamplerState::BorderColor), border);
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
    }

    // Keeps at most one texture target in use per stage. An unknown handle, such as an empty one,
    // unbinds what the stage had.
    void ApplyTexture(int stage, TextureHandle texture) override {
        glActiveTexture(GLenum(GL_TEXTURE0 + stage));
        auto it = textures_.find(texture.id);
        if (it == textures_.end()) {
            if (unitTargets_[stage]) glBindTexture(unitTargets_[stage], 0);
            unitTargets_[stage] = 0;
            return;
        }
        // A GL unit has a separate binding for each target. When a stage goes from a cube to a 2D
        // texture the cube would stay bound beside it, so the old target is cleared first.
        if (unitTargets_[stage] && unitTargets_[stage] != it->second.target) glBindTexture(unitTargets_[stage], 0);
        glBindTexture(it->second.target, it->second.id);
        unitTargets_[stage] = it->second.target;
    }

    // Surfaces store their top row first, so x and y need no conversion. The scissor is redone
    // because it stands in for the viewport while the scissor test is off, and the version is
    // raised because korv_Viewport depends on these numbers.
    void ApplyViewport(const Viewport& v) override {
        viewport_ = v;
        glViewport(v.x, v.y, v.width, v.height);
        glDepthRange(v.minZ, v.maxZ);
        ApplyScissorState();
        ++fixedVersion_;
    }

    void ApplyScissor(const Rect& r) override {
        scissor_ = r;
        ApplyScissorState();
    }

    // Binds unconditionally, even for the same handles. The framebuffer itself comes from the
    // cache in Framebuffer.
    void ApplyTargets(const std::array<SurfaceHandle, 2>& colors, SurfaceHandle depth) override {
        colors_ = colors;
        depth_ = depth;
        boundDraw_ = ~GLuint(0);
        BindTargets();
    }

    void ApplyUniformBlock(int binding, BufferHandle buffer) override {
        auto it = buffers_.find(buffer.id);
        glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(binding), it == buffers_.end() ? 0 : it->second);
    }

    // GL_COPY_WRITE_BUFFER is used because no draw state hangs on it. Binding to
    // GL_ELEMENT_ARRAY_BUFFER instead would change the index buffer of whichever vertex array is
    // bound. A null data pointer allocates storage with undefined contents.
    bool CreateBuffer(BufferHandle handle, BufferKind, std::size_t bytes, Usage usage, const void* data) override {
        DrainErrors();
        GLuint id = 0;
        glGenBuffers(1, &id);
        glBindBuffer(GL_COPY_WRITE_BUFFER, id);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), data, usage == Usage::Static ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        buffers_[handle.id] = id;
        bufferSizes_[handle.id] = bytes;
        return glGetError() == GL_NO_ERROR;
    }

    // After a Discard the bytes outside the written range are undefined, because the whole storage
    // is replaced. The size for that comes from bufferSizes_, as the call gives just the part
    // being written. Other lock modes overwrite in place, with GL ordering the write after earlier
    // draws.
    void WriteBuffer(BufferHandle handle, std::size_t offset, const void* data, std::size_t bytes, Lock mode) override {
        auto it = buffers_.find(handle.id);
        if (it == buffers_.end()) return;
        glBindBuffer(GL_COPY_WRITE_BUFFER, it->second);
        if (mode == Lock::Discard)  // orphan: draws still reading the old storage keep it
            glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bufferSizes_[handle.id]), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
    }

    void DestroyBuffer(BufferHandle handle) override {
        auto it = buffers_.find(handle.id);
        if (it == buffers_.end()) return;
        glDeleteBuffers(1, &it->second);
        buffers_.erase(it);
        bufferSizes_.erase(handle.id);
        // Layouts remember buffers by handle. Clearing the memory forces the next Draw to set up
        // the pointers or the index binding again, even if a new buffer arrives under an equal
        // handle.
        for (auto& [id, layout] : layouts_) {
            if (layout.vertices == handle) layout.stride = -1;
            if (layout.indices == handle) layout.indices = {};
        }
    }

    // Enabled attributes are part of the vertex array and are set once here; the pointers wait for
    // Draw, which knows the buffer, offset and stride. The locations from AttributeLocation have
    // to match the KORV_ATTR_ numbers in kCommonPrelude.
    bool CreateVertexLayout(VertexLayoutHandle handle, std::span<const VertexElement> elements) override {
        Layout layout;
        glGenVertexArrays(1, &layout.vao);
        layout.elements.assign(elements.begin(), elements.end());
        glBindVertexArray(layout.vao);
        for (const VertexElement& e : elements) glEnableVertexAttribArray(GLuint(AttributeLocation(e.semantic, e.index)));
        glBindVertexArray(0);
        // The vertex array binding was changed behind Draw's back, so the tracked name must follow
        // or Draw would skip a bind it needs.
        boundVao_ = 0;
        layouts_[handle.id] = std::move(layout);
        return true;
    }

    void DestroyVertexLayout(VertexLayoutHandle handle) override {
        auto it = layouts_.find(handle.id);
        if (it == layouts_.end()) return;
        glDeleteVertexArrays(1, &it->second.vao);
        // GL falls back to vertex array 0 when the bound one is deleted. The name may also be
        // given out again, and a stale match would make Draw skip its bind.
        if (boundVao_ == it->second.vao) boundVao_ = 0;
        layouts_.erase(it);
    }

    // Allocates storage for all levels and faces. The handle is recorded only on success, so on
    // failure nothing is left behind under it.
    bool CreateTexture(TextureHandle handle, const TextureDesc& desc) override {
        DrainErrors();
        GlFormat f = FormatOf(desc.format);
        if (!f.internal || (f.compressed && !caps_.compressedDxt)) return false;
        Texture t;
        t.target = TargetOf(desc.kind);
        glGenTextures(1, &t.id);
        BindForUpload(t);
        glTexParameteri(t.target, GL_TEXTURE_BASE_LEVEL, 0);
        // Without this GL expects mips down to 1 by 1, and a texture with fewer levels would be
        // incomplete for mipmapped filters.
        glTexParameteri(t.target, GL_TEXTURE_MAX_LEVEL, desc.levels - 1);
        glTexParameteriv(t.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        int faces = desc.kind == TextureKind::Cube ? 6 : 1;
        std::vector<std::uint8_t> zeros;
        for (int level = 0; level < desc.levels; ++level) {
            // Each side halves per level and stops at 1. A 256 by 64 texture has level 7 at 2 by
            // 1, as 64 >> 7 is 0 and gets raised.
            int w = std::max(1, desc.width >> level), h = std::max(1, desc.height >> level);
            int d = std::max(1, desc.depth >> level);
            for (int face = 0; face < faces; ++face) {
                GLenum target = ImageTarget(desc.kind, face);
                if (f.compressed) {
                    // Compressed levels are created from zero bytes. The uncompressed paths below
                    // pass null, which leaves their contents undefined until UpdateTexture writes
                    // them.
                    std::size_t bytes = ImageSize(desc.format, w, h, desc.kind == TextureKind::Volume ? d : 1);
                    zeros.assign(bytes, 0);
                    if (desc.kind == TextureKind::Volume)
                        glCompressedTexImage3D(target, level, f.internal, w, h, d, 0, GLsizei(bytes), zeros.data());
                    else
                        glCompressedTexImage2D(target, level, f.internal, w, h, 0, GLsizei(bytes), zeros.data());
                } else if (desc.kind == TextureKind::Volume) {
                    glTexImage3D(target, level, GLint(f.internal), w, h, d, 0, f.format, f.type, nullptr);
                } else {
                    glTexImage2D(target, level, GLint(f.internal), w, h, 0, f.format, f.type, nullptr);
                }
            }
        }
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &t.id);
            return false;
        }
        textures_[handle.id] = t;
        return true;
    }

    // Replaces one complete level of one face. The data must be tightly packed for the level's
    // reduced size, and desc must be the one the texture was created with, since size and format
    // are taken from it and not from GL.
    bool UpdateTexture(TextureHandle handle, const TextureDesc& desc, int face, int level, const void* data) override {
        DrainErrors();
        auto it = textures_.find(handle.id);
        if (it == textures_.end()) return false;
        GlFormat f = FormatOf(desc.format);
        BindForUpload(it->second);
        int w = std::max(1, desc.width >> level), h = std::max(1, desc.height >> level), d = std::max(1, desc.depth >> level);
        GLenum target = ImageTarget(desc.kind, face);
        if (f.compressed) {
            auto bytes = GLsizei(ImageSize(desc.format, w, h, desc.kind == TextureKind::Volume ? d : 1));
            if (desc.kind == TextureKind::Volume)
                glCompressedTexSubImage3D(target, level, 0, 0, 0, w, h, d, f.internal, bytes, data);
            else
                glCompressedTexSubImage2D(target, level, 0, 0, w, h, f.internal, bytes, data);
        } else if (desc.kind == TextureKind::Volume) {
            glTexSubImage3D(target, level, 0, 0, 0, w, h, d, f.format, f.type, data);
        } else {
            glTexSubImage2D(target, level, 0, 0, w, h, f.format, f.type, data);
        }
        return glGetError() == GL_NO_ERROR;
    }

    // Builds the lower levels from level 0, as far as the GL_TEXTURE_MAX_LEVEL set in
    // CreateTexture. Compressed formats are refused with false.
    bool GenerateMipmaps(TextureHandle handle, const TextureDesc& desc) override {
        DrainErrors();
        auto it = textures_.find(handle.id);
        if (it == textures_.end() || FormatOf(desc.format).compressed) return false;
        BindForUpload(it->second);
        glGenerateMipmap(it->second.target);
        return glGetError() == GL_NO_ERROR;
    }

    // The counterpart of UpdateTexture: returns one level of one face in the same packing and
    // format. The vector is sized before the read, as GL writes into it without knowing its
    // length.
    bool ReadTexture(TextureHandle handle, const TextureDesc& desc, int face, int level, std::vector<std::uint8_t>* bytes) override {
        DrainErrors();
        auto it = textures_.find(handle.id);
        if (it == textures_.end()) return false;
        GlFormat f = FormatOf(desc.format);
        BindForUpload(it->second);
        int w = std::max(1, desc.width >> level), h = std::max(1, desc.height >> level), d = std::max(1, desc.depth >> level);
        bytes->assign(ImageSize(desc.format, w, h, desc.kind == TextureKind::Volume ? d : 1), 0);
        GLenum target = ImageTarget(desc.kind, face);
        if (f.compressed)
            glGetCompressedTexImage(target, level, bytes->data());
        else
            glGetTexImage(target, level, f.format, f.type, bytes->data());
        return glGetError() == GL_NO_ERROR;
    }

    void DestroyTexture(TextureHandle handle) override {
        auto it = textures_.find(handle.id);
        if (it == textures_.end()) return;
        // Deleting a texture makes GL unbind it, and unitTargets_ has to follow. The target alone
        // does not tell which texture a stage holds, so GL is asked; a stage with another texture
        // of the same target keeps its entry, or ApplyTexture could not unbind it later.
        for (int unit = 0; unit < kSamplerStages; ++unit)
            if (unitTargets_[unit] == it->second.target) {
                GLint bound = 0;
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glGetIntegerv(it->second.target == GL_TEXTURE_2D       ? GL_TEXTURE_BINDING_2D
                              : it->second.target == GL_TEXTURE_3D     ? GL_TEXTURE_BINDING_3D
                                                                       : GL_TEXTURE_BINDING_CUBE_MAP,
                              &bound);
                if (GLuint(bound) == it->second.id) unitTargets_[unit] = 0;
            }
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }

    // Wraps an existing texture level or allocates a renderbuffer. The record is written as the
    // last step, so a failure leaves surfaces_ untouched, which Reset relies on. The handle should
    // not be in use already, because the assignment would overwrite the old renderbuffer name
    // without deleting it.
    bool CreateSurface(SurfaceHandle handle, const SurfaceDesc& desc) override {
        DrainErrors();
        Surface s;
        s.desc = desc;
        if (desc.kind == SurfaceDesc::Kind::TextureLevel) {
            auto it = textures_.find(desc.texture.id);
            if (it == textures_.end()) return false;
            s.texture = it->second.id;
            s.imageTarget = it->second.target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + desc.face)
                                                                     : GL_TEXTURE_2D;
        } else {
            // Depth surfaces get 24-bit depth with 8-bit stencil whatever desc.format says. This
            // fits Framebuffer, which attaches them to the combined depth-stencil point.
            GLenum internal = desc.kind == SurfaceDesc::Kind::DepthStencil ? GL_DEPTH24_STENCIL8 : FormatOf(desc.format).internal;
            if (!internal) return false;
            glGenRenderbuffers(1, &s.renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, s.renderbuffer);
            if (desc.samples > 1)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, internal, desc.width, desc.height);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, internal, desc.width, desc.height);
            if (glGetError() != GL_NO_ERROR) {
                glDeleteRenderbuffers(1, &s.renderbuffer);
                return false;
            }
        }
        surfaces_[handle.id] = s;
        return true;
    }

    // Cached framebuffers that use the surface go first, including those where it is one of
    // several attachments. They would otherwise be found again by id while holding a deleted
    // renderbuffer.
    void DestroySurface(SurfaceHandle handle) override {
        auto it = surfaces_.find(handle.id);
        if (it == surfaces_.end()) return;
        DropFramebuffers([&](const FboKey& key) {
            return key.colors[0] == handle.id || key.colors[1] == handle.id || key.depth == handle.id;
        });
        if (it->second.renderbuffer) glDeleteRenderbuffers(1, &it->second.renderbuffer);
        surfaces_.erase(it);
    }

    // Copies colour between two surfaces, scaling if the rectangles differ. A multisampled source
    // must keep its size, because GL cannot resolve and scale in one blit, so that case returns
    // false before anything is bound.
    bool StretchRect(SurfaceHandle source, const Rect& s, SurfaceHandle dest, const Rect& d, TextureFilter filter) override {
        DrainErrors();
        auto from = surfaces_.find(source.id);
        if (from == surfaces_.end() || !surfaces_.count(dest.id)) return false;
        if (from->second.desc.samples > 0 && (s.Width() != d.Width() || s.Height() != d.Height())) return false;
        // Both made before either is bound: making one binds it to both slots.
        GLuint read = SingleFbo(source), draw = SingleFbo(dest);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                          filter == TextureFilter::Point || filter == TextureFilter::None ? GL_NEAREST : GL_LINEAR);
        glEnable(GL_SCISSOR_TEST);
        boundDraw_ = ~GLuint(0);
        BindTargets();
        // Clear and the blits leave the scissor to be rebuilt from viewport_ and scissor_, so the
        // rectangle is sent again along with the targets.
        ApplyScissorState();
        return glGetError() == GL_NO_ERROR;
    }

    // Returns the rectangle as 4 bytes per pixel in blue, green, red, alpha order, top row first
    // because surfaces are stored that way. The multisampled path resolves into temporary objects
    // that are freed before returning.
    bool ReadPixels(SurfaceHandle surface, const Rect& r, std::vector<std::uint8_t>* bgra) override {
        DrainErrors();
        auto it = surfaces_.find(surface.id);
        if (it == surfaces_.end()) return false;
        GLuint fbo = SingleFbo(surface);
        if (it->second.desc.samples > 0) {  // resolve first: multisampled pixels cannot be read
            GLuint color = 0, resolved = 0;
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, it->second.desc.width, it->second.desc.height);
            glGenFramebuffers(1, &resolved);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, 0, it->second.desc.width, it->second.desc.height, 0, 0, it->second.desc.width,
                              it->second.desc.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glEnable(GL_SCISSOR_TEST);
            ReadFrom(resolved, r, bgra);
            glDeleteFramebuffers(1, &resolved);
            glDeleteRenderbuffers(1, &color);
        } else {
            ReadFrom(fbo, r, bgra);
        }
        boundDraw_ = ~GLuint(0);
        BindTargets();
        ApplyScissorState();
        return glGetError() == GL_NO_ERROR;
    }

    // Compiles on first use and makes the program current for CommitParameters and Draw. When
    // compilation failed, now or earlier, the stored log is returned and the previously used
    // program stays in place.
    bool UseProgram(const EffectRecord& effect, int technique, int pass, std::string* log) override {
        Program* p = Get(effect, technique, pass);
        if (p->failed) {
            if (log) *log = p->log;
            return false;
        }
        glUseProgram(p->id);
        current_ = p;
        return true;
    }

    // Must follow UseProgram with the same effect, since glUniform calls write to the program in
    // use and locations is indexed by that effect's parameters.
    void CommitParameters(const EffectRecord& effect) override {
        Program* p = current_;
        if (!p) return;
        if (p->fixedSent != fixedVersion_) SendFixedFunction(*p);
        for (std::size_t i = 0; i < effect.versions.size(); ++i) {
            // Skips parameters the linked program does not use and those it already holds. The
            // sent versions start at 0, so a parameter still at version 0 is not sent and keeps
            // the initial value written in the GLSL text.
            if (p->locations[i] < 0 || p->sent[i] == effect.versions[i]) continue;
            p->sent[i] = effect.versions[i];
            SendParameter(effect.text.parameters[i], p->locations[i], effect.values[i]);
        }
    }

    bool CompileProgram(const EffectRecord& effect, int technique, int pass, std::string* log) override {
        Program* p = Get(effect, technique, pass);
        if (p->failed && log) *log = p->log;
        return !p->failed;
    }

    // Reads a parameter from the linked program, using the Default technique or else the first.
    // glGetUniform returns the current value, so this is the GLSL initializer as long as
    // CommitParameters has not sent another one to that program. False means the program failed,
    // does not use the parameter, or the parameter is a sampler.
    bool InitialValue(const EffectRecord& effect, int parameter, std::vector<std::uint32_t>* words) override {
        int base = effect.text.FindTechnique("Default");
        if (base < 0) base = 0;
        if (effect.text.techniques.empty()) return false;
        Program* p = Get(effect, base, 0);
        if (p->failed || p->locations[parameter] < 0) return false;
        const ParameterInfo& info = effect.text.parameters[parameter];
        if (info.type == ParameterType::Sampler) return false;
        words->assign(std::size_t(info.components * info.arraySize), 0);
        int elementWords = info.components;
        // glGetUniform reads a single array element, so they are fetched by name, as in "name[2]".
        // With 4 components and 3 elements there are 12 words and element 2 starts at word 8.
        // Elements the linker removed keep their zeros.
        for (int element = 0; element < info.arraySize; ++element) {
            std::string name = info.name + (info.arraySize > 1 ? "[" + std::to_string(element) + "]" : "");
            GLint location = glGetUniformLocation(p->id, name.c_str());
            if (location < 0) continue;
            if (info.type == ParameterType::Float)
                glGetUniformfv(p->id, location, reinterpret_cast<GLfloat*>(words->data() + element * elementWords));
            else
                glGetUniformiv(p->id, location, reinterpret_cast<GLint*>(words->data() + element * elementWords));
        }
        return true;
    }

    // Reports the layout the linker chose for a uniform block, so that a caller can place values
    // at the right bytes. It looks at pass 0 of the technique, and returns false if the program
    // failed or has no active block of that name.
    bool BlockLayout(const EffectRecord& effect, int technique, std::string_view block, std::vector<BlockMember>* members) override {
        Program* p = Get(effect, technique, 0);
        if (p->failed) return false;
        GLuint index = glGetUniformBlockIndex(p->id, std::string(block).c_str());
        if (index == GL_INVALID_INDEX) return false;
        GLint count = 0;
        glGetActiveUniformBlockiv(p->id, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &count);
        std::vector<GLint> indices(std::size_t(std::max(count, 0)));
        if (count > 0) glGetActiveUniformBlockiv(p->id, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices.data());
        members->clear();
        for (GLint u : indices) {
            GLuint ui = GLuint(u);
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p->id, ui, sizeof name, &length, &size, &type, name);
            BlockMember m;
            m.name.assign(name, std::size_t(length));
            // GL names an array by its first element. "Weights[0]" becomes "Weights", with the
            // element count kept in arraySize.
            if (m.name.ends_with("[0]")) m.name.resize(m.name.size() - 3);
            glGetActiveUniformsiv(p->id, 1, &ui, GL_UNIFORM_OFFSET, &m.offset);
            glGetActiveUniformsiv(p->id, 1, &ui, GL_UNIFORM_ARRAY_STRIDE, &m.arrayStride);
            glGetActiveUniformsiv(p->id, 1, &ui, GL_UNIFORM_MATRIX_STRIDE, &m.matrixStride);
            m.arraySize = size;
            members->push_back(std::move(m));
        }
        // GL promises no particular order for a block's uniforms, so they are sorted by byte
        // offset.
        std::sort(members->begin(), members->end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        return true;
    }

    // The effect id is in the bits above 24 of the key built in Get, so the shift finds its
    // techniques and passes. current_ is cleared before the erase, because it points into the map
    // and CommitParameters would follow it.
    void DestroyEffect(EffectHandle handle) override {
        for (auto it = programs_.begin(); it != programs_.end();) {
            if ((it->first >> 24) == handle.id) {
                if (current_ == &it->second) current_ = nullptr;
                glDeleteProgram(it->second.id);
                it = programs_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Assumes UseProgram and CommitParameters have run. An unknown layout or buffer makes the call
    // do nothing.
    void Draw(const DrawCall& call) override {
        auto layoutIt = layouts_.find(call.layout.id);
        auto vertexIt = buffers_.find(call.vertices.id);
        if (layoutIt == layouts_.end() || vertexIt == buffers_.end()) return;
        Layout& layout = layoutIt->second;
        if (boundVao_ != layout.vao) {
            glBindVertexArray(layout.vao);
            boundVao_ = layout.vao;
        }
        // GL 3.3 stores the buffer, offset and stride inside each attribute pointer, so a change
        // in any of them means specifying the attributes again. The buffer must be bound to
        // GL_ARRAY_BUFFER first, since glVertexAttribPointer captures that binding.
        if (layout.vertices != call.vertices || layout.offset != call.vertexOffset || layout.stride != call.stride) {
            glBindBuffer(GL_ARRAY_BUFFER, vertexIt->second);
            for (const VertexElement& e : layout.elements) SpecifyAttribute(e, call.vertexOffset, call.stride);
            layout.vertices = call.vertices;
            layout.offset = call.vertexOffset;
            layout.stride = call.stride;
        }
        GLenum mode = PrimitiveOf(call.primitive);
        if (!call.indices) {
            glDrawArrays(mode, call.first, call.count);
            return;
        }
        auto indexIt = buffers_.find(call.indices.id);
        if (indexIt == buffers_.end()) return;
        // The index binding belongs to the vertex array, not to the context. It is therefore
        // remembered per layout, and the layout's vertex array must be bound before this point.
        if (layout.indices != call.indices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexIt->second);
            layout.indices = call.indices;
        }
        // indexOffset is a byte offset into the bound index buffer, passed in the form of a
        // pointer as GL requires. baseVertex is added to each index after it is read.
        glDrawElementsBaseVertex(mode, call.count, call.indexFormat == IndexFormat::U16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(call.indexOffset), call.baseVertex);
    }

    // The program count includes those that failed to compile, as their records stay in the map to
    // hold the log.
    void CountObjects(LiveObjects& objects) const override {
        objects.programs = int(programs_.size());
        objects.framebuffers = int(fbos_.size()) + (resolveFbo_ ? 1 : 0);
    }

private:
    // Surface ids of the attachments, with 0 for none. The ordering compares all three, as
    // std::map treats keys that are not less than each other as the same framebuffer.
    struct FboKey {
        std::uint32_t colors[2] = {0, 0};
        std::uint32_t depth = 0;
        bool operator<(const FboKey& o) const {
            return std::tie(colors[0], colors[1], depth) < std::tie(o.colors[0], o.colors[1], o.depth);
        }
    };

    template <typename Predicate>
    void DropFramebuffers(Predicate drop) {
        for (auto it = fbos_.begin(); it != fbos_.end();) {
            if (drop(it->first)) {
                glDeleteFramebuffers(1, &it->second);
                if (boundDraw_ == it->second) boundDraw_ = ~GLuint(0);
                it = fbos_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Works on whatever is bound to GL_FRAMEBUFFER. A cube surface attaches its own face target,
    // set up in CreateSurface. An unknown id attaches nothing.
    void Attach(GLenum attachment, std::uint32_t surface) {
        auto it = surfaces_.find(surface);
        if (it == surfaces_.end()) return;
        const Surface& s = it->second;
        if (s.renderbuffer)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, s.renderbuffer);
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, s.imageTarget, s.texture, s.desc.level);
    }

    // Returns the cached framebuffer for these surfaces or builds one. Building changes the
    // binding and a cache hit does not, so callers bind the result themselves.
    GLuint Framebuffer(const FboKey& key) {
        auto it = fbos_.find(key);
        if (it != fbos_.end()) return it->second;
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        GLenum buffers[2] = {GL_NONE, GL_NONE};
        for (int i = 0; i < 2; ++i)
            if (key.colors[i]) {
                Attach(GLenum(GL_COLOR_ATTACHMENT0 + i), key.colors[i]);
                buffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
            }
        if (key.depth) Attach(GL_DEPTH_STENCIL_ATTACHMENT, key.depth);
        // The draw buffer list is stored in the framebuffer, so it is set once at creation. A
        // missing colour is GL_NONE, which lets a depth-only framebuffer be drawn to without
        // colour output.
        glDrawBuffers(2, buffers);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "gpu: the targets %u, %u with depth %u do not make a complete framebuffer",
                        key.colors[0], key.colors[1], key.depth);
        // An incomplete framebuffer is cached too, so the warning above appears once per
        // combination and not on every bind.
        fbos_[key] = fbo;
        return fbo;
    }

    // Gives a framebuffer with the surface as its sole colour attachment, for blits and reads. It
    // shares the cache with BindTargets, so a target drawn without depth or a second colour uses
    // the same object. The caller has to call BindTargets when done.
    GLuint SingleFbo(SurfaceHandle surface) {
        FboKey key;
        key.colors[0] = surface.id;
        GLuint fbo = Framebuffer(key);
        boundDraw_ = ~GLuint(0);
        return fbo;
    }

    void BindTargets() {
        FboKey key;
        key.colors[0] = colors_[0].id;
        key.colors[1] = colors_[1].id;
        key.depth = depth_.id;
        // Without a first colour or a depth surface there is nothing to build from, and the
        // window's framebuffer is bound instead.
        GLuint fbo = key.colors[0] || key.depth ? Framebuffer(key) : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        boundDraw_ = fbo;
    }

    // Leaves fbo bound for reading; ReadPixels binds the targets again afterwards. The buffer is
    // width times height times 4 bytes, 200 for a 10 by 5 rectangle, which holds because Init set
    // the pack alignment to 1.
    void ReadFrom(GLuint fbo, const Rect& r, std::vector<std::uint8_t>* bgra) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        bgra->assign(std::size_t(r.Width()) * std::size_t(r.Height()) * 4, 0);
        glReadPixels(r.left, r.top, r.Width(), r.Height(), GL_BGRA, GL_UNSIGNED_BYTE, bgra->data());
    }

    void Toggle(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

    // GL keeps an error until it is read: drop older ones so a check sees the call it follows.
    static void DrainErrors() {
        // The limit keeps the loop finite if the driver goes on reporting errors, as it may after
        // losing the context.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
    }

    // Sends the three write masks from states_. Bits 0 to 3 of ColorWriteEnable are red, green,
    // blue and alpha, so 7 writes colour and leaves alpha alone. Clear depends on this to undo the
    // masks it opened.
    void RestoreMasks() {
        std::uint32_t color = states_[std::size_t(RenderState::ColorWriteEnable)];
        glColorMask(color & 1 ? GL_TRUE : GL_FALSE, color & 2 ? GL_TRUE : GL_FALSE, color & 4 ? GL_TRUE : GL_FALSE,
                    color & 8 ? GL_TRUE : GL_FALSE);
        glDepthMask(states_[std::size_t(RenderState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
        glStencilMask(states_[std::size_t(RenderState::StencilWriteMask)]);
    }

    // The scissor test stays on: off means the viewport, as D3D clips to it anyway.
    void ApplyScissorState() {
        Rect area{viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height};
        if (scissorTest_) area = scissor_;
        // glScissor raises an error on negative sizes and keeps the old rectangle. An inverted
        // rectangle becomes an empty one here and lets nothing through.
        glScissor(area.left, area.top, std::max(area.Width(), 0), std::max(area.Height(), 0));
    }

    // Texture uploads, parameter changes and reads bind through this unit. It leaves the unit
    // active, which is harmless to the stages because ApplyTexture selects its own unit before
    // binding.
    void BindForUpload(const Texture& t) {
        glActiveTexture(GL_TEXTURE0 + kUploadUnit);
        glBindTexture(t.target, t.id);
    }

    // Needs the layout's vertex array and the vertex buffer bound. The base is the draw's byte
    // offset into that buffer and is added to the element's own, so base 256 and element offset 12
    // point at byte 268.
    void SpecifyAttribute(const VertexElement& e, std::size_t base, int stride) {
        auto location = GLuint(AttributeLocation(e.semantic, e.index));
        const void* at = reinterpret_cast<const void*>(base + e.offset);
        switch (e.type) {
            case VertexType::Float1: glVertexAttribPointer(location, 1, GL_FLOAT, GL_FALSE, stride, at); break;
            case VertexType::Float2: glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, stride, at); break;
            case VertexType::Float3: glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride, at); break;
            case VertexType::Float4: glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, at); break;
            // The packed ARGB colour lies in memory as blue, green, red, alpha. GL_BGRA as the
            // size swaps it back and is accepted only for normalized data, so 255 arrives as 1.0;
            // the UByte4 case below keeps 255 as 255.0.
            case VertexType::Color: glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at); break;
            case VertexType::UByte4: glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at); break;
            case VertexType::Short2: glVertexAttribPointer(location, 2, GL_SHORT, GL_FALSE, stride, at); break;
            case VertexType::Short4: glVertexAttribPointer(location, 4, GL_SHORT, GL_FALSE, stride, at); break;
        }
    }

    // The program must be in use, because glUniform has no program argument. A location of -1
    // means the linker removed the uniform from this program, and it is skipped.
    void SendFixedFunction(Program& p) {
        p.fixedSent = fixedVersion_;
        auto at = [&](RenderState s) { return states_[std::size_t(s)]; };
        if (p.viewport >= 0)
            glUniform4f(p.viewport, float(viewport_.x), float(viewport_.y), float(std::max(viewport_.width, 1)),
                        float(std::max(viewport_.height, 1)));
        if (p.alphaTest >= 0)
            glUniform4f(p.alphaTest, at(RenderState::AlphaTestEnable) ? 1.0f : 0.0f, float(at(RenderState::AlphaRef) & 0xFF),
                        float(at(RenderState::AlphaFunc)), 0.0f);
        if (p.fog >= 0)
            glUniform4f(p.fog, at(RenderState::FogEnable) ? 1.0f : 0.0f, BitsFloat(at(RenderState::FogStart)),
                        BitsFloat(at(RenderState::FogEnd)), 0.0f);
        if (p.fogColor >= 0) {
            float c[4];
            ArgbToFloats(at(RenderState::FogColor), c);
            glUniform4fv(p.fogColor, 1, c);
        }
    }

    // Values are kept as 32-bit words whatever their type, and the call is chosen by the component
    // count. The words must cover components times arraySize, since GL reads that many. Matrices
    // go without transposing, so their floats must already be in column order.
    static void SendParameter(const ParameterInfo& info, GLint location, const std::vector<std::uint32_t>& words) {
        const auto* f = reinterpret_cast<const GLfloat*>(words.data());
        const auto* i = reinterpret_cast<const GLint*>(words.data());
        GLsizei n = info.arraySize;
        if (info.type == ParameterType::Sampler) return;  // stages are fixed at link
        if (info.type != ParameterType::Float) {
            switch (info.components) {
                case 1: glUniform1iv(location, n, i); break;
                case 2: glUniform2iv(location, n, i); break;
                case 3: glUniform3iv(location, n, i); break;
                default: glUniform4iv(location, n, i); break;
            }
            return;
        }
        switch (info.components) {
            case 1: glUniform1fv(location, n, f); break;
            case 2: glUniform2fv(location, n, f); break;
            case 3: glUniform3fv(location, n, f); break;
            case 4: glUniform4fv(location, n, f); break;  // vec4 or mat2 by its four floats
            case 9: glUniformMatrix3fv(location, n, GL_FALSE, f); break;
            case 16: glUniformMatrix4fv(location, n, GL_FALSE, f); break;
            default: break;
        }
    }

    // Joins the text of one stage. The version line must come first in GLSL, and the defines
    // precede the preludes and the effect's text so that both can test them. A pass with its own
    // stage text uses that in place of the effect's shared one.
    std::string Source(const EffectText& text, const EffectTechnique& technique, const EffectPass& pass, bool vertex) {
        std::string s = "#version 330 core\n";
        s += vertex ? "#define KORV_VERTEX 1\n" : "#define KORV_FRAGMENT 1\n";
        if (!caps_.clipControl) s += "#define KORV_NO_CLIP_CONTROL 1\n";
        // A negative mask means the technique has no permutation. Letter i belongs to bit 1024 >>
        // i, so a mask of 1536 (1024 + 512) defines the first two letters. A mask of 0 still
        // defines PERMUTATION_MASK, but no letters.
        if (technique.permutationMask >= 0) {
            s += "#define PERMUTATION_MASK " + std::to_string(technique.permutationMask) + "\n";
            for (int i = 0; i < int(kPermutationLetters.size()); ++i)
                if (technique.permutationMask & (1024 >> i)) s += std::string("#define PERMUTATION_") + kPermutationLetters[i] + " 1\n";
        }
        for (const auto& [name, value] : technique.defines) s += "#define " + name + " " + value + "\n";
        for (const auto& [name, value] : pass.defines) s += "#define " + name + " " + value + "\n";
        s += kCommonPrelude;
        s += vertex ? kVertexPrelude : kFragmentPrelude;
        s += text.common;
        const std::string& own = vertex ? pass.vertex : pass.fragment;
        s += own.empty() ? (vertex ? text.vertex : text.fragment) : own;
        return s;
    }

    // Appends to log and does not replace it, so the messages of both stages can be gathered. The
    // shader object exists even after a failure, and the caller deletes it in either case.
    static bool CompileStage(GLenum type, const std::string& source, GLuint* shader, std::string* log) {
        *shader = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(*shader, 1, &text, nullptr);
        glCompileShader(*shader);
        GLint ok = 0;
        glGetShaderiv(*shader, GL_COMPILE_STATUS, &ok);
        if (ok) return true;
        GLint length = 0;
        glGetShaderiv(*shader, GL_INFO_LOG_LENGTH, &length);
        std::string info(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(*shader, length, nullptr, info.data());
        *log += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(info.c_str());
        return false;
    }

    // Returns the program for an effect's technique and pass, building it on the first request.
    // The result is never null, and failures are cached with their log so that broken text is not
    // compiled again. The pointer stays valid until DestroyEffect, as an unordered_map does not
    // move its elements when it grows.
    Program* Get(const EffectRecord& effect, int technique, int pass) {
        // Bits 0 to 7 hold the pass, 8 to 23 the technique and the rest the effect id. Effect 3,
        // technique 2, pass 1 gives 0x3000201. A pass above 255 or a technique above 65535 would
        // run into the next field.
        std::uint64_t key = std::uint64_t(effect.handle.id) << 24 | std::uint64_t(technique) << 8 | std::uint64_t(pass);
        auto it = programs_.find(key);
        if (it != programs_.end()) return &it->second;
        Program& p = programs_[key];
        const EffectText& text = effect.text;
        const EffectTechnique& t = text.techniques[std::size_t(technique)];
        const EffectTechnique* owner = &t;
        // A technique without passes borrows those of Default, or of the first technique if there
        // is no Default. Source still receives the technique itself, so its own defines and
        // permutation mask apply to the borrowed text.
        if (t.passes.empty()) owner = &text.techniques[std::size_t(std::max(text.FindTechnique("Default"), 0))];
        const EffectPass& ps = owner->passes[std::size_t(pass)];
        GLuint vs = 0, fs = 0;
        bool ok = CompileStage(GL_VERTEX_SHADER, Source(text, t, ps, true), &vs, &p.log);
        // The call stands before "&& ok" so that the fragment stage is compiled even if the vertex
        // stage failed, and the log shows the errors of both.
        ok = CompileStage(GL_FRAGMENT_SHADER, Source(text, t, ps, false), &fs, &p.log) && ok;
        GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        if (ok) {
            glLinkProgram(id);
            GLint linked = 0;
            glGetProgramiv(id, GL_LINK_STATUS, &linked);
            if (!linked) {
                char info[2048] = {};
                glGetProgramInfoLog(id, sizeof info - 1, nullptr, info);
                p.log += std::string("link: ") + info;
                ok = false;
            }
        }
        // While attached to a program the shaders are only marked for deletion, and GL frees them
        // together with it. This is also right for the failure path below.
        glDeleteShader(vs);
        glDeleteShader(fs);
        if (!ok) {
            glDeleteProgram(id);
            p.failed = true;
            return &p;
        }
        p.id = id;
        // The sampler stages below are set with glUniform1i, which needs the program in use. The
        // previous program is put back at the end, so compiling ahead through CompileProgram does
        // not disturb drawing.
        glUseProgram(id);
        p.locations.resize(text.parameters.size(), -1);
        p.sent.resize(text.parameters.size(), 0);
        for (std::size_t i = 0; i < text.parameters.size(); ++i) {
            const ParameterInfo& info = text.parameters[i];
            p.locations[i] = glGetUniformLocation(id, info.name.c_str());
            if (info.type == ParameterType::Sampler && p.locations[i] >= 0) glUniform1i(p.locations[i], SamplerStage(text, info.name));
        }
        p.viewport = glGetUniformLocation(id, "korv_Viewport");
        p.alphaTest = glGetUniformLocation(id, "korv_AlphaTest");
        p.fog = glGetUniformLocation(id, "korv_Fog");
        p.fogColor = glGetUniformLocation(id, "korv_FogColor");
        GLint blocks = 0;
        glGetProgramiv(id, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint b = 0, next = 1; b < blocks; ++b) {
            char name[128] = {};
            glGetActiveUniformBlockName(id, GLuint(b), sizeof name - 1, nullptr, name);
            // SharedParameters goes to binding 0 and the other blocks take 1, 2 and so on in the
            // order GL lists them. These are the binding numbers that ApplyUniformBlock fills.
            glUniformBlockBinding(id, GLuint(b), std::string_view(name) == "SharedParameters" ? 0 : GLuint(next++));
        }
        if (current_) glUseProgram(current_->id);
        return &p;
    }

    // The effect's own sampler list decides first. Otherwise a name such as "Stage3" gives stage
    // 3, provided the digit is below kSamplerStages, and any other name falls back to stage 0.
    static int SamplerStage(const EffectText& text, const std::string& name) {
        for (const auto& [sampler, stage] : text.samplers)
            if (sampler == name) return stage;
        if (name.size() == 6 && name.starts_with("Stage") && name[5] >= '0' && name[5] < '0' + kSamplerStages)
            return name[5] - '0';
        return 0;
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    Caps caps_;
    GLuint samplers_[kSamplerStages] = {};
    // The target bound on each stage by ApplyTexture, or 0 if the stage is empty. ApplyTexture and
    // DestroyTexture must keep it in step with GL, because unbinding goes by this record.
    GLenum unitTargets_[kSamplerStages] = {};
    RenderStateValues states_{};
    // Counts changes to the viewport, alpha test and fog. Programs compare it with their
    // fixedSent, which lets a program that was idle during several changes catch up with one send.
    std::uint64_t fixedVersion_ = 1;
    Viewport viewport_;
    Rect scissor_;
    bool scissorTest_ = false;
    std::array<SurfaceHandle, 2> colors_{};
    SurfaceHandle depth_;
    // The framebuffer bound by BindTargets, or ~0 once another may be bound. The value 0 cannot
    // serve as the unknown mark, since it names the window.
    GLuint boundDraw_ = ~GLuint(0);
    GLuint boundVao_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    std::map<FboKey, GLuint> fbos_;
    std::unordered_map<std::uint32_t, GLuint> buffers_;
    // Kept beside buffers_ because orphaning in WriteBuffer has to allocate the full size again.
    // The two maps gain and lose their entries together.
    std::unordered_map<std::uint32_t, std::size_t> bufferSizes_;
    std::unordered_map<std::uint32_t, Layout> layouts_;
    std::unordered_map<std::uint32_t, Texture> textures_;
    std::unordered_map<std::uint32_t, Surface> surfaces_;
    std::unordered_map<std::uint64_t, Program> programs_;
    // Points into programs_ and is not owned. It is null until UseProgram succeeds and again after
    // the effect in use is destroyed.
    Program* current_ = nullptr;
};

}  // namespace

// The window is an SDL_Window that the caller keeps owning; it must outlive the backend, which
// presents to it. On failure null is returned and the reason is put in error if that is given.
std::unique_ptr<Backend> CreateGlBackend(void* window, std::string* error) {
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!sdlWindow) {
        if (error) *error = "no window";
        return nullptr;
    }
    // SDL reads these attributes while creating the context, so they have to be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Init and the backend's destructor call GL, so the context has to be current before the
    // backend is used.
    SDL_GL_MakeCurrent(sdlWindow, context);
    auto backend = std::make_unique<GlBackend>(sdlWindow, context);
    // The backend owns the context from its construction on, so returning here destroys both and
    // nothing needs to be released by hand.
    if (!backend->Init(error)) return nullptr;
    return backend;
}

// Hands the backend over to the Device, which owns it from then on. If no backend could be made,
// the result is null and error already holds the reason.
std::unique_ptr<Device> CreateGlDevice(void* window, const PresentSettings& settings, std::string* error) {
    std::unique_ptr<Backend> backend = CreateGlBackend(window, error);
    if (!backend) return nullptr;
    return std::make_unique<Device>(std::move(backend), settings);
}

}  // namespace platform::gpu
