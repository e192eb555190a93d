#pragma once

// The lights, portals and baked light map a track source may add to its map. Keys, each placing
// its actor at a lap fraction t (0 to 1 along the centre line) on the tube's roof:
//   tunnel t0 t1 n r g b range      n steady lights from t0 to t1, baked into the light map
//   warning t r g b range           a pulsing light: three looping, blended keys, lit per pixel
//   spot t r g b range material     a spot projector looking along the track, and
//   omni t r g b range material     an omni projector, each with its projector material
//   flare t r g b range glow flare  a steady light with a glow texture and a lens-flare chain:
//                                   one texture for all five elements, or five, comma-separated
//   portal t extent                 an enabled portal across the tube, bounded by `extent`
//   lightmap around along           bakes the steady lights into the track's light map, a
//                                   texture of that many texels around the ring and along the lap
//
// A glow light sets its texture switch with the glow texture's name, its glow width and height
// (fractions of the screen) in texture values 0 and 1 and the glow's intensity in value 2; its
// texture-set switch with the five chain elements' textures, their intensity in texture value 3
// and their width and height in texture values 2.

#include "Engine/foundation/OvMath.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class OvFileStream;
class OvLightMap;
struct MapSource;

struct TrackLight
{
    enum class Kind { Tunnel, Warning, Spot, Omni, Flare };
    Kind kind = Kind::Tunnel;
    float t = 0.0f;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    float range = 60.0f;
    std::string material;  // projector material; glow texture for a flare
    static constexpr size_t kFlareElements = 5;
    std::string flare[kFlareElements];  // the flare's chain textures, one per element

    bool Baked() const { return kind == Kind::Tunnel || kind == Kind::Flare; }
};

struct TrackPortal
{
    float t = 0.0f;
    float extent = 200.0f;
};

struct TrackExtras
{
    std::vector<TrackLight> lights;
    std::vector<TrackPortal> portals;
    int32_t lightMapAround = 0;  // 0: no light map
    int32_t lightMapAlong = 0;
};

// Reads one of the keys above into `extras`; false when `key` is not one of them or its values
// cannot be read (`known` tells the two apart).
bool ParseTrackExtra(const std::string& key, std::istringstream& in, TrackExtras& extras, bool& known);

// The tube's radius at lap fraction t, and a light's place: on the roof, a fifth of the radius in.
OvMatrix TrackLightFrame(const MapSource& source, float t);

// The steady lights' light on the tube wall: texel (i, j) is the wall at angle (i + 0.5) / around
// of a turn and lap fraction (j + 0.5) / along, the light-map coordinates of the tube mesh. BGRA
// rows from j = 0.
std::vector<uint8_t> BakeTubeLightMap(const MapSource& source, int32_t around, int32_t along);
// Sets the track actor's light map from the source's lights; nothing without a "lightmap" key.
bool BakeTrackLightMap(const MapSource& source, OvLightMap& lightMap);

// Every light and portal of the source as map entries (kind, then record).
void WriteTrackExtras(const MapSource& source, OvFileStream& out);
