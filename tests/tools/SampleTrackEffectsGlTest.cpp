// The test tube's particle systems and a trail drawn by the world renderer on the real OpenGL
// device (llvmpipe): with the particle switch on, the map's steam and sparks show where the camera
// projects them, and a trail flown down the tube leaves a fading ribbon. The last frame is kept as
// "sample-track-effects.ppm" in the test binaries' folder to look at.

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvTrail.h"
#include "tests/Engine/render/PpmWriter.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/tools/SampleTrackView.h"

#include <gtest/gtest.h>


namespace {

constexpr int kWidth = 640, kHeight = 480;

class SampleTrackEffectsGl : public ConfigFixture
{
protected:
    void TearDown() override
    {
        gRenderDevice.particlesEnabled = 0;
        OvTimer::Get().frameTimeF = 0.0f;
        ConfigFixture::TearDown();
    }

    // Pixels that differ between two frames inside a square of `half` pixels around (x, y).
    static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int half)
    {
        int changed = 0;
        for (int py = std::max(0, y - half); py < std::min(kHeight, y + half); ++py)
            for (int px = std::max(0, x - half); px < std::min(kWidth, x + half); ++px)
            {
                const size_t i = (size_t(py) * kWidth + size_t(px)) * 4;
                changed += std::abs(int(a[i + 1]) - int(b[i + 1])) > 8 ? 1 : 0;
            }
        return changed;
    }

    static void WritePpm(const std::vector<uint8_t>& bgra)
    {
        render_test::WritePpm(SampleTrackView::BinDir() / "sample-track-effects.ppm", bgra, kWidth, kHeight);
    }
};

}  // namespace

TEST_F(SampleTrackEffectsGl, MapParticlesAndAMovingTrailShowWhereProjected)
{
    SampleTrackView view;
    std::string error;
    ASSERT_TRUE(view.Open(kWidth, kHeight, error)) << error;
    OvActor* start = view.FirstStart();
    ASSERT_NE(start, nullptr);
    view.PlaceCamera(start->GetWorldMatrix());
    const std::vector<uint8_t> plain = view.Frame(true);  // the particle switch is off

    std::vector<const OvNewParticleSystem*> systems;
    for (const auto& entry : view.map->AllActors())
        if (const auto* system = dynamic_cast<const OvNewParticleSystem*>(entry.value))
            systems.push_back(system);
    ASSERT_EQ(systems.size(), 2u) << "steam and sparks";

    // A trail flown from the camera down the tube, its ribbon across the tube.
    auto* trail = new OvTrail;
    trail->Setup(gMaterialManager.GetMaterial("Materials.Trails.Tuber", false, false), 0.4f, 0.8f, 1.0f, 1.0f, 0.1f,
                 5, 1.5f, 1.0f, 0.1f);
    const OvMatrix& at = start->GetWorldMatrix();
    trail->SetLocalMatrix(at);
    view.map->AddActor(trail);
    ASSERT_NE(trail->material, nullptr);

    gRenderDevice.particlesEnabled = 1;
    OvTimer::Get().frameTimeF = 1.0f / 30.0f;
    std::vector<uint8_t> frame;
    for (int i = 0; i < 60; ++i)
    {
        OvMatrix place = at;
        place.SetTranslation(at.Translation() + at.Row(2) * (8.0f + 0.5f * float(i)) - at.Row(1) * 1.0f);
        trail->SetLocalMatrix(place);
        view.map->Update();
        frame = view.Frame(i == 59);
    }
    ASSERT_EQ(frame.size(), plain.size());
    WritePpm(frame);

    for (const OvNewParticleSystem* system : systems)
    {
        SCOPED_TRACE(system->name.Text());
        EXPECT_GT(system->particleCount, 0);
        int x = 0, y = 0;
        if (!view.Project(system->GetWorldPosition(), x, y))
            continue;  // emitting out of view: its particles may still be seen, but not tested here
        EXPECT_GT(Changed(plain, frame, x, y, 40), 6) << "small and far: the sparks cover a few pixels";
    }
    ASSERT_GT(trail->liveQuads, 10);
    const OvTrailVertex& middle = trail->vertices[size_t(trail->liveVertices / 2)];
    int x = 0, y = 0;
    ASSERT_TRUE(view.Project({middle.position[0], middle.position[1], middle.position[2]}, x, y));
    EXPECT_GT(Changed(plain, frame, x, y, 6), 10) << "the ribbon at " << x << ", " << y;
}
