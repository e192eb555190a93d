// The 2-D canvas on llvmpipe: a frame of 2,000 screen quads in runs that share a texture (a HUD's
// shape: few draws), against the same quads alternating two textures (one draw each). Each
// iteration ends with a one-pixel read-back, so the driver finishes the frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/render/OvCanvas.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvTexture.h"

OvRenderDevice* BenchRenderDevice();

namespace
{

namespace gpu = platform::gpu;

constexpr int kQuads = 2000;

struct CanvasScene
{
    OvTexture* textures[2] = {nullptr, nullptr};
};

CanvasScene* GetCanvasScene()
{
    static CanvasScene* scene = []() -> CanvasScene* {
        if (!BenchRenderDevice())
            return nullptr;
        gCanvas.Initialize();
        if (!gCanvas.shader)
            return nullptr;
        auto* s = new CanvasScene;
        for (OvTexture*& texture : s->textures)
            texture = gTextureManager.CreateTexture(32, 32, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
        return s;
    }();
    return scene;
}

void DrawFrame(CanvasScene& s, int runLength)
{
    gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
    gCanvas.Begin();
    for (int quad = 0; quad < kQuads; ++quad)
        gCanvas.DrawQuad((quad % 50) * 25, (quad / 50) * 18, 24, 16, 0xC0FFFFFFu, s.textures[(quad / runLength) & 1],
                         1 + (quad / (kQuads / 2)));
    gCanvas.FlushAll();
    std::vector<uint8_t> pixel;
    gpu::Device& device = *gRenderDevice.GetDevice();
    device.ReadPixels(device.BackBuffer(), gpu::Rect{0, 0, 1, 1}, &pixel);
}

void CanvasQuadsInRunsOfOneTexture(benchmark::State& state)
{
    CanvasScene* s = GetCanvasScene();
    if (!s)
        return state.SkipWithError("no GL device or canvas shader");
    for (auto _ : state)
        DrawFrame(*s, 250);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(CanvasQuadsInRunsOfOneTexture)->Unit(benchmark::kMillisecond);

void CanvasQuadsAlternatingTextures(benchmark::State& state)
{
    CanvasScene* s = GetCanvasScene();
    if (!s)
        return state.SkipWithError("no GL device or canvas shader");
    for (auto _ : state)
        DrawFrame(*s, 1);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(CanvasQuadsAlternatingTextures)->Unit(benchmark::kMillisecond);

}  // namespace
