#pragma once

// The log channels of one run: each channel's file is created at its first message (header and
// system report first) and appended to afterwards. Paths are composed when the stamp or folder
// changes and writing uses open/write/close only, so the crash handler can write through it while
// the heap may be broken. Not meant for concurrent writers: only the crash handler writes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::crash {

class LogChannels {
public:
    static constexpr int kDebug = 0;
    static constexpr int kCrash = 1;
    static constexpr std::size_t kStampSize = 100;
    static constexpr std::size_t kPathSize = 1000;

    // `systemReport` supplies the system section of each new file.
    explicit LogChannels(std::function<std::string_view()> systemReport);

    void SetFolder(const std::string& folder);
    void SetStamp(const char* stamp);
    const char* Stamp() const { return stamp; }
    // Empty while the stamp is empty or the folder too long for a path.
    const char* Path(int channel) const { return channels[ChannelIndex(channel)].path; }
    const char* DumpPath() const { return dumpPath; }

    // Mirrors the message to stderr, then writes it to the channel's file; true once it is there.
    bool Write(int channel, const char* message, std::size_t length);
    bool Write(int channel, const char* message);

private:
    struct Channel {
        explicit Channel(const char* name) : name(name) {}
        const char* name;
        char path[kPathSize] = {};
        bool created = false;
        bool hasPendingHeader = false;
        std::string pendingHeader;
    };

    static int ChannelIndex(int channel) { return channel == kCrash ? kCrash : kDebug; }
    void ComposePaths();
    int OpenChannelFile(Channel& channel);

    std::function<std::string_view()> systemReport;
    std::string folder;
    char stamp[kStampSize] = {};
    char dumpPath[kPathSize] = {};
    Channel channels[2] = {Channel("debug"), Channel("crash")};
};

// The running executable ("/proc/self/exe" resolved); empty when it cannot be read.
std::string ExecutablePath();

// The process's channels, as the free functions of CrashReport.h use them.
LogChannels& ProcessLog();
// The system report prepared for the crash handler (built on first use, refreshed on changes).
std::string_view PreparedSystemReport();
void PrepareSystemReport();

}  // namespace platform::crash
