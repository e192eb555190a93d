// AI races back to back in one process: the game's own application, phases and renderer with six
// AI crafts on each sample track in each race type, weapons on. In every race a display-mode change
// and a lost and regained focus; a mode change on each loading screen and in the main menu after
// each race. Prints a line of figures per race and a summary that tests/soak/run.sh collects.
// $KORV_SOAK_RACES, $KORV_SOAK_FRAMES and $KORV_SOAK_SECONDS set the length (the normal test run:
// one race of a few frames).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/app/CGameApplication.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CStartPhases.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuberServices.h"
#include "platform/system/System.h"

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

int EnvironmentNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

int64_t StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::string(key).size());
    return 0;
}

std::vector<std::string> SampleTracks()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(KORV_SOAK_SOURCE_DIR) / "content/Maps/Tracks", error))
        if (entry.path().extension() == ".track")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void EndAllPhases()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    for (int32_t round = 0; round < 8 && (phases.PendingRequests() > 0 || phases.Depth() > 0); ++round)
    {
        phases.ProcessRequests();
        phases.EndAll();
    }
}

constexpr int32_t kRaceTypes = 3;  // standard, time trial, last one

// The system's own focus message, as another program taking the keyboard sends it: the test drives
// the real window layer, so the fault comes in where the player's would.
void SendFocus(bool gained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

void SendKey(SDL_Scancode key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
}

bool AnyKeyRead()
{
    const OvInput& input = OvInput::Get();
    return std::any_of(std::begin(input.keyboardNow), std::end(input.keyboardNow), [](uint8_t key) { return key != 0; });
}

// The mode the options chose, or the other of two sizes: each change really resizes the targets.
bool ChangeSize(int32_t& width, int32_t& height)
{
    width = width == 640 ? 800 : 640;
    height = height == 480 ? 600 : 480;
    return gRenderDevice.ChangeMode(width, height, 0, 0, false, 1);
}

class RaceSoakTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        platform::system::SetWorkingFolder(platform::system::ExecutableFolder());
        char pattern[] = "/tmp/korv-soak-race-XXXXXX";
        if (mkdtemp(pattern))
            documents = pattern;
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        COptionsSettings& settings = COptionsSettings::Get();
        settings.width = 640;
        settings.height = 480;
        settings.vsync = 0;
        settings.Save();
        CGameApplication& application = CGameApplication::Get();
        application.windowedPlay = true;
        started = application.Initialize(2);
        if (!started)
            return;
        OvEngine::Get().tickCallback = &EngineTickCallback;
        OvPhaseManager::Get().ProcessRequests();
        EndAllPhases();
    }
    static void TearDownTestSuite()
    {
        CGameApplication::Get().Shutdown(2);
        std::error_code error;
        fs::remove_all(documents, error);
    }

    // Loads the race set up in gRaceSetup behind its loading screen and runs it to its start;
    // `onLoadingFrame` runs before each loading frame and may fail the start.
    template <typename OnLoadingFrame>
    static ::testing::AssertionResult StartRace(OnLoadingFrame onLoadingFrame)
    {
        CGameApplication& application = CGameApplication::Get();
        OvPhaseManager& phases = OvPhaseManager::Get();
        CLoadMapPhase& loading = CLoadMapPhase::Get();
        CPlayGamePhase& race = CPlayGamePhase::Get();
        phases.Request(&loading, PhaseRequestPush);
        phases.ProcessRequests();
        for (int32_t frame = 0;
             frame < 100000 && phases.Top() == &loading && loading.state != CLoadMapPhase::StateWaitingForKey; ++frame)
        {
            if (!onLoadingFrame(frame))
                return ::testing::AssertionFailure() << "mode change on the loading screen";
            application.RunFrame();
        }
        if (loading.state != CLoadMapPhase::StateWaitingForKey)
            return ::testing::AssertionFailure() << "the map did not load";
        loading.state = CLoadMapPhase::StateRaceRequested;
        phases.Request(&race, PhaseRequestSwitch);
        phases.ProcessRequests();
        for (int32_t frame = 0; frame < 20000 && race.state != RaceState::kRacing; ++frame)
        {
            if (race.state == RaceState::kPreviewCameras && !race.previewsDone)
                race.SkipPreviewCameras();
            OvTimer::Get().minFrameTime = 0.0;
            application.RunFrame();
        }
        if (race.state != RaceState::kRacing)
            return ::testing::AssertionFailure() << "the race never started";
        return ::testing::AssertionSuccess();
    }

    // The main menu above its background.
    static void ShowMainMenu()
    {
        OvPhaseManager& phases = OvPhaseManager::Get();
        phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestPush);
        phases.ProcessRequests();
    }

    static inline bool started = false;
    static inline std::string documents;
};

TEST_F(RaceSoakTest, AIRacesBackToBackWithModeChanges)
{
    ASSERT_TRUE(started) << "the game did not start";
    const std::vector<std::string> tracks = SampleTracks();
    ASSERT_FALSE(tracks.empty());
    const int races = EnvironmentNumber("KORV_SOAK_RACES", 1);
    const int framesPerRace = EnvironmentNumber("KORV_SOAK_FRAMES", 20);
    // With a time budget, no race starts after it has run out.
    const int seconds = EnvironmentNumber("KORV_SOAK_SECONDS", 0);
    const Clock::time_point soakStart = Clock::now();

    CGameApplication& application = CGameApplication::Get();
    CPlayGamePhase& race = CPlayGamePhase::Get();
    OvPhaseManager& phases = OvPhaseManager::Get();
    int32_t width = 640, height = 480;
    std::vector<double> frameMs;
    std::vector<int64_t> residentAfter;
    int64_t frames = 0;
    int completed = 0;
    for (int index = 0; index < races; ++index)
    {
        if (seconds > 0 && Clock::now() - soakStart > std::chrono::seconds(seconds))
            break;
        // Every race type on one track, then the next track: 3 x tracks races cover them all.
        const std::string& track = tracks[size_t(index / kRaceTypes) % tracks.size()];
        ASSERT_TRUE(CLoadMenuPhase::PrepareRace(OvString(track.c_str()))) << track;
        gRaceSetup.raceType = index % kRaceTypes;
        gRaceSetup.weapons = 1;
        CRaceParticipant* lead = gRaceSetup.GetParticipant(0);
        gRaceSetup.SetParticipant(0, ParticipantAIMedium, lead->shipName, lead->team);

        bool changedOnScreen = false;
        // A mode change on the loading screen, with its fonts and bar drawn the frame after.
        ASSERT_TRUE(StartRace([&](int32_t frame) {
            if (frame == 2 && !changedOnScreen)
            {
                changedOnScreen = true;
                return ChangeSize(width, height);
            }
            return true;
        })) << track;
        for (int32_t frame = 0; frame < framesPerRace; ++frame)
        {
            if (frame == framesPerRace / 2)
            {
                ASSERT_TRUE(ChangeSize(width, height)) << track << ": mode change mid-race";
            }
            // Focus lost for a few frames with a key held meanwhile: muted, nothing read; then back.
            const int32_t lost = framesPerRace / 4;
            if (frame == lost)
                SendFocus(false);
            if (frame == lost + 1)
                SendKey(SDL_SCANCODE_A, true);
            if (frame > lost + 1 && frame < lost + 4)
            {
                EXPECT_FALSE(platform::system::HasInputFocus()) << track;
                EXPECT_TRUE(OvAudioDevice::Instance().AreEffectsMuted()) << track << ": sound not muted unfocused";
                EXPECT_FALSE(AnyKeyRead()) << track << ": input read while unfocused";
            }
            if (frame == lost + 4)
            {
                SendKey(SDL_SCANCODE_A, false);
                SendFocus(true);
            }
            if (frame == lost + 6)
            {
                EXPECT_TRUE(platform::system::HasInputFocus()) << track;
                EXPECT_FALSE(OvAudioDevice::Instance().AreEffectsMuted()) << track << ": sound still muted";
            }
            OvTimer::Get().minFrameTime = 0.0;
            const Clock::time_point start = Clock::now();
            application.RunFrame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++frames;
            ASSERT_EQ(phases.Top(), &race) << track << ": the race ended at frame " << frame;
        }
        EndAllPhases();
        ++completed;

        // Between races the main menu, above its background, with a mode change while it shows.
        ShowMainMenu();
        for (int32_t frame = 0; frame < 8; ++frame)
        {
            if (frame == 3)
            {
                ASSERT_TRUE(ChangeSize(width, height)) << "mode change in the main menu";
            }
            application.RunFrame();
            ASSERT_EQ(phases.Top(), &CMainMenuPhase::Get()) << "the main menu ended at frame " << frame;
        }
        EndAllPhases();
        residentAfter.push_back(StatusKilobytes("VmRSS:"));
        // The device's objects beside the memory, to tell a leak of ours from the driver's.
        const platform::gpu::LiveObjects objects = gRenderDevice.GetDevice()->CountLiveObjects();
        std::printf("soak: race %d %s type %d frames %d textures %d (%zu kB) surfaces %d framebuffers %d programs %d "
                    "buffers %d rss %lld kB\n",
                    index + 1, track.c_str(), index % kRaceTypes, framesPerRace, objects.textures,
                    objects.textureBytes / 1024, objects.surfaces, objects.framebuffers, objects.programs,
                    objects.buffers, (long long)residentAfter.back());
        std::fflush(stdout);
    }

    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double fraction) {
        return frameMs.empty() ? 0.0 : frameMs[std::min(frameMs.size() - 1, size_t(fraction * double(frameMs.size())))];
    };
    std::printf("soak: races %d frames %lld peak_rss_kb %lld final_rss_kb %lld frame_ms_median %.2f p99 %.2f max %.2f\n",
                completed, (long long)frames, (long long)StatusKilobytes("VmHWM:"), (long long)(residentAfter.empty() ? 0 : residentAfter.back()),
                at(0.5), at(0.99), frameMs.empty() ? 0.0 : frameMs.back());
    // Memory must level off: after race 100 and later no more than a stated margin above race 50.
    constexpr int64_t kGrowthMarginKb = 64 * 1024;
    for (size_t later = 99; later < residentAfter.size(); ++later)
        EXPECT_LE(residentAfter[later] - residentAfter[49], kGrowthMarginKb) << "after race " << later + 1;
}

// What a mode change makes (font atlases, the post chain's targets, the reflection cube, depth
// surfaces, framebuffers) it gives back at the next one: after a few changes there and back the
// device holds what it held after the first, in a race and in the main menu. The first pair lets
// what a frame makes once (programs compiled on first use) come in before the counting starts.
TEST_F(RaceSoakTest, ModeChangesGiveBackWhatTheyMake)
{
    ASSERT_TRUE(started) << "the game did not start";
    const std::vector<std::string> tracks = SampleTracks();
    ASSERT_FALSE(tracks.empty());
    CGameApplication& application = CGameApplication::Get();
    platform::gpu::Device* device = gRenderDevice.GetDevice();
    ASSERT_NE(device, nullptr);
    int32_t width = 640, height = 480;
    const auto changeThereAndBack = [&] {
        for (int32_t change = 0; change < 2; ++change)
        {
            ASSERT_TRUE(ChangeSize(width, height));
            for (int32_t frame = 0; frame < 2; ++frame)
            {
                OvTimer::Get().minFrameTime = 0.0;
                application.RunFrame();
            }
        }
    };
    const auto expectSame = [](const platform::gpu::LiveObjects& before, const platform::gpu::LiveObjects& after) {
        EXPECT_EQ(after.buffers, before.buffers);
        EXPECT_EQ(after.vertexLayouts, before.vertexLayouts);
        EXPECT_EQ(after.textures, before.textures);
        EXPECT_EQ(after.surfaces, before.surfaces);
        EXPECT_EQ(after.effects, before.effects);
        EXPECT_EQ(after.programs, before.programs);
        EXPECT_EQ(after.framebuffers, before.framebuffers);
        EXPECT_EQ(after.bufferBytes, before.bufferBytes);
        EXPECT_EQ(after.textureBytes, before.textureBytes);
        EXPECT_EQ(after.surfaceBytes, before.surfaceBytes);
    };

    ASSERT_TRUE(CLoadMenuPhase::PrepareRace(OvString(tracks.front().c_str())));
    gRaceSetup.raceType = 0;
    gRaceSetup.weapons = 1;
    const auto expectChangesGiveBack = [&](const char* where) {
        SCOPED_TRACE(where);
        changeThereAndBack();
        const platform::gpu::LiveObjects first = device->CountLiveObjects();
        for (int32_t pair = 0; pair < 3; ++pair)
            changeThereAndBack();
        expectSame(first, device->CountLiveObjects());
    };
    ASSERT_TRUE(StartRace([](int32_t) { return true; }));
    expectChangesGiveBack("in a race");
    EndAllPhases();
    ShowMainMenu();
    expectChangesGiveBack("in the main menu");
    EndAllPhases();
}
}  // namespace
