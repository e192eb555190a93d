#pragma once

// The UI manager's layers drawn through the program's canvas on the real OpenGL device (llvmpipe,
// SDL's offscreen driver in the harness), read back at sample pixels. One window serves the whole
// test program; fonts and the sample content come from the built archive.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvResourceFiles.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "UITestSupport.h"
#include "platform/system/System.h"
#include "tests/Engine/render/PpmWriter.h"

namespace gpu = platform::gpu;
namespace sys = platform::system;

class UIGlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sys::UseBackend(sys::Backend::Native);
        if (!sys::HasWindow())
        {
            sys::WindowDesc desc;
            desc.title = "UI test";
            desc.width = 1024;
            desc.height = 768;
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
        gRenderDevice.links.isForeground = [] { return true; };
        previousHost = OvSetUIHost(nullptr);  // the engine's host: texture manager and canvas
    }
    void TearDown() override
    {
        OvUIMain::Get().Shutdown();
        *atlasWidth = 512.0f;
        *atlasHeight = 1024.0f;
        OvSetUIHost(previousHost);
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gRenderDevice.Shutdown();
        OvSetRenderResourceFiles(nullptr);
        gRenderDevice.links = savedLinks;
        OvSetFontHost(nullptr);
    }

    gpu::Device& Device() { return *gRenderDevice.GetDevice(); }

    uint32_t Pixel(int x, int y)
    {
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{x, y, x + 1, y + 1}, &bgra);
        if (bgra.size() != 4)
            return 0xDEADBEEFu;
        return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }

    // A managed A8R8G8B8 texture of those texels (rows from the top), or null.
    OvTexture* MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels)
    {
        OvTexture* texture =
            gTextureManager.CreateTexture(width, height, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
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

    // The pointer moved there, a tick, and one frame of the program's device on black.
    void DrawFrameWithPointerAt(int32_t x, int32_t y)
    {
        OvUIMain& ui = OvUIMain::Get();
        ui.QueueMouseMove(x, y, 0);
        ui.ProcessEvents();
        ui.Tick(0.0f);
        gRenderDevice.clearColor = 0xFF000000u;
        gRenderDevice.renderCallback = [] {};
        gRenderDevice.RenderFrame();
        gRenderDevice.renderCallback = nullptr;
        Screenshot(std::getenv("KORV_SCREENSHOT"));
    }

    void Screenshot(const char* path)
    {
        if (!path)
            return;
        std::vector<uint8_t> bgra;
        Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, OvBackBufferWidth, OvBackBufferHeight}, &bgra);
        render_test::WritePpm(path, bgra, OvBackBufferWidth, OvBackBufferHeight);
    }

    static inline OvDataFile* archive = nullptr;
    OvRenderDeviceLinks savedLinks;
    OvUIHost* previousHost = nullptr;
    AtlasPieces pieces;
    float* atlasWidth = OvConfig::GetFloat("UITextureMap.General.NativeHorzRes", 512.0f);
    float* atlasHeight = OvConfig::GetFloat("UITextureMap.General.NativeVertRes", 1024.0f);
};
