/*
 * Builds ship meshes from the numbers in a ShipLook, with x to the right, y up, z towards the nose
 * and the origin at mid-length. BuildShipHull and BuildShipAddOn make an empty mesh, wrap it in a
 * MeshWriter and pass that to the Add functions, which describe each solid as a series of rings.
 * Loft joins the rings into closed skins and Triangle appends the faces, so the solids simply
 * overlap and are never merged. Add-ons take their positions from the same look and largely the
 * same helpers as the hull, so a changed proportion there has to be followed in both.
 */
#include "tools/ShipHulls.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back as straight up, so a triangle without area gets a usable normal instead
// of a division by zero.
Vec3 Normalised(Vec3 a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? a * (1.0f / length) : Vec3{0, 1, 0};
}

// The mean of the points; the ring must not be empty, as its size is the divisor.
Vec3 Centre(const std::vector<Vec3>& ring)
{
    Vec3 sum;
    for (const Vec3& p : ring)
        sum = sum + p;
    return sum * (1.0f / static_cast<float>(ring.size()));
}

using Ring = std::vector<Vec3>;

// Appends flat-shaded faces; texture coordinates are a top-down projection over the ship's size.
class MeshWriter {
public:
    MeshWriter(GeneratedMesh& mesh, float width, float length) : mesh(mesh), width(width), length(length) {}

    // Each face gets three vertices of its own, because a flat normal cannot be shared with a
    // neighbour. The corners must run so that (b - a) x (c - a) points outward. Indices are 16
    // bits wide, which limits one mesh to 65536 vertices, or 21845 faces.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, ShipPart part)
    {
        const Vec3 normal = Normalised(Cross(b - a, c - a));
        for (const Vec3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<uint16_t>(mesh.vertices.size()));
            // With a length of 8 the nose at z = 4 gets v = 0 and the tail at z = -4 gets v = 1;
            // parts behind the tail go slightly past 1.
            mesh.vertices.push_back({{p.x, p.y, p.z},
                                     {normal.x, normal.y, normal.z},
                                     {p.x / width + 0.5f, 0.5f - p.z / length}});
        }
        // One entry per triangle, so faceParts stays a third as long as indices.
        mesh.faceParts.push_back(part);
    }

    // A closed solid through the rings in order, each ring a loop of the same number of points,
    // with a point closing each end. Rings may run either way round their axis: they are turned
    // so that every face looks outward.
    void Loft(std::vector<Ring> rings, Vec3 startPoint, Vec3 endPoint, ShipPart part, ShipPart startPart)
    {
        const Vec3 axis = endPoint - startPoint;
        const Ring& first = rings.front();
        const Vec3 centre = Centre(first);
        // The first corner of the first ring decides for all rings, so its first two points must
        // not lie in line with the centre. The right and left wings need this: their sections are
        // listed in the same order but their axes point opposite ways, so only the right one is
        // reversed.
        if (Dot(Cross(first[0] - centre, first[1] - centre), axis) < 0.0f)
            for (Ring& ring : rings)
                std::reverse(ring.begin(), ring.end());

        const size_t n = first.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t next = (k + 1) % n;
            Triangle(startPoint, rings.front()[next], rings.front()[k], startPart);
            for (size_t i = 0; i + 1 < rings.size(); ++i) {
                const Vec3 a = rings[i][k], b = rings[i + 1][k], c = rings[i + 1][next], d = rings[i][next];
                Triangle(a, d, c, part);
                Triangle(a, c, b, part);
            }
            Triangle(rings.back()[k], rings.back()[next], endPoint, part);
        }
    }

private:
    GeneratedMesh& mesh;
    float width;
    float length;
};

// A loop of `sides` points around `centre` in the plane of `u` and `v`, with radii `ru` and `rv`.
Ring Ellipse(Vec3 centre, Vec3 u, Vec3 v, float ru, float rv, int32_t sides, float angleOffset)
{
    Ring ring;
    for (int32_t k = 0; k < sides; ++k) {
        const float angle = angleOffset + 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
        ring.push_back(centre + u * (ru * std::cos(angle)) + v * (rv * std::sin(angle)));
    }
    return ring;
}

const Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

float TailZ(const ShipLook& look) { return -0.5f * look.length; }
float NoseZ(const ShipLook& look) { return 0.5f * look.length; }

// Width scale of the hull at t (0 tail, 1 nose).
float HullProfile(const ShipLook& look, float t)
{
    // The square root widens the tail quickly: at t = 0.05 the hull has already covered half the
    // way from tailShare to full width.
    if (t < 0.2f)
        return look.tailShare + (1.0f - look.tailShare) * std::sqrt(t / 0.2f);
    const float noseStart = 1.0f - look.noseShare;
    if (t <= noseStart)
        return 1.0f;
    const float u = (t - noseStart) / look.noseShare;
    // Falls to 0 at the very tip, where a ring would collapse into a point. AddHull's last station
    // normally sits at u = 0.9, where about 0.16 of the width is left, and the nose point closes
    // the rest.
    return 1.0f - std::pow(u, 1.6f);
}

// The nose dips a little, like a craft leaning into the tube.
float HullDrop(const ShipLook& look, float t)
{
    const float noseStart = 1.0f - look.noseShare;
    if (t <= noseStart)
        return 0.0f;
    const float u = (t - noseStart) / look.noseShare;
    return -0.25f * look.height * u * u;
}

void AddHull(MeshWriter& writer, const ShipLook& look)
{
    const float noseStart = 1.0f - look.noseShare;
    std::vector<float> stations = {0.0f, 0.08f, 0.2f, 0.45f, 0.6f};
    // Stations must keep rising or the skin would fold back on itself. With a noseShare of 0.5 the
    // nose starts at 0.5, behind the fixed station at 0.6, so its first station is pushed to 0.61
    // and the next falls at 0.65 as computed.
    for (float u : {0.0f, 0.3f, 0.55f, 0.75f, 0.9f})
        stations.push_back(std::max(noseStart + u * look.noseShare, stations.back() + 0.01f));

    // A flat bottom edge, and a canopy rising over the middle of the top.
    const float offset = -0.5f * kPi + kPi / static_cast<float>(look.sides);
    std::vector<Ring> rings;
    for (float t : stations) {
        const float scale = HullProfile(look, t);
        const float z = TailZ(look) + t * look.length;
        Ring ring = Ellipse({0, HullDrop(look, t), z}, kRight, kUp, 0.5f * look.width * scale,
                            0.5f * look.height * scale, look.sides, offset);
        // Peaks at t = 0.6 and fades to nothing at 0.42 and 0.78. At the peak a point 0.4 above
        // the centre line rises to 0.58; points below the line stay put.
        const float canopy = std::max(0.0f, 1.0f - std::abs(t - 0.6f) / 0.18f);
        for (Vec3& p : ring)
            if (p.y > HullDrop(look, t))
                p.y += (p.y - HullDrop(look, t)) * 0.45f * canopy;
        rings.push_back(ring);
    }
    const Vec3 tail{0, 0, TailZ(look) - 0.05f};
    const Vec3 nose{0, HullDrop(look, 1.0f), NoseZ(look)};
    writer.Loft(rings, tail, nose, ShipPart::Hull, ShipPart::Glow);
}

// A thin diamond-section blade from `root` to `tip`, each given by its front and rear point.
void AddBlade(MeshWriter& writer, Vec3 rootFront, Vec3 rootRear, Vec3 tipFront, Vec3 tipRear, Vec3 across,
              float rootThickness, float tipThickness)
{
    auto section = [&](Vec3 front, Vec3 rear, float thickness) {
        // The thickest point lies 40 percent of the way from front to rear.
        const Vec3 middle = (front + rear) * 0.5f + (front - rear) * 0.1f;
        return Ring{front, middle + across * (0.5f * thickness), rear, middle - across * (0.5f * thickness)};
    };
    const Ring root = section(rootFront, rootRear, rootThickness);
    const Ring tip = section(tipFront, tipRear, tipThickness);
    const Vec3 rootCentre = Centre(root), tipCentre = Centre(tip);
    // Moves the closing points just beyond each end, which makes the caps very shallow pyramids.
    const Vec3 step = (tipCentre - rootCentre) * 0.02f;
    writer.Loft({root, tip}, rootCentre - step, tipCentre + step, ShipPart::Trim, ShipPart::Trim);
}

void AddWings(MeshWriter& writer, const ShipLook& look)
{
    if (look.wingSpan <= 0.0f)
        return;
    // For a length of 8 and a sweep of 1.2 the root runs from z = 0.4 back to -2.4 and the tip
    // from -0.8 to -2.06. A negative sweep puts the tip ahead of the root.
    const float rootFront = 0.05f * look.length, rootRear = -0.3f * look.length;
    const float tipFront = rootFront - look.wingSweep;
    const float tipRear = tipFront - 0.45f * (rootFront - rootRear);
    const float y = -0.1f * look.height;
    for (float side : {1.0f, -1.0f}) {
        // The root starts inside the hull's half width, so the joint is buried in the body.
        const float rootX = side * 0.35f * look.width;
        const float tipX = side * (0.5f * look.width + look.wingSpan);
        AddBlade(writer, {rootX, y, rootFront}, {rootX, y, rootRear}, {tipX, y - 0.05f, tipFront},
                 {tipX, y - 0.05f, tipRear}, kUp, 0.2f, 0.06f);
    }
}

void AddFins(MeshWriter& writer, const ShipLook& look)
{
    const float rootFront = -0.15f * look.length, rootRear = -0.45f * look.length;
    const float finHeight = 0.8f * look.height;
    const float rootY = 0.3f * look.height;
    for (int32_t i = 0; i < look.finCount; ++i) {
        // One fin stands upright; twin fins lean outward.
        const float side = look.finCount == 1 ? 0.0f : (i == 0 ? 1.0f : -1.0f);
        const Vec3 root{side * 0.25f * look.width, rootY, 0};
        const Vec3 lean{side * 0.45f * finHeight, finHeight, 0};
        // Thickness is measured at right angles to the leaning fin, so twin fins are as thick as
        // an upright one.
        const Vec3 across = Normalised(Cross(kForward, lean));
        const float sweep = 0.12f * look.length;
        AddBlade(writer, root + Vec3{0, 0, rootFront}, root + Vec3{0, 0, rootRear},
                 root + lean + Vec3{0, 0, rootFront - sweep * 2.0f}, root + lean + Vec3{0, 0, rootRear - sweep * 0.5f},
                 across, 0.16f, 0.05f);
    }
}

struct Engine {
    Vec3 rear;  // centre of the exhaust
    float radius;
};

// AddEngines, the lights and the turbo flames all place themselves by this list. Radii follow the
// smaller of width and height, so a flat hull does not get oversized pods: 1.2 gives twin engines
// a radius of 0.264. Any count other than 1 or 2 gives three engines.
std::vector<Engine> Engines(const ShipLook& look)
{
    const float small = std::min(look.width, look.height);
    const float z = TailZ(look) - 0.25f;
    switch (look.engineCount) {
    case 1:
        return {{{0, 0, z}, 0.3f * small}};
    case 2:
        return {{{0.42f * look.width, -0.05f * look.height, z}, 0.22f * small},
                {{-0.42f * look.width, -0.05f * look.height, z}, 0.22f * small}};
    default:
        return {{{0.45f * look.width, -0.1f * look.height, z}, 0.18f * small},
                {{-0.45f * look.width, -0.1f * look.height, z}, 0.18f * small},
                {{0, 0.3f * look.height, z}, 0.16f * small}};
    }
}

void AddEngines(MeshWriter& writer, const ShipLook& look)
{
    const float podLength = 0.3f * look.length;
    for (const Engine& engine : Engines(look)) {
        auto ring = [&](float along, float scale) {
            return Ellipse(engine.rear + kForward * along, kRight, kUp, engine.radius * scale, engine.radius * scale, 8, 0.0f);
        };
        // The start point lies in the plane of the first ring, so the exhaust is a flat glowing
        // disc. The rings stay in order only while podLength - 0.2 exceeds 0.15; a length of 8
        // puts them at 0, 0.15, 2.2 and 2.4.
        writer.Loft({ring(0.0f, 0.85f), ring(0.15f, 1.0f), ring(podLength - 0.2f, 1.0f), ring(podLength, 0.6f)},
                    engine.rear, engine.rear + kForward * (podLength + 0.15f), ShipPart::Trim, ShipPart::Glow);
    }
}

// A small diamond of light.
void AddLight(MeshWriter& writer, Vec3 at, float size)
{
    // A single ring leaves Loft only its two end fans, eight faces in all; `size` is the distance
    // from the centre to each corner.
    const Ring ring = Ellipse(at, kRight, kUp, size, size, 4, 0.0f);
    writer.Loft({ring}, at - kForward * size, at + kForward * size, ShipPart::Glow, ShipPart::Glow);
}

// The texture width spans wing tip to wing tip, so the tips land on u = 0 and u = 1. The writer
// keeps a reference to `mesh`, which must outlive it.
MeshWriter WriterFor(GeneratedMesh& mesh, const ShipLook& look)
{
    return MeshWriter(mesh, look.width + 2.0f * look.wingSpan, look.length);
}

const std::vector<ShipLook> kSampleLooks = {
    // All-rounder: swept wings, one fin, twin engines; blue and white.
    {"Kestrel", 8.0f, 2.2f, 1.2f, 8, 0.35f, 0.6f, 1.6f, 1.2f, 1, 2,
     {0.15f, 0.45f, 0.95f}, {0.92f, 0.94f, 0.97f}, {0.3f, 0.9f, 1.0f}},
    // Heavy: six-sided, broad, stubby wings, twin fins, three engines; dark red.
    {"Marauder", 8.4f, 3.0f, 1.6f, 6, 0.2f, 0.85f, 0.9f, 0.4f, 2, 3,
     {0.55f, 0.08f, 0.06f}, {0.35f, 0.35f, 0.38f}, {1.0f, 0.55f, 0.1f}},
    // Needle: slim and long-nosed, wide swept-back blades, no fin, one engine; violet black.
    {"Wraith", 9.0f, 1.6f, 0.9f, 10, 0.5f, 0.4f, 2.2f, 2.4f, 0, 1,
     {0.12f, 0.08f, 0.18f}, {0.75f, 0.75f, 0.8f}, {0.7f, 0.3f, 1.0f}},
    // Fortress: a square-section wedge, no wings, twin fins, twin engines; olive and yellow.
    {"Bulwark", 8.0f, 3.2f, 2.0f, 4, 0.25f, 0.9f, 0.0f, 0.0f, 2, 2,
     {0.36f, 0.42f, 0.2f}, {0.95f, 0.8f, 0.1f}, {1.0f, 0.7f, 0.2f}},
    // Dart: short and round, forward-swept wings, one fin; lime and white.
    {"Sprite", 7.2f, 2.0f, 1.1f, 12, 0.4f, 0.5f, 1.2f, -0.4f, 1, 2,
     {0.45f, 0.85f, 0.15f}, {0.95f, 0.95f, 0.95f}, {0.5f, 1.0f, 0.4f}},
    // Raider: long swept wings, twin fins, three engines; gold and black.
    {"Corsair", 8.8f, 2.4f, 1.3f, 8, 0.45f, 0.55f, 2.0f, 1.8f, 2, 3,
     {0.85f, 0.65f, 0.15f}, {0.1f, 0.1f, 0.1f}, {1.0f, 0.2f, 0.15f}},
};

} // namespace

const char* ShipAddOnSuffix(ShipAddOn addOn)
{
    switch (addOn) {
    case ShipAddOn::QuadDamage: return "QuadDamage";
    case ShipAddOn::Lights: return "Lights";
    case ShipAddOn::Turbo: return "Turbo";
    case ShipAddOn::Invulnerability: return "Invulnerability";
    }
    return "";
}

const std::vector<ShipLook>& SampleShipLooks() { return kSampleLooks; }

// Matches the id exactly, case included, and gives null when there is none. The pointer leads into
// the constant list above and must not be deleted.
const ShipLook* FindSampleShipLook(const std::string& modelId)
{
    for (const ShipLook& look : kSampleLooks)
        if (look.modelId == modelId)
            return &look;
    return nullptr;
}

GeneratedMesh BuildShipHull(const ShipLook& look)
{
    GeneratedMesh mesh;
    MeshWriter writer = WriterFor(mesh, look);
    AddHull(writer, look);
    AddWings(writer, look);
    AddFins(writer, look);
    AddEngines(writer, look);
    return mesh;
}

GeneratedMesh BuildShipAddOn(const ShipLook& look, ShipAddOn addOn)
{
    GeneratedMesh mesh;
    MeshWriter writer = WriterFor(mesh, look);
    switch (addOn) {
    case ShipAddOn::QuadDamage: {
        // A glowing skin just over the whole craft.
        mesh = BuildShipHull(look);
        // Scaling about the origin leaves the normals valid, but the gap grows with distance: 0.32
        // at z = 4 and almost nothing near the middle.
        for (GeneratedVertex& vertex : mesh.vertices)
            for (float& coordinate : vertex.position)
                coordinate *= 1.08f;
        std::fill(mesh.faceParts.begin(), mesh.faceParts.end(), ShipPart::Glow);
        break;
    }
    case ShipAddOn::Lights: {
        // With a size of 0.14 the rear corner ends 0.01 ahead of the nose, so the light does not
        // sink into the hull.
        AddLight(writer, {0, HullDrop(look, 1.0f), NoseZ(look) + 0.15f}, 0.14f);
        const float tipX = 0.5f * look.width + std::max(look.wingSpan, 0.1f);
        // Repeats the front tip position from AddWings and must change with it. Without wings the
        // lights sit 0.1 outside the half width, at mid-length.
        const float tipZ = look.wingSpan > 0.0f ? 0.05f * look.length - look.wingSweep : 0.0f;
        for (float side : {1.0f, -1.0f})
            AddLight(writer, {side * tipX, -0.1f * look.height, tipZ}, 0.12f);
        for (const Engine& engine : Engines(look))
            AddLight(writer, engine.rear + kUp * (engine.radius * 1.2f) + kForward * 0.3f, 0.08f);
        break;
    }
    case ShipAddOn::Turbo: {
        // A flame out of every exhaust, longer than the pod is wide.
        for (const Engine& engine : Engines(look)) {
            const Ring base = Ellipse(engine.rear, kRight, kUp, engine.radius * 0.8f, engine.radius * 0.8f, 8, 0.0f);
            const Ring waist = Ellipse(engine.rear - kForward * 0.6f, kRight, kUp, engine.radius * 0.55f,
                                       engine.radius * 0.55f, 8, 0.0f);
            // The tip is at least 1.0 behind the exhaust, which keeps it beyond the waist at 0.6.
            // A radius of 0.264 gives a flame of about 2.58 behind a pod 0.53 wide.
            writer.Loft({waist, base}, engine.rear - kForward * (1.0f + 6.0f * engine.radius), engine.rear + kForward * 0.01f,
                        ShipPart::Glow, ShipPart::Glow);
        }
        break;
    }
    case ShipAddOn::Invulnerability: {
        // A bubble around the craft, wings and fins included.
        const float rx = 0.5f * look.width + look.wingSpan + 0.4f;
        const float ry = 0.5f * look.height + (look.finCount > 0 ? 0.8f * look.height : 0.0f) + 0.4f;
        const float rz = 0.5f * look.length + 0.6f;
        std::vector<Ring> rings;
        // Steps of 18 degrees from tail to nose. Steps 0 and 10 are left out because their rings
        // would shrink to points; Loft's end points take their place.
        for (int32_t i = 1; i < 10; ++i) {
            const float angle = kPi * static_cast<float>(i) / 10.0f;
            rings.push_back(Ellipse({0, 0, -rz * std::cos(angle)}, kRight, kUp, rx * std::sin(angle),
                                    ry * std::sin(angle), 16, 0.0f));
        }
        writer.Loft(rings, {0, 0, -rz}, {0, 0, rz}, ShipPart::Glow, ShipPart::Glow);
        break;
    }
    }
    return mesh;
}
