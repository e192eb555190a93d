// Reading a 50 MB package archive entry by entry, against a plain fread of the same file: the
// cost of the index look-up, the read window and the unscrambling. Compare the bytes_per_second
// of the three benchmarks.

#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvDataFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Measures how fast archive entries can be read through OvDataFile, with a raw read of the same
// file as the yardstick. The first benchmark to call Archive() writes a temporary archive and
// records each entry's identifier; later ones reuse it, and the file is removed when the process
// exits normally. The two archive benchmarks walk those identifiers in the order written, one
// reading whole entries and the other small records.
constexpr int32_t kEntryCount = 200;
constexpr int32_t kEntrySize = 256 * 1024; // 200 entries of 256 KB: 50 MB

struct BenchArchive {
    std::filesystem::path path;
    std::vector<OvString> identifiers;
    int64_t fileSize = 0;

    BenchArchive()
    {
        // The process id in the name keeps benchmark processes running at the same time from
        // overwriting each other's archive.
        path = std::filesystem::temp_directory_path() / ("korv-bench-" + std::to_string(::getpid()) + ".dat");
        OvDataFileWriter writer;
        writer.Begin(path.string().c_str());
        std::vector<uint8_t> bytes(kEntrySize);
        for (int32_t i = 0; i < kEntryCount; ++i) {
            // The cast keeps the low byte, so the pattern repeats every 256 bytes; adding i, which
            // stays below 256, gives each entry different contents.
            for (int32_t b = 0; b < kEntrySize; ++b)
                bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(b * 31 + i);
            const std::string subfolder = "Folder" + std::to_string(i % 8);
            const std::string name = "Entry" + std::to_string(i);
            writer.AddEntry("Bench", subfolder.c_str(), name.c_str(), ResourceType::Texture, bytes.data(), kEntrySize);
            // The identifier joins the same three parts that AddEntry received: entry 9 becomes
            // "Bench.Folder1.Entry9". The read benchmarks find entries by this text, so the two
            // must stay in step.
            identifiers.push_back(("Bench." + subfolder + "." + name).c_str());
        }
        writer.Finish();
        // Taken after Finish, so that the size is that of the completed file.
        fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    }
    ~BenchArchive() { std::filesystem::remove(path); }
};

BenchArchive& Archive()
{
    static BenchArchive archive;
    return archive;
}

void BM_PlainFread(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    std::vector<uint8_t> buffer(kEntrySize);
    for (auto _ : state) {
        FILE* file = std::fopen(archive.path.string().c_str(), "rb");
        // A short read ends the loop, so a tail smaller than 256 KB is still read from the file.
        // Opening and closing are timed here, while the archive benchmarks open theirs before the
        // loop.
        while (std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size())
            benchmark::DoNotOptimize(buffer.data());
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * archive.fileSize);
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);

// Each entry whole, as texture and sound loaders read them.
void BM_ArchiveReadEveryEntry(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    OvDataFile data(archive.path.string().c_str());
    std::vector<uint8_t> buffer(kEntrySize);
    for (auto _ : state) {
        for (const OvString& identifier : archive.identifiers) {
            // OpenRead selects the entry that Size() and Stream() then refer to, so it comes
            // first. The buffer fits because every entry was written with kEntrySize bytes.
            data.OpenRead(identifier, ResourceType::Texture);
            data.Stream().Read(buffer.data(), static_cast<int32_t>(data.Size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kEntryCount) * kEntrySize);
}
BENCHMARK(BM_ArchiveReadEveryEntry)->Unit(benchmark::kMillisecond);

// Each entry as 16-byte records through the read buffer, as mesh and map readers go.
void BM_ArchiveReadEveryEntryInRecords(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    OvDataFile data(archive.path.string().c_str());
    float record[4];
    for (auto _ : state) {
        for (const OvString& identifier : archive.identifiers) {
            data.OpenRead(identifier, ResourceType::Texture);
            OvFileStream& stream = data.Stream();
            // An entry holds 262,144 / 16 = 16,384 records with nothing left over, so the last
            // read finishes exactly at the end.
            while (!stream.AtEnd())
                stream.ReadVector4(record);
            benchmark::DoNotOptimize(record);
        }
    }
    // Counts entry contents only, 52,428,800 bytes per iteration, whereas the plain read counts
    // the whole file.
    state.SetBytesProcessed(state.iterations() * int64_t(kEntryCount) * kEntrySize);
}
BENCHMARK(BM_ArchiveReadEveryEntryInRecords)->Unit(benchmark::kMillisecond);

} // namespace
