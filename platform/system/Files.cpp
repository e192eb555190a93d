// Durable replacement of save files.
#include "platform/system/Backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::system {
namespace {
bool failReplace = false;

bool SyncPath(const std::string& path, int flags) {
    int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) return false;
    bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

bool ReplaceFile(const std::string& written, const std::string& target) {
    if (!SyncPath(written, O_RDONLY)) {
        detail::Trace("cannot write %s to disk: %s", written.c_str(), std::strerror(errno));
        ::unlink(written.c_str());
        return false;
    }
    bool failed = failReplace && CurrentBackend() == Backend::Scripted;
    if (failed || std::rename(written.c_str(), target.c_str()) != 0) {
        detail::Trace("cannot replace %s: %s", target.c_str(), failed ? "refused by the test" : std::strerror(errno));
        ::unlink(written.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk; the new file is in place
    // either way, so a folder that cannot be synced is no failure.
    SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY);
    return true;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

namespace scripted {
void FailFileReplace(bool fail) { failReplace = fail; }
}  // namespace scripted

}  // namespace platform::system
