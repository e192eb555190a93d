#pragma once

// A scratch file for record fixtures: written with the engine's stream, then opened for reading.

#include "Engine/foundation/OvFileStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

class OvRecordFile {
public:
    // The process id keeps tests that run side by side apart.
    explicit OvRecordFile(const char* name) : path(::testing::TempDir() + std::to_string(getpid()) + "-" + name) {}
    ~OvRecordFile() { std::remove(path.c_str()); }

    // Writes the fixture, cut to `keptBytes` when that is not negative, and leaves `reader` open
    // at its first byte.
    void Write(const std::function<void(OvFileStream&)>& write, int64_t keptBytes = -1)
    {
        reader.Close();
        OvFileStream writer;
        ASSERT_TRUE(writer.OpenWrite(path.c_str()));
        write(writer);
        ASSERT_TRUE(writer.Flush());
        writer.Close();
        if (keptBytes >= 0)
            std::filesystem::resize_file(path, static_cast<uintmax_t>(keptBytes));
        ASSERT_TRUE(reader.OpenRead(path.c_str()));
    }

    OvFileStream reader;

private:
    std::string path;
};
