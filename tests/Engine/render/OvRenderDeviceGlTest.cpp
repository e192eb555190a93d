// The render device on the real OpenGL device (llvmpipe, SDL's offscreen driver in the harness):
// it starts on the game window with the archive's shaders and textures, clears and presents,
// draws textured quads with the canvas effect and the two logos, and its shared block and pixel
// offsets agree with what the GL compiler made of them.

#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"
#include "tests/Engine/render/PpmWriter.h"

namespace gpu = platform::gpu;
namespace sys = platform::system;

namespace
{

// DrawQuad hands these over as raw memory, so the field order and the 28-byte stride must match
// the layout it requests from LayoutForFvf.
struct CanvasVertex  // XYZRHW | DIFFUSE | TEX1
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// The window and the archive are made once for the suite; each test makes its own device through
// Create, and TearDown takes it down again. The device and the managers are globals, so whatever a
// test sets on them must be put back before the next one.
class OvRenderDeviceGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys::UseBackend(sys::Backend::Native);
        sys::WindowDesc desc;
        desc.title = "render device test";
        desc.width = 320;
        desc.height = 240;
        desc.show = std::getenv("KORV_SCREENSHOT") != nullptr;
        windowMade = sys::CreateWindow(desc);
        // The environment variable wins over the directory built in at compile time, and an empty
        // value counts as unset.
        const char* bin = std::getenv("KORV_TEST_BIN");
        if (!bin || !*bin)
            bin = KORV_BUILD_BIN_DIR;
        archive = new OvDataFile(OvString((std::filesystem::path(bin) / "Packages.dat").string().c_str()));
    }
    static void TearDownTestSuite()
    {
        delete archive;
        archive = nullptr;
        // The window stays: closing it would unload the GL driver, whose own leaks the leak
        // checker could then no longer tell from ours.
    }

    void SetUp() override
    {
        ASSERT_TRUE(windowMade);
        ASSERT_NE(sys::GetNativeWindow().handle, nullptr);
        // The archive must be in place before Create, after which the tests expect the shared
        // shaders and the default texture to be loaded.
        OvSetRenderResourceFiles(archive);
        // Reports the game as being in the foreground whatever focus the test window really has.
        gRenderDevice.links.isForeground = [] { return true; };
    }
    void TearDown() override
    {
        // Runs even when SetUp or the test stopped at a fatal assertion. The managers let go of
        // their resources first, while the device those were made on still exists.
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gRenderDevice.Shutdown();
        OvSetRenderResourceFiles(nullptr);
        // The callbacks capture test locals by reference and the fixture by pointer. The global
        // device outlives both, so they must not stay set.
        gRenderDevice.renderCallback = nullptr;
        gRenderDevice.links.canvasDrawQuad = nullptr;
        gRenderDevice.logosAllowed = 0;
    }

    // Reports the device's own error text on failure, and returns the result so that the caller
    // can stop with ASSERT_TRUE before using a device that is not there.
    bool Create(int width = 320, int height = 240)
    {
        const bool created = gRenderDevice.Create(sys::GetNativeWindow().handle, width, height, 0, 0, false, 1, 2, true);
        EXPECT_TRUE(created) << gRenderDevice.lastError.Text();
        return created;
    }
    // Dereferences the pointer unchecked, so call it only after Create has succeeded.
    gpu::Device& Device() { return *gRenderDevice.GetDevice(); }

    // A screen quad through the canvas effect, texels 1:1 when the sizes match.
    void DrawQuad(OvTexture* texture, float x, float y, float width, float height, uint32_t color)
    {
        OvShader* canvas = gShaderManager.GetShader("Shaders.Default.2D", false, false);
        ASSERT_NE(canvas, nullptr);
        // Pre-transformed vertices put pixel centres on whole numbers, so the edges move back by
        // half a pixel. A quad 40 wide at x = 600 runs from 599.5 to 639.5 and covers pixels 600
        // to 639; without the shift its edges would fall on pixel centres and the texels would
        // blur.
        const float left = x - 0.5f, top = y - 0.5f, right = x + width - 0.5f, bottom = y + height - 0.5f;
        const CanvasVertex quad[4] = {{left, top, 0, 1, color, 0, 0},
                                      {right, top, 0, 1, color, 1, 0},
                                      {left, bottom, 0, 1, color, 0, 1},
                                      {right, bottom, 0, 1, color, 1, 1}};
        // Two triangles sharing the edge from top right to bottom left, both clockwise on screen,
        // so that culling treats them alike.
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        // Without a texture the white default stands in, and the quad shows its plain vertex
        // colour.
        gRenderDevice.SetTexture(6, texture ? texture : gTextureManager.defaultWhite);
        gRenderDevice.SetSampler(6, 1, 1);
        gRenderDevice.SetAlphaBlend(true);
        gRenderDevice.SetRenderState(gpu::RenderState::SrcBlend, uint32_t(gpu::Blend::SrcAlpha));
        gRenderDevice.SetRenderState(gpu::RenderState::DestBlend, uint32_t(gpu::Blend::InvSrcAlpha));
        Device().SetVertexLayout(Device().LayoutForFvf(gpu::fvf::XYZRHW | gpu::fvf::Diffuse | gpu::fvf::Tex1));
        // The technique is chosen before Begin, and the draw has to fall between BeginPass and
        // EndPass, while the effect's pass is in force.
        canvas->SelectTechnique(0, false);
        canvas->Begin(0);
        canvas->BeginPass(0);
        Device().DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 4, 2, indices, gpu::IndexFormat::U16, quad,
                                        sizeof(CanvasVertex));
        canvas->EndPass();
        canvas->End();
    }

    // Reads a rectangle one pixel wide and high, its right and bottom edges exclusive, and packs
    // the B, G, R, A bytes as 0xAARRGGBB: CC 66 33 FF becomes 0xFF3366CC. A read that does not
    // give four bytes yields 0.
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{x, y, x + 1, y + 1}, &bgra);
        if (bgra.size() != 4)
            return 0;
        return uint32_t(bgra[3]) << 24 | uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }

    // Each colour channel may differ by up to 6, to allow for filtering and rounding: 0x88 against
    // 0x8E passes, 0x88 against 0x8F does not.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)  // colour only: the alpha of the blend differs
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6)
                return false;
        return true;
    }

    // With KORV_SCREENSHOT set, the back buffer goes to that file (PPM) for a look.
    void Screenshot()
    {
        const char* path = std::getenv("KORV_SCREENSHOT");
        if (!path)
            return;
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, OvBackBufferWidth, OvBackBufferHeight}, &bgra);
        render_test::WritePpm(path, bgra, OvBackBufferWidth, OvBackBufferHeight);
    }

    static bool windowMade;
    static OvDataFile* archive;
};
bool OvRenderDeviceGl::windowMade = false;
OvDataFile* OvRenderDeviceGl::archive = nullptr;

TEST_F(OvRenderDeviceGl, StartsClearsAndPresentsOnTheGameWindow)
{
    ASSERT_TRUE(Create());
    EXPECT_TRUE(gRenderDevice.supportsPs30);
    ASSERT_NE(gShaderManager.sharedHandles, nullptr);
    ASSERT_NE(gShaderManager.colorOnly, nullptr);
    ASSERT_NE(gTextureManager.defaultWhite, nullptr);

    std::vector<uint8_t> corner, centre;
    gRenderDevice.clearColor = 0xFF3366CCu;
    // The pixels are read from inside the frame, and the same callback serves the later frames
    // too. Only `corner` is compared after the change to 200 by 100, because (160, 120) lies
    // outside that buffer.
    gRenderDevice.renderCallback = [&] {
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, 1, 1}, &corner);
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{160, 120, 161, 121}, &centre);
    };
    gRenderDevice.RenderFrame();
    // The bytes come in B, G, R, A order, so the clear colour 0xFF3366CC reads as CC 66 33 FF.
    EXPECT_EQ(corner, (std::vector<uint8_t>{0xCC, 0x66, 0x33, 0xFF}));
    EXPECT_EQ(centre, corner);

    // A mode change keeps the device drawing, at the new size.
    ASSERT_TRUE(gRenderDevice.ChangeMode(200, 100, 0, 0, false, 1));
    gRenderDevice.clearColor = 0xFF00FF00u;
    gRenderDevice.RenderFrame();
    EXPECT_EQ(corner, (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0xFF}));
    int width = 0, height = 0;
    Device().SurfaceSize(Device().BackBuffer(), &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);

    // llvmpipe offers one level of four samples: "4x" stays, its quality 2 does not.
    gRenderDevice.EnumMultisampleModes();
    ASSERT_EQ(gRenderDevice.multisampleModes.Count(), 1);
    EXPECT_STREQ(gRenderDevice.multisampleModes.Front().name.Text(), "4x");
    ASSERT_TRUE(gRenderDevice.ChangeMode(320, 240, 4, 2, false, 1));
    // An unsupported quality does not fail the mode change; it succeeds with multisampling off.
    // Quality counts from 0, so a single level means that 0 is the one valid value.
    EXPECT_EQ(gRenderDevice.multisampleType, 0);
    ASSERT_TRUE(gRenderDevice.ChangeMode(320, 240, 4, 0, false, 1));
    EXPECT_EQ(gRenderDevice.multisampleType, 4);
    gRenderDevice.clearColor = 0xFF0000FFu;
    gRenderDevice.RenderFrame();
    EXPECT_EQ(corner, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
}

TEST_F(OvRenderDeviceGl, EveryPackedTechniqueCompilesAndTheSharedBlockMatches)
{
    ASSERT_TRUE(Create());
    for (const char* name : {"Shaders.Default.SharedHandles", "Shaders.Default.ColorOnly", "Shaders.Default.Default",
                             "Shaders.Default.2D", "Shaders.Projectors.ProjectorSpot", "Shaders.Projectors.ProjectorOmni",
                             "Shaders.Special.Motion", "Shaders.PostProcess.DoF", "Shaders.PostProcess.PixelMotionBlur"})
    {
        OvShader* shader = gShaderManager.GetShader(name, false, false);
        ASSERT_NE(shader, nullptr) << name;
        // Every technique is compiled here by index, so a broken permutation fails with its name
        // and the compiler's log even if no test draws with it.
        for (int technique = 0; technique < Device().TechniqueCount(shader->effect); ++technique)
        {
            std::string log;
            EXPECT_TRUE(Device().CompileTechnique(shader->effect, technique, &log))
                << name << " " << *Device().TechniqueName(shader->effect, technique) << "\n" << log;
        }
    }
    // The loop above has already asserted that this shader loads, so the pointer is not null. The
    // technique numbers are sums of single bits, each sum asking for one combination: 1024 + 512 +
    // 128 + 4 is technique 1668.
    OvShader* lit = gShaderManager.GetShader("Shaders.Default.Default", false, false);
    EXPECT_TRUE(lit->HasTechnique(128 + 4));
    EXPECT_TRUE(lit->HasTechnique(1024 + 512 + 128 + 4));
    // The highlights have permutations of their own (S): with the specular switch off, or on a
    // material without a specular map, the per-pixel lights skip them.
    EXPECT_TRUE(lit->HasTechnique(128 + 64));
    EXPECT_TRUE(lit->HasTechnique(1024 + 512 + 128 + 64 + 8 + 4));

    std::vector<gpu::BlockMember> members;
    ASSERT_TRUE(Device().GetBlockLayout(gShaderManager.sharedHandles->effect, 0, "SharedParameters", &members));
    int matched = 0;
    for (const gpu::BlockMember& member : members)
    {
        const OvSharedParameterInfo* info = OvFindSharedParameter(member.name.c_str());
        if (!info)
            continue;  // the compiler may drop what the effect does not read
        // The engine's table and the compiled block must agree on where each member lies, or a
        // value placed by the table's offset would land in another member.
        EXPECT_EQ(member.offset, info->offset) << member.name;
        ++matched;
    }
    // Keeps the loop from passing without having compared anything, as it would if no name were
    // found in the table.
    EXPECT_GE(matched, 2);
}

TEST_F(OvRenderDeviceGl, PixelOffsetsBecomeTexelsAtLoadAndReset)
{
    // PixelTaps holds the offsets in pixels, and the annotation names it as the source for
    // TexelTaps. The fragment shader reads all four vectors, so the compiler cannot drop either
    // uniform as unused.
    constexpr const char* kTaps = R"(
@annotation TexelTaps ConvertPixelsToTexels PixelTaps
@common
uniform vec2 PixelTaps[2] = vec2[](vec2(2.0, 3.0), vec2(-4.0, 6.0));
uniform vec2 TexelTaps[2];
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(vec4(TexelTaps[0] + TexelTaps[1] + PixelTaps[0] + PixelTaps[1], 0.0, 1.0)); }
@technique Default
@pass
)";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korv-render-gl-taps";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Taps.fx";
    FILE* out = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(kTaps, out);
    std::fclose(out);

    ASSERT_TRUE(Create(200, 100));
    // Here the shader is named by its path on disk, not by a dotted archive name as in the other
    // tests.
    OvShader* shader = gShaderManager.GetShader(file.string().c_str(), false, false);
    ASSERT_NE(shader, nullptr);
    auto taps = [&] {
        std::vector<float> values(4);
        Device().GetFloats(shader->effect, Device().FindParameter(shader->effect, "TexelTaps"), values.data(), 4);
        return values;
    };
    // Each x is divided by the width of 200 and each y by the height of 100: (2, 3) gives 0.01 and
    // 0.03, (-4, 6) gives -0.02 and 0.06.
    EXPECT_EQ(taps(), (std::vector<float>{0.01f, 0.03f, -0.02f, 0.06f}));
    ASSERT_TRUE(gRenderDevice.ChangeMode(400, 300, 0, 0, false, 1));
    // The texels must be worked out again from the pixel values for the new size: 2 / 400 is 0.005
    // and 6 / 300 is 0.02. Values kept from the first load would still be 0.01 and 0.06.
    const std::vector<float> afterReset = taps();
    EXPECT_FLOAT_EQ(afterReset[0], 2.0f / 400.0f);
    EXPECT_FLOAT_EQ(afterReset[3], 6.0f / 300.0f);
    std::filesystem::remove_all(folder);
}

TEST_F(OvRenderDeviceGl, CanvasEffectDrawsTexturesAndTheLogosTakeTheirCorners)
{
    ASSERT_TRUE(Create(1024, 768));
    // These first quads are drawn outside RenderFrame, so the test clears the buffer itself.
    gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
    OvTexture* logo = gTextureManager.GetTexture("Ingame.Misc.MorvantaLogo", false, 0, false);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width, 256);
    DrawQuad(nullptr, 600, 10, 40, 20, 0xFF336699u);
    // Pixel (24, 364) is 24 across and 64 down this quad, the same spot of the logo that (24, 64)
    // reads further on, when the logo sits in the top left corner.
    DrawQuad(logo, 0, 300, 256, 128, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(620, 20), 0xFF336699u);
    EXPECT_TRUE(Near(Pixel(24, 364), 0xFFF08A24u)) << std::hex << Pixel(24, 364);  // the ring
    EXPECT_TRUE(Near(Pixel(64, 364), 0xFF1B2A4Au)) << std::hex << Pixel(64, 364);  // the plate

    // The logos with the option on (the sample configuration) and the game's permission.
    gRenderDevice.logosAllowed = 1;
    gRenderDevice.clearColor = 0xFF202020u;
    // The device draws its logos through this link, so they take the same path as the quads above.
    // The last argument is ignored.
    gRenderDevice.links.canvasDrawQuad = [this](OvTexture* texture, float x, float y, float w, float h,
                                               uint32_t color, int32_t) { DrawQuad(texture, x, y, w, h, color); };
    const char* logoText = "[Options]\nRenderMorvantaAndBrenxLogos=1\n";
    // The option has to be loaded before RenderFrame, which draws the logos.
    OvConfig::LoadText("build", logoText, int32_t(std::strlen(logoText)));
    std::vector<uint32_t> corners;
    gRenderDevice.RenderFrame();
    // The second point is (896, 704), the middle of a 256 by 128 logo in the bottom right corner.
    // The third is the middle of the screen, which neither logo reaches, so it must keep the exact
    // clear colour.
    corners = {Pixel(24, 64), Pixel(1024 - 256 + 128, 768 - 128 + 64), Pixel(512, 384)};
    Screenshot();
    // Half-transparent over the clear colour: the ring top-left, the bar of the other bottom-right.
    EXPECT_TRUE(Near(corners[0], 0x885522u)) << std::hex << corners[0];
    EXPECT_TRUE(Near(corners[1], 0x1B2E25u)) << std::hex << corners[1];
    EXPECT_EQ(corners[2], 0xFF202020u);
}

}  // namespace
