// The menu background movie decoded for real and drawn through the canvas on the OpenGL device:
// the back buffer reads back the generated pictures, and a later frame differs from an earlier
// one while the movie loops. With KORV_SCREENSHOT set to a path prefix, each drawn frame goes to
// <prefix>-<n>.ppm for a look.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMovieTextureRenderer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"
#include "tools/SampleMovies.h"
#include "tests/Engine/render/PpmWriter.h"

namespace gpu = platform::gpu;
namespace sys = platform::system;

namespace
{

std::filesystem::path BinFolder()
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    return bin && *bin ? bin : KORV_BUILD_BIN_DIR;
}

class OvMovieGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys::UseBackend(sys::Backend::Native);
        if (!sys::HasWindow())
        {
            sys::WindowDesc desc;
            desc.title = "movie test";
            desc.width = kMenuMovieWidth;
            desc.height = kMenuMovieHeight;
            sys::CreateWindow(desc);  // stays open: see the other GL tests
        }
        ASSERT_TRUE(sys::HasWindow());
        archive = std::make_unique<OvDataFile>(OvString((BinFolder() / "Packages.dat").string().c_str()));
        gTextureManager.fileSystem = archive.get();
        gShaderManager.fileSystem = archive.get();
        savedLinks = gRenderDevice.links;
        // The movie needs only the canvas; the world's managers stay out.
        gRenderDevice.links.initMaterials = nullptr;
        gRenderDevice.links.initMeshes = nullptr;
        OvAddCanvasLinks(gRenderDevice.links);
        OvAddMovieLinks(gRenderDevice.links);
        gRenderDevice.links.isForeground = [] { return true; };
        ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, kMenuMovieWidth, kMenuMovieHeight, 0, 0,
                                         false, 1, 2, true))
            << gRenderDevice.lastError.Text();
    }
    void TearDown() override
    {
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gRenderDevice.Shutdown();
        gTextureManager.fileSystem = nullptr;
        gShaderManager.fileSystem = nullptr;
        gRenderDevice.links = savedLinks;
        OvSetFontHost(nullptr);
        archive.reset();
    }

    // Plays the movie on until `seconds` of it have passed, then halts it and draws its newest
    // frame over the whole back buffer; the back buffer, top row first.
    std::vector<uint8_t> DrawAt(OvMovieTextureRenderer& movie, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (movie.Position() < seconds && std::chrono::steady_clock::now() < end)
        {
            movie.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        movie.Stop();
        const gpu::TextureHandle frame = movie.GetTexture();
        EXPECT_TRUE(frame);
        gRenderDevice.renderCallback = [&] {
            gCanvas.DrawVideoFrame(0, 0, kMenuMovieWidth, kMenuMovieHeight, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu,
                                   frame, OvCanvasBlendNormal);
        };
        gRenderDevice.RenderFrame();
        gRenderDevice.renderCallback = nullptr;
        std::vector<uint8_t> bgra;
        gpu::Device& device = *gRenderDevice.GetDevice();
        device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, kMenuMovieWidth, kMenuMovieHeight}, &bgra);
        Screenshot(bgra);
        return bgra;
    }

    void Screenshot(const std::vector<uint8_t>& bgra)
    {
        const char* prefix = std::getenv("KORV_SCREENSHOT");
        if (!prefix)
            return;
        const std::string path = std::string(prefix) + "-" + std::to_string(shots++) + ".ppm";
        render_test::WritePpm(path, bgra, kMenuMovieWidth, kMenuMovieHeight);
    }

    std::unique_ptr<OvDataFile> archive;
    OvRenderDeviceLinks savedLinks;
    int shots = 0;
};

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double total = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            total += std::abs(int(a[i + c]) - int(b[i + c]));
    return total / double(a.size() / 4 * 3);
}

// The generated frame nearest to a drawn picture among those up to `seconds` (the newest frame
// shown may be a few frames older on a loaded machine, which drops late ones): its difference.
double NearestGeneratedFrame(const std::vector<uint8_t>& drawn, double seconds)
{
    std::vector<uint8_t> picture(size_t(kMenuMovieWidth) * kMenuMovieHeight * 4);
    const int around = int(seconds * kMenuMovieFramesPerSecond);
    double best = 1e9;
    for (int frame = around - 8; frame <= around + 1; ++frame)
    {
        DrawMenuMovieFrame(frame, kMenuMovieWidth, kMenuMovieHeight, picture.data(), kMenuMovieWidth * 4);
        best = std::min(best, MeanDifference(drawn, picture));
    }
    return best;
}

TEST_F(OvMovieGl, TheMenuMoviePlaysThroughTheCanvas)
{
    OvMovieTextureRenderer movie;
    ASSERT_TRUE(movie.Open((BinFolder() / "Movies" / "menu.seq").string().c_str(), false, false));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(movie.GetVideoSize(width, height));
    EXPECT_EQ(width, kMenuMovieWidth);
    EXPECT_EQ(height, kMenuMovieHeight);
    movie.Play(true);

    const std::vector<uint8_t> early = DrawAt(movie, 0.5);
    const double earlySeconds = movie.Position();
    const std::vector<uint8_t> later = DrawAt(movie, 1.2);
    const double laterSeconds = movie.Position();
    EXPECT_LT(NearestGeneratedFrame(early, earlySeconds), 8.0);
    EXPECT_LT(NearestGeneratedFrame(later, laterSeconds), 8.0);
    // Successive frames: the tube has moved on.
    EXPECT_GT(MeanDifference(early, later), 10.0);
}

}  // namespace
