#pragma once

// Shared by the menu-page tests: the archive the build packs, one frame in the game's order and
// the fixture of the page tests.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIMain.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "tests/Engine/ui/UITestSupport.h"

// "Packages.dat" of the test binaries' folder (outside CTest: the build's output folder).
inline OvDataFile* OpenPackedArchive()
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    return new OvDataFile(
        OvString((std::filesystem::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "Packages.dat").string().c_str()));
}

// Widget callbacks, the phase requests, the phases, then the UI.
inline void RunMenuFrame(OvUIMain& ui, OvPhaseManager& phases)
{
    ui.ProcessEvents();
    phases.ProcessRequests();
    phases.Tick();
    ui.Tick(0.1f);
}

// The fixture of the menu-page tests: the packed configuration, the UI on a fake host, menu sounds
// recorded instead of played, a save folder of its own, unlock switches off and a new current
// profile with the configuration's defaults.
class MenuPageTest : public UITest
{
protected:
    static void SetUpTestSuite() { archive = OpenPackedArchive(); }
    static void TearDownTestSuite()
    {
        delete archive;
        archive = nullptr;
    }

    void SetUp() override
    {
        OvConfig::LoadFrom(*archive, OvString());
        UITest::SetUp();
        ui.inputEnabled = 1;
        Sounds().clear();
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        documents = std::filesystem::temp_directory_path() / ("korv-menupage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(documents);
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        SetUnlockEverything(false);
        *allUnlocked = 0;
        profile = std::make_unique<CProfile>();  // its defaults from the configuration just loaded
        ProfileList::Get().SetCurrent(profile.get());
    }
    void TearDown() override
    {
        phases.ProcessRequests();
        phases.EndAll();
        phases.ProcessRequests();
        phases.EndAll();
        ProfileList::Get().SetCurrent(nullptr);
        *allUnlocked = 0;
        SetMenuSoundPlayer(previousPlayer);
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        DeleteAllFonts();
        unsetenv("KORV_DOCUMENTS_DIR");
        std::filesystem::remove_all(documents);
    }

    void Frame() { RunMenuFrame(ui, phases); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Open(OvAbstractPhase& page)
    {
        phases.Request(&page, PhaseRequestPush);
        Frames(10);
    }
    void ClickOn(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        ASSERT_NE(widget, nullptr) << name;
        Click(widget->GetScreenX() + widget->pixelRect.width / 2, widget->GetScreenY() + widget->pixelRect.height / 2);
        Frame();
    }
    // A press of Escape handled in one frame.
    void PressEscape()
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[1] = 1;
        ++input.pendingEvents;
        Frame();
        input.BeginFrame();
    }

    static std::vector<std::string>& Sounds()
    {
        static std::vector<std::string> sounds;
        return sounds;
    }
    static int SoundCount(const char* name)
    {
        return static_cast<int>(std::count(Sounds().begin(), Sounds().end(), name));
    }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
    MenuSoundPlayer previousPlayer = nullptr;
    uint8_t* allUnlocked = OvConfig::GetBool("build.Options.AllUnlocked", false);
    std::filesystem::path documents;
    std::unique_ptr<CProfile> profile;

private:
    static void RecordSound(const OvString& name) { Sounds().push_back(name.Text()); }
};

// A menu page's fixture: the UI on the fake host over the configuration of the packed archive,
// which is opened once per suite.
class PackedMenuTest : public UITest
{
protected:
    static void SetUpTestSuite() { archive = OpenPackedArchive(); }
    static void TearDownTestSuite()
    {
        delete archive;
        archive = nullptr;
    }
    void SetUp() override
    {
        OvConfig::LoadFrom(*archive, OvString());
        UITest::SetUp();
    }
    void Frame() { RunMenuFrame(ui, phases); }
    // A key press the screens read from the input object, for one frame.
    void PressKey(int32_t code)
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[code] = 1;
        ++input.pendingEvents;
        Frame();
        input.BeginFrame();
    }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
};

// The save folder of one test ("KORV_DOCUMENTS_DIR" pointed at a fresh folder), removed with
// everything in it at the end.
class TemporarySaveFolder
{
public:
    explicit TemporarySaveFolder(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("korv-" + tag + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        setenv("KORV_DOCUMENTS_DIR", path.c_str(), 1);
    }
    ~TemporarySaveFolder()
    {
        unsetenv("KORV_DOCUMENTS_DIR");
        std::filesystem::remove_all(path);
    }
    TemporarySaveFolder(const TemporarySaveFolder&) = delete;
    TemporarySaveFolder& operator=(const TemporarySaveFolder&) = delete;

    const std::filesystem::path path;
};
