#pragma once

// The map writer: turns a track source under content/Maps/ into a map file the game loads, using
// the engine's own header, sky box and actor writers.
//
// A track source is a list of lines "<key> <values>"; '#' starts a comment.
//   display <text>              the stored display name (the game takes the localized one)
//   ambient r g b a             ambient light
//   fog on start end min max r g b a
//   planes near far             the race camera's clipping planes
//   screen lower base upper     the screen pulse's values
//   lights 0|1                  the all-lights switch: 1 lights the world per pixel with its
//                               steady lights too; 0 where they are baked into the light map
//   distances near far          the two render distances
//   sky <model> <type>          the sky model and render type (0 mesh, 1 cube texture)
//   point x y z [r]             a control point of the closed centre line, in driving order, and
//                               the tube's radius there
//   radius r                    the tube's radius where a point gives none
//   nodes n                     path nodes spread evenly along the centre line
//   starts n                    start locations just past the first path node, indices 1 to n
//   checkpoint k                path node k (from 1) is a checkpoint
//   nodeflag k0 k1 f            path nodes k0 to k1 (from 1) get node flag f: 1 the crafts'
//                               headlights, 3 the refraction over the whole screen
//   pulse k v                   path node k gets the pulse value v (a bloom zoom on entering it)
//   sides n, rings n            the tube's faces around and along it (16 and 4 per path node)
//   material <name>             the tube wall's material (none: the default material)
//   picture <name>              the menu picture's texture, stored in the header's third text
//   loading <name>              the loading screen's picture, stored in its fourth text
//   variant <name> | <line> | ...  one more map of this tube, written as <name>.map: the track
//                               with each <line> applied after the whole source is read; a line
//                               is "reverse" (driven the other way round, from the same first
//                               point) or one of the keys display, ambient, fog, planes, screen,
//                               lights, distances, sky, picture, loading
//   lights, portals, light map  tools/TrackLights.h lists their keys
//   forks, jumps, pickups       tools/TrackShape.h lists theirs
//   particles t across up <name> a particle system at lap fraction t, moved across and up by those
//                               fractions of the radius, with the settings of the particle source
//                               content/<name's three parts as folders>.psys
//   banner t up <sheet> <rod>   a cloth banner at lap fraction t: the rod model <rod>, a static
//                               box across the tube `up` (a fraction of the radius) above the
//                               centre line, and the sheet model <sheet>, a cloth hanging from
//                               the rod, facing the oncoming crafts; neither collides with them
//
// The centre line is a closed Catmull-Rom spline through the points. Path nodes face along it
// with their up axis as near the world's up as the line allows. The tube is the ring profile
// swept along that line, seen from inside; in the package archive the source becomes the tube's
// mesh, Maps.<Subfolder>.<Name>, which the map's track actor draws and collides with.

#include "Engine/foundation/OvMath.h"
#include "Engine/render/OvMeshData.h"
#include "tools/TrackLights.h"
#include "tools/TrackShape.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A particle system placed in the map; `text` is its source, read by WriteMaps.
struct MapParticleSystem
{
    float t = 0.0f, across = 0.0f, up = 0.0f;
    std::string name;
    std::string text;
};

// A cloth banner hung from a rod across the tube.
struct MapBanner
{
    float t = 0.0f, up = 0.0f;
    std::string sheet, rod;
};

struct MapSource
{
    std::string displayName;
    OvVector4 ambientColor{0.4f, 0.4f, 0.4f, 1.0f};
    bool fogOn = false;
    float fog[4] = {500.0f, 2000.0f, 0.0f, 1.0f};  // start, end, minimum, maximum
    OvVector4 fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    float nearPlane = 1.0f;
    float farPlane = 3000.0f;
    float screenValues[3] = {0.0f, 1.0f, 2.0f};
    bool allLights = true;
    float renderDistances[2] = {500.0f, 1000.0f};
    std::string skyModel;
    int32_t skyRenderType = 0;
    std::vector<OvVector3> points;
    float radius = 10.0f;
    int32_t nodeCount = 0;
    int32_t startCount = 0;
    std::vector<int32_t> checkpoints;
    struct NodeFlagRange
    {
        int32_t first = 0, last = 0, flag = 0;
    };
    std::vector<NodeFlagRange> nodeFlags;
    std::vector<std::pair<int32_t, float>> nodePulses;
    int32_t sides = 16;
    int32_t rings = 0;  // 0: four per path node
    std::string material;
    std::string picture;
    std::string loadingPicture;
    std::string trackModel;  // the tube mesh's resource name; none: the map has no track actor

    // Further maps of the same tube.
    struct Variant
    {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Variant> variants;
    TrackExtras extras;      // lights, portals and the light map
    TrackShape shape;        // radii, forks, jumps and pickups
    std::vector<MapParticleSystem> particleSystems;
    std::vector<MapBanner> banners;
};

// False with `error` naming the line when the text is not a track source.
bool ParseMapSource(const std::string& text, MapSource& source, std::string& error);

// The track with the variant's lines applied (the variant list emptied); false with `error`
// naming the line it refuses.
bool ApplyMapVariant(const MapSource& track, const MapSource::Variant& variant, MapSource& result, std::string& error);

// A point and its direction on the closed centre line, t from 0 to 1 around it.
OvVector3 CentreLinePoint(const MapSource& source, float t);
OvVector3 CentreLineTangent(const MapSource& source, float t);
// A node's matrix at t: z along the line, y the world's up made square to it, x to the right.
OvMatrix CentreLineFrame(const MapSource& source, float t);

// The tube swept along the centre line: normals inward, u around the ring, v along the track in
// units of the ring's circumference, light-map coordinates (u, lap fraction).
bool BuildTubeMesh(const MapSource& source, OvMeshData& mesh, std::string& error);

// Writes the map through a temporary file renamed over `path`.
bool WriteMapFile(const MapSource& source, const std::filesystem::path& path, std::string& error);

// Every content/Maps/<Subfolder>/<Name>.track under `contentDirectory` written as
// `outputDirectory`/<Name>.map, each of its variants beside it. Problems are logged with their
// source.
bool WriteMaps(const std::filesystem::path& contentDirectory, const std::filesystem::path& outputDirectory,
               std::ostream& log);

// The tube mesh's record bytes of a track source, for the package archive's converter.
bool ConvertTrackMesh(const std::filesystem::path& sourcePath, std::vector<uint8_t>& bytes, std::string& error);

// "Maps.<Subfolder>.<Name>" of a source at content/Maps/<Subfolder>/<Name>.track.
std::string TrackModelName(const std::filesystem::path& sourcePath);

// A tube wall's texture, drawn by the builder from a ".wall" source (lines "<key> <values>"):
//   size n            the square texture's side, a power of two up to 1024
//   panels a l        panels around the ring and along the track in one texture
//   base r g b        panel colour, seam r g b the lines between panels, glow r g b the two
//                     lines along the floor and roof (each 0 to 1)
struct WallPattern
{
    int32_t size = 256;
    int32_t panelsAround = 8;
    int32_t panelsAlong = 4;
    float base[3] = {0.6f, 0.6f, 0.62f};
    float seam[3] = {0.2f, 0.2f, 0.22f};
    float glow[3] = {0.3f, 0.9f, 1.0f};
};

bool ParseWallPattern(const std::string& text, WallPattern& pattern, std::string& error);
// Its pixels, bytes B, G, R, A, rows from the top.
std::vector<uint8_t> WallPatternPixels(const WallPattern& pattern);
