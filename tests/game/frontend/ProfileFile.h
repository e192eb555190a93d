#pragma once

// Writes "profiles.sav" bytes field by field, independently of the game's own writer, so that
// the reader is checked against the layout and not against itself.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ProfileFile
{
public:
    ProfileFile& I32(int32_t value) { return Bytes(&value, 4); }
    ProfileFile& U8(uint8_t value) { return Bytes(&value, 1); }
    ProfileFile& Str(const std::string& text)
    {
        U8(static_cast<uint8_t>(text.size() & 0xff)).U8(static_cast<uint8_t>(text.size() >> 8));
        if (!text.empty())
            Bytes(text.data(), text.size()).U8(0);
        return *this;
    }
    ProfileFile& Bytes(const void* data, size_t count)
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + count);
        return *this;
    }
    // Remembers the current length as a place a file may be cut.
    ProfileFile& Mark()
    {
        marks.push_back(bytes.size());
        return *this;
    }

    // The flag a fixture stores for table t (memory order) and id i.
    static uint8_t Flag(int table, int id) { return (id + table * 37) % 5 == 0 ? 1 : 0; }

    // A record of `version` with a value of its own in every field it holds; name as given.
    ProfileFile& Record(int32_t version, const std::string& name)
    {
        I32(version).Mark();
        if (version < 10)
            return *this;
        Str(name).Mark();
        for (int id = 0; id < 1000; ++id)
        {
            U8(Flag(0, id));
            if (version >= 21)
                U8(Flag(1, id)).U8(Flag(2, id));
            U8(Flag(3, id)).U8(Flag(8, id));
            if (version >= 11)
                U8(Flag(11, id));
            if (version >= 17)
                U8(Flag(9, id)).U8(Flag(12, id)).U8(Flag(10, id)).U8(Flag(13, id));
        }
        Mark();
        // Binding record: version 10, slots 0-7, invert flag, slots 8-13, crosshair flag.
        I32(10);
        for (int slot = 0; slot < 8; ++slot)
            I32(100 + slot).U8(0).U8(0);
        U8(1);
        for (int slot = 8; slot < 14; ++slot)
            I32(100 + slot).U8(0).U8(0);
        U8(0).Mark();
        if (version <= 18)
            I32(12345).Mark();
        if (version >= 13)
            Str("Canyon").Mark().Str("Wraith").Mark();
        if (version >= 14)
        {
            for (int id = 0; id < 1000; ++id)
                U8(Flag(4, id)).U8(Flag(5, id)).U8(Flag(7, id));
            Mark();
        }
        if (version >= 18)
        {
            for (int id = 0; id < 1000; ++id)
                U8(Flag(6, id));
            Mark();
        }
        if (version < 15)
            return *this;
        const bool oldSlots = version <= 19;
        for (int slot = oldSlots ? 0 : 1; slot < 6; ++slot)
        {
            if (oldSlots)
                Str("unused").Mark();
            Str("Ship" + std::to_string(slot)).Mark().I32(slot).Mark().I32(10 + slot).Mark();
        }
        U8(0).Mark().U8(0).Mark().I32(7).Mark().I32(2).Mark().U8(0).Mark().U8(1).Mark();
        if (version < 16)
            return *this;
        I32(3).Mark();
        for (int slot = oldSlots ? 0 : 1; slot < 6; ++slot)
            U8(static_cast<uint8_t>(slot % 2)).Mark();
        return *this;
    }

    void Write(const std::filesystem::path& path, size_t length = SIZE_MAX) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(std::min(length, bytes.size())));
    }

    std::vector<uint8_t> bytes;
    std::vector<size_t> marks;
};
