/*
 * These helpers build shapes, bodies and meshes as plain descriptions and pass them to a real
 * scene, which SceneTest owns. Test code makes a ShapeDesc, wraps it with Body, creates the body
 * on `scene`, then advances time through Step or Steps and reads the returned reports. Two groups
 * collide only once Collide has switched their pair on, so tests that need contact call it
 * themselves. Stepping defaults to one tick of a sixtieth of a second on the calling thread.
 */
#pragma once
// Small builders shared by the physics layer's tests: shapes, bodies, meshes and a stepping loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

namespace physics_test {

using namespace platform::physics;

inline constexpr float kTick = 1.0f / 60.0f;

inline ShapeDesc Shape(ShapeKind kind, std::uint16_t group, std::uint16_t triggerFlags) {
    ShapeDesc s;
    s.kind = kind;
    s.group = group;
    s.triggerFlags = triggerFlags;
    return s;
}

inline ShapeDesc Box(Vec3 half, std::uint16_t group = 0, std::uint16_t triggerFlags = 0) {
    ShapeDesc s = Shape(ShapeKind::Box, group, triggerFlags);
    s.halfExtents = half;
    return s;
}

inline ShapeDesc Sphere(float radius, std::uint16_t group = 0, std::uint16_t triggerFlags = 0) {
    ShapeDesc s = Shape(ShapeKind::Sphere, group, triggerFlags);
    s.radius = radius;
    return s;
}

inline ShapeDesc MeshShape(MeshId mesh, std::uint16_t group = 0) {
    ShapeDesc s;
    s.kind = ShapeKind::TriangleMesh;
    s.mesh = mesh;
    s.group = group;
    return s;
}

inline BodyDesc Body(BodyKind kind, Vec3 position, std::vector<ShapeDesc> shapes) {
    BodyDesc d;
    d.kind = kind;
    d.pose = Matrix::Translated(position);
    d.shapes = std::move(shapes);
    return d;
}

// A dynamic body without gravity.
inline BodyDesc Floating(Vec3 at, ShapeDesc shape = Box({1, 1, 1})) {
    BodyDesc desc = Body(BodyKind::Dynamic, at, {shape});
    desc.gravity = false;
    return desc;
}

struct TriangleList {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
};

// A flat square of n x n quads in the plane y = height, facing up.
inline TriangleList Ground(int n, float size, float height = 0.0f) {
    TriangleList mesh;
    const float step = size / float(n);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            mesh.positions.push_back({-size / 2 + float(x) * step, height, -size / 2 + float(z) * step});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const std::uint32_t i = std::uint32_t(z * (n + 1) + x);
            const std::uint32_t row = std::uint32_t(n + 1);
            // Counter-clockwise seen from above: for the first quad the edges run +z then +x, and
            // their cross product is +y. Swapping two indices would turn the ground to face down.
            mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    return mesh;
}

// A closed tube along z with its inside facing in: rings of `sides` vertices.
inline TriangleList Tube(int sides, int rings, float radius, float length) {
    TriangleList mesh;
    constexpr float kPi = 3.14159265f;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const float a = 2 * kPi * float(s) / float(sides);
            mesh.positions.push_back({radius * std::cos(a), radius * std::sin(a),
                                      length * float(r) / float(rings)});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // The modulo joins the last side to the first without a second seam vertex. With 8
            // sides, side 7 of ring 0 uses vertices 7 and 0.
            const auto at = [&](int rr, int ss) { return std::uint32_t(rr * sides + (ss % sides)); };
            mesh.indices.insert(mesh.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1),
                                                     at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    return mesh;
}

inline SceneConfig SyncConfig() {
    SceneConfig config;
    config.asyncStep = false;
    return config;
}

class SceneTest : public testing::Test {
protected:
    // A derived fixture may pass its own config; the scene exists before SetUp runs, so SetUp can
    // already set group pairs.
    explicit SceneTest(SceneConfig config = SyncConfig()) : scene(CreateScene(config)) {}

    // Begins and collects in one call, so no step is left pending between calls.
    StepReports Step(float dt = kTick) {
        scene->BeginStep(dt);
        return scene->EndStep();
    }
    std::vector<StepReports> Steps(int count, float dt = kTick) {
        std::vector<StepReports> all;
        for (int i = 0; i < count; ++i) all.push_back(Step(dt));
        return all;
    }
    void Collide(int a, int b) {
        scene->SetGroupCollision(a, b, true);
    }
    MeshId AddMesh(const TriangleList& mesh) {
        return scene->CreateMesh(mesh.positions, mesh.indices);
    }
    // A static ground mesh of 4 x 4 quads, 40 units across, top at y = 0, group 0.
    BodyId AddGround() {
        // With 4 quads over 40 units each quad is 10 units wide, and the origin falls on a shared
        // vertex at the centre.
        return scene->CreateBody(Body(BodyKind::Static, {}, {MeshShape(AddMesh(Ground(4, 40)))}));
    }

    std::unique_ptr<Scene> scene;
};

}  // namespace physics_test
