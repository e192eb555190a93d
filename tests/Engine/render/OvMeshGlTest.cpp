// The default box with a material on the real OpenGL device (llvmpipe, SDL's offscreen driver in
// the harness): loaded from records, drawn through the material's effect and read back.

#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvShader.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/GlRenderFixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{
class OvMeshGl : public GlRenderFixture {
protected:
    void SetUp() override
    {
        const float red[3] = {1.0f, 0.0f, 0.0f};
        SetUpGl("mesh test", 320, 240, "Materials.Test.Red", red);
    }
};

TEST_F(OvMeshGl, DefaultBoxDrawsWithItsMaterial)
{
    ASSERT_TRUE(StartGl());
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
