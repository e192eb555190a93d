// "Highscores.sav" as the high-score table reads it before every operation. Whatever the bytes,
// reading ends at the end of the file, and what was read survives its own save: the written file
// loads back sound and saves into the same bytes. A damaged input is copied aside by the first
// save; the copy is removed again.

#include "game/frontend/HighscoreTable.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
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
    const OvString path(fuzz::ScratchPath().c_str());
    HighscoreTable table(path);
    table.Load();
    int32_t counts[HighscoreTable::kDifficulties];
    for (int32_t d = 0; d < HighscoreTable::kDifficulties; ++d)
        counts[d] = table.Tournaments(d).Count();

    fuzz::Check(table.Save(), "the table saves over the scratch file");
    std::remove((fuzz::ScratchPath() + HighscoreTable::kDamagedSuffix).c_str());
    const std::vector<char> first = FileBytes(fuzz::ScratchPath());
    HighscoreTable reloaded(path);
    reloaded.Load();
    fuzz::Check(!reloaded.LoadedDamaged(), "a save loads back in full");
    for (int32_t d = 0; d < HighscoreTable::kDifficulties; ++d)
        fuzz::Check(reloaded.Tournaments(d).Count() == counts[d], "a save keeps every tournament record");
    fuzz::Check(reloaded.Save() && FileBytes(fuzz::ScratchPath()) == first, "a save loads back unchanged");
    return 0;
}
