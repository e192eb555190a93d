#pragma once

// Shared by the menu-page tests: the archive the build packs and one frame in the game's order.

#include <cstdlib>
#include <filesystem>

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/ui/OvUIMain.h"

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
