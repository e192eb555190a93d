// The OpenGL device on a hidden window (SDL's offscreen driver in the test harness, llvmpipe):
// the conventions of the device header, checked by reading pixels back.

#include "platform/gpu/Device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace platform::gpu {
namespace {

// The members must keep the order and sizes of the vertex format named here, 28 bytes in all,
// since the array is handed to the device as raw memory.
struct PixelVertex {  // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
};
// 16 bytes, without texture coordinates. The position is already in clip space.
struct ClipVertex {  // XYZ | DIFFUSE
    float x, y, z;
    std::uint32_t color;
};

// Both techniques share one fragment source, and the TEXTURED define picks the branch. The sampler
// is called Stage6, and the tests bind their texture and sampler states to stage 6.
constexpr const char* kPixelEffect = R"(
@common
uniform sampler2D Stage6;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = Color;
    vUv = TexCoord;
    gl_Position = korvPixelToClip(Position);
}
@fragment
in vec4 vColor;
in vec2 vUv;
void main() {
#ifdef TEXTURED
    korvOutput(texture(Stage6, vUv) * vColor);
#else
    korvOutput(vColor);
#endif
}
@technique Colored
@pass
@technique Textured
@define TEXTURED 1
@pass
)";

// The outputs tell the techniques apart: permutation D gives plain red, "Default" the vertex
// colour times Tint, and "FromBlock" a colour read from the shared block. The step() term is 1,
// because PixelTaps[1].x is 3; it keeps PixelTaps in use, as a compiler may drop a uniform that
// has no effect. "Broken" uses an undeclared name so that its fragment shader cannot compile.
constexpr const char* kClipEffect = R"(
@permutations D
@common
layout(std140) uniform SharedParameters {
    mat4 ViewProj;
    vec4 FogColor;
    float ElapsedTime;
    vec2 PixelOffsets[2];
};
uniform vec2 PixelTaps[2] = vec2[](vec2(1.0, 2.0), vec2(3.0, 4.0));
uniform vec4 Tint;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
out vec4 vColor;
void main() {
    vColor = Color;
    gl_Position = korvClip(vec4(Position, 1.0));
}
@fragment
in vec4 vColor;
void main() {
#ifdef PERMUTATION_D
    korvOutput(vec4(1.0, 0.0, 0.0, 1.0));
#else
    korvOutput(vColor * Tint * step(0.0, PixelTaps[1].x));
#endif
}
@technique Default
@pass
@technique FromBlock
@pass
@fragment
void main() { korvOutput(FogColor + vec4(0.0, 0.0, 0.0, ElapsedTime)); }
@technique Broken
@pass
@fragment
void main() { korvOutput(undefinedThing); }
)";

// One window and one device serve the whole suite, while the effects and the list of traces belong
// to a single test. State set on the device therefore outlives the test that set it, unless SetUp
// or the test puts it back.
class GlDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failure here just returns and leaves the pointers null. SetUp then turns that into a
        // failure of each test.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("gpu test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        std::string error;
        // release() hands the device over to the static pointer, and TearDownTestSuite deletes it.
        device_ = CreateGlDevice(window_, PresentSettings{64, 64, 0, false}, &error).release();
        if (!device_) std::fprintf(stderr, "no GL device: %s\n", error.c_str());
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        // The window stays, and SDL is not shut down: either unloads the GL driver, whose own
        // leaks the leak checker could then no longer tell from ours.
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        ASSERT_NE(device_, nullptr);
        device = device_;
        // Brings the back buffer back to 64x64, since one test leaves it at 96x48. Tests also
        // leave render states changed, ZEnable at 0 for instance, while the depth test counts on
        // finding depth testing switched on.
        ASSERT_TRUE(device->Reset(PresentSettings{64, 64, 0, false}));
        traces.clear();
        // The handler refers to this test object, so TearDown has to take it off before the object
        // is gone.
        device->SetTraceHandler([this](std::string_view line) { traces.emplace_back(line); });
        std::string error;
        pixelEffect = device->CreateEffect(kPixelEffect, &error);
        ASSERT_TRUE(pixelEffect) << error;
        clipEffect = device->CreateEffect(kClipEffect, &error);
        ASSERT_TRUE(clipEffect) << error;
        const float white[4] = {1, 1, 1, 1};
        // A uniform without an initialiser starts at zero, and a zero Tint would turn everything
        // drawn with "Default" black.
        device->SetFloats(clipEffect, device->FindParameter(clipEffect, "Tint"), white, 4);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has stopped at a failed assertion. With device still
        // null, no effects were made and there is nothing to undo.
        if (!device) return;
        device->DestroyEffect(pixelEffect);
        device->DestroyEffect(clipEffect);
        device->SetTraceHandler(nullptr);
    }

    // Reads a rectangle of one pixel, right and bottom edges excluded, and packs its bytes, stored
    // as blue, green, red, alpha, into the 0xAARRGGBB form of the colours used here. The bytes 33
    // 22 11 FF become 0xFF112233. A failed read is reported as a test failure and gives 0.
    std::uint32_t Pixel(SurfaceHandle surface, int x, int y) {
        std::vector<std::uint8_t> bgra;
        EXPECT_TRUE(device->ReadPixels(surface, Rect{x, y, x + 1, y + 1}, &bgra));
        if (bgra.size() != 4) return 0;
        return std::uint32_t(bgra[3]) << 24 | std::uint32_t(bgra[2]) << 16 | std::uint32_t(bgra[1]) << 8 | bgra[0];
    }

    // A screen-space rectangle through the pixel effect.
    void DrawPixelQuad(float left, float top, float right, float bottom, std::uint32_t color, TextureHandle texture,
                       float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1, float rhw = 1.0f) {
        const PixelVertex quad[4] = {{left, top, 0, rhw, color, u0, v0},
                                     {right, top, 0, rhw, color, u1, v0},
                                     {left, bottom, 0, rhw, color, u0, v1},
                                     {right, bottom, 0, rhw, color, u1, v1}};
        // The corners are top left, top right, bottom left, bottom right. Both triangles run
        // clockwise on screen; the other way round the default cull mode would drop them.
        const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        device->SetVertexLayout(device->LayoutForFvf(fvf::XYZRHW | fvf::Diffuse | fvf::Tex1));
        device->SetTexture(6, texture);
        // An empty texture handle selects the technique that never samples, so callers pass {} for
        // a plain coloured rectangle.
        device->BeginEffect(pixelEffect, device->FindTechnique(pixelEffect, texture ? "Textured" : "Colored"));
        device->BeginPass(0);
        device->DrawIndexedPrimitiveUP(Primitive::TriangleList, 4, 2, indices, IndexFormat::U16, quad, sizeof(PixelVertex));
        device->EndPass();
        device->EndEffect();
    }

    // Draws a plain list, three vertices for each triangle, so the array must hold at least
    // triangles * 3 of them. The caller chooses the winding, and the target and states are those
    // set at the time.
    void DrawClip(const ClipVertex* vertices, int triangles, const char* technique = "Default") {
        device->SetVertexLayout(device->LayoutForFvf(fvf::XYZ | fvf::Diffuse));
        device->BeginEffect(clipEffect, device->FindTechnique(clipEffect, technique));
        device->BeginPass(0);
        device->DrawPrimitiveUP(Primitive::TriangleList, triangles, vertices, sizeof(ClipVertex));
        device->EndPass();
        device->EndEffect();
    }

    static SDL_Window* window_;
    static Device* device_;
    Device* device = nullptr;
    EffectHandle pixelEffect, clipEffect;
    std::vector<std::string> traces;
};
SDL_Window* GlDeviceTest::window_ = nullptr;
Device* GlDeviceTest::device_ = nullptr;

TEST_F(GlDeviceTest, StartsClearsAndPresents) {
    const Caps& caps = device->GetCaps();
    EXPECT_FALSE(caps.renderer.empty());
    EXPECT_TRUE(caps.pixelShader30);
    EXPECT_TRUE(caps.compressedDxt);
    EXPECT_EQ(caps.QualityLevels(0), 1);
    // On the CPU rasterizer of the test machines anisotropic filtering is not offered.
    EXPECT_EQ(caps.softwareRasterizer, IsSoftwareRenderer(caps.renderer));
    if (caps.softwareRasterizer) EXPECT_EQ(caps.maxAnisotropy, 1);
    // The arguments come in pairs, a flag and a value, for colour, depth and stencil. A value
    // whose flag is false is ignored.
    device->Clear(true, 0xFF336699u, true, 1.0f, true, 0);
    EXPECT_EQ(Pixel(device->BackBuffer(), 0, 0), 0xFF336699u);
    EXPECT_EQ(Pixel(device->BackBuffer(), 63, 63), 0xFF336699u);
    // The clear stays inside the scissor rectangle when its test is on.
    device->SetScissorRect(Rect{0, 0, 8, 8});
    device->SetRenderState(RenderState::ScissorTestEnable, 1);
    device->Clear(true, 0xFFFF0000u, false, 0, false, 0);
    // Right and bottom of the rectangle are excluded: pixel 7 is the last one inside, and pixel 8
    // keeps the earlier colour.
    EXPECT_EQ(Pixel(device->BackBuffer(), 7, 7), 0xFFFF0000u);
    EXPECT_EQ(Pixel(device->BackBuffer(), 8, 8), 0xFF336699u);
    device->Present();
    // The test has drawn nothing, and clears are not to be counted as draw calls.
    EXPECT_EQ(device->Statistics().drawCalls, 0);
}

TEST_F(GlDeviceTest, PreTransformedQuadsUseD3D9PixelCentres) {
    // A 4x4 texture of distinct texels drawn 1:1 with the half-texel offsets the canvas uses
    // lands each texel on one pixel even with bilinear filtering.
    TextureHandle texture = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 4, 4, 1, 1, Usage::Static});
    std::vector<std::uint32_t> texels(16);
    // Red rises and blue falls with the index, so no two texels are alike: texel 5 is 0xFF5000AF.
    // A shifted, mirrored or swapped image would show.
    for (int i = 0; i < 16; ++i) texels[std::size_t(i)] = 0xFF000000u | std::uint32_t(i * 16) << 16 | std::uint32_t(255 - i * 16);
    // The last argument is the size of the whole level in bytes, 4 x 4 x 4 = 64, not the length of
    // a row.
    ASSERT_TRUE(device->UpdateTexture(texture, 0, 0, texels.data(), 64));
    // With linear filtering even a small offset mixes neighbouring texels, so exact colours prove
    // that the centres meet. Point filtering would hide such an error.
    device->SetSamplerState(6, SamplerState::MinFilter, std::uint32_t(TextureFilter::Linear));
    device->SetSamplerState(6, SamplerState::MagFilter, std::uint32_t(TextureFilter::Linear));
    device->Clear(true, 0xFF000000u, true, 1.0f, false, 0);
    float t = 1.0f / 4.0f, w = 4.0f;
    // The coordinates run from 0.125 to 1.125 over four pixels, 0.25 for each. In D3D9 the centre
    // of pixel 10 is at x = 10, so it samples 0.125, the centre of texel 0, and pixel 13 samples
    // 0.875, the centre of texel 3.
    DrawPixelQuad(10, 20, 14, 24, 0xFFFFFFFFu, texture, t / 2, t / 2, 1 / w + t / 2 + 1 - t, 1 / w + t / 2 + 1 - t);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(device->BackBuffer(), 10 + x, 20 + y), texels[std::size_t(y * 4 + x)]) << x << "," << y;
    // The pixels just left, right and below must still be black: the quad covers 10 to 13 across
    // and 20 to 23 down.
    EXPECT_EQ(Pixel(device->BackBuffer(), 9, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(device->BackBuffer(), 14, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(device->BackBuffer(), 10, 24), 0xFF000000u);
    device->DestroyTexture(texture);
}

TEST_F(GlDeviceTest, SurfacesStoreTheirTopRowFirstAndClockwiseFacesAreFront) {
    TextureHandle texture = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 4, 4, 1, 1, Usage::RenderTarget});
    device->SetRenderTarget(0, device->TextureSurface(texture));
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    device->SetRenderState(RenderState::ZEnable, 0);
    // The top half of clip space, wound clockwise on screen: drawn. The same wound the other
    // way: culled by the default cull mode.
    const ClipVertex top[6] = {{-1, 1, 0, 0xFF00FF00u}, {1, 1, 0, 0xFF00FF00u}, {-1, 0, 0, 0xFF00FF00u},
                               {-1, 0, 0, 0xFF00FF00u}, {1, 1, 0, 0xFF00FF00u}, {1, 0, 0, 0xFF00FF00u}};
    // Lies in the bottom half, which nothing else touches, so red there would mean that the
    // triangle was not culled.
    const ClipVertex bottomBackwards[3] = {{-1, -1, 0, 0xFFFF0000u}, {1, -1, 0, 0xFFFF0000u}, {-1, 0, 0, 0xFFFF0000u}};
    DrawClip(top, 2);
    DrawClip(bottomBackwards, 1);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(device->ReadTexture(texture, 0, 0, &bytes));
    // A row is 4 texels of 4 bytes, hence 16 bytes from one row to the next. Row 0 is the first
    // one in memory.
    auto at = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[std::size_t(y * 16 + x * 4)], 4);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0xFF00FF00u);
    EXPECT_EQ(at(3, 1), 0xFF00FF00u);
    // This texel lies inside the backward triangle, so it shows both that the triangle was culled
    // and that the green half did not end up at the bottom.
    EXPECT_EQ(at(0, 3), 0xFF000000u);
    // The texture is still the render target, so the back buffer is bound again before the texture
    // is destroyed.
    device->SetRenderTarget(0, device->BackBuffer());
    device->DestroyTexture(texture);
}

TEST_F(GlDeviceTest, ClipDepthRunsFromZeroToOne) {
    // Without culling, depth alone decides what is seen.
    device->SetRenderState(RenderState::CullMode, std::uint32_t(Cull::None));
    SurfaceHandle depth = device->CreateDepthStencilSurface(64, 64, 0);
    device->SetDepthStencilSurface(depth);
    // The depth of 0.5 separates the two quads. Under OpenGL's usual range of -1 to 1, a z of 0.4
    // would be stored as 0.7 and hidden, so the near quad shows up only if z is used as it stands.
    device->Clear(true, 0xFF000000u, true, 0.5f, false, 0);
    auto quad = [](float z, std::uint32_t c, std::vector<ClipVertex>* out) {
        *out = {{-1, 1, z, c}, {1, 1, z, c}, {-1, -1, z, c}, {-1, -1, z, c}, {1, 1, z, c}, {1, -1, z, c}};
    };
    std::vector<ClipVertex> near, far;
    quad(0.6f, 0xFFFF0000u, &far);  // behind the cleared 0.5: hidden
    quad(0.4f, 0xFF0000FFu, &near);
    // The far quad goes first, while the picture is still black, so that its absence can be seen
    // before the near quad covers the same pixels.
    DrawClip(far.data(), 2);
    EXPECT_EQ(Pixel(device->BackBuffer(), 32, 32), 0xFF000000u);
    DrawClip(near.data(), 2);
    EXPECT_EQ(Pixel(device->BackBuffer(), 32, 32), 0xFF0000FFu);
    // Unbinds the surface before it is destroyed, as it would otherwise still be the current depth
    // buffer.
    device->SetDepthStencilSurface({});
    device->DestroySurface(depth);
}

TEST_F(GlDeviceTest, AlphaTestAndFogAreAppliedByTheShaderEnding) {
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::AlphaTestEnable, 1);
    // The reference is on the 0 to 255 scale of a colour byte. With GreaterEqual, 128 itself
    // passes and 127 does not, so the two quads sit on either side of the limit.
    device->SetRenderState(RenderState::AlphaRef, 128);
    device->SetRenderState(RenderState::AlphaFunc, std::uint32_t(Compare::GreaterEqual));
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    DrawPixelQuad(0, 0, 8, 8, 0x7FFFFFFFu, {});   // alpha 127: discarded
    DrawPixelQuad(8, 0, 16, 8, 0x80FFFFFFu, {});  // alpha 128: kept
    EXPECT_EQ(Pixel(device->BackBuffer(), 4, 4), 0xFF000000u);
    // Blending is off, so the source alpha of 0x80 is written to the target unchanged.
    EXPECT_EQ(Pixel(device->BackBuffer(), 12, 4), 0x80FFFFFFu);
    device->SetRenderState(RenderState::AlphaTestEnable, 0);

    // Linear fog by view depth: rhw 0.5 is a depth of 2, half way from 0 to 4.
    device->SetRenderState(RenderState::FogEnable, 1);
    // Render states take 32-bit integers, so a float is passed as its bit pattern. A plain
    // conversion would turn 4.0 into the integer 4, which is a tiny number when read as a float.
    device->SetRenderState(RenderState::FogStart, FloatBits(0.0f));
    device->SetRenderState(RenderState::FogEnd, FloatBits(4.0f));
    device->SetRenderState(RenderState::FogColor, 0xFF0000FFu);
    DrawPixelQuad(0, 16, 8, 24, 0xFFFF0000u, {}, 0, 0, 1, 1, 0.5f);
    std::uint32_t fogged = Pixel(device->BackBuffer(), 4, 20);
    // Depth 2 in a range of 0 to 4 gives equal parts of the red quad and the blue fog, about 128
    // each. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(int((fogged >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(fogged & 0xFF), 128, 2);
    device->SetRenderState(RenderState::FogEnable, 0);
}

TEST_F(GlDeviceTest, BlendFactorsKeepTheirMeaning) {
    struct Case {
        Blend source, dest;
        int red, green;  // over 0x404040 with 0x80FF0000
    };
    // Each result is source times its factor plus destination times its factor. The source has red
    // 255, green 0 and alpha 128, about 0.5; the destination has 64 in each channel. The first
    // case gives red 128 + 32, close to 159, and green 0 + 32. In the last, red is 191 + 64 = 255.
    const Case cases[] = {
        {Blend::SrcAlpha, Blend::InvSrcAlpha, 159, 32}, {Blend::SrcAlpha, Blend::One, 191, 64},
        {Blend::One, Blend::Zero, 255, 0},              {Blend::Zero, Blend::SrcColor, 64, 0},
        {Blend::DestColor, Blend::Zero, 64, 0},         {Blend::InvDestColor, Blend::One, 255, 64},
    };
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    for (const Case& c : cases) {
        // Blending reads what is already in the target, so each case has to start from the same
        // grey.
        device->Clear(true, 0xFF404040u, false, 0, false, 0);
        device->SetRenderState(RenderState::SrcBlend, std::uint32_t(c.source));
        device->SetRenderState(RenderState::DestBlend, std::uint32_t(c.dest));
        DrawPixelQuad(0, 0, 4, 4, 0x80FF0000u, {});
        std::uint32_t p = Pixel(device->BackBuffer(), 1, 1);
        EXPECT_NEAR(int((p >> 16) & 0xFF), c.red, 2) << int(c.source) << "/" << int(c.dest);
        EXPECT_NEAR(int((p >> 8) & 0xFF), c.green, 2) << int(c.source) << "/" << int(c.dest);
    }
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
}

TEST_F(GlDeviceTest, StencilMarksWithoutColourLimitLaterDraws) {
    SurfaceHandle depth = device->CreateDepthStencilSurface(64, 64, 0);
    device->SetDepthStencilSurface(depth);
    device->SetRenderState(RenderState::ZEnable, 0);
    // The stencil starts at 0 everywhere, so that a 1 later can only come from the marking draw.
    device->Clear(true, 0xFF000000u, true, 1.0f, true, 0);
    device->SetRenderState(RenderState::StencilEnable, 1);
    device->SetRenderState(RenderState::StencilFunc, std::uint32_t(Compare::Always));
    device->SetRenderState(RenderState::StencilPass, std::uint32_t(StencilOp::Replace));
    device->SetRenderState(RenderState::StencilRef, 1);
    // With no colour channel writable, the white quad leaves its mark in the stencil but none in
    // the picture.
    device->SetRenderState(RenderState::ColorWriteEnable, 0);
    DrawPixelQuad(0, 0, 32, 64, 0xFFFFFFFFu, {});  // marks the left half only
    device->SetRenderState(RenderState::ColorWriteEnable, 0xF);
    // StencilRef is still 1, so Equal lets through just the pixels marked before. Keep and a write
    // mask of 0 leave the marks unchanged during this draw.
    device->SetRenderState(RenderState::StencilFunc, std::uint32_t(Compare::Equal));
    device->SetRenderState(RenderState::StencilPass, std::uint32_t(StencilOp::Keep));
    device->SetRenderState(RenderState::StencilWriteMask, 0);
    DrawPixelQuad(0, 0, 64, 64, 0xFFFF0000u, {});
    EXPECT_EQ(Pixel(device->BackBuffer(), 10, 10), 0xFFFF0000u);
    // Column 40 lies in the right half, where the stencil is still 0, so the red quad does not
    // reach it.
    EXPECT_EQ(Pixel(device->BackBuffer(), 40, 10), 0xFF000000u);
    device->SetRenderState(RenderState::StencilEnable, 0);
    device->SetDepthStencilSurface({});
    device->DestroySurface(depth);
}

TEST_F(GlDeviceTest, SamplerAddressingAndBorderColour) {
    TextureHandle texture = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 2, 1, 1, 1, Usage::Static});
    const std::uint32_t texels[2] = {0xFFFF0000u, 0xFF00FF00u};
    ASSERT_TRUE(device->UpdateTexture(texture, 0, 0, texels, 8));
    struct Case {
        TextureAddress address;
        std::uint32_t expected;  // sampled at u = 1.25
    };
    // Wrap turns 1.25 into 0.25, the red texel. Clamp stops at the right edge and mirror folds
    // back to 0.75, both the green texel. Border takes the border colour, which is set to
    // transparent black below.
    const Case cases[] = {{TextureAddress::Wrap, 0xFFFF0000u},
                          {TextureAddress::Clamp, 0xFF00FF00u},
                          {TextureAddress::Mirror, 0xFF00FF00u},
                          {TextureAddress::Border, 0x00000000u}};
    device->SetRenderState(RenderState::ZEnable, 0);
    for (const Case& c : cases) {
        device->SetSamplerState(6, SamplerState::AddressU, std::uint32_t(c.address));
        device->SetSamplerState(6, SamplerState::BorderColor, 0);
        // Blue is none of the expected results, so a draw that did nothing would fail in every
        // case.
        device->Clear(true, 0xFF0000FFu, false, 0, false, 0);
        // All corners have the same coordinates, so the whole quad samples a single point. The
        // points 0.25 and 0.75 are texel centres, which keeps the result free of blending between
        // texels.
        DrawPixelQuad(0, 0, 4, 4, 0xFFFFFFFFu, texture, 1.25f, 0.5f, 1.25f, 0.5f);
        EXPECT_EQ(Pixel(device->BackBuffer(), 1, 1), c.expected) << int(c.address);
    }
    device->DestroyTexture(texture);
}

TEST_F(GlDeviceTest, CompressedCubeAndVolumeTexturesUploadAndReadBack) {
    // One DXT1 block: colour 0 pure red, every index 0.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    TextureHandle dxt = device->CreateTexture({TextureKind::Texture2D, Format::DXT1, 4, 4, 1, 1, Usage::Static});
    ASSERT_TRUE(dxt);
    ASSERT_TRUE(device->UpdateTexture(dxt, 0, 0, block, 8));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(device->ReadTexture(dxt, 0, 0, &back));
    // Compressed data is read back as the stored block, not as decoded colours.
    EXPECT_EQ(back, std::vector<std::uint8_t>(block, block + 8));
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    DrawPixelQuad(0, 0, 4, 4, 0xFFFFFFFFu, dxt);
    EXPECT_EQ(Pixel(device->BackBuffer(), 1, 1), 0xFFFF0000u);

    TextureHandle cube = device->CreateTexture({TextureKind::Cube, Format::A8R8G8B8, 8, 8, 1, 1, Usage::RenderTarget});
    for (int face = 0; face < 6; ++face) {
        device->SetRenderTarget(0, device->TextureSurface(cube, face));
        // Each face gets its own blue value, 0 to 200 in steps of 40. A face read back from the
        // wrong place would show another face's value.
        device->Clear(true, 0xFF000000u | std::uint32_t(face * 40), false, 0, false, 0);
    }
    // Moves the render target off the cube before its faces are read.
    device->SetRenderTarget(0, device->BackBuffer());
    for (int face = 0; face < 6; ++face) {
        ASSERT_TRUE(device->ReadTexture(cube, face, 0, &back));
        EXPECT_EQ(back[0], face * 40) << "face " << face;
    }

    TextureHandle volume = device->CreateTexture({TextureKind::Volume, Format::A8R8G8B8, 2, 2, 2, 0, Usage::Static});
    // 2 x 2 x 2 texels of 4 bytes are 32 bytes. Both slices go up in one call, and each byte has
    // its own value, so a change in the order of rows or slices would be seen.
    std::vector<std::uint8_t> slices(32);
    for (std::size_t i = 0; i < slices.size(); ++i) slices[i] = std::uint8_t(i);
    ASSERT_TRUE(device->UpdateTexture(volume, 0, 0, slices.data(), slices.size()));
    ASSERT_TRUE(device->ReadTexture(volume, 0, 0, &back));
    EXPECT_EQ(back, slices);
    // Levels made by the driver from level 0.
    TextureHandle chain = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 2, 2, 1, 0, Usage::Static});
    const std::uint32_t quad[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    ASSERT_TRUE(device->UpdateTexture(chain, 0, 0, quad, 16));
    // The texture was made with a level count of 0, which asks for the full chain; with a count of
    // 1 there would be no level 1 to read.
    ASSERT_TRUE(device->GenerateMipmaps(chain));
    ASSERT_TRUE(device->ReadTexture(chain, 0, 1, &back));
    ASSERT_EQ(back.size(), 4u);
    // Level 1 is a single texel, the average of two black and two white ones: 127.5, which may be
    // rounded either way.
    EXPECT_NEAR(int(back[0]), 128, 2);
    for (TextureHandle t : {dxt, cube, volume, chain}) device->DestroyTexture(t);
}

TEST_F(GlDeviceTest, MultisampledSurfaceResolvesIntoATexture) {
    // Takes the first sample count the driver offers. An empty list is no failure, and the test is
    // then skipped.
    int samples = device->GetCaps().multisample.empty() ? 0 : device->GetCaps().multisample.front().samples;
    if (samples == 0) GTEST_SKIP() << "the driver offers no multisampling";
    SurfaceHandle msaa = device->CreateRenderTargetSurface(16, 16, Format::A8R8G8B8, samples);
    ASSERT_TRUE(msaa);
    TextureHandle resolved = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 16, 16, 1, 1, Usage::RenderTarget});
    device->SetRenderTarget(0, msaa);
    device->Clear(true, 0xFF112233u, false, 0, false, 0);
    // Null rectangles stand for the whole surface. Both surfaces have the same size and format, so
    // this copy does nothing but merge the samples.
    ASSERT_TRUE(device->StretchRect(msaa, nullptr, device->TextureSurface(resolved), nullptr, TextureFilter::None));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(device->ReadTexture(resolved, 0, 0, &back));
    // Byte 0 is blue and byte 2 is red, the low and high colour bytes of 0xFF112233.
    EXPECT_EQ(back[0], 0x33);
    EXPECT_EQ(back[2], 0x11);
    EXPECT_EQ(Pixel(msaa, 3, 3), 0xFF112233u);  // read-back resolves too
    device->SetRenderTarget(0, device->BackBuffer());
    device->DestroySurface(msaa);
    device->DestroyTexture(resolved);
}

TEST_F(GlDeviceTest, SharedBlockLayoutValuesAndInitialisers) {
    std::vector<BlockMember> members;
    // Asked for with "FromBlock", whose shader reads FogColor and ElapsedTime. Under std140 the
    // members it does not use are still listed and keep their places.
    ASSERT_TRUE(device->GetBlockLayout(clipEffect, device->FindTechnique(clipEffect, "FromBlock"), "SharedParameters", &members));
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].name, "ViewProj");
    // The matrix takes 64 bytes, FogColor the next 16 and ElapsedTime 4 at offset 80. An array
    // starts on a multiple of 16, so PixelOffsets moves from 84 to 96.
    EXPECT_EQ(members[1].offset, 64);
    EXPECT_EQ(members[2].offset, 80);
    EXPECT_EQ(members[3].offset, 96);
    EXPECT_EQ(members[3].arrayStride, 16);  // std140 rounds array elements to vec4

    std::vector<float> block(28, 0.0f);
    // Indexes count floats, so they are byte offsets divided by 4: FogColor begins at 64 / 4 = 16,
    // which makes 17 its green, and ElapsedTime is at 80 / 4 = 20.
    block[17] = 1.0f;  // FogColor green
    block[20] = 1.0f;  // ElapsedTime, into alpha
    BufferHandle buffer = device->CreateUniformBuffer(block.size() * 4);
    ASSERT_TRUE(device->UpdateBuffer(buffer, 0, block.data(), block.size() * 4));
    device->SetUniformBlock(0, buffer);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    // The vertex colours are zero because this technique does not use them; whatever is seen must
    // have come from the block.
    const ClipVertex full[6] = {{-1, 1, 0, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}};
    DrawClip(full, 2, "FromBlock");
    EXPECT_EQ(Pixel(device->BackBuffer(), 5, 5), 0xFF00FF00u);
    device->DestroyBuffer(buffer);

    float taps[4] = {};
    // Nothing has set PixelTaps, so these are the values written in the shader text. They come
    // back packed: the second vec2 follows directly at index 2, unlike the 16-byte steps inside
    // the block.
    ASSERT_TRUE(device->GetFloats(clipEffect, device->FindParameter(clipEffect, "PixelTaps"), taps, 4));
    EXPECT_EQ(taps[2], 3.0f);
    EXPECT_EQ(taps[3], 4.0f);
}

TEST_F(GlDeviceTest, PermutationsCompileOnFirstUseAndBrokenPassesAreTracedOnce) {
    device->SetRenderState(RenderState::ZEnable, 0);
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    const ClipVertex full[6] = {{-1, 1, 0, 0xFF00FF00u}, {1, 1, 0, 0xFF00FF00u}, {-1, -1, 0, 0xFF00FF00u},
                                {-1, -1, 0, 0xFF00FF00u}, {1, 1, 0, 0xFF00FF00u}, {1, -1, 0, 0xFF00FF00u}};
    // The vertices are green, so red can only come from the branch for permutation D. Drawing
    // "Default" next shows that the two are separate programs, although they share their source.
    DrawClip(full, 2, "DefaultD");
    EXPECT_EQ(Pixel(device->BackBuffer(), 5, 5), 0xFFFF0000u);
    DrawClip(full, 2, "Default");
    EXPECT_EQ(Pixel(device->BackBuffer(), 5, 5), 0xFF00FF00u);

    std::string log;
    EXPECT_FALSE(device->CompileTechnique(clipEffect, device->FindTechnique(clipEffect, "Broken"), &log));
    // The log has to name the stage that failed.
    EXPECT_NE(log.find("fragment"), std::string::npos);
    // Drawn twice on purpose: a broken pass in a frame loop would otherwise fill the log with the
    // same line. Both draws are accepted and leave the picture as it was.
    DrawClip(full, 2, "Broken");
    DrawClip(full, 2, "Broken");
    // ASSERT, because the next line reads the first entry. The count also shows that the explicit
    // compile above put its error in the log it was given and did not add a second trace.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("'Broken'"), std::string::npos);
    EXPECT_EQ(Pixel(device->BackBuffer(), 5, 5), 0xFF00FF00u);
}

TEST_F(GlDeviceTest, ResetChangesTheBackBufferAndKeepsResources) {
    TextureHandle texture = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 1, 1, 1, 1, Usage::Static});
    const std::uint32_t texel = 0xFF00FFFFu;
    ASSERT_TRUE(device->UpdateTexture(texture, 0, 0, &texel, 4));
    // The texture was filled before this call and is drawn after it, which shows that its contents
    // survive the change of size.
    ASSERT_TRUE(device->Reset(PresentSettings{96, 48, 0, false}));
    device->Clear(true, 0xFF000000u, false, 0, false, 0);
    DrawPixelQuad(90, 40, 96, 48, 0xFFFFFFFFu, texture);
    // The last pixel of the new size, outside the old width of 64. It can be read back only if the
    // back buffer has really grown.
    EXPECT_EQ(Pixel(device->BackBuffer(), 95, 47), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(device->BackBuffer(), 89, 47), 0xFF000000u);
    device->Present();  // a back buffer larger than the window is scaled into it
    // A size the driver refuses keeps the back buffer as it was.
    EXPECT_FALSE(device->Reset(PresentSettings{1 << 20, 48, 0, false}));
    // After the refused size, both the settings and the picture must be those of the last good
    // Reset, so a caller can carry on drawing.
    EXPECT_EQ(device->Settings().width, 96);
    EXPECT_EQ(Pixel(device->BackBuffer(), 95, 47), 0xFF00FFFFu);
    device->DestroyTexture(texture);
}

}  // namespace
}  // namespace platform::gpu
