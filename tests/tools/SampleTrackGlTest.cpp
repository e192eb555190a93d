// The sample track drawn by the world renderer on the real OpenGL device (llvmpipe) from its
// first start location: the tube fills the view. The frame is kept as "sample-track-start.ppm"
// in the test binaries' folder to look at.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "game/race/CMap.h"
#include "platform/system/System.h"
#include "tests/game/race/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace gpu = platform::gpu;
namespace sys = platform::system;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::filesystem::path BinDir()
{
    const char* dir = std::getenv("KORV_TEST_BIN");
    return dir && *dir ? dir : KORV_BUILD_BIN_DIR;
}

void WritePpm(const std::filesystem::path& path, const std::vector<uint8_t>& bgra, int width, int height)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
    {
        const char rgb[3] = {char(bgra[i + 2]), char(bgra[i + 1]), char(bgra[i])};
        out.write(rgb, 3);
    }
}

class SampleTrackGl : public MapFolderFixture
{
protected:
    void SetUp() override
    {
        MapFolderFixture::SetUp();
        sys::UseBackend(sys::Backend::Native);
        if (!sys::GetNativeWindow().handle)
        {
            sys::WindowDesc desc;
            desc.title = "sample track";
            desc.width = kWidth;
            desc.height = kHeight;
            desc.show = std::getenv("KORV_SCREENSHOT") != nullptr;
            ASSERT_TRUE(sys::CreateWindow(desc));
        }
        archive = std::make_unique<OvDataFile>(OvString((BinDir() / "Packages.dat").string().c_str()));
        gTextureManager.fileSystem = gShaderManager.fileSystem = archive.get();
        gMaterialManager.fileSystem = gMeshManager.fileSystem = archive.get();
        gRenderDevice.links.isForeground = [] { return true; };
    }
    void TearDown() override
    {
        gWorldRenderer.FreeItems();
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gRenderDevice.Shutdown();
        gTextureManager.fileSystem = gShaderManager.fileSystem = nullptr;
        gMaterialManager.fileSystem = gMeshManager.fileSystem = nullptr;
        gRenderDevice.renderCallback = nullptr;
        gRenderDevice.links.isForeground = nullptr;
        archive.reset();
        MapFolderFixture::TearDown();
    }

    std::unique_ptr<OvDataFile> archive;
};

}  // namespace

TEST_F(SampleTrackGl, TrackDrawnFromTheFirstStartLocationFillsTheView)
{
    std::filesystem::copy_file(BinDir() / "Maps" / "TestTube.map", "Maps/TestTube.map",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(gRenderDevice.Create(sys::GetNativeWindow().handle, kWidth, kHeight, 0, 0, false, 1, 0, true))
        << gRenderDevice.lastError.Text();
    ASSERT_TRUE(gMaterialManager.Initialize());
    ASSERT_TRUE(gMeshManager.Initialize());

    OvWorldRendererHost host;
    host.fileSystem = archive.get();
    CGameMap map;
    ASSERT_TRUE(map.BeginLoad("TestTube"));
    LoadAll(map);
    ASSERT_EQ(map.loaded, 1);
    const std::vector<CStartLocation*> starts = StartLocations(map);
    ASSERT_FALSE(starts.empty());
    OvActor* track = map.FindActorByName("Track");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->model, nullptr) << "the track's mesh did not load";

    const OvMatrix& start = starts[0]->GetWorldMatrix();
    OvCamera camera;
    camera.position = start.Translation() + start.Row(1) * 2.0f;
    camera.direction = OvNormalize(start.Row(2));
    camera.up = start.Row(1);
    camera.farPlane = 3000.0f;
    camera.Update();

    // A lamp a little ahead of the camera, lighting the tube per pixel.
    auto* lamp = new OvActor();
    lamp->kind = ActorKind::kLight;
    lamp->modelFlag = 0;
    lamp->SetPosition(camera.position + camera.direction * 15.0f);
    map.AddActor(lamp);
    host.describeLight = [lamp](const OvActor& actor, OvWorldRendererHost::LightInfo& info) {
        if (&actor != lamp)
            return false;
        info.light.mode = 1;
        info.light.centre = actor.GetWorldMatrix().Translation();
        info.light.radius = 200.0f;
        info.light.light.position = info.light.centre;
        info.light.light.range = 200.0f;
        info.light.light.intensity = 1.5f;
        info.dynamic = true;
        return true;
    };

    std::vector<uint8_t> frame;
    gRenderDevice.clearColor = 0xFF000000u;
    gRenderDevice.renderCallback = [&] {
        map.Render(camera);
        gpu::Device& device = *gRenderDevice.GetDevice();
        device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, kWidth, kHeight}, &frame);
    };
    gRenderDevice.RenderFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
    WritePpm(BinDir() / "sample-track-start.ppm", frame, kWidth, kHeight);

    // The camera is inside the tube: nearly every pixel shows its wall, lit near the lamp.
    size_t drawn = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        drawn += (frame[i] | frame[i + 1] | frame[i + 2]) != 0 ? 1 : 0;
    EXPECT_GT(drawn, size_t(kWidth) * kHeight * 9 / 10) << "pixels drawn: " << drawn;
}
