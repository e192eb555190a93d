#pragma once

// The sample track as the game draws it, for the GL test and the frame-time benchmark: a window,
// the render device on OpenGL with its managers over the build's package, the world renderer's
// host, the built map loaded into a race map, a lamp riding ahead of the camera.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "game/race/CMap.h"
#include "game/race/CStartLocation.h"
#include "platform/system/System.h"
#include "tests/Engine/world/MapFolder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SampleTrackView
{
public:
    static std::filesystem::path BinDir()
    {
        const char* dir = std::getenv("KORV_TEST_BIN");
        return dir && *dir ? dir : KORV_BUILD_BIN_DIR;
    }

    // False with the reason in `error`.
    bool Open(int viewWidth, int viewHeight, std::string& error, const std::string& mapName = "TestTube")
    {
        namespace sys = platform::system;
        width = viewWidth;
        height = viewHeight;
        sys::UseBackend(sys::Backend::Native);
        if (!sys::GetNativeWindow().handle)
        {
            sys::WindowDesc desc;
            desc.title = "sample track";
            desc.width = width;
            desc.height = height;
            desc.show = std::getenv("KORV_SCREENSHOT") != nullptr;
            if (!sys::CreateWindow(desc))
                return Fail(error, "no window");
        }
        archive = std::make_unique<OvDataFile>(OvString((BinDir() / "Packages.dat").string().c_str()));
        gTextureManager.fileSystem = gShaderManager.fileSystem = archive.get();
        gMaterialManager.fileSystem = gMeshManager.fileSystem = archive.get();
        gRenderDevice.links.isForeground = [] { return true; };
        gRenderDevice.LinkConfigValues();  // the tests empty the configuration store first
        std::error_code copyError;
        std::filesystem::copy_file(BinDir() / "Maps" / (mapName + ".map"), "Maps/" + mapName + ".map",
                                   std::filesystem::copy_options::overwrite_existing, copyError);
        if (copyError)
            return Fail(error, "the built map is missing");
        // The views are judged sharp, as the game's default options show them: no depth of field
        // and no motion blur (the camera jumps between views would streak them).
        keptDepthOfField = gRenderDevice.depthOfField;
        keptMotionBlurMode = gRenderDevice.motionBlurMode;
        gRenderDevice.depthOfField = 0;
        gRenderDevice.motionBlurMode = 0;
        if (!gRenderDevice.Create(sys::GetNativeWindow().handle, width, height, 0, 0, false, 1, 0, true))
            return Fail(error, gRenderDevice.lastError.Text());
        if (!gMaterialManager.Initialize() || !gMeshManager.Initialize())
            return Fail(error, "the managers did not start");

        host = std::make_unique<OvWorldRendererHost>();
        host->fileSystem = archive.get();
        map = std::make_unique<CGameMap>();
        if (!map->BeginLoad(mapName.c_str()))
            return Fail(error, "the map does not open");
        while (!map->loaded && map->LoadStep())
        {
        }
        track = map->FindActorByName("Track");
        if (!map->loaded || !track || !track->model)
            return Fail(error, "the track did not load with its model");

        lamp = new OvActor();
        lamp->kind = ActorKind::kLight;
        lamp->modelFlag = 0;
        map->AddActor(lamp);
        host->describeLight = [this](const OvActor& actor, OvWorldRendererHost::LightInfo& info) {
            if (&actor != lamp)
                return OvLight::Describe(actor, info);  // the map's own lights
            OvWorldRendererHost::DescribeLamp(actor.GetWorldMatrix().Translation(), info);
            return true;
        };
        return true;
    }

    ~SampleTrackView()
    {
        map.reset();
        host.reset();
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
        gRenderDevice.depthOfField = keptDepthOfField;
        gRenderDevice.motionBlurMode = keptMotionBlurMode;
    }

    // `Open`, then the first start location; null with the reason in `error`.
    const OvActor* OpenWithStart(int viewWidth, int viewHeight, std::string& error)
    {
        if (!Open(viewWidth, viewHeight, error))
            return nullptr;
        const OvActor* start = FirstStart();
        if (!start)
            error = "no start location";
        return start;
    }

    // The first start location, or null.
    OvActor* FirstStart() const
    {
        for (const auto& entry : map->AllActors())
            if (entry.value->kind == ActorKind::kStartLocation)
                return entry.value;
        return nullptr;
    }

    // Looks along the placement's z axis from a little above it, the lamp 15 units ahead.
    void PlaceCamera(const OvMatrix& at)
    {
        camera.position = at.Translation() + at.Row(1) * 2.0f;
        camera.direction = OvNormalize(at.Row(2));
        camera.up = at.Row(1);
        camera.farPlane = 3000.0f;
        camera.Update();
        lamp->SetPosition(camera.position + camera.direction * 15.0f);
    }

    // A craft of the sample fleet `ahead` units in front of the camera and a little below it,
    // facing the way the camera looks; null when its model does not load. The map owns it.
    OvActor* AddCraft(const char* modelName, float ahead)
    {
        auto* craft = new OvActor();
        craft->modelName = modelName;
        craft->hasPhysics = 0;
        OvMatrix facing;
        facing.SetRow(0, OvNormalize(OvCross(camera.up, camera.direction)));
        facing.SetRow(1, camera.up);
        facing.SetRow(2, camera.direction);
        const OvVector3 at = camera.position + camera.direction * ahead - camera.up * 1.2f;
        craft->SetPositionAndRotation(at.x, at.y, at.z, facing);
        map->AddActor(craft);  // placed first: its bounds are taken where it stands
        return craft->model ? craft : nullptr;
    }

    // The pixel the camera puts `point` on; false behind it or off the view.
    bool Project(const OvVector3& point, int& x, int& y) const
    {
        const OvVector4 clip = OvTransform(OvVector4(point, 1.0f), camera.viewProjection);
        if (clip.w <= 0.0f)
            return false;
        x = int((clip.x / clip.w * 0.5f + 0.5f) * float(width));
        y = int((0.5f - clip.y / clip.w * 0.5f) * float(height));
        return x >= 0 && x < width && y >= 0 && y < height;
    }

    // Runs the world for `seconds` in steps of `step`: the map's lights fade in and animate.
    void Advance(float seconds, float step = 0.05f)
    {
        const float kept = OvTimer::Get().frameTimeF;
        OvTimer::Get().frameTimeF = step;
        for (float done = 0.0f; done < seconds - 0.0001f; done += step)
            map->Update();
        OvTimer::Get().frameTimeF = kept;
    }

    // One frame; with `readBack` its pixels (B, G, R, A rows from the top).
    std::vector<uint8_t> Frame(bool readBack)
    {
        std::vector<uint8_t> pixels;
        gRenderDevice.clearColor = 0xFF000000u;
        gRenderDevice.renderCallback = [&] {
            map->Render(camera);
            if (!readBack)
                return;
            platform::gpu::Device& device = *gRenderDevice.GetDevice();
            device.ReadPixels(device.BackBuffer(), platform::gpu::Rect{0, 0, width, height}, &pixels);
        };
        gRenderDevice.RenderFrame();
        return pixels;
    }

    MapFolder folder;
    std::unique_ptr<OvDataFile> archive;
    std::unique_ptr<OvWorldRendererHost> host;
    std::unique_ptr<CGameMap> map;
    OvActor* track = nullptr;
    OvActor* lamp = nullptr;
    OvCamera camera;
    int width = 0, height = 0;
    uint8_t keptDepthOfField = 1;
    int32_t keptMotionBlurMode = 2;

private:
    static bool Fail(std::string& error, const char* text)
    {
        error = text;
        return false;
    }
};
