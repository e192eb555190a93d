/*
 * Drives the flare renderer frame by frame with one light and a faked occlusion ray, and checks
 * how the light's record fades in, hides and is dropped. A test changes `blocked` or the light,
 * calls Frame, then looks at the record or, through drawHook, at the sprites that Render hands
 * out. Records carry over between frames, so the order of the Frame calls and their time steps are
 * part of each test. Projection, occluder spheres and the places of the chain's elements are
 * checked directly through static functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvFlareRenderer.h"

namespace
{
// A camera at the origin looking down +z, far plane 1000, and one light straight ahead.
class OvFlareRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera.position = {0.0f, 0.0f, 0.0f};
        camera.direction = {0.0f, 0.0f, 1.0f};
        camera.up = {0.0f, 1.0f, 0.0f};
        camera.SetProjection(0.7853982f, 1.0f, 1000.0f, 1.0f);
        // Comes after the fields are set, here and where a test changes them, so that the camera
        // works with the new values.
        camera.Update();
        // The record is found again by this address; the value of lightId plays no part.
        light.id = &lightId;
        light.position = {0.0f, 0.0f, 100.0f};
        light.hasGlow = true;
        light.fadeInTime = 0.4f;
        light.fadeOutTime = 0.2f;
        // Replaces the ray with a switch: true means that something stands between the eye and the
        // light, wherever they are.
        flares.occlusionRay = [this](const OvVector3&, const OvVector3&, float) { return blocked; };
    }
    void TearDown() override { flares.Clear(); }

    // The light is copied into the list on each call, so a change a test makes to `light` counts
    // from the next frame on.
    void Frame(float dt) { flares.Gather({light}, camera, dt); }
    const OvFlareRecord* Record() const { return flares.Find(&lightId); }

    OvViewContext context;
    OvCamera camera{context};
    OvFlareRenderer flares;
    int lightId = 0;
    OvFlareLight light;
    bool blocked = false;
};

TEST_F(OvFlareRendererTest, OccludedFlareFadesOutOverItsTimeThenIsDropped)
{
    Frame(0.0f);
    Frame(0.5f);  // fully faded in
    ASSERT_NE(Record(), nullptr);
    // The 0.5 s step is longer than the fade-in, and the time stops at its end, 0.4.
    EXPECT_FLOAT_EQ(Record()->visibleTime, 0.4f);

    blocked = true;
    Frame(0.1f);
    ASSERT_NE(Record(), nullptr);
    EXPECT_TRUE(Record()->hidden);
    EXPECT_FLOAT_EQ(Record()->hiddenTime, 0.1f);
    // 0.15 s hidden is still within the 0.2 s fade-out, so the record must remain.
    Frame(0.05f);
    ASSERT_NE(Record(), nullptr);
    Frame(0.06f);  // 0.21 s hidden: past the fade-out time
    EXPECT_EQ(Record(), nullptr);
}

TEST_F(OvFlareRendererTest, ReappearingHalfwayStartsFadeInAtHalf)
{
    Frame(0.0f);
    Frame(1.0f);
    blocked = true;
    Frame(0.1f);  // half of the 0.2 s fade-out
    blocked = false;
    // A step of zero adds no time, so the check sees exactly where the fade-in was taken up: half
    // faded out, 0.5 * 0.4 = 0.2 s. Starting from 0 would make the glow jump to dark.
    Frame(0.0f);
    ASSERT_NE(Record(), nullptr);
    EXPECT_FALSE(Record()->hidden);
    EXPECT_NEAR(Record()->visibleTime, 0.2f, 1e-6f);  // half of the 0.4 s fade-in
}

TEST_F(OvFlareRendererTest, ZeroFadeTimesAreInstantAndNeverNaN)
{
    // Time over duration would be 0 / 0 here, so a fade without length has to count as finished.
    light.fadeInTime = 0.0f;
    light.fadeOutTime = 0.0f;
    std::vector<OvFlareRenderer::Sprite> sprites;
    flares.drawHook = [&](const OvFlareRenderer::Sprite& s) { sprites.push_back(s); };
    Frame(0.0f);
    Frame(0.016f);
    ASSERT_NE(Record(), nullptr);
    EXPECT_FALSE(std::isnan(Record()->visibleTime));
    flares.Render(camera, 800, 600);
    ASSERT_EQ(sprites.size(), 1u);
    // A glow that is fully in is drawn at half alpha, so 127 is the full value here, not a sign of
    // a fade under way.
    EXPECT_EQ(sprites[0].colour >> 24, OvFlareRenderer::AlphaOf(0.5f));  // fully in at once

    blocked = true;
    Frame(0.016f);
    EXPECT_EQ(Record(), nullptr);  // gone at once
}

TEST_F(OvFlareRendererTest, OnScreenDepthTable)
{
    struct Case
    {
        OvVector3 position;
        // Lifts only the limit of the far plane; a light behind the camera stays off screen either
        // way.
        bool infinitelyFar;
        bool onScreen;
    } cases[] = {
        {{0.0f, 0.0f, 100.0f}, false, true},
        {{0.0f, 0.0f, -100.0f}, false, false},   // behind
        {{0.0f, 0.0f, 5000.0f}, false, false},   // beyond the far plane
        {{0.0f, 0.0f, 5000.0f}, true, true},     // a sun stays on screen
        {{0.0f, 0.0f, 1.0e6f}, true, true},
        {{0.0f, 0.0f, -5000.0f}, true, false},   // but not behind
        {{500.0f, 0.0f, 100.0f}, false, false},  // off to the side
    };
    for (const Case& c : cases)
    {
        const OvFlareProjection p = OvFlareRenderer::Project(c.position, c.infinitelyFar, camera);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.position.x << " " << c.position.z << " far " << c.infinitelyFar
                                          << " sz " << p.z;
    }
}

TEST_F(OvFlareRendererTest, OccluderSpheresMeetTheWholeLine)
{
    const OvVector3 eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 100.0f};
    // The line runs on without end through both points. A sphere 1 off the axis with radius 2
    // meets it wherever it lies along it; one 3 off does not.
    EXPECT_TRUE(OvFlareRenderer::LineMeetsSphere(eye, target, {{0.0f, 1.0f, 50.0f}, 2.0f}));
    EXPECT_TRUE(OvFlareRenderer::LineMeetsSphere(eye, target, {{0.0f, 1.0f, -50.0f}, 2.0f}));  // behind the eye
    EXPECT_TRUE(OvFlareRenderer::LineMeetsSphere(eye, target, {{1.0f, 0.0f, 500.0f}, 2.0f}));  // beyond the light
    EXPECT_FALSE(OvFlareRenderer::LineMeetsSphere(eye, target, {{0.0f, 3.0f, 50.0f}, 2.0f}));

    blocked = false;
    // The ray reports a clear view, so only this sphere, behind the eye but on the line, can hide
    // the light.
    flares.AddOccluder({0.0f, 0.0f, -20.0f}, 1.0f);
    Frame(0.0f);
    EXPECT_EQ(Record(), nullptr);  // occluded from the start: no record
    flares.ClearOccluders();
    Frame(0.0f);
    EXPECT_NE(Record(), nullptr);
}

TEST_F(OvFlareRendererTest, ChainElementsLieAlongTheLineThroughTheCentre)
{
    // A light right and up of the centre: factor -0.5 lies opposite at half the distance.
    const OvVector2 glow = OvFlareRenderer::ElementCentre(0.6f, 0.4f, 1.0f, 800, 600);
    const OvVector2 far = OvFlareRenderer::ElementCentre(0.6f, 0.4f, -0.5f, 800, 600);
    // Factor 1 is the light's own place: (0.6 + 1) / 2 * 800 = 640 and, with y turned over, (1 -
    // 0.4) / 2 * 600 = 180.
    EXPECT_FLOAT_EQ(glow.x, 640.0f);
    EXPECT_FLOAT_EQ(glow.y, 180.0f);
    // Measured from the screen centre (400, 300), which puts the second element at (280, 360).
    EXPECT_FLOAT_EQ(far.x - 400.0f, -0.5f * (glow.x - 400.0f));
    EXPECT_FLOAT_EQ(far.y - 300.0f, -0.5f * (glow.y - 300.0f));
}

TEST_F(OvFlareRendererTest, LensFlareDrawsFiveClampedElementsOnlyWhileVisible)
{
    light.hasGlow = false;
    light.hasLensFlare = true;
    light.elementIntensity = 3.0f;  // far above 1: must not wrap into other colour bits
    std::vector<OvFlareRenderer::Sprite> sprites;
    flares.drawHook = [&](const OvFlareRenderer::Sprite& s) { sprites.push_back(s); };
    // No time has passed, yet the elements come out at full strength below: the glow's fade-in
    // does not hold them back.
    Frame(0.0f);
    flares.Render(camera, 800, 600);
    ASSERT_EQ(sprites.size(), 5u);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(sprites[i].colour, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(sprites[i].width, std::round(0.5f * OvFlareRenderer::kSizeFactors[i] * 800.0f));
    }
    // Values below zero are clamped, and the fraction is cut, not rounded: 0.5 * 255 = 127.5 gives
    // 127.
    EXPECT_EQ(OvFlareRenderer::AlphaOf(-1.0f), 0u);
    EXPECT_EQ(OvFlareRenderer::AlphaOf(0.5f), 127u);

    blocked = true;
    Frame(0.0f);
    EXPECT_EQ(Record(), nullptr);  // no glow: a hidden lens flare is dropped at once
    // The record is already gone, so this also covers removing a flare that is not there.
    flares.RemoveFlare(&lightId);
}

TEST_F(OvFlareRendererTest, GlowFollowsTheCameraRollUnlessFixed)
{
    std::vector<OvFlareRenderer::Sprite> sprites;
    flares.drawHook = [&](const OvFlareRenderer::Sprite& s) { sprites.push_back(s); };
    // Rolls the camera by 45 degrees about its line of sight; the next line brings the vector back
    // to length 1.
    camera.up = {1.0f, 1.0f, 0.0f};
    camera.up = camera.up / OvLength(camera.up);
    camera.Update();
    Frame(0.0f);
    Frame(1.0f);
    flares.Render(camera, 800, 600);
    light.glowFixed = true;
    Frame(0.0f);
    flares.Render(camera, 800, 600);
    // The list gathers over both renders: the first sprite is the rolled glow, the second the
    // fixed one.
    ASSERT_EQ(sprites.size(), 2u);
    // An eighth of a turn; fabs leaves its direction open.
    EXPECT_NEAR(std::fabs(sprites[0].angle), 0.7853982f, 1e-4f);
    EXPECT_EQ(sprites[1].angle, 0.0f);
    EXPECT_EQ(sprites[0].colour >> 24, 127u);
}
}  // namespace
