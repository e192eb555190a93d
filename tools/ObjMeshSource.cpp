/*
 * Turns the text of an OBJ file into the engine's mesh: vertices, 16-bit indices, one material
 * number per triangle, tangents, bounds and material names. The text is scanned once for its
 * material names, and the OBJ reader then gets a material library made up from that list. A
 * material number from the reader is therefore also an index into the list, and the last step
 * relies on this to turn numbers back into names. Failures return false with a message that has no
 * subject, ready to follow the name of the source.
 */
#include "tools/MeshMaterialSources.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace
{
// Every "usemtl" name in order of first use, so that the OBJ needs no .mtl file beside it: the
// names are the engine's material names. `rewritten` is the text with one "mtllib" line of its own
// in place of the file's, which is how the reader takes the names.
std::vector<std::string> UsedMaterials(const std::string& text, std::string& rewritten)
{
    // `names` keeps the order of first use while `seen` only filters repeats. The order matters
    // because the reader numbers materials in the order of the "newmtl" lines, which are built
    // from this list.
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    rewritten = "mtllib names\n";
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> name;
        if (keyword == "usemtl" && !name.empty() && seen.insert(name).second)
            names.push_back(name);
        // Each "mtllib" line becomes an empty comment rather than vanishing, so the lines after it
        // keep their distance from the top. Only the one line put in front shifts them.
        rewritten += keyword == "mtllib" ? std::string("#\n") : line + "\n";
    }
    return names;
}

// Normalised cross product of the edges a-b and a-c. It expects corners already mirrored and
// reordered for the engine: the OBJ triangle (0,0,0), (1,0,0), (0,1,0) faces +z, arrives here as
// (0,0,0), (0,1,0), (1,0,0) and gives (0,0,-1), the mirrored direction.
void FlatNormal(const float a[3], const float b[3], const float c[3], float out[3])
{
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    out[0] = e1[1] * e2[2] - e1[2] * e2[1];
    out[1] = e1[2] * e2[0] - e1[0] * e2[2];
    out[2] = e1[0] * e2[1] - e1[1] * e2[0];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // A triangle without area has length 0 and gets (0,1,0) instead of a division by zero.
    for (int i = 0; i < 3; ++i)
        out[i] = length > 0.0f ? out[i] / length : (i == 1 ? 1.0f : 0.0f);
}
} // namespace

// Clears the mesh first and fills it as it goes, so after a false return it may hold part of the
// file and must not be used.
bool BuildMeshFromObj(const std::string& text, OvMeshData& mesh, std::string& error)
{
    mesh.Clear();
    std::string objText;
    const std::vector<std::string> names = UsedMaterials(text, objText);
    std::string library;
    for (const std::string& name : names)
        library += "newmtl " + name + "\n";
    tinyobj::ObjReaderConfig config;
    // Polygons are split into triangles, and the face loop depends on it: it takes exactly three
    // indices per entry of `material_ids`.
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(objText, library, config)) {
        error = "is not a readable OBJ file: " + reader.Error();
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    // OBJ is right-handed with v running up; the engine is left-handed with v running down. The
    // mirror of z turns the winding, so two corners of every face swap places.
    const auto position = [&](int index, float out[3]) {
        out[0] = attrib.vertices[size_t(index) * 3];
        out[1] = attrib.vertices[size_t(index) * 3 + 1];
        out[2] = -attrib.vertices[size_t(index) * 3 + 2];
    };
    // Maps a (position, normal, texture coordinate) triple to the vertex made for it. It lives
    // outside the shape loop, so shapes share vertices as well. A cube of 12 triangles with one
    // stored normal per side and matching coordinates needs 24 vertices; without stored normals it
    // needs 36.
    std::map<std::tuple<int, int, int>, uint16_t> shared;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const tinyobj::mesh_t& faces = shape.mesh;
        for (size_t face = 0; face < faces.material_ids.size(); ++face) {
            // Corners are taken in the order 0, 2, 1. This is the swap that goes with the negated
            // z in `position`; changing one without the other turns the faces inside out.
            const tinyobj::index_t corners[3] = {faces.indices[face * 3], faces.indices[face * 3 + 2], faces.indices[face * 3 + 1]};
            float points[3][3];
            for (int c = 0; c < 3; ++c)
                position(corners[c].vertex_index, points[c]);
            float flat[3];
            FlatNormal(points[0], points[1], points[2], flat);
            for (int c = 0; c < 3; ++c) {
                const tinyobj::index_t& corner = corners[c];
                // Corners without a stored normal take the face's own and share nothing.
                const auto key = std::make_tuple(corner.vertex_index, corner.normal_index, corner.texcoord_index);
                // A negative normal index means the file gave none. Such a corner skips the lookup
                // here and the insertion below, since its normal belongs to this face alone.
                const auto found = corner.normal_index >= 0 ? shared.find(key) : shared.end();
                if (found != shared.end()) {
                    mesh.indices.push_back(found->second);
                    continue;
                }
                // Tested only when a vertex is about to be added. Corners that reuse one have
                // already moved on and never count.
                if (mesh.vertices.size() >= size_t(kMeshVertexLimit)) {
                    error = "has more than " + std::to_string(kMeshVertexLimit - 1) + " vertices: split it into several meshes";
                    return false;
                }
                OvMeshVertex vertex{};
                std::copy_n(points[c], 3, vertex.position);
                if (corner.normal_index >= 0) {
                    vertex.normal[0] = attrib.normals[size_t(corner.normal_index) * 3];
                    vertex.normal[1] = attrib.normals[size_t(corner.normal_index) * 3 + 1];
                    // Normals get the same z mirror as positions, or lighting would disagree with
                    // the geometry.
                    vertex.normal[2] = -attrib.normals[size_t(corner.normal_index) * 3 + 2];
                } else {
                    std::copy_n(flat, 3, vertex.normal);
                }
                if (corner.texcoord_index >= 0) {
                    vertex.uv0[0] = attrib.texcoords[size_t(corner.texcoord_index) * 2];
                    // The v axis is flipped: 0.25 in the file becomes 0.75. A corner without
                    // coordinates keeps the zeros from the initialiser.
                    vertex.uv0[1] = 1.0f - attrib.texcoords[size_t(corner.texcoord_index) * 2 + 1];
                }
                std::copy_n(vertex.uv0, 2, vertex.uv1);
                const auto index = static_cast<uint16_t>(mesh.vertices.size());
                mesh.vertices.push_back(vertex);
                mesh.indices.push_back(index);
                if (corner.normal_index >= 0)
                    shared.emplace(key, index);
            }
            const int material = faces.material_ids[face];
            // Faces without a material take the number just past the list. With two names, 0 and 1
            // are named materials and 2 means none, so these faces still form a group of their
            // own.
            mesh.faceAttributes.push_back(material >= 0 ? uint32_t(material) : uint32_t(names.size()));
        }
    }
    if (mesh.faceAttributes.empty()) {
        error = "holds no faces";
        return false;
    }
    if (mesh.faceAttributes.size() >= size_t(kMeshFaceLimit)) {
        error = "has more than " + std::to_string(kMeshFaceLimit - 1) + " faces: split it into several meshes";
        return false;
    }
    if (!BuildAttributeTable(mesh)) {
        error = "uses more than 16 materials";
        return false;
    }
    ComputeMeshTangents(mesh.vertices, mesh.indices);
    // Every preset shows the materials the file names; faces without one get the default material.
    for (auto& preset : mesh.presetNames)
        for (int32_t subset = 0; subset < mesh.subsetCount; ++subset) {
            // A subset's position in the table need not be its material number, so the name is
            // looked up through `attributeId`. The number past the list fails the test and yields
            // an empty name.
            const uint32_t id = mesh.attributes[subset].attributeId;
            preset[subset] = id < names.size() ? names[id].c_str() : "";
        }
    mesh.bounds = ComputeMeshBounds(mesh.vertices);
    return true;
}
