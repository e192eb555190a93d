#pragma once

// The render tests that draw on the real OpenGL device (llvmpipe, SDL's offscreen driver in the
// harness): a window, the GL device factory, a unit box as the default mesh and a flat material
// of one colour over the colour-only effect; `StartGl` starts the device and both managers.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvMeshData.h"
#include "platform/system/System.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

// A unit box at the origin, one subset, `material` in every preset.
inline OvMeshData UnitBox(const char* material)
{
    OvMeshData mesh;
    const float s = 0.5f;
    // Each face: normal axis, sign; corners run so that cross(b - a, c - a) leaves the box.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float us[4] = {1, 1, -1, -1}, vs[4] = {-1, 1, 1, -1};
            const auto first = uint16_t(mesh.vertices.size());
            for (int i = 0; i < 4; ++i) {
                OvMeshVertex vertex{};
                vertex.position[axis] = sign * s;
                vertex.position[u] = us[i] * s * sign;
                vertex.position[v] = vs[i] * s;
                vertex.normal[axis] = sign;
                mesh.vertices.push_back(vertex);
            }
            for (uint16_t index : {0, 1, 2, 0, 2, 3})
                mesh.indices.push_back(uint16_t(first + index));
            mesh.faceAttributes.insert(mesh.faceAttributes.end(), {0, 0});
        }
    EXPECT_TRUE(BuildAttributeTable(mesh));
    EXPECT_TRUE(ComputeMeshTangents(mesh.vertices, mesh.indices));
    for (auto& preset : mesh.presetNames)
        preset[0] = material;
    return mesh;
}

class GlRenderFixture : public render_test::RenderFixture
{
protected:
    // `colour` (r, g, b) for the material `materialName`, which the box draws with.
    void SetUpGl(const char* windowTitle, int width, int height, const char* materialName, const float colour[3])
    {
        RenderFixture::SetUp();
        windowWidth = width;
        windowHeight = height;
        namespace sys = platform::system;
        sys::UseBackend(sys::Backend::Native);
        if (!sys::GetNativeWindow().handle)
        {
            sys::WindowDesc desc;
            desc.title = windowTitle;
            desc.width = width;
            desc.height = height;
            desc.show = false;
            ASSERT_TRUE(sys::CreateWindow(desc));
        }
        gRenderDevice.deviceFactory = [](void* handle, const platform::gpu::PresentSettings& settings, std::string* error) {
            return platform::gpu::CreateGlDevice(handle, settings, error);
        };
        gRenderDevice.links.isForeground = [] { return true; };
        OvMaterialRecord flat;
        flat.shaderName = "Shaders.Default.ColorOnly";
        for (int i = 0; i < 3; ++i)
            flat.colour[i] = colour[i];
        WriteFile(materialName, "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, flat); }));
        WriteFile("Materials.Editor.Light", "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, flat); }));
        const OvMeshData box = UnitBox(materialName);
        WriteFile("MapEditor.Geometry.Box", "mesh", OvRecordBytes([&](OvFileStream& out) { EXPECT_TRUE(WriteMeshRecord(out, box)); }));
    }

    void TearDown() override
    {
        gMeshManager.ReleaseAll(true);
        gMaterialManager.ReleaseAll(true);
        gMeshManager.fileSystem = nullptr;
        gMaterialManager.fileSystem = nullptr;
        gRenderDevice.links.isForeground = nullptr;
        gRenderDevice.renderCallback = nullptr;
        RenderFixture::TearDown();
    }

    // The device on the window with the material and mesh managers; false with a test failure.
    bool StartGl()
    {
        files = std::make_unique<OvFileSystem>(OvString(root.string().c_str()));
        gTextureManager.fileSystem = files.get();
        gShaderManager.fileSystem = files.get();
        gMaterialManager.fileSystem = files.get();
        gMeshManager.fileSystem = files.get();
        const bool created = gRenderDevice.Create(platform::system::GetNativeWindow().handle, windowWidth, windowHeight,
                                                  0, 0, false, 1, 2, true);
        EXPECT_TRUE(created) << gRenderDevice.lastError.Text();
        const bool managers = created && gMaterialManager.Initialize() && gMeshManager.Initialize();
        EXPECT_TRUE(managers);
        return managers;
    }

    // A camera at the origin looking along z over the whole window (its context is the fixture's).
    OvCamera WindowCamera()
    {
        OvViewContext& context = windowContext;
        context.viewport = {0, 0, windowWidth, windowHeight, 0, 1};
        context.backBufferWidth = windowWidth;
        context.backBufferHeight = windowHeight;
        context.aspectRatio = float(windowWidth) / float(windowHeight);
        OvCamera camera(context);
        camera.Update();
        return camera;
    }

    int windowWidth = 0, windowHeight = 0;
    OvViewContext windowContext;
};
