// Frame time of the sample track on llvmpipe at 1024x768, drawn by the world renderer from the
// first start location and from halfway round the lap.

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

}  // namespace
