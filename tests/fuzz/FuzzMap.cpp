// A map file through the game's loader: the world version, the map header, the sky box record,
// then actor entries one load step at a time, as a race map loads behind its loading screen. The
// load must end, each step moving on or ending it, with its progress inside [0, 1]; the header
// alone is then read again the way the map choice reads it. The input's size, odd or even, says
// whether the race keeps dynamic bodies, so both of the game map's rules are reached.

#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Maps open as "Maps/<name>.map" from the working folder: one folder per process is entered once,
// its map a link to the scratch file. The name starts with "_" so no localization is looked up.
const char* const kMapName = "_fuzz";

void EnterMapFolder()
{
    static const bool entered = [] {
        static const std::filesystem::path folder = fuzz::ScratchPath() + ".maps";
        std::error_code error;
        std::filesystem::create_directories(folder / "Maps", error);
        std::filesystem::remove(folder / "Maps" / (std::string(kMapName) + ".map"), error);
        std::filesystem::create_symlink(fuzz::ScratchPath(), folder / "Maps" / (std::string(kMapName) + ".map"), error);
        if (error || ::chdir(folder.c_str()) != 0)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)entered;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    EnterMapFolder();
    fuzz::WriteScratch(data, size);
    gRaceSetup.dynamics = size % 2;

    {
        CGameMap map;
        fuzz::Check(map.BeginLoad(OvString(kMapName)), "the map file does not open");
        // Every entry takes at least its four-byte kind, so a load takes no more steps than that.
        const size_t stepLimit = size / 4 + 2;
        size_t steps = 0;
        while (!map.loaded && steps++ < stepLimit) {
            fuzz::Check(map.LoadStep(), "a load under way refused a step");
            fuzz::Check(map.loadProgress >= 0.0f && map.loadProgress <= 1.0f, "the load progress left [0, 1]");
        }
        fuzz::Check(map.loaded && !map.loading && map.loadStream == nullptr, "the load did not end");
        fuzz::Check(map.LoadStep(), "a loaded map refused a step");
        map.Update();
    }
    {
        CMap map;
        fuzz::Check(map.LoadHeader(OvString(kMapName)), "the header of a named map was not read");
    }
    gRaceSetup.dynamics = 0;
    return 0;
}
