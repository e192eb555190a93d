// A model's draw submitted to the world renderer and drawn by its world pass on the real OpenGL
// device (llvmpipe): the box lands where the camera projects it, in its material's colour.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvWorldRenderer.h"
#include "tests/Engine/render/GlRenderFixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/System.h"

namespace gpu = platform::gpu;

namespace
{
// Draws one green box through the global world renderer inside a real frame and reads single
// pixels back from the back buffer. The expected position is worked out on the CPU from the same
// camera matrix, so geometry, projection and material colour are checked together. The size below
// creates the window and also turns clip coordinates into pixels, so both uses must share it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class OvWorldRendererGl : public GlRenderFixture
{
protected:
    void SetUp() override
    {
        const float green[3] = {0.0f, 1.0f, 0.0f};
        SetUpGl("world renderer test", kWidth, kHeight, "Materials.Test.Green", green);
    }
    // The global renderer keeps its pooled items after a frame, so they are freed before the base
    // fixture tears down and none reaches the next test.
    void TearDown() override
    {
        gWorldRenderer.FreeItems();
        GlRenderFixture::TearDown();
    }
};

TEST_F(OvWorldRendererGl, SubmittedModelReadsBackWhereTheCameraProjectsIt)
{
    ASSERT_TRUE(StartGl());
    OvMesh* box = gMeshManager.defaultMesh;
    OvMaterial* material = gMaterialManager.GetMaterial("Materials.Test.Green", false, false);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->shader, nullptr);

    const OvCamera camera = WindowCamera();

    // A unit box 4 units ahead, a little to the right: (1, 0, 4) projects right of the centre.
    OvMatrix place;
    place.SetTranslation({1.0f, 0.0f, 4.0f});
    OvBaseModel model;
    model.mesh = &box->Data();
    model.currentMatrix = &place;
    model.sphereCentre = {1.0f, 0.0f, 4.0f};
    // Half the diagonal of a unit box is about 0.87, so 0.9 just encloses it.
    model.sphereRadius = 0.9f;
    OvModelActor actor;
    actor.boundsCentre = model.sphereCentre;
    actor.boundsRadius = model.sphereRadius;
    const OvVector3 clip = OvTransformCoord(place.Translation(), camera.viewProjection);
    // Maps -1..1 to pixels: a clip.x of 0.5 gives (0.25 + 0.5) * 320 = 240. The y line is flipped
    // because pixel rows count down from the top.
    const int boxX = int((clip.x * 0.5f + 0.5f) * kWidth);
    const int boxY = int((0.5f - clip.y * 0.5f) * kHeight);
    ASSERT_GT(boxX, kWidth / 2 + 10);

    std::vector<uint8_t> atBox, atCentre, atCorner;
    gRenderDevice.clearColor = 0xFF000000u;
    gRenderDevice.renderCallback = [&] {
        gWorldRenderer.BeginView(&camera);
        // A failed ASSERT leaves only the lambda. The three vectors then stay empty and the colour
        // checks below fail too.
        ASSERT_NE(gWorldRenderer.Submit(material, &actor, &model, box, 0, &place, &camera), nullptr);
        gWorldRenderer.EndPrepare();
        gWorldRenderer.Render(nullptr);
        gpu::Device& device = Device();
        device.ReadPixels(device.BackBuffer(), gpu::Rect{boxX, boxY, boxX + 1, boxY + 1}, &atBox);
        // This pixel is (130, 120), left of the middle, while the box lies wholly to the right, so
        // the clear colour must show.
        device.ReadPixels(device.BackBuffer(), gpu::Rect{kWidth / 2 - 30, kHeight / 2, kWidth / 2 - 29, kHeight / 2 + 1},
                          &atCentre);
        device.ReadPixels(device.BackBuffer(), gpu::Rect{5, 5, 6, 6}, &atCorner);
    };
    gRenderDevice.RenderFrame();
    EXPECT_EQ(atBox, (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0xFF}));  // B, G, R, A
    EXPECT_EQ(atCentre, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(atCorner, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(gWorldRenderer.Heap(OvWorldRenderer::kOpaqueList).Count(), 0);
}
}  // namespace
