// The post-processing chain on a recording device: which effects and targets the switches build,
// the ping-pong order of targets and stages, the shared parameters and the masked refraction.

#include "Engine/render/OvPostProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvRenderTarget.h"
#include "tests/Engine/render/OvRecordFixture.h"
#include "tests/Engine/render/RenderTestSupport.h"

namespace
{

// Every post shader reads the chain's parameters; `passes` passes.
std::string PostEffect(int passes)
{
    // Every shader in these tests shares this source, so each declares all the uniforms and
    // Parameter can look up any of them on any shader. filterTaps is twelve vec4, which is why the
    // depth of field test reads 48 floats.
    std::string text = R"(
@sampler Scene 0
@common
uniform sampler2D Scene;
uniform float PPParam;
uniform float Brightness;
uniform float Contrast;
uniform vec4 FlashColor;
uniform vec4 filterTaps[12];
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
void main() { gl_Position = korvPixelToClip(Position); }
@fragment
void main() { korvOutput(texture(Scene, vec2(0.5)) * PPParam); }
@technique Default
)";
    // The text above ends with the technique line, so passes are simply appended to it: three
    // passes give three bare "@pass" lines.
    for (int p = 0; p < passes; ++p)
        text += "@pass\n";
    return text;
}

// Short names only: SetUp puts "Shaders.PostProcess." in front, and ChainNames cuts names back to
// the part after the last dot.
const char* const kPostShaders[] = {"Contrast", "Copy", "Bloom", "RadialBlur", "PixelMotionBlur", "Refraction", "DoF",
                                    "FilmGrain"};

// Drives the chain on a device that logs each call as a line of text. A test calls Build, clears
// the log, runs Render and then reads the log back through the helpers below. The chain, the
// device settings and the managers are globals, so whatever a test sets must be put back before
// the next one.
class PostProcessTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Other suites leave the strength pointing at their own storage.
        gRenderDevice.pixelMotionBlur = nullptr;
        // Bloom gets three passes and the others one. The ping-pong test counts its draws on that
        // basis.
        for (const char* name : kPostShaders)
            WriteShader(std::string("Shaders.PostProcess.") + name, PostEffect(std::string(name) == "Bloom" ? 3 : 1));
        // Width and height differ so that a swap of the two would show in the tile size.
        WriteGrainMaterial(64, 32);
    }

    // The film-grain material over its own shader and a grain texture of that size.
    void WriteGrainMaterial(int32_t grainWidth, int32_t grainHeight)
    {
        WriteShader("Shaders.Test.Grain", PostEffect(1));
        WriteTexture("Textures.Distortion.FilmGrain",
                     TextureRecord(render_test::MakeImage(grainWidth, grainHeight, 1), 2, true));
        OvMaterialRecord grain;
        grain.shaderName = "Shaders.Test.Grain";
        grain.textureNames[0] = "Textures.Distortion.FilmGrain";
        grain.animationMode = 1;  // scroll: the matrix moves with the time
        // With scroll animation this is the speed across: after 2 seconds the texture matrix has
        // moved by 1.0.
        grain.animation[0] = 0.5f;
        WriteFile("Materials.Distortion.FilmGrain", "material",
                  OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, grain); }));
    }
    void TearDown() override
    {
        // The chain goes first, while the shaders, materials and device it uses are still there.
        OvPostProcess::Release();
        // These globals outlive the test, so the switches that Build changed go back to fixed
        // values here.
        gRenderDevice.bloomMode = 1;
        gRenderDevice.motionBlurMode = 2;
        gRenderDevice.refraction = 1;
        gRenderDevice.refractionOverride = 0;
        gRenderDevice.depthOfField = 1;
        gRenderDevice.filmGrain = 1;
        gRenderDevice.motionBlurBoost = 1.0f;
        for (float& c : OvPostProcess::flashColor)
            c = 0.0f;
        gMaterialManager.ReleaseAll(true);
        // Build lent the manager a raw pointer to this fixture's files, which it must not keep
        // once the fixture is gone.
        gMaterialManager.fileSystem = nullptr;
        RenderFixture::TearDown();
    }

    // Filled by position, so the order of the fields matters: {1, 1, 0, 0, 0, 0} is bloom mode 1
    // with motion blur mode 1 and everything else off.
    struct Switches
    {
        int32_t bloomMode, motionBlurMode;
        uint8_t refraction, depthOfField, filmGrain, g16r16f;
    };
    // Starts the device and builds the chain for one set of switches. The switches must be set
    // before Reinitialize, which picks effects and targets from them. The ASSERT macros require a
    // void return, and a failure leaves only this function, not the calling test.
    void Build(const Switches& s, int32_t width = 1024, int32_t height = 768)
    {
        gRenderDevice.bloomMode = s.bloomMode;
        gRenderDevice.motionBlurMode = s.motionBlurMode;
        gRenderDevice.refraction = s.refraction;
        gRenderDevice.depthOfField = s.depthOfField;
        gRenderDevice.filmGrain = s.filmGrain;
        ASSERT_TRUE(Start(width, height));
        // Must come before Reinitialize, which loads the film-grain material through this manager.
        gMaterialManager.fileSystem = files.get();
        // Set after Start, so that the test's value is the one the chain sees, whatever starting
        // the device left there.
        gRenderDevice.supportsG16R16FTarget = s.g16r16f;
        ASSERT_TRUE(OvPostProcess::Reinitialize());
    }

    std::vector<std::string> ChainNames()
    {
        std::vector<std::string> names;
        for (OvPostProcessEffect* effect : OvPostProcess::effects)
        {
            std::string name = effect->shader ? effect->shader->name.Text() : "<none>";
            names.push_back(name.substr(name.rfind('.') + 1));
        }
        return names;
    }

    static OvShader* Shader(const char* name)
    {
        return gShaderManager.GetShader(std::string("Shaders.PostProcess.").append(name).c_str(), false, true);
    }

    // Reads `count` floats of a shader parameter back from the device and returns the one at
    // `index`, which must be below `count`. For a vec4 array, index 1 is the y of the first
    // element.
    float Parameter(OvShader* shader, const char* name, int count = 1, int index = 0)
    {
        // -99 is a value no test expects, so a parameter that is missing or was not filled in
        // fails the caller's comparison as well.
        std::vector<float> values(size_t(count), -99.0f);
        const int parameter = Device().FindParameter(shader->effect, name);
        EXPECT_GE(parameter, 0) << name;
        if (parameter >= 0)
            Device().GetFloats(shader->effect, parameter, values.data(), count);
        return values[size_t(index)];
    }

    static float Shared(const char* name)
    {
        float value = -99.0f;
        EXPECT_TRUE(gShaderManager.GetShared(name, &value, 1)) << name;
        return value;
    }

    // The first surface of "Targets" before each draw, in draw order.
    std::vector<std::string> TargetsPerDraw() const
    {
        // Replays the log: a target stays current until the next "Targets" line, and each draw
        // notes the current one. A draw with no "Targets" line before it since the log was cleared
        // yields an empty string.
        std::vector<std::string> out;
        std::string targets;
        for (const std::string& call : recording->calls)
        {
            // Takes the word after "Targets ": "Targets 5 6" gives "5". With no second space the
            // length becomes huge and substr stops at the end of the line.
            if (call.rfind("Targets ", 0) == 0)
                targets = call.substr(8, call.find(' ', 8) - 8);
            else if (call.rfind("Draw ", 0) == 0)
                out.push_back(targets);
        }
        return out;
    }
    // The texture on `stage` at each draw.
    std::vector<std::string> StageAtDraws(int stage) const
    {
        std::vector<std::string> out;
        std::string texture;
        // The space after the number keeps stage 1 from also matching stage 10 and up.
        const std::string prefix = "Texture " + std::to_string(stage) + " ";
        for (const std::string& call : recording->calls)
        {
            if (call.rfind(prefix, 0) == 0)
                texture = call.substr(prefix.size());
            else if (call.rfind("Draw ", 0) == 0)
                out.push_back(texture);
        }
        return out;
    }
    // Surface and texture handles are numbered separately: compare Id with "Targets" lines and Tex
    // with "Texture" lines.
    static std::string Id(const OvRenderTarget* target) { return std::to_string(target->surfaces[0].id); }
    static std::string Tex(const OvRenderTarget* target) { return std::to_string(target->texture.id); }
};

// The switches in the same order as in Switches, then the effects expected in drawing order and
// whether a velocity target is expected.
struct ChainCase
{
    const char* label;
    int32_t bloomMode, motionBlurMode;
    uint8_t refraction, depthOfField, filmGrain, g16r16f;
    std::vector<std::string> chain;
    bool velocity;
};

TEST_F(PostProcessTest, SwitchesBuildTheChainInOrderWithItsTargets)
{
    // The second row shows the fallback: without the G16R16F format there is no velocity target,
    // so motion blur mode 2 becomes the radial blur and depth of field drops out. Bloom mode 2
    // adds no bloom effect to the chain.
    const ChainCase cases[] = {
        // The grain effect draws with the film-grain material's own shader ("Shaders.Test.Grain").
        {"all on", 1, 2, 1, 1, 1, 1, {"Bloom", "PixelMotionBlur", "Refraction", "DoF", "Grain"}, true},
        {"no RG16F", 1, 2, 1, 1, 1, 0, {"Bloom", "RadialBlur", "Refraction", "Grain"}, false},
        {"bloom mode 2", 2, 1, 0, 0, 0, 1, {"RadialBlur"}, false},
        {"DoF alone", 0, 0, 0, 1, 0, 1, {"DoF"}, true},
        {"all off", 0, 0, 0, 0, 0, 1, {}, false},
    };
    for (const ChainCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Build({c.bloomMode, c.motionBlurMode, c.refraction, c.depthOfField, c.filmGrain, c.g16r16f});
        EXPECT_EQ(ChainNames(), c.chain);
        EXPECT_EQ(OvPostProcess::velocityTarget != nullptr, c.velocity);
        EXPECT_EQ(OvPostProcess::refractionTarget != nullptr, c.refraction != 0);
        ASSERT_NE(OvPostProcess::sceneTarget, nullptr);
        // The final pass draws with this shader, so it is needed even when the chain is empty.
        EXPECT_NE(OvPostProcess::contrastShader, nullptr);
        // Each case gets a fresh fixture. The closing SetUp is matched by the TearDown that the
        // test framework runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(PostProcessTest, TargetSizesFollowTheBackBuffer)
{
    // A size other than Build's default, so that fixed sizes would be caught: half is 640 x 512
    // and quarter 320 x 256.
    Build({1, 2, 1, 1, 1, 1}, 1280, 1024);
    EXPECT_EQ(OvPostProcess::halfTarget->width, 640);
    EXPECT_EQ(OvPostProcess::halfTarget->height, 512);
    EXPECT_EQ(OvPostProcess::quarterTargetA->width, 320);
    EXPECT_EQ(OvPostProcess::quarterTargetB->height, 256);
    EXPECT_EQ(OvPostProcess::fullTargetA->width, 1280);
    EXPECT_EQ(OvPostProcess::velocityTarget->format, platform::gpu::Format::G16R16F);
    EXPECT_EQ(OvPostProcess::velocityTarget->multisampleType, 0);

    OvPostProcess::Release();
    EXPECT_EQ(OvPostProcess::sceneTarget, nullptr);
    EXPECT_TRUE(OvPostProcess::effects.IsEmpty());
    EXPECT_EQ(OvPostProcess::radialBlurStrength, 0.0f);
}

TEST(PostProcessMotionBlur, FactorFollowsTheUnclampedFrameTime)
{
    // At 33.3 ms the strength is scaled by about 0.45: 0.05 becomes 0.0225. The boost multiplies
    // the result, so 2 gives 0.045.
    EXPECT_NEAR(OvPostProcess::MotionBlurFactor(0.05f, 1.0f, 0.0333f), 0.0225f, 1e-4f);
    EXPECT_NEAR(OvPostProcess::MotionBlurFactor(0.05f, 2.0f, 0.0333f), 0.045f, 2e-4f);
    // No measured time yet: the plain strength.
    EXPECT_FLOAT_EQ(OvPostProcess::MotionBlurFactor(0.05f, 1.0f, 0.0f), 0.05f);
}

TEST_F(PostProcessTest, PingPongWritesEachPassAndBindsItsResult)
{
    // Bloom (3 passes: half, quarter, full) then radial blur (1 pass).
    Build({1, 1, 0, 0, 0, 0});
    ASSERT_EQ(ChainNames(), (std::vector<std::string>{"Bloom", "RadialBlur"}));
    // Taken before Render, as the target current at that moment is where the final pass has to
    // draw.
    const std::string backBuffer = std::to_string(gRenderDevice.GetRenderTarget().id);
    // Drops the calls made while building, so the draws counted below are those of Render alone.
    recording->ClearCalls();
    OvPostProcess::Render();

    const auto targets = TargetsPerDraw();
    const auto stage0 = StageAtDraws(0);
    const auto stage1 = StageAtDraws(1);
    ASSERT_EQ(targets.size(), 5u);  // 3 bloom + 1 blur + final
    EXPECT_EQ(targets[0], Id(OvPostProcess::halfTarget));
    EXPECT_EQ(targets[1], Id(OvPostProcess::quarterTargetA));
    EXPECT_EQ(targets[2], Id(OvPostProcess::fullTargetA));
    EXPECT_EQ(targets[3], Id(OvPostProcess::fullTargetB));  // the full pair swapped
    EXPECT_EQ(targets[4], backBuffer);

    const std::string scene = Tex(OvPostProcess::sceneTarget);
    // Each draw reads on stage 0 what the draw before it wrote. The blur therefore reads full
    // target A while writing B, since a target cannot be read and written in the same draw.
    EXPECT_EQ(stage0[0], scene);
    EXPECT_EQ(stage0[1], Tex(OvPostProcess::halfTarget));
    EXPECT_EQ(stage0[2], Tex(OvPostProcess::quarterTargetA));
    EXPECT_EQ(stage0[3], Tex(OvPostProcess::fullTargetA));
    EXPECT_EQ(stage0[4], Tex(OvPostProcess::fullTargetB));
    // Stage 1 keeps the scene through the bloom and becomes its result only at its end.
    EXPECT_EQ(stage1[0], scene);
    EXPECT_EQ(stage1[2], scene);
    EXPECT_EQ(stage1[3], Tex(OvPostProcess::fullTargetA));
    EXPECT_EQ(stage1[4], Tex(OvPostProcess::fullTargetB));
}

TEST_F(PostProcessTest, AllOffCopiesTheSceneThroughTheFinalPass)
{
    Build({0, 0, 0, 0, 0, 1});
    gRenderDevice.brightness = 0.25f;
    gRenderDevice.contrast = 0.5f;
    OvPostProcess::flashColor[0] = 1.0f;
    const std::string backBuffer = std::to_string(gRenderDevice.GetRenderTarget().id);
    recording->ClearCalls();
    OvPostProcess::Render();
    // With no effects there is a single draw, straight from the scene texture to the back buffer.
    EXPECT_EQ(TargetsPerDraw(), std::vector<std::string>{backBuffer});
    EXPECT_EQ(StageAtDraws(0), std::vector<std::string>{Tex(OvPostProcess::sceneTarget)});
    EXPECT_FLOAT_EQ(Parameter(OvPostProcess::contrastShader, "Brightness"), 0.25f);
    EXPECT_FLOAT_EQ(Parameter(OvPostProcess::contrastShader, "Contrast"), 0.5f);
    EXPECT_FLOAT_EQ(Parameter(OvPostProcess::contrastShader, "FlashColor", 4, 0), 1.0f);
    // This fixture's TearDown does not reset these two, so the test does.
    gRenderDevice.brightness = 0.0f;
    gRenderDevice.contrast = 0.0f;
}

TEST_F(PostProcessTest, StagesAndSharedParametersPerSwitchSet)
{
    Build({0, 2, 1, 1, 1, 1});
    float strength = 0.05f;
    // Points at a local variable, so it is cleared again right after Render, before the local goes
    // out of scope.
    gRenderDevice.pixelMotionBlur = &strength;
    gRenderDevice.motionBlurBoost = 2.0f;
    OvPostProcess::radialBlurStrength = 0.75f;
    gRenderDevice.dofRange = 100.0f;
    // Strength 0.05, boost 2 and this frame time are the inputs of the second MotionBlurFactor
    // check, hence the same 0.045 below.
    OvTimer::Get().rawFrameTimeF = 0.0333f;
    OvTimer::Get().totalTimeF = 2.0f;
    recording->ClearCalls();
    OvPostProcess::Render();
    gRenderDevice.pixelMotionBlur = nullptr;
    OvTimer::Get().totalTimeF = 0.0f;

    auto has = [this](const std::string& call) {
        return std::find(recording->calls.begin(), recording->calls.end(), call) != recording->calls.end();
    };
    EXPECT_TRUE(has("Texture 7 " + Tex(OvPostProcess::velocityTarget)));
    EXPECT_GT(recording->Count("Texture 4 "), 0);
    EXPECT_TRUE(has("Texture 6 " + std::to_string(OvPostProcess::filmGrainTexture->texture.id)));
    // The grain effect draws with the material's shader, whose texture matrix moved with the time.
    ASSERT_NE(OvPostProcess::filmGrainMaterial, nullptr);
    OvPostProcessEffect* grain = nullptr;
    // Leaves the last effect of the chain in `grain`; film grain comes last when it is switched
    // on.
    for (OvPostProcessEffect* effect : OvPostProcess::effects)
        grain = effect;
    EXPECT_EQ(grain->shader, OvPostProcess::filmGrainMaterial->shader);
    EXPECT_EQ(grain->shader->name, OvString("Shaders.Test.Grain"));
    float matrix[16] = {};
    ASSERT_TRUE(gShaderManager.GetShared("TextureAnimation", matrix, 16));
    EXPECT_FLOAT_EQ(matrix[12], 0.5f * 2.0f);  // scrolled for the timer's 2 seconds

    EXPECT_NEAR(Shared("PixelMotionBlurFactor"), 0.045f, 2e-4f);
    EXPECT_FLOAT_EQ(Shared("RadialBlurStrength"), 0.75f);
    // The shader does not get the range itself: 100 arrives as 0.02.
    EXPECT_FLOAT_EQ(Shared("FocalRange"), 0.02f);
    EXPECT_FLOAT_EQ(Shared("MaxCoC"), gRenderDevice.dofMaxBlur);
    OvShader* dof = Shader("DoF");
    // Tap offsets are given in pixels and divided by the back buffer size to become texture
    // coordinates, x by the width of 1024 and y by the height of 768.
    EXPECT_FLOAT_EQ(Parameter(dof, "filterTaps", 48, 0), -0.326212f / 1024.0f);
    EXPECT_FLOAT_EQ(Parameter(dof, "filterTaps", 48, 1), -0.405805f / 768.0f);
    // The general parameter PPParam carries the grain strength for this effect.
    EXPECT_FLOAT_EQ(Parameter(grain->shader, "PPParam"), gRenderDevice.filmGrainStrength);
    gRenderDevice.dofRange = 200.0f;
    OvTimer::Get().rawFrameTimeF = 0.0f;
}

// The tile is the grain texture's size times the configured stretch: 64 x 32 stretched by 2 and
// 0.5 gives 128 x 16. A stretch of 0 counts as 1, and without the material the tile is 128 x 128.
TEST_F(PostProcessTest, FilmGrainTilesByTheGrainSizeTimesTheStretch)
{
    struct Case
    {
        const char* label;
        bool material;
        float xStretch, yStretch;
        float tileWidth, tileHeight;
    } const cases[] = {
        {"64 x 32 grain", true, 1.0f, 1.0f, 64.0f, 32.0f},
        {"stretched", true, 2.0f, 0.5f, 128.0f, 16.0f},
        {"no material", false, 1.0f, 1.0f, 128.0f, 128.0f},
        {"zero stretch", true, 0.0f, 1.0f, 64.0f, 32.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        *OvConfig::GetFloat("cameras.PostProcess.FilmGrainXStrech", 1.0f) = c.xStretch;
        *OvConfig::GetFloat("cameras.PostProcess.FilmGrainYStrech", 1.0f) = c.yStretch;
        // With its folder gone the material cannot load. The SetUp at the end of the loop writes
        // it again for the next case.
        if (!c.material)
            std::filesystem::remove_all(root / "Materials");
        // The stretch is read while the chain is built, so the config values above have to be
        // written first.
        Build({0, 0, 0, 0, 1, 1}, 1024, 768);
        EXPECT_FLOAT_EQ(OvPostProcess::filmGrainTile[0], c.tileWidth);
        EXPECT_FLOAT_EQ(OvPostProcess::filmGrainTile[1], c.tileHeight);
        TearDown();
        SetUp();
    }
    *OvConfig::GetFloat("cameras.PostProcess.FilmGrainXStrech", 1.0f) = 1.0f;
    *OvConfig::GetFloat("cameras.PostProcess.FilmGrainYStrech", 1.0f) = 1.0f;

    // Corners top-left, top-right, bottom-left, bottom-right: XYZ, then set 0, then set 1.
    float v[4 * 7] = {};
    // Seven floats a vertex, so corner i starts at v[7 * i], with set 0 at offsets 3 and 4 and set
    // 1 at 5 and 6. Set 0 spans the picture once and set 1 counts tiles, 1024 / 64 = 16 across and
    // 768 / 32 = 24 down. Both are shifted by half a pixel.
    FilmGrainQuadVertices(1024.0f, 768.0f, 64.0f, 32.0f, v);
    EXPECT_FLOAT_EQ(v[0], -1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FLOAT_EQ(v[3], 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(v[7 * 3 + 4], 1.0f + 0.5f / 768.0f);
    EXPECT_FLOAT_EQ(v[5], 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(v[7 + 5], 1024.5f / 64.0f);
    EXPECT_FLOAT_EQ(v[7 * 2 + 6], 768.5f / 32.0f);
}

TEST_F(PostProcessTest, MaskedRefractionTestsTheStencilUnlessOverridden)
{
    for (uint8_t override : {0, 1})
    {
        SCOPED_TRACE(int(override));
        Build({0, 0, 1, 0, 0, 1});
        // Set after the chain is built and still obeyed, because Render looks at it on each call.
        gRenderDevice.refractionOverride = override;
        recording->ClearCalls();
        OvPostProcess::Render();
        const auto targets = TargetsPerDraw();
        if (!override)
        {
            // The test passes only where the stencil equals 1, the value that marks refracting
            // pixels.
            EXPECT_GT(recording->Count("RenderState StencilFunc 3"), 0);  // equal
            EXPECT_GT(recording->Count("RenderState StencilRef 1"), 0);
            // The copy comes first because the masked draw leaves unmarked pixels alone, and they
            // must already hold the picture. Both draws go to the refraction target, which the
            // final pass then reads.
            ASSERT_EQ(targets.size(), 3u);  // copy, refraction, final
            EXPECT_EQ(targets[0], Id(OvPostProcess::refractionTarget));
            EXPECT_EQ(targets[1], Id(OvPostProcess::refractionTarget));
            EXPECT_EQ(StageAtDraws(0)[2], Tex(OvPostProcess::refractionTarget));
        }
        else
        {
            // Overridden, refraction is an ordinary full-screen pass: no stencil test, no copy,
            // and the result goes to the full-size pair.
            EXPECT_EQ(recording->Count("RenderState StencilFunc 3"), 0);
            ASSERT_EQ(targets.size(), 2u);
            EXPECT_EQ(targets[0], Id(OvPostProcess::fullTargetA));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PostProcessTest, BeginAndEndBracketTheSceneTarget)
{
    Build({0, 0, 0, 0, 0, 0});
    const auto before = gRenderDevice.GetRenderTarget();
    OvPostProcess::Begin();
    EXPECT_TRUE(OvPostProcess::inScene);
    EXPECT_EQ(gRenderDevice.GetRenderTarget().id, OvPostProcess::sceneTarget->surfaces[0].id);
    OvPostProcess::End();
    EXPECT_FALSE(OvPostProcess::inScene);
    // End has to give back the target that was current before Begin.
    EXPECT_EQ(gRenderDevice.GetRenderTarget().id, before.id);

    // Once released, the chain must tolerate being called: Begin does not enter the scene and
    // Render draws nothing.
    OvPostProcess::Release();
    recording->ClearCalls();
    OvPostProcess::Begin();
    OvPostProcess::Render();
    EXPECT_FALSE(OvPostProcess::inScene);
    EXPECT_EQ(recording->Count("Draw "), 0);
}

}  // namespace
