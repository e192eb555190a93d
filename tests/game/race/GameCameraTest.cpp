/*
 * Drives a camera frame by frame behind a bare craft and checks where it stands, which way it
 * looks and how wide it sees. A test writes camera descriptions as ini text, loads them into the
 * shared description table, sets fields on the camera and craft directly, and then runs updates.
 * Several tests set playerJustAssigned before the first update, so that the camera starts from its
 * settled place and exact positions can be expected. The last test does without the fixture and
 * checks the camera configuration in the content directory instead.
 */
#include "game/race/CGameCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "Engine/foundation/OvFileSystem.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvWorld.h"
#include "tests/game/race/TuberTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool IsFinite(const OvVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A camera over a bare craft (no participant, no body) at the origin looking along +z, in the
// straight test tube; the wall check is off unless a test's configuration turns it on.
class GameCameraTest : public TuberWorldFixture
{
protected:
    // The speeds are round numbers that the tests divide by: 45 is the top speed, 60 the top speed
    // under turbo, and an acceleration of 30 gives 0.5 per frame. Race state 4 selects an ordinary
    // chase or reverse camera, while 5 can bring up the finishing one.
    void SetUp() override
    {
        TuberWorldFixture::SetUp();
        craft = std::make_unique<CTuber>();
        craft->maximumSpeed = 45.0f;
        craft->turboMaximumSpeed = 60.0f;
        craft->acceleration = 30.0f;
        craft->cameraFieldOfView = -1.0f;
        camera.frameTime = kDt;
        camera.playerTuber = craft.get();
        camera.raceState = 4;
    }
    void TearDown() override
    {
        // The camera is a fixture member and lives longer than the craft, so its pointer is
        // cleared before the craft is freed.
        camera.playerTuber = nullptr;
        craft.reset();
        TuberWorldFixture::TearDown();
    }

    void Configure(const std::string& text)
    {
        // The text must be in the store before the descriptions are loaded, because the table is
        // filled from the store.
        LoadIni("cameras", text.c_str());
        LoadCameraDescriptions();
    }
    void Frames(int count)
    {
        for (int n = 0; n < count; ++n)
            camera.Update();
    }

    // Declared before the camera because the camera is constructed from it.
    OvViewContext view;
    CGameCamera camera{view};
    std::unique_ptr<CTuber> craft;
};

TEST_F(GameCameraTest, ReadsDescriptionsWithDefaultsAndCapsTheChaseCount)
{
    // Twelve cameras are asked for to hit the cap. Sections count from 1 and the table from 0, so
    // Camera2 is chase[1], with a base distance of sqrt(8 * 8 + 6 * 6) = 10. Camera1 has no
    // section and shows the defaults, 5 back and 1.5 up.
    std::string text = "[Init]\nCount=12\n[Camera2]\nBackDistance=8\nUpDistance=6\nMinFOV=60\nFPS=1\n";
    text += "[ReverseCamera]\nViewDirection=-1\n";
    Configure(text);
    const CameraDescriptionTable& table = CameraDescriptions();
    EXPECT_EQ(table.chaseCount, CameraDescriptionTable::kMaximumChaseCameras);
    EXPECT_FLOAT_EQ(table.chase[0].backDistance, 5.0f);
    EXPECT_FLOAT_EQ(table.chase[0].baseDistance, std::sqrt(5.0f * 5.0f + 1.5f * 1.5f));
    EXPECT_NEAR(table.chase[0].maximumFov, 120.0f * kOvPi / 180.0f, 1e-5f);
    EXPECT_FLOAT_EQ(table.chase[1].baseDistance, 10.0f);
    EXPECT_NEAR(table.chase[1].minimumFov, kOvPi / 3.0f, 1e-5f);
    EXPECT_EQ(table.chase[1].firstPerson, 1);
    EXPECT_FLOAT_EQ(table.reverse.viewDirection, -1.0f);
    EXPECT_FLOAT_EQ(table.finishing.viewDirection, 1.0f);
}

TEST_F(GameCameraTest, ADescriptionNeverLoadedHasTheLoadersFieldsOfView)
{
    // With an empty text Camera1 has no keys, so the loader falls back on its defaults. These have
    // to agree with the member initialisers of the description.
    Configure("");
    const CameraDescription unloaded;
    const CameraDescription loaded = LoadCameraDescription(OvString("Camera1"));
    EXPECT_NEAR(unloaded.minimumFov, loaded.minimumFov, 1e-6f);
    EXPECT_NEAR(unloaded.maximumFov, loaded.maximumFov, 1e-6f);
    EXPECT_NEAR(unloaded.turboFov, loaded.turboFov, 1e-6f);
}

TEST_F(GameCameraTest, SetCameraIgnoresIndicesOutOfRangeAndNextCameraWraps)
{
    Configure("[Init]\nCount=3\n");
    camera.SetCamera(2);
    EXPECT_EQ(camera.currentIndex, 2);
    // With three cameras the valid indices are 0 to 2. The count itself, a larger number and a
    // negative one must leave the selection at 2.
    for (int bad : {5, 3, -1})
    {
        camera.SetCamera(bad);
        EXPECT_EQ(camera.currentIndex, 2) << bad;
    }
    camera.NextCamera();
    EXPECT_EQ(camera.currentIndex, 0);
    camera.NextCamera();
    EXPECT_EQ(camera.currentIndex, 1);
}

TEST_F(GameCameraTest, SelectsFinishingThenReverseThenChaseCamera)
{
    Configure("[Init]\nCount=2\n");
    const CameraDescriptionTable& table = CameraDescriptions();
    struct Case { uint8_t finished; int32_t state; uint8_t quit; uint8_t rear; const CameraDescription* expected; };
    // The first match wins: a finished craft, then state 5 without a quit request, then the rear
    // view, then the selected chase camera. The rear view is on in the first four cases, which
    // shows that finishing beats it and that a quit request in state 5 lets it through again.
    const Case cases[] = {
        {1, 4, 0, 1, &table.finishing}, {0, 5, 0, 1, &table.finishing}, {0, 5, 1, 1, &table.reverse},
        {0, 4, 0, 1, &table.reverse},   {0, 4, 0, 0, &table.chase[1]},
    };
    // Index 1 makes the last case tell the selected chase camera from the first one in the table.
    camera.SetCamera(1);
    for (const Case& c : cases)
    {
        craft->finished = c.finished;
        camera.raceState = c.state;
        camera.quitRequested = c.quit;
        camera.rearViewActive = c.rear;
        camera.SelectDescription();
        EXPECT_EQ(camera.currentDescription, c.expected) << int(c.finished) << c.state << int(c.quit);
    }
}

TEST_F(GameCameraTest, FollowsTheCraftWithLagAndSettlesBehindAndAbove)
{
    Configure("[Init]\nCount=1\n[Camera1]\nMinHitDistance=0\nNoShaking=0\n[Shake]\nCameraShakeVector=0\n");
    camera.playerJustAssigned = 1;
    Frames(1);
    // The defaults of 5 back and 1.5 up, applied to a craft at the origin looking along +z, give
    // (0, 1.5, -5).
    EXPECT_NEAR(camera.position.z, -5.0f, 1e-3f);
    EXPECT_NEAR(camera.position.y, 1.5f, 1e-3f);
    EXPECT_EQ(camera.playerJustAssigned, 0);

    // The craft jumps 10 ahead: the camera trails it and catches up over the following second.
    craft->SetPosition(0.0f, 0.0f, 10.0f);
    Frames(1);
    EXPECT_NEAR(camera.position.z, 5.0f, 1e-3f);  // position follows the craft; the distance is smoothed
    craft->speed = 0.0f;
    // 120 frames are two seconds, enough for the smoothed distance to come back to the base
    // distance.
    Frames(120);
    EXPECT_NEAR(camera.position.z, 5.0f, 1e-2f);
    EXPECT_NEAR(camera.currentDistance, CameraDescriptions().chase[0].baseDistance, 1e-3f);
}

TEST_F(GameCameraTest, TurboKickPushesTheCameraOutNoFurtherThanTheMaximumDistance)
{
    Configure("[Init]\nCount=1\n[Camera1]\nMinHitDistance=0\nAccel=1\nMaxDistance=9\nSpeed=1000\n");
    camera.playerJustAssigned = 1;
    Frames(1);
    const float base = camera.currentDistance;
    // 10 x the per-frame acceleration in one frame: the goal is base + 10, capped at 9.
    craft->speed = 10.0f * craft->acceleration * kDt;
    // The speed rises by 10 * 30 / 60 = 5 in one frame. The goal would be about 5.22 + 10 = 15.22,
    // and Speed=1000 lets the distance reach the cap of 9 within this same frame.
    Frames(1);
    EXPECT_GT(camera.currentDistance, base);
    EXPECT_FLOAT_EQ(camera.currentDistance, 9.0f);
    // A steady speed brings it back.
    Frames(5);
    // The craft still moves at 5 here, so it is the change of speed that pushes the camera out and
    // not the speed itself.
    EXPECT_NEAR(camera.currentDistance, base, 1e-3f);
}

TEST_F(GameCameraTest, FieldOfViewFollowsSpeedFromMinimumToTurbo)
{
    Configure("[Init]\nCount=1\n[Camera1]\nMinHitDistance=0\nMinFOV=80\nMaxFOV=100\nTurboFOV=140\n");
    struct Case { float speed; float degrees; };
    // 52.5 lies halfway between 45 and 60 and gives 120, halfway between 100 and 140. Below the
    // top speed the rise is not linear: a quarter of it, 11.25, already gives half of the widening
    // from 80 to 100.
    for (const Case c : {Case{0.0f, 80.0f}, Case{60.0f, 140.0f}, Case{45.0f, 100.0f}, Case{52.5f, 120.0f}, Case{11.25f, 90.0f}})
    {
        craft->speed = c.speed;
        // Ten seconds of frames let the smoothed angle settle before it is compared.
        Frames(600);
        EXPECT_NEAR(camera.fieldOfView, c.degrees * kOvPi / 180.0f, 1e-3f) << c.speed;
    }
    // These two read what the last case of the loop left behind, 11.25 / 45 = 0.25, so a case
    // added at the end changes the expected values.
    EXPECT_NEAR(craft->speedRatio, 0.25f, 1e-5f);
    EXPECT_NEAR(camera.radialBlurStrength, 0.1f * 0.25f, 1e-5f);
}

TEST_F(GameCameraTest, SwitchingToTheReverseCameraSnapsInOneFrame)
{
    Configure("[Init]\nCount=1\n[Camera1]\nMinHitDistance=0\n[ReverseCamera]\nMinHitDistance=0\nViewDirection=-1\n"
              "[Shake]\nCameraShakeVector=0\n");
    camera.playerJustAssigned = 1;
    Frames(1);
    camera.rearViewActive = 1;
    Frames(1);
    // A view direction of -1 turns the view round and mirrors the offset, so the camera stands 5
    // in front of the craft and looks back. Both changes of camera must be complete after a single
    // frame, without smoothing in between.
    EXPECT_NEAR(camera.direction.z, -1.0f, 1e-3f);
    EXPECT_NEAR(camera.position.z, 5.0f, 1e-3f);
    camera.rearViewActive = 0;
    Frames(1);
    EXPECT_NEAR(camera.direction.z, 1.0f, 1e-3f);
    EXPECT_NEAR(camera.position.z, -5.0f, 1e-3f);
}

TEST_F(GameCameraTest, WallCheckPullsTheCameraInsideTheTube)
{
    // An offset point 20 above a craft in a tube of radius 10.
    Configure("[Init]\nCount=1\n[Camera1]\nBackDistance=5\nUpDistance=20\nMaxDistance=100\nMinHitDistance=1\n");
    Frame();
    camera.playerJustAssigned = 1;
    Frames(1);
    // The camera has to stop about MinHitDistance short of the wall: with a radius of 10 and a
    // distance of 1, between 8.5 and 9.5.
    EXPECT_LT(camera.position.y, kTubeRadius - 0.5f);
    EXPECT_GT(camera.position.y, kTubeRadius - 1.5f);
    EXPECT_TRUE(IsFinite(camera.position));
}

TEST_F(GameCameraTest, OffsetAlongTheCraftAxisAndFirstPersonStayFinite)
{
    // Straight behind the craft (the offset parallel to its forward axis) and on the craft itself.
    for (const char* offsets : {"BackDistance=5\nUpDistance=0\n", "BackDistance=0\nUpDistance=0\n"})
    {
        // A cross product of parallel vectors is zero and a zero offset has no direction, so
        // normalising either could yield values that are not finite. The flag is set again for the
        // second round because the first one has used it up.
        Configure(std::string("[Init]\nCount=1\n[Camera1]\nMinHitDistance=1\n") + offsets);
        camera.playerJustAssigned = 1;
        Frames(3);
        EXPECT_TRUE(IsFinite(camera.position)) << offsets;
        EXPECT_TRUE(IsFinite(camera.direction)) << offsets;
    }
}

TEST_F(GameCameraTest, DirectionTurnsTowardTheCraftsHeadingByTheAngularSpeed)
{
    Configure("[Init]\nCount=1\n[Camera1]\nMinHitDistance=0\nAngularSpeed=6\n[Shake]\nCameraShakeVector=0\n");
    camera.playerJustAssigned = 1;
    Frames(1);
    // The craft turns to +x: each frame closes a tenth of the gap (6 / 60).
    OvMatrix turned;
    // Row 2 is the forward axis, now +x. Row 0 must then be -z to keep the three rows
    // perpendicular and of the same handedness.
    turned.SetRow(0, {0.0f, 0.0f, -1.0f});
    turned.SetRow(1, {0.0f, 1.0f, 0.0f});
    turned.SetRow(2, {1.0f, 0.0f, 0.0f});
    craft->SetRotation(turned);
    Frames(1);
    // After one frame the direction is 0.9 of +z plus 0.1 of +x. Comparing the ratio keeps the
    // check independent of the vector's length.
    EXPECT_NEAR(camera.direction.x / camera.direction.z, 0.1f / 0.9f, 1e-3f);
    Frames(120);
    EXPECT_NEAR(camera.direction.x, 1.0f, 1e-3f);
}

TEST_F(GameCameraTest, CenteredCameraSitsOnThePathAndStoppingCameraStays)
{
    Configure("[Init]\nCount=2\n[Camera1]\nCentered=1\nBackDistance=4\nLookFactor=0\n[Camera2]\nStopping=1\n");
    OvWorld world;
    for (int32_t id = 1; id <= 3; ++id)
    {
        auto* node = new OvPathNode();
        node->pathId = id;
        node->SetPosition(0.0f, 0.0f, 20.0f * static_cast<float>(id - 1));
        world.AddActor(node);
    }
    // Built only after the three nodes, at z = 0, 20 and 40, have been added.
    world.BuildPathNetwork(false);
    craft->world = &world;
    craft->SetPosition(3.0f, 0.0f, 15.0f);
    Frames(1);
    // The craft is 3 off the path at z = 15. The centred camera takes x from the path and stands 4
    // further back, at z = 11.
    EXPECT_NEAR(camera.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera.position.z, 11.0f, 1e-3f);
    EXPECT_NEAR(camera.direction.z, 1.0f, 1e-2f);

    // Index 1 is the stopping camera: the craft moves on to z = 40 while the camera keeps the
    // place it had.
    camera.SetCamera(1);
    craft->SetPosition(3.0f, 0.0f, 40.0f);
    Frames(3);
    EXPECT_NEAR(camera.position.z, 11.0f, 1e-3f);
    // The world is local to this test and the craft is not, so the pointer is cleared before the
    // world goes.
    craft->world = nullptr;
}

TEST_F(GameCameraTest, WithoutACraftOnlyTheMatricesAreRebuilt)
{
    Configure("[Init]\nCount=1\n");
    camera.playerTuber = nullptr;
    camera.position = {1.0f, 2.0f, 3.0f};
    Frames(1);
    // An update without a craft still marks the view as changed and leaves the position alone.
    EXPECT_EQ(camera.viewChanged, 1);
    EXPECT_FLOAT_EQ(camera.position.x, 1.0f);
}

}  // namespace

namespace {

// The shipped configuration writes down every camera field, so none races on a default by a typo.
TEST(GameCameraContentTest, SampleCamerasAreFullyDescribed)
{
    // There is no fixture here, so the test empties the store itself, before loading and again at
    // its end.
    OvConfig::Destroy();
    // The environment variable takes precedence over the source directory fixed at build time.
    const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
    OvFileSystem content(OvString(sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR).ConcatText("/content"));
    OvConfig::LoadFrom(content, OvString("cameras"));
    // The default of 0 makes a missing Count fail the next check.
    const int32_t count = *OvConfig::GetInt(OvString("cameras.Init.Count"), 0);
    EXPECT_GE(count, 1);
    std::vector<std::string> names{"FinishingCamera", "ReverseCamera"};
    for (int32_t n = 1; n <= count; ++n)
        names.push_back("Camera" + std::to_string(n));
    for (const std::string& name : names)
        for (const char* field : {"BackDistance", "UpDistance", "Accel", "MinHitDistance", "MinVisibleDistance",
                                  "ViewDirection", "Speed", "AngularSpeed", "NoShaking", "FPS", "Centered", "Stopping",
                                  "LookFactor", "NoTrail", "MinDistance", "MaxDistance", "MinFOV", "MaxFOV", "TurboFOV",
                                  "MinFOVSpeed", "MaxFOVSpeed", "NoHitCheck"})
        {
            // A record can exist without having been written in the file, so inFile is checked as
            // well as the record.
            const ConfigRecord* record = OvConfig::Find(OvString(("cameras." + name + "." + field).c_str()), false);
            EXPECT_TRUE(record && record->inFile) << name << "." << field;
        }
    LoadCameraDescriptions();
    // The loader caps the chase count, so a Count above the cap fails here.
    EXPECT_EQ(CameraDescriptions().chaseCount, count);
    EXPECT_FLOAT_EQ(CameraDescriptions().reverse.viewDirection, -1.0f);
    OvConfig::Destroy();
}

}  // namespace
