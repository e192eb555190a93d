/*
 * Builds the text section of a crash log that describes the kernel, distribution, processors,
 * memory and video card, from uname and from files under a redirectable root. BuildSystemReport
 * composes the text without touching shared state. PrepareSystemReport stores a finished text in
 * one of two slots under a mutex and then publishes its index, so PreparedSystemReport can hand it
 * out without building it again. Changing the root or the card rebuilds the text at once.
 */
#include "platform/crash/SystemReport.h"

#include "platform/crash/CrashLog.h"
#include "platform/crash/CrashReport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/utsname.h>
#include <vector>

namespace platform::crash {
namespace {

// Size of the user address space, the limit of a process without an address-space limit.
#if defined(__x86_64__)
constexpr long long kUserAddressSpace = 1ll << 47;
#elif defined(__aarch64__)
constexpr long long kUserAddressSpace = 1ll << 48;
#else
constexpr long long kUserAddressSpace = 1ll << 32;
#endif

// Formats into a fixed line, so one call adds at most 1023 characters and longer text is cut.
// Values go through C varargs, which is why callers pass c_str() and not a std::string.
void Appendf(std::string& out, const char* format, auto... values) {
    char line[1024];
    std::snprintf(line, sizeof(line), format, values...);
    out += line;
}

std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\"");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\"\r\n");
    return text.substr(first, last - first + 1);
}

// "key<separator>value" lines of a /proc or /etc file, in order; repeated keys are kept.
std::vector<std::pair<std::string, std::string>> ReadFields(const std::string& path,
                                                            char separator) {
    // A file that cannot be opened gives an empty list. Only the first separator splits, so with
    // ':' the line "a: b:c" becomes "a" and "b:c".
    std::vector<std::pair<std::string, std::string>> fields;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::size_t at = line.find(separator);
        if (at == std::string::npos) continue;
        fields.emplace_back(Trim(line.substr(0, at)), Trim(line.substr(at + 1)));
    }
    return fields;
}

std::string FindField(const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::string& key) {
    for (const auto& [name, value] : fields)
        if (name == key) return value;
    return {};
}

// A figure of a /proc file: digits at the start, anything else 0, held within `limit` so the
// byte and percentage arithmetic cannot overflow on a corrupt file.
long long ParseCount(const std::string& text, long long limit) {
    // strtoll leaves errno alone on success, so an old ERANGE must be cleared first. It stops at
    // the first non-digit: "2048 kB" gives 2048.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > limit) return limit;
    return value < 0 ? 0 : value;
}

constexpr long long kMaxBytes = 1ll << 56;  // 64 PiB; times 100 still fits

long long KilobytesField(const std::vector<std::pair<std::string, std::string>>& fields,
                         const std::string& key) {
    // The limit is applied in kilobytes, 2^46, so the product with 1024 is at most 2^56 bytes. A
    // missing field gives 0.
    return ParseCount(FindField(fields, key), kMaxBytes / 1024) * 1024;
}

void WriteSystemName(std::string& out, const std::string& root) {
    // uname describes the running kernel whatever the root is; the zeroed fields print as empty
    // strings if it fails.
    utsname name{};
    ::uname(&name);
    Appendf(out, "============= %s info ===============\n", name.sysname);
    Appendf(out, "%s %s %s", name.sysname, name.release, name.machine);
    std::string distribution = FindField(ReadFields(root + "/etc/os-release", '='), "PRETTY_NAME");
    if (!distribution.empty()) Appendf(out, " - %s", distribution.c_str());
}

void WriteProcessors(std::string& out, const std::string& root) {
    out += "\nCPU:\n";
    // Each processor's block starts with its "processor" line.
    std::string model;
    double megahertz = 0;
    bool inProcessor = false;
    // Writes the block gathered so far; before the first "processor" line there is none. A block
    // without a model or clock line prints an empty name and 0 MHz.
    auto flush = [&] {
        if (inProcessor) Appendf(out, "%s - %d MHz\n", model.c_str(), static_cast<int>(megahertz));
    };
    for (const auto& [key, value] : ReadFields(root + "/proc/cpuinfo", ':')) {
        if (key == "processor") {
            flush();
            inProcessor = true;
            model.clear();
            megahertz = 0;
        } else if (key == "model name") {
            model = value;
        } else if (key == "cpu MHz") {
            megahertz = std::clamp(std::atof(value.c_str()), 0.0, 1e6);
        }
    }
    // No "processor" line follows the last block, so it is written here.
    flush();
}

long long AddressSpaceLimit(const std::string& root) {
    std::ifstream limits(root + "/proc/self/limits");
    std::string line;
    const std::string title = "Max address space";
    while (std::getline(limits, line)) {
        if (line.compare(0, title.size(), title) != 0) continue;
        // After the title come the soft limit, the hard limit and the unit; the soft limit is
        // used, and it is already in bytes.
        std::istringstream columns(line.substr(title.size()));
        std::string soft;
        columns >> soft;
        if (soft == "unlimited" || soft.empty()) return kUserAddressSpace;
        return ParseCount(soft, kMaxBytes);
    }
    return kUserAddressSpace;
}

void WriteMemory(std::string& out, const std::string& root) {
    out += "Memory:";
    auto memory = ReadFields(root + "/proc/meminfo", ':');
    long long total = KilobytesField(memory, "MemTotal");
    long long available = KilobytesField(memory, "MemAvailable");
    // Keeps the load within 0 to 100: with 16000 MB total and 4000 MB available it is 12000 * 100
    // / 16000 = 75.
    available = std::min(available, total);
    long long load = total > 0 ? (total - available) * 100 / total : 0;
    Appendf(out, "\nPhysical: %lld MB total, %lld MB available (%lld%% used)",
            (total + 540672) >> 20, available >> 20, load);

    long long addressSpace = AddressSpaceLimit(root);
    long long used = KilobytesField(ReadFields(root + "/proc/self/status", ':'), "VmSize");
    long long free = addressSpace > used ? addressSpace - used : 0;
    Appendf(out, "\nVirtual: %lld MB total, %lld MB available\n", addressSpace >> 20, free >> 20);
}

void WriteVideoCard(std::string& out, const VideoCard& card) {
    out += "Video Card:\n";
    out += "  Adapter 0:\n";
    Appendf(out, "    Description (Device Name): %s (%s)\n", card.renderer.c_str(),
            card.videoDriver.c_str());
    Appendf(out, "    Driver: %s\n", card.version.c_str());
    Appendf(out, "    Vendor: %s\n", card.vendor.c_str());
}

// ---- The process's prepared report -------------------------------------------------------------

struct PreparedReport {
    std::mutex mutex;  // between threads that change the sources, never taken by the handler
    std::string root;  // empty: the real system
    std::optional<VideoCard> videoCard;
    // Two texts, so the handler reads a complete one while the other is being rebuilt.
    std::string texts[2];
    std::atomic<int> current{-1};
};

PreparedReport& Prepared() {
    static PreparedReport prepared;
    return prepared;
}

}  // namespace

std::string BuildSystemReport(const std::string& root, const VideoCard* videoCard) {
    std::string out;
    WriteSystemName(out, root);
    WriteProcessors(out, root);
    WriteMemory(out, root);
    if (videoCard) WriteVideoCard(out, *videoCard);
    out += "==========================================\n";
    return out;
}

void PrepareSystemReport() {
    PreparedReport& prepared = Prepared();
    std::lock_guard lock(prepared.mutex);
    // The first build goes to slot 0, later ones to the slot not in use: -1 leads to 0, 0 to 1 and
    // 1 to 0.
    int next = prepared.current == 0 ? 1 : 0;
    prepared.texts[next] =
        BuildSystemReport(prepared.root, prepared.videoCard ? &*prepared.videoCard : nullptr);
    // Published only after the text is complete; storing the index earlier would let a reader see
    // a half-built string.
    prepared.current = next;
}

std::string_view PreparedSystemReport() {
    PreparedReport& prepared = Prepared();
    // Without an earlier preparation the first call builds the text here, which locks and
    // allocates. The returned view survives the next rebuild, which writes the other slot, but not
    // the one after.
    if (prepared.current < 0) PrepareSystemReport();
    return prepared.texts[prepared.current];
}

void SetSystemRoot(const char* root) {
    {
        PreparedReport& prepared = Prepared();
        std::lock_guard lock(prepared.mutex);
        // "/" and null both become empty, so the paths built from it do not start with a double
        // slash.
        prepared.root = root && std::strcmp(root, "/") != 0 ? root : "";
    }
    // The mutex is not recursive and PrepareSystemReport takes it, so the block above has to
    // release it first.
    PrepareSystemReport();
}

void SetVideoCard(std::optional<VideoCard> card) {
    {
        PreparedReport& prepared = Prepared();
        std::lock_guard lock(prepared.mutex);
        prepared.videoCard = std::move(card);
    }
    PrepareSystemReport();
}

std::string SystemReport() { return std::string(PreparedSystemReport()); }

}  // namespace platform::crash
