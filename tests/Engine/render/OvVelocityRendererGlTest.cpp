// The velocity pass on the real OpenGL device (llvmpipe) with the content's motion shader: a box
// that moves between two frames leaves its motion factor (green) in the velocity target only where
// it now is, a box whose actor does not blur leaves its depth (red) but no factor, and the scene
// still goes to the target that was current.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvMesh.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvVelocityRenderer.h"
#include "Engine/render/OvWorldRenderer.h"
#include "tests/Engine/render/GlRenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace gpu = platform::gpu;

namespace
{
// Renders two frames of a moving and a motionless box through the world renderer and reads back
// two images, the velocity target and the back buffer. The test projects world points to pixels
// with the same camera that drew them and checks single colour channels there. A frame has a fixed
// order: move the box, open the view, submit both boxes, end the preparation, render, and read the
// pixels while still inside the frame callback. The velocity pass needs the matrix of the frame
// before, so one frame alone would show no motion.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class OvVelocityRendererGl : public GlRenderFixture
{
protected:
    void SetUp() override
    {
        const float green[3] = {0.0f, 1.0f, 0.0f};
        SetUpGl("velocity pass test", kWidth, kHeight, "Materials.Test.Green", green);
        OvAddRenderPassLinks(gRenderDevice.links);
        WriteShader(OvVelocityRenderer::kShaderName, render_test::ContentShader("Special/Motion.fx"));
        for (const char* name : {"Contrast", "Copy", "PixelMotionBlur"})
            WriteShader(std::string("Shaders.PostProcess.") + name, render_test::ContentShader(std::string("PostProcess/") + name + ".fx"));
        // The records written above cover contrast, copy and pixel motion blur, and the effects
        // switched off here are of other kinds. These settings are global, so TearDown turns them
        // on again for the tests that follow.
        gRenderDevice.bloomMode = 0;
        gRenderDevice.refraction = 0;
        gRenderDevice.filmGrain = 0;
        gRenderDevice.depthOfField = 0;
        gRenderDevice.motionBlurMode = 2;
    }
    void TearDown() override
    {
        // Post-processing targets and world items are let go while the device still exists; the
        // base class takes it down last.
        OvPostProcess::Release();
        gWorldRenderer.FreeItems();
        gRenderDevice.bloomMode = 1;
        gRenderDevice.refraction = 1;
        gRenderDevice.filmGrain = 1;
        gRenderDevice.depthOfField = 1;
        GlRenderFixture::TearDown();
    }

    // Maps clip space, -1 to 1, to pixels with y turned over, because rows count downwards: clip
    // (0, 0) lands on (160, 120), and clip y = 1 on row 0.
    static void Pixel(const OvCamera& camera, const OvVector3& point, int& x, int& y)
    {
        const OvVector3 clip = OvTransformCoord(point, camera.viewProjection);
        x = int((clip.x * 0.5f + 0.5f) * kWidth);
        y = int((0.5f - clip.y * 0.5f) * kHeight);
    }

    // One box draw: model and actor at `place`.
    struct Box
    {
        // Two matrices take turns, so last frame's stays intact while the new one is written. The
        // model points into this array, so a Box must stay where it is and not be copied.
        OvMatrix matrices[2];
        int current = 0;
        OvBaseModel model;
        OvModelActor actor;

        void MoveTo(const OvVector3& at)
        {
            current ^= 1;
            matrices[current] = OvMatrix::Identity();
            matrices[current].SetTranslation(at);
            // On the first move there is no earlier matrix, so the new one serves as both and the
            // box counts as motionless.
            model.previousMatrix = model.currentMatrix ? model.currentMatrix : &matrices[current];
            model.currentMatrix = &matrices[current];
            model.sphereCentre = actor.boundsCentre = at;
            model.sphereRadius = actor.boundsRadius = 0.9f;
        }
    };
};

TEST_F(OvVelocityRendererGl, MovingBoxLeavesItsFactorOnlyWhereItIs)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(OvPostProcess::Init());
    ASSERT_NE(OvPostProcess::velocityTarget, nullptr) << "llvmpipe renders into two-channel float targets";
    // Checked before drawing: if the pass declined to run, the pixel checks below would fail
    // without saying why.
    ASSERT_TRUE(gVelocityRenderer.ShouldRun());
    OvMesh* mesh = gMeshManager.defaultMesh;
    OvMaterial* material = gMaterialManager.GetMaterial("Materials.Test.Green", false, false);
    ASSERT_NE(material, nullptr);
    const OvCamera camera = WindowCamera();

    Box moving, still;
    moving.actor.motionBlur = 1;
    moving.actor.motionBlurFactor = 1.0f;
    still.actor.motionBlur = 0;
    still.actor.motionBlurFactor = 1.0f;  // switched off: no factor written
    // Moved just once, so its previous and current matrices are the same in both frames.
    still.MoveTo({0.0f, -1.2f, 5.0f});
    const OvVector3 from{-1.5f, 0.6f, 5.0f}, to{1.5f, 0.6f, 5.0f};

    std::vector<uint8_t> velocity, scene;
    auto frame = [&](const OvVector3& at) {
        moving.MoveTo(at);
        gRenderDevice.clearColor = 0xFF000000u;
        // Runs inside RenderFrame. An ASSERT that fails in here leaves just this callback and not
        // the test, which is why the size of the image is checked again after both frames.
        gRenderDevice.renderCallback = [&] {
            gWorldRenderer.BeginView(&camera);
            for (Box* box : {&moving, &still})
                ASSERT_NE(gWorldRenderer.Submit(material, &box->actor, &box->model, mesh, 0, box->model.currentMatrix,
                                                &camera),
                          nullptr);
            gWorldRenderer.EndPrepare();
            gWorldRenderer.Render(nullptr);
            ASSERT_TRUE(Device().ReadPixels(OvPostProcess::velocityTarget->surfaces[0], gpu::Rect{0, 0, kWidth, kHeight},
                                            &velocity));
            ASSERT_TRUE(Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, kWidth, kHeight}, &scene));
        };
        gRenderDevice.RenderFrame();
    };
    // Each frame overwrites the two images, so the checks see the second frame alone; the first is
    // there to give the box its earlier position.
    frame(from);
    frame(to);
    ASSERT_EQ(velocity.size(), size_t(kWidth * kHeight * 4));

    // B, G, R, A bytes; the float channels clamp to 0..1 on the way out.
    auto at = [&](const std::vector<uint8_t>& pixels, const OvVector3& point, int channel) {
        int x = 0, y = 0;
        Pixel(camera, point, x, y);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
        // A point off the screen has already failed the check above, but that check does not stop
        // the lambda, so clamping keeps the index inside the image.
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return int(pixels[size_t((y * kWidth + x) * 4 + channel)]);
    };
    constexpr int kBlue = 0, kGreen = 1, kRed = 2;
    EXPECT_EQ(at(velocity, to, kGreen), 255) << "the moving box's factor where it is now";
    EXPECT_EQ(at(velocity, to, kRed), 255) << "its view depth (5) clamps to 1";
    EXPECT_EQ(at(velocity, from, kGreen), 0) << "nothing left where it was";
    EXPECT_EQ(at(velocity, from, kRed), 0);
    EXPECT_EQ(at(velocity, still.actor.boundsCentre, kGreen), 0) << "an actor that does not blur";
    EXPECT_EQ(at(velocity, still.actor.boundsCentre, kRed), 255) << "still leaves its depth";
    EXPECT_EQ(at(velocity, {0.0f, 1.8f, 5.0f}, kRed), 0) << "nothing drawn";
    EXPECT_EQ(at(velocity, to, kBlue), 0);
    // Counts pixels with a factor at all, every fourth byte starting from green. The bounds are
    // 200 and 320 * 240 / 8 = 9600, so neither an almost empty target nor one filled far beyond
    // the box would pass.
    int greenPixels = 0;
    for (size_t i = 0; i < velocity.size(); i += 4)
        greenPixels += velocity[i + 1] > 0;
    EXPECT_GT(greenPixels, 200);
    EXPECT_LT(greenPixels, kWidth * kHeight / 8) << "only the box";
    // The scene went to the back buffer as before.
    EXPECT_EQ(at(scene, to, kGreen), 255);
    EXPECT_EQ(at(scene, from, kGreen), 0);
}
}  // namespace
