#pragma once

// A scratch working folder holding a "Maps" folder, entered for the life of the object, for tests
// of map files (which are opened relative to the working folder).

#include "tests/Engine/world/WorldTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class MapFolder
{
public:
    MapFolder()
    {
        static int counter = 0;
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("korv-maps-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder / "Maps");
        std::filesystem::current_path(folder);
    }
    ~MapFolder()
    {
        std::filesystem::current_path(previous);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    MapFolder(const MapFolder&) = delete;
    MapFolder& operator=(const MapFolder&) = delete;

    // "Maps/<name>.map", relative to the scratch folder.
    static OvString MapFile(const std::string& name) { return OvString(("Maps/" + name + ".map").c_str()); }
    void WriteMap(const std::string& name, const RecordBytes& bytes) const
    {
        std::ofstream out(folder / "Maps" / (name + ".map"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.bytes.data()), static_cast<std::streamsize>(bytes.bytes.size()));
    }
    // The bytes of whatever `write` puts in a stream.
    template <typename Writer>
    static RecordBytes Written(Writer write)
    {
        ScratchFile file;
        {
            OvFileStream out;
            out.OpenWrite(file.Path());
            write(out);
            out.Close();
        }
        std::ifstream in(file.Path().Text(), std::ios::binary);
        RecordBytes bytes;
        bytes.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return bytes;
    }

    std::filesystem::path previous;
    std::filesystem::path folder;
};
