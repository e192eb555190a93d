// "profiles.sav" as the game loads it at start-up. Whatever the bytes, the list holds only
// profiles read in full, the current one is among them, and what it loaded survives its own
// save: the file written loads back and saves into the same bytes.

#include "game/frontend/CProfile.h"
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
    ProfileList& list = ProfileList::Get();
    list.LoadFrom(fuzz::ScratchPath().c_str());
    fuzz::Check(static_cast<size_t>(list.Profiles().Count()) <= size / 4, "every profile came from at least 4 bytes");
    fuzz::Check(list.Current() == nullptr || list.Find(list.Current()->name) != nullptr, "the current profile is listed");

    const std::string saved = fuzz::ScratchPath() + ".sav";
    fuzz::Check(list.SaveTo(saved.c_str()), "the profiles save beside the scratch file");
    const std::vector<char> first = FileBytes(saved);
    const int32_t count = list.Profiles().Count();
    list.LoadFrom(saved.c_str());
    fuzz::Check(!list.LoadedDamagedFile() && list.Profiles().Count() == count, "a save loads back whole");
    fuzz::Check(list.SaveTo(saved.c_str()) && FileBytes(saved) == first, "a save loads back unchanged");
    std::remove(saved.c_str());
    std::remove((fuzz::ScratchPath() + ".damaged").c_str());
    list.Clear();
    return 0;
}
