// The particle pass on llvmpipe: 10,000 particles streamed per frame through the ring of buffers
// with the content's particle shader (quads per millisecond). Each iteration ends with a one-pixel
// read-back, so the driver finishes the frame.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/render/OvEffectPasses.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"

// Measures drawing one large particle system through the shared particle renderer. The particles
// are laid out once before timing, chained into a linked list and described by a view; each
// iteration then clears the screen, opens the shader's technique and pass, draws the view, and
// closes them in reverse order. Without a device, shader or initialised renderer the benchmark
// reports an error instead of running.
OvRenderDevice* BenchRenderDevice();

namespace
{

void ParticlesStreamedPerFrame(benchmark::State& state)
{
    OvRenderDevice* renderDevice = BenchRenderDevice();
    OvShader* shader = renderDevice ? gShaderManager.GetShader("Shaders.Default.NewParticleSystem", false, false) : nullptr;
    if (!shader || !gNewParticleSystemRenderer.IsInitialised())
        return state.SkipWithError(!renderDevice ? "no GL device" : !shader ? "no particle shader" : "no particle pass");
    const int32_t count = int32_t(state.range(0));
    std::vector<OvParticleFields> particles(static_cast<size_t>(count));
    // The fixed seed gives the same layout on each run with the same standard library, so timings
    // stay comparable.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-0.9f, 0.9f);
    for (size_t i = 0; i < particles.size(); ++i)
    {
        particles[i].position = {place(random), place(random), 0.5f};
        particles[i].velocity = {place(random), place(random), 0.0f};
        particles[i].size = 0.03f;
        // These links point into the vector, which has its final size already; growing it later
        // would leave them dangling. The last particle's null ends the list.
        particles[i].next = i + 1 < particles.size() ? &particles[i + 1] : nullptr;
    }
    OvParticleSystemView system;
    system.first = particles.data();
    system.count = count;
    system.stretch = 1;
    renderDevice->particlesEnabled = 1;
    platform::gpu::Device& device = *renderDevice->GetDevice();
    for (auto _ : state)
    {
        renderDevice->Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        shader->SelectTechnique(0, true);
        shader->Begin(0);
        shader->BeginPass(0);
        gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());
        shader->EndPass();
        shader->End();
        std::vector<uint8_t> pixel;
        device.ReadPixels(device.BackBuffer(), platform::gpu::Rect{0, 0, 1, 1}, &pixel);
    }
    renderDevice->particlesEnabled = 0;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ParticlesStreamedPerFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
