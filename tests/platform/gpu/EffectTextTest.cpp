// The effect text: permutation names, parsing and its errors, parameters found without a compiler.

#include "platform/gpu/internal/EffectText.h"

#include <gtest/gtest.h>

namespace platform::gpu {
namespace {

// A mask has eleven bits, one for each letter of "3FHDSBELVGW" from the highest bit to the lowest.
// 1024 is the 3, 128 the D and 4 the V, so their sum is named "Default3DV".
TEST(PermutationNames, MaskAndNameRoundTrip) {
    EXPECT_EQ(PermutationTechniqueName(0), "Default");
    EXPECT_EQ(PermutationTechniqueName(1024 + 128 + 4), "Default3DV");
    EXPECT_EQ(PermutationTechniqueName(1024 + 512 + 128), "Default3FD");
    EXPECT_EQ(PermutationTechniqueName(2047), "Default3FHDSBELVGW");
    // ASSERT stops at the first bad mask instead of reporting up to 2048 of them.
    for (int mask = 0; mask < 2048; ++mask) ASSERT_EQ(PermutationMaskOfName(PermutationTechniqueName(mask)), mask);
    // A mask has exactly one spelling. If other orders were accepted, one permutation could be
    // declared under two names.
    EXPECT_EQ(PermutationMaskOfName("DefaultD3"), -1);  // letters out of order
    EXPECT_EQ(PermutationMaskOfName("DefaultX"), -1);
    EXPECT_EQ(PermutationMaskOfName("DoFOnly"), -1);
}

constexpr const char* kText = R"(
@int WantPerPixelLightsCount 4
@int WantPerVertexLightsCount 8
@annotation TexelTaps ConvertPixelsToTexels PixelTaps
@sampler BaseMap 2
@permutations D V DV 3DV
@common
layout(std140) uniform SharedParameters { mat4 ViewProj; vec4 FogColor; };
uniform mat4 WorldMatrix; // the object
uniform vec4 PerPixelLightsPosition[4], PerPixelLightsColor[4];
/* uniform float NotAParameter; */
uniform vec2 PixelTaps[2] = vec2[](vec2(1.0, 2.0), vec2(3.0, 4.0));
uniform vec2 TexelTaps[2];
uniform sampler2D BaseMap;
@vertex
void main() { gl_Position = korvClip(vec4(0.0)); }
@fragment
void main() { korvOutput(vec4(1.0)); }
@technique Default
@pass
@state ZWriteEnable false
@state DestBlend InvSrcAlpha
@technique DoFOnly
@define DOF_ONLY 1
@pass
@pass
@state FogStart 2.5
)";

TEST(EffectText, ParsesTechniquesPermutationsAndParameters) {
    EffectText effect;
    std::string error;
    ASSERT_TRUE(ParseEffectText(kText, &effect, &error)) << error;
    // "Default" and "DoFOnly" as written, plus one technique for each of the four names after
    // @permutations. These come after the written ones, which puts "Default3DV" last, at index 5.
    ASSERT_EQ(effect.techniques.size(), 6u);
    EXPECT_EQ(effect.FindTechnique("Default3DV"), 5);
    EXPECT_EQ(effect.techniques[5].permutationMask, 1024 + 128 + 4);
    EXPECT_TRUE(effect.techniques[5].passes.empty());  // compiled from the passes of "Default"
    EXPECT_EQ(effect.FindTechnique("DefaultS"), -1);    // not declared
    const EffectTechnique& dof = effect.techniques[std::size_t(effect.FindTechnique("DoFOnly"))];
    // Neither pass brings source of its own: both use the vertex and fragment text that stands
    // before the first technique.
    EXPECT_EQ(dof.passes.size(), 2u);
    EXPECT_EQ(dof.defines[0].first, "DOF_ONLY");
    // State values are kept as 32-bit integers. A float state such as FogStart is stored as its
    // bit pattern and has to be turned back, whereas false becomes 0 and a blend name its enum
    // value.
    EXPECT_EQ(BitsFloat(dof.passes[1].states[0].second), 2.5f);
    const EffectPass& pass = effect.techniques[0].passes[0];
    EXPECT_EQ(pass.states[0].second, 0u);
    EXPECT_EQ(pass.states[1].second, std::uint32_t(Blend::InvSrcAlpha));

    ASSERT_EQ(effect.integers.size(), 2u);
    EXPECT_EQ(effect.integers[1].second, 8);
    EXPECT_EQ(effect.annotations[0].value, "PixelTaps");
    EXPECT_EQ(effect.samplers[0].second, 2);

    // Parameters outside blocks, with their shapes; block members and comments are not.
    EXPECT_EQ(effect.FindParameter("ViewProj"), -1);
    EXPECT_EQ(effect.FindParameter("NotAParameter"), -1);
    // The second name in a declaration that lists two. It must get the vec4 type from the start of
    // the line and its own array size.
    const ParameterInfo& lights = effect.parameters[std::size_t(effect.FindParameter("PerPixelLightsColor"))];
    EXPECT_EQ(lights.components, 4);
    EXPECT_EQ(lights.arraySize, 4);
    EXPECT_EQ(effect.parameters[std::size_t(effect.FindParameter("WorldMatrix"))].components, 16);
    // Two vec2 elements of 8 bytes each, packed without padding.
    EXPECT_EQ(effect.parameters[std::size_t(effect.FindParameter("TexelTaps"))].ByteSize(), 16);
    EXPECT_EQ(effect.parameters[std::size_t(effect.FindParameter("BaseMap"))].type, ParameterType::Sampler);
}

TEST(EffectText, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"@technique Default\n@pass\n@state ZEnabel 1\n", "line 3: unknown render state 'ZEnabel'"},
        {"@technique Default\n@pass\n@state ZFunc Sometimes\n", "line 3: bad value 'Sometimes' for ZFunc"},
        {"@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n@technique A\n", "line 6: technique 'A' has no pass"},
        {"@technique Default\n@pass\n", "technique 'Default' has a pass without a vertex or fragment source"},
        {"@permutations D\n@vertex\nx\n@fragment\ny\n@technique Other\n@pass\n", "@permutations without a technique Default"},
        {"@vertex\nx\n@fragment\ny\n@technique Default\n@pass\n@permutations VD\n", "bad permutation 'VD'"},
        {"stray text\n", "line 1: text outside a section"},
        {"@sampler Map 9\n", "line 1: @sampler needs a name and a stage 0..7"},
        {"@frobnicate\n", "line 1: unknown directive '@frobnicate'"},
        {"@vertex\nx\n@fragment\ny\n@technique A\n@pass\n@technique A\n", "line 7: technique 'A' twice"},
    };
    for (const Case& c : cases) {
        EffectText effect;
        std::string error;
        EXPECT_FALSE(ParseEffectText(c.text, &effect, &error)) << c.text;
        // The expected text is looked for inside the message, so words around it may change
        // without breaking the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace platform::gpu
