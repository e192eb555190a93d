/*
 * Converts short text descriptions of glows and skies into texture containers for the content
 * builder. A converter reads its source, parses it into a pattern, paints the full-size level from
 * that pattern and adds the smaller levels. Skies are then compressed to DXT1, while glows stay at
 * 32 bits a texel. The steps share one OvDdsImage and their order matters: the mip chain is
 * resampled from 32-bit texels, so it must be complete before compression replaces them.
 */
#include "tools/TrackTextures.h"

#include "Engine/render/OvDxt1.h"
#include "Engine/render/OvTexture.h"
#include "tools/ContentBuilder.h"
#include "tools/SourceLines.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace gpu = platform::gpu;

namespace {

bool PowerOfTwoSide(std::istringstream& in, int32_t& side, int32_t largest)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64, so
    // 96 is refused. The least side, 4, is also the side of one DXT1 block.
    return (in >> side) && side >= 4 && side <= largest && (side & (side - 1)) == 0;
}

// Components are stored as they are read, so a failure may leave the colour partly changed.
bool ReadColour(std::istringstream& in, float* colour)
{
    for (int c = 0; c < 3; ++c)
        if (!(in >> colour[c]) || colour[c] < 0.0f || colour[c] > 1.0f)
            return false;
    return true;
}

void PutBgra(uint8_t* out, const float rgb[3], float alpha)
{
    // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. The clamp is needed because the
    // sun can push a sky colour past 1, and converting a float too large for a byte is undefined.
    out[0] = uint8_t(std::clamp(rgb[2], 0.0f, 1.0f) * 255.0f + 0.5f);
    out[1] = uint8_t(std::clamp(rgb[1], 0.0f, 1.0f) * 255.0f + 0.5f);
    out[2] = uint8_t(std::clamp(rgb[0], 0.0f, 1.0f) * 255.0f + 0.5f);
    out[3] = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool ReadSource(const ContentSource& source, std::string& text, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    if (!in)
        return error = "cannot be read", false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Expects one full-size 32-bit level per face in levelData. Afterwards level n of face f is at
// index f * levels + n, the order in which CompressImageDxt1 also writes its results.
void AddMipChain(OvDdsImage& image)
{
    image.levels = gpu::FullMipCount(image.width, image.height);
    std::vector<std::vector<uint8_t>> levels;
    for (int32_t face = 0; face < image.FaceCount(); ++face)
    {
        levels.push_back(image.levelData[size_t(face)]);
        // Each level is made from the one just before it, not from the full-size image, so the
        // level sizes passed must be those of n - 1 and n.
        for (int32_t n = 1; n < image.levels; ++n)
            levels.push_back(OvResample32(levels.back().data(), image.LevelWidth(n - 1), image.LevelHeight(n - 1),
                                          image.LevelWidth(n), image.LevelHeight(n)));
    }
    // Swapped in last, because the loop still reads the later faces' full-size levels from the old
    // list.
    image.levelData.swap(levels);
}

bool Store(const OvDdsImage& image, std::vector<uint8_t>& bytes, std::string& error)
{
    // A fixed zero time is passed, so the time of the build is not handed to the container.
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, false, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

bool ConvertGlow(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    GlowPattern pattern;
    if (!ReadSource(source, text, error) || !ParseGlowPattern(text, pattern, error))
        return false;
    OvDdsImage image;
    image.width = image.height = pattern.size;
    image.levelData.push_back(GlowPixels(pattern));
    AddMipChain(image);
    // Left uncompressed because the glow's alpha is graded, and DXT1 can hold no more than one bit
    // of alpha.
    return Store(image, bytes, error);
}

bool ConvertSky(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    SkyPattern pattern;
    if (!ReadSource(source, text, error) || !ParseSkyPattern(text, pattern, error))
        return false;
    OvDdsImage image = SkyImage(pattern);
    AddMipChain(image);
    if (!CompressImageDxt1(image))
        return error = "cannot be compressed", false;
    return Store(image, bytes, error);
}

}  // namespace

// Starts from the defaults, so keys left out keep them and nothing survives from an earlier parse.
// The callback returns false for an unknown key as well as for a bad value. After a failure the
// pattern may hold the values read so far.
bool ParseGlowPattern(const std::string& text, GlowPattern& pattern, std::string& error)
{
    pattern = GlowPattern();
    return ReadKeyLines(text, error, [&](const std::string& key, std::istringstream& in) {
        if (key == "size")
            return PowerOfTwoSide(in, pattern.size, 512);
        if (key == "colour")
            return ReadColour(in, pattern.colour);
        if (key == "rays")
            return (in >> pattern.rays) && pattern.rays >= 0 && pattern.rays <= 16;
        if (key == "bars")
            return (in >> pattern.bars) && pattern.bars >= 0 && pattern.bars <= 32;
        if (key == "shape")
        {
            std::string shape;
            in >> shape;
            const std::pair<const char*, GlowPattern::Shape> shapes[] = {{"soft", GlowPattern::Shape::Soft},
                                                                         {"disc", GlowPattern::Shape::Disc},
                                                                         {"ring", GlowPattern::Shape::Ring},
                                                                         {"hexagon", GlowPattern::Shape::Hexagon}};
            for (const auto& [name, value] : shapes)
                if (shape == name)
                    return pattern.shape = value, true;
            return false;
        }
        return false;
    });
}

bool ParseSkyPattern(const std::string& text, SkyPattern& pattern, std::string& error)
{
    pattern = SkyPattern();
    return ReadKeyLines(text, error, [&](const std::string& key, std::istringstream& in) {
        if (key == "size")
            return PowerOfTwoSide(in, pattern.size, 512);
        // The key stands alone without a value; the assignment itself yields the true that accepts
        // the line.
        if (key == "panorama")
            return pattern.panorama = true;
        if (key == "zenith" || key == "horizon" || key == "ground")
            return ReadColour(in, key == "zenith" ? pattern.zenith : key == "horizon" ? pattern.horizon : pattern.ground);
        if (key == "sun")
        {
            float d[3];
            if (!(in >> d[0] >> d[1] >> d[2]) || !ReadColour(in, pattern.sunColour))
                return false;
            const OvVector3 direction{d[0], d[1], d[2]};
            // A direction this short cannot be normalised reliably. Longer ones may have any
            // length: 0 2 0 becomes 0 1 0.
            if (OvLength(direction) < 0.001f)
                return false;
            // SkyColour takes the dot product with this as a cosine, so it has to be of unit
            // length.
            pattern.sunDirection = OvNormalize(direction);
            pattern.sun = true;
            return true;
        }
        return false;
    });
}

namespace {

// How strongly the shape lights the point dx, dy (-1 to 1 across the square), r its distance from
// the centre.
float ShapeStrength(GlowPattern::Shape shape, float dx, float dy, float r, int32_t side)
{
    // Edges a couple of texels soft, so the shapes do not shimmer when drawn small.
    const float edge = 4.0f / float(side);
    // `distance` is scaled so that 1 is the shape's rim. On a side of 64 the edge is 0.0625, so a
    // distance of 0.95 gives 0.8, and anything at or beyond 1 gives 0.
    const auto inside = [edge](float distance) { return std::clamp((1.0f - distance) / edge, 0.0f, 1.0f); };
    switch (shape)
    {
    case GlowPattern::Shape::Soft:
        break;
    case GlowPattern::Shape::Disc:
        // A flat disc with a faint cone over it: 0.8 at the centre, fading out at a radius of 0.9
        // apart from the cone's last trace.
        return 0.6f * inside(r / 0.9f) + 0.2f * std::max(0.0f, 1.0f - r);
    case GlowPattern::Shape::Ring:
        // Peaks at 0.8 on radius 0.75 and falls evenly to 0 at 0.63 and 0.87; at 0.69 it is 0.4.
        return std::max(0.0f, 1.0f - std::fabs(r - 0.75f) / 0.12f) * 0.8f;
    case GlowPattern::Shape::Hexagon:
    {
        // Flat sides left and right: the largest distance along the three side normals.
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        // Taking absolute values folds the six sides into one quarter, so two distances cover them
        // all. The corners above and below lie at about 0.98, just within the square.
        const float along = std::max(ax, 0.5f * ax + 0.8660254f * ay);
        return 0.55f * inside(along / 0.85f);
    }
    }
    // The soft shape ends here: half way out it gives 0.25, and from radius 1 into the corners it
    // gives 0.
    return std::pow(std::max(0.0f, 1.0f - r), 2.0f);
}

// 0 on a grille bar, 1 between them: n bars each way, evenly spaced across the square.
float GrilleOpen(float dx, float dy, int32_t bars)
{
    if (bars <= 0)
        return 1.0f;
    const auto open = [bars](float d) {
        // Bars lie on whole cell numbers. With 3 bars the square spans 0 to 4, so bars fall on 1,
        // 2 and 3, and the square's edges, 0 and 4, are dark as well.
        const float cell = (d * 0.5f + 0.5f) * float(bars + 1);
        const float fromBar = std::fabs(cell - std::round(cell));  // 0 on a bar, 0.5 between
        // Within 0.12 of a cell from a bar nothing passes, and from 0.2 on everything does, with a
        // ramp between to soften the bar's edge.
        return std::clamp((fromBar - 0.12f) / 0.08f, 0.0f, 1.0f);
    };
    // The product closes a point that lies on a bar in either direction.
    return open(dx) * open(dy);
}

}  // namespace

std::vector<uint8_t> GlowPixels(const GlowPattern& p)
{
    const int32_t n = p.size;
    std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            // Texel centres are sampled, which keeps the picture symmetric: a side of 4 gives
            // -0.75, -0.25, 0.25 and 0.75.
            const float dx = (float(x) + 0.5f) / float(n) * 2.0f - 1.0f, dy = (float(y) + 0.5f) / float(n) * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            float strength = ShapeStrength(p.shape, dx, dy, r, n) * GrilleOpen(dx, dy, p.bars);
            if (p.rays > 0 && r < 1.0f)
            {
                // Thin spokes that fade towards the rim.
                const float angle = std::atan2(dy, dx) * float(p.rays) * 0.5f;
                // The larger value wins instead of the sum, so spokes cannot push the strength
                // past 1. They come after the grille and so shine across its bars.
                strength = std::max(strength, std::pow(std::fabs(std::cos(angle)), 40.0f) * (1.0f - r));
            }
            // Whiter at the heart, the colour towards the rim.
            float rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = (p.colour[c] + (1.0f - p.colour[c]) * strength * strength) * strength;
            PutBgra(&pixels[(size_t(y) * size_t(n) + size_t(x)) * 4], rgb, strength);
        }
    return pixels;
}

namespace {

// The sky's colour in the direction d (unit length): zenith to horizon above, horizon to ground
// below, the sun's disc and glow over them.
void SkyColour(const SkyPattern& p, const OvVector3& d, float rgb[3])
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = d.y >= 0.0f ? p.horizon[c] + (p.zenith[c] - p.horizon[c]) * std::sqrt(d.y)
                             : p.horizon[c] + (p.ground[c] - p.horizon[c]) * std::min(1.0f, -d.y * 4.0f);
    if (p.sun)
    {
        // Without the floor at 0, the even powers below would light a second sun on the opposite
        // side of the sky.
        const float facing = std::max(0.0f, OvDot(d, p.sunDirection));
        // The high power is the disc, nearly gone 10 degrees from the sun; the low one is the wide
        // glow, still about 0.25 there.
        const float disc = std::pow(facing, 400.0f) + 0.3f * std::pow(facing, 12.0f);
        for (int c = 0; c < 3; ++c)
            rgb[c] += p.sunColour[c] * disc;
    }
}

}  // namespace

OvDdsImage SkyImage(const SkyPattern& p)
{
    OvDdsImage image;
    image.format = gpu::Format::X8R8G8B8;
    const int32_t n = p.size;
    if (p.panorama)
    {
        constexpr float kPi = 3.14159265358979f;
        image.kind = gpu::TextureKind::Texture2D;
        // Twice as wide as high, so a texel spans the same angle both ways: a full turn across and
        // half a turn down.
        image.width = 2 * n;
        image.height = n;
        std::vector<uint8_t> pixels(size_t(image.width) * size_t(n) * 4);
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < image.width; ++x)
            {
                const float azimuth = 2.0f * kPi * (float(x) + 0.5f) / float(image.width);
                const float polar = kPi * (float(y) + 0.5f) / float(n);
                // The top row looks up, the bottom row down, and the azimuth starts at +x and
                // turns towards +z.
                const OvVector3 d{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
                float rgb[3];
                SkyColour(p, d, rgb);
                PutBgra(&pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4], rgb, 1.0f);
            }
        image.levelData.push_back(std::move(pixels));
        return image;
    }
    image.kind = gpu::TextureKind::Cube;
    image.width = image.height = n;
    // Faces are stored in the order of the direction table below: +x, -x, +y, -y, +z, -z.
    for (int32_t face = 0; face < 6; ++face)
    {
        std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
            {
                const float s = (float(x) + 0.5f) / float(n) * 2.0f - 1.0f, t = (float(y) + 0.5f) / float(n) * 2.0f - 1.0f;
                // The cube's faces as the device addresses them: u right, v down on each face.
                const OvVector3 directions[6] = {{1.0f, -t, -s}, {-1.0f, -t, s}, {s, 1.0f, t},
                                                 {s, -1.0f, -t}, {s, -t, 1.0f}, {-s, -t, -1.0f}};
                float rgb[3];
                // Points on a face lie 1 to about 1.73 from the centre, so they are normalised
                // before SkyColour reads the height and the sun's cosine from them.
                SkyColour(p, OvNormalize(directions[face]), rgb);
                PutBgra(&pixels[(size_t(y) * size_t(n) + size_t(x)) * 4], rgb, 1.0f);
            }
        image.levelData.push_back(std::move(pixels));
    }
    return image;
}

// Works through the number of levels in image.levels, so the mip chain must exist first. The
// results are gathered aside and swapped in together with the new format at the end, so a failure
// leaves the image as it was.
bool CompressImageDxt1(OvDdsImage& image)
{
    if (image.format != gpu::Format::A8R8G8B8 && image.format != gpu::Format::X8R8G8B8)
        return false;
    std::vector<std::vector<uint8_t>> compressed;
    for (int32_t face = 0; face < image.FaceCount(); ++face)
        for (int32_t level = 0; level < image.levels; ++level)
        {
            const int32_t w = image.LevelWidth(level), h = image.LevelHeight(level);
            compressed.emplace_back();
            if (!OvCompressDxt1(image.Level(face, level).data(), w, h, 4 * w, compressed.back()))
                return false;
        }
    image.levelData.swap(compressed);
    image.format = gpu::Format::DXT1;
    return true;
}

// Ties each source type's name to its converter; both produce texture resources.
void RegisterTrackTextureConverters(ContentBuilder& builder)
{
    builder.Register({"glow", ResourceType::Texture, ConvertGlow});
    builder.Register({"sky", ResourceType::Texture, ConvertSky});
}
