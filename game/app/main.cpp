#include "Engine/foundation/OvString.h"
#include "game/app/CGameApplication.h"
#include "platform/system/System.h"

int main(int argc, char** argv)
{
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
