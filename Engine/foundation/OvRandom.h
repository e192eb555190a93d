#pragma once

#include <cstdint>

// The one random generator of the engine and the game, in place of the C library's rand():
// values 0..32767, so that "value x n / 32768" picks an index below n without overflowing
// (glibc's RAND_MAX is 2^31 - 1). One linear congruential sequence for the whole process.
inline constexpr int32_t kOvRandomMax = 32767;

void OvSeedRandom(uint32_t seed);
int32_t OvRandom();
