// The sky-box pass on a recording device: its quad, the cube on stage 4 drawn as one strip, the
// camera restored after, and nothing drawn without a material.

#include "Engine/render/OvSkyBoxRenderer.h"

#include <gtest/gtest.h>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvPostProcess.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace
{

// Starts a device that records its calls, draws the sky box once with a material and once without,
// and judges the result by the recorded call names and by the matrices left in the shared shader
// block. The sky box shader record has to exist before Start and Initialize. TearDown shuts the
// sky box down first because its quad is a buffer of the device that the base class then takes
// down.
class SkyBoxRendererTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        WriteShader("Shaders.Default.SkyBox", kPlainEffect);
    }
    void TearDown() override
    {
        gSkyBoxRenderer.Shutdown();
        RenderFixture::TearDown();
    }
    static OvMatrix Shared(const char* name)
    {
        OvMatrix m;
        EXPECT_TRUE(gShaderManager.GetShared(name, &m.m[0][0], 16));
        return m;
    }
};

TEST_F(SkyBoxRendererTest, TheCubeQuadDrawsWithTheSkysProjectionAndRestoresTheCamera)
{
    ASSERT_TRUE(Start(800, 600));
    ASSERT_TRUE(gSkyBoxRenderer.Initialize());
    ASSERT_TRUE(gSkyBoxRenderer.quad);
    ASSERT_NE(gSkyBoxRenderer.shader, nullptr);
    EXPECT_EQ(Device().BufferSize(gSkyBoxRenderer.quad), size_t(OvPostProcess::kSkyQuadBytes));

    OvCamera camera;
    camera.position = {10.0f, 2.0f, -3.0f};
    camera.direction = {0.0f, 0.0f, 1.0f};
    camera.SetProjection(1.0f, 1.0f, 100.0f, 4.0f / 3.0f);
    camera.Update();
    OvMaterial sky;
    sky.textures[4] = gTextureManager.GetTexture("MapEditor.Textures.DefaultWhite1x1", false, 0, true);

    // Drops the calls recorded during start-up and set-up, so the counts below cover this one
    // Render.
    recording->ClearCalls();
    gSkyBoxRenderer.Render(&sky, camera);
    EXPECT_EQ(recording->Count("Draw TriangleStrip 4"), 1);
    EXPECT_GT(recording->Count("Texture 4 "), 0);

    // Afterwards the camera's own matrices and eye are back.
    const OvMatrix seenProjection = Shared("Projection");
    const OvMatrix seenView = Shared("ViewMatrix");
    float seenEye[4] = {};
    ASSERT_TRUE(gShaderManager.GetShared("CameraPosition", seenEye, 4));
    EXPECT_FLOAT_EQ(seenProjection.m[0][0], camera.projection.m[0][0]);
    // This is the view's translation along x. With the eye at x = 10 it is not zero, so a sky view
    // left at the origin would show.
    EXPECT_FLOAT_EQ(seenView.m[3][0], camera.view.m[3][0]);
    EXPECT_FLOAT_EQ(seenEye[0], 10.0f);

    // No material, nothing drawn.
    recording->ClearCalls();
    gSkyBoxRenderer.Render(nullptr, camera);
    gSkyBoxRenderer.RenderMesh(nullptr, camera, 1.0f);
    // The trailing blank makes the text match a draw of whatever shape or vertex count.
    EXPECT_EQ(recording->Count("Draw "), 0);
}

}  // namespace
