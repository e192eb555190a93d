#include "Engine/foundation/OvExeDirectory.h"

#include <filesystem>
#include <system_error>

const OvString& GetExeDirectory()
{
    static const OvString directory = [] {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? OvString() : OvString(executable.parent_path().string().c_str());
    }();
    return directory;
}
