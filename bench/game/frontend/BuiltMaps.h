#pragma once

// Shared by the front-end benchmarks that load the maps the build writes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The build's "Maps" folder copied into a scratch folder that is the working folder meanwhile.
class BuiltMaps
{
public:
    explicit BuiltMaps(const std::string& prefix)
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        const std::filesystem::path built = std::filesystem::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "Maps";
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::filesystem::copy(built, folder / "Maps",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
        ok = !error;
        std::filesystem::current_path(folder);
    }
    ~BuiltMaps()
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool ok = false;

private:
    std::filesystem::path previous, folder;
};
