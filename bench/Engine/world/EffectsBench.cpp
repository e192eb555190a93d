// The per-frame cost of the world's effects: ticking particle systems held at their maximum
// (spawning as many as die), and six trails following moving carriers.

#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/OvWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The arguments are the number of systems and the particle maximum of each, so 50 and 200 count as
// 10,000 items per iteration. The item count uses the maximum, not the number alive.
void ParticleSystemsTick(benchmark::State& state)
{
    // A fixed seed makes the random sequence repeat from run to run, so timings compare like with
    // like.
    OvSeedRandom(5);
    OvTimer::Get().frameTimeF = 1.0f / 60.0f;
    OvWorld world;
    std::vector<OvNewParticleSystem*> systems;
    const int32_t count = int32_t(state.range(0)), particles = int32_t(state.range(1));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* system = new OvNewParticleSystem;
        ParticleEmitterDesc emitter;
        emitter[ParticleEmitterDesc::kRate] = 100.0f;
        emitter[ParticleEmitterDesc::kDirectionSpread] = 1.0f;
        system->emitters.PushBack(emitter);
        system->maximumParticles = particles;
        system->SetPosition(float(i) * 10.0f, 0.0f, 0.0f);
        world.AddActor(system);
        systems.push_back(system);
    }
    for (auto _ : state)
    {
        // The systems are ticked directly instead of through the world's update, so the frame
        // counter has to be advanced by hand. This keeps the world's own overhead out of the
        // measurement.
        ++world.frameCounter;
        for (OvNewParticleSystem* system : systems)
            system->Tick();
    }
    state.SetItemsProcessed(state.iterations() * count * particles);
}
BENCHMARK(ParticleSystemsTick)->Args({50, 200});

// Unlike the particle benchmark, this one goes through the world's update, so its time includes
// that overhead as well as the six trails.
void TrailsUpdate(benchmark::State& state)
{
    OvTimer::Get().frameTimeF = 1.0f / 60.0f;
    OvWorld world;
    std::vector<OvTrail*> trails;
    for (int i = 0; i < 6; ++i)
    {
        auto* trail = new OvTrail;
        trail->Setup(nullptr, 1, 1, 1, 1, 0.05f, 50, 0.5f, 1.0f, 0.1f);  // 200 quads, a new one every 3 frames
        world.AddActor(trail);
        trails.push_back(trail);
    }
    float z = 0.0f;
    for (auto _ : state)
    {
        // All trails move one unit along z per frame, before the update, so each update sees a
        // position it has not seen before.
        z += 1.0f;
        for (OvTrail* trail : trails)
            trail->SetPosition(0.0f, 0.0f, z);
        world.Update();
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(TrailsUpdate);

}  // namespace
