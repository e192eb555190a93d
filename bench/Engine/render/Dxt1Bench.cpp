// DXT1 compression of a light map the size the sample tracks bake (32 x 2048) and of a 256 x 256
// wall texture, at the fastest quality the light maps use.

#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/render/OvDxt1.h"

namespace
{

std::vector<uint8_t> SoftPixels(int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 5), uint8_t(y / 4), uint8_t((x + y) / 3), 255});
    return pixels;
}

void BM_CompressDxt1(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::vector<uint8_t> pixels = SoftPixels(width, height);
    std::vector<uint8_t> blocks;
    for (auto _ : state)
    {
        OvCompressDxt1(pixels.data(), width, height, 4 * width, blocks);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_CompressDxt1)->Args({32, 2048})->Args({256, 256})->Unit(benchmark::kMillisecond);

}  // namespace
