#pragma once

// Readable particle-system sources and the builder's particle sprites.
//
// A ".psys" source becomes a "particles" resource (the particle system record). Lines
// "key = values" (';' or '#' start a comment) set the system, then each "[emitter]" line starts an
// emitter with the default values, which the following lines change:
//   system:  material = <name>, radius = r, stretch = 0|1, localSpace = 0|1, maximum = n, value2 = n
//   emitter: duration = s; rate, fadeIn, hold, fadeOut, speed, rotation, rotationSpeed, startSize,
//            endSize = base [spread]; box, direction, directionSpread, acceleration = x y z;
//            startColour, endColour = r g b a
// A source without an emitter gets the default one when it is loaded.
//
// A ".sprite" source becomes a texture drawn by the builder: lines "<key> <values>":
//   size n          the square's side, a power of two from 4 to 256
//   shape soft|ring|spark|smoke|band (band fades across u only)
//   colour r g b    (0 to 1; the alpha comes from the shape)

#include "tools/ContentBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class OvNewParticleSystem;

bool ParseParticleSource(const std::string& text, OvNewParticleSystem& system, std::string& error);

struct ParticleSprite
{
    int32_t size = 64;
    std::string shape = "soft";
    float colour[3] = {1.0f, 1.0f, 1.0f};
};

bool ParseParticleSprite(const std::string& text, ParticleSprite& sprite, std::string& error);
// Its pixels, bytes B, G, R, A, rows from the top.
std::vector<uint8_t> ParticleSpritePixels(const ParticleSprite& sprite);

struct MapSource;
class OvFileStream;

// Reads the source of every particle system the track places (false naming the one that is
// missing or does not parse).
bool ReadMapParticleSources(const std::filesystem::path& contentDirectory, MapSource& source, std::string& error);
// Writes them as map actors: each at its place on the centre line, marked as read from the map.
void WriteMapParticleSystems(const MapSource& source, OvFileStream& out);

void RegisterParticleConverters(ContentBuilder& builder);
