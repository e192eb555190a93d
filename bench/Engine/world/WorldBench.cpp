// The world's per-frame cost with a map's worth of static scenery around a few moving actors,
// and the octree's cell query of the nearest-path-node search.

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvSceneTree.h"
#include "Engine/world/OvWorld.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The fixed seed places the actors identically on each call with the same counts. All coordinates
// fall between -4000 and 4000.
void FillWorld(OvWorld& world, int scenery, int moving)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    for (int i = 0; i < scenery + moving; ++i)
    {
        auto* actor = new OvActor;
        actor->modelFlag = 0;
        // The static actors come first: with 5000 and 10, indices 0 to 4999 get the three flags
        // and 5000 to 5009 do not.
        if (i < scenery)
            actor->staticBody = actor->fixedPosition = actor->fixedRotation = 1;
        actor->SetPosition(coordinate(random), coordinate(random), coordinate(random));
        world.AddActor(actor);
    }
}

void WorldUpdate(benchmark::State& state)
{
    OvTimer::Get().frameTimeF = 1.0f / 60.0f;
    OvWorld world;
    FillWorld(world, 5000, static_cast<int>(state.range(0)));
    for (auto _ : state)
        world.Update();
    // Items count only the actors without the static flags, so the time per item also carries a
    // share of the 5000 static ones and falls as the argument grows.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WorldUpdate)->Arg(10)->Arg(100)->Arg(1000);

// The nodes lie flat at height 0, and the argument sets how many there are in the same area, so
// the larger case is also the denser one.
void PathNodeCellQuery(benchmark::State& state)
{
    OvWorld world;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-6000.0f, 4000.0f);
    for (int i = 0; i < state.range(0); ++i)
    {
        auto* node = new OvActor;
        node->modelFlag = 0;
        node->kind = ActorKind::kPathNode;
        node->staticBody = node->fixedPosition = node->fixedRotation = 1;
        node->SetPosition(coordinate(random), 0.0f, coordinate(random));
        world.AddActor(node);
    }
    OvList<OvSceneTree::Node*> cells;
    int64_t found = 0;
    for (auto _ : state)
    {
        // The centres continue the generator that placed the nodes. They are drawn inside the
        // timed loop, so each iteration includes two random numbers besides the query.
        const OvVector3 centre(coordinate(random), 0.0f, coordinate(random));
        world.GetSceneTree()->Query(centre, 300.0f, cells);
        found += cells.Count();
    }
    // Consuming the total of cells found keeps the queries from being optimized away.
    benchmark::DoNotOptimize(found);
}
BENCHMARK(PathNodeCellQuery)->Arg(200)->Arg(2000);

}  // namespace
