/*
 * Turns a short text recipe into a picture of a lit tube and packs it as a texture resource. The
 * converter registered at the end reads the source, has the text parsed, draws the picture and
 * packs the texels; a step that fails sets the error and ends the conversion. The drawing code
 * checks nothing itself and relies on the parser's limits for the size and the ring count. Each
 * pixel is worked out from its position and the recipe alone, so no state passes between pixels.
 */
#include "tools/TubeVista.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/ContentBuilder.h"
#include "tools/TexturePacking.h"

namespace
{
// Channels may rise above 1 while light is added up; they are clamped only when the texel is
// packed.
struct Rgb
{
    float r, g, b;
};

Rgb operator*(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// A small hash: the same inputs give the same light.
float Hash(uint32_t seed, int32_t a, int32_t b)
{
    uint32_t h = seed * 0x9E3779B9u ^ uint32_t(a) * 0x85EBCA6Bu ^ uint32_t(b) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

bool ReadNumber(const std::string& value, long long low, long long high, long long& number)
{
    // Digits only, so signs and spaces are refused. The limit of ten digits keeps std::stoll from
    // throwing and still admits the largest 32-bit seed.
    if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoll(value);
    return number >= low && number <= high;
}
}  // namespace

bool ParseVistaRecipe(const std::string& text, VistaRecipe& recipe, std::string& error)
{
    // Keys left out keep their defaults, so an empty text is valid. After a failure the recipe may
    // be partly filled.
    recipe = VistaRecipe{};
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number)
    {
        // The converter reads in binary, so a CRLF file leaves a '\r' here that would make the
        // number check fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t equals = line.find('=');
        // The comma operator sets the error and then returns false.
        if (equals == std::string::npos)
            return error = where + "no '='", false;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        long long n = 0;
        if (key == "width" || key == "height")
        {
            if (!ReadNumber(value, 16, 2048, n))
                return error = where + key + " is a whole number from 16 to 2048", false;
            (key == "width" ? recipe.width : recipe.height) = int32_t(n);
        }
        else if (key == "seed")
        {
            if (!ReadNumber(value, 0, 4294967295LL, n))
                return error = where + "seed is a whole number of 32 bits", false;
            recipe.seed = uint32_t(n);
        }
        else if (key == "rings")
        {
            if (!ReadNumber(value, 4, 200, n))
                return error = where + "rings is a whole number from 4 to 200", false;
            recipe.rings = int32_t(n);
        }
        else
            return error = where + "unknown key \"" + key + "\"", false;
    }
    return true;
}

std::vector<uint32_t> DrawTubeVista(const VistaRecipe& recipe)
{
    const float w = float(recipe.width), h = float(recipe.height);
    // The vanishing point a little right of and above the centre.
    const float cx = w * 0.56f, cy = h * 0.44f;
    // Dividing both axes by the shorter side keeps the tube's shape the same at any aspect ratio.
    const float unit = std::min(w, h);
    const Rgb wall{0.07f, 0.14f, 0.19f}, rib{0.32f, 0.62f, 0.80f}, light{0.75f, 0.92f, 1.0f};
    std::vector<uint32_t> texels(size_t(recipe.width) * recipe.height);
    for (int32_t y = 0; y < recipe.height; ++y)
        for (int32_t x = 0; x < recipe.width; ++x)
        {
            const float dx = (float(x) + 0.5f - cx) / unit, dy = (float(y) + 0.5f - cy) / unit;
            // The lower bound keeps the depth finite at the vanishing point.
            const float radius = std::max(1e-4f, std::hypot(dx, dy * 1.15f));
            // A wall point at radius r lies at depth 1 / r: rings are evenly spaced in depth.
            const float depth = 0.35f / radius;
            const float angle = std::atan2(dy, dx);
            // With 28 rings, radius 0.35 gives depth 1 and phase 4.67, so ring 4, 0.67 of the way
            // along; radius 0.07 gives depth 5 and ring 23.
            const float ringPhase = depth * float(recipe.rings) / 6.0f;
            const int32_t ring = int32_t(std::floor(ringPhase));
            const float along = ringPhase - float(ring);
            const float around = (angle + 3.14159265f) / (2.0f * 3.14159265f) * 16.0f;
            const int32_t panel = int32_t(std::floor(around));
            const float across = around - float(panel);
            const float fog = std::exp(-depth * 0.22f);

            Rgb colour = wall * (0.55f + 0.45f * Hash(recipe.seed, ring, panel));
            // The rib fades out 1 / (48 * radius) of a ring from its middle: about 0.06 at radius
            // 0.35 but 0.3 at 0.07, so distant ribs blend together.
            const float ribLine = std::max(0.0f, 1.0f - std::abs(along - 0.5f) * 16.0f * radius * 3.0f);
            const float seam = std::max(0.0f, 1.0f - std::abs(across - 0.5f) * 14.0f * radius * 3.0f);
            colour = colour + rib * (0.55f * ribLine + 0.2f * seam);
            // A lamp on some panels of some rings.
            if (Hash(recipe.seed + 1, ring, panel) > 0.82f)
            {
                // The lamp reaches zero 0.31 from the panel's centre, short of its edges, so
                // neighbouring panels show no cut.
                const float lamp = std::max(0.0f, 1.0f - std::hypot(along - 0.5f, across - 0.5f) * 3.2f);
                colour = colour + light * (lamp * lamp * 1.4f);
            }
            // Far away the tube fades into a glow at the vanishing point.
            const Rgb glow = Rgb{0.55f, 0.80f, 0.95f} * (0.9f * std::exp(-radius * 9.0f));
            // The glow is added after the fog factor, which is close to zero at the vanishing
            // point and would otherwise wipe it out.
            colour = colour * fog + glow + Rgb{0.02f, 0.04f, 0.06f} * (1.0f - fog);
            // Without the clamp a channel above 1 would spill into the bits of its neighbour.
            auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            texels[size_t(y) * recipe.width + x] =
                0xFF000000u | byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
        }
    return texels;
}

void RegisterVistaConverter(ContentBuilder& builder)
{
    builder.Register({"vista", ResourceType::Texture,
                      [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                          std::ifstream in(source.path, std::ios::binary);
                          if (!in)
                              return error = "cannot be read", false;
                          const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                          VistaRecipe recipe;
                          if (!ParseVistaRecipe(text, recipe, error))
                              return false;
                          // The parser has already set its own error; only a packing failure needs
                          // a text here.
                          if (!BuildTextureResource(recipe.width, recipe.height, DrawTubeVista(recipe), bytes))
                              return error = "cannot be stored as a texture", false;
                          return true;
                      }});
}
