// The test tube's projected lights and its glow on the real OpenGL device (llvmpipe): the spot
// projector's grille lands on the wall inside its cone only, the omni projector lights only actors
// that receive projections, and the lamp's glow is added over the view at the lamp and fades once
// a static wall stands between it and the camera. The frames are kept as
// "sample-track-projector-*.ppm" in the test binaries' folder to look at.

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFlareRenderer.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/physics/OvPhysics.h"
#include "tests/Engine/render/PpmWriter.h"
#include "tests/game/race/ConfigFixture.h"
#include "tests/tools/SampleTrackView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kWidth = 320, kHeight = 240;

int Luminance(const std::vector<uint8_t>& frame, int x, int y)
{
    const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
    return frame[i] + frame[i + 1] + frame[i + 2];
}

// Per-pixel brightness gained from `before` to `after` over the pixels `where` picks: the mean
// and the largest gain and loss.
struct Change
{
    double meanGain = 0.0;
    int largestGain = 0;
    int largestLoss = 0;
};

Change Compare(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
               const std::function<bool(int x, int y)>& where)
{
    Change change;
    int64_t total = 0, count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (!where(x, y))
                continue;
            const int gain = Luminance(after, x, y) - Luminance(before, x, y);
            total += gain;
            ++count;
            change.largestGain = std::max(change.largestGain, gain);
            change.largestLoss = std::max(change.largestLoss, -gain);
        }
    change.meanGain = count ? double(total) / double(count) : 0.0;
    return change;
}

class SampleTrackProjectorsGl : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        gRenderDevice.filmGrain = 0;  // its noise changes every frame; the chain is built without it
        ASSERT_TRUE(view.Open(kWidth, kHeight, error, "TestTube")) << error;
        view.Advance(1.0f);  // the map's lights fade in and build their projections
        view.lamp->SetPosition(0.0f, 10000.0f, 0.0f);  // only the map's own lights
    }

    void TearDown() override
    {
        gRenderDevice.shadows = gRenderDevice.flares = gRenderDevice.filmGrain = 1;
        ConfigFixture::TearDown();
    }

    OvLight* FindLight(const std::function<bool(const OvLight&)>& wanted) const
    {
        for (const auto& entry : view.map->Lights())
            if (auto* light = dynamic_cast<OvLight*>(entry.value); light && wanted(*light))
                return light;
        return nullptr;
    }

    // The camera at `eye` looking along `direction`, `fov` wide (vertically).
    void Look(const OvVector3& eye, const OvVector3& direction, const OvVector3& up, float fov)
    {
        view.camera.position = eye;
        view.camera.direction = OvNormalize(direction);
        view.camera.up = up;
        view.camera.fieldOfView = fov;
        view.camera.aspectRatio = float(kWidth) / float(kHeight);
        view.camera.farPlane = 3000.0f;
        view.camera.Update();
        view.Frame(false);  // the camera's move no longer blurs the frames that follow
    }

    void Keep(const char* name, const std::vector<uint8_t>& frame) const
    {
        render_test::WritePpm(SampleTrackView::BinDir() / (std::string("sample-track-projector-") + name + ".ppm"), frame,
                              kWidth, kHeight);
    }

    SampleTrackView view;
    std::string error;
};

}  // namespace

TEST_F(SampleTrackProjectorsGl, SpotProjectorThrowsItsGrilleOnTheWallInsideItsConeOnly)
{
    const OvLight* spot = FindLight([](const OvLight& l) { return l.projector && l.projectorKind == 0; });
    ASSERT_NE(spot, nullptr);
    // From the projector itself, wider than its cone: the cone is the square of the view's
    // middle whose half side is tan(cone / 2), on either axis.
    const OvMatrix& frame = spot->GetWorldMatrix();
    constexpr float kViewFov = 1.4f;
    Look(frame.Translation(), frame.Row(2), frame.Row(1), kViewFov);
    gRenderDevice.flares = 0;

    gRenderDevice.shadows = 0;
    const std::vector<uint8_t> unlit = view.Frame(true);
    gRenderDevice.shadows = 1;
    const std::vector<uint8_t> lit = view.Frame(true);
    Keep("spot-off", unlit);
    Keep("spot-on", lit);

    const float coneTan = std::tan(spot->coneAngle / 2.0f);
    const float halfHeight = std::tan(kViewFov / 2.0f), halfWidth = halfHeight * float(kWidth) / float(kHeight);
    const auto ndc = [](int p, int size) { return std::fabs((float(p) + 0.5f) / float(size) * 2.0f - 1.0f); };
    // Inside: within 80% of the cone's square; outside: beyond 120% of it on either axis.
    const auto inside = [&](int x, int y) {
        return ndc(x, kWidth) * halfWidth < 0.8f * coneTan && ndc(y, kHeight) * halfHeight < 0.8f * coneTan;
    };
    const auto outside = [&](int x, int y) {
        return ndc(x, kWidth) * halfWidth > 1.2f * coneTan || ndc(y, kHeight) * halfHeight > 1.2f * coneTan;
    };
    const Change inCone = Compare(unlit, lit, inside), beyond = Compare(unlit, lit, outside);
    EXPECT_GT(inCone.meanGain, 20.0) << "the projection brightens the wall in its cone";
    EXPECT_GT(inCone.largestGain, 120);
    EXPECT_LE(inCone.largestLoss, 2) << "it only adds light";
    EXPECT_LE(beyond.largestGain, 2) << "nothing outside the cone";
    EXPECT_LE(beyond.largestLoss, 2);

    // The grille's bars stay dark: along the middle row, in the cone, lit pixels alternate with
    // pixels the projection barely touches.
    int litRuns = 0;
    bool wasLit = false;
    for (int x = 0; x < kWidth; ++x)
    {
        if (!inside(x, kHeight / 2))
            continue;
        const bool isLit = Luminance(lit, x, kHeight / 2) - Luminance(unlit, x, kHeight / 2) > 40;
        litRuns += isLit && !wasLit ? 1 : 0;
        wasLit = isLit;
    }
    EXPECT_GE(litRuns, 3) << "separate bright cells between the bars";
}

TEST_F(SampleTrackProjectorsGl, OmniProjectorLightsOnlyActorsThatReceiveProjections)
{
    const OvLight* omni = FindLight([](const OvLight& l) { return l.projector && l.projectorKind == 1; });
    ASSERT_NE(omni, nullptr);
    // A little behind the light and below it, looking along the track past it.
    const OvMatrix& frame = omni->GetWorldMatrix();
    Look(frame.Translation() - frame.Row(2) * 12.0f - frame.Row(1) * 4.0f, frame.Row(2), frame.Row(1), 1.2f);
    gRenderDevice.flares = 0;

    gRenderDevice.shadows = 0;
    const std::vector<uint8_t> unlit = view.Frame(true);
    gRenderDevice.shadows = 1;
    const std::vector<uint8_t> lit = view.Frame(true);
    view.track->renderFlagC = 0;  // the track no longer receives projections
    const std::vector<uint8_t> refused = view.Frame(true);
    view.track->renderFlagC = 1;
    Keep("omni-off", unlit);
    Keep("omni-on", lit);

    const auto all = [](int, int) { return true; };
    const Change onTrack = Compare(unlit, lit, all), offTrack = Compare(unlit, refused, all);
    EXPECT_GT(onTrack.meanGain, 5.0) << "the omni projector lights the receiving wall";
    EXPECT_GT(onTrack.largestGain, 60);
    EXPECT_LE(onTrack.largestLoss, 2);
    EXPECT_LE(offTrack.largestGain, 2) << "an actor that does not receive stays as it was";
    EXPECT_LE(offTrack.largestLoss, 2);
}

namespace {

// A static wall of the level across the way, without a model: only the flare's ray sees it.
class StaticWall : public OvActor
{
public:
    explicit StaticWall(const OvMatrix& frame)
    {
        modelFlag = 0;
        SetLocalMatrix(frame);
        physicModel.physicsType = OvPhysicModel::kStaticBox;
        physicModel.explicitSize = 1;
        physicModel.size[0] = physicModel.size[1] = 20.0f;
        physicModel.size[2] = 0.5f;
        physicModel.group = 0;
    }
};

class SampleTrackGlowGl : public SampleTrackProjectorsGl
{
protected:
    void SetUp() override
    {
        // The flare's occlusion ray is cast through the physics scene the map's actors fill.
        OvPhysics::Shutdown();
        ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
        SampleTrackProjectorsGl::SetUp();
        keptFrameTime = OvTimer::Get().frameTimeF;
        OvTimer::Get().frameTimeF = kStep;
    }

    void TearDown() override
    {
        OvTimer::Get().frameTimeF = keptFrameTime;
        gFlareRenderer.Clear();
        view.map.reset();  // its bodies go before the scene they live in
        OvPhysics::Shutdown();
        SampleTrackProjectorsGl::TearDown();
    }

    static constexpr float kStep = 0.02f;
    float keptFrameTime = 0.0f;
};

}  // namespace

TEST_F(SampleTrackGlowGl, GlowIsAddedAtTheLightAndFadesOnceAStaticWallHidesIt)
{
    OvLight* lamp = FindLight([](const OvLight& l) { return l.textureSwitch && l.textureSetSwitch; });
    ASSERT_NE(lamp, nullptr);
    const OvMatrix& frame = lamp->GetWorldMatrix();
    const OvVector3 light = frame.Translation();
    const OvVector3 eye = light - frame.Row(2) * 30.0f - frame.Row(1) * 6.0f;
    gRenderDevice.shadows = 0;

    // With the lamp up and to the left, its lens-flare chain runs through the middle of the view:
    // the last element (position factor -0.5) lies opposite the lamp, at half its distance.
    {
        Look(eye, frame.Row(2) * 30.0f + frame.Row(1) * 2.0f + frame.Row(0) * 10.0f, frame.Row(1), 1.0f);
        int x = 0, y = 0;
        ASSERT_TRUE(view.Project(light, x, y));
        ASSERT_LT(x, kWidth / 2);
        gRenderDevice.flares = 0;
        const std::vector<uint8_t> plain = view.Frame(true);
        gRenderDevice.flares = 1;
        std::vector<uint8_t> chain;
        for (float t = 0.0f; t < lamp->fadeInTime + 3.0f * kStep; t += kStep)
            chain = view.Frame(true);
        Keep("glow-chain", chain);
        const float sx = (float(x) + 0.5f) / float(kWidth) * 2.0f - 1.0f, sy = 1.0f - (float(y) + 0.5f) / float(kHeight) * 2.0f;
        const OvVector2 last = OvFlareRenderer::ElementCentre(sx, sy, -0.5f, kWidth, kHeight);
        EXPECT_GT(last.x, float(kWidth) / 2.0f);
        const int gain = Luminance(chain, int(last.x), int(last.y)) - Luminance(plain, int(last.x), int(last.y));
        EXPECT_GT(gain, 15) << "the chain's last element";
    }

    // Down the tube towards the lamp, from below and behind it.
    Look(eye, frame.Row(2) * 30.0f + frame.Row(1) * 6.0f, frame.Row(1), 1.0f);
    int lx = 0, ly = 0;
    ASSERT_TRUE(view.Project(light, lx, ly));

    gRenderDevice.flares = 0;
    const std::vector<uint8_t> plain = view.Frame(true);
    gRenderDevice.flares = 1;
    std::vector<uint8_t> glowing;
    for (float t = 0.0f; t < lamp->fadeInTime + 3.0f * kStep; t += kStep)
        glowing = view.Frame(true);  // the glow fades in
    Keep("glow-on", glowing);
    const OvFlareRecord* record = gFlareRenderer.Find(lamp);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->hidden);

    // Additive: brighter at the lamp, never darker anywhere.
    const int atLamp = Luminance(glowing, lx, ly) - Luminance(plain, lx, ly);
    EXPECT_GT(atLamp, 60) << "the glow at the lamp's place on screen";
    const Change whole = Compare(plain, glowing, [](int, int) { return true; });
    EXPECT_LE(whole.largestLoss, 2);
    // Centred on the lamp: the gain a little left of it matches the gain a little right of it.
    const int side = kWidth / 40;
    const int left = Luminance(glowing, lx - side, ly) - Luminance(plain, lx - side, ly);
    const int right = Luminance(glowing, lx + side, ly) - Luminance(plain, lx + side, ly);
    EXPECT_NEAR(left, right, 12 + std::max(left, right) / 4);

    // A wall halfway: the next frame the glow is dimmer, after the fade-out time it is gone.
    OvMatrix wallFrame = frame;
    wallFrame.SetTranslation((light + view.camera.position) * 0.5f);
    auto* wall = new StaticWall(wallFrame);
    view.map->AddActor(wall);
    const std::vector<uint8_t> fading = view.Frame(true);
    Keep("glow-fading", fading);
    record = gFlareRenderer.Find(lamp);
    ASSERT_NE(record, nullptr) << "the record stays while the glow fades";
    EXPECT_TRUE(record->hidden);
    const int fadingGain = Luminance(fading, lx, ly) - Luminance(plain, lx, ly);
    EXPECT_LT(fadingGain, atLamp - 5);
    EXPECT_GT(fadingGain, atLamp / 4);

    std::vector<uint8_t> hidden;
    for (float t = 0.0f; t < lamp->fadeOutTime + 2.0f * kStep; t += kStep)
        hidden = view.Frame(true);
    Keep("glow-hidden", hidden);
    EXPECT_EQ(gFlareRenderer.Find(lamp), nullptr) << "dropped once faded out";
    const Change gone = Compare(plain, hidden, [](int, int) { return true; });
    EXPECT_LE(gone.largestGain, 2);
    EXPECT_LE(gone.largestLoss, 2);
}
