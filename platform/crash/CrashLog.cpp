/*
 * Turns messages into per-channel log files named by folder and stamp. Setting either one
 * recomposes the fixed path buffers, so a write only has to open the stored path, append and close
 * again. A channel's file is started lazily, with a title, the stamp and the system report ahead
 * of the first message. The free functions all work on one process-wide instance, and no file is
 * written until a stamp has been set.
 */
#include "platform/crash/CrashLog.h"

#include "platform/crash/CrashReport.h"
#include "platform/crash/SafeText.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>

namespace platform::crash {
namespace {

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    // "/opt/game/app" gives "/opt/game"; for "/app" the result is empty, and the slash added when
    // paths are composed still yields a root path.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Formats into `out`; a result that does not fit leaves `out` empty rather than naming a
// different file.
template <typename... Values>
void ComposePath(char (&out)[LogChannels::kPathSize], const char* format, Values... values) {
    int length = std::snprintf(out, sizeof(out), format, values...);
    // snprintf returns the length it wanted, without the terminator, so 999 characters fit in the
    // 1000-byte buffer and 1000 do not.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof(out)) out[0] = 0;
}

// Consulted by CrashLogPrintf only; WriteLog on the crash channel still writes while this is
// false.
std::atomic<bool> crashLogEnabled{true};

}  // namespace

std::string ExecutablePath() {
    char path[LogChannels::kPathSize];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink adds no terminator, so the string is built from the returned length.
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

LogChannels::LogChannels(std::function<std::string_view()> systemReport)
    : systemReport(std::move(systemReport)), folder(ExecutableFolder()) {}

void LogChannels::SetFolder(const std::string& newFolder) {
    folder = newFolder.empty() ? "." : newFolder;
    ComposePaths();
}

void LogChannels::SetStamp(const char* newStamp) {
    std::snprintf(stamp, sizeof(stamp), "%s", newStamp ? newStamp : "");
    ComposePaths();
}

void LogChannels::ComposePaths() {
    for (Channel& channel : channels) {
        char path[kPathSize] = {};
        // Folder "/tmp", channel "crash" and stamp "s1" give "/tmp/crash-s1.log". Clearing the
        // stamp empties the path, which counts as a change, so setting "s1" again starts that file
        // over.
        if (stamp[0]) ComposePath(path, "%s/%s-%s.log", folder.c_str(), channel.name, stamp);
        // A new file name starts a new file; the same one keeps appending.
        if (std::strcmp(path, channel.path) != 0) channel.created = false;
        std::memcpy(channel.path, path, sizeof(path));
    }
    ComposePath(dumpPath, "%s/crash-%s.dmp", folder.c_str(), stamp);
}

bool LogChannels::Write(int channelIndex, const char* message) {
    return Write(channelIndex, message, std::strlen(message));
}

bool LogChannels::Write(int channelIndex, const char* message, std::size_t length) {
    WriteAll(STDERR_FILENO, message, length);
    if (stamp[0] == 0) return false;
    Channel& channel = channels[ChannelIndex(channelIndex)];
    if (length > 0 && message[0] == '~') {
        // A second header before any ordinary message replaces the first.
        channel.pendingHeader.assign(message, length);
        channel.hasPendingHeader = true;
        return false;
    }
    int fd = OpenChannelFile(channel);
    if (fd < 0) return false;
    // The header is consumed only once the file is open, so a failed open keeps it for the next
    // message.
    if (channel.hasPendingHeader) {
        WriteAll(fd, channel.pendingHeader.data(), channel.pendingHeader.size());
        channel.hasPendingHeader = false;
    }
    bool written = WriteAll(fd, message, length);
    ::close(fd);
    return written;
}

int LogChannels::OpenChannelFile(Channel& channel) {
    if (channel.path[0] == 0) return -1;
    // Without O_CREAT, a file removed after its creation is not recreated and the write fails.
    if (channel.created) return ::open(channel.path, O_WRONLY | O_APPEND | O_CLOEXEC);
    int fd = ::open(channel.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fd;
    SafeLine title;
    title.Add("=================== ").Add(channel.name).Add(" log ===================\n");
    SafeLine created;
    created.Add("Created on ").Add(stamp).Add("\n");
    WriteAll(fd, title);
    WriteAll(fd, created);
    // Set before the report is requested, so a write to this channel made while the report is
    // being produced appends instead of truncating the file and asking for the report again.
    channel.created = true;
    std::string_view report = systemReport ? systemReport() : std::string_view();
    WriteAll(fd, report.data(), report.size());
    return fd;
}

LogChannels& ProcessLog() {
    static LogChannels log([] { return PreparedSystemReport(); });
    return log;
}

// ---- The free functions of CrashReport.h -------------------------------------------------------

std::string FormatStartStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[LogChannels::kStampSize];
    std::snprintf(text, sizeof(text), "%.4d-%.2d-%.2d-%.2d-%.2d-%.2d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void SetStartStamp(const char* stamp) { ProcessLog().SetStamp(stamp); }
void SetLogFolder(const char* folder) { ProcessLog().SetFolder(folder ? folder : "."); }
void SetCrashLogEnabled(bool enabled) { crashLogEnabled = enabled; }
bool CrashLogEnabled() { return crashLogEnabled; }

void CrashLogPrintf(const char* format, ...) {
    if (!crashLogEnabled) return;
    // One buffer for the process: only the crash handler writes lines, one at a time.
    static char message[64 * 1024];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    if (length < 0) return;
    // vsnprintf returns the untruncated length: a 70000-character line is cut to the 65535
    // characters the buffer really holds.
    std::size_t size = std::min(static_cast<std::size_t>(length), sizeof(message) - 1);
    ProcessLog().Write(LogChannels::kCrash, message, size);
}

void WriteLog(int channel, const char* message) {
    if (message) ProcessLog().Write(channel, message);
}

}  // namespace platform::crash
