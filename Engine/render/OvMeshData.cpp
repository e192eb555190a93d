/*
 * Reads, checks and writes the stored form of a mesh and derives data from it. ReadMeshRecord
 * takes the parts in stored order (header, geometry, parameters, attribute table, presets, old
 * bounds), turning older layouts into 52-byte vertices and 16-bit indices on the way. It then
 * checks the ranges, computes tangents for old versions and bounds for every version; a failed
 * read leaves the mesh empty. WriteMeshRecord applies the same consistency check before it stores
 * anything. BuildAttributeTable sorts the faces so that each attribute becomes one range.
 */
#include "Engine/render/OvMeshData.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvRecordReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace
{
constexpr int32_t kOldestVersion = 5;
// Versions 11 to 13 stored a binormal after the tangent.
constexpr int64_t kBinormalVertexSize = 64;
constexpr int64_t kMaxSixteenBitVertices = 65536;

// 52 bytes are 13 floats: position, normal, uv0, tangent and uv1. The binormal adds three more,
// giving 64.
int64_t StoredVertexSize(int32_t version) { return version >= 11 && version <= 13 ? kBinormalVertexSize : 52; }
int64_t StoredIndexSize(int32_t version) { return version < 14 ? 4 : 2; }

bool Corrupt(const OvString& name, const char* why)
{
    OvDebugTrace("Corrupt mesh %s: %s\n", name.Text(), why);
    return false;
}

// Vertices, indices and face attributes, converted to the drawing form for old versions.
bool ReadGeometry(OvRecordReader& in, int32_t version, const OvString& name, int64_t vertexCount, int64_t faceCount, OvMeshData& mesh)
{
    const int64_t vertexSize = StoredVertexSize(version);
    const int64_t indexSize = StoredIndexSize(version);
    // Checked before the arrays are sized, so a damaged count cannot ask for a huge allocation.
    // The sum is in 64 bits, which 32-bit counts cannot overflow. For a version 14 record of 4
    // vertices and 2 faces it is 4*52 + 2*3*2 + 2*4 = 228 bytes.
    const int64_t geometryBytes = vertexCount * vertexSize + faceCount * 3 * indexSize + faceCount * 4;
    if (geometryBytes > in.Stream().Remaining())
        return Corrupt(name, "the record is shorter than its vertex and face counts");

    mesh.vertices.resize(static_cast<size_t>(vertexCount));
    if (vertexSize == 52) {
        in.Bytes(mesh.vertices.data(), vertexCount * 52);
    } else {
        uint8_t stored[kBinormalVertexSize];
        for (OvMeshVertex& vertex : mesh.vertices) {
            in.Bytes(stored, kBinormalVertexSize);
            std::memcpy(&vertex, stored, 44);             // position, normal, uv0, tangent
            std::memcpy(vertex.uv1, stored + 56, 8);      // the binormal at 44 is dropped
        }
    }

    const size_t indexCount = static_cast<size_t>(faceCount * 3);
    mesh.indices.resize(indexCount);
    // Indices are kept in 16 bits, so 65536 vertices, numbered 0 to 65535, are the most that fit.
    bool convertible = vertexCount <= kMaxSixteenBitVertices;
    if (indexSize == 2) {
        in.Bytes(mesh.indices.data(), static_cast<int64_t>(indexCount) * 2);
    } else {
        std::vector<uint32_t> wide(indexCount);
        in.Bytes(wide.data(), static_cast<int64_t>(indexCount) * 4);
        for (size_t i = 0; i < indexCount; ++i) {
            // Tested before the cast, which would wrap 70000 to 4464 and so could pass the index
            // check further down.
            convertible = convertible && wide[i] < kMaxSixteenBitVertices;
            mesh.indices[i] = static_cast<uint16_t>(wide[i]);
        }
    }
    mesh.faceAttributes.resize(static_cast<size_t>(faceCount));
    in.Bytes(mesh.faceAttributes.data(), faceCount * 4);
    if (!in.Ok())
        return Corrupt(name, "the record ends inside its geometry");
    if (!convertible) {
        OvDebugTrace("Cannot convert mesh %s to internal format\n", name.Text());
        return false;
    }
    for (uint16_t index : mesh.indices)
        if (index >= vertexCount)
            return Corrupt(name, "an index lies past the vertices");
    return true;
}

// A stored float as a whole number: NaN is 0 and values beyond the range keep its nearest end.
int32_t WholeNumber(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float the literal rounds to 2^31, so a value that gets past both range tests fits the
    // cast, whose result would otherwise be undefined.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Fields a version lacks keep the values Clear gave them: version 5 holds just second, version 8
// holds neither first nor sixth. Nothing is checked here; a short stream shows up in
// ReadAttributeTable, which tests in.Ok() before using its count.
void ReadStoredParameters(OvRecordReader& in, int32_t version, OvMeshStoredParameters& parameters)
{
    if (version >= 10)
        parameters.first = in.U8();
    parameters.second = in.Int32();
    if (version < 7)
        return;
    parameters.third = in.Int32();
    parameters.fourth = in.Int32();
    parameters.fifth = in.Float();
    if (version >= 9)
        parameters.sixth = in.Float();
    parameters.seventh = version == 7 ? WholeNumber(in.Float()) : in.Int32();
}

bool ReadAttributeTable(OvRecordReader& in, const OvString& name, OvMeshData& mesh)
{
    const int32_t count = in.Int32();
    if (!in.Ok() || count < 0 || count > kMeshMaxSubsets)
        return Corrupt(name, "more attribute ranges than 16");
    mesh.subsetCount = count;
    for (int32_t i = 0; i < count; ++i) {
        OvAttributeRange& range = mesh.attributes[i];
        range.attributeId = in.UInt32();
        range.faceStart = in.UInt32();
        range.faceCount = in.UInt32();
        range.vertexStart = in.UInt32();
        range.vertexCount = in.UInt32();
    }
    if (!in.Ok())
        return Corrupt(name, "the record ends inside its attribute table");
    return true;
}

bool ReadPresets(OvRecordReader& in, int32_t version, const OvString& name, OvMeshData& mesh)
{
    for (auto& preset : mesh.presetNames) {
        // Before version 12 each preset stored its own count; later ones hold one name per subset,
        // which is why the attribute table has to be read first.
        const int32_t count = version < 12 ? in.Int32() : mesh.subsetCount;
        if (!in.Ok() || count < 0 || count > kMeshMaxSubsets)
            return Corrupt(name, "a material preset names more than 16 materials");
        for (int32_t i = 0; i < count; ++i)
            preset[i] = in.String();
    }
    if (!in.Ok())
        return Corrupt(name, "the record ends inside its material presets");
    return true;
}

void Subtract(const float a[3], const float b[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalise(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    // Written as a negated comparison so that a NaN length fails too; on false the vector is left
    // unchanged.
    if (!(length > 1e-12f))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

// Removes the part of `v` along the unit `normal`.
void MakePerpendicular(float v[3], const float normal[3])
{
    // For v = (1, 1, 0) and normal (0, 1, 0), along is 1 and v becomes (1, 0, 0). This holds for a
    // unit normal only.
    const float along = Dot(v, normal);
    for (int i = 0; i < 3; ++i)
        v[i] -= along * normal[i];
}

void AnyPerpendicular(const float normal[3], float out[3])
{
    // Start from the axis least aligned with the normal.
    const float ax = std::fabs(normal[0]), ay = std::fabs(normal[1]), az = std::fabs(normal[2]);
    // A unit normal's smallest component is at most about 0.577, so the projected axis keeps a
    // length of at least about 0.816 and can be normalised.
    out[0] = out[1] = out[2] = 0.0f;
    if (ax <= ay && ax <= az)
        out[0] = 1.0f;
    else if (ay <= az)
        out[1] = 1.0f;
    else
        out[2] = 1.0f;
    MakePerpendicular(out, normal);
    if (!Normalise(out)) {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
    }
}
} // namespace

void OvMeshData::Clear()
{
    vertices.clear();
    indices.clear();
    faceAttributes.clear();
    parameters = OvMeshStoredParameters();
    subsetCount = 0;
    for (OvAttributeRange& range : attributes)
        range = OvAttributeRange();
    for (auto& preset : presetNames)
        for (OvString& materialName : preset)
            materialName.Resize(0);
    bounds = OvMeshBounds();
}

bool ReadMeshRecord(OvFileStream& stream, const OvString& name, OvMeshData& mesh)
{
    mesh.Clear();
    OvRecordReader in(stream);
    const int32_t version = in.Int32();
    const int32_t vertexCount = in.Int32();
    const int32_t faceCount = in.Int32();
    if (!in.Ok())
        return Corrupt(name, "the record ends inside its header");
    if (version < kOldestVersion) {
        OvDebugTrace("Invalid version of mesh %s\n", name.Text());
        return false;
    }
    if (version >= 12 && (vertexCount >= kMeshVertexLimit || faceCount >= kMeshFaceLimit))
        return false;
    // From here failures go through ok, so later steps are skipped and the common exit clears what
    // was read. A negative count must stop before ReadGeometry, where the cast would make it a
    // huge size.
    bool ok = vertexCount >= 0 && faceCount >= 0 ? true : Corrupt(name, "a negative vertex or face count");
    ok = ok && ReadGeometry(in, version, name, vertexCount, faceCount, mesh);
    if (ok) {
        ReadStoredParameters(in, version, mesh.parameters);
        ok = ReadAttributeTable(in, name, mesh) && ReadPresets(in, version, name, mesh);
    }
    if (ok && version <= 12) {
        // Stored bounds are replaced by computed ones.
        float ignored[10];
        in.Floats(ignored, 10);
        ok = in.Ok() ? true : Corrupt(name, "the record ends inside its bounds");
    }
    // ReadGeometry has checked the indices; this adds the attribute ranges, which
    // OvMesh::DrawSubset later turns into index positions as they stand.
    if (ok && !MeshDataIsConsistent(mesh))
        ok = Corrupt(name, "an attribute range lies outside the faces or vertices");
    // Tangents are replaced for these versions, even where one was stored; from version 14 on the
    // stored ones are kept.
    if (ok && version < 14 && !ComputeMeshTangents(mesh.vertices, mesh.indices)) {
        OvDebugTrace("Cannot compute tangents for mesh %s\n", name.Text());
        ok = false;
    }
    if (!ok) {
        mesh.Clear();
        return false;
    }
    mesh.bounds = ComputeMeshBounds(mesh.vertices);
    return true;
}

bool MeshDataIsConsistent(const OvMeshData& mesh)
{
    const uint64_t vertexCount = mesh.vertices.size();
    const uint64_t faceCount = mesh.faceAttributes.size();
    if (mesh.indices.size() != faceCount * 3 || mesh.subsetCount < 0 || mesh.subsetCount > kMeshMaxSubsets)
        return false;
    for (uint16_t index : mesh.indices)
        if (index >= vertexCount)
            return false;
    for (int32_t i = 0; i < mesh.subsetCount; ++i) {
        const OvAttributeRange& range = mesh.attributes[i];
        // Added in 64 bits: faceStart 4294967295 with faceCount 2 would wrap to 1 in 32 bits and
        // pass.
        if (uint64_t(range.faceStart) + range.faceCount > faceCount || uint64_t(range.vertexStart) + range.vertexCount > vertexCount)
            return false;
    }
    return true;
}

bool WriteMeshRecord(OvFileStream& stream, const OvMeshData& mesh)
{
    // The checks come before the first byte, so a refused mesh leaves the stream untouched. The
    // size limits are those ReadMeshRecord applies from version 12 on.
    if (mesh.vertices.size() >= size_t(kMeshVertexLimit) || mesh.faceAttributes.size() >= size_t(kMeshFaceLimit) || !MeshDataIsConsistent(mesh))
        return false;
    stream.WriteInt32(OvMeshData::kWrittenVersion);
    stream.WriteInt32(static_cast<int32_t>(mesh.VertexCount()));
    stream.WriteInt32(static_cast<int32_t>(mesh.FaceCount()));
    stream.WriteBytes(mesh.vertices.data(), static_cast<int32_t>(mesh.vertices.size() * sizeof(OvMeshVertex)));
    stream.WriteBytes(mesh.indices.data(), static_cast<int32_t>(mesh.indices.size() * 2));
    stream.WriteBytes(mesh.faceAttributes.data(), static_cast<int32_t>(mesh.faceAttributes.size() * 4));
    const OvMeshStoredParameters& p = mesh.parameters;
    stream.WriteU8(p.first);
    stream.WriteInt32(p.second);
    stream.WriteInt32(p.third);
    stream.WriteInt32(p.fourth);
    stream.WriteFloat(p.fifth);
    stream.WriteFloat(p.sixth);
    stream.WriteInt32(p.seventh);
    stream.WriteInt32(mesh.subsetCount);
    for (int32_t i = 0; i < mesh.subsetCount; ++i) {
        const OvAttributeRange& range = mesh.attributes[i];
        const uint32_t values[5] = {range.attributeId, range.faceStart, range.faceCount, range.vertexStart, range.vertexCount};
        stream.WriteBytes(values, sizeof(values));
    }
    // No count goes before a preset, as the reader takes subsetCount; names past it are not saved.
    for (const auto& preset : mesh.presetNames)
        for (int32_t i = 0; i < mesh.subsetCount; ++i)
            stream.WriteString(preset[i]);
    return true;
}

OvMeshBounds ComputeMeshBounds(const std::vector<OvMeshVertex>& vertices)
{
    OvMeshBounds bounds;
    if (vertices.empty())
        return bounds;
    std::copy_n(vertices[0].position, 3, bounds.boxMin);
    std::copy_n(vertices[0].position, 3, bounds.boxMax);
    for (const OvMeshVertex& vertex : vertices)
        for (int i = 0; i < 3; ++i) {
            bounds.boxMin[i] = std::min(bounds.boxMin[i], vertex.position[i]);
            bounds.boxMax[i] = std::max(bounds.boxMax[i], vertex.position[i]);
        }
    for (int i = 0; i < 3; ++i)
        bounds.centre[i] = 0.5f * (bounds.boxMin[i] + bounds.boxMax[i]);
    // The radius reaches the farthest vertex, which can be nearer than the box corner: points
    // (0,1,0), (2,1,0), (1,0,0) and (1,2,0) have centre (1,1,0) and radius 1, while the corner is
    // about 1.414 away.
    float farthest = 0.0f;
    for (const OvMeshVertex& vertex : vertices) {
        float offset[3];
        Subtract(vertex.position, bounds.centre, offset);
        farthest = std::max(farthest, Dot(offset, offset));
    }
    bounds.radius = std::sqrt(farthest);
    return bounds;
}

bool ComputeMeshTangents(std::vector<OvMeshVertex>& vertices, const std::vector<uint16_t>& indices)
{
    if (indices.size() % 3 != 0)
        return false;
    for (uint16_t index : indices)
        if (index >= vertices.size())
            return false;
    std::vector<float> sums(vertices.size() * 3, 0.0f);
    for (size_t face = 0; face < indices.size(); face += 3) {
        const OvMeshVertex& a = vertices[indices[face]];
        const OvMeshVertex& b = vertices[indices[face + 1]];
        const OvMeshVertex& c = vertices[indices[face + 2]];
        float edge1[3], edge2[3];
        Subtract(b.position, a.position, edge1);
        Subtract(c.position, a.position, edge2);
        const float du1 = b.uv0[0] - a.uv0[0], dv1 = b.uv0[1] - a.uv0[1];
        const float du2 = c.uv0[0] - a.uv0[0], dv2 = c.uv0[1] - a.uv0[1];
        // Near zero when the three uv points lie on a line; u then has no direction across the
        // face, and the face adds nothing to the sums.
        const float determinant = du1 * dv2 - du2 * dv1;
        if (std::fabs(determinant) < 1e-12f)
            continue;
        // dP/du, unnormalised: larger faces weigh more at a shared vertex.
        const float scale = 1.0f / determinant;
        float tangent[3];
        // With edges (2,0,0) and (0,2,0) and uv steps (1,0) and (0,1), the determinant is 1 and
        // the tangent (2,0,0).
        for (int i = 0; i < 3; ++i)
            tangent[i] = (edge1[i] * dv2 - edge2[i] * dv1) * scale;
        for (size_t corner = 0; corner < 3; ++corner)
            for (int i = 0; i < 3; ++i)
                sums[indices[face + corner] * 3 + i] += tangent[i];
    }
    for (size_t v = 0; v < vertices.size(); ++v) {
        OvMeshVertex& vertex = vertices[v];
        float normal[3] = {vertex.normal[0], vertex.normal[1], vertex.normal[2]};
        const bool hasNormal = Normalise(normal);
        float tangent[3] = {sums[v * 3], sums[v * 3 + 1], sums[v * 3 + 2]};
        if (hasNormal)
            MakePerpendicular(tangent, normal);
        // The sum can be zero: for a vertex no face uses, for faces without usable uvs, or when
        // tangents cancel out. Some unit vector across the normal is then taken, or the x axis
        // when there is no normal either.
        if (!Normalise(tangent)) {
            if (hasNormal) {
                AnyPerpendicular(normal, tangent);
            } else {
                tangent[0] = 1.0f;
                tangent[1] = tangent[2] = 0.0f;
            }
        }
        std::copy_n(tangent, 3, vertex.tangent);
    }
    return true;
}

bool BuildAttributeTable(OvMeshData& mesh)
{
    const size_t faceCount = mesh.faceAttributes.size();
    std::vector<uint32_t> order(faceCount);
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so faces of one attribute keep their order: attributes {2, 0, 2, 0} give order {1,
    // 3, 0, 2}, and the ranges are faces 0 to 1 and 2 to 3.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return mesh.faceAttributes[x] < mesh.faceAttributes[y]; });
    std::vector<uint16_t> indices(mesh.indices.size());
    std::vector<uint32_t> attributes(faceCount);
    for (size_t i = 0; i < faceCount; ++i) {
        attributes[i] = mesh.faceAttributes[order[i]];
        // Whole triples are moved, so mesh.indices must hold three per face. The vertices stay
        // put, which keeps the index values valid.
        std::copy_n(&mesh.indices[order[i] * 3], 3, &indices[i * 3]);
    }
    int32_t count = 0;
    OvAttributeRange table[kMeshMaxSubsets];
    for (size_t face = 0; face < faceCount;) {
        // A seventeenth distinct attribute fails here with mesh still unchanged, because the
        // results are built in locals.
        if (count == kMeshMaxSubsets)
            return false;
        OvAttributeRange& range = table[count++];
        range.attributeId = attributes[face];
        range.faceStart = static_cast<uint32_t>(face);
        uint32_t lowest = UINT32_MAX, highest = 0;
        for (; face < faceCount && attributes[face] == range.attributeId; ++face)
            for (int corner = 0; corner < 3; ++corner) {
                lowest = std::min<uint32_t>(lowest, indices[face * 3 + corner]);
                highest = std::max<uint32_t>(highest, indices[face * 3 + corner]);
            }
        range.faceCount = static_cast<uint32_t>(face) - range.faceStart;
        range.vertexStart = lowest;
        // Spans the lowest to the highest index inclusive: indices from 4 to 9 give start 4 and
        // count 6, even if some between are unused.
        range.vertexCount = highest - lowest + 1;
    }
    mesh.indices = std::move(indices);
    mesh.faceAttributes = std::move(attributes);
    // Subset i is now the one with the i-th smallest attribute, while presetNames, which goes by
    // subset index, is left as it was.
    mesh.subsetCount = count;
    std::copy_n(table, kMeshMaxSubsets, mesh.attributes);
    for (int32_t i = count; i < kMeshMaxSubsets; ++i)
        mesh.attributes[i] = OvAttributeRange();
    return true;
}
