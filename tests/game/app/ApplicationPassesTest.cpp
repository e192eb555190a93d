#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/app/CGameApplication.h"
#include "game/app/CGameContext.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/frontend/COptionsSettings.h"
#include "tests/game/app/RecordedRenderDevice.h"
#include "platform/system/System.h"

namespace sys = platform::system;

namespace
{
constexpr int kAlt = 56;
constexpr int kF4 = 62;

// Runs the whole application over the scripted system backend and the program's render device on
// a recording GPU device with the packed resources; each window creation can queue what the player
// does in that pass.
class ApplicationPassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        documents = std::filesystem::temp_directory_path() / ("korv-app-" + std::to_string(::getpid()));
        std::filesystem::create_directories(documents);
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        sys::scripted::SetDesktopSize(1920, 1080);
        OvAppWindow::SetQuitRequested(false);
        CGameApplication::Get().windowedPlay = false;
        sys::scripted::SetWindowCreatedHook([this](int creation) {
            modes.push_back(sys::scripted::Window().desc.mode);
            if (creation <= static_cast<int>(scripts.size()) && scripts[creation - 1])
                scripts[creation - 1]();
        });
    }
    void TearDown() override
    {
        sys::scripted::SetWindowCreatedHook(nullptr);
        unsetenv("KORV_DOCUMENTS_DIR");
        std::filesystem::remove_all(documents);
    }

    static void AltF4()
    {
        sys::scripted::PressKey(kAlt);
        sys::scripted::PressKey(kF4);
    }
    // The player closes the game window (Escape in the menus asks first).
    static void CloseButton()
    {
        sys::Event close;
        close.kind = sys::EventKind::Close;
        sys::scripted::QueueEvent(close);
    }

    RecordedRenderDevice device;
    std::shared_ptr<platform::gpu::Recording>& recording = device.recording;
    std::filesystem::path documents;
    std::vector<std::function<void()>> scripts;
    std::vector<sys::WindowMode> modes;
};

TEST_F(ApplicationPassesTest, IntroEndsOnItsOwnAndTheGamePassRunsFullScreenUntilClosed)
{
    scripts = {nullptr, &CloseButton};
    EXPECT_EQ(CGameApplication::Get().Run(), 0);
    EXPECT_EQ(modes, (std::vector<sys::WindowMode>{sys::WindowMode::Desktop, sys::WindowMode::FullScreen}));
    EXPECT_FALSE(OvAppWindow::QuitRequested());
    EXPECT_FALSE(sys::HasWindow());
    EXPECT_EQ(OvPhaseManager::Get().Depth(), 0);
    EXPECT_TRUE(OvEngine::Get().shutDown);
    EXPECT_FALSE(OvPhysics::IsInitialised());  // the scene went with the pass
    // The first pass's overrides never reach the options.
    EXPECT_EQ(COptionsSettings::Get().windowMode, 0);
    EXPECT_GT(recording->Count("Present"), 0);  // frames of the program's render device
    EXPECT_FALSE(gRenderDevice.created);
    EXPECT_EQ(sys::scripted::Window().desc.title, "Korvathane");
    EXPECT_EQ(sys::scripted::Window().desc.icon.width, 64);  // the game's icon, not the default
}

TEST_F(ApplicationPassesTest, SavedWindowModeAndReflectionAreOverriddenForTheEngine)
{
    // options.sav of version 17: 1024 x 768, vsync on, window mode 2, reflection 0.
    unsigned char bytes[COptionsSettings::kFileSize] = {};
    auto put = [&](int offset, int32_t value) { std::memcpy(bytes + offset, &value, 4); };
    put(0, 17);
    put(4, 1024);
    put(8, 768);
    bytes[32] = 1;
    put(33, 2);
    put(49, 0);
    const float musicVolume = 0.3f;
    std::memcpy(bytes + 60, &musicVolume, 4);
    std::filesystem::create_directories(documents / "My Games" / "Korvathane");
    std::ofstream(documents / "My Games" / "Korvathane" / "options.sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);

    scripts = {nullptr, &CloseButton};
    CGameApplication::Get().Run();
    EXPECT_EQ(modes, (std::vector<sys::WindowMode>{sys::WindowMode::Desktop, sys::WindowMode::FullScreen}));
    const OvEngineSettings& engine = OvEngine::Get().settings;  // of the game pass
    EXPECT_EQ(engine.windowed, 0);
    EXPECT_EQ(engine.width, 1024);
    EXPECT_EQ(engine.vsync, 1);
    EXPECT_EQ(engine.reflectionQuality, 1);
    const COptionsSettings& options = COptionsSettings::Get();
    EXPECT_EQ(options.windowMode, 0);
    EXPECT_EQ(options.vsync, 1);  // the intro pass's vsync override stayed with the engine
    EXPECT_EQ(options.reflection, 1);
    EXPECT_FLOAT_EQ(OvAudioDevice::Instance().GetMusicVolume(), 0.3f);
    EXPECT_EQ(gRenderDevice.bump, 0);  // the file's render switches reached the device
    EXPECT_EQ(gRenderDevice.shaderQuality, 1);
    ASSERT_TRUE(options.Save());
    std::ifstream saved(documents / "My Games" / "Korvathane" / "options.sav", std::ios::binary);
    std::vector<char> written{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    ASSERT_EQ(written.size(), 84u);
    int32_t savedMode = -1;
    std::memcpy(&savedMode, written.data() + 33, 4);
    EXPECT_EQ(savedMode, 0);  // the next save writes full screen
}

TEST_F(ApplicationPassesTest, AltF4InTheIntroEndsTheProgram)
{
    scripts = {&AltF4};
    EXPECT_EQ(CGameApplication::Get().Run(), 0);
    EXPECT_EQ(sys::scripted::Window().creations, 1);
    EXPECT_TRUE(OvAppWindow::QuitRequested());
    EXPECT_TRUE(OvEngine::Get().shutDown);
}

TEST_F(ApplicationPassesTest, AltF4InTheGamePassEndsItToo)
{
    scripts = {nullptr, &AltF4};
    EXPECT_EQ(CGameApplication::Get().Run(), 0);
    EXPECT_EQ(sys::scripted::Window().creations, 2);
}

TEST_F(ApplicationPassesTest, TheSystemsQuitRequestInTheGamePassEndsTheProgram)
{
    // The menus never close the window by themselves: only the quit flag ends this pass.
    scripts = {nullptr, [] {
        sys::Event quit;
        quit.kind = sys::EventKind::Quit;
        sys::scripted::QueueEvent(quit);
    }};
    EXPECT_EQ(CGameApplication::Get().Run(), 0);
    EXPECT_EQ(sys::scripted::Window().creations, 2);
    EXPECT_TRUE(OvAppWindow::QuitRequested());
    EXPECT_TRUE(OvEngine::Get().shutDown);
}

TEST_F(ApplicationPassesTest, EngineStartFailureShowsItsTextAndTheNextPassStillRuns)
{
    sys::scripted::FailInputStart(sys::InputStart::KeyboardFailed);  // only the next start fails
    scripts = {nullptr, &CloseButton};
    EXPECT_EQ(CGameApplication::Get().Run(), 0);
    EXPECT_EQ(sys::scripted::MessagesShown(),
              (std::vector<std::string>{"Error initializing game engine|Error: Cannot create keyboard device"}));
    EXPECT_EQ(sys::scripted::Window().creations, 2);
    EXPECT_FALSE(sys::HasWindow());
}

TEST_F(ApplicationPassesTest, WindowFailureSkipsThePassSilently)
{
    sys::scripted::FailWindowCreation(true);
    EXPECT_EQ(CGameApplication::Get().Run(), 0);  // both passes fail to open a window
    EXPECT_TRUE(sys::scripted::MessagesShown().empty());
    EXPECT_FALSE(OvEngine::Get().initialised);
    EXPECT_EQ(recording->Count("Present"), 0);  // the engine never started
}

TEST_F(ApplicationPassesTest, InitialPhaseStartsInTheFirstTickBeforeAnyUpdate)
{
    scripts = {[] {
        // Still inside Initialize: the intro is only requested.
        EXPECT_EQ(OvPhaseManager::Get().Depth(), 0);
    }, &CloseButton};
    CGameApplication::Get().Run();
    EXPECT_EQ(OvPhaseManager::Get().PendingRequests(), 0);
}
}  // namespace
