#pragma once

// Crash reports and the log channels they are written through.
//
// At start-up the application stamps the time (it names every log and dump file) and installs the
// handler chosen by "build.Options.ProtectionType". When the game then faults, the handler leaves
// beside the executable "crash-<stamp>.log" (mode 1: system report and symbolised stack) or
// "crash-<stamp>.dmp" (mode 2: a text dump for a debugger), then runs the fatal-message steps the
// engine plugs in and ends the process with 128 + the signal number.

#include <functional>
#include <optional>
#include <string>

namespace platform::crash {

// ---- Start-up stamp ----------------------------------------------------------------------------

// The local time as "YYYY-MM-DD-hh-mm-ss".
std::string FormatStartStamp();
// Names the log and dump files; while it is empty nothing is written to any log file.
void SetStartStamp(const char* stamp);

// ---- Log channels (0 "debug", 1 "crash") -------------------------------------------------------

// Folder of "<channel>-<stamp>.log" and "crash-<stamp>.dmp"; the executable's folder unless set.
void SetLogFolder(const char* folder);
// The engine switches the crash channel off around each physics call.
void SetCrashLogEnabled(bool enabled);
bool CrashLogEnabled();
// Formats a line for the crash channel (at most 64 KB) while the channel is enabled.
void CrashLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to a channel's file (any other channel counts as 0). Every message is mirrored to
// stderr; a message beginning with "~" is kept as the header of the channel's next message.
void WriteLog(int channel, const char* message);

// ---- System report -----------------------------------------------------------------------------

// What the render device tells of the graphics driver once it exists.
struct VideoCard {
    std::string vendor;       // GL_VENDOR
    std::string renderer;     // GL_RENDERER
    std::string version;      // GL_VERSION
    std::string videoDriver;  // the window system's driver, e.g. "x11"
};

// Root under which /proc and /etc are read ("" or "/" for the real system).
void SetSystemRoot(const char* root);
// The render device calls this once it exists (and with nothing when it is gone); the report the
// handler writes is prepared again each time.
void SetVideoCard(std::optional<VideoCard> card);
// The system section written at the top of every log file, as last prepared.
std::string SystemReport();

// ---- Handler -----------------------------------------------------------------------------------

// The steps that follow a report, each optional. Without a message box the text goes to stderr.
// They are not safe in a signal handler (they take locks), so a watchdog ends the process should
// one of them hang.
struct FatalMessageHooks {
    std::function<void()> shutdown;  // the engine's shut-down
    std::function<void()> hideWindow;
    std::function<void()> showCursor;
    std::function<void(const char* caption, const char* text)> messageBox;
};
void SetFatalMessageHooks(FatalMessageHooks hooks);

// Seconds each stage of the handler may take before the watchdog ends the process with
// 128 + the signal number.
struct WatchdogLimits {
    unsigned report = 15;       // walking and symbolising the stack
    unsigned shutdown = 5;      // shut-down, hiding the window, showing the cursor
    unsigned message = 600;     // the player reading the message box
};
void SetWatchdogLimits(WatchdogLimits limits);

// Mode 1 installs the crash log, mode 2 the crash dump, any other mode nothing (returns false).
// Prepares the paths, texts and system report the handler needs.
bool InstallHandler(int protectionType);
// Gives the calling thread its own signal stack (the handler runs there, so a stack overflow is
// reported too). InstallHandler prepares its own thread; every thread the game starts calls this.
void PrepareThread();

// ---- Test switch -------------------------------------------------------------------------------

// For end-to-end tests of the installed handler: with $KORV_FORCE_CRASH set to "segv" (a write to
// an unmapped address) or "abort", the calling thread faults that way here; otherwise nothing.
void CrashIfAsked();

}  // namespace platform::crash
