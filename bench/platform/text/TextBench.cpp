// What the font atlases cost the text layer: finding faces, and measuring and drawing the
// Western charset of each of the game's nine fonts at 1024 x 768.

#include "platform/text/Text.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace platform::text {
namespace {

// Times the shared FontSystem in two ways: opening one face repeatedly, and drawing a whole code
// page in every listed font into one bitmap. The drawing loop packs glyphs left to right in rows
// and starts each font at the top again, over the earlier glyphs.
struct GameFont {
    const char* family;
    int height;
};

constexpr GameFont kGameFonts[] = {
    {"Arial", 12}, {"Arial", 16}, {"Arial", 20}, {"Arial", 24},       {"Arial", 30},
    {"Arial", 32}, {"Arial", 50}, {"Arial", 50}, {"Courier New", 16},
};

void OpenFace(benchmark::State& state) {
    FontSystem& fonts = fontSystem();
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts.openFace(FaceRequest{"Arial", 24}));
}
BENCHMARK(OpenFace);

void RasteriseGameFonts(benchmark::State& state) {
    FontSystem& fonts = fontSystem();
    std::vector<std::uint8_t> pixels(1024 * 1024);
    const CoverageBitmap target{pixels.data(), 1024, 1024, 1024};
    for (auto _ : state) {
        const auto western = loadCodePage(1252);
        for (const GameFont& font : kGameFonts) {
            const auto face = fonts.openFace(FaceRequest{font.family, font.height});
            int x = 0, y = 0;
            for (char32_t codePoint : western->toUnicode) {
                const auto widths = face->widths(codePoint);
                if (!widths)
                    continue;
                // Starts a new row when the ink and its margin would pass the right edge.
                if (x + widths->b + 2 >= target.width) {
                    x = 0;
                    // The remainder keeps y below 1024 minus the height, so a row of the 50-high
                    // font still ends inside the bitmap.
                    y = (y + font.height + 1) % (target.height - font.height);
                }
                // Subtracting a cancels the glyph's left bearing, so the ink starts at x + 1. With
                // b = 10 the next glyph's x is 13 further on.
                face->draw(codePoint, target, x - widths->a + 1, y);
                x += widths->b + 3;
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RasteriseGameFonts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace platform::text
