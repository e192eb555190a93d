#pragma once
// The parsed form of an effect text (the format is described in Device.h).

#include "platform/gpu/Device.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::gpu {

struct EffectPass {
    std::vector<std::pair<RenderState, std::uint32_t>> states;
    std::vector<std::pair<std::string, std::string>> defines;
    std::string vertex, fragment;  // empty: the effect's default source
};

struct EffectTechnique {
    std::string name;
    int permutationMask = -1;  // >= 0 for "Default" + letters
    std::vector<std::pair<std::string, std::string>> defines;
    std::vector<EffectPass> passes;  // permutations use the passes of "Default"
};

struct EffectAnnotation {
    std::string parameter, name, value;
};

struct EffectText {
    std::string common, vertex, fragment;
    std::vector<EffectTechnique> techniques;  // named ones first, then the declared permutations
    std::vector<std::pair<std::string, int>> integers;
    std::vector<std::pair<std::string, int>> samplers;
    std::vector<EffectAnnotation> annotations;
    std::vector<ParameterInfo> parameters;

    int FindTechnique(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

// The permutation letters, from bit 1024 down to bit 1.
inline constexpr std::string_view kPermutationLetters = "3FHDSBELVGW";
// "Default" followed by the letters of the mask's set bits.
std::string PermutationTechniqueName(int mask);
// The mask of a name "Default" + letters in order, or -1.
int PermutationMaskOfName(std::string_view name);

// Parses the text. Errors name the line ("line 12: unknown render state 'ZEnabel'").
bool ParseEffectText(std::string_view text, EffectText* effect, std::string* error);

// Render-state names as the effect text writes them ("ZEnable", "SrcBlend", ...).
bool RenderStateFromName(std::string_view name, RenderState* state);
const char* RenderStateName(RenderState state);

}  // namespace platform::gpu
