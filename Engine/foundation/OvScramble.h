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

// Scrambles `count` bytes in place; the first byte lies at absolute file position `start`.
inline void ScrambleBlock(uint8_t* bytes, size_t count, int64_t start)
{
    uint32_t position = static_cast<uint32_t>(start);
    for (size_t i = 0; i < count; ++i, ++position)
        bytes[i] = ScrambleByte(bytes[i], position);
}

inline void UnscrambleBlock(uint8_t* bytes, size_t count, int64_t start)
{
    uint32_t position = static_cast<uint32_t>(start);
    for (size_t i = 0; i < count; ++i, ++position)
        bytes[i] = UnscrambleByte(bytes[i], position);
}

} // namespace OvScramble
