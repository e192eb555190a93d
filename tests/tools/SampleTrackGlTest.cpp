// The sample tracks drawn by the world renderer on the real OpenGL device (llvmpipe) from their
// first start location: the lit tube fills the view. The frames are kept as
// "sample-track-<map>-start.ppm" and "-middle.ppm" (half a lap on) in the test binaries' folder
// to look at.

#include "Engine/world/OvPathNode.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/tools/SampleTrackView.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void WritePpm(const std::filesystem::path& path, const std::vector<uint8_t>& bgra, int width, int height)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
    {
        const char rgb[3] = {char(bgra[i + 2]), char(bgra[i + 1]), char(bgra[i])};
        out.write(rgb, 3);
    }
}

class SampleTrackGl : public ConfigFixture, public ::testing::WithParamInterface<const char*>
{
};

}  // namespace

TEST_P(SampleTrackGl, TrackDrawnFromTheFirstStartLocationFillsTheView)
{
    constexpr int kWidth = 1024, kHeight = 768;
    const std::string name = GetParam();
    SampleTrackView view;
    std::string error;
    ASSERT_TRUE(view.Open(kWidth, kHeight, error, name)) << error;
    OvActor* start = view.FirstStart();
    ASSERT_NE(start, nullptr);
    view.PlaceCamera(start->GetWorldMatrix());

    const std::vector<uint8_t> frame = view.Frame(true);
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
    WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + "-start.ppm"), frame, kWidth, kHeight);

    // The camera is inside the tube: nearly every pixel shows its wall, bright near the lamp.
    size_t drawn = 0, bright = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
    {
        drawn += (frame[i] | frame[i + 1] | frame[i + 2]) != 0 ? 1 : 0;
        bright += frame[i + 1] > 160 ? 1 : 0;
    }
    EXPECT_GT(drawn, size_t(kWidth) * kHeight * 9 / 10) << "pixels drawn: " << drawn;
    EXPECT_GT(bright, size_t(kWidth) * kHeight / 20) << "lit pixels: " << bright;

    // Half a lap on, the view down the tube is kept too, to look at.
    const OvActorMap& nodes = view.map->PathNodes();
    const OvPathNode* half = nullptr;
    for (const auto& entry : nodes)
        if (static_cast<OvPathNode*>(entry.value)->pathId == nodes.Count() / 2)
            half = static_cast<OvPathNode*>(entry.value);
    ASSERT_NE(half, nullptr);
    view.PlaceCamera(half->GetWorldMatrix());
    WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + "-middle.ppm"), view.Frame(true), kWidth, kHeight);
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleTrackGl, ::testing::Values("TestTube", "Nano Factory (day)", "Corkscrew", "Serpent"));
