// The post-processing chain on llvmpipe at 1024 x 768 with the shipped effect files: the final pass
// alone, each effect alone, and every effect on. Each iteration brackets an empty scene, runs the
// chain and reads one pixel back, so the driver finishes the frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"

OvRenderDevice* BenchRenderDevice();

namespace
{

namespace gpu = platform::gpu;

struct Switches
{
    const char* label;
    int32_t bloomMode, motionBlurMode;
    uint8_t refraction, depthOfField, filmGrain;
};

const Switches kCases[] = {
    {"final pass only", 0, 0, 0, 0, 0}, {"bloom", 1, 0, 0, 0, 0},           {"radial blur", 0, 1, 0, 0, 0},
    {"per-pixel blur", 0, 2, 0, 0, 0},  {"refraction", 0, 0, 1, 0, 0},      {"depth of field", 0, 0, 0, 1, 0},
    {"film grain", 0, 0, 0, 0, 1},      {"every effect", 1, 2, 1, 1, 1},
};

void PostProcessChainFrame(benchmark::State& state)
{
    OvRenderDevice* device = BenchRenderDevice();
    if (!device)
        return state.SkipWithError("no GL device");
    const int32_t oldWidth = device->presentParameters.width, oldHeight = device->presentParameters.height;
    if (!device->ChangeMode(1024, 768, 0, 0, false, 1))
        return state.SkipWithError("no 1024 x 768 mode");
    const Switches& s = kCases[state.range(0)];
    state.SetLabel(s.label);
    device->bloomMode = s.bloomMode;
    device->motionBlurMode = s.motionBlurMode;
    device->refraction = s.refraction;
    device->depthOfField = s.depthOfField;
    device->filmGrain = s.filmGrain;
    OvPostProcess::Reinitialize();
    OvPostProcess::radialBlurStrength = 1.0f;
    gpu::Device& gpuDevice = *device->GetDevice();
    std::vector<uint8_t> pixel;
    for (auto _ : state)
    {
        OvPostProcess::Begin();
        device->Clear(true, 0xFF406080u, true, 1.0f, true, 0);
        OvPostProcess::End();
        OvPostProcess::Render();
        gpuDevice.ReadPixels(gpuDevice.BackBuffer(), gpu::Rect{0, 0, 1, 1}, &pixel);
    }
    state.counters["effects"] = double(OvPostProcess::effects.Count());
    device->ChangeMode(oldWidth, oldHeight, 0, 0, false, 1);
}
BENCHMARK(PostProcessChainFrame)->DenseRange(0, int(sizeof kCases / sizeof kCases[0]) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
