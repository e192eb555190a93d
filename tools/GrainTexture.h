#pragma once

// Film-grain textures made by the builder from a ".grain" source of "key = value" lines (';'
// starts a comment): size (a power of two, 4 to 1024), contrast (the spread around middle grey, 0
// to 1) and seed (which grain). Every texel is independent of its neighbours, so the square tiles
// without seams.

#include <cstdint>
#include <string>
#include <vector>

struct GrainSource
{
    int32_t size = 128;
    float contrast = 0.8f;
    uint32_t seed = 1;
};

// False with the line in `error` for an unknown key or a value out of range.
bool ParseGrainSource(const std::string& text, GrainSource& grain, std::string& error);
// Bytes B, G, R, A of the grain, top row first.
std::vector<uint8_t> GrainPixels(const GrainSource& grain);
