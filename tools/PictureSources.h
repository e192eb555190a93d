#pragma once

// Procedural HUD pictures of the weapons: a small source names a shape, how many of it and its
// colour, and the builder draws it into a square picture with a dark plate and a rim of that
// colour. Sources "<Folder>/<Subfolder>/<Name>.picture" become texture resources.
//
//   ; comment
//   shape = bolt          bolt, missile, gun, field, warhead or mine
//   count = 2             1 to 8 copies (bolts side by side, missiles in a fan, mine spikes)
//   colour = 90,200,255   red, green, blue 0..255

#include <cstdint>
#include <string>
#include <vector>

struct PictureSource {
    std::string shape;
    int32_t count = 1;
    uint8_t colour[3] = {255, 255, 255};
};

inline constexpr int32_t kPictureSide = 64;

// False with `error` set for an unknown key or shape, a count outside 1..8 or a bad colour.
bool ParsePictureSource(const std::string& text, PictureSource& source, std::string& error);
// Bytes B, G, R, A per pixel (a u32 ARGB in memory), kPictureSide x kPictureSide, rows from the top.
std::vector<uint8_t> DrawPicture(const PictureSource& source);
