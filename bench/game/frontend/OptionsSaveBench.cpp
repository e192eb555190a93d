// One save of "options.sav" as the audio page does on every slider change: it must stay far
// below a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "game/frontend/COptionsSettings.h"

namespace
{
void BM_OptionsSave(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korv-options-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setenv("KORV_DOCUMENTS_DIR", folder.c_str(), 1);
    COptionsSettings& options = COptionsSettings::Get();
    for (auto _ : state)
    {
        options.soundVolume = options.soundVolume > 0.5f ? 0.4f : 0.6f;
        benchmark::DoNotOptimize(options.Save());
    }
    unsetenv("KORV_DOCUMENTS_DIR");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_OptionsSave)->Unit(benchmark::kMicrosecond);
}  // namespace
