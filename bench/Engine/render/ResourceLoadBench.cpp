// What loading costs on llvmpipe: 100 texture loads from the packed archive (bytes per second of
// texture records read, decoded and uploaded), and the first use of a shader permutation (parse
// and compile of one technique of the lit world effect).

#include <benchmark/benchmark.h>


#include "Engine/foundation/OvDataFile.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvShader.h"
#include "Engine/render/OvTexture.h"

OvRenderDevice* BenchRenderDevice();
OvDataFile* BenchArchive();

namespace
{

OvDataFile* Archive() { return BenchArchive(); }

void LoadHundredTexturesFromTheArchive(benchmark::State& state)
{
    OvRenderDevice* device = BenchRenderDevice();
    if (!device)
        return state.SkipWithError("no GL device");
    const char* names[] = {"Ingame.Misc.MorvantaLogo", "Ingame.Misc.BrenxLogo", "Textures.Distortion.Distortion1",
                           "MapEditor.Textures.DefaultWhite1x1"};
    int64_t bytes = 0;
    for (const char* name : names)
        if (Archive()->OpenRead(name, ResourceType::Texture))
        {
            bytes += Archive()->Size() * 25;
            Archive()->CloseRead();
        }
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
        {
            OvTexture texture;
            if (!texture.Load(*Archive(), names[i % 4], 2, 3, 0))
                return state.SkipWithError("the archive lacks the sample textures");
        }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(LoadHundredTexturesFromTheArchive)->Unit(benchmark::kMillisecond);

void FirstUseOfAPermutation(benchmark::State& state)
{
    OvRenderDevice* device = BenchRenderDevice();
    if (!device)
        return state.SkipWithError("no GL device");
    for (auto _ : state)
    {
        OvShader shader;
        if (!shader.Load(*Archive(), "Shaders.Default.Default"))
            return state.SkipWithError("the archive lacks the world effect");
        shader.SelectTechnique(128 + 4, false);
        device->GetDevice()->CompileTechnique(shader.effect, shader.CurrentTechnique(), nullptr);
    }
}
BENCHMARK(FirstUseOfAPermutation)->Unit(benchmark::kMillisecond);

}  // namespace
