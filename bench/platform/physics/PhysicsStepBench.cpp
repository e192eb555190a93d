// Cost of a race-like physics step: six heavy crafts driven inside a 20,000-triangle tube, with
// a ray per craft and a trigger sphere per craft, and how much the worker step hides behind
// main-thread work of a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

namespace {

using namespace platform::physics;

constexpr float kTick = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

struct Race {
    std::unique_ptr<Scene> scene;
    std::vector<BodyId> crafts;
};

// A tube bent into a ring: 200 x 50 quads = 20,000 triangles, inside facing in.
Race MakeRace(bool async) {
    Race race;
    SceneConfig config;
    config.asyncStep = async;
    race.scene = CreateScene(config);
    Scene& scene = *race.scene;
    for (int g : {0, 5}) scene.SetGroupCollision(5, g, true);
    scene.SetGroupCollision(5, 10, true);  // each sensor sees the other crafts
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    const int around = 200, across = 50;
    const float ring = 100.0f, radius = 8.0f;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const float a = 2 * kPi * float(i) / float(around), b = 2 * kPi * float(j) / float(across);
            const float r = ring + radius * std::cos(b);
            positions.push_back({r * std::cos(a), radius * std::sin(b), r * std::sin(a)});
        }
    const auto at = [&](int i, int j) { return std::uint32_t((i % around) * across + (j % across)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j)
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1),
                                           at(i + 1, j), at(i + 1, j + 1)});
    BodyDesc track;
    track.shapes.push_back({ShapeKind::TriangleMesh, {}, 1, 1, scene.CreateMesh(positions, indices)});
    scene.CreateBody(track);
    for (int c = 0; c < 6; ++c) {
        const float a = 0.05f * float(c);
        BodyDesc craft;
        craft.kind = BodyKind::Dynamic;
        craft.mass = 10000.0f;
        craft.gravity = false;
        craft.pose = Matrix::Translated({ring * std::cos(a), -4.0f, ring * std::sin(a)});
        ShapeDesc hull{ShapeKind::Box, {1, 1, 4}};
        hull.group = 5;
        ShapeDesc sensor{ShapeKind::Sphere};
        sensor.radius = 20.0f;
        sensor.group = 10;
        sensor.triggerFlags = 7;
        craft.shapes = {hull, sensor};
        race.crafts.push_back(scene.CreateBody(craft));
    }
    return race;
}

// What the game does between steps: hover rays and a push along the ring.
void Drive(Race& race) {
    for (BodyId craft : race.crafts) {
        const Vec3 p = race.scene->Position(craft);
        RayHit hit;
        race.scene->RaycastClosest(p, {0, -1, 0}, shapes::kStatic, 1, 10.0f, hit);
        const float len = std::sqrt(p.x * p.x + p.z * p.z);
        const Vec3 along{-p.z / len * 40.0f, (hit.distance > 0 ? 1.5f - hit.distance : 0.0f),
                         p.x / len * 40.0f};
        race.scene->SetLinearVelocity(craft, along);
    }
}

constexpr int kSteps = 1000;

void RaceStep(benchmark::State& state) {
    Race race = MakeRace(false);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            Drive(race);
            race.scene->BeginStep(kTick);
            benchmark::DoNotOptimize(race.scene->EndStep());
        }
    }
    // The time of one iteration is 1000 steps: this rate, inverted, reads as time per step.
    state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(RaceStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame's main-thread work while the step runs: a stand-in for drawing.
double RenderLikeLoad() {
    double sum = 0;
    for (int i = 0; i < 20000; ++i) sum += std::sin(double(i) * 0.001);
    return sum;
}

void FrameWithStep(benchmark::State& state) {
    Race race = MakeRace(state.range(0) != 0);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            race.scene->BeginStep(kTick);
            benchmark::DoNotOptimize(RenderLikeLoad());
            benchmark::DoNotOptimize(race.scene->EndStep());
            Drive(race);
        }
    }
}
BENCHMARK(FrameWithStep)->Arg(0)->Arg(1)->ArgName("worker")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
