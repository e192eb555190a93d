// korv_fuzz_seed <archive> <seed folder> [<small archive> [<maps folder>]]: seeds the fuzz corpora
// from what the content builder made. Each target gets the part it reads, in the form its input takes:
//   fuzz_data_file/    the small archive (else the archive) unscrambled (the target scrambles its input)
//   fuzz_file_stream/  the small archive (else the archive) as stored
//   fuzz_map/          every map file of the maps folder
//   fuzz_ini/          each ini entry's text
//   fuzz_texture/, fuzz_material_record/, fuzz_mesh_record/, fuzz_animodel/, fuzz_particle_records/
//                      the smallest few entries of that type (up to 64 KiB each), as stored
//   fuzz_dds/          the DDS image inside each of those texture containers
// Only the smallest entries are taken so that the CI replays stay short.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvScramble.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.is_open() && (in.good() || in.eof());
}

// Entries of one type that seed a target.
struct RecordSeeds {
    ResourceType type;
    const char* target;
};
constexpr RecordSeeds kRecordSeeds[] = {
    {ResourceType::Texture, "fuzz_texture"},
    {ResourceType::Material, "fuzz_material_record"},
    {ResourceType::Mesh, "fuzz_mesh_record"},
    {ResourceType::AniModel, "fuzz_animodel"},
    {ResourceType::Particles, "fuzz_particle_records"},
};
constexpr size_t kSeedsPerType = 4;
constexpr int64_t kLargestSeed = 64 * 1024;

std::vector<uint8_t> ReadEntry(OvDataFile& archive, const std::string& identifier, ResourceType type)
{
    std::vector<uint8_t> bytes;
    if (!archive.OpenRead(OvString(identifier.c_str()), type))
        return bytes;
    bytes.resize(static_cast<size_t>(archive.Size()));
    bytes.resize(static_cast<size_t>(std::max(archive.Stream().Read(bytes.data(), static_cast<int32_t>(bytes.size())), 0)));
    return bytes;
}

// The DDS image a texture container holds (from its magic to the end), or nothing.
std::vector<uint8_t> DdsPart(const std::vector<uint8_t>& container)
{
    static constexpr char kMagic[] = {'D', 'D', 'S', ' '};
    const auto found = std::search(container.begin(), container.end(), std::begin(kMagic), std::end(kMagic));
    return std::vector<uint8_t>(found, container.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: korv_fuzz_seed <archive> <seed folder> [<small archive> [<maps folder>]]\n");
        return 2;
    }
    const fs::path archivePath = argv[1];
    const fs::path seeds = argv[2];
    const fs::path streamSeedArchive = argc >= 4 ? fs::path(argv[3]) : archivePath;
    std::vector<uint8_t> stored;
    if (!ReadFile(streamSeedArchive, stored)) {
        std::fprintf(stderr, "cannot read %s\n", streamSeedArchive.string().c_str());
        return 1;
    }
    std::vector<uint8_t> plain = stored;
    OvScramble::UnscrambleBlock(plain.data(), plain.size(), 0);
    bool written = WriteSeed(seeds / "fuzz_data_file", "built-archive", plain) &&
                   WriteSeed(seeds / "fuzz_file_stream", "built-archive", stored);
    if (argc == 5) {
        std::error_code error;
        for (const fs::directory_entry& file : fs::directory_iterator(argv[4], error)) {
            std::vector<uint8_t> map;
            if (file.path().extension() == ".map" && ReadFile(file.path(), map))
                written = WriteSeed(seeds / "fuzz_map", file.path().filename().string(), map) && written;
        }
        if (error) {
            std::fprintf(stderr, "cannot list %s\n", argv[4]);
            written = false;
        }
    }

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
    for (const auto& [identifier, fileName] : iniEntries)
        written = WriteSeed(seeds / "fuzz_ini", fileName, ReadEntry(archive, identifier, ResourceType::Ini)) && written;
    size_t recordSeeds = 0;
    for (const RecordSeeds& seed : kRecordSeeds) {
        std::vector<std::pair<int64_t, std::string>> found; // size, identifier
        archive.ForEachEntry([&](const OvString& folder, const OvString& subfolder, const OvDataFile::ArchiveEntry& entry) {
            if (entry.type == seed.type && entry.size <= kLargestSeed)
                found.emplace_back(entry.size, std::string(folder.Text()) + "." + subfolder.Text() + "." + entry.name.Text());
        });
        std::sort(found.begin(), found.end());
        found.resize(std::min(found.size(), kSeedsPerType));
        for (const auto& [entrySize, identifier] : found) {
            const std::vector<uint8_t> bytes = ReadEntry(archive, identifier, seed.type);
            if (bytes.empty())
                continue;
            written = WriteSeed(seeds / seed.target, identifier, bytes) && written;
            ++recordSeeds;
            if (seed.type == ResourceType::Texture) {
                const std::vector<uint8_t> dds = DdsPart(bytes);
                if (!dds.empty())
                    written = WriteSeed(seeds / "fuzz_dds", identifier + ".dds", dds) && written;
            }
        }
    }
    std::printf("seeded %s from %s (%zu ini entries, %zu record entries)\n", seeds.string().c_str(), archivePath.string().c_str(),
                iniEntries.size(), recordSeeds);
    return written ? 0 : 1;
}
