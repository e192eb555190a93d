// A model's mesh drawn with a camera's matrices on the OpenGL device (offscreen window, llvmpipe):
// the row-vector, left-handed matrices and 0..1 clip depth of the camera land where the camera's
// own maths says they do.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvModel.h"
#include "platform/gpu/Device.h"
#include "platform/system/System.h"
#include "tests/Engine/render/OvModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
namespace gpu = platform::gpu;

// At 4:3, with the 90 degree field of view set below, x is scaled by 0.75 and y by 1 before the
// divide by depth. The pixel numbers at the end of the test follow from these two constants.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// The matrix stands left of the vector here, while the C++ side multiplies row vectors. GLSL reads
// a mat4 column by column, so the 16 floats in memory order already arrive as the transpose this
// product needs.
constexpr const char* kFlatEffect = R"(
@common
uniform mat4 WorldViewProj;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() {
    gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0));
}
@fragment
void main() {
    korvOutput(vec4(1.0, 1.0, 1.0, 1.0));
}
@technique Default
@pass
)";

class OvModelGlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        platform::system::WindowDesc desc;
        desc.title = "model test";
        desc.width = kWidth;
        desc.height = kHeight;
        desc.show = false;
        // A failed window leaves device null. The ASSERT at the top of the test reports that,
        // since the suite set-up itself only returns.
        if (!platform::system::CreateWindow(desc))
            return;
        std::string error;
        // The static pointer owns the device from here on; TearDownTestSuite deletes it.
        device = gpu::CreateGlDevice(platform::system::GetNativeWindow().handle,
                                     gpu::PresentSettings{kWidth, kHeight, 0, false}, &error)
                     .release();
    }
    // The window stays: closing it unloads the GL driver, whose own leaks would then show.
    static void TearDownTestSuite()
    {
        delete device;
        device = nullptr;
    }

    // Reads a single pixel, the rectangle's far edges being exclusive. The quad is white on black,
    // so the blue byte alone decides, and a failed read counts as dark besides failing its own
    // expectation.
    bool Lit(int x, int y)
    {
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(device->ReadPixels(device->BackBuffer(), gpu::Rect{x, y, x + 1, y + 1}, &bgra));
        return bgra.size() == 4 && bgra[0] > 128;
    }

    static gpu::Device* device;
};
gpu::Device* OvModelGlTest::device = nullptr;

TEST_F(OvModelGlTest, MeshDrawnWithTheCameraLandsWhereTheCameraProjectsIt)
{
    ASSERT_NE(device, nullptr) << "no GL device on the offscreen window";
    OvViewContext context;
    context.viewport = {0, 0, kWidth, kHeight, 0, 1};
    context.backBufferWidth = kWidth;
    context.backBufferHeight = kHeight;
    context.aspectRatio = static_cast<float>(kWidth) / kHeight;
    auto camera = std::make_unique<OvCamera>(context);
    camera->SetFov(kOvPi / 2);
    // Left-handed view along +z: the quad's plane z = 0 lies 3 units in front of the camera.
    camera->position = {0, 0, -3};
    camera->Update();

    // The unit quad scaled to x 0..2, y -1..1 in the plane z = 0: right of the screen's centre.
    auto mesh = QuadMesh("Quad", 1);
    OvModel model(false);
    model.mesh = mesh.get();
    // With row vectors the left factor applies first: corner (1, 1) scales to (2, 2), then moves
    // to (2, 1). Swapping the factors would double the offset as well.
    const OvMatrix world = OvMatrixScaling(2, 2, 1) * OvMatrixTranslation(0, -1, 0);
    // The model holds a pointer, so world has to outlive its use.
    model.currentMatrix = &world;
    model.UpdateBounds(true);
    ASSERT_TRUE(camera->frustum.IsSphereVisible(model.sphereCentre, model.sphereRadius));

    std::string error;
    const gpu::EffectHandle effect = device->CreateEffect(kFlatEffect, &error);
    ASSERT_TRUE(effect) << error;
    const gpu::VertexElement position{0, gpu::VertexType::Float3, gpu::VertexSemantic::Position, 0};
    const gpu::VertexLayoutHandle layout = device->CreateVertexLayout({&position, 1});
    const OvMatrix worldViewProj = *model.currentMatrix * camera->viewProjection;

    device->Clear(true, 0xFF000000u, true, 1.0f, false, 0);
    // Culling is off because the test checks placement, not winding.
    device->SetRenderState(gpu::RenderState::CullMode, static_cast<uint32_t>(gpu::Cull::None));
    device->SetFloats(effect, device->FindParameter(effect, "WorldViewProj"), &worldViewProj.m[0][0], 16);
    device->SetVertexLayout(layout);
    device->BeginEffect(effect, 0);
    device->BeginPass(0);
    // The layout declares just the position; the stride of a whole OvMeshVertex steps over the
    // other members.
    device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, static_cast<int>(mesh->vertices.size()),
                                   static_cast<int>(mesh->FaceCount()), mesh->indices.data(), gpu::IndexFormat::U16,
                                   mesh->vertices.data(), sizeof(OvMeshVertex));
    device->EndPass();
    device->EndEffect();

    // Where the camera's maths puts the quad's corners: x 64..96, y 32..64 (screen y down).
    auto toScreen = [&](const OvVector3& p) {
        // The second transform also divides by w: world x 2 becomes 2 * 0.75 / 3 = 0.5, and (0.5 +
        // 1) * 128 / 2 = 96. Y is flipped because screen rows count downwards.
        const OvVector3 clip = OvTransformCoord(OvTransformCoord(p, world), camera->viewProjection);
        return OvVector3{(clip.x + 1) * kWidth / 2, (1 - clip.y) * kHeight / 2, clip.z};
    };
    const OvVector3 topRight = toScreen({1, 1, 0});
    const OvVector3 bottomLeft = toScreen({0, 0, 0});
    EXPECT_NEAR(topRight.x, 96, 0.5f);
    EXPECT_NEAR(topRight.y, 32, 0.5f);
    EXPECT_NEAR(bottomLeft.x, 64, 0.5f);
    EXPECT_NEAR(bottomLeft.y, 64, 0.5f);

    EXPECT_TRUE(Lit(80, 48));
    // This probe and the next sit two pixels inside opposite corners, so a quad that is too small
    // or shifted misses one of them.
    EXPECT_TRUE(Lit(66, 34));
    EXPECT_TRUE(Lit(94, 62));
    // A picture mirrored in x would cover 32..64 and light this pixel.
    EXPECT_FALSE(Lit(40, 48)) << "left of the centre";
    EXPECT_FALSE(Lit(80, 20)) << "above";
    EXPECT_FALSE(Lit(80, 76)) << "below";
    EXPECT_FALSE(Lit(110, 48)) << "right of the quad";

    device->DestroyVertexLayout(layout);
    device->DestroyEffect(effect);
}
}  // namespace
