#pragma once

// A scratch working folder with a "Maps" folder for the map tests, and the configuration reset
// around each test.

#include "tests/Engine/world/WorldTestSupport.h"
#include "tests/game/race/ConfigFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class MapFolderFixture : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        static int counter = 0;
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("korv-maps-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder / "Maps");
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        ConfigFixture::TearDown();
    }

    // The path of map `name` in the scratch folder.
    OvString MapFile(const std::string& name) const { return OvString(("Maps/" + name + ".map").c_str()); }
    void WriteMap(const std::string& name, const RecordBytes& bytes) const
    {
        std::ofstream out(folder / "Maps" / (name + ".map"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.bytes.data()), static_cast<std::streamsize>(bytes.bytes.size()));
    }
    // Bytes of whatever `write` puts in a stream.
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
