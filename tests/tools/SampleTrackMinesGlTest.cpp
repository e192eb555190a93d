// The sample content's mine models lying in the test tube, drawn by the world renderer on the real
// OpenGL device (llvmpipe): each shows where the camera projects it. The frame is kept as
// "sample-track-mines.ppm" in the test binaries' folder to look at.

#include "tests/Engine/render/PpmWriter.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/tools/SampleTrackView.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 640, kHeight = 480;

constexpr const char* kMines[] = {"ContactMine", "ProximityMine", "StealthMine",  "MotionMine", "HomingMine",
                                  "SingularityMine", "NukeMine", "ElectricMine", "EMPMine", "ForceFieldMine"};

// Pixels that differ between two frames in a square of `half` pixels around (x, y).
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int half)
{
    int changed = 0;
    for (int py = std::max(0, y - half); py < std::min(kHeight, y + half); ++py)
        for (int px = std::max(0, x - half); px < std::min(kWidth, x + half); ++px)
        {
            const size_t i = (size_t(py) * kWidth + size_t(px)) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
            changed += d > 8 ? 1 : 0;
        }
    return changed;
}

TEST_F(ConfigFixture, EveryMineModelShowsInTheTube)
{
    SampleTrackView view;
    std::string error;
    ASSERT_TRUE(view.Open(kWidth, kHeight, error)) << error;
    OvActor* start = view.FirstStart();
    ASSERT_NE(start, nullptr);
    const OvMatrix at = start->GetWorldMatrix();
    view.PlaceCamera(at);
    view.Advance(1.0f);
    const std::vector<uint8_t> plain = view.Frame(true);

    // Two rows of five ahead of the camera, as crafts ahead would have dropped them.
    std::vector<OvActor*> mines;
    for (int i = 0; i < 10; ++i)
    {
        auto* mine = new OvActor;
        mine->modelName = OvString("Weapons.Models.").ConcatText(kMines[i]);
        mine->modelFlag = 1;
        OvMatrix place = at;
        const float across = (float(i % 5) - 2.0f) * 4.0f;
        const float ahead = i < 5 ? 24.0f : 34.0f;
        place.SetTranslation(at.Translation() + at.Row(2) * ahead + at.Row(0) * across + at.Row(1) * 1.0f);
        mine->SetLocalMatrix(place);
        view.map->AddActor(mine);
        ASSERT_NE(mine->model, nullptr) << kMines[i];
        mines.push_back(mine);
    }
    view.Advance(0.1f);
    const std::vector<uint8_t> frame = view.Frame(true);
    ASSERT_EQ(frame.size(), plain.size());
    render_test::WritePpm(SampleTrackView::BinDir() / "sample-track-mines.ppm", frame, kWidth, kHeight);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(kMines[i]);
        int x = 0, y = 0;
        ASSERT_TRUE(view.Project(mines[size_t(i)]->GetWorldPosition(), x, y));
        EXPECT_GT(Changed(plain, frame, x, y, 6), 20) << "at " << x << ", " << y;
    }
}

}  // namespace
