#include <cstdio>
#include <typeinfo>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "Engine/foundation/OvTimer.h"
#include "game/race/CAIKernel.h"
#include "game/race/CPlayGamePhase.h"
#include "game/app/CGameApplication.h"
#include "platform/system/System.h"

namespace
{
// Test support: one line per phase switch so a driving script knows which screen is up. The
// phases are global-scope classes, so their mangled names are a length and the class name.
void TracePhase(OvAbstractPhase* top)
{
    if (!top)
        return;
    const char* name = typeid(*top).name();
    while (*name >= '0' && *name <= '9')
        ++name;
    std::fprintf(stderr, "phase: %s\n", name);
    std::fflush(stderr);
}
}

int main(int argc, char** argv)
{
    if (platform::system::TestSupportSwitch("PHASE_TRACE"))
        OvPhaseManager::Get().SetTopObserver(TracePhase);
    CAIKernel::Get().autopilotHuman = platform::system::TestSupportSwitch("AUTOPILOT");
    // Test support: every frame lasts one fortieth of a second of game time, so a driven race
    // comes out the same however slowly the machine draws it.
    if (platform::system::TestSupportSwitch("FIXED_FRAME_TIME"))
        OvTimer::Get().fixedFrameTime = 0.025;
    CPlayGamePhase::Get().effectTestKeys = platform::system::TestSupportSwitch("SCREEN_EFFECTS") ? 1 : 0;
    // One copy of the game at a time; the guard lasts as long as this process.
    if (platform::system::AcquireInstanceGuard("BRENX_Korvathane") == platform::system::InstanceGuard::AlreadyRunning)
    {
        platform::system::ShowMessageBox("Game is already running!");
        return 0;
    }
    OvString commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine.AppendChar(' ');
        commandLine.AppendText(argv[i]);
    }
    return GameEntry(commandLine);
}
