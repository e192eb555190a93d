// The per-frame mapping of the held device states to the control record.
#include <benchmark/benchmark.h>

#include "Engine/foundation/OvInput.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/race/CInputMessage.h"

namespace
{
void BM_MapToCommands(benchmark::State& state)
{
    static OvInput input;
    input.keyboardNow[17] = 1;
    input.mouseNow[0] = 1;
    KeyBindingSet set;
    set.Binding(BindTurbo) = {5, 0, 1};
    CInputMessage message;
    for (auto _ : state)
    {
        set.MapToCommands(&message, input);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_MapToCommands);
}  // namespace
