#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A generated picture (the campaign's tournament posters): a ".poster" text source, one
// "keyword values" line each, '#' starting a comment:
//   size <width> <height>          16..1024 pixels each (default 256 128)
//   sky <r,g,b> <r,g,b>            vertical gradient from the top colour to the bottom colour
//   sun <x> <y> <radius> <r,g,b>   a disc at fractions of the width and height, radius a
//                                  fraction of the height
//   bands <count> <r,g,b> <alpha>  diagonal bands across the picture, alpha 0..255
//   frame <r,g,b> <width>          a border of that many pixels
// Every layer but the sky may be left out; they are drawn in the order above.
struct PosterColor
{
    uint8_t red = 0, green = 0, blue = 0;
};

struct PosterSource
{
    int32_t width = 256;
    int32_t height = 128;
    PosterColor top, bottom;
    bool hasSun = false;
    float sunX = 0.0f, sunY = 0.0f, sunRadius = 0.0f;
    PosterColor sun;
    int32_t bandCount = 0;
    PosterColor band;
    int32_t bandAlpha = 0;
    int32_t frameWidth = 0;
    PosterColor frame;
};

// False with `error` naming the line and what is wrong.
bool ParsePosterSource(std::string_view text, PosterSource& poster, std::string& error);
// Bytes B, G, R, A per pixel, rows from the top, alpha 255.
std::vector<uint8_t> DrawPoster(const PosterSource& poster);
