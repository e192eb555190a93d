// What building the game's nine fonts costs at start-up and after a mode change: the eight sizes
// of the default face and the debug font, through the packaged faces, at two screen sizes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/render/OvFont.h"

namespace
{
// Keeps nothing: the atlas is handed over and forgotten, as a texture upload would.
class CountingHost : public OvFontHost
{
public:
    CountingHost(int32_t width, int32_t height) : width(width), height(height), previous(OvSetFontHost(this)) {}
    ~CountingHost() override { OvSetFontHost(previous); }

    void GetScreenSize(int32_t& w, int32_t& h) override
    {
        w = width;
        h = height;
    }
    OvTexture* CreateAtlasTexture(const OvFontAtlasImage& image) override
    {
        texels += image.texels.size();
        return reinterpret_cast<OvTexture*>(&texels);
    }
    void ReleaseAtlasTexture(OvTexture*) override {}
    void QueueGlyph(OvTexture*, const OvGlyphQuad&) override { ++glyphs; }

    int32_t width;
    int32_t height;
    size_t texels = 0;
    size_t glyphs = 0;

private:
    OvFontHost* previous;
};

constexpr const char* kGameFonts[] = {"*:12", "*:16", "*:20", "*:24", "*:30", "*:32", "*:50", "*:50", "Courier New:16"};

void BuildGameFonts(benchmark::State& state)
{
    CountingHost host(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state)
    {
        for (const char* spec : kGameFonts)
            benchmark::DoNotOptimize(GetFont(OvString(spec)));
        state.PauseTiming();
        DeleteAllFonts();
        state.ResumeTiming();
    }
    state.counters["atlas texels"] = benchmark::Counter(static_cast<double>(host.texels) / state.iterations());
}
BENCHMARK(BuildGameFonts)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void DrawHudLine(benchmark::State& state)
{
    CountingHost host(1920, 1080);
    OvFont* font = GetFont(OvString("*:30"));
    for (auto _ : state)
    {
        CanvasText item;
        item.font = font;
        item.text = "\x03" "FFFFFF00LAP 2/3\x02   POS 1/6   1:23.45";
        item.width = 600;
        item.flags = CanvasText::kCentreX;
        font->DrawText(item);
    }
    state.counters["glyphs"] = benchmark::Counter(static_cast<double>(host.glyphs), benchmark::Counter::kIsRate);
    DeleteAllFonts();
}
BENCHMARK(DrawHudLine);
}  // namespace
