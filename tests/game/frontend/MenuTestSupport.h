#pragma once

// Shared by the menu-page tests: the archive the build packs and one frame in the game's order.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/ui/OvUIMain.h"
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
