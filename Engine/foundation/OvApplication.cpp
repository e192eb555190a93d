#include "Engine/foundation/OvApplication.h"

#include <cstdio>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "platform/crash/CrashReport.h"
#include "platform/system/System.h"

namespace
{
char startStamp[101] = "";

// After a crash report is on disk: the engine lets go of the screen and the devices, the window
// goes and the cursor comes back, so the player can read the message.
platform::crash::FatalMessageHooks EngineFatalMessageHooks()
{
    platform::crash::FatalMessageHooks hooks;
    hooks.shutdown = [] { OvEngine::Get().Shutdown(); };
    hooks.hideWindow = [] { platform::system::HideWindow(); };
    hooks.showCursor = [] { platform::system::ShowCursor(true); };
    hooks.messageBox = [](const char* caption, const char* text) { platform::system::ShowMessageBox(text, caption); };
    return hooks;
}
}  // namespace

const char* StartStamp()
{
    return startStamp;
}

int InstallCrashProtection()
{
    platform::system::LocalTime now = platform::system::NowLocal();
    std::snprintf(startStamp, sizeof startStamp, "%.4d-%.2d-%.2d-%.2d-%.2d-%.2d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    platform::crash::SetStartStamp(startStamp);
    const int mode = *OvConfig::GetInt("build.Options.ProtectionType", 2);
    platform::crash::SetFatalMessageHooks(EngineFatalMessageHooks());
    platform::crash::InstallHandler(mode);
    return mode;
}

int RunProtected(OvApplication& application)
{
    InstallCrashProtection();
    return application.Run();
}
