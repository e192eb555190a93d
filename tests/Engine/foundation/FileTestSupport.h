/*
 * Gives tests a private folder on the real disk and short ways to fill files and read them back,
 * either through standard streams or through the virtual file system. TempDirectory makes the
 * paths, WriteWholeFile fills them, and ReadWholeFile or ReadResource fetches the bytes to
 * compare. A file that ReadWholeFile cannot open reads as empty.
 */
#pragma once

// Scratch folders and raw file helpers for the tests of streams, archives and file systems.

#include "Engine/foundation/OvVirtualFileSystem.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDirectory {
public:
    TempDirectory()
    {
        // The process id keeps test programs running side by side apart, the counter the folders
        // of one program: the first in process 4321 is korv-test-4321-0.
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("korv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a run that ended early may have left a folder of this name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDirectory()
    {
        std::error_code error;
        // The error_code form does not throw on a file system error; an exception leaving a
        // destructor would end the test program.
        std::filesystem::remove_all(path, error);
    }
    // With two owners, the first one destroyed would delete the folder under the other.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    // An empty name gives the folder itself; joining it would leave a separator at the end.
    OvString Ov(const std::string& name = "") const { return OvString((name.empty() ? path : path / name).string().c_str()); }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

inline std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text)
{
    WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string ToStd(const OvString& text) { return std::string(text.Text(), static_cast<size_t>(text.Length())); }

// The whole resource, or "<missing>" when it does not open.
inline std::string ReadResource(OvVirtualFileSystem& files, const char* identifier, ResourceType type)
{
    // A resource that opens but has no bytes gives an empty string, so the two cases stay
    // distinct.
    if (!files.OpenRead(identifier, type))
        return "<missing>";
    std::string bytes(static_cast<size_t>(files.Size()), '\0');
    files.Stream().Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    files.CloseRead();
    return bytes;
}

inline std::vector<std::string> ToVector(OvStringList& list)
{
    std::vector<std::string> out;
    for (OvString& text : list)
        out.push_back(ToStd(text));
    return out;
}
