// Frame time of the sample track on llvmpipe at 1024x768, drawn by the world renderer from the
// first start location and from halfway round the lap.

#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/world/OvPathNode.h"
#include "tests/tools/SampleTrackView.h"

#include <benchmark/benchmark.h>

namespace {

void SampleTrackFrame(benchmark::State& state)
{
    SampleTrackView view;
    std::string error;
    if (!view.Open(1024, 768, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const OvActor* place = view.FirstStart();
    if (state.range(0) == 1)
    {
        // The node nearest halfway round the lap.
        const OvActor* best = nullptr;
        float bestGap = 2.0f;
        for (const auto& entry : view.map->PathNodes())
        {
            const float gap = std::abs(static_cast<const OvPathNode*>(entry.value)->lapFraction - 0.5f);
            if (gap < bestGap)
            {
                best = entry.value;
                bestGap = gap;
            }
        }
        place = best;
    }
    if (!place)
    {
        state.SkipWithError("no place to look from");
        return;
    }
    view.PlaceCamera(place->GetWorldMatrix());
    for (auto _ : state)
        view.Frame(false);
}
BENCHMARK(SampleTrackFrame)->Arg(0)->Arg(1)->ArgName("midLap")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame from the first start location, with a craft of mirroring hull ahead, and the
// reflection cube at qualities 1 to 4 (none, 32 texels every 7th frame, 64 every 4th, 64 every
// frame) around the craft.
void SampleTrackFrameByReflectionQuality(benchmark::State& state)
{
    SampleTrackView view;
    std::string error;
    const OvActor* start = view.OpenWithStart(1024, 768, error);
    if (!start)
        return state.SkipWithError(error.c_str());
    const int32_t quality = int32_t(state.range(0));
    gRenderDevice.reflectionQuality = quality;
    gReflectionRenderer.Shutdown();
    gReflectionRenderer.Initialize(quality);
    view.PlaceCamera(start->GetWorldMatrix());
    const OvActor* craft = view.AddCraft("Tubers.Models.Kestrel", 8.0f);
    if (!craft)
        return state.SkipWithError("the craft's model did not load");
    gReflectionRenderer.SetPosition(craft->GetWorldMatrix().Translation());
    for (auto _ : state)
        view.Frame(false);
    state.counters["cube"] = gReflectionRenderer.cube ? double(gReflectionRenderer.cube->size) : 0.0;
    gRenderDevice.reflectionQuality = 2;
}
BENCHMARK(SampleTrackFrameByReflectionQuality)->DenseRange(1, 4)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
