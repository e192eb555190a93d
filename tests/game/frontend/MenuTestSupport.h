#pragma once

// Shared by the menu-page tests: the archive the build packs and one frame in the game's order.

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Suffix keys whose defaults are what the content wants: a widget is visible without them.
inline bool IsOptionalSuffix(const std::string& key)
{
    for (const char* suffix : {"$FullScreen", "$Color", "$Font", "$FontName", "$Shadow", "$DeltaY", "$ColumnWidths"})
    {
        const std::string end(suffix);
        if (key.size() >= end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    // The inner parts a combo box or a list builds for itself ("<name>$Button", "<name>$3",
    // "<name>$ScrollFrame$...") are placed by their owner, not by a key of their own.
    for (const char* part : {"$Button", "$ScrollFrame$"})
        if (key.find(part) != std::string::npos)
            return true;
    const size_t dollar = key.rfind('$');
    return dollar != std::string::npos && dollar + 1 < key.size() &&
           key.find_first_not_of("0123456789", dollar + 1) == std::string::npos;
}

// A menu page over the phase manager and the UI manager on a fake host, with the UI keys of the
// packed archive loaded into the configuration before each test.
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
        OvConfig::LoadFrom(*archive, OvString());  // values over the records the fixture holds
        UITest::SetUp();
        ui.inputEnabled = 1;
    }

    virtual void Frame() { RunMenuFrame(ui, phases); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // A click in the middle of the widget, then a frame.
    void ClickOn(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        ASSERT_NE(widget, nullptr) << name;
        Click(widget->GetScreenX() + widget->pixelRect.width / 2, widget->GetScreenY() + widget->pixelRect.height / 2);
        Frame();
    }
    // One press of Escape taken by a frame.
    void PressEscape()
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[1] = 1;
        ++input.pendingEvents;
        Frame();
        input.BeginFrame();
    }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
};
