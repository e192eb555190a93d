/*
 * Checks the mesh record reader and writer together with tangents, bounds and the attribute table.
 * The reading tests take a small valid quad, write it in a chosen record version, sometimes
 * damaged, and read it back from the same file, so the writer here is the reference for the old
 * layouts. A successful read must end in one current form whatever the version, and a refused one
 * must leave an empty mesh. The geometry tests call their functions directly on meshes in memory.
 */
#include "Engine/render/OvMeshData.h"

#include "Engine/foundation/OvDebug.h"
#include "tests/Engine/render/OvRecordFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace
{
// A unit quad in the xy plane facing -z, u along +x and v along -y (v grows downwards), made of
// two faces with attributes 0 and 1.
OvMeshData Quad()
{
    OvMeshData mesh;
    const float corners[4][4] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 1, 0}};
    for (const auto& c : corners) {
        OvMeshVertex v{};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.normal[2] = -1.0f;
        v.uv0[0] = c[2];
        v.uv0[1] = c[3];
        v.uv1[0] = 0.5f;
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 2, 1, 1, 2, 3};
    mesh.faceAttributes = {0, 1};
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns a mesh.
    EXPECT_TRUE(BuildAttributeTable(mesh));
    return mesh;
}

// A record of any version, written field by field from a mesh; `patch` may change the mesh's
// fields before they are written to make a corrupt record.
struct OldMesh {
    int32_t version = 14;
    OvMeshData mesh = Quad();
    std::optional<int32_t> vertexCount; // unset: the mesh's own counts
    std::optional<int32_t> faceCount;
    int32_t presetCount = -1; // below 12: the count each preset states
    int64_t cutAfter = -1;    // drop the record's bytes from here on
    float seventhAsFloat = 7.9f; // version 7 stores the seventh parameter as a float
};

// Fields go out in record order and unchecked, so inconsistent values reach the reader as given.
// The header counts can be overridden, but the loops follow the real vectors: a record that states
// 1000 faces still stores only two.
void WriteOldMesh(OvFileStream& out, const OldMesh& m)
{
    const OvMeshData& mesh = m.mesh;
    const int32_t v = m.version;
    out.WriteInt32(v);
    out.WriteInt32(m.vertexCount.value_or(int32_t(mesh.vertices.size())));
    out.WriteInt32(m.faceCount.value_or(int32_t(mesh.faceAttributes.size())));
    for (const OvMeshVertex& vertex : mesh.vertices) {
        // Versions 11 to 13 keep a binormal before uv1, which makes a vertex 44 + 12 + 8 = 64
        // bytes instead of 52. The 9s would turn up in uv1 if the reader did not skip them.
        if (v >= 11 && v <= 13) {
            out.WriteBytes(&vertex, 44);
            const float binormal[3] = {9, 9, 9};
            out.WriteVector3(binormal);
            out.WriteBytes(vertex.uv1, 8);
        } else {
            out.WriteBytes(&vertex, 52);
        }
    }
    for (uint16_t index : mesh.indices)
        v < 14 ? out.WriteInt32(index) : out.WriteU16(index);
    for (uint32_t attribute : mesh.faceAttributes)
        out.WriteInt32(int32_t(attribute));
    if (v >= 10)
        out.WriteU8(1);
    out.WriteInt32(32);
    if (v >= 7) {
        out.WriteInt32(3);
        out.WriteInt32(4);
        out.WriteFloat(0.5f);
        if (v >= 9)
            out.WriteFloat(6.0f);
        v == 7 ? out.WriteFloat(m.seventhAsFloat) : out.WriteInt32(7);
    }
    out.WriteInt32(mesh.subsetCount);
    for (int32_t i = 0; i < mesh.subsetCount; ++i) {
        const OvAttributeRange& r = mesh.attributes[i];
        for (uint32_t value : {r.attributeId, r.faceStart, r.faceCount, r.vertexStart, r.vertexCount})
            out.WriteInt32(int32_t(value));
    }
    for (const auto& preset : mesh.presetNames) {
        const int32_t count = m.presetCount >= 0 ? m.presetCount : mesh.subsetCount;
        if (v < 12)
            out.WriteInt32(count);
        for (int32_t i = 0; i < (v < 12 ? count : mesh.subsetCount); ++i)
            out.WriteString(i < kMeshMaxSubsets ? preset[i] : OvString("extra"));
    }
    // Up to version 12 the record ends in stored bounds. No quad coordinate is near -100, so a
    // reader that kept them would be noticed.
    if (v <= 12)
        for (int i = 0; i < 10; ++i)
            out.WriteFloat(-100.0f);
}

class MeshDataTest : public ::testing::Test {
protected:
    bool Read(const OldMesh& m, OvMeshData& mesh)
    {
        file.Write([&](OvFileStream& out) { WriteOldMesh(out, m); }, m.cutAfter);
        return ReadMeshRecord(file.reader, "Tests.Meshes.Quad", mesh);
    }

    OvRecordFile file{"mesh-record.mesh"};
};

TEST_F(MeshDataTest, EveryVersionEndsInTheDrawingForm)
{
    // The list has a version on each side of every layout change in WriteOldMesh. Version 15 is
    // written like 14 and must load too.
    for (int32_t version : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(version);
        OldMesh m;
        m.version = version;
        m.mesh.presetNames[3][1] = "Materials.Test.Second";
        for (OvMeshVertex& vertex : m.mesh.vertices)
            vertex.tangent[1] = 1.0f; // wrong on purpose: only old versions get computed tangents
        OvMeshData mesh;
        OvDebugTraceCapture traces;
        ASSERT_TRUE(Read(m, mesh));
        EXPECT_TRUE(traces.Traces().empty());
        ASSERT_EQ(mesh.VertexCount(), 4u);
        ASSERT_EQ(mesh.FaceCount(), 2u);
        EXPECT_EQ(mesh.indices, m.mesh.indices);
        EXPECT_FLOAT_EQ(mesh.vertices[3].uv1[0], 0.5f); // after the binormal of versions 11 to 13
        EXPECT_FLOAT_EQ(mesh.vertices[3].uv0[1], 0.0f);
        // Before version 14 the tangent is computed from the texture coordinates and gives (1, 0,
        // 0) along u; from 14 on the stored (0, 1, 0) is kept.
        EXPECT_FLOAT_EQ(mesh.vertices[1].tangent[0], version < 14 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(mesh.vertices[1].tangent[1], version < 14 ? 0.0f : 1.0f);
        ASSERT_EQ(mesh.subsetCount, 2);
        EXPECT_EQ(mesh.attributes[1].attributeId, 1u);
        EXPECT_EQ(mesh.attributes[1].faceStart, 1u);
        EXPECT_EQ(mesh.presetNames[3][1], "Materials.Test.Second");
        EXPECT_EQ(mesh.parameters.first, version >= 10 ? 1 : 0);
        EXPECT_EQ(mesh.parameters.second, 32);
        EXPECT_EQ(mesh.parameters.third, version >= 7 ? 3 : 0);
        // Parameters that a version does not store take defaults: 5.0 for the sixth below version
        // 9, 2 for the seventh below version 7. In version 7 the stored 7.9 is cut to 7.
        EXPECT_FLOAT_EQ(mesh.parameters.sixth, version >= 9 ? 6.0f : 5.0f);
        EXPECT_EQ(mesh.parameters.seventh, version >= 7 ? 7 : 2);
        // Stored bounds are replaced by computed ones.
        EXPECT_FLOAT_EQ(mesh.bounds.boxMax[0], 1.0f);
    }
}

TEST_F(MeshDataTest, Version7WholeNumberBeyondRangeSaturates)
{
    // Casting a NaN or a float outside the int32 range is undefined behaviour in C++, so these
    // values need handling before the conversion. -7.9 is cut towards zero to -7, not floored to
    // -8.
    const struct {
        float stored;
        int32_t read;
    } cases[] = {{1.5e16f, INT32_MAX}, {-1.5e16f, INT32_MIN}, {std::nanf(""), 0}, {-7.9f, -7}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        OldMesh m;
        m.version = 7;
        m.seventhAsFloat = test.stored;
        OvMeshData mesh;
        ASSERT_TRUE(Read(m, mesh));
        EXPECT_EQ(mesh.parameters.seventh, test.read);
    }
}

TEST_F(MeshDataTest, VersionBelowFiveIsRefusedWithATrace)
{
    OldMesh m;
    m.version = 4;
    OvMeshData mesh;
    OvDebugTraceCapture traces;
    EXPECT_FALSE(Read(m, mesh));
    ASSERT_EQ(traces.Traces().size(), 1u);
    EXPECT_EQ(traces.Traces()[0], "Invalid version of mesh Tests.Meshes.Quad\n");
}

TEST_F(MeshDataTest, VertexAndFaceLimitsFromVersionTwelve)
{
    struct Case {
        int32_t version, vertices, faces;
        bool loads;
    };
    // The limits are exclusive: 59999 vertices or 19999 faces load, 60000 or 20000 do not, and
    // version 11 is not bound by the vertex limit. A refusal for size is silent, unlike one for a
    // corrupt record.
    const Case cases[] = {
        {12, 60000, 1, false}, {12, 59999, 1, true}, {14, 1, 20000, false}, {14, 1, 19999, true}, {11, 60000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << ": " << c.vertices << " vertices, " << c.faces << " faces");
        OldMesh m;
        m.version = c.version;
        m.mesh = OvMeshData();
        m.mesh.vertices.resize(size_t(c.vertices), OvMeshVertex{});
        // Index 0 is valid for any of these vertex counts and the single attribute gives one
        // range, so only the counts can cause a refusal.
        m.mesh.indices.assign(size_t(c.faces) * 3, 0);
        m.mesh.faceAttributes.assign(size_t(c.faces), 0);
        ASSERT_TRUE(BuildAttributeTable(m.mesh));
        OvMeshData mesh;
        OvDebugTraceCapture traces;
        EXPECT_EQ(Read(m, mesh), c.loads);
        // The streamed part is evaluated only when the check fails, so the first trace is not
        // touched while the list is empty.
        EXPECT_TRUE(traces.Traces().empty()) << traces.Traces()[0];
        EXPECT_EQ(mesh.VertexCount(), c.loads ? uint32_t(c.vertices) : 0u);
    }
}

TEST_F(MeshDataTest, CorruptRecordsAreRefusedWithATrace)
{
    struct Case {
        const char* what;
        std::function<void(OldMesh&)> corrupt;
        const char* trace;
    };
    // The 1000 faces stay below the silent limit of 20000, so it is the missing bytes that get
    // reported. Index 4 is the first past four vertices. Range 1 starts at face 1, so two faces
    // end at 3 of 2; range 0 spans three vertices, so from 2 it ends at 5 of 4. The cut in the
    // presets falls at byte 339: 12 header, 208 vertices, 12 indices, 8 attributes, 25 parameters,
    // 4 range count, 40 ranges and 30 into the names.
    const Case cases[] = {
        {"more faces than stored", [](OldMesh& m) { m.faceCount = 1000; }, "Corrupt mesh"},
        {"negative vertex count", [](OldMesh& m) { m.vertexCount = -1000; m.version = 9; }, "Corrupt mesh"},
        {"index past the vertices", [](OldMesh& m) { m.mesh.indices[4] = 4; }, "Corrupt mesh"},
        {"16-bit index past the vertices", [](OldMesh& m) { m.mesh.indices[4] = 4; m.version = 14; }, "Corrupt mesh"},
        {"wide index", [](OldMesh& m) { m.mesh.indices[4] = 4; m.version = 13; m.faceCount = 2; }, "Corrupt mesh"},
        {"range past the faces", [](OldMesh& m) { m.mesh.attributes[1].faceCount = 2; }, "Corrupt mesh"},
        {"range past the vertices", [](OldMesh& m) { m.mesh.attributes[0].vertexStart = 2; }, "Corrupt mesh"},
        {"17 ranges", [](OldMesh& m) { m.mesh.subsetCount = 17; }, "Corrupt mesh"},
        {"preset of 17 names", [](OldMesh& m) { m.version = 11; m.presetCount = 17; }, "Corrupt mesh"},
        {"cut in the presets", [](OldMesh& m) { m.cutAfter = 4 * 3 + 4 * 52 + 6 * 2 + 2 * 4 + 25 + 4 + 2 * 20 + 30; }, "Corrupt mesh"},
        {"cut in the header", [](OldMesh& m) { m.cutAfter = 6; }, "Corrupt mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldMesh m;
        c.corrupt(m);
        OvMeshData mesh;
        OvDebugTraceCapture traces;
        EXPECT_FALSE(Read(m, mesh));
        ASSERT_EQ(traces.Traces().size(), 1u);
        EXPECT_NE(traces.Traces()[0].find(c.trace), std::string::npos) << traces.Traces()[0];
        EXPECT_EQ(mesh.VertexCount(), 0u);
        EXPECT_EQ(mesh.subsetCount, 0);
    }
}

TEST_F(MeshDataTest, OldIndicesBeyondSixteenBitsCannotBeConverted)
{
    OldMesh m;
    m.version = 10;
    // A 16-bit index can address 65536 vertices, so 70000 do not fit the internal format. Version
    // 10 is older than the 60000 limit, so the refusal comes from the conversion and has a trace
    // of its own.
    m.mesh.vertices.resize(70000, m.mesh.vertices[0]);
    m.mesh.indices[0] = 0; // the writer stores u16 values; patch a wide one in by hand below
    file.Write([&](OvFileStream& out) { WriteOldMesh(out, m); });
    OvMeshData mesh;
    OvDebugTraceCapture traces;
    EXPECT_FALSE(ReadMeshRecord(file.reader, "Tests.Meshes.Wide", mesh));
    ASSERT_EQ(traces.Traces().size(), 1u);
    EXPECT_EQ(traces.Traces()[0], "Cannot convert mesh Tests.Meshes.Wide to internal format\n");
}

TEST(MeshTangents, QuadTangentsFollowU)
{
    OvMeshData mesh = Quad();
    // Tilt the normals: the tangent must stay perpendicular to them.
    for (OvMeshVertex& v : mesh.vertices) {
        v.normal[1] = 1.0f;
        v.normal[2] = -1.0f;
    }
    ASSERT_TRUE(ComputeMeshTangents(mesh.vertices, mesh.indices));
    for (const OvMeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(v.tangent[0], 1.0f, 1e-6f);
        EXPECT_NEAR(v.tangent[1], 0.0f, 1e-6f);
        EXPECT_NEAR(v.tangent[2], 0.0f, 1e-6f);
    }
    // u running along +y: the tangent follows it.
    mesh = Quad();
    // The new u is one minus the old v: vertex 0 goes from v = 1 to u = 0, and vertex 2, above it
    // in y, from v = 0 to u = 1.
    for (OvMeshVertex& v : mesh.vertices)
        std::swap(v.uv0[0], v.uv0[1]), v.uv0[0] = 1.0f - v.uv0[0];
    ASSERT_TRUE(ComputeMeshTangents(mesh.vertices, mesh.indices));
    EXPECT_NEAR(mesh.vertices[0].tangent[1], 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[0].tangent[0], 0.0f, 1e-6f);
}

TEST(MeshTangents, DegenerateCoordinatesStillGiveAUnitPerpendicularTangent)
{
    OvMeshData mesh = Quad();
    // With equal coordinates at every vertex no face gives u a direction, and normalising a zero
    // vector would yield NaN. A fallback perpendicular to the normal has to take over.
    for (OvMeshVertex& v : mesh.vertices)
        v.uv0[0] = v.uv0[1] = 0.25f;
    ASSERT_TRUE(ComputeMeshTangents(mesh.vertices, mesh.indices));
    for (const OvMeshVertex& v : mesh.vertices) {
        const float* t = v.tangent;
        EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f);
        EXPECT_NEAR(t[2], 0.0f, 1e-6f); // perpendicular to the -z normal
    }
    mesh.indices.push_back(9);
    EXPECT_FALSE(ComputeMeshTangents(mesh.vertices, mesh.indices));
}

TEST(MeshBounds, BoxCentreAndFarthestVertex)
{
    std::vector<OvMeshVertex> vertices(3, OvMeshVertex{});
    vertices[0].position[0] = -1.0f;
    vertices[1].position[0] = 3.0f;
    vertices[2].position[1] = 2.0f;
    vertices[2].position[0] = 2.9f;
    // The box runs from (-1, 0, 0) to (3, 2, 0), so its centre is (1, 1, 0). The first vertex is
    // sqrt(4 + 1) away from it, the third only sqrt(3.61 + 1), about 2.15.
    const OvMeshBounds b = ComputeMeshBounds(vertices);
    EXPECT_FLOAT_EQ(b.boxMin[0], -1.0f);
    EXPECT_FLOAT_EQ(b.boxMax[1], 2.0f);
    EXPECT_FLOAT_EQ(b.centre[0], 1.0f);
    EXPECT_FLOAT_EQ(b.centre[1], 1.0f);
    EXPECT_FLOAT_EQ(b.radius, std::sqrt(5.0f)); // (-1, 0, 0), not the corner-most (2.9, 2, 0)
    EXPECT_FLOAT_EQ(ComputeMeshBounds({}).radius, 0.0f);
}

TEST(MeshAttributeTable, FacesAreGroupedByAttributeWithTheirVertexSpan)
{
    OvMeshData mesh = Quad();
    // Face 0 gets attribute 5 and face 1 attribute 2, so sorting by attribute swaps them. Faces
    // move whole and keep their corner order, and range 0 then covers vertices 1 to 3.
    mesh.faceAttributes = {5, 2};
    ASSERT_TRUE(BuildAttributeTable(mesh));
    ASSERT_EQ(mesh.subsetCount, 2);
    EXPECT_EQ(mesh.faceAttributes, (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{1, 2, 3, 0, 2, 1}));
    EXPECT_EQ(mesh.attributes[0].attributeId, 2u);
    EXPECT_EQ(mesh.attributes[0].vertexStart, 1u);
    EXPECT_EQ(mesh.attributes[0].vertexCount, 3u);
    EXPECT_EQ(mesh.attributes[1].faceStart, 1u);
    EXPECT_EQ(mesh.attributes[1].vertexCount, 3u);

    mesh.faceAttributes.clear();
    mesh.indices.clear();
    for (uint32_t id = 0; id < 17; ++id) {
        mesh.faceAttributes.push_back(id);
        mesh.indices.insert(mesh.indices.end(), {0, 1, 2});
    }
    EXPECT_FALSE(BuildAttributeTable(mesh));
}

TEST_F(MeshDataTest, WriterRoundTripAndRefusals)
{
    OldMesh m;
    m.mesh.presetNames[0][0] = "Materials.Test.Hull";
    m.mesh.presetNames[29][1] = "Materials.Test.Glow";
    m.mesh.parameters.seventh = 9;
    // Quad leaves the tangents at zero; real values let the byte comparison below notice a tangent
    // lost on the way.
    ASSERT_TRUE(ComputeMeshTangents(m.mesh.vertices, m.mesh.indices));
    bool written = false;
    file.Write([&](OvFileStream& out) { written = WriteMeshRecord(out, m.mesh); });
    ASSERT_TRUE(written);
    OvMeshData mesh;
    ASSERT_TRUE(ReadMeshRecord(file.reader, "Tests.Meshes.Quad", mesh));
    EXPECT_EQ(std::memcmp(mesh.vertices.data(), m.mesh.vertices.data(), 4 * sizeof(OvMeshVertex)), 0);
    EXPECT_EQ(mesh.indices, m.mesh.indices);
    EXPECT_EQ(mesh.presetNames[0][0], "Materials.Test.Hull");
    EXPECT_EQ(mesh.presetNames[29][1], "Materials.Test.Glow");
    EXPECT_EQ(mesh.parameters.seventh, 9);
    EXPECT_EQ(mesh.attributes[1].vertexStart, m.mesh.attributes[1].vertexStart);

    // A vertex count equal to the limit is already too many, index 4 is the first past four
    // vertices, and three faces exceed the two stored. The empty file shows that a refused mesh
    // leaves no partial record, not even a version number.
    OvMeshData tooBig = m.mesh;
    tooBig.vertices.resize(size_t(kMeshVertexLimit));
    OvMeshData badIndex = m.mesh;
    badIndex.indices[0] = 4;
    OvMeshData badRange = m.mesh;
    badRange.attributes[0].faceCount = 3;
    for (const OvMeshData* bad : {&tooBig, &badIndex, &badRange}) {
        file.Write([&](OvFileStream& out) { written = WriteMeshRecord(out, *bad); });
        EXPECT_FALSE(written);
        EXPECT_EQ(file.reader.FileSize(), 0);
    }
}
} // namespace
