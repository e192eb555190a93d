#include "tools/SampleMovies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "platform/media/Movie.h"
#include "tools/SoundSynthesis.h"

namespace media = platform::media;

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kEmblemFrames = 4 * kMenuMovieFramesPerSecond;
// Rings passed and panels turned over one loop: whole numbers, so the last frame leads into the first.
constexpr int kRingsPerLoop = 18;
constexpr int kPanelTurnsPerLoop = 1;
constexpr int kPanels = 8;
// Depth units per ring and the depth where the tube fades into the glow at its far end.
constexpr double kRingSpacing = 1.0;
constexpr double kFarDepth = 9.0;

// 256 steps of a soft pulse 0..1..0 over one period (the rings and panel seams).
const std::array<float, 256>& PulseTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> out{};
        for (int i = 0; i < 256; ++i)
        {
            const double wave = 0.5 + 0.5 * std::cos(2.0 * kPi * i / 256.0);
            out[size_t(i)] = float(wave * wave * wave * wave);
        }
        return out;
    }();
    return table;
}

float Pulse(double phase)
{
    const int index = int(std::floor(phase * 256.0)) & 255;
    return PulseTable()[size_t(index)];
}

uint8_t Channel(double value)
{
    // Plain comparisons: this runs for every byte of every frame the build encodes.
    return value <= 0.0 ? 0 : value >= 1.0 ? 255 : uint8_t(value * 255.0 + 0.5);
}

void Put(uint8_t* pixel, double red, double green, double blue)
{
    pixel[0] = Channel(blue);
    pixel[1] = Channel(green);
    pixel[2] = Channel(red);
    pixel[3] = 255;
}

}  // namespace

namespace
{

// What every frame of one picture size shares, per pixel: computed once, so that a frame costs a
// few table look-ups a pixel (the build encodes several hundred of them).
struct TubeGeometry
{
    int width = 0, height = 0;
    std::vector<float> depth;   // of the tube wall seen at the pixel
    std::vector<float> around;  // angle in panels, 0..kPanels
    std::vector<float> near;    // 1 close by, 0 where the tube fades into its far glow
};

const TubeGeometry& Tube(int width, int height)
{
    static TubeGeometry tube;
    if (tube.width == width && tube.height == height)
        return tube;
    tube = {width, height, {}, {}, {}};
    const double centreX = 0.5 * width, centreY = 0.5 * height, scale = 0.5 * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double dx = (x + 0.5 - centreX) / scale, dy = (y + 0.5 - centreY) / scale;
            const double radius = std::max(std::sqrt(dx * dx + dy * dy), 1e-3);
            // Seen from the tube's axis, a wall point at depth z lies at radius 1 / z.
            const double depth = 1.0 / radius;
            tube.depth.push_back(float(depth));
            tube.around.push_back(float((std::atan2(dy, dx) / (2.0 * kPi) + 0.5) * kPanels));
            tube.near.push_back(float(std::clamp(1.0 - depth / kFarDepth, 0.0, 1.0)));
        }
    return tube;
}

struct EmblemGeometry
{
    int width = 0, height = 0;
    std::vector<float> radius, angle, ring, halo;
};

const EmblemGeometry& Emblem(int width, int height)
{
    static EmblemGeometry emblem;
    if (emblem.width == width && emblem.height == height)
        return emblem;
    emblem = {width, height, {}, {}, {}, {}};
    const double centreX = 0.5 * width, centreY = 0.5 * height, scale = 0.35 * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double dx = (x + 0.5 - centreX) / scale, dy = (y + 0.5 - centreY) / scale;
            const double radius = std::sqrt(dx * dx + dy * dy);
            emblem.radius.push_back(float(radius));
            emblem.angle.push_back(float(std::atan2(dy, dx)));
            emblem.ring.push_back(float(std::exp(-std::pow((radius - 0.8) / 0.08, 2.0))));
            emblem.halo.push_back(float(0.12 * std::exp(-radius * radius)));
        }
    return emblem;
}

}  // namespace

void DrawMenuMovieFrame(int frameIndex, int width, int height, uint8_t* bgra, int stride)
{
    const double along = double(((frameIndex % kMenuMovieFrames) + kMenuMovieFrames) % kMenuMovieFrames) /
                         kMenuMovieFrames;
    const double travelled = along * kRingsPerLoop * kRingSpacing;
    const double turned = along * kPanelTurnsPerLoop * kPanels;
    const TubeGeometry& tube = Tube(width, height);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = bgra + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const double ring = Pulse((tube.depth[at] + travelled) / kRingSpacing);
            const double seam = Pulse(tube.around[at] + turned);
            const double near = tube.near[at];
            const double glow = 1.0 - near;
            const double wall = 0.10 + 0.75 * ring + 0.25 * seam;
            Put(row + size_t(x) * 4, (0.15 * wall + 0.35 * ring * seam) * near + 0.85 * glow,
                (0.55 * wall) * near + 0.90 * glow, (0.85 * wall + 0.2) * near + 1.0 * glow);
        }
    }
}

void DrawEmblemMovieFrame(int emblem, int frameIndex, int frameCount, int width, int height, uint8_t* bgra,
                          int stride)
{
    // Fades in over the first quarter and out over the last; the emblem turns a little.
    const double along = frameCount > 1 ? double(frameIndex) / double(frameCount - 1) : 0.0;
    const double fade = std::clamp(std::min(along, 1.0 - along) * 4.0, 0.0, 1.0);
    const double turn = along * 0.5 * kPi;
    const double colours[2][3] = {{1.0, 0.55, 0.1}, {0.2, 0.9, 0.6}};
    const double* colour = colours[emblem & 1];
    // A ring with three (or four) spokes, glowing softly at its edges.
    const int spokes = emblem == 0 ? 3 : 4;
    const EmblemGeometry& shape = Emblem(width, height);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = bgra + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const double radius = shape.radius[at];
            double spoke = 0.0;
            if (radius < 0.8)
            {
                // Distance from the nearest spoke's centre line, in spoke half-widths.
                const double off = std::sin((shape.angle[at] + turn) * spokes * 0.5) * radius / 0.06;
                spoke = off * off < 9.0 ? std::exp(-off * off) : 0.0;
            }
            const double light = std::min(1.0, shape.ring[at] + spoke) * fade;
            const double halo = shape.halo[at] * fade;
            Put(row + size_t(x) * 4, colour[0] * light + halo, colour[1] * light + halo, colour[2] * light + halo);
        }
    }
}

std::vector<std::string> SampleMovieNames() { return {"menu.seq", "MorvantaLogo.seq", "BrenxLogo.seq"}; }

bool WriteSampleMovies(const std::filesystem::path& folder, std::ostream& log)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        log << folder.string() << ": " << error.message() << "\n";
        return false;
    }
    media::MovieWriteSettings settings;
    settings.width = kMenuMovieWidth;
    settings.height = kMenuMovieHeight;
    settings.framesPerSecond = kMenuMovieFramesPerSecond;
    settings.soundSampleRate = kSynthesisRate;
    const std::vector<std::string> names = SampleMovieNames();

    // The menu plays silently, but its track is a quiet hum that loops with the pictures.
    SoundRecipe hum;
    hum.kind = SoundKind::Hum;
    hum.seconds = float(kMenuMovieFrames) / kMenuMovieFramesPerSecond;
    hum.frequency = 55.0f;
    hum.amplitude = 0.2f;
    settings.frameCount = kMenuMovieFrames;
    bool written = media::WriteMovie(
        (folder / names[0]).string(), settings,
        [&](int frame, uint8_t* bgra, int stride) { DrawMenuMovieFrame(frame, settings.width, settings.height, bgra, stride); },
        SynthesizeSound(hum));

    for (int emblem = 0; emblem < 2; ++emblem)
    {
        SoundRecipe sting;
        sting.kind = SoundKind::Pickup;
        sting.seconds = 1.5f;
        sting.frequency = emblem == 0 ? 392.0f : 523.25f;
        sting.amplitude = 0.5f;
        settings.frameCount = kEmblemFrames;
        written = media::WriteMovie((folder / names[size_t(1 + emblem)]).string(), settings,
                                    [&](int frame, uint8_t* bgra, int stride) {
                                        DrawEmblemMovieFrame(emblem, frame, kEmblemFrames, settings.width,
                                                             settings.height, bgra, stride);
                                    },
                                    SynthesizeSound(sting)) &&
                  written;
    }
    if (!written)
        log << "the sample movies could not all be written into " << folder.string() << "\n";
    return written;
}
