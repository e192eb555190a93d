// "options.sav" as the options object loads it at start-up. Whatever the bytes, the object keeps
// a display size a window can have, and what it loaded survives its own save: the 84 bytes
// written load back into the same 84 bytes.

#include "game/frontend/COptionsSettings.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    fuzz::WriteScratch(data, size);
    COptionsSettings options;
    options.LoadFrom(fuzz::ScratchPath().c_str());
    fuzz::Check(options.width > 0 && options.height > 0, "a loaded display size is a usable one");

    const std::string saved = fuzz::ScratchPath() + ".sav";
    fuzz::Check(options.SaveTo(saved.c_str()), "the options save beside the scratch file");
    const std::vector<char> first = FileBytes(saved);
    fuzz::Check(first.size() == static_cast<size_t>(COptionsSettings::kFileSize), "a save is 84 bytes");
    COptionsSettings reloaded;
    fuzz::Check(reloaded.LoadFrom(saved.c_str()), "a save loads back");
    fuzz::Check(reloaded.SaveTo(saved.c_str()) && FileBytes(saved) == first, "a save loads back unchanged");
    std::remove(saved.c_str());
    return 0;
}
