#pragma once

// Position-keyed byte scrambling of the package archive. The game's reader and the content
// builder's writer both include this header, so the two sides can never drift apart.
//
// Every byte is transformed with P, the low 32 bits of its own absolute file position:
//   stored = ((plain + (P & 0xFF)) & 0xFF) ^ ScrambleKeyByte(P)
//   plain  = ((stored ^ ScrambleKeyByte(P)) - (P & 0xFF)) & 0xFF

#include <bit>
#include <cstddef>
#include <cstdint>

namespace OvScramble {

inline constexpr uint32_t kConstantA = 0x5A17C3E9u;
inline constexpr uint32_t kConstantB = 0xB04D2F61u;

constexpr uint8_t ScrambleKeyByte(uint32_t position)
{
    const int rotation = static_cast<int>(position & 31u);
    const uint32_t mixed = std::rotl(position ^ kConstantA, rotation) ^ std::rotr(position ^ kConstantB, rotation);
    // Fold all four bytes in so that every bit of the position reaches the key byte.
    return static_cast<uint8_t>(mixed ^ (mixed >> 8) ^ (mixed >> 16) ^ (mixed >> 24));
}

constexpr uint8_t ScrambleByte(uint8_t plain, uint32_t position)
{
    return static_cast<uint8_t>(static_cast<uint8_t>(plain + (position & 0xFFu)) ^ ScrambleKeyByte(position));
}

constexpr uint8_t UnscrambleByte(uint8_t stored, uint32_t position)
{
    return static_cast<uint8_t>(static_cast<uint8_t>(stored ^ ScrambleKeyByte(position)) - (position & 0xFFu));
}

// The key byte depends on the position only through its low byte and the exclusive or of its
// three high bytes (the byte fold turns a 32-bit rotation into an 8-bit one by the same amount
// modulo 8), so one 64 KB table serves every position: row h = b1 ^ b2 ^ b3, column b0.
struct KeyTable {
    uint8_t rows[256][256];
};

inline const KeyTable& Keys()
{
    static const KeyTable table = [] {
        KeyTable built{};
        for (uint32_t high = 0; high < 256; ++high)
            for (uint32_t low = 0; low < 256; ++low)
                built.rows[high][low] = ScrambleKeyByte((high << 8) | low);
        return built;
    }();
    return table;
}

// Applies `transform(byte, key, low byte of the position)` to each byte, one run of 256 positions
// with one key row at a time, so that the inner loop vectorises.
template <typename Transform>
inline void TransformBlock(uint8_t* bytes, size_t count, int64_t start, Transform transform)
{
    uint32_t position = static_cast<uint32_t>(start);
    const KeyTable& keys = Keys();
    while (count > 0) {
        const uint32_t low = position & 0xFFu;
        if (low == 0 && count >= 256u) {
            // A whole row: a fixed trip count the compiler vectorises without a remainder loop.
            uint8_t* __restrict out = bytes;
            const uint8_t* __restrict row = keys.rows[((position >> 8) ^ (position >> 16) ^ (position >> 24)) & 0xFFu];
            for (uint32_t i = 0; i < 256u; ++i)
                out[i] = transform(out[i], row[i], static_cast<uint8_t>(i));
            bytes += 256;
            count -= 256;
            position += 256u;
            continue;
        }
        const size_t run = count < 256u - low ? count : 256u - low;
        const uint8_t* row = keys.rows[((position >> 8) ^ (position >> 16) ^ (position >> 24)) & 0xFFu];
        for (size_t i = 0; i < run; ++i)
            bytes[i] = transform(bytes[i], row[low + i], static_cast<uint8_t>(low + i));
        bytes += run;
        count -= run;
        position += static_cast<uint32_t>(run);
    }
}

// Scrambles `count` bytes in place; the first byte lies at absolute file position `start`.
inline void ScrambleBlock(uint8_t* bytes, size_t count, int64_t start)
{
    TransformBlock(bytes, count, start, [](uint8_t plain, uint8_t key, uint8_t low) {
        return static_cast<uint8_t>(static_cast<uint8_t>(plain + low) ^ key);
    });
}

inline void UnscrambleBlock(uint8_t* bytes, size_t count, int64_t start)
{
    TransformBlock(bytes, count, start, [](uint8_t stored, uint8_t key, uint8_t low) {
        return static_cast<uint8_t>(static_cast<uint8_t>(stored ^ key) - low);
    });
}

} // namespace OvScramble
