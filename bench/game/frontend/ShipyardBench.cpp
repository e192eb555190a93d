// The shipyard's garage scenes loaded step by step as the screen loads them, and one choosing
// frame of the screen (camera orbit, ship sway, the scene's update; no drawing).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Engine/foundation/OvTimer.h"
#include "bench/game/frontend/BuiltMaps.h"
#include "Engine/render/OvCamera.h"
#include "Engine/world/OvActor.h"
#include "game/frontend/CShipyardPhase.h"
#include "game/race/CMap.h"
#include "game/race/ShipCatalogue.h"

namespace
{

// Garage scenes are loaded through LoadGarage by both benchmarks here. GarageLoad times the whole
// load of a fresh CMap for each world, while ShipyardFrame loads one scene untimed, places a bare
// actor in the CShipyardPhase singleton as its only ship and times Update alone. The phase is
// given raw pointers to a local scene and camera, so they are taken out again before the function
// ends.
const char* const kWorlds[] = {"Proving Grounds", "Nano Works", "Highlands"};

// Opens "_garage_" plus the world's name, so "Highlands" becomes "_garage_Highlands". False means
// that the scene did not open or that a step failed part of the way, so the scene must not be used
// then.
bool LoadGarage(CMap& scene, const char* world)
{
    if (!scene.BeginLoad(OvString("_garage_").AppendText(world)))
        return false;
    while (!scene.loaded)
        if (!scene.LoadStep())
            return false;
    return true;
}

void GarageLoad(benchmark::State& state)
{
    BuiltMaps garages("korv-shipyard-bench-");
    const char* world = kWorlds[state.range(0)];
    for (auto _ : state)
    {
        CMap scene;
        if (!garages.ok || !LoadGarage(scene, world))
        {
            state.SkipWithError("the garage scene does not load");
            return;
        }
        benchmark::DoNotOptimize(scene.AllActors().Count());
    }
    state.SetLabel(world);
}
// The range gives 0, 1 and 2, the valid indices of kWorlds, and must change with that table.
BENCHMARK(GarageLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void ShipyardFrame(benchmark::State& state)
{
    BuiltMaps garages("korv-shipyard-bench-");
    CShipyardPhase& phase = CShipyardPhase::Get();
    auto scene = std::make_unique<CMap>();
    if (!garages.ok || !LoadGarage(*scene, kWorlds[0]))
    {
        state.SkipWithError("the garage scene does not load");
        return;
    }
    static ShipDescription ship;
    auto* actor = new OvActor();
    actor->modelFlag = 0;
    scene->AddActor(actor);
    phase.garage = scene.get();
    OvCamera camera;
    phase.camera = &camera;
    phase.ships.push_back(std::make_unique<CShipyardPhase::CTuberInfo>(actor, &ship));
    phase.cursor = 0;
    phase.ready = 1;
    OvTimer& timer = OvTimer::Get();
    timer.frameTimeF = 1.0f / 60.0f;
    for (auto _ : state)
    {
        // Time is moved by hand in fixed steps, so 60 iterations advance the clock by about one
        // second however fast they run.
        timer.totalTimeF += timer.frameTimeF;
        phase.Update();
    }
    // The ship entries go while the scene that was given their actor still exists.
    phase.ships.clear();
    phase.cursor = -1;
    phase.ready = 0;
    phase.camera = nullptr;
    phase.garage = nullptr;
}
BENCHMARK(ShipyardFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
