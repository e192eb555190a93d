#pragma once

// A package archive assembled byte by byte, for tests that need archives no writer would make:
// duplicates, truncations and damaged fields. Fields can be marked and patched by name; Save
// scrambles the image the way the archive is stored.

#include "Engine/foundation/OvScramble.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <cstring>
#include <map>
#include <string>

class ArchiveImage {
public:
    std::vector<uint8_t> bytes;

    void Mark(const std::string& field) { marks[field] = bytes.size(); }
    size_t At(const std::string& field) const { return marks.at(field); }

    void I32(int32_t value) { Raw(&value, 4); }
    void I64(int64_t value) { Raw(&value, 8); }
    void String(const std::string& text)
    {
        const uint16_t length = static_cast<uint16_t>(text.size());
        Raw(&length, 2);
        if (length != 0) {
            Raw(text.data(), text.size());
            bytes.push_back(0);
        }
    }
    void Raw(const void* data, size_t size)
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    void Patch32(const std::string& field, int32_t value) { std::memcpy(&bytes[At(field)], &value, 4); }
    void Patch64(const std::string& field, int64_t value) { std::memcpy(&bytes[At(field)], &value, 8); }

    // Header of version 1 whose index offset is patched by BeginIndex.
    void Header()
    {
        I32(1);
        Mark("indexOffset");
        I64(0);
    }
    // Entry bytes; returns their offset.
    int64_t Data(const std::string& content)
    {
        const int64_t offset = static_cast<int64_t>(bytes.size());
        Raw(content.data(), content.size());
        return offset;
    }
    void BeginIndex()
    {
        Patch64("indexOffset", static_cast<int64_t>(bytes.size()));
        Mark("index");
    }
    void Entry(const std::string& name, int32_t type, int64_t offset, int32_t size)
    {
        String(name);
        I32(type);
        I64(offset);
        I32(size);
    }

    void Save(const std::filesystem::path& path, size_t length = SIZE_MAX) const
    {
        std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
        OvScramble::ScrambleBlock(stored.data(), stored.size(), 0);
        WriteWholeFile(path, stored);
    }

private:
    std::map<std::string, size_t> marks;
};
