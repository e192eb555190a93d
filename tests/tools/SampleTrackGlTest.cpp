// The sample tracks drawn by the world renderer on the real OpenGL device (llvmpipe) from their
// first start location: the lit tube fills the view. The frames are kept as
// "sample-track-<map>-start.ppm", "-middle.ppm" (half a lap on), "-tunnel.ppm", "-fork.ppm" and
// "-jump.ppm" in the test binaries' folder to look at.

#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"
#include "tests/Engine/render/PpmWriter.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/tools/SampleTrackView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>


namespace {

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
    view.Advance(1.0f);  // the map's lights fade in
    OvActor* start = view.FirstStart();
    ASSERT_NE(start, nullptr);
    view.PlaceCamera(start->GetWorldMatrix());

    const std::vector<uint8_t> frame = view.Frame(true);
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
    render_test::WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + "-start.ppm"), frame, kWidth, kHeight);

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
    render_test::WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + "-middle.ppm"), view.Frame(true), kWidth, kHeight);

    // Inside its lit tunnel, a little before a steady lamp, with only the map's own lights.
    for (const auto& entry : view.map->Lights())
        if (const auto* light = dynamic_cast<OvLight*>(entry.value); light && !light->dynamic && !light->textureSwitch)
        {
            OvMatrix before = light->GetWorldMatrix();
            before.SetTranslation(before.Translation() - before.Row(1) * 6.0f - before.Row(2) * 30.0f);
            view.PlaceCamera(before);
            view.lamp->SetPosition(0.0f, 10000.0f, 0.0f);
            render_test::WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + "-tunnel.ppm"), view.Frame(true), kWidth, kHeight);
            break;
        }

    // And the views down the first lane of its first fork, from its third node, and into its
    // first jump, from the node before it.
    for (const auto& [kind, suffix] : {std::pair{PathLinkKind::kFork, "-fork.ppm"}, std::pair{PathLinkKind::kJumpStart, "-jump.ppm"}})
        for (const auto& entry : nodes)
            if (const auto* node = static_cast<OvPathNode*>(entry.value); node->linkKind == kind && node->previous)
            {
                const OvPathNode* from = kind == PathLinkKind::kFork ? node->next->next->next : node->previous;
                view.PlaceCamera(from->GetWorldMatrix());
                render_test::WritePpm(SampleTrackView::BinDir() / ("sample-track-" + name + suffix), view.Frame(true), kWidth, kHeight);
                break;
            }
}

namespace {

uint64_t Brightness(const std::vector<uint8_t>& frame)
{
    uint64_t sum = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        sum += frame[i] + frame[i + 1] + frame[i + 2];
    return sum;
}

}  // namespace

// The test tube's tunnel from its start: baked lamps on the light map, the warning light ahead
// pulsing from bright to dark, and the portal on the far side hiding what lies beyond it.
TEST_F(ConfigFixture, TestTubeTunnelIsLitItsWarningLightPulsesAndItsPortalHides)
{
    constexpr int kWidth = 320, kHeight = 240;
    SampleTrackView view;
    std::string error;
    ASSERT_TRUE(view.Open(kWidth, kHeight, error, "TestTube")) << error;
    ASSERT_NE(view.track->lightMap.texture, nullptr) << "the track carries its baked light map";
    view.Advance(0.5f);

    OvLight* warning = nullptr;
    for (const auto& entry : view.map->AllActors())
        if (auto* light = dynamic_cast<OvLight*>(entry.value); light && light->interpolate && light->keyFrames.size() == 3)
            warning = light;
    ASSERT_NE(warning, nullptr);
    // On the centre line a little before the warning light, looking at it.
    OvMatrix before = warning->GetWorldMatrix();
    before.SetTranslation(before.Translation() - before.Row(1) * 9.0f - before.Row(2) * 25.0f);
    view.PlaceCamera(before);
    view.lamp->SetPosition(0.0f, 10000.0f, 0.0f);  // only the map's own lights

    // Bright early in its first key, nearly dark early in its third.
    auto frameAt = [&](float clock) {
        warning->animationClock = clock - 0.05f;
        view.Advance(0.05f);
        return view.Frame(true);
    };
    const std::vector<uint8_t> bright = frameAt(0.05f), dark = frameAt(0.75f);
    EXPECT_GT(Brightness(bright), Brightness(dark) + Brightness(dark) / 50) << "the warning light pulses";

    // The baked lamps: the same view is darker with the track's light map taken away.
    OvTexture* const lightMap = view.track->lightMap.texture;
    view.track->lightMap.texture = nullptr;
    const std::vector<uint8_t> unlit = view.Frame(true);
    view.track->lightMap.texture = lightMap;
    EXPECT_GT(Brightness(dark), Brightness(unlit) + Brightness(unlit) / 10) << "the light map lights the tunnel";

    // From node 7, looking towards the portal half way round: crates straight ahead beyond it
    // are drawn without portal culling and hidden by the portal with it.
    for (const auto& entry : view.map->PathNodes())
        if (static_cast<OvPathNode*>(entry.value)->pathId == 7)
            view.PlaceCamera(entry.value->GetWorldMatrix());
    for (float ahead : {260.0f, 280.0f, 300.0f})
    {
        auto* crate = new OvActor();
        crate->modelName = "MapEditor.Geometry.Box";
        crate->SetPosition(view.camera.position + view.camera.direction * ahead);
        view.map->AddActor(crate);
    }
    view.Advance(0.05f);  // their bounds follow their places
    view.map->portalCulling = 0;
    view.Frame(false);
    const int32_t withoutPortals = gWorldRenderer.Heap(OvWorldRenderer::kOpaqueList).previousCount;
    view.map->portalCulling = 1;
    view.Frame(false);
    const int32_t withPortals = gWorldRenderer.Heap(OvWorldRenderer::kOpaqueList).previousCount;
    EXPECT_LT(withPortals, withoutPortals) << "the portal hides the crates beyond it";
}

// A craft ahead of the camera in the test tube, its hull mirroring the tube from the reflection
// cube around it: the hull's pixels change with the hull material's dynamic reflection, the
// tube's hardly at all. The frame is kept as "sample-track-TestTube-mirror.ppm".
TEST_F(ConfigFixture, TestTubeCraftHullMirrorsTheTube)
{
    constexpr int kWidth = 320, kHeight = 240;
    SampleTrackView view;
    std::string error;
    ASSERT_TRUE(view.Open(kWidth, kHeight, error, "TestTube")) << error;
    view.Advance(0.5f);
    OvActor* start = view.FirstStart();
    ASSERT_NE(start, nullptr);
    view.PlaceCamera(start->GetWorldMatrix());
    const OvActor* craft = view.AddCraft("Tubers.Models.Kestrel", 8.0f);
    ASSERT_NE(craft, nullptr);
    OvMaterial* hull = gMaterialManager.GetMaterial("Tubers.Materials.KestrelHull", false, false);
    ASSERT_NE(hull, nullptr);
    ASSERT_EQ(hull->dynamicReflection, 1);

    gRenderDevice.reflectionQuality = 4;
    gReflectionRenderer.Shutdown();
    ASSERT_TRUE(gReflectionRenderer.Initialize(4));
    gReflectionRenderer.SetPosition(craft->GetWorldMatrix().Translation());
    gReflectionRenderer.frameCounter = 100;
    const std::vector<uint8_t> mirrored = view.Frame(true);
    hull->dynamicReflection = 0;
    const std::vector<uint8_t> plain = view.Frame(true);
    hull->dynamicReflection = 1;
    gRenderDevice.reflectionQuality = 2;
    ASSERT_EQ(mirrored.size(), size_t(kWidth) * kHeight * 4);
    ASSERT_EQ(plain.size(), mirrored.size());
    render_test::WritePpm(SampleTrackView::BinDir() / "sample-track-TestTube-mirror.ppm", mirrored, kWidth, kHeight);

    int x = 0, y = 0;
    ASSERT_TRUE(view.Project(craft->GetWorldMatrix().Translation(), x, y));
    auto difference = [&](int left, int top, int size) {
        long total = 0;
        for (int row = std::max(0, top); row < std::min(kHeight, top + size); ++row)
            for (int column = std::max(0, left); column < std::min(kWidth, left + size); ++column)
                for (int channel = 0; channel < 3; ++channel)
                {
                    const size_t at = (size_t(row) * kWidth + size_t(column)) * 4 + size_t(channel);
                    total += std::abs(int(mirrored[at]) - int(plain[at]));
                }
        return total;
    };
    // Mean change per channel; the film grain alone moves every pixel a little from frame to frame.
    const double onHull = double(difference(x - 6, y - 6, 12)) / (12 * 12 * 3);
    const double onTube = double(difference(0, 0, 24)) / (24 * 24 * 3);
    EXPECT_GT(onHull, 3.0 * onTube + 6.0) << "the hull mirrors the tube around it; the tube changes by " << onTube;
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleTrackGl, ::testing::Values("TestTube", "Nano Factory (day)", "Corkscrew", "Serpent"));
