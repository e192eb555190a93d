#pragma once

// The CPU side of a static mesh: the world vertices, 16-bit indices, the attribute id of each face,
// the attribute table that splits the faces into subsets, the 30 material presets and the bounds.
// The "mesh" record reader and writer work on it, the GPU mesh is made from it, and physics and the
// map writer read its triangles. Every record version from 5 is read; older versions are converted
// to the drawing form (52-byte vertices, 16-bit indices, computed tangents).

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <vector>

// The one vertex every world shader expects.
struct OvMeshVertex {
    float position[3];
    float normal[3];
    float uv0[2];
    float tangent[3];
    float uv1[2]; // light-map coordinates
};
static_assert(sizeof(OvMeshVertex) == 52, "the stored world vertex is 52 bytes");

// One subset: the faces [faceStart, faceStart + faceCount) using vertices
// [vertexStart, vertexStart + vertexCount), drawn with the material of `attributeId`.
struct OvAttributeRange {
    uint32_t attributeId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

inline constexpr int32_t kMeshMaxSubsets = 16;
inline constexpr int32_t kMeshPresetCount = 30;
// Records from version 12 must stay below these counts.
inline constexpr int32_t kMeshVertexLimit = 60000;
inline constexpr int32_t kMeshFaceLimit = 20000;

// Seven values the record carries and nothing reads; kept so a rewrite loses nothing.
struct OvMeshStoredParameters {
    uint8_t first = 0;
    int32_t second = 64;
    int32_t third = 0;
    int32_t fourth = 0;
    float fifth = 1.0f;
    float sixth = 5.0f;
    int32_t seventh = 2;
};

struct OvMeshBounds {
    float boxMin[3] = {};
    float boxMax[3] = {};
    // The box centre, and the distance from it to the farthest vertex.
    float centre[3] = {};
    float radius = 0.0f;
};

struct OvMeshData {
    static constexpr int32_t kWrittenVersion = 14;

    std::vector<OvMeshVertex> vertices;
    std::vector<uint16_t> indices;         // three per face
    std::vector<uint32_t> faceAttributes;  // one per face
    OvMeshStoredParameters parameters;
    int32_t subsetCount = 0;
    OvAttributeRange attributes[kMeshMaxSubsets];
    // Name i of a preset is the material of subset i.
    OvString presetNames[kMeshPresetCount][kMeshMaxSubsets];
    OvMeshBounds bounds;

    uint32_t VertexCount() const { return static_cast<uint32_t>(vertices.size()); }
    uint32_t FaceCount() const { return static_cast<uint32_t>(faceAttributes.size()); }
    void Clear();
};

// Reads one record from the stream's position. `name` is only for the traces. On failure `mesh`
// is cleared and false returned; a refused record leaves a trace, except one from version 12 on
// with too many vertices or faces, which fails quietly.
bool ReadMeshRecord(OvFileStream& stream, const OvString& name, OvMeshData& mesh);

// Writes the mesh as a version-14 record. False (nothing written) when the mesh breaks what the
// reader accepts: too many vertices, faces or subsets, an index past the vertices, or an attribute
// range outside the faces or vertices.
bool WriteMeshRecord(OvFileStream& stream, const OvMeshData& mesh);

// Whether the mesh's indices and attribute table are consistent with its vertices and faces.
bool MeshDataIsConsistent(const OvMeshData& mesh);

// Box and sphere of all vertices (all zero without vertices).
OvMeshBounds ComputeMeshBounds(const std::vector<OvMeshVertex>& vertices);

// Tangents from texture coordinates 0, in place: per face dP/du, summed at each vertex, made
// perpendicular to the vertex normal and normalised. A vertex with no usable face (degenerate
// texture coordinates) gets a unit vector perpendicular to its normal. False when an index lies
// past the vertices or the index count is not a multiple of three.
bool ComputeMeshTangents(std::vector<OvMeshVertex>& vertices, const std::vector<uint16_t>& indices);

// Orders the faces by attribute id and builds the attribute table from them (one range per id,
// with the span of vertices its faces use); presets are left as they are. False when there are more
// than 16 different attribute ids.
bool BuildAttributeTable(OvMeshData& mesh);
