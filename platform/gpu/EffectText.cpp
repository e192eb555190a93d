/*
 * Parses the effect text format, in which lines starting with @ are directives and the other lines
 * are GLSL for the section opened last. ParseEffectText walks the text once, line by line, and
 * keeps track of the current technique, pass and section. It then adds the requested permutations,
 * checks that the techniques are complete and scans the collected GLSL for uniforms. That order
 * matters, because the later steps need the full list of techniques and sources. The first error
 * ends the parse with a message that carries a line number.
 */
#include "platform/gpu/internal/EffectText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace platform::gpu {
namespace {

struct NamedValue {
    const char* name;
    std::uint32_t value;
};

// The position in this table is the numeric value of the RenderState, and lookups in both
// directions rely on it. A new state has to be inserted at the same place here as in the enum.
constexpr const char* kStateNames[] = {
    "ZEnable", "ZWriteEnable", "ZFunc", "AlphaBlendEnable", "SrcBlend", "DestBlend", "AlphaTestEnable",
    "AlphaRef", "AlphaFunc", "CullMode", "FillMode", "StencilEnable", "StencilFail", "StencilZFail",
    "StencilPass", "StencilFunc", "StencilRef", "StencilMask", "StencilWriteMask", "ScissorTestEnable",
    "ColorWriteEnable", "MultisampleAntialias", "FogEnable", "FogStart", "FogEnd", "FogColor",
};
// Catches a missing or extra name at compile time, but not two names in the wrong order.
static_assert(std::size(kStateNames) == std::size_t(RenderState::Count));

constexpr NamedValue kBoolValues[] = {{"false", 0}, {"true", 1}, {"False", 0}, {"True", 1}, {"FALSE", 0}, {"TRUE", 1}};
// These numbers become the state value as they are, so they have to agree with the Blend
// enumerators that DefaultRenderState casts. The same holds for the comparison, cull, fill and
// stencil tables and their enums.
constexpr NamedValue kBlendValues[] = {
    {"Zero", 1}, {"One", 2}, {"SrcColor", 3}, {"InvSrcColor", 4}, {"SrcAlpha", 5}, {"InvSrcAlpha", 6},
    {"DestAlpha", 7}, {"InvDestAlpha", 8}, {"DestColor", 9}, {"InvDestColor", 10}, {"SrcAlphaSat", 11}};
constexpr NamedValue kCompareValues[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},        {"LessEqual", 4},
                                         {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}, {"Always", 8}};
constexpr NamedValue kCullValues[] = {{"None", 1}, {"Cw", 2}, {"Ccw", 3}, {"CW", 2}, {"CCW", 3}};
constexpr NamedValue kFillValues[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}};
constexpr NamedValue kStencilOpValues[] = {{"Keep", 1},   {"Zero", 2},      {"Replace", 3},   {"IncrSat", 4},
                                           {"DecrSat", 5}, {"Invert", 6},   {"Incr", 7},      {"Decr", 8}};

// The array reference lets the compiler deduce each table's length. Matching is exact, including
// case, and *value stays untouched when the name is missing.
template <std::size_t N>
bool LookUp(const NamedValue (&table)[N], std::string_view name, std::uint32_t* value) {
    for (const NamedValue& entry : table)
        if (name == entry.name) {
            *value = entry.value;
            return true;
        }
    return false;
}

// Tries the readings in a fixed order: a float for the two fog distances, then a number, then a
// boolean word, and last the names that belong to this state. For ZFunc, "4", "0x4" and
// "LessEqual" all give 4. *value is written only on success.
bool StateValueFromText(RenderState state, std::string_view text, std::uint32_t* value) {
    if (text.empty()) return false;
    if (state == RenderState::FogStart || state == RenderState::FogEnd) {
        // strtof needs a terminated string, which a string_view doesn't promise.
        std::string copy(text);
        char* end = nullptr;
        float f = std::strtof(copy.c_str(), &end);
        // The whole word has to be consumed, so "1.5x" is refused instead of being read as 1.5.
        if (end != copy.c_str() + copy.size()) return false;
        *value = FloatBits(f);
        return true;
    }
    std::uint32_t number = 0;
    int base = 10;
    std::string_view digits = text;
    // from_chars doesn't accept a 0x prefix, so it is removed by hand. A bare "0x" is too short
    // for this branch and fails as a decimal, because parsing stops at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    // Trailing characters, a minus sign or a number beyond 32 bits fail this test, and the text
    // then goes on to the name lookups.
    if (ec == std::errc() && ptr == digits.data() + digits.size()) {
        *value = number;
        return true;
    }
    if (LookUp(kBoolValues, text, value)) return true;
    switch (state) {
        case RenderState::SrcBlend:
        case RenderState::DestBlend: return LookUp(kBlendValues, text, value);
        case RenderState::ZFunc:
        case RenderState::AlphaFunc:
        case RenderState::StencilFunc: return LookUp(kCompareValues, text, value);
        case RenderState::CullMode: return LookUp(kCullValues, text, value);
        case RenderState::FillMode: return LookUp(kFillValues, text, value);
        case RenderState::StencilFail:
        case RenderState::StencilZFail:
        case RenderState::StencilPass: return LookUp(kStencilOpValues, text, value);
        default: return false;
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words are views into the caller's text and are valid only as long as that text lives. Runs
// of whitespace count as one separator, so no word is ever empty.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Accepts the text only if all of it is a decimal integer. *value may change even on failure:
// "12x" stores 12 and returns false, so the result has to be checked before the value is used.
bool ParseInt(std::string_view text, int* value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// GLSL without comments, so the uniform scan sees declarations only.
std::string StripComments(std::string_view src) {
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            // The inner loop stopped on the newline and the outer loop will step over it, so it is
            // put back here.
            out += '\n';
        } else if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) ++i;
            // Moves to the closing slash, which the outer loop then passes. If the comment never
            // closes, the rest of the source is dropped.
            ++i;
            out += ' ';
        } else {
            out += src[i];
        }
    }
    return out;
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Gives the base type and the number of scalars, so a mat3 counts as 9 floats and a mat4 as 16.
// Types it doesn't know return false and leave both outputs untouched.
bool TypeInfo(std::string_view type, ParameterType* kind, int* components) {
    struct Entry {
        const char* name;
        ParameterType kind;
        int components;
    };
    static constexpr Entry kTypes[] = {
        {"float", ParameterType::Float, 1}, {"vec2", ParameterType::Float, 2},  {"vec3", ParameterType::Float, 3},
        {"vec4", ParameterType::Float, 4},  {"mat3", ParameterType::Float, 9},
        {"mat4", ParameterType::Float, 16}, {"int", ParameterType::Int, 1},     {"ivec2", ParameterType::Int, 2},
        {"ivec3", ParameterType::Int, 3},   {"ivec4", ParameterType::Int, 4},   {"bool", ParameterType::Bool, 1},
    };
    for (const Entry& e : kTypes)
        if (type == e.name) {
            *kind = e.kind;
            *components = e.components;
            return true;
        }
    // A substring test covers the whole family, such as sampler2D, samplerCube and isampler2D.
    if (type.find("sampler") != std::string_view::npos) {
        *kind = ParameterType::Sampler;
        *components = 1;
        return true;
    }
    return false;
}

// Collects "uniform <type> <name>[N]" declarations outside uniform blocks.
void ScanUniforms(std::string_view source, std::vector<ParameterInfo>* parameters) {
    // The type and name views below point into this stripped copy, so it must stay unchanged while
    // the scan runs.
    std::string text = StripComments(source);
    // The two lambdas and the main loop share this cursor, and each step carries on where the
    // previous one stopped.
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    auto identifier = [&] {
        skipSpace();
        std::size_t start = i;
        while (i < text.size() && IsIdentChar(text[i])) ++i;
        return std::string_view(text).substr(start, i - start);
    };
    while ((i = text.find("uniform", i)) != std::string::npos) {
        bool wordStart = i == 0 || !IsIdentChar(text[i - 1]);
        i += 7;
        // Refuses longer identifiers such as "myuniform" or "uniforms". The cursor is already past
        // the keyword, so the next search moves forward.
        if (!wordStart || (i < text.size() && IsIdentChar(text[i]))) continue;
        std::string_view type = identifier();
        while (type == "highp" || type == "mediump" || type == "lowp") type = identifier();
        skipSpace();
        if (i < text.size() && text[i] == '{') {  // a uniform block: skip its members
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '{') ++depth;
                // Counting braces finds the block's own closing brace even if others are nested
                // inside.
                if (text[i] == '}' && --depth == 0) break;
            }
            continue;
        }
        ParameterType kind;
        int components;
        if (!TypeInfo(type, &kind, &components)) continue;
        // One round per declarator, so "uniform float a, b[4];" adds two parameters of the same
        // type.
        for (;;) {
            std::string_view name = identifier();
            if (name.empty()) break;
            ParameterInfo info;
            info.name = std::string(name);
            info.type = kind;
            info.components = components;
            skipSpace();
            if (i < text.size() && text[i] == '[') {
                std::size_t close = text.find(']', i);
                if (close == std::string::npos) break;
                int n = 0;
                // Only a positive literal sets the size. With "[COUNT]" the declaration is still
                // recorded, but arraySize keeps its default.
                if (ParseInt(Trim(std::string_view(text).substr(i + 1, close - i - 1)), &n) && n > 0) info.arraySize = n;
                i = close + 1;
            }
            // The list is shared by all sources of an effect, so a uniform declared in several of
            // them is entered once and the first declaration decides its type and size.
            bool known = false;
            for (const ParameterInfo& p : *parameters) known = known || p.name == info.name;
            if (!known) parameters->push_back(std::move(info));
            skipSpace();
            if (i < text.size() && text[i] == '=') {  // an initializer: skip to the end of the declaration
                // Parentheses are counted so that the comma in "vec2(1.0, 2.0)" isn't taken for
                // the start of the next name.
                int depth = 0;
                for (; i < text.size(); ++i) {
                    if (text[i] == '(') ++depth;
                    if (text[i] == ')') --depth;
                    if (depth == 0 && (text[i] == ',' || text[i] == ';')) break;
                }
            }
            skipSpace();
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
    }
}

}  // namespace

bool RenderStateFromName(std::string_view name, RenderState* state) {
    for (std::size_t i = 0; i < std::size(kStateNames); ++i)
        if (name == kStateNames[i]) {
            *state = RenderState(i);
            return true;
        }
    return false;
}

const char* RenderStateName(RenderState state) {
    // The bound check keeps a value outside the table, such as Count, from reading past its end.
    return std::size_t(state) < std::size(kStateNames) ? kStateNames[std::size_t(state)] : "?";
}

std::string PermutationTechniqueName(int mask) {
    std::string name = "Default";
    // Letter i stands for bit 1024 >> i, so the first letter is the highest bit. With the letters
    // 3FHDSBELVGW, mask 640 = 512 + 128 gives "DefaultFD", and mask 0 gives plain "Default".
    for (int i = 0; i < int(kPermutationLetters.size()); ++i)
        if (mask & (1024 >> i)) name += kPermutationLetters[i];
    return name;
}

// The inverse of PermutationTechniqueName. It returns 0 for plain "Default" and -1 for a name that
// function couldn't produce.
int PermutationMaskOfName(std::string_view name) {
    if (name.substr(0, 7) != "Default") return -1;
    name.remove_prefix(7);
    int mask = 0;
    std::size_t letter = 0;
    for (char c : name) {
        // Searching from behind the previous match enforces order and refuses repeats: "FD" gives
        // 640, but after D the search for F starts too late and fails.
        std::size_t at = kPermutationLetters.find(c, letter);
        if (at == std::string_view::npos) return -1;  // unknown letter or out of order
        mask |= 1024 >> at;
        letter = at + 1;
    }
    return mask;
}

int EffectText::FindTechnique(std::string_view name) const {
    for (std::size_t i = 0; i < techniques.size(); ++i)
        if (techniques[i].name == name) return int(i);
    return -1;
}

int EffectText::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Resets *effect before parsing, so earlier content is lost. After a failure it holds whatever was
// read up to the error and shouldn't be used. error may be null.
bool ParseEffectText(std::string_view text, EffectText* effect, std::string* error) {
    *effect = EffectText{};
    std::vector<std::string> permutationLetters;
    // These three point into *effect, the last two at vector elements. Adding a technique or pass
    // can move those elements, so the pointers are set again after each push_back.
    std::string* section = nullptr;
    EffectTechnique* technique = nullptr;
    EffectPass* pass = nullptr;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        // lineNumber is captured by reference, so checks made after the loop report the last line
        // of the text.
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    };

    std::size_t pos = 0;
    // The <= lets empty text run through once as a single empty line. The loop really ends at the
    // breaks that test for the last line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] != '@') {
            // Keep line numbers of the GLSL meaningful: sections carry a #line per directive.
            if (section) {
                section->append(line);
                section->push_back('\n');
            } else if (!trimmed.empty() && trimmed.substr(0, 2) != "//") {
                return fail("text outside a section");
            }
            if (end == text.size()) break;
            continue;
        }
        std::vector<std::string_view> words = Words(trimmed.substr(1));
        if (words.empty()) return fail("empty directive");
        std::string_view directive = words[0];
        auto openSection = [&](std::string* target) {
            section = target;
            *section += "#line " + std::to_string(lineNumber + 1) + "\n";
        };
        if (directive == "common" || directive == "vertex" || directive == "fragment") {
            if (directive == "common") {
                if (technique) return fail("@common must come before the techniques");
                openSection(&effect->common);
            } else if (pass) {
                // Inside a pass the source belongs to that pass; before the first technique it
                // becomes the shared one that passes without their own can fall back on.
                openSection(directive == "vertex" ? &pass->vertex : &pass->fragment);
            } else if (!technique) {
                openSection(directive == "vertex" ? &effect->vertex : &effect->fragment);
            } else {
                return fail("a source inside a technique needs a @pass first");
            }
        } else if (directive == "technique") {
            if (words.size() != 2) return fail("@technique needs one name");
            if (effect->FindTechnique(words[1]) >= 0) return fail("technique '" + std::string(words[1]) + "' twice");
            effect->techniques.push_back({});
            technique = &effect->techniques.back();
            technique->name = std::string(words[1]);
            // The old pass belongs to the previous technique, so clearing it makes a @state or
            // source before the next @pass an error.
            pass = nullptr;
            section = nullptr;
        } else if (directive == "pass") {
            if (!technique) return fail("@pass outside a technique");
            technique->passes.push_back({});
            pass = &technique->passes.back();
            section = nullptr;
        } else if (directive == "state") {
            if (!pass) return fail("@state outside a pass");
            RenderState state;
            std::uint32_t value;
            if (words.size() != 3) return fail("@state needs a name and a value");
            if (!RenderStateFromName(words[1], &state)) return fail("unknown render state '" + std::string(words[1]) + "'");
            if (!StateValueFromText(state, words[2], &value))
                return fail("bad value '" + std::string(words[2]) + "' for " + std::string(words[1]));
            pass->states.emplace_back(state, value);
            section = nullptr;
        } else if (directive == "define") {
            if (words.size() < 2) return fail("@define needs a name");
            // A define without a value becomes "1", as with a compiler's command-line macros. The
            // value is a single word; further words are ignored.
            std::string value = words.size() > 2 ? std::string(words[2]) : "1";
            auto entry = std::make_pair(std::string(words[1]), value);
            // The define goes to the innermost open scope, so one placed before the first @pass
            // belongs to the whole technique.
            if (pass)
                pass->defines.push_back(entry);
            else if (technique)
                technique->defines.push_back(entry);
            else
                return fail("@define outside a technique");
            section = nullptr;
        } else if (directive == "int") {
            int value;
            if (words.size() != 3 || !ParseInt(words[2], &value)) return fail("@int needs a name and an integer");
            effect->integers.emplace_back(std::string(words[1]), value);
        } else if (directive == "sampler") {
            int stage;
            if (words.size() != 3 || !ParseInt(words[2], &stage) || stage < 0 || stage >= kSamplerStages)
                return fail("@sampler needs a name and a stage 0..7");
            effect->samplers.emplace_back(std::string(words[1]), stage);
        } else if (directive == "annotation") {
            if (words.size() != 4) return fail("@annotation needs a parameter, a name and a value");
            effect->annotations.push_back({std::string(words[1]), std::string(words[2]), std::string(words[3])});
        } else if (directive == "permutations") {
            // Only collected here, because the Default technique may come later in the text.
            for (std::size_t i = 1; i < words.size(); ++i) permutationLetters.emplace_back(words[i]);
        } else {
            return fail("unknown directive '@" + std::string(directive) + "'");
        }
        if (end == text.size()) break;
    }

    int base = effect->FindTechnique("Default");
    if (!permutationLetters.empty() && base < 0) return fail("@permutations without a technique Default");
    for (const std::string& letters : permutationLetters) {
        std::string name = "Default" + letters;
        int mask = PermutationMaskOfName(name);
        if (mask <= 0) return fail("bad permutation '" + letters + "' (letters of 3FHDSBELVGW, in that order)");
        // A technique written out under this name takes precedence, and a permutation listed twice
        // is added once.
        if (effect->FindTechnique(name) >= 0) continue;
        // The generated entry carries only its name and mask and has no passes of its own.
        EffectTechnique permutation;
        permutation.name = name;
        permutation.permutationMask = mask;
        effect->techniques.push_back(std::move(permutation));
    }
    for (EffectTechnique& t : effect->techniques) {
        // Generated permutations already have a mask and may lack passes. Default gets its mask of
        // 0 only after this check, so it still needs a pass itself.
        if (t.permutationMask < 0 && t.passes.empty()) return fail("technique '" + t.name + "' has no pass");
        if (t.name == "Default") t.permutationMask = 0;
    }
    for (const EffectTechnique& t : effect->techniques)
        for (const EffectPass& p : t.passes)
            if ((p.vertex.empty() && effect->vertex.empty()) || (p.fragment.empty() && effect->fragment.empty()))
                return fail("technique '" + t.name + "' has a pass without a vertex or fragment source");

    // The scan order fixes the parameter indices that FindParameter returns, and lets shared
    // declarations win over those in a pass.
    ScanUniforms(effect->common, &effect->parameters);
    ScanUniforms(effect->vertex, &effect->parameters);
    ScanUniforms(effect->fragment, &effect->parameters);
    for (const EffectTechnique& t : effect->techniques)
        for (const EffectPass& p : t.passes) {
            ScanUniforms(p.vertex, &effect->parameters);
            ScanUniforms(p.fragment, &effect->parameters);
        }
    return true;
}

}  // namespace platform::gpu
