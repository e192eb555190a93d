// The canvas and render targets on the real OpenGL device (llvmpipe, SDL's offscreen driver in
// the harness): a canvas frame with alpha-blended, additive and texel-exact quads and a line of
// text read back at sample pixels, and targets drawn into, resolved and drawn on the screen,
// before and after a mode change. With KORV_SCREENSHOT set, the canvas frame goes to that file
// (PPM) for a look.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceFiles.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"
#include "tests/Engine/render/PpmWriter.h"

namespace gpu = platform::gpu;
namespace sys = platform::system;

namespace
{

class OvCanvasGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys::UseBackend(sys::Backend::Native);
        if (!sys::HasWindow())
        {
            sys::WindowDesc desc;
            desc.title = "canvas test";
            desc.width = 320;
            desc.height = 240;
            sys::CreateWindow(desc);
        }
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
        ASSERT_TRUE(sys::HasWindow());
        OvSetRenderResourceFiles(archive);
        savedLinks = gRenderDevice.links;
        OvAddCanvasLinks(gRenderDevice.links);
        OvAddRenderTargetLinks(gRenderDevice.links);
        gRenderDevice.links.isForeground = [] { return true; };
    }
    void TearDown() override
    {
        gRenderTargetManager.DeleteAll();
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gRenderDevice.Shutdown();
        OvSetRenderResourceFiles(nullptr);
        gRenderDevice.links = savedLinks;
        OvSetFontHost(nullptr);
    }

    bool Create(int width, int height)
    {
        const bool created = gRenderDevice.Create(sys::GetNativeWindow().handle, width, height, 0, 0, false, 1, 2, true);
        EXPECT_TRUE(created) << gRenderDevice.lastError.Text();
        return created;
    }
    gpu::Device& Device() { return *gRenderDevice.GetDevice(); }

    // The colour of a pixel of the back buffer as RGB.
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{x, y, x + 1, y + 1}, &bgra);
        if (bgra.size() != 4)
            return 0xDEADBEEFu;
        return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
        return true;
    }

    OvTexture* MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels)
    {
        OvTexture* texture = gTextureManager.CreateTexture(width, height, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
        if (!texture)
            return nullptr;
        uint8_t* bits = nullptr;
        int32_t size = 0, pitch = 0;
        if (!texture->Lock(&bits, &size, &pitch))
            return nullptr;
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(bits + row * pitch, texels.data() + row * width, size_t(width) * 4);
        texture->Unlock();
        return texture;
    }

    // The first texel of a level-0 face of a texture as RGB.
    uint32_t TexelOf(gpu::TextureHandle texture, int face)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Device().ReadTexture(texture, face, 0, &bytes));
        return bytes.size() >= 4 ? uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0] : 0xDEADBEEFu;
    }

    void Screenshot()
    {
        const char* path = std::getenv("KORV_SCREENSHOT");
        if (!path)
            return;
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, OvBackBufferWidth, OvBackBufferHeight}, &bgra);
        render_test::WritePpm(path, bgra, OvBackBufferWidth, OvBackBufferHeight);
    }

    static OvDataFile* archive;
    OvRenderDeviceLinks savedLinks;
};
OvDataFile* OvCanvasGl::archive = nullptr;

TEST_F(OvCanvasGl, AFrameOfQuadsAndTextReadsBackItsColours)
{
    ASSERT_TRUE(Create(640, 480));
    const std::vector<uint32_t> checker = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                           0xFF808080u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    OvTexture* texels = MakeTexture(4, 2, checker);
    ASSERT_NE(texels, nullptr);
    OvFont* font = GetFont(OvString("Arial:24"));
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->IsEmpty());

    gRenderDevice.clearColor = 0xFF000000u;
    gRenderDevice.renderCallback = [&] {
        // Normal blending: opaque red under half-transparent white.
        gCanvas.DrawQuad(20, 20, 120, 80, 0xFFFF0000u, nullptr, OvCanvasBlendNormal);
        gCanvas.DrawQuad(80, 60, 120, 80, 0x80FFFFFFu, nullptr, OvCanvasBlendNormal);
        // Additive: green and blue add up to cyan where they meet.
        gCanvas.DrawQuad(300, 20, 120, 80, 0xFF00FF00u, nullptr, OvCanvasBlendAdditive);
        gCanvas.DrawQuad(360, 20, 120, 80, 0xFF0000FFu, nullptr, OvCanvasBlendAdditive);
        // Each texel on exactly one pixel, and a turned quad for the eye.
        gCanvas.DrawQuad(500, 20, 4, 2, 0xFFFFFFFFu, texels, OvCanvasBlendNormal);
        gCanvas.DrawRotatedQuad(520.0f, 60.0f, 80.0f, 40.0f, 0.5f, 0xFFFF8000u, nullptr, OvCanvasBlendNormal);
        gCanvas.DrawText(font, OvString("Lap 3/5"), 20, 200, 400, 60, 0xFFFFFF00u, 0, 1.0f);
        gCanvas.DrawTextShadowed(font, OvString("Shadowed"), 20, 300, 400, 60, 0xFFFFFFFFu, 0, 0, 1.0f);
    };
    gRenderDevice.RenderFrame();
    gRenderDevice.renderCallback = nullptr;
    Screenshot();

    EXPECT_EQ(Pixel(40, 40), 0xFF0000u);
    EXPECT_TRUE(Near(Pixel(120, 80), 0xFF8080u)) << std::hex << Pixel(120, 80);  // white at half over red
    EXPECT_TRUE(Near(Pixel(180, 120), 0x808080u)) << std::hex << Pixel(180, 120);  // ... over black
    EXPECT_EQ(Pixel(19, 40), 0u);      // the quad starts at its left pixel ...
    EXPECT_EQ(Pixel(20, 40), 0xFF0000u);
    EXPECT_EQ(Pixel(139, 40), 0xFF0000u);  // ... and ends before x + width
    EXPECT_EQ(Pixel(140, 40), 0u);
    EXPECT_EQ(Pixel(320, 40), 0x00FF00u);
    EXPECT_EQ(Pixel(400, 40), 0x00FFFFu);
    EXPECT_EQ(Pixel(460, 40), 0x0000FFu);
    for (int texel = 0; texel < 8; ++texel)
        EXPECT_EQ(Pixel(500 + texel % 4, 20 + texel / 4), checker[texel] & 0xFFFFFFu) << texel;

    // The text: yellow ink inside its line, nothing below it; the shadow's darker copy beside the
    // white text.
    int ink = 0, yellow = 0, stray = 0;
    std::vector<uint8_t> bgra;
    Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 190, 640, 290}, &bgra);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const uint8_t* p = &bgra[size_t(y * 640 + x) * 4];
            if (p[1] < 100)
                continue;
            if (y < 10 || y > 45 || x < 20 || x > 200)
                ++stray;
            ++ink;
            yellow += p[1] > 200 && p[2] > 200 && p[0] < 60;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(yellow, ink / 3);
    EXPECT_EQ(stray, 0);
    int shadowInk = 0;
    Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 295, 640, 345}, &bgra);
    for (size_t i = 0; i < bgra.size(); i += 4)
        shadowInk += bgra[i] > 40 && bgra[i] < 80 && bgra[i + 1] == bgra[i] && bgra[i + 2] == bgra[i];
    EXPECT_GT(shadowInk, 10);
}

TEST_F(OvCanvasGl, TargetsAreDrawnIntoResolvedAndKeptAcrossAModeChange)
{
    ASSERT_TRUE(Create(320, 240));
    OvRenderTarget* plain = gRenderTargetManager.CreateTarget(64, 64, gpu::Format::A8R8G8B8, 0, 0);
    OvRenderTarget* multisampled = gRenderTargetManager.CreateTarget(64, 64, gpu::Format::A8R8G8B8, 4, 0);
    OvRenderTarget* cube = gRenderTargetManager.CreateCubeTarget(32, gpu::Format::A8R8G8B8);
    ASSERT_TRUE(plain && multisampled && cube);

    auto drawTargets = [&](uint32_t plainColour, uint32_t multisampledColour) {
        const gpu::SurfaceHandle screen = gRenderDevice.GetRenderTarget();
        plain->SetAsTarget(0, 0);
        gRenderDevice.Clear(true, 0xFF000040u, false, 1.0f, false, 0);
        gCanvas.Begin();
        gCanvas.DrawQuad(16, 16, 32, 32, plainColour, nullptr, OvCanvasBlendNormal);
        gCanvas.FlushAll();
        // A single-sampled depth surface does not go with a multisampled target.
        const gpu::SurfaceHandle depth = Device().GetDepthStencilSurface();
        Device().SetDepthStencilSurface({});
        multisampled->SetAsTarget(0, 0);
        gRenderDevice.Clear(true, multisampledColour, false, 1.0f, false, 0);
        Device().SetDepthStencilSurface(depth);
        // The texture holds the drawing only once it is resolved into it.
        EXPECT_NE(TexelOf(multisampled->texture, 0), multisampledColour & 0xFFFFFFu);
        EXPECT_TRUE(Device().StretchRect(multisampled->surfaces[0], nullptr, multisampled->resolveSurfaces[0], nullptr,
                                         gpu::TextureFilter::None));
        cube->SetAsTarget(0, 3);
        gRenderDevice.Clear(true, 0xFF804020u, false, 1.0f, false, 0);
        gRenderDevice.RestoreRenderTarget(screen);
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        gCanvas.Begin();
        gCanvas.DrawVideoFrame(0, 0, 64, 64, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, plain->texture, OvCanvasBlendNormal);
        gCanvas.DrawVideoFrame(100, 0, 64, 64, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, multisampled->texture,
                               OvCanvasBlendNormal);
        gCanvas.FlushAll();
    };

    drawTargets(0xFF00FF00u, 0xFFFF00FFu);
    EXPECT_EQ(Pixel(4, 4), 0x000040u);     // the plain target's clear
    EXPECT_EQ(Pixel(32, 32), 0x00FF00u);   // its quad, in the target's own pixels
    EXPECT_EQ(Pixel(132, 32), 0xFF00FFu);  // the resolved multisampled clear
    EXPECT_EQ(TexelOf(cube->texture, 3), 0x804020u);

    ASSERT_TRUE(gRenderDevice.ChangeMode(400, 300, 0, 0, false, 1));
    drawTargets(0xFFFFFFFFu, 0xFF00FFFFu);
    EXPECT_EQ(Pixel(32, 32), 0xFFFFFFu);
    EXPECT_EQ(Pixel(132, 32), 0x00FFFFu);
    EXPECT_EQ(TexelOf(cube->texture, 3), 0x804020u);
}

}  // namespace
