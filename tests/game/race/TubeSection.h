#pragma once

// A straight tube of triangles for crafts to fly in without a map file (tests and benchmarks).

#include "Engine/foundation/OvMath.h"
#include "Engine/world/OvActor.h"

#include <cmath>
#include <cstdint>
#include <vector>

// A static triangle tube of `radius` around the z axis from z = -40 to `length`, seen from inside.
class TubeSection : public OvActor
{
public:
    TubeSection(float radius, float length)
    {
        constexpr int kSides = 24;
        const int rings = static_cast<int>(length / 20.0f) + 3;
        for (int ring = 0; ring < rings; ++ring)
            for (int side = 0; side < kSides; ++side)
            {
                const float angle = 2.0f * kOvPi * static_cast<float>(side) / kSides;
                OvPhysicsVertex vertex{};
                vertex.position[0] = radius * std::cos(angle);
                vertex.position[1] = radius * std::sin(angle);
                vertex.position[2] = -40.0f + 20.0f * static_cast<float>(ring);
                vertices.push_back(vertex);
            }
        for (int ring = 0; ring + 1 < rings; ++ring)
            for (int side = 0; side < kSides; ++side)
            {
                const uint32_t a = static_cast<uint32_t>(ring * kSides + side);
                const uint32_t b = static_cast<uint32_t>(ring * kSides + (side + 1) % kSides);
                indices.insert(indices.end(), {a, b + kSides, b, a, a + kSides, b + kSides});
            }
        mesh.name = "TubeSection";
        mesh.vertices = vertices.data();
        mesh.vertexCount = static_cast<int32_t>(vertices.size());
        mesh.indices = indices.data();
        mesh.indexSize = 4;
        mesh.indexCount = static_cast<int32_t>(indices.size());
        mesh.boundsMin[0] = mesh.boundsMin[1] = -radius;
        mesh.boundsMax[0] = mesh.boundsMax[1] = radius;
        mesh.boundsMin[2] = -40.0f;
        mesh.boundsMax[2] = vertices.back().position[2];
        mesh.sphereRadius = length;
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
