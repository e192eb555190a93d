// korv_fuzz_seed <archive> <seed folder>: seeds the fuzz corpora from a package archive the
// content builder made. Each target gets the part it reads, in the form its input takes:
//   fuzz_data_file/    the archive unscrambled (the archive target scrambles its input)
//   fuzz_file_stream/  the archive as stored
//   fuzz_ini/          each ini entry's text

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvScramble.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool WriteSeed(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: korv_fuzz_seed <archive> <seed folder>\n");
        return 2;
    }
    const fs::path archivePath = argv[1];
    const fs::path seeds = argv[2];
    std::ifstream in(archivePath, std::ios::binary);
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", archivePath.string().c_str());
        return 1;
    }
    std::vector<uint8_t> plain = stored;
    OvScramble::UnscrambleBlock(plain.data(), plain.size(), 0);
    bool written = WriteSeed(seeds / "fuzz_data_file", "built-archive", plain) &&
                   WriteSeed(seeds / "fuzz_file_stream", "built-archive", stored);

    OvDataFile archive{OvString(archivePath.string().c_str())};
    if (!archive.Open()) {
        std::fprintf(stderr, "cannot open %s\n", archivePath.string().c_str());
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> iniEntries; // identifier, seed file name
    archive.ForEachEntry([&](const OvString& folder, const OvString& subfolder, const OvDataFile::ArchiveEntry& entry) {
        if (entry.type == ResourceType::Ini)
            iniEntries.emplace_back(std::string(folder.Text()) + "." + subfolder.Text() + "." + entry.name.Text(),
                                    std::string(entry.name.Text()) + ".ini");
    });
    for (const auto& [identifier, fileName] : iniEntries) {
        if (!archive.OpenRead(OvString(identifier.c_str()), ResourceType::Ini))
            continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(archive.Size()));
        bytes.resize(static_cast<size_t>(std::max(archive.Stream().Read(bytes.data(), static_cast<int32_t>(bytes.size())), 0)));
        written = WriteSeed(seeds / "fuzz_ini", fileName, bytes) && written;
    }
    std::printf("seeded %s from %s (%zu ini entries)\n", seeds.string().c_str(), archivePath.string().c_str(), iniEntries.size());
    return written ? 0 : 1;
}
