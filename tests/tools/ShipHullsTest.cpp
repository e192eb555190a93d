/*
 * Builds the sample ships' meshes and judges them by measurement, with no stored meshes to compare
 * against. The geometry tests walk `SampleShipLooks()`, build each hull and its add-ons anew, and
 * pass them either to `ExpectSoundSolid`, which checks the surface face by face, or to `BoundsOf`,
 * whose boxes tell size and placement. The last test instead reads the game's configuration and
 * asks that each ship listed there finds a look. It goes through the global `OvConfig` store, so
 * it empties the store before and after its work.
 */
#include "tools/ShipHulls.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvFileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// Starts inside out, so the first vertex sets both ends of each axis. A mesh without vertices
// keeps the inverted box, which `Contains` accepts as an inner box.
struct Box {
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};

    // Touching sides count as inside; only a corner strictly beyond the outer box fails.
    bool Contains(const Box& inner) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (inner.low[axis] < low[axis] || inner.high[axis] > high[axis])
                return false;
        return true;
    }
};

Box BoundsOf(const GeneratedMesh& mesh)
{
    Box box;
    for (const GeneratedVertex& vertex : mesh.vertices)
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(box.low[axis], vertex.position[axis]);
            box.high[axis] = std::max(box.high[axis], vertex.position[axis]);
        }
    return box;
}

using Point = std::array<long, 3>;

// Snaps a position to a grid of 1e-4 units so that corners can be matched by place, since faces
// with different normals can't share a vertex index. For example, 1.00002 and 1.00004 both become
// 10000.
Point Quantised(const GeneratedVertex& vertex)
{
    return {std::lround(vertex.position[0] * 1e4), std::lround(vertex.position[1] * 1e4),
            std::lround(vertex.position[2] * 1e4)};
}

// Checks what a mesh writer and the renderer rely on: faces inside the record limits, indices
// inside the vertices, normals that are the unit face normals, and a closed surface wound the
// same way everywhere (each edge met once in each direction) enclosing a positive volume.
void ExpectSoundSolid(const GeneratedMesh& mesh)
{
    // A failed ASSERT leaves this helper only, so the calling test goes on to its next mesh.
    ASSERT_GT(mesh.FaceCount(), 0u);
    ASSERT_EQ(mesh.indices.size(), 3 * mesh.FaceCount());
    // The indices are read as 16-bit values below, which reach 65535 at most; this bound stays
    // under that.
    EXPECT_LT(mesh.vertices.size(), 60000u);
    EXPECT_LT(mesh.FaceCount(), 20000u);

    std::map<std::pair<Point, Point>, int> directedEdges;
    double volume = 0.0;
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        const GeneratedVertex* corner[3];
        for (int i = 0; i < 3; ++i) {
            const uint16_t index = mesh.indices[3 * face + i];
            ASSERT_LT(index, mesh.vertices.size());
            corner[i] = &mesh.vertices[index];
        }
        const float* a = corner[0]->position;
        const float* b = corner[1]->position;
        const float* c = corner[2]->position;
        // The cross product of two sides points along the face normal and is twice the triangle's
        // area long. With a = (0,0,0), b = (1,0,0) and c = (0,1,0) it is (0,0,1), so
        // counter-clockwise corners face the viewer.
        const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float cross[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        const float area2 = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        // Must come before the normal check, which divides by this length.
        ASSERT_GT(area2, 1e-7f) << "degenerate face " << face;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(corner[0]->normal[axis], cross[axis] / area2, 1e-4f) << "face " << face;
        // Signed volume of the tetrahedron between the origin and the face. Single terms may be
        // negative, but over a closed surface they add up to the enclosed volume, positive when
        // the faces point outward.
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
        // The modulo closes the loop: edges 0-1, 1-2 and 2-0.
        for (int i = 0; i < 3; ++i)
            ++directedEdges[{Quantised(*corner[i]), Quantised(*corner[(i + 1) % 3])}];
    }
    int unmatched = 0;
    for (const auto& [edge, count] : directedEdges) {
        const auto reverse = directedEdges.find({edge.second, edge.first});
        // Neighbouring faces run along their shared edge in opposite directions. A hole leaves an
        // edge without its reverse, and a flipped face makes one direction count twice.
        if (count != 1 || reverse == directedEdges.end() || reverse->second != 1)
            ++unmatched;
    }
    EXPECT_EQ(unmatched, 0);
    EXPECT_GT(volume, 0.0);
}

const ShipAddOn kAddOns[] = {ShipAddOn::QuadDamage, ShipAddOn::Lights, ShipAddOn::Turbo, ShipAddOn::Invulnerability};

TEST(ShipHullsTest, EveryHullAndAddOnIsAClosedOutwardFacingSolid)
{
    for (const ShipLook& look : SampleShipLooks()) {
        SCOPED_TRACE(look.modelId);
        ExpectSoundSolid(BuildShipHull(look));
        for (ShipAddOn addOn : kAddOns) {
            SCOPED_TRACE(ShipAddOnSuffix(addOn));
            ExpectSoundSolid(BuildShipAddOn(look, addOn));
        }
    }
}

TEST(ShipHullsTest, SixShipsOfDistinctShapesAroundTheCraftsBody)
{
    std::set<std::tuple<long, long, long, size_t>> shapes;
    std::set<std::string> ids;
    for (const ShipLook& look : SampleShipLooks()) {
        SCOPED_TRACE(look.modelId);
        const GeneratedMesh hull = BuildShipHull(look);
        const Box box = BoundsOf(hull);
        // About the 2 x 2 x 8 body the craft collides with, centred on it.
        EXPECT_GT(box.high[2] - box.low[2], 6.5f);
        EXPECT_LT(box.high[2] - box.low[2], 10.5f);
        // The sum of both ends is twice the centre's offset, so the middle may lie up to half a
        // unit off.
        EXPECT_NEAR(box.high[2] + box.low[2], 0.0f, 1.0f);
        EXPECT_NEAR(box.high[0] + box.low[0], 0.0f, 1e-3f);  // left and right mirror each other

        std::set<ShipPart> parts(hull.faceParts.begin(), hull.faceParts.end());
        EXPECT_TRUE(parts.count(ShipPart::Hull) && parts.count(ShipPart::Trim) && parts.count(ShipPart::Glow));

        // Sizes in tenths of a unit plus the face count: two ships count as different as soon as
        // one of the four numbers differs.
        shapes.insert({std::lround((box.high[0] - box.low[0]) * 10), std::lround((box.high[1] - box.low[1]) * 10),
                       std::lround((box.high[2] - box.low[2]) * 10), hull.FaceCount()});
        ids.insert(look.modelId);
    }
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(ids.size(), 6u);
}

TEST(ShipHullsTest, AddOnsSitWhereTheyShow)
{
    for (const ShipLook& look : SampleShipLooks()) {
        SCOPED_TRACE(look.modelId);
        const Box hull = BoundsOf(BuildShipHull(look));
        const Box shell = BoundsOf(BuildShipAddOn(look, ShipAddOn::QuadDamage));
        const Box bubble = BoundsOf(BuildShipAddOn(look, ShipAddOn::Invulnerability));
        const Box lights = BoundsOf(BuildShipAddOn(look, ShipAddOn::Lights));
        const Box flames = BoundsOf(BuildShipAddOn(look, ShipAddOn::Turbo));

        EXPECT_TRUE(shell.Contains(hull));
        EXPECT_TRUE(bubble.Contains(hull));
        EXPECT_TRUE(bubble.Contains(lights));
        EXPECT_GT(lights.high[2], hull.high[2]);  // the nose light leads the craft
        // Flames trail behind the tail, starting at the exhausts.
        EXPECT_LE(flames.high[2], hull.low[2] + 0.05f);
        // The craft points along +z, so the flames must reach more than one unit further back than
        // the tail.
        EXPECT_LT(flames.low[2], hull.low[2] - 1.0f);
        for (ShipPart part : BuildShipAddOn(look, ShipAddOn::Turbo).faceParts)
            ASSERT_EQ(part, ShipPart::Glow);
    }
}

// The model id of every ship in the game's configuration has its look.
TEST(ShipHullsTest, EveryConfiguredShipHasALook)
{
    const char* source = std::getenv("KORV_SOURCE_DIR");
    OvConfig::Destroy();
    OvFileSystem content(OvString(source && *source ? source : KORV_BUILD_SOURCE_DIR).ConcatText("/content"));
    OvConfig::LoadFrom(content, OvString("tubers"));
    const OvString names = *OvConfig::GetString(OvString("tubers.List.Names"), OvString());
    int shipCount = 0;
    // The list ends at its first empty field: "A,B" gives fields 0 and 1, then stops at field 2
    // with a count of 2.
    for (int32_t field = 0; !names.Field(',', field).IsEmpty(); ++field, ++shipCount) {
        const OvString name = names.Field(',', field);
        // A ship without a ModelID entry uses its own name as the model id.
        const OvString modelId = *OvConfig::GetString(OvString("tubers.").Concat(name).ConcatText(".ModelID"), name);
        EXPECT_NE(FindSampleShipLook(modelId.Text()), nullptr) << modelId.Text();
    }
    EXPECT_EQ(shipCount, 6);
    EXPECT_EQ(FindSampleShipLook("Nobody"), nullptr);
    OvConfig::Destroy();
}

} // namespace
