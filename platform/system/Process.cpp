// The process and its folders: executable folder, documents and save folders, the single-instance
// guard and the local time. The same on both backends: tests point the documents folder elsewhere
// through $KORV_DOCUMENTS_DIR.
#include "platform/system/Backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>

namespace platform::system {
namespace fs = std::filesystem;
namespace {

// Unset and empty variables both come back as "", so callers need one test for both. The value is
// copied into a string because getenv's pointer may not survive a later change to the environment.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A HOME that is empty or relative is passed over, and the password database entry of the real
// user is tried next. The result is either an absolute path or "", which callers must be ready
// for.
std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/') return home;
    // getpwuid may reuse its storage on the next call, so the folder is copied out into the
    // returned string at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "";
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes.
std::string XdgDocumentsFolder(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, and ~/.config takes its place. Without a home
    // either there is nowhere to look.
    if (config.empty() || config.front() != '/') {
        if (home.empty()) return "";
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    // A file that could not be opened fails the first getline, so the loop is skipped and the
    // result is "".
    while (std::getline(file, line)) {
        constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
        // The key must start in the first column, which leaves out commented and indented lines.
        // The first line that matches decides the result; later ones are not read.
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        std::size_t end = line.find('"', kKey.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(kKey.size(), end - kKey.size());
        // With home /home/u, the value "$HOME/Docs/" becomes "/home/u" + "/Docs/", and the loop
        // below trims it to "/home/u/Docs". A bare "$HOME" ends up equal to home and gives "".
        if (value.compare(0, 5, "$HOME") == 0) {
            if (home.empty()) return "";
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/') return "";
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Pointing the documents at the home folder itself means "no documents folder".
        return value == home ? "" : value;
    }
    return "";
}

// Compares whole path components, so "a/../b" is refused while "a..b" passes. The leading '/' must
// be refused because joining an absolute path with operator/ discards the left side, and
// SaveFolder would then leave the documents folder.
bool IsPlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const fs::path& part : fs::path(path))
        if (part == ".." || part == ".") return false;
    return true;
}

// Works byte by byte: "My Game!" becomes "My_Game_.lock". As '/' and '.' are replaced too, the
// name cannot lead out of the lock folder.
std::string LockFileName(std::string_view name) {
    std::string file;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        file += plain ? c : '_';
    }
    return file + ".lock";
}

std::string LockFolder() {
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::error_code error;
    if (!runtime.empty() && runtime.front() == '/' && fs::is_directory(runtime, error)) return runtime;
    fs::path temp = fs::temp_directory_path(error);
    // A failed lookup leaves no usable path, so /tmp is the last resort and the caller gets a
    // folder name in every case.
    return error ? std::string("/tmp") : temp.string();
}

}  // namespace

const std::string& ExecutableFolder() {
    // The lambda runs once, at the first call, and the reference stays valid afterwards. If the
    // link cannot be read, the working folder of that moment is kept, so a later SetWorkingFolder
    // does not change the answer.
    static const std::string folder = [] {
        std::error_code error;
        fs::path exe = fs::read_symlink("/proc/self/exe", error);
        if (error) {
            detail::Trace("executable folder unknown (%s); using the working folder", error.message().c_str());
            return fs::current_path(error).string();
        }
        return exe.parent_path().string();
    }();
    return folder;
}

bool SetWorkingFolder(const std::string& folder) {
    if (::chdir(folder.c_str()) == 0) return true;
    detail::Trace("cannot change to %s: %s", folder.c_str(), std::strerror(errno));
    return false;
}

std::string DocumentsFolder() {
    std::string overridden = Environment("KORV_DOCUMENTS_DIR");
    if (!overridden.empty()) {
        // The override is returned as it stands, without a check that it exists; SaveFolder
        // creates what is missing.
        if (overridden.front() == '/') return overridden;
        detail::Trace("KORV_DOCUMENTS_DIR ignored: not an absolute path");
    }
    std::string home = HomeFolder();
    // Tried even with an empty home, because an absolute XDG_CONFIG_HOME and an absolute entry in
    // the file are enough to find the folder.
    std::string documents = XdgDocumentsFolder(home);
    if (!documents.empty()) return documents;
    return home.empty() ? "" : home + "/Documents";
}

std::string SaveFolder(std::string_view subfolder) {
    if (!IsPlainRelativePath(subfolder)) {
        detail::Trace("save folder refused: \"%.*s\" is not a plain relative path", static_cast<int>(subfolder.size()),
                      subfolder.data());
        return "";
    }
    std::string documents = DocumentsFolder();
    if (documents.empty()) return "";
    fs::path folder = fs::path(documents) / fs::path(subfolder);
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories returns false for a folder that was already there, so its result says
    // nothing about failure. The error code and a look at the final path decide instead.
    if (error || !fs::is_directory(folder, error)) {
        detail::Trace("cannot create the save folder %s", folder.c_str());
        return "";
    }
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

InstanceGuard AcquireInstanceGuard(std::string_view name) {
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, InstanceGuard, std::less<>> answers;
    // A forked child is another process: it asks again (its copy of the lock is its parent's).
    static pid_t answeredFor = 0;
    if (answeredFor != ::getpid()) {
        answers.clear();
        answeredFor = ::getpid();
    }
    // The remembered answer is needed for correctness, not just speed: a second open of the same
    // file gets a lock of its own, and flock would report this process's first lock as another
    // holder.
    if (auto known = answers.find(name); known != answers.end()) return known->second;
    std::string path = LockFolder() + "/" + LockFileName(name);
    // Never through a link someone else planted; the descriptor stays open (and locked) until the
    // process ends, and the kernel drops the lock then, whatever way it ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    InstanceGuard answer;
    if (fd < 0) {
        detail::Trace("no single-instance guard (%s: %s)", path.c_str(), std::strerror(errno));
        answer = InstanceGuard::Unavailable;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        answer = InstanceGuard::Acquired;
    } else {
        // Only EWOULDBLOCK means that someone else holds the lock; other flock errors tell nothing
        // about other instances. errno is read before close, which may overwrite it.
        answer = errno == EWOULDBLOCK ? InstanceGuard::AlreadyRunning : InstanceGuard::Unavailable;
        ::close(fd);
    }
    answers.emplace(std::string(name), answer);
    return answer;
}

// Only "" and "0" count as off, so "false" or "00" turns the switch on.
bool TestSupportSwitch(std::string_view name) {
    std::string value = Environment(("KORV_TEST_" + std::string(name)).c_str());
    return !value.empty() && value != "0";
}

LocalTime NowLocal() {
    // Seconds and milliseconds come from one clock reading, so they cannot disagree around a
    // change of second.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    LocalTime time;
    // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 give January 2024.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    // Division truncates, so 999999999 ns gives 999 and the field never reaches 1000.
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    time.dayOfWeek = parts.tm_wday;
    return time;
}

}  // namespace platform::system
