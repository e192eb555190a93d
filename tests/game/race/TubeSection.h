/*
 * Builds the wall of a cylinder as an indexed triangle mesh and offers it as static collision
 * geometry. TubeSection makes the vertex and index lists, both sized by the same ring count, and
 * passes them to StaticTriangles, which keeps them and fills a mesh description that points into
 * its own vectors. GetPhysicsMesh hands out the address of that description, so the result is good
 * only while the actor lives.
 */
#pragma once

// A straight tube of triangles for crafts to fly in without a map file (tests and benchmarks).

#include "Engine/foundation/OvMath.h"
#include "Engine/world/OvActor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A static triangle mesh for crafts to collide with, drawn by no model.
class StaticTriangles : public OvActor
{
public:
    // The lists move into the members before the body runs, so the pointers taken below refer to
    // storage this object owns. Resizing either vector later would leave the mesh pointing at
    // freed memory.
    StaticTriangles(const char* name, std::vector<OvPhysicsVertex> vertexList, std::vector<uint32_t> indexList)
        : vertices(std::move(vertexList)), indices(std::move(indexList))
    {
        mesh.name = name;
        mesh.vertices = vertices.data();
        mesh.vertexCount = static_cast<int32_t>(vertices.size());
        mesh.indices = indices.data();
        mesh.indexSize = 4;
        mesh.indexCount = static_cast<int32_t>(indices.size());
        // The box starts inside out, so the first vertex sets both of its ends.
        std::fill(mesh.boundsMin, mesh.boundsMin + 3, 1e30f);
        std::fill(mesh.boundsMax, mesh.boundsMax + 3, -1e30f);
        for (const OvPhysicsVertex& v : vertices)
            for (int axis = 0; axis < 3; ++axis)
            {
                mesh.boundsMin[axis] = std::min(mesh.boundsMin[axis], v.position[axis]);
                mesh.boundsMax[axis] = std::max(mesh.boundsMax[axis], v.position[axis]);
            }
        const OvVector3 size{mesh.boundsMax[0] - mesh.boundsMin[0], mesh.boundsMax[1] - mesh.boundsMin[1],
                             mesh.boundsMax[2] - mesh.boundsMin[2]};
        // Half the diagonal of the box. With radius 10 and length 1000 the box is 20 x 20 x 1040
        // and the sphere radius about 520.2.
        mesh.sphereRadius = 0.5f * OvLength(size);
        modelFlag = 0;
        staticBody = 1;
        physicModel.physicsType = OvPhysicModel::kStaticMesh;
    }
    const OvPhysicsMeshData* GetPhysicsMesh() const override { return &mesh; }

private:
    std::vector<OvPhysicsVertex> vertices;
    std::vector<uint32_t> indices;
    OvPhysicsMeshData mesh;
};

// A static triangle tube of `radius` around the z axis from z = -40 to `length`, seen from inside.
class TubeSection : public StaticTriangles
{
public:
    TubeSection(float radius, float length) : StaticTriangles("TubeSection", Vertices(radius, length), Indices(length)) {}

private:
    static constexpr int kSides = 24;
    // Rings stand 20 apart from z = -40: length 1000 gives 53 rings, the last at z = 1000. The
    // division truncates, so length 1010 also ends at 1000.
    static int Rings(float length) { return static_cast<int>(length / 20.0f) + 3; }

    static std::vector<OvPhysicsVertex> Vertices(float radius, float length)
    {
        std::vector<OvPhysicsVertex> vertices;
        for (int ring = 0; ring < Rings(length); ++ring)
            for (int side = 0; side < kSides; ++side)
            {
                const float angle = 2.0f * kOvPi * static_cast<float>(side) / kSides;
                OvPhysicsVertex vertex{};
                vertex.position[0] = radius * std::cos(angle);
                vertex.position[1] = radius * std::sin(angle);
                vertex.position[2] = -40.0f + 20.0f * static_cast<float>(ring);
                vertices.push_back(vertex);
            }
        return vertices;
    }
    static std::vector<uint32_t> Indices(float length)
    {
        std::vector<uint32_t> indices;
        for (int ring = 0; ring + 1 < Rings(length); ++ring)
            for (int side = 0; side < kSides; ++side)
            {
                const uint32_t a = static_cast<uint32_t>(ring * kSides + side);
                // The remainder closes the tube: side 23 joins side 0 of the same ring.
                const uint32_t b = static_cast<uint32_t>(ring * kSides + (side + 1) % kSides);
                // Two triangles per wall panel, wound so that their right-hand normals point at
                // the axis.
                indices.insert(indices.end(), {a, b + kSides, b, a, a + kSides, b + kSides});
            }
        return indices;
    }
};
