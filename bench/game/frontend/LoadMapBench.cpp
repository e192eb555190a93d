// The built sample maps loaded the two ways the game can: all at once, and through the loading
// screen's 10 ms slices a frame (no drawing), counting the frames the screen takes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Engine/foundation/OvTimer.h"
#include "bench/game/frontend/BuiltMaps.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"

namespace
{

// Each benchmark picks its map from this table by argument and opens it through its own BuiltMaps.
// One steps a fresh CGameMap in a tight loop; the other runs the CLoadMapPhase singleton from
// Start through repeated Update calls to End. The second works on process-wide objects, so it
// frees the race phase's world after each load and empties the screen's hooks at the end.
const char* const kMaps[] = {"TestTube", "Nano Factory (day)"};

void MapInOneGo(benchmark::State& state)
{
    BuiltMaps maps("korv-loadmap-bench-");
    const char* name = kMaps[state.range(0)];
    for (auto _ : state)
    {
        CGameMap map;
        if (!maps.ok || !map.BeginLoad(name))
        {
            state.SkipWithError("the sample map does not open");
            return;
        }
        // A step that returns false ends the loop too, so a load that cannot go on does not spin
        // here.
        while (!map.loaded && map.LoadStep())
        {
        }
        benchmark::DoNotOptimize(map.AllActors().Count());
    }
    state.SetLabel(name);
}
BENCHMARK(MapInOneGo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MapThroughTheLoadingScreen(benchmark::State& state)
{
    BuiltMaps maps("korv-loadmap-bench-");
    const char* name = kMaps[state.range(0)];
    CLoadMapPhase& screen = CLoadMapPhase::Get();
    screen.hooks.connectRace = [] {};
    screen.hooks.faderBusy = [] { return false; };
    bool failed = false;
    // The hook holds a reference to a local, so the hooks must be emptied before this function
    // returns.
    screen.hooks.loadFailed = [&failed](const OvString&) { failed = true; };
    gRaceSetup.mapName = name;
    int64_t frames = 0;
    for (auto _ : state)
    {
        screen.Start();
        // The comparison relies on the order of the state values: any state from
        // StateWaitingForKey on counts as loaded.
        while (!failed && screen.state < CLoadMapPhase::StateWaitingForKey)
        {
            screen.Update();
            ++frames;
        }
        screen.End();
        if (failed || !maps.ok)
        {
            state.SkipWithError("the sample map does not load");
            break;
        }
        CPlayGamePhase& race = CPlayGamePhase::Get();
        delete race.world;
        race.world = nullptr;
    }
    screen.hooks = {};
    // The counter is divided by the iterations: 120 frames over 4 loads reads as 30.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.SetLabel(name);
}
BENCHMARK(MapThroughTheLoadingScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
