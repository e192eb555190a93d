#pragma once
// Shared by the render tests: the program's render device on a recording platform device, a
// scratch folder of loose resources for the managers, and small record writers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvDds.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"
#include "platform/system/System.h"

namespace render_test
{

inline std::vector<uint8_t> Bytes32(int32_t value)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void Append32(std::vector<uint8_t>& out, int32_t value) { Append(out, Bytes32(value)); }

// An effect file of the content, by its path under content/Shaders/ ("Special/Motion.fx").
inline std::string ContentShader(const std::string& path)
{
    const char* root = std::getenv("KORV_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/content/Shaders/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An A8R8G8B8 image whose texel (x, y) of every level is 0xFF000000 | y << 8 | x.
inline OvDdsImage MakeImage(int32_t width, int32_t height, int32_t levels,
                            platform::gpu::TextureKind kind = platform::gpu::TextureKind::Texture2D)
{
    OvDdsImage image;
    image.kind = kind;
    image.width = width;
    image.height = height;
    image.levels = levels;
    for (int32_t face = 0; face < image.FaceCount(); ++face)
        for (int32_t level = 0; level < levels; ++level)
        {
            std::vector<uint8_t> data;
            for (int32_t y = 0; y < image.LevelHeight(level); ++y)
                for (int32_t x = 0; x < image.LevelWidth(level); ++x)
                    Append32(data, int32_t(0xFF000000u | uint32_t(y) << 8 | uint32_t(x + face)));
            image.levelData.push_back(data);
        }
    return image;
}

inline std::vector<uint8_t> Dds(const OvDdsImage& image)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(OvWriteDds(image, out));
    return out;
}

// Writes the engine's resources under a scratch folder and points both managers at it, with the
// program's render device created on a recording platform device.
class RenderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::system::UseBackend(platform::system::Backend::Scripted);
        platform::system::scripted::Reset();
        // The process id keeps two runs of one test (two build trees at once) out of each other's way.
        root = std::filesystem::temp_directory_path() /
               ("korv-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        recording = std::make_shared<platform::gpu::Recording>();
        gRenderDevice.deviceFactory = [this](void*, const platform::gpu::PresentSettings& settings, std::string*) {
            return platform::gpu::CreateRecordingDevice(recording, settings);
        };
        // These tests start the material and mesh managers themselves, where they need them.
        gRenderDevice.links.initMaterials = nullptr;
        gRenderDevice.links.initMeshes = nullptr;
        gRenderDevice.links.initCanvas = nullptr;
        // The post-processing chain is built by the tests that look at it.
        gRenderDevice.links.initPostProcessing = nullptr;
        gRenderDevice.links.postProcessingRelease = nullptr;
        // So are the render passes.
        ClearRenderPassLinks(gRenderDevice.links);
        WriteTexture("MapEditor.Textures.DefaultBlack1x1", TextureRecord(MakeImage(1, 1, 1), 2));
        WriteTexture("MapEditor.Textures.DefaultWhite1x1", TextureRecord(MakeImage(1, 1, 1), 2));
        WriteShader("Shaders.Default.SharedHandles", kPlainEffect);
        WriteShader("Shaders.Default.ColorOnly", kPlainEffect);
    }

    void TearDown() override
    {
        gShaderManager.ReleaseAll();
        gTextureManager.ReleaseAll(true);
        gTextureManager.detailLevel = 2;
        gRenderDevice.Shutdown();
        OvAddMaterialAndMeshLinks(gRenderDevice.links);
        OvAddCanvasLinks(gRenderDevice.links);
        OvAddPostProcessLinks(gRenderDevice.links);
        OvAddRenderPassLinks(gRenderDevice.links);
        gRenderDevice.shaderQuality = 1;
        gRenderDevice.fogActive = 0;
        gTextureManager.fileSystem = nullptr;
        gShaderManager.fileSystem = nullptr;
        files.reset();
        std::filesystem::remove_all(root);
    }

    // Scans the folder (after the writes) and starts the device with its managers.
    bool Start(int32_t width = 1024, int32_t height = 768)
    {
        files = std::make_unique<OvFileSystem>(OvString(root.string().c_str()));
        gTextureManager.fileSystem = files.get();
        gShaderManager.fileSystem = files.get();
        return gRenderDevice.Create(nullptr, width, height, 0, 0, false, 1, 2, true);
    }

    static std::vector<uint8_t> TextureRecord(const OvDdsImage& image, int32_t level, bool noMipmaps = false)
    {
        std::vector<uint8_t> out;
        const uint32_t fileTime[2] = {0, 0};
        EXPECT_TRUE(OvBuildTextureContainer(image, level, fileTime, noMipmaps, out));
        return out;
    }

    void WriteFile(const std::string& identifier, const char* extension, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path path = root;
        std::string rest = identifier;
        for (int part = 0; part < 2; ++part)
        {
            const size_t dot = rest.find('.');
            path /= rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
        std::filesystem::create_directories(path);
        FILE* file = std::fopen((path / (rest + "." + extension)).string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    void WriteTexture(const std::string& identifier, const std::vector<uint8_t>& record)
    {
        WriteFile(identifier, "texture", record);
    }
    void WriteShader(const std::string& identifier, const std::string& text)
    {
        std::vector<uint8_t> record = Bytes32(int32_t(text.size()));
        record.insert(record.end(), text.begin(), text.end());
        WriteFile(identifier, "shader", record);
    }

    platform::gpu::Device& Device() { return *gRenderDevice.GetDevice(); }

    static void ClearRenderPassLinks(OvRenderDeviceLinks& links)
    {
        links.initRenderers = nullptr;
        links.passesLost = links.passesReset = links.passesShutdown = nullptr;
        links.reflectionQualityChanged = nullptr;
    }

    static constexpr const char* kPlainEffect = R"(
@common
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(MaterialColor); }
@technique Default
@pass
)";

    std::filesystem::path root;
    std::shared_ptr<platform::gpu::Recording> recording;
    std::unique_ptr<OvFileSystem> files;
};

}  // namespace render_test
