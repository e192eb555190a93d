#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CTuber.h"

namespace
{
// The least fader: covers the screen over 1 / speed seconds, runs the callback, clears over as
// long again. Advanced before the phase, as the game tick advances the real one.
struct TestFader
{
    void Start(void (*newCallback)(), float newSpeed)
    {
        callback = newCallback;
        speed = newSpeed;
        cover = 0.0f;
        covering = active = true;
    }
    void Update(float dt)
    {
        if (!active)
            return;
        if (covering)
        {
            cover += dt * speed;
            if (cover < 1.0f)
                return;
            cover = 1.0f;
            covering = false;
            void (*run)() = callback;
            callback = nullptr;
            if (run)
                run();
            return;
        }
        cover -= dt * speed;
        if (cover <= 0.0f)
            cover = 0.0f, active = false;
    }
    bool IsActive() const { return active; }
    float Cover() const { return cover; }
    void Reset() { *this = TestFader{}; }

    void (*callback)() = nullptr;
    float speed = 2.0f;
    float cover = 0.0f;
    bool active = false;
    bool covering = false;
};

// A race phase with no map, driven frame by frame with a fixed frame time.
class PlayGamePhaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        phase.hooks = {};
        phase.world = nullptr;
        phase.setup = nullptr;
        phase.hooks.showCountdown = [this](int32_t step) { steps.push_back(step); };
        phase.hooks.leaveRace = [this] { ++leaves; };
        phase.hooks.startFade = [this](void (*callback)(), float speed, float, float, float, float) {
            fader.Start(callback, speed);
        };
        phase.hooks.fadeActive = [this] { return fader.IsActive(); };
        phase.Start();
    }
    void TearDown() override
    {
        phase.End();
        phase.hooks = {};
        OvTimer::Get().frameTimeF = 0.0f;
    }
    void Frame(float dt)
    {
        OvTimer::Get().frameTimeF = dt;
        fader.Update(dt);
        phase.Update();
    }
    // Runs frames of dt until the state is reached; the seconds it took, or -1.
    float RunUntil(int32_t state, float dt = 0.01f, float limit = 30.0f)
    {
        float t = 0.0f;
        while (phase.state != state && t < limit)
        {
            Frame(dt);
            t += dt;
        }
        return phase.state == state ? t : -1.0f;
    }

    CPlayGamePhase& phase = CPlayGamePhase::Get();
    TestFader fader;
    std::vector<int32_t> steps;
    int leaves = 0;
    int music = 0;
};

TEST_F(PlayGamePhaseTest, StartAndEndSwitchPhysicsAndFrameLimit)
{
    EXPECT_EQ(OvEngine::Get().physicsEnabled, 1);
    EXPECT_DOUBLE_EQ(OvTimer::Get().minFrameTime, 0.0125f);
    EXPECT_EQ(phase.state, RaceState::kIntroWait);
    EXPECT_EQ(phase.timeTrialLap, -10);
    phase.End();
    EXPECT_EQ(OvEngine::Get().physicsEnabled, 0);
    EXPECT_DOUBLE_EQ(OvTimer::Get().minFrameTime, 0.0);
    phase.Start();
}

// The crafts carry no light map: the map's ambient light is what shows their faces turned away
// from their lamps, so a race start hands the map header's ambient and fog to the renderer.
TEST_F(PlayGamePhaseTest, ARaceStartGivesTheRendererTheMapsAmbientLightAndFog)
{
    phase.End();
    auto* map = new CGameMap();  // the race owns its map and deletes it at its end
    map->header.ambientColor = {0.5f, 0.45f, 0.4f, 1.0f};
    map->header.fogOn = 1;
    map->header.fogStart = 800.0f;
    map->header.fogEnd = 3000.0f;
    map->header.fogMaximum = 0.5f;
    map->header.fogColor = {0.85f, 0.7f, 0.55f, 1.0f};
    gRenderDevice.SetAmbientColor(0.0f, 0.0f, 0.0f, 0.0f);  // as the video options leave it
    phase.world = map;
    phase.Start();
    EXPECT_FLOAT_EQ(gRenderDevice.ambientColor[0], 0.5f);
    EXPECT_FLOAT_EQ(gRenderDevice.ambientColor[2], 0.4f);
    EXPECT_EQ(gRenderDevice.fogEnabled, 1);
    EXPECT_FLOAT_EQ(gRenderDevice.fogStart, 800.0f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogMax, 0.5f);
    EXPECT_FLOAT_EQ(gRenderDevice.fogColor[1], 0.7f);
    phase.End();
    EXPECT_EQ(phase.world, nullptr);
    gRenderDevice.SetFog(false, gRenderDevice.fogColor, 0.0f, 0.0f, 0.0f, 0.0f);
    phase.Start();
}

TEST_F(PlayGamePhaseTest, TimelineWithoutPreviewCamerasReachesRacingAtItsTimes)
{
    // Intro 3 s, the fade's covering half 0.5 s (no cameras: previews done), its clearing half
    // 0.5 s while state 1 waits, 1 s before the countdown, GO 1.8 s into it.
    const float dt = 0.005f;
    EXPECT_NEAR(RunUntil(RaceState::kPreviewCameras, dt), 3.0f, 0.011f);
    EXPECT_TRUE(fader.IsActive());
    EXPECT_NEAR(RunUntil(RaceState::kPreCountdown, dt), 1.0f, 0.011f);
    EXPECT_TRUE(phase.previewsDone);
    EXPECT_FALSE(fader.IsActive());
    EXPECT_NEAR(RunUntil(RaceState::kCountdown, dt), 1.0f, 0.011f);
    EXPECT_NEAR(RunUntil(RaceState::kRacing, dt), 1.8f, 0.011f);
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3}));
    Frame(0.25f);
    EXPECT_NEAR(phase.raceClock, 0.25f, 1e-5f);
}

TEST_F(PlayGamePhaseTest, CountdownShowsOneStepPerFrame)
{
    phase.state = RaceState::kCountdown;
    phase.countdownStep = 0;
    phase.countdownTimer = 0.0f;
    Frame(5.0f);  // far past every step time
    EXPECT_EQ(steps.size(), 1u);
    Frame(0.0f);
    Frame(0.0f);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(phase.state, RaceState::kCountdown);
    Frame(0.0f);
    EXPECT_EQ(phase.state, RaceState::kRacing);
}

TEST_F(PlayGamePhaseTest, FadesAreHalfASecondToBlackAndWithoutAFaderTheChangeIsImmediate)
{
    phase.hooks.startFade = [](void (*)(), float speed, float red, float green, float blue, float alpha) {
        EXPECT_FLOAT_EQ(speed, 2.0f);
        EXPECT_EQ((std::vector<float>{red, green, blue, alpha}), (std::vector<float>{0, 0, 0, 1}));
    };
    phase.QuitRace();
    EXPECT_EQ(leaves, 0);
    phase.Start();
    phase.hooks.startFade = nullptr;
    phase.QuitRace();
    EXPECT_EQ(leaves, 1);
}

TEST_F(PlayGamePhaseTest, PreviewCamerasShowInTurnAndAPressSkipsOnlyWhileOneShows)
{
    const char* ini = "[PreviewTest]\nPreviewCamera1=1,2,3,0,0,0,1\nPreviewCamera3=4,5,6,0,0,0,1,9\n";
    OvConfig::LoadText("Maps", ini, static_cast<int32_t>(std::strlen(ini)));
    phase.hooks.startRaceMusic = [this] { ++music; };
    static CRaceSetup setup;
    setup.mapName = "PreviewTest";
    phase.setup = &setup;
    RunUntil(RaceState::kPreviewCameras);
    // A press held through the fade skips nothing while the fader is active.
    OvInput::Get().pendingEvents = 1;
    while ((fader.IsActive() && fader.Cover() > 0.05f) || !phase.previewShowing)
        Frame(0.01f);
    OvInput::Get().pendingEvents = 0;
    while (fader.IsActive())
        Frame(0.01f);
    EXPECT_EQ(phase.previewIndex, 1);
    EXPECT_TRUE(phase.previewShowing);
    EXPECT_FLOAT_EQ(phase.previewPosition.x, 1.0f);
    EXPECT_EQ(music, 0);
    // After the preview time the next configured camera (3) follows.
    for (int i = 0; i < 260 && phase.previewIndex == 1; ++i)
        Frame(0.01f);
    EXPECT_EQ(phase.previewIndex, 3);
    EXPECT_FLOAT_EQ(phase.previewFocus[0], 9.0f);
    EXPECT_FLOAT_EQ(phase.previewFocus[1], 200.0f);
    while (fader.IsActive())
        Frame(0.01f);
    OvInput::Get().pendingEvents = 1;
    Frame(0.01f);
    OvInput::Get().pendingEvents = 0;
    EXPECT_NEAR(RunUntil(RaceState::kPreCountdown), 1.0f, 0.03f);
    EXPECT_EQ(phase.previewIndex, 3);
    EXPECT_EQ(music, 1);  // when the tour ends, once
    phase.setup = nullptr;
}

TEST_F(PlayGamePhaseTest, PausedPhaseOnlyUpdatesTheCameraAndResumesItsState)
{
    std::vector<std::string> calls;
    auto record = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    phase.hooks.mapInput = record("input");
    phase.hooks.advanceSafetyLock = record("lock");
    phase.hooks.drainExplosions = record("explosions");
    phase.hooks.fireWeapons = record("fire");
    phase.hooks.evaluateCheckpoints = record("checkpoints");
    phase.hooks.repulseCrafts = record("repulsion");
    phase.hooks.updateEffects = record("effects");
    phase.hooks.runRules = record("rules");
    phase.hooks.updateHud = record("hud");

    phase.state = RaceState::kRacing;
    Frame(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "rules", "lock", "explosions", "fire",
                                               "checkpoints", "repulsion", "effects", "hud"}));
    EXPECT_EQ(OvEngine::Get().physicsPaused, 0);

    calls.clear();
    phase.savedState = phase.state;
    phase.state = RaceState::kPaused;
    const float clock = phase.raceClock;
    Frame(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "lock"}));
    EXPECT_EQ(phase.camera.raceState, RaceState::kPaused);  // the camera still updates
    EXPECT_EQ(OvEngine::Get().physicsPaused, 1);
    EXPECT_FLOAT_EQ(phase.raceClock, clock);
    phase.state = phase.savedState;
    Frame(0.5f);
    EXPECT_EQ(OvEngine::Get().physicsPaused, 0);
    EXPECT_FLOAT_EQ(phase.raceClock, clock + 0.5f);
}

TEST_F(PlayGamePhaseTest, EscapeEndsTheRaceOnlyFromThePreCountdownOn)
{
    struct Case
    {
        int32_t state;
        bool ends;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{4, true}, Case{5, true}})
    {
        SCOPED_TRACE(c.state);
        phase.Start();
        leaves = 0;
        phase.state = c.state;
        phase.previewsDone = c.state == 1 ? 0 : 1;
        fader.Reset();
        OvInput::Get().keyboardEvent[1] = 1;
        OvInput::Get().pendingEvents = 1;
        Frame(0.0f);
        OvInput::Get().keyboardEvent[1] = 0;
        OvInput::Get().pendingEvents = 0;
        EXPECT_EQ(phase.done != 0, c.ends);
        for (int i = 0; i < 60; ++i)
            Frame(0.01f);
        EXPECT_EQ(leaves, c.ends ? 1 : 0);
    }
}

TEST_F(PlayGamePhaseTest, FinalizationLeavesTheRaceOnceAfterItsTime)
{
    phase.state = RaceState::kFinalisation;
    for (int i = 0; i < 699; ++i)
        Frame(0.01f);
    EXPECT_FALSE(phase.done);
    for (int i = 0; i < 5; ++i)
        Frame(0.01f);
    EXPECT_TRUE(phase.done);
    for (int i = 0; i < 100; ++i)
        Frame(0.01f);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(phase.state, RaceState::kFinalisation);
}
TEST_F(PlayGamePhaseTest, CameraKeysChangeReverseAndPickChaseCameras)
{
    // No participants: the race rules would end the race in its first frame.
    phase.hooks.runRules = [] {};
    const char* ini = "[Init]\nCount=3\n[Camera1]\nNoHitCheck=1\n[Camera2]\nNoHitCheck=1\n[Camera3]\nNoHitCheck=1\n"
                      "[ReverseCamera]\nViewDirection=-1\nNoHitCheck=1\n";
    OvConfig::LoadText("cameras", ini, static_cast<int32_t>(std::strlen(ini)));
    LoadCameraDescriptions();
    CTuber craft;
    phase.playerTuber = &craft;
    phase.state = RaceState::kRacing;
    phase.hooks.cameraKeys = [] { return CRaceCameraKeys{47, 19}; };  // change camera rebound to V
    OvInput& input = OvInput::Get();
    auto press = [&](int32_t key) {
        input.keyboardEvent[key] = 1;
        input.pendingEvents = 1;
        Frame(0.01f);
        input.keyboardEvent[key] = 0;
        input.pendingEvents = 0;
        return phase.camera.currentIndex;
    };
    EXPECT_EQ(press(46), 0);  // C no longer changes the camera
    EXPECT_EQ(press(47), 1);
    EXPECT_EQ(press(4), 2);   // key 3: the third chase camera
    EXPECT_EQ(press(11), 2);  // key 0 asks for camera 10 of 3: nothing
    input.shiftDown = 1;
    EXPECT_EQ(press(2), 2);   // Shift+1 is not a camera key
    input.shiftDown = 0;
    EXPECT_EQ(press(47), 0);  // wraps
    EXPECT_EQ(press(3), 1);

    const CameraDescriptionTable& table = CameraDescriptions();
    input.keyboardNow[19] = 1;
    Frame(0.01f);
    EXPECT_EQ(phase.rearView, 1);
    EXPECT_EQ(phase.camera.currentDescription, &table.reverse);
    input.keyboardNow[19] = 0;
    Frame(0.01f);
    EXPECT_EQ(phase.camera.currentDescription, &table.chase[1]);

    // Without a player craft the number keys do nothing.
    phase.playerTuber = nullptr;
    EXPECT_EQ(press(2), 1);
    OvConfig::Destroy();
}
TEST_F(PlayGamePhaseTest, FinalizationShowsTheFinishingCameraUnlessTheRaceWasQuit)
{
    // No participants: the race rules would end the race in its first frame.
    phase.hooks.runRules = [] {};
    const char* ini = "[Init]\nCount=2\n[Camera1]\nNoHitCheck=1\n[FinishingCamera]\nNoHitCheck=1\n";
    OvConfig::LoadText("cameras", ini, static_cast<int32_t>(std::strlen(ini)));
    LoadCameraDescriptions();
    CTuber craft;
    phase.playerTuber = &craft;
    const CameraDescriptionTable& table = CameraDescriptions();
    phase.state = RaceState::kRacing;
    Frame(0.01f);
    EXPECT_EQ(phase.camera.currentDescription, &table.chase[0]);
    phase.state = RaceState::kFinalisation;
    Frame(0.01f);
    EXPECT_EQ(phase.camera.currentDescription, &table.finishing);
    phase.QuitRace();
    Frame(0.01f);
    EXPECT_EQ(phase.camera.currentDescription, &table.chase[0]);
    phase.playerTuber = nullptr;
    OvConfig::Destroy();
}
}  // namespace
