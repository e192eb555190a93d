#pragma once

// Procedural geometry of the sample ships: a lofted hull with wings, fins and engine pods, and the
// four add-on models drawn over it (quad-damage shell, lights, turbo flames, invulnerability
// bubble). The geometry is in the game's frame (x right, y up, z forward, left-handed), centred on
// the craft's body, which is 2 x 2 x 8 units. A mesh writer turns it into mesh resources.

#include <cstdint>
#include <string>
#include <vector>

struct GeneratedVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// Parts of a ship that take different materials.
enum class ShipPart : uint32_t { Hull = 0, Trim = 1, Glow = 2 };

// A flat-shaded triangle list: three vertices of its own per face, wound so that the normal
// cross(b - a, c - a) points outward (the front face in a left-handed frame).
struct GeneratedMesh {
    std::vector<GeneratedVertex> vertices;
    std::vector<uint16_t> indices;     // three per face
    std::vector<ShipPart> faceParts;   // one per face

    size_t FaceCount() const { return faceParts.size(); }
};

struct ShipColour {
    float red, green, blue;
};

// What makes one ship look unlike the others.
struct ShipLook {
    std::string modelId;
    float length;        // nose to tail
    float width;         // of the hull, wings not included
    float height;
    int32_t sides;       // of the hull's cross-section
    float noseShare;     // share of the length the nose tapers over
    float tailShare;     // share of the width left at the tail
    float wingSpan;      // beyond the hull on each side; 0 = no wings
    float wingSweep;     // how far back the wing tip sits, in units
    int32_t finCount;    // 0, 1 (upright) or 2 (canted twin fins)
    int32_t engineCount; // 1, 2 or 3 pods at the tail
    ShipColour hull, trim, glow;
};

enum class ShipAddOn { QuadDamage, Lights, Turbo, Invulnerability };

// The model name suffix of an add-on: "QuadDamage", "Lights", "Turbo", "Invulnerability".
const char* ShipAddOnSuffix(ShipAddOn addOn);

// The six sample ships, by the model ids of content/Config/Main/tubers.ini.
const std::vector<ShipLook>& SampleShipLooks();
// Null when no sample ship has that model id.
const ShipLook* FindSampleShipLook(const std::string& modelId);

GeneratedMesh BuildShipHull(const ShipLook& look);
GeneratedMesh BuildShipAddOn(const ShipLook& look, ShipAddOn addOn);
