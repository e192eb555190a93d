// The engine's share of a movie frame of the menu background's size (640 x 360): the copy into
// the ring on the decode thread, and the upload of the newest frame into the movie's texture on
// llvmpipe. Decoding and conversion are measured by the media layer's own benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Engine/render/OvRenderDevice.h"
#include "Engine/render/OvVideoTextureRenderer.h"
#include "platform/system/System.h"

namespace
{

constexpr int32_t kWidth = 640, kHeight = 360;

std::vector<uint8_t> Picture(int frame)
{
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint8_t(i * 7 + size_t(frame));
    return bgra;
}

void CopyFrameIntoTheRing(benchmark::State& state)
{
    OvVideoTextureRenderer ring;
    if (!ring.SetMediaType(kWidth, -kHeight))
        return state.SkipWithError("no ring");
    const std::vector<uint8_t> pictures[2] = {Picture(0), Picture(1)};
    int frame = 0;
    for (auto _ : state)
    {
        ring.DoRenderSample(pictures[frame++ & 1].data());
        benchmark::DoNotOptimize(ring.TakeNewest());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pictures[0].size()));
}
BENCHMARK(CopyFrameIntoTheRing);

void CopyAndUploadFrameOnLlvmpipe(benchmark::State& state)
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::system::WindowDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.show = false;
    if (!platform::system::GetNativeWindow().handle && !platform::system::CreateWindow(desc))
        return state.SkipWithError("no window");
    gRenderDevice.links = OvRenderDeviceLinks();
    if (!gRenderDevice.Create(platform::system::GetNativeWindow().handle, kWidth, kHeight, 0, 0, false, 1, 2, true))
        return state.SkipWithError("no GL device");
    {
        OvVideoTextureRenderer ring;
        if (!ring.SetMediaType(kWidth, -kHeight))
            return state.SkipWithError("no movie texture");
        const std::vector<uint8_t> pictures[2] = {Picture(0), Picture(1)};
        int frame = 0;
        for (auto _ : state)
        {
            ring.DoRenderSample(pictures[frame++ & 1].data());
            // The driver takes its copy of the pixels inside the call.
            benchmark::DoNotOptimize(ring.GetTexture());
        }
        state.SetItemsProcessed(state.iterations());
    }
    gRenderDevice.Shutdown();
}
BENCHMARK(CopyAndUploadFrameOnLlvmpipe)->Unit(benchmark::kMillisecond);

}  // namespace
