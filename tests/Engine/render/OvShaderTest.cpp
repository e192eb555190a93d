// Shaders: permutation names and selection, the name rewriting and cache, light uploads, the
// shared parameters with the motion-blur history, and pixel-to-texel conversion.

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/foundation/OvDebug.h"
#include "RenderTestSupport.h"

namespace gpu = platform::gpu;
using namespace render_test;

namespace
{

// Drives the global shader manager on a started device and checks what reaches the GPU side. SetUp
// writes two effect records, one that declares light counts and so gets a technique table, and one
// that does not; a test then calls Start, fetches shaders by name, selects techniques or uploads
// lights and camera data, and reads the result back from the effect or from the shared block.
// Quality and fog live in gRenderDevice and are read when a technique is selected or lights are
// uploaded, so tests set them just before those calls.
constexpr const char* kLitEffect = R"(
@int WantPerPixelLightsCount 4
@int WantPerVertexLightsCount 8
@int WantPerPixelLightsCount30 2
@permutations D V DV 3 3D 3DV 3FD
@annotation TexelTaps ConvertPixelsToTexels PixelTaps
@common
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProj;
uniform vec4 PerPixelLightsPosition[4];
uniform vec4 PerPixelLightsColor[4];
uniform float PerPixelLightsRange[4];
uniform float PerPixelLightsCount;
uniform vec4 PerVertexLightsColor[8];
uniform float PerVertexLightsCount;
uniform vec2 PixelTaps[2] = vec2[](vec2(2.0, 3.0), vec2(-4.0, 6.0));
uniform vec2 TexelTaps[2];
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(PerPixelLightsColor[0] * PerPixelLightsCount + PerVertexLightsColor[0]); }
@technique Default
@pass
)";

// SetUp writes the records but does not start the device, so a test can replace a record, or
// choose a window size, before it calls Start itself.
class OvShaderTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        WriteShader("Shaders.Default.Default", kLitEffect);
        WriteShader("Shaders.Tests.Unlit", kPlainEffect);
    }

    // Gives "?" when the device knows no name for the current technique, so the test fails on a
    // readable mismatch instead of dereferencing null.
    std::string TechniqueOf(OvShader& shader)
    {
        const std::string* name = Device().TechniqueName(shader.effect, shader.CurrentTechnique());
        return name ? *name : std::string("?");
    }

    // The count is in floats, not array elements. An array of vec4 comes back flat, so element i
    // starts at index 4 * i, and 12 floats cover the first three lights.
    std::vector<float> Parameter(OvShader& shader, const char* name, int count)
    {
        std::vector<float> values(static_cast<size_t>(count));
        Device().GetFloats(shader.effect, Device().FindParameter(shader.effect, name), values.data(), count);
        return values;
    }

    // The check is an EXPECT because gtest's fatal ASSERT macros can be used only in functions
    // that return void.
    std::vector<float> Shared(const char* name, int count)
    {
        std::vector<float> values(static_cast<size_t>(count));
        EXPECT_TRUE(gShaderManager.GetShared(name, values.data(), count));
        return values;
    }
};

TEST_F(OvShaderTest, MasksNameTheirTechniques)
{
    // Letters run from the highest mask bit to the lowest, in the order 3FHDSBELVGW: 1024 gives 3,
    // 512 gives F, 128 gives D, 4 gives V and 1 gives W. So 1024 + 128 + 4 becomes 3DV however the
    // sum is written, and 2047 sets the eleven bits and spells the whole row.
    const struct
    {
        int32_t mask;
        const char* name;
    } cases[] = {{0, "Default"},
                 {1024 + 128 + 4, "Default3DV"},
                 {1024 + 512 + 128, "Default3FD"},
                 {2047, "Default3FHDSBELVGW"},
                 {1, "DefaultW"}};
    for (const auto& test : cases)
        EXPECT_STREQ(OvTechniqueName(test.mask).Text(), test.name) << test.mask;
}

TEST_F(OvShaderTest, SelectionFallsBackToDefaultAndAddsQualityAndFog)
{
    ASSERT_TRUE(Start());
    OvShader* lit = gShaderManager.GetShader("Shaders.Default.Default", false, true);
    OvShader* unlit = gShaderManager.GetShader("Shaders.Tests.Unlit", false, true);
    ASSERT_TRUE(lit && unlit);
    // One entry for each value of the eleven mask bits, 0 to 2047, although the effect declares
    // just a few permutations.
    EXPECT_EQ(lit->techniques.size(), 2048u);
    EXPECT_TRUE(unlit->techniques.empty()) << "no light counts: no table";

    // The caller's mask holds the material's bits, and selection adds the rest: 3 at quality 2,
    // and F when quality is 2, fog is active and the caller wants it. If the resulting name is not
    // declared, the choice drops straight to Default and not to a near match: the last row builds
    // 3FV, which the effect lacks, and does not settle for V.
    const struct
    {
        int32_t quality;
        bool fogActive, wantsFog;
        int32_t mask;
        const char* technique;
    } cases[] = {
        {1, false, false, 128 + 4, "DefaultDV"},
        {1, true, true, 128, "DefaultD"},            // quality 1: neither 3 nor F
        {2, false, false, 128 + 4, "Default3DV"},
        {2, true, true, 128, "Default3FD"},
        {2, true, false, 128, "Default3D"},
        {2, false, true, 128, "Default3D"},
        {1, false, false, 64 + 128, "Default"},       // undeclared
        {2, true, true, 4, "Default"},
    };
    for (const auto& test : cases)
    {
        gRenderDevice.shaderQuality = test.quality;
        gRenderDevice.fogActive = test.fogActive;
        ASSERT_TRUE(lit->SelectTechnique(test.mask, test.wantsFog));
        EXPECT_EQ(TechniqueOf(*lit), test.technique) << test.mask << " quality " << test.quality;
        // With no table, selection still reports success and leaves the effect on Default, so
        // callers need not know which kind of shader they hold.
        ASSERT_TRUE(unlit->SelectTechnique(test.mask, test.wantsFog));
        EXPECT_EQ(TechniqueOf(*unlit), "Default");
    }
}

TEST_F(OvShaderTest, LegacyAndEffectsNamesShareOneCachedShader)
{
    ASSERT_TRUE(Start());
    OvShader* shader = gShaderManager.GetShader("Shaders.Default.Default", false, true);
    ASSERT_NE(shader, nullptr);
    // Comparing pointers shows that the names meet in one cache entry and do not load equal
    // copies. The first name differs in case alone, so the cache lookup ignores case; the others
    // are rewritten to the canonical name first.
    for (const char* name : {"shaders.default.DEFAULT", "Shaders.Default.Standard", "Effects.Default.Default",
                             "Shaders.Default.EnvStandard_LightMapped"})
        EXPECT_EQ(gShaderManager.GetShader(name, false, true), shader) << name;
    // Legacy names match exactly: another case is just an unknown shader.
    EXPECT_EQ(OvShaderManager::CanonicalName("shaders.default.standard"), "shaders.default.standard");
    // This rename moves the shader to another group, whereas the Effects name below just has its
    // prefix swapped.
    EXPECT_EQ(OvShaderManager::CanonicalName("Shaders.Diffuse.Trail"), "Shaders.Special.Trail");
    EXPECT_EQ(OvShaderManager::CanonicalName("Effects.Foo.Bar"), "Shaders.Foo.Bar");

    {
        // The third argument decides what a failed lookup gives: true returns the colour-only
        // shader and traces the name, false returns null without that trace.
        OvDebugTraceCapture capture;
        EXPECT_EQ(gShaderManager.GetShader("Shaders.Tests.Missing", false, true), gShaderManager.colorOnly);
        EXPECT_TRUE(capture.Contains("MISSING SHADER: Shaders.Tests.Missing"));
    }
    {
        OvDebugTraceCapture capture;
        EXPECT_EQ(gShaderManager.GetShader("Shaders.Tests.Missing", false, false), nullptr);
        EXPECT_EQ(gShaderManager.GetShader("", false, false), nullptr);
        EXPECT_FALSE(capture.Contains("MISSING SHADER"));
    }
    // A name that would climb out of the shader folder is never opened as a loose file.
    EXPECT_EQ(gShaderManager.GetShader("Shaders.../etc.passwd", false, false), nullptr);
    // A reload makes a new shader, but lookups keep finding the first.
    OvShader* reloaded = gShaderManager.GetShader("Shaders.Default.Default", true, true);
    // The second argument asks for a reload. The new object does not replace the cached one, so
    // pointers handed out earlier stay the ones that lookups return.
    EXPECT_NE(reloaded, shader);
    EXPECT_EQ(gShaderManager.GetShader("Shaders.Default.Default", false, true), shader);
}

TEST_F(OvShaderTest, MissingOrBrokenRecordsFailStartUp)
{
    WriteShader("Shaders.Default.ColorOnly", "@bogus directive\n");
    {
        OvDebugTraceCapture capture;
        EXPECT_FALSE(Start());
        EXPECT_TRUE(capture.Contains("MISSING SHADER: Shaders.Default.ColorOnly"));
    }
    // The device and the shader manager are globals, so what the failed start left behind is
    // cleared before Start is called again.
    gRenderDevice.Shutdown();
    gShaderManager.ReleaseAll();
    // The record claims 4000 bytes and then holds a single one.
    std::vector<uint8_t> truncated = Bytes32(4000);
    truncated.push_back('@');
    WriteFile("Shaders.Default.SharedHandles", "shader", truncated);
    EXPECT_FALSE(Start());
    EXPECT_EQ(gShaderManager.sharedHandles, nullptr);
}

TEST_F(OvShaderTest, LightSetsAreCutToTheEffectsCounts)
{
    ASSERT_TRUE(Start());
    OvShader* shader = gShaderManager.GetShader("Shaders.Default.Default", false, true);
    ASSERT_NE(shader, nullptr);
    // Each light keeps its default colour except for red, which is set to 0.5, so the uploaded
    // colour shows which channels the intensity scales.
    OvShaderLight lights[8];
    OvLightSet set;
    for (int i = 0; i < 8; ++i)
    {
        lights[i].position = {float(i), 0, 0};
        lights[i].color[0] = 0.5f;
        lights[i].intensity = 2.0f;
        lights[i].range = 4.0f;
        set.perVertex[i] = &lights[i];
        if (i < 4)
            set.perPixel[i] = &lights[i];
    }
    set.perPixelCount = 6;  // more than the set can hold: the effect's count of 4 rules
    shader->SetPerPixelLights(set);
    EXPECT_EQ(Parameter(*shader, "PerPixelLightsCount", 1)[0], 4.0f);
    // Colour is multiplied by intensity before upload: red is 0.5 * 2 = 1, green and blue are 1 *
    // 2 = 2, and alpha stays at 1.
    EXPECT_EQ(Parameter(*shader, "PerPixelLightsColor", 4), (std::vector<float>{1.0f, 2.0f, 2.0f, 1.0f}));
    // The range goes up as its reciprocal, 1 / 4 = 0.25.
    EXPECT_EQ(Parameter(*shader, "PerPixelLightsRange", 4), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    gRenderDevice.shaderQuality = 2;  // its quality-2 count is 2
    // The count is worked out at upload time, so a change of quality takes effect only once the
    // lights are set again.
    shader->SetPerPixelLights(set);
    EXPECT_EQ(Parameter(*shader, "PerPixelLightsCount", 1)[0], 2.0f);

    // Per-vertex lights fade with their distance to the drawn sphere: min(1, 2 (1 - d / R)).
    gRenderDevice.shaderQuality = 1;
    set.perVertexCount = 3;
    // R is the sphere's radius plus the light's range, 1 + 4. At d / R = 0.2 the formula gives 1.6
    // and is capped at 1; at 6 / 5 it turns negative and is held at 0, so a distant light never
    // subtracts colour.
    const OvBoundingSphere sphere{{0, 0, 0}, 1.0f};  // R = 5
    lights[0].position = {4.0f, 0, 0};                 // d / R = 0.8: fade 0.4
    lights[1].position = {1.0f, 0, 0};                 // 0.2: fade 1
    lights[2].position = {6.0f, 0, 0};                 // beyond: 0
    shader->SetPerVertexLights(set, &sphere);
    const std::vector<float> colors = Parameter(*shader, "PerVertexLightsColor", 12);
    // Indices 0, 4 and 8 are the red channels of lights 0, 1 and 2. Before the fade each is 0.5 *
    // 2 = 1, so the value read is the fade itself.
    EXPECT_NEAR(colors[0], 1.0f * 0.4f, 1e-5f);
    EXPECT_NEAR(colors[4], 1.0f, 1e-5f);
    EXPECT_EQ(colors[8], 0.0f);
    // A light that has faded to 0 still takes its slot and is counted.
    EXPECT_EQ(Parameter(*shader, "PerVertexLightsCount", 1)[0], 3.0f);
}

TEST_F(OvShaderTest, PreviousViewProjectionFollowsTheCameraHistory)
{
    ASSERT_TRUE(Start(1000, 500));
    OvMatrix view, projection;
    gRenderDevice.MatrixLookAt(view, {5, 0, 0}, {5, 0, 1}, {0, 1, 0});
    gRenderDevice.MatrixPerspective(projection, 1.0f, 1.0f, 100.0f, 0.0f);
    OvCameraMotion camera;
    camera.position = {5, 0, 0};
    camera.totalTime = 1.0f;
    gShaderManager.SetCameraMatrices(view, projection, &camera);
    EXPECT_EQ(Shared("PrevViewProj", 16), Shared("ViewProj", 16)) << "no history: no motion";
    // Vectors are rows here, so the view comes first in the product and the projection second.
    const OvMatrix expectedViewProjection = OvMatrixMultiply(view, projection);
    EXPECT_EQ(Shared("ViewProj", 16), std::vector<float>(&expectedViewProjection.m[0][0], &expectedViewProjection.m[0][0] + 16));

    // Two records: the newest at 1.0 (x = 3), the one before at 0.9 (x = 0). A third of a frame
    // of 0.1 s back lies two thirds of the way from the older to the newer record.
    OvCameraState history[2];
    history[0].time = 1.0f;
    history[0].position = {3, 0, 0};
    history[1].time = 0.9f;
    history[1].position = {0, 0, 0};
    for (OvCameraState& state : history)
    {
        // The same field of view and clip planes as the current projection, so the past matrix
        // differs by eye position alone and the expected value can reuse that projection.
        state.fieldOfView = 1.0f;
        state.zNear = 1.0f;
        state.zFar = 100.0f;
    }
    camera.history = history;
    camera.historyCount = 2;
    gShaderManager.SetCameraMatrices(view, projection, &camera);
    // The wanted time is 1.0 - 0.0333 = 0.9667, which is 0.0667 after the older record out of 0.1,
    // so x = 3 * 0.667 = 2.
    const float x = 3.0f * (1.0f - 0.0333333f - 0.9f) / 0.1f;
    OvMatrix pastView;
    gRenderDevice.MatrixLookAt(pastView, {x, 0, 0}, {x, 0, 1}, {0, 1, 0});
    const OvMatrix past = OvMatrixMultiply(pastView, projection);
    const std::vector<float> previous = Shared("PrevViewProj", 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(previous[size_t(i)], (&past.m[0][0])[i], 1e-4f) << i;

    // One record only: it stands alone instead of blending with a record that is not there.
    camera.historyCount = 1;
    gShaderManager.SetCameraMatrices(view, projection, &camera);
    // The older record is still in the array and just the count hides it. The expected eye is at x
    // = 3; blending as before would put it at 2.
    OvMatrix newestView;
    gRenderDevice.MatrixLookAt(newestView, {3, 0, 0}, {3, 0, 1}, {0, 1, 0});
    const OvMatrix newest = OvMatrixMultiply(newestView, projection);
    const std::vector<float> alone = Shared("PrevViewProj", 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(alone[size_t(i)], (&newest.m[0][0])[i], 1e-4f) << i;
}

TEST_F(OvShaderTest, DeviceSharedValuesReachTheBlock)
{
    ASSERT_TRUE(Start(1280, 720));
    const float color[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    gRenderDevice.SetFog(true, color, 10.0f, 110.0f, 0.0f, 0.8f);
    gRenderDevice.ApplyFogToShaders();
    // The value is the reciprocal of the fog's depth and not of its end: 1 / (110 - 10) = 0.01.
    EXPECT_EQ(Shared("FogInvEnd", 1)[0], 0.01f);
    // The fourth component is not the colour's alpha: 1 goes in with the colour and 0 comes out.
    EXPECT_EQ(Shared("FogColor", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    gRenderDevice.SetAmbientColor(0.5f, 0.25f, 0.0f, 1.0f);
    OvCameraTransforms camera;
    gRenderDevice.SetCamera(&camera);
    EXPECT_EQ(Shared("ResWidth", 1)[0], 1280.0f);
    EXPECT_EQ(Shared("AmbientColor", 4), (std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f}));
    // The block's offsets are distinct and inside it.
    int32_t end = 0;
    // Each entry must start at or after the end of the one before, so the table has to stay in
    // ascending offset order. Sizes are four bytes per component: a 16-component matrix at offset
    // 0 would end at 64.
    for (const OvSharedParameterInfo& info : OvSharedParameters())
    {
        EXPECT_GE(info.offset, end) << info.name;
        end = info.offset + info.components * 4;
    }
    // The block may be larger than its last entry's end, which leaves room for padding.
    EXPECT_LE(end, OvSharedBlockSize());
    // Adding or removing a shared parameter means changing this count too.
    EXPECT_EQ(OvSharedParameters().size(), 28u);
}

}  // namespace
