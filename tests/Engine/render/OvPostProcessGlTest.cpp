// The post-processing chain on the real OpenGL device (llvmpipe) with the shipped effect files: the
// final pass hands the scene through unchanged, adds the flash colour, masked refraction touches
// only the stencil-marked pixels, and the chain follows a mode change to its new size.

#include "Engine/render/OvPostProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/render/OvRenderTarget.h"
#include "tests/Engine/render/GlRenderFixture.h"

namespace gpu = platform::gpu;

namespace
{

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Stripes across and down, so that any shift of the picture changes pixels.
constexpr const char* kPatternEffect = R"(
@common
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
void main() { gl_Position = korvPixelToClip(Position); }
@fragment
void main() {
    korvOutput(vec4(fract(gl_FragCoord.x / 37.0), fract(gl_FragCoord.y / 23.0), 0.25, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1
)";

std::string ShippedEffect(const std::string& name)
{
    const char* source = std::getenv("KORV_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/content/Shaders/PostProcess/" + name + ".fx");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OvPostProcessGl : public GlRenderFixture
{
protected:
    void SetUp() override
    {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        SetUpGl("post-processing test", kWidth, kHeight, "Materials.Test.White", white);
        for (const char* name : {"Contrast", "Copy", "Refraction", "RadialBlur", "FilmGrain", "Bloom", "Monochrome", "Wave", "Wave2",
                                 "PixelMotionBlur", "DoF"})
        {
            const std::string text = ShippedEffect(name);
            ASSERT_FALSE(text.empty()) << name;
            WriteShader(std::string("Shaders.PostProcess.") + name, text);
        }
        WriteShader("Shaders.Test.Pattern", kPatternEffect);
        // Red 0 everywhere: the refraction shifts the picture to the left by its whole strength.
        WriteTexture("Textures.Distortion.Distortion1", TextureRecord(render_test::MakeImage(64, 64, 1), 2, true));
        SetSwitches(0, 0, 0, 0);
    }
    void TearDown() override
    {
        OvPostProcess::Release();
        for (float& c : OvPostProcess::flashColor)
            c = 0.0f;
        SetSwitches(1, 2, 1, 1);
        gRenderDevice.depthOfField = 1;
        gRenderDevice.refractionOverride = 0;
        gRenderDevice.dofFocalDistance = 10.0f;
        GlRenderFixture::TearDown();
    }

    static void SetSwitches(int32_t bloom, int32_t motionBlur, uint8_t refraction, uint8_t filmGrain)
    {
        gRenderDevice.bloomMode = bloom;
        gRenderDevice.motionBlurMode = motionBlur;
        gRenderDevice.refraction = refraction;
        gRenderDevice.filmGrain = filmGrain;
        gRenderDevice.depthOfField = 0;
    }

    // The stripes into the scene target, with the stencil marked inside `marked` (when not empty).
    // Returns the scene as drawn.
    std::vector<uint8_t> DrawScene(const gpu::Rect& marked = {})
    {
        OvPostProcess::Begin();
        EXPECT_EQ(gRenderDevice.GetRenderTarget(), OvPostProcess::sceneTarget->surfaces[0]);
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        OvShader* pattern = gShaderManager.GetShader("Shaders.Test.Pattern", false, false);
        EXPECT_NE(pattern, nullptr);
        if (pattern)
        {
            pattern->Begin(0);
            pattern->BeginPass(0);
            DrawPixelQuad(OvPostProcess::fullQuad);
            pattern->EndPass();
            pattern->End();
        }
        if (marked.Width() > 0)
        {
            gRenderDevice.SetScissor(marked);
            gRenderDevice.Clear(false, 0, false, 1.0f, true, 1);
            gRenderDevice.DisableScissor();
        }
        OvPostProcess::End();
        return Read(OvPostProcess::sceneTarget->surfaces[0]);
    }

    std::vector<uint8_t> Read(gpu::SurfaceHandle surface)
    {
        int width = 0, height = 0;
        Device().SurfaceSize(surface, &width, &height);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(Device().ReadPixels(surface, gpu::Rect{0, 0, width, height}, &pixels));
        return pixels;
    }
    std::vector<uint8_t> RenderToBackBuffer()
    {
        OvPostProcess::Render();
        return Read(Device().BackBuffer());
    }

    // The largest difference of one channel, B, G and R only.
    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from, size_t to)
    {
        int worst = 0;
        for (size_t i = from; i < to && i < a.size() && i < b.size(); ++i)
            if (i % 4 != 3)
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return worst;
    }
};

TEST_F(OvPostProcessGl, EverySwitchOffHandsTheSceneThroughAndAddsTheFlashColour)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    ASSERT_TRUE(OvPostProcess::effects.IsEmpty());
    ASSERT_NE(OvPostProcess::contrastShader, nullptr);

    const std::vector<uint8_t> scene = DrawScene();
    ASSERT_EQ(scene.size(), size_t(kWidth) * kHeight * 4);
    std::vector<uint8_t> screen = RenderToBackBuffer();
    ASSERT_EQ(screen.size(), scene.size());
    EXPECT_LE(MaxDifference(scene, screen, 0, scene.size()), 1);

    // The flash adds its colour weighted by its strength (alpha): a faded-out flash whose colour is
    // still set, as the pickup flash leaves it, must leave the scene untouched.
    struct FlashCase
    {
        float red, green, strength;
        int addedRed, addedGreen;
    };
    const FlashCase cases[] = {
        {0.2f, 0.0f, 1.0f, 51, 0},
        {0.4f, 0.0f, 0.5f, 51, 0},
        {1.0f, 1.0f, 0.0f, 0, 0},
    };
    for (const FlashCase& flash : cases)
    {
        SCOPED_TRACE(testing::Message() << "flash " << flash.red << " " << flash.green << " x " << flash.strength);
        OvPostProcess::flashColor[0] = flash.red;
        OvPostProcess::flashColor[1] = flash.green;
        OvPostProcess::flashColor[3] = flash.strength;
        DrawScene();
        screen = RenderToBackBuffer();
        for (size_t i = 0; i < scene.size(); i += 4)
        {
            ASSERT_NEAR(screen[i + 2], std::min(255, scene[i + 2] + flash.addedRed), 1) << "pixel " << i / 4;
            ASSERT_NEAR(screen[i + 1], std::min(255, scene[i + 1] + flash.addedGreen), 1) << "pixel " << i / 4;
        }
    }
}

// With and without multisampling: the refraction target shares the depth-stencil surface the scene
// was marked in, so it sees the marks either way.
TEST_F(OvPostProcessGl, MaskedRefractionChangesOnlyTheMarkedPixels)
{
    ASSERT_TRUE(StartGl());
    SetSwitches(0, 0, 1, 0);
    for (int32_t samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        gRenderDevice.refractionOverride = 0;
        ASSERT_TRUE(gRenderDevice.ChangeMode(kWidth, kHeight, samples, 0, false, 1));
        ASSERT_EQ(gRenderDevice.multisampleType, samples);
        ASSERT_TRUE(OvPostProcess::Reinitialize());
        ASSERT_EQ(OvPostProcess::effects.Count(), 1);
        ASSERT_EQ(OvPostProcess::refractionTarget->multisampleType, samples);
        const float strength = 0.05f, speed = 0.0f;
        gShaderManager.SetShared("RefractionStrength", &strength, 1);
        gShaderManager.SetShared("RefractionSpeed", &speed, 1);

        const gpu::Rect marked{0, 80, kWidth, 160};  // the middle third of the rows
        const std::vector<uint8_t> scene = DrawScene(marked);
        const std::vector<uint8_t> screen = RenderToBackBuffer();
        ASSERT_EQ(screen.size(), scene.size());
        const size_t row = size_t(kWidth) * 4;
        EXPECT_LE(MaxDifference(scene, screen, 0, 80 * row), 1) << "rows above the marks";
        EXPECT_LE(MaxDifference(scene, screen, 160 * row, scene.size()), 1) << "rows below the marks";
        EXPECT_GT(MaxDifference(scene, screen, 80 * row, 160 * row), 40) << "the marked rows";

        // Overridden, the refraction covers the whole picture.
        gRenderDevice.refractionOverride = 1;
        DrawScene(marked);
        EXPECT_GT(MaxDifference(scene, RenderToBackBuffer(), 0, 80 * row), 40);
    }
}

TEST_F(OvPostProcessGl, TheChainFollowsAModeChangeToItsNewSize)
{
    ASSERT_TRUE(StartGl());
    SetSwitches(1, 1, 0, 1);
    OvAddPostProcessLinks(gRenderDevice.links);  // the device rebuilds the chain itself here
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    ASSERT_EQ(OvPostProcess::effects.Count(), 3);  // bloom, radial blur, grain

    ASSERT_TRUE(gRenderDevice.ChangeMode(256, 192, 0, 0, false, 1));
    ASSERT_TRUE(OvPostProcess::initialized);
    EXPECT_EQ(OvPostProcess::sceneTarget->width, 256);
    EXPECT_EQ(OvPostProcess::halfTarget->width, 128);
    EXPECT_EQ(OvPostProcess::quarterTargetA->height, 48);
    EXPECT_EQ(OvPostProcess::effects.Count(), 3);

    // Every effect leaves a picture: the stripes still show through bloom, blur and grain.
    const std::vector<uint8_t> scene = DrawScene();
    const std::vector<uint8_t> screen = RenderToBackBuffer();
    ASSERT_EQ(screen.size(), size_t(256) * 192 * 4);
    int differing = 0;
    for (size_t i = 0; i < scene.size(); i += 4)
        differing += std::abs(int(screen[i + 1]) - int(scene[i + 1])) > 64 ? 1 : 0;
    EXPECT_LT(differing, 256 * 192 / 10);
}

// The screen pulse's bloom kick reaches the bloom: the same picture comes out brighter under a
// larger bloom scale (handed to the effect with the camera's shared values).
TEST_F(OvPostProcessGl, ALargerBloomScaleBrightensThePicture)
{
    ASSERT_TRUE(StartGl());
    SetSwitches(1, 0, 0, 0);
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    ASSERT_EQ(OvPostProcess::effects.Count(), 1);
    const auto brightness = [this](float scale) {
        gRenderDevice.bloomScale = scale;
        OvCameraTransforms camera;
        gRenderDevice.SetCamera(&camera);
        DrawScene();
        const std::vector<uint8_t> screen = RenderToBackBuffer();
        long total = 0;
        for (size_t i = 0; i < screen.size(); i += 4)
            total += screen[i] + screen[i + 1] + screen[i + 2];
        return total;
    };
    const long plain = brightness(1.0f);
    const long kicked = brightness(9.0f);
    gRenderDevice.bloomScale = 1.0f;
    EXPECT_GT(kicked, plain + plain / 20);
}

// The race's screen effects: monochrome at 0 is grey (and at 1 the picture itself), both waves move
// the picture.
TEST_F(OvPostProcessGl, MonochromeGreysByItsParameterAndTheWavesDistort)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(OvPostProcess::Reinitialize());
    OvPostProcessEffect* effect = OvPostProcess::NewEffect("Shaders.PostProcess.Monochrome");
    ASSERT_NE(effect->shader, nullptr);
    for (int32_t stage : {0, 1})
        effect->samplerFilter[stage] = 2, effect->samplerAddress[stage] = 1;

    effect->param = 0.0f;
    const std::vector<uint8_t> scene = DrawScene();
    std::vector<uint8_t> screen = RenderToBackBuffer();
    ASSERT_EQ(screen.size(), scene.size());
    int colouredBefore = 0;
    for (size_t i = 0; i < screen.size(); i += 4)
    {
        ASSERT_NEAR(screen[i], screen[i + 1], 1) << "pixel " << i / 4;
        ASSERT_NEAR(screen[i + 1], screen[i + 2], 1) << "pixel " << i / 4;
        colouredBefore += std::abs(int(scene[i]) - int(scene[i + 2])) > 8 ? 1 : 0;
    }
    EXPECT_GT(colouredBefore, 0);

    effect->param = 1.0f;
    DrawScene();
    EXPECT_LE(MaxDifference(scene, RenderToBackBuffer(), 0, scene.size()), 2);

    for (const char* wave : {"Shaders.PostProcess.Wave", "Shaders.PostProcess.Wave2"})
    {
        SCOPED_TRACE(wave);
        OvPostProcess::ClearEffects();
        OvPostProcessEffect* distortion = OvPostProcess::NewEffect(wave);
        ASSERT_NE(distortion->shader, nullptr);
        distortion->samplerFilter[0] = 2, distortion->samplerAddress[0] = 1;
        const float elapsed = 1.3f;
        gShaderManager.SetShared("ElapsedTime", &elapsed, 1);
        DrawScene();
        EXPECT_GT(MaxDifference(scene, RenderToBackBuffer(), 0, scene.size()), 40);
    }
}

}  // namespace

// What the velocity pass writes (red the view depth, green the actor's blur factor) is what both
// effects read. The stripes stand at view depth 1 (red 1); the past view-projection moves them a
// tenth of the screen across, so the blur streaks them; green 0 keeps them sharp. Depth of field
// blurs them only away from the focal distance, and never where nothing was drawn (red 0).
TEST_F(OvPostProcessGl, PerPixelBlurAndDepthOfFieldReadTheVelocityPassEncoding)
{
    ASSERT_TRUE(StartGl());
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    // Row vectors: x' = x + 0.1 z and w' = z, so a point at depth 1 was 0.1 further right.
    const float shifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0.1f, 0, 0, 1, 0, 0, 0, 0};
    auto fillVelocity = [](uint32_t argb) {
        const gpu::SurfaceHandle previous = gRenderDevice.GetRenderTarget();
        OvPostProcess::velocityTarget->SetAsTarget(0, 0);
        gRenderDevice.Clear(true, argb, false, 1.0f, false, 0);
        gRenderDevice.RestoreRenderTarget(previous);
    };
    struct Case
    {
        const char* what;
        int32_t motionBlur;
        uint8_t depthOfField;
        float focalDistance;
        uint32_t velocity;  // A R G B: red the depth, green the factor
        bool changes;
    };
    const Case cases[] = {
        {"blur over a moving wall", 2, 0, 10.0f, 0x00FFFF00u, true},
        {"blur over an actor that does not blur", 2, 0, 10.0f, 0x00FF0000u, false},
        {"blur where nothing was drawn", 2, 0, 10.0f, 0x00000000u, false},
        {"depth of field out of focus", 0, 1, 500.0f, 0x00FF0000u, true},
        {"depth of field in focus", 0, 1, 1.0f, 0x00FF0000u, false},
        {"depth of field where nothing was drawn", 0, 1, 500.0f, 0x00000000u, false},
    };
    // A strength well past the longest streak, whatever the test's frame time.
    float strength = 10.0f;
    gRenderDevice.pixelMotionBlur = &strength;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OvPostProcess::Release();
        SetSwitches(0, c.motionBlur, 0, 0);
        gRenderDevice.depthOfField = c.depthOfField;
        gRenderDevice.dofFocalDistance = c.focalDistance;
        ASSERT_TRUE(OvPostProcess::Init());
        ASSERT_NE(OvPostProcess::velocityTarget, nullptr);
        ASSERT_EQ(OvPostProcess::effects.Count(), 1);
        gShaderManager.SetShared("Projection", projection, 16);
        gShaderManager.SetShared("InvViewMulPrevViewProj", shifted, 16);
        const std::vector<uint8_t> scene = DrawScene();
        fillVelocity(c.velocity);
        const std::vector<uint8_t> screen = RenderToBackBuffer();
        ASSERT_EQ(screen.size(), scene.size());
        // Away from the edges, where taps clamp.
        const size_t from = size_t(kWidth) * 4 * 20, to = scene.size() - from;
        if (c.changes)
            EXPECT_GT(MaxDifference(scene, screen, from, to), 40);
        else
            EXPECT_LE(MaxDifference(scene, screen, from, to), 1);
    }
    gRenderDevice.pixelMotionBlur = nullptr;
}
