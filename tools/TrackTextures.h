#pragma once

// Textures the builder draws for the tracks, besides the wall panels (tools/MapWriter.h):
//
// A glow (".glow" source, lines "<key> <values>"): a soft round light for glows, lens flares and
// projectors, kept uncompressed for its alpha.
//   size n         the square's side, a power of two from 4 to 512
//   colour r g b   its colour at the centre (0 to 1)
//   rays n         n thin rays through the centre (0: none), for lens-flare elements
//   shape s        soft (the default: bright at the heart, fading to the rim), disc (an even
//                  disc with a soft edge), ring (a thin ring) or hexagon (an even hexagon)
//   bars n         a grille of n dark bars each way across the light (0: none), for patterns a
//                  spot projector throws
//
// A sky (".sky" source): a cube texture, compressed to DXT1.
//   size n                 each face's side, a power of two from 4 to 512
//   zenith r g b, horizon r g b, ground r g b   the colours straight up, at the horizon, down
//   sun x y z r g b        the sun's direction and colour (optional)

#include "Engine/foundation/OvMath.h"
#include "Engine/render/OvDds.h"

#include <string>
#include <vector>

class ContentBuilder;

struct GlowPattern
{
    enum class Shape { Soft, Disc, Ring, Hexagon };
    int32_t size = 64;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    int32_t rays = 0;
    Shape shape = Shape::Soft;
    int32_t bars = 0;
};

struct SkyPattern
{
    int32_t size = 128;
    float zenith[3] = {0.2f, 0.35f, 0.7f};
    float horizon[3] = {0.75f, 0.8f, 0.85f};
    float ground[3] = {0.3f, 0.28f, 0.25f};
    bool sun = false;
    OvVector3 sunDirection{0.3f, 0.6f, 0.7f};
    float sunColour[3] = {1.0f, 0.95f, 0.8f};
    // A 2-D picture of the whole sky (2 size wide, size high) instead of a cube: u runs once round
    // the horizon, v from the zenith (top row) to the nadir, as a sky sphere's coordinates do.
    bool panorama = false;
};

bool ParseGlowPattern(const std::string& text, GlowPattern& pattern, std::string& error);
bool ParseSkyPattern(const std::string& text, SkyPattern& pattern, std::string& error);

// BGRA pixels, rows from the top.
std::vector<uint8_t> GlowPixels(const GlowPattern& pattern);
// The six faces (+X, -X, +Y, -Y, +Z, -Z, each seen from inside the cube) of the sky, BGRA.
OvDdsImage SkyImage(const SkyPattern& pattern);

// Every level and face of an A8R8G8B8 or X8R8G8B8 image compressed to DXT1; false (the image as
// it was) when the compressor refuses one.
bool CompressImageDxt1(OvDdsImage& image);

void RegisterTrackTextureConverters(ContentBuilder& builder);
