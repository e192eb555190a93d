// The test tube's frame at 1024x768 from its first start location, looking at its spot projector
// and its lamp with a glow and a lens flare, with the projected-light pass (the shadows option)
// and the flare pass each switched off and on.

#include "tests/tools/SampleTrackView.h"

#include <benchmark/benchmark.h>

namespace {

void SampleTrackFrameByLightPasses(benchmark::State& state)
{
    SampleTrackView view;
    std::string error;
    const OvActor* start = view.OpenWithStart(1024, 768, error);
    if (!start)
        return state.SkipWithError(error.c_str());
    view.Advance(1.0f);  // the map's lights fade in
    view.PlaceCamera(start->GetWorldMatrix());
    gRenderDevice.shadows = uint8_t(state.range(0));
    gRenderDevice.flares = uint8_t(state.range(1));
    for (auto _ : state)
        view.Frame(false);
    gRenderDevice.shadows = gRenderDevice.flares = 1;
}
BENCHMARK(SampleTrackFrameByLightPasses)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"shadows", "flares"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
