#pragma once

// What every fuzz target shares: the readers open files by path, so each input is written to one
// scratch file per process (in memory where the machine has /dev/shm), and the traces of bad input
// are dropped, since every input is bad input here.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::string& ScratchPath()
{
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path folder =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(error);
        return (folder / ("korv-fuzz-" + std::to_string(getpid()))).string();
    }();
    return path;
}

inline void RemoveScratch() { std::remove(ScratchPath().c_str()); }

// Replaces the scratch file's contents with `size` bytes.
inline void WriteScratch(const uint8_t* data, size_t size)
{
    // The path is made first, so that it is destroyed only after the file is removed at exit.
    static const bool removedAtExit = !ScratchPath().empty() && std::atexit(&RemoveScratch) == 0;
    (void)removedAtExit;
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (file == nullptr)
        std::abort(); // no scratch file, no fuzzing: stop loudly rather than test nothing
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Writes the input to the scratch file and opens `stream` on it, for readers of streams.
inline bool OpenInput(OvFileStream& stream, const uint8_t* data, size_t size)
{
    WriteScratch(data, size);
    return stream.OpenRead(OvString(ScratchPath().c_str()));
}

// For targets that write back what they read: `write(out)` fills a second scratch file, which
// `in` is then opened on. Aborts when the file cannot be made.
template <typename Write>
void WriteAndReopen(Write write, OvFileStream& in)
{
    static const std::string path = ScratchPath() + ".copy";
    static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removedAtExit;
    {
        OvFileStream out;
        if (!out.OpenWrite(OvString(path.c_str())))
            std::abort();
        write(out);
    }
    if (!in.OpenRead(OvString(path.c_str())))
        std::abort();
}

inline void DropTrace(const char*, void*) {}

inline void QuietTraces()
{
    static const bool quiet = [] {
        OvSetDebugTraceSink({&DropTrace, nullptr});
        return true;
    }();
    (void)quiet;
}

// A failed invariant is a finding like a sanitizer report: abort, so libFuzzer keeps the input.
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
