/*
 * Steps one shared 32-bit state modulo 2^32 and returns its bits 16 to 30.
 */
#include "Engine/foundation/OvRandom.h"

namespace
{
uint32_t randomState = 1;
}

void OvSeedRandom(uint32_t seed)
{
    randomState = seed;
}

int32_t OvRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}
