#pragma once

// A fixture for the screen tests: the UI on a fake host with the packed content's settings, the
// phase manager emptied after each test, frames in the game's order, clicks and key presses, and
// a save folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/render/OvFont.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

// "KORV_DOCUMENTS_DIR" pointed at a fresh temporary folder while it lives.
class ScopedSaveFolder
{
public:
    explicit ScopedSaveFolder(const char* tag)
        : folder(std::filesystem::temp_directory_path() / (std::string(tag) + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        setenv("KORV_DOCUMENTS_DIR", folder.c_str(), 1);
    }
    ~ScopedSaveFolder()
    {
        unsetenv("KORV_DOCUMENTS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScopedSaveFolder(const ScopedSaveFolder&) = delete;
    ScopedSaveFolder& operator=(const ScopedSaveFolder&) = delete;

    std::filesystem::path folder;
};

class MenuScreenTest : public UITest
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
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
        {
            phases.ProcessRequests();
            phases.EndAll();
        }
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        DeleteAllFonts();  // the cached fonts the texts fetched
    }

    void Frame() { RunMenuFrame(ui, phases); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void ClickAt(const OvUIComponent& widget)
    {
        Click(widget.GetScreenX() + widget.pixelRect.width / 2, widget.GetScreenY() + widget.pixelRect.height / 2);
        Frame();
    }
    void ClickOn(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        ASSERT_NE(widget, nullptr) << name;
        ClickAt(*widget);
    }
    // One frame with the key's press event, read or taken by the phases.
    void PressKey(int32_t key)
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[key] = 1;
        ++input.pendingEvents;
        Frame();
        input.BeginFrame();
    }
    void PressEscape() { PressKey(1); }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
};
