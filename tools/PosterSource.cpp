/*
 * Paints posters from a short text and packs them as textures. `ConvertPoster` reads the file,
 * `ParsePosterSource` hands each line to `ParseLine`, and `DrawPoster` lays a vertical gradient,
 * the sun, diagonal bands and a frame over one another in that order. The limits tested while
 * parsing are what the drawing code relies on for its sizes and divisions.
 */
#include "tools/PosterSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/ContentBuilder.h"
#include "tools/TexturePacking.h"

namespace
{
// A colour is a single word such as "255,240,200", without blanks, so other values can follow it
// on the line. The %c refuses extra characters, and `color` changes only when all three parts are
// good.
bool ReadColor(std::istream& in, PosterColor& color)
{
    std::string word;
    if (!(in >> word))
        return false;
    int r = -1, g = -1, b = -1;
    char tail = 0;
    if (std::sscanf(word.c_str(), "%d,%d,%d%c", &r, &g, &b, &tail) != 3)
        return false;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    color = {uint8_t(r), uint8_t(g), uint8_t(b)};
    return true;
}

// Whether the rest of the line holds nothing but blanks.
bool AtEnd(std::istream& in)
{
    std::string rest;
    return !(in >> rest);
}

// Reads the values in the order they stand on the line and returns false for an unknown keyword.
// The chains stop at the first value that is missing or out of range.
bool ParseLine(const std::string& keyword, std::istringstream& in, PosterSource& poster, bool& sky)
{
    if (keyword == "size")
        return in >> poster.width >> poster.height && poster.width >= 16 && poster.width <= 1024 &&
               poster.height >= 16 && poster.height <= 1024;
    if (keyword == "sky")
        return sky = ReadColor(in, poster.top) && ReadColor(in, poster.bottom);
    // Position and radius are fractions of the picture, not pixels. The position has no limits, so
    // the sun may lie partly or wholly outside.
    if (keyword == "sun")
        return poster.hasSun = in >> poster.sunX >> poster.sunY >> poster.sunRadius && poster.sunRadius > 0.0f &&
                               ReadColor(in, poster.sun);
    if (keyword == "bands")
        return in >> poster.bandCount && poster.bandCount > 0 && poster.bandCount <= 64 && ReadColor(in, poster.band) &&
               in >> poster.bandAlpha && poster.bandAlpha >= 0 && poster.bandAlpha <= 255;
    if (keyword == "frame")
        return ReadColor(in, poster.frame) && in >> poster.frameWidth && poster.frameWidth >= 0 && poster.frameWidth <= 64;
    return false;
}

// The difference is computed as a signed number, so mixing downwards works: 100 to 50 at 0.5 gives
// 75. The clamp lets callers pass weights outside 0 to 1.
uint8_t Mix(uint8_t from, uint8_t to, float t)
{
    return uint8_t(std::lround(from + (to - from) * std::clamp(t, 0.0f, 1.0f)));
}

// Leaves the alpha byte alone, so the poster stays opaque through all layers.
void Blend(uint8_t* pixel, const PosterColor& color, float alpha)
{
    pixel[0] = Mix(pixel[0], color.blue, alpha);
    pixel[1] = Mix(pixel[1], color.green, alpha);
    pixel[2] = Mix(pixel[2], color.red, alpha);
}

bool ConvertPoster(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and do not set the stream's flags, so this catches a
    // file that did not open.
    if (!in && !in.eof())
        return error = "cannot be read", false;
    PosterSource poster;
    if (!ParsePosterSource(text, poster, error))
        return false;
    return PackArgbTexture(DrawPoster(poster), poster.width, poster.height, bytes, error);
}
}  // namespace

bool ParsePosterSource(std::string_view text, PosterSource& poster, std::string& error)
{
    // Starts afresh, so nothing from an earlier poster remains and lines that are left out keep
    // their defaults.
    poster = PosterSource();
    bool sky = false;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword))
            continue;
        // `AtEnd` makes surplus words an error instead of ignoring them.
        if (!ParseLine(keyword, in, poster, sky) || !AtEnd(in))
            return error = "line " + std::to_string(number) + ": \"" + keyword + "\" is not a poster line the builder reads",
                   false;
    }
    // The gradient is the ground for all other layers, so its two colours are the only required
    // entry.
    if (!sky)
        return error = "a poster needs its \"sky\" line", false;
    return true;
}

std::vector<uint8_t> DrawPoster(const PosterSource& poster)
{
    const int32_t w = poster.width, h = poster.height;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y)
    {
        // 0 in the top row and exactly 1 in the bottom row, so both colours appear unmixed.
        const float down = h > 1 ? float(y) / float(h - 1) : 0.0f;
        for (int32_t x = 0; x < w; ++x)
        {
            uint8_t* pixel = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            pixel[0] = Mix(poster.top.blue, poster.bottom.blue, down);
            pixel[1] = Mix(poster.top.green, poster.bottom.green, down);
            pixel[2] = Mix(poster.top.red, poster.bottom.red, down);
            pixel[3] = 255;
            if (poster.hasSun)
            {
                const float dx = x - poster.sunX * w, dy = y - poster.sunY * h;
                // Pixels inside the rim, negative outside. The radius is scaled by the height
                // alone, so the sun stays round in a wide poster: 0.1 of 512 rows is 51.2 pixels.
                const float edge = poster.sunRadius * h - std::sqrt(dx * dx + dy * dy);
                Blend(pixel, poster.sun, edge + 0.5f);  // one pixel of soft edge
            }
            if (poster.bandCount > 0)
            {
                // Bands of equal width and gap along the diagonal x + y.
                const float period = float(w + h) / float(poster.bandCount);
                // At 256 by 256 with 8 bands the period is 64: x + y from 0 to 31 is painted, 32
                // to 63 is left, and so on.
                if (std::fmod(float(x + y), period) < period * 0.5f)
                    Blend(pixel, poster.band, poster.bandAlpha / 255.0f);
            }
            // Distance to the nearest edge, 0 for the outermost pixels. A width of 4 covers the
            // distances 0 to 3, and a width of 0 draws no frame.
            const int32_t border = std::min({x, y, w - 1 - x, h - 1 - y});
            if (border < poster.frameWidth)
                Blend(pixel, poster.frame, 1.0f);
        }
    }
    return pixels;
}

void RegisterPosterConverter(ContentBuilder& builder)
{
    builder.Register({"poster", ResourceType::Texture, ConvertPoster});
}
