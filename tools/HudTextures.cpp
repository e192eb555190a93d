#include "tools/HudTextures.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"
#include "tools/ContentBuilder.h"

#include <fstream>
#include <iterator>

namespace
{

constexpr float kPi = 3.14159265f;

struct Colour
{
    float r, g, b, a;
};

// A straight-alpha RGBA canvas in floats, painted with "over" blending.
class Painter
{
public:
    Painter(int32_t width, int32_t height) : width(width), height(height), rgba(size_t(width) * size_t(height) * 4, 0.0f) {}

    void Blend(int32_t x, int32_t y, const Colour& c, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        const float outA = a + p[3] * (1.0f - a);
        if (outA <= 0.0f)
            return;
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = (src[i] * a + p[i] * p[3] * (1.0f - a)) / outA;
        p[3] = outA;
    }

    // Every pixel of the rectangle [x0, x1) x [y0, y1) gets the colour `shade` returns for its
    // position inside (u, v in 0..1).
    template <typename Shade>
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Shade shade)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
            {
                const float u = (float(x - x0) + 0.5f) / float(x1 - x0);
                const float v = (float(y - y0) + 0.5f) / float(y1 - y0);
                Blend(x, y, shade(u, v));
            }
    }

    void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Colour& c)
    {
        Fill(x0, y0, x1, y1, [&](float, float) { return c; });
    }

    void Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, const Colour& c)
    {
        Rect(x0, y0, x1, y0 + thickness, c);
        Rect(x0, y1 - thickness, x1, y1, c);
        Rect(x0, y0 + thickness, x0 + thickness, y1 - thickness, c);
        Rect(x1 - thickness, y0 + thickness, x1, y1 - thickness, c);
    }

    // A ring between radii r0 and r1 about (cx, cy), anti-aliased, kept where `keep(angle)` says.
    template <typename Keep>
    void Ring(float cx, float cy, float r0, float r1, const Colour& c, Keep keep)
    {
        for (int32_t y = int32_t(cy - r1 - 2); y <= int32_t(cy + r1 + 2); ++y)
            for (int32_t x = int32_t(cx - r1 - 2); x <= int32_t(cx + r1 + 2); ++x)
            {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float coverage = std::clamp(std::min(d - r0 + 0.5f, r1 - d + 0.5f), 0.0f, 1.0f);
                if (coverage > 0.0f && keep(std::atan2(dy, dx)))
                    Blend(x, y, c, coverage);
            }
    }
    void Ring(float cx, float cy, float r0, float r1, const Colour& c)
    {
        Ring(cx, cy, r0, r1, c, [](float) { return true; });
    }

    HudPicture Picture() const
    {
        HudPicture picture{width, height, std::vector<uint8_t>(rgba.size())};
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            picture.pixels[i] = byte(rgba[i + 2]);
            picture.pixels[i + 1] = byte(rgba[i + 1]);
            picture.pixels[i + 2] = byte(rgba[i]);
            picture.pixels[i + 3] = byte(rgba[i + 3]);
        }
        return picture;
    }

    const int32_t width, height;

private:
    std::vector<float> rgba;
};

const Colour kPlate{0.04f, 0.07f, 0.12f, 0.78f};
const Colour kEdge{0.35f, 0.85f, 1.0f, 0.95f};
const Colour kDim{0.2f, 0.45f, 0.6f, 0.8f};

// A dark plate with a bright edge and a soft inner glow.
void Plate(Painter& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    p.Fill(x0, y0, x1, y1, [](float, float v) { return Colour{0.04f, 0.07f + 0.05f * v, 0.12f + 0.06f * v, 0.78f}; });
    p.Frame(x0, y0, x1, y1, 2, kEdge);
    p.Frame(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 1, kDim);
}

// A corner instrument: the plate with a cut corner towards the middle of the screen and the
// gauge's arc.
void Instrument(Painter& p, int32_t x0, bool mirrored)
{
    p.Fill(x0, 0, x0 + 252, 192, [mirrored](float u, float v) {
        const float along = mirrored ? 1.0f - u : u;
        // The top edge slopes down towards the screen's middle.
        const bool inside = v > 0.25f + 0.35f * along * along;
        return inside ? Colour{0.04f, 0.08f, 0.13f, 0.75f} : Colour{0, 0, 0, 0};
    });
    p.Fill(x0, 0, x0 + 252, 192, [mirrored](float u, float v) {
        const float along = mirrored ? 1.0f - u : u;
        const float edge = std::fabs(v - (0.25f + 0.35f * along * along));
        return Colour{0.35f, 0.85f, 1.0f, edge < 0.012f ? 0.95f : 0.0f};
    });
    // The gap the health or turbo bar shows through.
    const int32_t barX = mirrored ? x0 + 252 - 128 : x0;
    p.Frame(barX + 4, 44, barX + 124, 190, 1, kDim);
}

// A vertical bar fill with stripes.
void BarFill(Painter& p, int32_t x0, const Colour& top, const Colour& bottom)
{
    p.Fill(x0 + 8, 44, x0 + 120, 192, [&](float, float v) {
        const float stripe = (int32_t(v * 148.0f) % 6) < 4 ? 1.0f : 0.55f;
        return Colour{(top.r + (bottom.r - top.r) * v) * stripe, (top.g + (bottom.g - top.g) * v) * stripe,
                      (top.b + (bottom.b - top.b) * v) * stripe, 0.9f};
    });
}

// A segment of a gauge: a bar with rounded light.
void Segment(Painter& p, int32_t x0, int32_t y0, int32_t w, int32_t h, const Colour& c)
{
    p.Fill(x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1, [&](float u, float v) {
        const float glow = 1.0f - std::fabs(v - 0.5f) * 1.2f;
        (void)u;
        return Colour{c.r * glow, c.g * glow, c.b * glow, c.a};
    });
}

void AbilityIcons(Painter& p)
{
    const float y = 424.0f;
    // Invulnerability: a shield ring.
    p.Ring(32.0f, y, 18.0f, 25.0f, {1.0f, 0.85f, 0.2f, 1.0f});
    p.Ring(32.0f, y, 0.0f, 10.0f, {1.0f, 0.95f, 0.6f, 1.0f});
    // Invisibility: a dashed pale circle.
    p.Ring(96.0f, y, 16.0f, 24.0f, {0.7f, 0.8f, 1.0f, 0.8f}, [](float a) { return std::fmod(a + kPi, kPi / 4.0f) < kPi / 8.0f; });
    // Quad damage: four squares.
    for (int32_t i = 0; i < 4; ++i)
        p.Rect(134 + (i % 2) * 28, 398 + (i / 2) * 28, 134 + (i % 2) * 28 + 22, 398 + (i / 2) * 28 + 22,
               {0.95f, 0.25f, 0.9f, 1.0f});
    // VaskEngine: a flame of three stacked chevrons.
    for (int32_t i = 0; i < 3; ++i)
        p.Fill(200, 400 + i * 16, 248, 414 + i * 16, [i](float u, float v) {
            const bool on = v > std::fabs(u - 0.5f) * 1.6f;
            return Colour{1.0f, 0.4f + 0.2f * float(i), 0.05f, on ? 1.0f : 0.0f};
        });
}

HudPicture HudAtlas()
{
    Painter p(1024, 512);
    Instrument(p, 0, false);
    BarFill(p, 256, {1.0f, 0.55f, 0.2f, 1.0f}, {0.85f, 0.08f, 0.05f, 1.0f});
    Instrument(p, 388, true);
    BarFill(p, 672, {0.45f, 0.95f, 1.0f, 1.0f}, {0.1f, 0.35f, 0.95f, 1.0f});
    Plate(p, 312, 227, 460, 312);  // top-left corner piece
    Plate(p, 142, 200, 304, 380);  // top-right corner piece
    // The weapon and mine slot frame: a bracket frame, open in the middle.
    p.Frame(470, 207, 599, 311, 3, kEdge);
    p.Rect(470, 207, 599, 311, {0.03f, 0.05f, 0.09f, 0.45f});
    Plate(p, 614, 215, 720, 321);  // ability icon plate
    AbilityIcons(p);
    Segment(p, 0, 464, 16, 8, {0.15f, 0.2f, 0.28f, 0.8f});  // turbo speed, dark
    Segment(p, 32, 464, 16, 8, {1.0f, 0.6f, 0.15f, 1.0f});  // turbo speed, lit
    Segment(p, 64, 464, 32, 16, {0.35f, 0.9f, 1.0f, 1.0f}); // speed, lit
    Segment(p, 96, 464, 32, 16, {0.15f, 0.2f, 0.28f, 0.8f});// speed, dark
    // The standings board: top, middle, bottom and a row plate.
    p.Fill(0, 201, 128, 232, [](float, float v) { return Colour{0.04f, 0.07f, 0.12f, 0.55f + 0.2f * v}; });
    p.Rect(0, 201, 128, 204, kEdge);
    p.Rect(0, 248, 128, 280, {0.04f, 0.07f, 0.12f, 0.75f});
    p.Fill(0, 296, 128, 359, [](float, float v) { return Colour{0.04f, 0.07f, 0.12f, 0.75f * (1.0f - v)}; });
    p.Fill(0, 360, 128, 392, [](float u, float) { return Colour{0.2f, 0.5f, 0.7f, 0.55f * (1.0f - 0.6f * u)}; });
    return p.Picture();
}

HudPicture LockingAtlas()
{
    Painter p(1024, 256);
    const Colour ringColour{1.0f, 0.3f, 0.15f, 1.0f};
    // Ring 0 (cell 0): four long arcs; ring 1 (cell 1): eight short ones; ring 2 (cell 2): a thin
    // full circle with ticks.
    p.Ring(128.0f, 128.0f, 112.0f, 122.0f, ringColour, [](float a) { return std::fmod(a + kPi, kPi / 2.0f) < kPi / 2.6f; });
    p.Ring(384.0f, 128.0f, 104.0f, 118.0f, ringColour, [](float a) { return std::fmod(a + kPi, kPi / 4.0f) < kPi / 10.0f; });
    p.Ring(640.0f, 128.0f, 118.0f, 122.0f, ringColour);
    p.Ring(640.0f, 128.0f, 100.0f, 122.0f, ringColour, [](float a) { return std::fmod(a + kPi, kPi / 8.0f) < 0.04f; });
    // Marker halves: an opening bracket on the left, a closing one on the right.
    auto bracket = [&p](int32_t x0, bool opening, const Colour& c) {
        const int32_t inner = opening ? x0 : x0 + 12;
        p.Rect(inner, 1, inner + 4, 30, c);
        p.Rect(x0, 1, x0 + 16, 5, c);
        p.Rect(x0, 26, x0 + 16, 30, c);
    };
    const Colour pickup{0.3f, 1.0f, 0.45f, 1.0f}, weapon{1.0f, 0.35f, 0.2f, 1.0f};
    bracket(768, true, pickup);
    bracket(800, false, pickup);
    bracket(832, true, weapon);
    bracket(864, false, weapon);
    // The crosshair: a white circle with four ticks, tinted by the HUD.
    const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
    p.Ring(912.0f, 16.0f, 9.0f, 11.0f, white);
    p.Rect(911, 0, 913, 8, white);
    p.Rect(911, 24, 913, 32, white);
    p.Rect(896, 15, 904, 17, white);
    p.Rect(920, 15, 928, 17, white);
    return p.Picture();
}

HudPicture BloodScreen()
{
    Painter p(256, 256);
    p.Fill(0, 0, 256, 256, [](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float edge = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.25f) * 3.0f, 0.0f, 1.0f);
        return Colour{0.75f, 0.02f, 0.02f, 0.15f + 0.7f * edge};
    });
    return p.Picture();
}

HudPicture TranslocatorScreen(int32_t frame)
{
    Painter p(256, 256);
    uint32_t seed = 0x9E3779B9u * uint32_t(frame + 1);
    p.Fill(0, 0, 256, 256, [&seed](float, float v) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = float(seed >> 8 & 0xFFFF) / 65535.0f;
        const float band = 0.5f + 0.5f * std::sin(v * 40.0f);
        return Colour{0.3f + 0.4f * noise, 0.6f + 0.4f * noise, 1.0f, 0.25f + 0.35f * noise * band};
    });
    return p.Picture();
}

// The loading screen's progress bar, drawn in grey so that the bar colour tints it: the filled
// bar (x 0-448, y 0-32), the empty bar (x 0-448, y 36-68, rimmed so its last rows show) and the
// glowing head (x 480-512, y 0-64). 128 rows: the empty bar runs past row 64.
HudPicture ProgressBarAtlas()
{
    Painter p(512, 128);
    p.Fill(0, 0, 448, 32, [](float, float v) {
        const float shine = 1.0f - 0.35f * std::abs(v - 0.35f) * 2.0f;
        return Colour{shine, shine, shine, 1.0f};
    });
    p.Fill(0, 36, 448, 68, [](float, float v) {
        const float shade = 0.18f + 0.1f * v;
        return Colour{shade, shade, shade, 0.75f};
    });
    p.Frame(0, 36, 448, 68, 2, Colour{0.7f, 0.7f, 0.7f, 1.0f});
    p.Fill(480, 0, 512, 64, [](float u, float v) {
        const float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f;
        const float glow = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        return Colour{1.0f, 1.0f, 1.0f, glow * glow};
    });
    return p.Picture();
}

bool ConvertHudPicture(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HudPicture picture;
    if (!DrawHudPicture(text, picture, error))
        return false;
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = picture.width;
    image.height = picture.height;
    // One level: the HUD draws its cells at about their own size, and mip levels would blur
    // the cells into their neighbours.
    image.levels = 1;
    image.levelData.push_back(std::move(picture.pixels));
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, false, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

}  // namespace

bool DrawHudPicture(const std::string& source, HudPicture& picture, std::string& error)
{
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string key, kind;
        if (!(words >> key) || key[0] == '#')
            continue;
        if (key != "kind" || !(words >> kind))
            return error = "expected \"kind <hud|locking|blood|progressbar|translocator> [frame]\"", false;
        if (kind == "hud")
            picture = HudAtlas();
        else if (kind == "locking")
            picture = LockingAtlas();
        else if (kind == "blood")
            picture = BloodScreen();
        else if (kind == "progressbar")
            picture = ProgressBarAtlas();
        else if (kind == "translocator")
        {
            int32_t frame = 0;
            if (!(words >> frame) || frame < 1 || frame > 3)
                return error = "a translocator frame is 1, 2 or 3", false;
            picture = TranslocatorScreen(frame - 1);
        }
        else
            return error = "unknown HUD picture \"" + kind + "\"", false;
        return true;
    }
    return error = "no kind given", false;
}

void RegisterHudPictureConverter(ContentBuilder& builder)
{
    builder.Register({"hudart", ResourceType::Texture, ConvertHudPicture});
}
