// The default box with a material on the real OpenGL device (llvmpipe, SDL's offscreen driver in
// the harness): loaded from records, drawn through the material's effect and read back.

#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvShader.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{
// A unit box at the origin, one subset, the red material in every preset.
OvMeshData UnitBox()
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
        preset[0] = "Materials.Test.Red";
    return mesh;
}

class OvMeshGl : public render_test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        namespace sys = platform::system;
        sys::UseBackend(sys::Backend::Native);
        if (!sys::GetNativeWindow().handle) {
            sys::WindowDesc desc;
            desc.title = "mesh test";
            desc.width = 320;
            desc.height = 240;
            desc.show = false;
            ASSERT_TRUE(sys::CreateWindow(desc));
        }
        gRenderDevice.deviceFactory = [](void* handle, const gpu::PresentSettings& settings, std::string* error) {
            return gpu::CreateGlDevice(handle, settings, error);
        };
        gRenderDevice.links.isForeground = [] { return true; };
        OvMaterialRecord red;
        red.shaderName = "Shaders.Default.ColorOnly";
        red.colour[0] = 1.0f;
        red.colour[1] = red.colour[2] = 0.0f;
        OvMaterialRecord light = red;
        WriteFile("Materials.Test.Red", "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, red); }));
        WriteFile("Materials.Editor.Light", "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, light); }));
        const OvMeshData box = UnitBox();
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
};

TEST_F(OvMeshGl, DefaultBoxDrawsWithItsMaterial)
{
    files = std::make_unique<OvFileSystem>(OvString(root.string().c_str()));
    gTextureManager.fileSystem = files.get();
    gShaderManager.fileSystem = files.get();
    gMaterialManager.fileSystem = files.get();
    gMeshManager.fileSystem = files.get();
    ASSERT_TRUE(gRenderDevice.Create(platform::system::GetNativeWindow().handle, 320, 240, 0, 0, false, 1, 2, true))
        << gRenderDevice.lastError.Text();
    ASSERT_TRUE(gMaterialManager.Initialize());
    ASSERT_TRUE(gMeshManager.Initialize());
    OvMesh* box = gMeshManager.defaultMesh;
    box->ResolvePreset(0, false);
    OvMaterial* material = box->materials[0][0];
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->name, "Materials.Test.Red");

    std::vector<uint8_t> centre, corner;
    gRenderDevice.clearColor = 0xFF000000u;
    gRenderDevice.renderCallback = [&] {
        // The box as it is, pushed half a unit into the 0..1 clip depth: its -z face fills the
        // middle half of the screen, facing the viewer.
        OvMatrix place;
        place.m[3][2] = 0.5f;
        gShaderManager.viewProjection = OvMatrix::Identity();
        OvShader* shader = material->shader;
        ASSERT_TRUE(shader->SelectTechnique(0, false));
        shader->SetWorldMatrix(place);
        shader->SetMaterialColor(material->colour);
        shader->Begin(0);
        shader->BeginPass(0);
        material->BindTextures(0, nullptr, 0);
        box->DrawSubset(0, 0.0f);
        shader->EndPass();
        shader->End();
        gpu::Device& device = Device();
        device.ReadPixels(device.BackBuffer(), gpu::Rect{160, 120, 161, 121}, &centre);
        device.ReadPixels(device.BackBuffer(), gpu::Rect{10, 10, 11, 11}, &corner);
    };
    gRenderDevice.RenderFrame();
    EXPECT_EQ(centre, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF})); // B, G, R, A
    EXPECT_EQ(corner, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
}
} // namespace
