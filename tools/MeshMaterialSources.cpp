/*
 * Turns "key = value" source text for materials, meshes and wrecks into the bytes of engine
 * records. A source is read whole, split into numbered lines, and applied line by line to a record
 * or to a settings struct, so a complaint can name the line. For meshes the settings then choose a
 * generator, whose plain geometry is checked against the mesh limits and copied into the engine
 * mesh before subsets, tangents, preset names and bounds are worked out. The finished record goes
 * through the engine's own writer into a scratch file and is read back. A wreck source writes mesh
 * sources itself and sends them down the same path.
 */
#include "tools/MeshMaterialSources.h"

#include "tools/ShipHulls.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Strips blanks and tabs from both ends, and also '\r', so a source with Windows line ends reads
// the same. Text that is all blanks gives an empty string; the npos test must come before the
// substr, which would throw on that start.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One setting as read from the source. `number` counts from 1 and is kept only for error messages.
struct SourceLine {
    int number;
    std::string key, value;
};

// Appends the settings in source order and does not look for repeated keys; the code that applies
// them runs in the same order, so a later line overwrites an earlier one.
bool ParseLines(const std::string& text, std::vector<SourceLine>& lines, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    // Skipped lines still advance the number, so it matches what a text editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        // A comment is recognised only at the start of a line. In "radius = 5 ; wide" the value is
        // "5 ; wide", which then fails as a number.
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // The first '=' splits the line, so the value may itself hold further '=' signs.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "line " + std::to_string(number) + ": no '='";
            return false;
        }
        lines.push_back({number, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
    }
    return true;
}

// Numbers separated by commas or blanks; false when anything else is there or the count is wrong.
bool ParseNumbers(const std::string& value, float* out, size_t lowest, size_t highest, size_t& count)
{
    std::string spaced = value;
    // With commas turned to blanks, "1, 2,3" and "1 2 3" read alike, and runs of separators count
    // as one.
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::string word;
    count = 0;
    while (in >> word) {
        char* end = nullptr;
        const float number = std::strtof(word.c_str(), &end);
        // The whole word must be a number, so "5m" fails, and isfinite turns away "nan", "inf" and
        // values too large for a float. Testing the count before the store keeps a surplus number
        // from being written past the end of `out`.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(number) || count == highest)
            return false;
        // Values are stored as they are read, so a later bad word leaves the first ones changed;
        // callers give up on the whole source when this returns false.
        out[count++] = number;
    }
    return count >= lowest;
}

bool ParseNumber(const std::string& value, float& out)
{
    size_t count = 0;
    return ParseNumbers(value, &out, 1, 1, count);
}

// Accepts a decimal whole number within the bounds, both included, and leaves `out` alone on
// failure. A number too big for long is clamped by strtol to the end of its range, which the
// bounds then have to reject.
bool ParseInteger(const std::string& value, int32_t& out, int32_t lowest, int32_t highest)
{
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // The empty case needs its own test: strtol returns 0 for it with `end` on the terminator,
    // which would otherwise pass as a valid 0.
    if (value.empty() || *end != '\0' || number < lowest || number > highest)
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

std::string LineError(const SourceLine& line, const std::string& what)
{
    return "line " + std::to_string(line.number) + ": " + line.key + " " + what;
}

// "ship <model id> hull|trim|glow [alpha]": the sample ship's colour.
bool ParseShipColour(const std::string& value, float colour[4], std::string& why)
{
    // The first word is the "ship" that led the caller here. Missing words leave `id` or `part`
    // empty, and an empty part ends in the "needs hull, trim or glow" error.
    std::istringstream in(value);
    std::string word, id, part;
    in >> word >> id >> part;
    const ShipLook* look = FindSampleShipLook(id);
    if (!look) {
        why = "names no sample ship \"" + id + "\"";
        return false;
    }
    const ShipColour* chosen = part == "hull" ? &look->hull : part == "trim" ? &look->trim : part == "glow" ? &look->glow : nullptr;
    if (!chosen) {
        why = "needs hull, trim or glow after the ship";
        return false;
    }
    colour[0] = chosen->red;
    colour[1] = chosen->green;
    colour[2] = chosen->blue;
    // Opaque unless a fourth word gives an alpha, which then overwrites this.
    colour[3] = 1.0f;
    std::string alpha;
    if (in >> alpha && !ParseNumber(alpha, colour[3])) {
        why = "has an alpha that is not a number";
        return false;
    }
    return true;
}

// Applies one line to the record. Several branches fill `why` before they parse, so it can hold
// text after a success too; it means something only when the result is false.
bool ApplyMaterialLine(const SourceLine& line, OvMaterialRecord& r, std::string& why)
{
    const std::string& key = line.key;
    const std::string& value = line.value;
    if (key == "shader") {
        r.shaderName = value.c_str();
        return true;
    }
    // Takes "texture" plus exactly one digit below the slot count: "texture2" sets slot 2, while
    // "texture" and "texture10" fall through to the unknown-field error.
    if (key.rfind("texture", 0) == 0 && key.size() == 8 && key[7] >= '0' && key[7] < '0' + kMaterialTextureSlots) {
        r.textureNames[key[7] - '0'] = value.c_str();
        return true;
    }
    if (key == "colour") {
        // The trailing blank in the prefix tells a ship reference apart from four plain numbers.
        if (value.rfind("ship ", 0) == 0)
            return ParseShipColour(value, r.colour, why);
        size_t count = 0;
        why = "needs four numbers";
        return ParseNumbers(value, r.colour, 4, 4, count);
    }
    if (key == "animation") {
        size_t count = 0;
        why = "needs one to five numbers";
        // With fewer than five numbers the remaining entries keep what they had: "1 2" sets only
        // the first two.
        return ParseNumbers(value, r.animation, 1, 5, count);
    }
    struct Integer {
        const char* key;
        int32_t* field;
        int32_t lowest, highest;
    };
    // This table and the two below hold pointers into `r`, so they are built anew on each call and
    // must not be made static.
    const Integer integers[] = {
        {"blendClass", &r.blendClass, 0, 6},      {"sourceBlend", &r.sourceBlend, 1, 17},
        {"destinationBlend", &r.destinationBlend, 1, 17}, {"alphaTest", &r.alphaTestReference, 0, 255},
        {"animationMode", &r.animationMode, 0, 8},
    };
    for (const Integer& integer : integers)
        if (key == integer.key) {
            why = "needs a whole number from " + std::to_string(integer.lowest) + " to " + std::to_string(integer.highest);
            return ParseInteger(value, *integer.field, integer.lowest, integer.highest);
        }
    struct Flag {
        const char* key;
        uint8_t* field;
    };
    const Flag flags[] = {{"lit", &r.lit}, {"twoSided", &r.twoSided}, {"wireFrame", &r.wireFrame},
                          {"refractionMask", &r.refractionMask}, {"dynamicReflection", &r.dynamicReflection}};
    for (const Flag& flag : flags)
        if (key == flag.key) {
            // The flag is parsed into a local first because ParseInteger writes an int32_t, which
            // is wider than the one-byte field.
            int32_t on = 0;
            why = "needs 0 or 1";
            if (!ParseInteger(value, on, 0, 1))
                return false;
            *flag.field = static_cast<uint8_t>(on);
            return true;
        }
    struct Number {
        const char* key;
        float* field;
    };
    const Number numbers[] = {{"materialStrength", &r.materialStrength}, {"environmentStrength", &r.environmentStrength},
                              {"glowAmount", &r.glowAmount},             {"bumpIntensity", &r.bumpIntensity},
                              {"specularPower", &r.specularPower}};
    for (const Number& number : numbers)
        if (key == number.key) {
            why = "needs a number";
            return ParseNumber(value, *number.field);
        }
    why = "is not a material field";
    return false;
}

// Appends a flat quad a, b, c, d (in order round its edge) whose front face is cross(b - a, c - a).
void AddQuad(GeneratedMesh& mesh, const float corners[4][3], const float normal[3], const float uvs[4][2])
{
    // Taken before the vertices go in, so the indices are relative to this quad: the second quad
    // of a mesh starts at 4 and gets 4, 5, 6, 4, 6, 7. The four vertices belong to this quad
    // alone, which lets neighbours have different normals along a common edge.
    const auto first = static_cast<uint16_t>(mesh.vertices.size());
    for (int i = 0; i < 4; ++i)
        mesh.vertices.push_back({{corners[i][0], corners[i][1], corners[i][2]}, {normal[0], normal[1], normal[2]}, {uvs[i][0], uvs[i][1]}});
    for (uint16_t index : {0, 1, 2, 0, 2, 3})
        mesh.indices.push_back(static_cast<uint16_t>(first + index));
    // One part entry for each of the two triangles. `faceParts` has to stay in step with the index
    // list, three indices to an entry, since both are later read by face number.
    mesh.faceParts.push_back(ShipPart::Hull);
    mesh.faceParts.push_back(ShipPart::Hull);
}

// Six separate quads centred on the origin, 24 vertices and 12 triangles in all. A size of 4 along
// x puts the two x faces at -2 and +2.
GeneratedMesh BuildBox(const float size[3])
{
    GeneratedMesh mesh;
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // The corners run so that cross(b - a, c - a) points out of the box.
            const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
            float normal[3] = {0, 0, 0};
            normal[axis] = sign;
            float corners[4][3];
            const float us[4] = {-1, -1, 1, 1}, vs[4] = {-1, 1, 1, -1};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = sign * 0.5f * size[axis];
                // Multiplying by `sign` mirrors the corners on the negative side, which reverses
                // their winding. Without it the two opposite faces would wind the same way and one
                // of them would face into the box.
                corners[i][uAxis] = -us[i] * 0.5f * size[uAxis] * sign;
                corners[i][vAxis] = vs[i] * 0.5f * size[vAxis];
            }
            AddQuad(mesh, corners, normal, uvs);
        }
    return mesh;
}

// A flat sheet hanging from its top edge, for cloth: `columns` x `rows` quads over width x height
// in the x-y plane, the top edge on y = 0 and the sheet below it, facing -z. Neighbouring quads
// share their vertices, so a cloth made from it holds together.
GeneratedMesh BuildSheet(float width, float height, int32_t columns, int32_t rows)
{
    GeneratedMesh mesh;
    // Both loops include their upper bound, because n quads in a row need n + 1 vertices: 16
    // columns by 10 rows gives 17 x 11 = 187.
    for (int32_t row = 0; row <= rows; ++row)
        for (int32_t column = 0; column <= columns; ++column) {
            const float u = float(column) / float(columns), v = float(row) / float(rows);
            mesh.vertices.push_back({{(u - 0.5f) * width, -v * height, 0.0f}, {0.0f, 0.0f, -1.0f}, {u, v}});
        }
    // Must match the order in which the vertices were pushed, row by row. With 16 columns, at(1,
    // 0) is 17, directly below vertex 0.
    const auto at = [columns](int32_t row, int32_t column) { return static_cast<uint16_t>(row * (columns + 1) + column); };
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            const uint16_t topLeft = at(row, column), topRight = at(row, column + 1);
            const uint16_t bottomLeft = at(row + 1, column), bottomRight = at(row + 1, column + 1);
            // Going top left, top right, bottom right makes the cross product point to -z, in
            // agreement with the stored normals.
            mesh.indices.insert(mesh.indices.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
            mesh.faceParts.insert(mesh.faceParts.end(), {ShipPart::Hull, ShipPart::Hull});
        }
    return mesh;
}

// An open tube along z, faces and normals inward (a track seen from inside).
GeneratedMesh BuildTube(float radius, float start, float length, int32_t sides, int32_t rings)
{
    GeneratedMesh mesh;
    for (int32_t ring = 0; ring < rings; ++ring)
        for (int32_t side = 0; side < sides; ++side) {
            float corners[4][3], uvs[4][2];
            // Stepping along z first and round the tube second is what turns the faces inward;
            // swapping the two would turn them out.
            const int32_t steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; // ring, side
            for (int i = 0; i < 4; ++i) {
                const float angle = 2.0f * kPi * float(side + steps[i][1]) / float(sides);
                corners[i][0] = radius * std::cos(angle);
                corners[i][1] = radius * std::sin(angle);
                // With start 0, length 100 and 10 rings, ring 3 spans z from 30 to 40. Computing
                // both ends from the ring number gives neighbouring rings the same z at their
                // joint.
                corners[i][2] = start + length * float(ring + steps[i][0]) / float(rings);
                uvs[i][0] = float(side + steps[i][1]) / float(sides);
                // The texture goes once round the tube but repeats with each ring along its
                // length, as v runs from 0 to `rings` rather than to 1.
                uvs[i][1] = float(ring + steps[i][0]);
            }
            // The angle halfway along the side gives the true normal of the flat quad, so the tube
            // is shaded in facets.
            const float middle = 2.0f * kPi * (float(side) + 0.5f) / float(sides);
            const float normal[3] = {-std::cos(middle), -std::sin(middle), 0.0f};
            AddQuad(mesh, corners, normal, uvs);
        }
    return mesh;
}

// A sphere of `radius` round the origin, faces and normals outward: `sides` slices round y and
// `rings` bands from pole to pole; the pole bands are triangles.
GeneratedMesh BuildSphere(float radius, int32_t sides, int32_t rings)
{
    GeneratedMesh mesh;
    // Adds a fresh vertex on each call, so quads share none. At the seam the last slice can
    // therefore end at u = 1 instead of jumping back to 0. The normal is the direction from the
    // centre, which keeps the shading smooth even so.
    const auto point = [&](int32_t ring, int32_t side) {
        const float polar = kPi * float(ring) / float(rings);
        const float azimuth = 2.0f * kPi * float(side) / float(sides);
        const float n[3] = {std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
        GeneratedVertex v{{radius * n[0], radius * n[1], radius * n[2]}, {n[0], n[1], n[2]},
                          {float(side) / float(sides), float(ring) / float(rings)}};
        mesh.vertices.push_back(v);
        return static_cast<uint16_t>(mesh.vertices.size() - 1);
    };
    const auto triangle = [&](uint16_t a, uint16_t b, uint16_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
        mesh.faceParts.push_back(ShipPart::Hull);
    };
    for (int32_t ring = 0; ring < rings; ++ring)
        for (int32_t side = 0; side < sides; ++side) {
            // Seen from outside, going round +y is clockwise from above: a, c, b is the outer face.
            const uint16_t a = point(ring, side), b = point(ring, side + 1);
            const uint16_t c = point(ring + 1, side), d = point(ring + 1, side + 1);
            // In the first band a and b both lie on the pole, and in the last band c and d do, so
            // the triangle using both would have no area. With 16 sides and 10 rings that leaves
            // 288 faces. A single ring leaves none, which BuildMeshFromSource reports as an error.
            if (ring > 0)
                triangle(a, b, c);
            if (ring + 1 < rings)
                triangle(b, d, c);
        }
    return mesh;
}

bool ParseShipAddOn(const std::string& value, const ShipAddOn*& addOn)
{
    // Static because `addOn` is left pointing into this array after the function returns.
    static const ShipAddOn addOns[] = {ShipAddOn::QuadDamage, ShipAddOn::Lights, ShipAddOn::Turbo, ShipAddOn::Invulnerability};
    for (const ShipAddOn& candidate : addOns)
        if (value == ShipAddOnSuffix(candidate)) {
            addOn = &candidate;
            return true;
        }
    return false;
}

// Settings gathered from a mesh source, with the defaults used for lines that are absent. They are
// collected before any geometry is made, so the order of different keys does not matter, and
// settings the chosen generator does not use are simply not read.
struct MeshSource {
    std::string generator;
    float size[3] = {1, 1, 1};
    float radius = 10.0f, start = 0.0f, length = 100.0f;
    int32_t sides = 16, rings = 10;
    std::string ship;
    const ShipAddOn* addOn = nullptr;
    int32_t piece = 0;  // 1 to 10: a wreck piece of the hull; 0: the whole hull
    // Per preset, per part (3 = every part).
    std::string presets[kMeshPresetCount][4];
};

// Stores one line in `source`. A value may be stored before it is found out of range, so after a
// false result the settings must not be used.
bool ApplyMeshLine(const SourceLine& line, MeshSource& source, std::string& why)
{
    const std::string& key = line.key;
    const std::string& value = line.value;
    if (key == "generator") {
        source.generator = value;
        why = "must be box, tube, sphere, sheet or ship";
        return value == "box" || value == "tube" || value == "sphere" || value == "sheet" || value == "ship";
    }
    if (key == "size") {
        size_t count = 0;
        why = "needs three positive numbers";
        return ParseNumbers(value, source.size, 3, 3, count) && *std::min_element(source.size, source.size + 3) > 0.0f;
    }
    if (key == "radius" || key == "length") {
        why = "needs a positive number";
        float& field = key == "radius" ? source.radius : source.length;
        return ParseNumber(value, field) && field > 0.0f;
    }
    if (key == "start") {
        why = "needs a number";
        return ParseNumber(value, source.start);
    }
    if (key == "sides" || key == "rings") {
        why = "needs a whole number from 3 to 1000";
        return ParseInteger(value, key == "sides" ? source.sides : source.rings, key == "sides" ? 3 : 1, 1000);
    }
    if (key == "ship") {
        source.ship = value;
        why = "names no sample ship";
        // Checking the name here is what lets Generate dereference the look without a test.
        return FindSampleShipLook(value) != nullptr;
    }
    if (key == "piece") {
        why = "needs a whole number from 1 to 10";
        return ParseInteger(value, source.piece, 1, kHullPieceCount);
    }
    if (key == "addOn") {
        why = "must be QuadDamage, Lights, Turbo or Invulnerability";
        return ParseShipAddOn(value, source.addOn);
    }
    if (key.rfind("preset", 0) == 0) {
        const size_t dot = key.find('.');
        int32_t preset = 0;
        why = "needs a preset from 0 to 29 and a part of hull, trim or glow";
        // The digits lie between "preset" and the dot: in "preset12.trim" the dot is at 8, so two
        // characters are taken from position 6. With no dot the rest of the key is taken. "preset"
        // alone gives an empty number, which ParseInteger refuses.
        if (!ParseInteger(key.substr(6, dot == std::string::npos ? std::string::npos : dot - 6), preset, 0, kMeshPresetCount - 1))
            return false;
        int part = 3;
        if (dot != std::string::npos) {
            const std::string name = key.substr(dot + 1);
            part = name == "hull" ? 0 : name == "trim" ? 1 : name == "glow" ? 2 : -1;
            if (part < 0)
                return false;
        }
        source.presets[preset][part] = value;
        return true;
    }
    why = "is not a mesh setting";
    return false;
}

// One of the wreck pieces a hull breaks into: five bands along its length, each split into its
// left and right half, centred on its own middle so it tumbles about it.
GeneratedMesh CutHullPiece(const GeneratedMesh& hull, int32_t piece)
{
    // Starting from the infinities lets the first vertex set both ends, wherever the hull lies.
    float minZ = INFINITY, maxZ = -INFINITY;
    for (const GeneratedVertex& v : hull.vertices) {
        minZ = std::min(minZ, v.position[2]);
        maxZ = std::max(maxZ, v.position[2]);
    }
    const int32_t bands = kHullPieceCount / 2;
    // Pieces count from 1 and go in pairs: 1 and 2 are band 0 at the lowest z, 7 and 8 are band 3.
    // The odd piece of a pair takes the negative x side.
    const int32_t band = (piece - 1) / 2;
    const bool left = (piece - 1) % 2 == 0;
    // A hull with no extent in z gets a span of 1, to avoid dividing by zero below.
    const float span = maxZ > minZ ? maxZ - minZ : 1.0f;
    GeneratedMesh out;
    // Faces are sorted whole by their centre and never cut. Each one lands in exactly one piece,
    // so the ten pieces together make up the hull, with edges that follow its triangles.
    for (size_t face = 0; face < hull.FaceCount(); ++face) {
        float centre[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
                centre[axis] += hull.vertices[hull.indices[face * 3 + k]].position[axis] / 3.0f;
        // For a hull from z -10 to 10, a centre at 3 gives 13 / 20 * 5 = 3.25, so band 3. The
        // clamp catches a centre exactly at the far end, which would give 5, one past the last
        // band.
        const int32_t faceBand = std::clamp(static_cast<int32_t>((centre[2] - minZ) / span * bands), 0, bands - 1);
        if (faceBand != band || (centre[0] < 0.0f) != left)
            continue;
        for (int k = 0; k < 3; ++k) {
            // Corners are copied out one by one, so the piece's indices just count up and do not
            // refer to the hull's vertices.
            out.indices.push_back(static_cast<uint16_t>(out.vertices.size()));
            out.vertices.push_back(hull.vertices[hull.indices[face * 3 + k]]);
        }
        out.faceParts.push_back(hull.faceParts[face]);
    }
    float middle[3] = {0, 0, 0};
    // The mean must be complete before the next loop moves anything. A piece that got no faces
    // skips both loops, so there is no division by zero, and the caller rejects it for having no
    // faces.
    for (const GeneratedVertex& v : out.vertices)
        for (int axis = 0; axis < 3; ++axis)
            middle[axis] += v.position[axis] / static_cast<float>(out.vertices.size());
    for (GeneratedVertex& v : out.vertices)
        for (int axis = 0; axis < 3; ++axis)
            v.position[axis] -= middle[axis];
    return out;
}

// Whatever is not one of the first four generators is taken to be a ship, so the caller must
// already have checked the generator and that a ship was named. An add-on wins over a piece number
// when both are set. For a sheet, `sides` and `rings` are its columns and rows.
GeneratedMesh Generate(const MeshSource& source)
{
    if (source.generator == "box")
        return BuildBox(source.size);
    if (source.generator == "tube")
        return BuildTube(source.radius, source.start, source.length, source.sides, source.rings);
    if (source.generator == "sphere")
        return BuildSphere(source.radius, source.sides, source.rings);
    if (source.generator == "sheet")
        return BuildSheet(source.size[0], source.size[1], source.sides, source.rings);
    const ShipLook& look = *FindSampleShipLook(source.ship);
    if (source.addOn)
        return BuildShipAddOn(look, *source.addOn);
    return source.piece > 0 ? CutHullPiece(BuildShipHull(look), source.piece) : BuildShipHull(look);
}

// The material of one subset (of one part) in one preset; presets that name nothing repeat preset 0.
std::string PresetMaterial(const MeshSource& source, int32_t preset, uint32_t part)
{
    // A part's own name comes first, then the name given for the whole preset. Part numbers above
    // 2 share the glow slot.
    const auto named = [&](int32_t p) {
        const std::string& own = source.presets[p][std::min<uint32_t>(part, 2)];
        return own.empty() ? source.presets[p][3] : own;
    };
    // Repeating preset 0 is decided for the preset as a whole. If preset 2 names only its trim,
    // its hull gets an empty name and not the hull of preset 0.
    const bool any = std::any_of(std::begin(source.presets[preset]), std::end(source.presets[preset]), [](const std::string& s) { return !s.empty(); });
    return any ? named(preset) : named(0);
}
} // namespace

bool ParseMaterialSource(const std::string& text, OvMaterialRecord& record, std::string& error)
{
    // Starts from the defaults, so nothing is left over from an earlier use. After a failure the
    // record may be half filled.
    record = OvMaterialRecord();
    std::vector<SourceLine> lines;
    if (!ParseLines(text, lines, error))
        return false;
    for (const SourceLine& line : lines) {
        std::string why;
        if (!ApplyMaterialLine(line, record, why)) {
            error = LineError(line, why);
            return false;
        }
    }
    // Tested after the loop because the shader line may stand anywhere in the source.
    if (record.shaderName.IsEmpty()) {
        error = "names no shader";
        return false;
    }
    return true;
}

// Builds in a fixed order: settings, geometry, limits, vertices and faces, then what is derived
// from them. On failure `mesh` may be partly filled.
bool BuildMeshFromSource(const std::string& text, OvMeshData& mesh, std::string& error)
{
    mesh.Clear();
    std::vector<SourceLine> lines;
    MeshSource source;
    if (!ParseLines(text, lines, error))
        return false;
    for (const SourceLine& line : lines) {
        std::string why;
        if (!ApplyMeshLine(line, source, why)) {
            error = LineError(line, why);
            return false;
        }
    }
    if (source.generator.empty() || (source.generator == "ship" && source.ship.empty())) {
        error = source.generator.empty() ? "names no generator" : "the ship generator needs a ship";
        return false;
    }
    const GeneratedMesh generated = Generate(source);
    if (generated.FaceCount() == 0) {
        error = "makes no faces";
        return false;
    }
    // The generators cast indices to 16 bits without checking their size, so the limits are tested
    // here, on the true lengths of the lists and before anything is copied.
    if (generated.vertices.size() >= size_t(kMeshVertexLimit) || generated.FaceCount() >= size_t(kMeshFaceLimit)) {
        error = "makes " + std::to_string(generated.vertices.size()) + " vertices and " + std::to_string(generated.FaceCount()) +
                " faces: a mesh holds fewer than " + std::to_string(kMeshVertexLimit) + " and " + std::to_string(kMeshFaceLimit);
        return false;
    }
    for (const GeneratedVertex& from : generated.vertices) {
        // Both texture coordinate sets get the generator's single set; fields not copied here
        // start at zero.
        OvMeshVertex vertex{};
        std::copy_n(from.position, 3, vertex.position);
        std::copy_n(from.normal, 3, vertex.normal);
        std::copy_n(from.uv, 2, vertex.uv0);
        std::copy_n(from.uv, 2, vertex.uv1);
        mesh.vertices.push_back(vertex);
    }
    mesh.indices = generated.indices;
    // The number of the part becomes the face attribute, and the preset names are later looked up
    // by the same number.
    for (ShipPart part : generated.faceParts)
        mesh.faceAttributes.push_back(static_cast<uint32_t>(part));
    // Has to come before the preset names, which read the subset count and attributes of the mesh.
    // The tangents are computed only if the table could be built.
    if (!BuildAttributeTable(mesh) || !ComputeMeshTangents(mesh.vertices, mesh.indices)) {
        error = "the generated geometry is not a valid mesh";
        return false;
    }
    for (int32_t preset = 0; preset < kMeshPresetCount; ++preset)
        for (int32_t subset = 0; subset < mesh.subsetCount; ++subset)
            mesh.presetNames[preset][subset] = PresetMaterial(source, preset, mesh.attributes[subset].attributeId).c_str();
    mesh.bounds = ComputeMeshBounds(mesh.vertices);
    return true;
}

// The engine's writers want an OvFileStream, so the record takes a detour through a scratch file.
// `bytes` is replaced only when both the writing and the flush succeeded.
bool WriteRecordBytes(const std::function<bool(OvFileStream&)>& write, std::vector<uint8_t>& bytes, std::string& error)
{
    // The process id keeps two running tools apart, and the atomic counter keeps calls within one
    // process apart, even from several threads.
    static std::atomic<int> counter{0};
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("korv-record-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp");
    OvFileStream stream;
    if (!stream.OpenWrite(path.string().c_str())) {
        error = "cannot write the scratch file " + path.string();
        return false;
    }
    const bool written = write(stream);
    const bool flushed = stream.Flush();
    // Closed before the file is read back and removed, whether or not the writer succeeded.
    stream.Close();
    bool ok = written && flushed;
    if (ok) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok = !in.bad();
    }
    // Passing an error code keeps remove from throwing; a scratch file that cannot be deleted does
    // not change the result.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!ok)
        error = written ? "the scratch file " + path.string() + " could not be written" : "the record writer refused it";
    return ok;
}

namespace
{
// Reads in binary, so '\r' characters stay in the text and Trim takes them off later.
bool ReadSource(const ContentSource& source, std::string& text, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The pieces of a ".wreck" source, each written as the mesh source of one hull piece would be.
bool BuildWreckPieces(const ContentSource& source, std::vector<ContentExtra>& extras, std::string& error)
{
    std::string text;
    std::vector<SourceLine> lines;
    if (!ReadSource(source, text, error) || !ParseLines(text, lines, error))
        return false;
    std::string name, materials;
    std::vector<std::string> ships;
    // A repeated name or materials line replaces the earlier one, while ships from several lines
    // add up. A name or materials line with no value drops to the last branch and is an error.
    for (const SourceLine& line : lines) {
        if (line.key == "name" && !line.value.empty())
            name = line.value;
        else if (line.key == "materials" && !line.value.empty())
            materials = line.value;
        else if (line.key == "ships") {
            std::istringstream in(line.value);
            // Empty entries are dropped, so a trailing comma does no harm.
            for (std::string ship; std::getline(in, ship, ',');)
                if (!(ship = Trim(ship)).empty())
                    ships.push_back(ship);
        } else {
            error = LineError(line, "is not a wreck setting");
            return false;
        }
    }
    if (name.empty() || materials.empty() || ships.empty()) {
        error = "needs a name, a materials folder and the ships to cut the pieces from";
        return false;
    }
    for (int32_t piece = 1; piece <= kHullPieceCount; ++piece) {
        // With three ships, pieces 1, 4, 7 and 10 come from the first one.
        const std::string& ship = ships[static_cast<size_t>(piece - 1) % ships.size()];
        // Going through source text gives the pieces the same checks as a hand-written mesh
        // source. Only preset 0 is named, and the other presets repeat it.
        std::string meshSource = "generator = ship\nship = " + ship + "\npiece = " + std::to_string(piece) + "\n";
        // Lowers the first letter for the key and keeps the capital in the material: "Hull" gives
        // "preset0.hull = <materials>.<ship>Hull".
        for (const char* part : {"Hull", "Trim", "Glow"})
            meshSource += std::string("preset0.") + char(std::tolower(part[0])) + (part + 1) + " = " + materials + "." + ship + part + "\n";
        OvMeshData mesh;
        std::vector<uint8_t> bytes;
        // Room for the two digits of 01 to 10 and the terminator; the zero makes the names sort in
        // piece order.
        char number[4];
        std::snprintf(number, sizeof(number), "%02d", static_cast<int>(piece));
        if (!BuildMeshFromSource(meshSource, mesh, error) ||
            !WriteRecordBytes([&](OvFileStream& out) { return WriteMeshRecord(out, mesh); }, bytes, error)) {
            error = "piece " + std::to_string(piece) + " of " + ship + ": " + error;
            return false;
        }
        // Pieces are added as they are finished, so a failure at piece 5 leaves the first four in
        // `extras`.
        extras.push_back({source.folder, source.subfolder, name + number, ResourceType::Mesh, std::move(bytes)});
    }
    return true;
}
} // namespace

void RegisterMeshMaterialConverters(ContentBuilder& builder)
{
    // The steps are chained with &&, so the first one to fail ends the conversion and its message
    // is the one reported. The material lambda itself returns true, which leaves the stream's
    // flush to show a failed write.
    builder.Register({"mat", ResourceType::Material, [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                          std::string text;
                          OvMaterialRecord record;
                          return ReadSource(source, text, error) && ParseMaterialSource(text, record, error) &&
                                 WriteRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, record); return true; }, bytes, error);
                      }});
    using MeshBuild = bool (*)(const std::string&, OvMeshData&, std::string&);
    // Both mesh formats differ only in the function that parses them. `build` is copied into the
    // lambda, as the loop variable is gone by the time a conversion runs.
    for (const auto& [extension, build] : {std::pair<const char*, MeshBuild>{"meshgen", BuildMeshFromSource}, {"obj", BuildMeshFromObj}})
        builder.Register({extension, ResourceType::Mesh, [build = build](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                              std::string text;
                              OvMeshData mesh;
                              return ReadSource(source, text, error) && build(text, mesh, error) &&
                                     WriteRecordBytes([&](OvFileStream& out) { return WriteMeshRecord(out, mesh); }, bytes, error);
                          }});
    // The main conversion does nothing and reports success; the work is in BuildWreckPieces, which
    // delivers the pieces as extras.
    ContentConverter wreck{"wreck", ResourceType::Mesh,
                           [](const ContentSource&, std::vector<uint8_t>&, std::string&) { return true; }, &BuildWreckPieces};
    wreck.extrasOnly = true;
    builder.Register(std::move(wreck));
}
