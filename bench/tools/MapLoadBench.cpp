// Loading the sample track into a race map, from opening the file to the end of the load, as
// the loading screen drives it one step at a time.

#include "game/race/CMap.h"
#include "tools/MapWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes the sample track into Maps/ of a scratch folder and works there.
class SampleMapFolder
{
public:
    SampleMapFolder()
    {
        const char* source = std::getenv("KORV_SOURCE_DIR");
        std::ifstream in(fs::path(source ? source : KORV_BUILD_SOURCE_DIR) / "content/Maps/Tracks/TestTube.track");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        previous = fs::current_path();
        folder = fs::temp_directory_path() / ("korv-map-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Maps");
        fs::current_path(folder);
        MapSource map;
        ok = ParseMapSource(text, map, error) && WriteMapFile(map, "Maps/TestTube.map", error);
    }
    ~SampleMapFolder()
    {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool ok = false;
    std::string error;

private:
    fs::path previous;
    fs::path folder;
};

void SampleMapLoad(benchmark::State& state)
{
    SampleMapFolder maps;
    if (!maps.ok)
    {
        state.SkipWithError(maps.error.c_str());
        return;
    }
    int64_t steps = 0;
    for (auto _ : state)
    {
        CGameMap map;
        if (!map.BeginLoad("TestTube"))
        {
            state.SkipWithError("the sample map does not open");
            return;
        }
        while (!map.loaded && map.LoadStep())
            ++steps;
        benchmark::DoNotOptimize(map.AllActors().Count());
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SampleMapLoad)->Unit(benchmark::kMillisecond);

}  // namespace
