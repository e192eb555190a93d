#pragma once

// Fake actors and meshes for the physics wrapper's tests, and a fixture that starts physics with
// every pair of groups the tests use switched on.

#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "Engine/world/physics/OvPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An actor as physics sees it; a world is a name map shared by the actors of one test.
class FakeActor : public OvPhysicsOwner
{
public:
    using World = std::map<std::string, FakeActor*>;

    explicit FakeActor(World* world = nullptr, const char* name = "") : world(world), name(name)
    {
        if (world && *name)
            (*world)[name] = this;
    }
    ~FakeActor() override { delete handle; }

    OvPhysicHandle* GetPhysicHandle() const override { return handle; }
    void SetPhysicHandle(OvPhysicHandle* newHandle) override { handle = newHandle; }
    bool IsDead() const override { return dead; }
    bool IsEditorActor() const override { return editor; }
    const OvMatrix& GetWorldMatrix() const override { return matrix; }
    float GetRadius() const override { return radius; }
    const OvPhysicsMeshData* GetPhysicsMesh() const override { return mesh; }
    bool IsTeleporter() const override { return teleporter; }
    const OvString& GetTeleportTargetName() const override { return targetName; }
    OvPhysicsOwner* FindActorInWorld(const OvString& wanted) const override
    {
        if (!world)
            return nullptr;
        auto found = world->find(wanted.Text());
        return found == world->end() ? nullptr : found->second;
    }
    float GetLastTeleportTime() const override { return lastTeleportTime; }
    void SetPendingTeleport(const OvMatrix& to, float time) override
    {
        pendingTeleport = true;
        teleportMatrix = to;
        lastTeleportTime = time;
        ++teleports;
    }

    // Creates this actor's body from a description, placed at `position`.
    OvPhysicHandle* Create(const OvPhysicModel& description, OvVector3 position = {})
    {
        matrix = OvMatrixTranslation(position);
        return OvPhysics::CreateActorPhysics(description, this);
    }

    World* world;
    std::string name;
    OvPhysicHandle* handle = nullptr;
    bool dead = false;
    bool editor = false;
    OvMatrix matrix;
    float radius = 1.0f;
    const OvPhysicsMeshData* mesh = nullptr;
    bool teleporter = false;
    OvString targetName;
    float lastTeleportTime = 0.0f;
    bool pendingTeleport = false;
    OvMatrix teleportMatrix;
    int teleports = 0;
};

// Mesh data with its own buffers.
struct FakeMesh
{
    std::vector<OvPhysicsVertex> vertices;
    std::vector<uint32_t> indices;
    OvPhysicsMeshData data;

    void AddVertex(float x, float y, float z, float u = 0, float v = 0)
    {
        OvPhysicsVertex vertex{};
        vertex.position[0] = x, vertex.position[1] = y, vertex.position[2] = z;
        vertex.normal[1] = 1;
        vertex.uv0[0] = u, vertex.uv0[1] = v;
        vertices.push_back(vertex);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    // Points the view at the buffers and computes the bounds.
    const OvPhysicsMeshData& Finish(const char* name)
    {
        data.name = name;
        data.vertices = vertices.data();
        data.vertexCount = static_cast<int32_t>(vertices.size());
        data.indices = indices.data();
        data.indexSize = 4;
        data.indexCount = static_cast<int32_t>(indices.size());
        for (int i = 0; i < 3; ++i)
        {
            data.boundsMin[i] = 1e30f;
            data.boundsMax[i] = -1e30f;
        }
        for (const OvPhysicsVertex& vertex : vertices)
            for (int i = 0; i < 3; ++i)
            {
                data.boundsMin[i] = std::fmin(data.boundsMin[i], vertex.position[i]);
                data.boundsMax[i] = std::fmax(data.boundsMax[i], vertex.position[i]);
            }
        float squared = 0;
        for (int i = 0; i < 3; ++i)
        {
            const float half = (data.boundsMax[i] - data.boundsMin[i]) * 0.5f;
            squared += half * half;
        }
        data.sphereRadius = std::sqrt(squared);
        return data;
    }

    // A flat square of 2 x 2 triangles per cell, `cells` cells a side, at height y.
    static FakeMesh Floor(float halfSize, float y, int cells, const char* name)
    {
        FakeMesh mesh;
        const float step = 2 * halfSize / static_cast<float>(cells);
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i)
                mesh.AddVertex(-halfSize + step * i, y, -halfSize + step * j, float(i) / cells, float(j) / cells);
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
            {
                const uint32_t a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
                mesh.AddTriangle(a, c, b);
                mesh.AddTriangle(b, c, d);
            }
        mesh.Finish(name);
        return mesh;
    }
};

inline OvPhysicModel Description(int32_t type, uint16_t group = 0, bool startAsleep = false)
{
    OvPhysicModel description;
    description.physicsType = type;
    description.group = group;
    description.startAsleep = startAsleep ? 1 : 0;
    return description;
}

// Physics started fresh for each test, synchronous or not, and shut down after it.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { OvPhysics::Shutdown(); }

    void Start(bool asynchronous = true)
    {
        OvPhysics::Shutdown();
        OvPhysics::SetAsynchronousStep(asynchronous);
        ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
    }

    // Steps of `dt` with the clock advancing, as the engine frame runs them.
    void Step(int count = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            OvPhysics::BeginStep(dt);
            clock += dt;
            OvPhysics::EndStep(clock);
        }
    }

    float clock = 0.0f;
};
