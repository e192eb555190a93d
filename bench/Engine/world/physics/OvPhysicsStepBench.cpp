// A race-like frame through the engine's physics wrapper: six heavy crafts built from physics
// descriptions, driven inside a 20,000-triangle closed tube, each with a hover ray and a trigger
// shape, reports dispatched to handlers; and how much of the step the worker hides behind
// main-thread work.

#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysicModel.h"
#include "Engine/world/physics/OvPhysics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Two benchmarks share one Race fixture, whose constructor starts the global physics and creates
// the track and crafts, and whose destructor shuts it down. Drive reads where the crafts are and
// sets their velocities; BeginStep and EndStep then advance the world, and the handlers count
// reports into one global. The first benchmark steps inline with nothing in between, the second
// puts a fixed load between the two calls and runs with the asynchronous step off and on.
constexpr float kTick = 1.0f / 60.0f;
// 1000 ticks are 16.7 s of simulated time; at 40 units/s that is about 667 units, a little over
// one lap of the 628-unit ring.
constexpr int kSteps = 1000;
constexpr uint16_t kCraftGroup = 5;
constexpr float kRing = 100.0f, kTubeRadius = 8.0f;

// An actor with a body and nothing else.
class BenchActor : public OvPhysicsOwner
{
public:
    ~BenchActor() override { delete handle; }
    OvPhysicHandle* GetPhysicHandle() const override { return handle; }
    void SetPhysicHandle(OvPhysicHandle* newHandle) override { handle = newHandle; }
    bool IsDead() const override { return false; }
    bool IsEditorActor() const override { return false; }
    const OvMatrix& GetWorldMatrix() const override { return matrix; }
    float GetRadius() const override { return 1.0f; }
    const OvPhysicsMeshData* GetPhysicsMesh() const override { return mesh; }
    bool IsTeleporter() const override { return false; }
    const OvString& GetTeleportTargetName() const override { return noName; }
    OvPhysicsOwner* FindActorInWorld(const OvString&) const override { return nullptr; }
    float GetLastTeleportTime() const override { return 0.0f; }
    void SetPendingTeleport(const OvMatrix&, float) override {}

    // Owned: the destructor deletes it. Drive dereferences it unchecked, so the actor must have
    // been given its body first.
    OvPhysicHandle* handle = nullptr;
    OvMatrix matrix;
    // Borrowed from TubeMesh and set for the track alone; the crafts leave it null.
    const OvPhysicsMeshData* mesh = nullptr;
    OvString noName;
};

// A tube bent into a ring: 200 x 50 quads, 20,000 triangles facing in.
struct TubeMesh
{
    std::vector<OvPhysicsVertex> vertices;
    std::vector<uint32_t> indices;
    // Holds raw pointers into the two vectors, so neither may grow after the constructor, and a
    // copied TubeMesh would still point at the source's arrays.
    OvPhysicsMeshData data;

    TubeMesh()
    {
        const int around = 200, across = 50;
        for (int i = 0; i < around; ++i)
            for (int j = 0; j < across; ++j)
            {
                const float a = 2 * kOvPi * float(i) / float(around), b = 2 * kOvPi * float(j) / float(across);
                // Distance from the ring's axis: 108 at j = 0 on the outer wall, 92 at j = 25 on
                // the inner one.
                const float r = kRing + kTubeRadius * std::cos(b);
                OvPhysicsVertex vertex{};
                vertex.position[0] = r * std::cos(a);
                vertex.position[1] = kTubeRadius * std::sin(b);
                vertex.position[2] = r * std::sin(a);
                vertices.push_back(vertex);
            }
        // Wraps both ways so the seams share vertices: at(200, 3) is 3 and at(0, 50) is 0.
        const auto at = [&](int i, int j) { return uint32_t((i % around) * across + (j % across)); };
        // The vertex order sets the facing. At i = j = 0 the first triangle's edges run towards +z
        // and +y, so their cross product points to -x, from the wall at 108 towards the tube's
        // centre at 100.
        for (int i = 0; i < around; ++i)
            for (int j = 0; j < across; ++j)
                indices.insert(indices.end(),
                               {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
        data.name = "Bench.Tube";
        data.vertices = vertices.data();
        data.vertexCount = int32_t(vertices.size());
        data.indices = indices.data();
        data.indexSize = 4;
        data.indexCount = int32_t(indices.size());
    }
};

// A running total over both handlers; nothing resets it between fixtures.
int reports = 0;
void CountContact(OvPhysicsOwner*, OvPhysicsOwner*, const OvVector3*, const OvVector3*, uint32_t, const OvVector3*)
{
    ++reports;
}
void CountTrigger(OvPhysicsOwner*, OvPhysicsOwner*, uint32_t) { ++reports; }

struct Race
{
    // Declared before the track, so it is destroyed after the actor that points into it.
    TubeMesh tubeMesh;
    BenchActor track;
    BenchActor crafts[6];

    explicit Race(bool asynchronous)
    {
        OvPhysics::SetAsynchronousStep(asynchronous);
        OvPhysics::Init({0.0f, -9.81f, 0.0f});
        OvPhysics::SetContactHandler(&CountContact);
        OvPhysics::SetTriggerHandler(&CountTrigger);
        OvPhysics::SetGroupCollision(kCraftGroup, 0, true);
        OvPhysics::SetGroupCollision(kCraftGroup, kCraftGroup, true);
        track.mesh = &tubeMesh.data;
        OvPhysicModel trackDescription;
        trackDescription.physicsType = OvPhysicModel::kStaticMesh;
        OvPhysics::CreateActorPhysics(trackDescription, &track);
        for (int c = 0; c < 6; ++c)
        {
            OvPhysicModel craft;
            craft.physicsType = OvPhysicModel::kDynamicBox;
            craft.group = kCraftGroup;
            craft.triggerFlags = 1 | 2 | 4;
            craft.mass = 10000.0f;
            // Without gravity, height is governed by the vertical velocity Drive sets, apart from
            // contacts.
            craft.gravity = 0;
            craft.startAsleep = 0;
            craft.explicitSize = 1;
            craft.size[0] = 1, craft.size[1] = 1, craft.size[2] = 4;
            craft.materialIndex = OvPhysics::GetMaterialIndex(1);
            // 0.05 rad on a radius of 100 spaces neighbours about 5 units apart.
            const float a = 0.05f * float(c);
            crafts[c].matrix = OvMatrixTranslation(kRing * std::cos(a), -4.0f, kRing * std::sin(a));
            OvPhysics::CreateActorPhysics(craft, &crafts[c]);
        }
    }
    ~Race() { OvPhysics::Shutdown(); }

    // What the game does between steps: a hover ray and a push along the ring per craft.
    void Drive()
    {
        for (BenchActor& craft : crafts)
        {
            const OvVector3 p = craft.handle->GetPosition();
            RaycastHit hit;
            const bool ground = OvPhysics::RaycastClosest(p, {0, -1, 0}, OvPhysics::kStaticShapes, hit, 1, 10.0f);
            const float length = std::sqrt(p.x * p.x + p.z * p.z);
            // The horizontal part is the ring's tangent: at (100, y, 0) it gives 40 along +z. The
            // vertical part steers towards 1.5 above the floor: from y = -4 the ray measures about
            // 4, giving -2.5. On a miss hit.distance is not used and the height is held.
            craft.handle->SetLinearVelocity(
                {-p.z / length * 40.0f, ground ? 1.5f - hit.distance : 0.0f, p.x / length * 40.0f});
        }
    }
};

void EngineRaceStep(benchmark::State& state)
{
    // Built outside the timed loop, so mesh creation and startup are not measured; the crafts
    // carry on from one iteration to the next.
    Race race(false);
    float clock = 0.0f;
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i)
        {
            race.Drive();
            OvPhysics::BeginStep(kTick);
            clock += kTick;
            OvPhysics::EndStep(clock);
        }
    // One iteration is 1000 steps: this rate, inverted, reads as the time of one step.
    state.counters["per_step"] =
        benchmark::Counter(double(state.iterations()) * kSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["reports"] = reports;
}
// Wall time also makes the per_step rate use elapsed time rather than the main thread's CPU time.
BENCHMARK(EngineRaceStep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A frame's main-thread work while the step runs: a stand-in for drawing.
double RenderLikeLoad()
{
    double sum = 0;
    for (int i = 0; i < 20000; ++i)
        sum += std::sin(double(i) * 0.001);
    return sum;
}

void EngineFrameWithStep(benchmark::State& state)
{
    Race race(state.range(0) != 0);
    float clock = 0.0f;
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i)
        {
            OvPhysics::BeginStep(kTick);
            benchmark::DoNotOptimize(RenderLikeLoad());
            clock += kTick;
            OvPhysics::EndStep(clock);
            // Kept after EndStep, so bodies are not read or changed while a step may be running on
            // the worker.
            race.Drive();
        }
    state.counters["per_frame"] =
        benchmark::Counter(double(state.iterations()) * kSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineFrameWithStep)->Arg(0)->Arg(1)->ArgName("worker")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
