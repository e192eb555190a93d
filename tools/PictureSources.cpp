/*
 * Draws small weapon pictures from a text of "key = value" lines and packs them as textures.
 * `ConvertPicture` reads the file, `ParsePictureSource` checks it and `DrawPicture` computes the
 * pixels. Shapes are described by signed distances, negative inside, so that joining, cutting and
 * soft edges become simple arithmetic. For each pixel `ShapeAt` gives one distance for the body
 * and one for the bright core, and `Cover` turns them into weights for mixing the colours.
 */
#include "tools/PictureSources.h"

#include "tools/ContentBuilder.h"
#include "tools/TexturePacking.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr float kPi = 3.14159265f;

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// These names must match the branches of `ShapeAt`. Its last branch takes whatever is left, so a
// name added only here would be drawn as a mine.
bool KnownShape(const std::string& shape)
{
    for (const char* known : {"bolt", "missile", "gun", "field", "warhead", "mine"})
        if (shape == known)
            return true;
    return false;
}

// Signed distances in picture units (the picture spans -1..1, y up): negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// hx and hy are half sizes. The first term measures how far the point lies outside, the second how
// deep it is inside, and one of them is always 0. With half sizes of 0.8, the point (0.9, 0) gives
// 0.1 and the centre gives -0.8.
float Box(float x, float y, float cx, float cy, float hx, float hy)
{
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

// An upright capsule (a bolt or a missile's body).
float Capsule(float x, float y, float cx, float cy, float halfLength, float r)
{
    // Removes the straight part, so that only the distance to a round end remains. The total half
    // height is therefore `halfLength` + r, 0.59 for a bolt.
    const float dy = std::max(std::fabs(y - cy) - halfLength, 0.0f);
    return std::hypot(x - cx, dy) - r;
}

// Turns the point in place, which makes the shape measured with it appear turned the other way.
// Both results are computed before either is stored, since each needs the old x and y.
void Rotate(float& x, float& y, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float rx = c * x - s * y, ry = s * x + c * y;
    x = rx;
    y = ry;
}

// The shape's distance at a point, and a second distance for its bright core (the glow of bolts,
// the flame of missiles, the centre of mines).
struct Sample {
    float body;
    float core;
};

// Needs a count of at least 1, as the parser ensures: the mine divides by it. "field" and
// "warhead" ignore the count.
Sample ShapeAt(const PictureSource& source, float x, float y)
{
    const int n = source.count;
    // Starts far away from everything, so the first `add` always wins. Taking the smaller distance
    // joins the parts into one shape.
    Sample s{1e9f, 1e9f};
    auto add = [&](float body, float core) {
        s.body = std::min(s.body, body);
        s.core = std::min(s.core, core);
    };
    if (source.shape == "bolt") {
        for (int i = 0; i < n; ++i) {
            // Spreads the copies evenly from -0.4 to 0.4: three bolts stand at -0.4, 0 and 0.4. A
            // single one is centred, which also avoids dividing by n - 1 = 0.
            const float cx = n == 1 ? 0.0f : -0.4f + 0.8f * float(i) / float(n - 1);
            add(Capsule(x, y, cx, 0.0f, 0.45f, 0.14f), Capsule(x, y, cx, 0.0f, 0.4f, 0.05f));
        }
    } else if (source.shape == "missile") {
        // A volley fans out from one point below the picture's centre.
        const float scale = n == 1 ? 1.0f : 0.62f;
        for (int i = 0; i < n; ++i) {
            // The shift puts the pivot at (0, -0.55) for the rotation and is undone afterwards.
            // Copies lean by up to 0.75 radians to either side.
            float px = x, py = y + 0.55f;
            const float spread = n == 1 ? 0.0f : (float(i) / float(n - 1) - 0.5f) * 1.5f;
            Rotate(px, py, spread);
            // Dividing the point by `scale` shrinks the missile. The distances are multiplied by
            // it again to return to picture units, or the edges would get the wrong softness.
            px /= scale;
            py = py / scale - 0.55f;
            const float body = std::min({Capsule(px, py, 0.0f, 0.15f, 0.35f, 0.12f),
                                         Box(px, py, 0.0f, -0.22f, 0.26f, 0.06f),
                                         Box(px, py, 0.0f, -0.3f, 0.06f, 0.12f)}) * scale;
            add(body, Circle(px, py, 0.0f, -0.5f, 0.13f) * scale);
        }
    } else if (source.shape == "gun") {
        // There are at least two barrels, so a count of 1 draws the same as 2 and the divisor
        // below never becomes 0.
        for (int i = 0; i < std::max(n, 2); ++i) {
            const float cx = -0.35f + 0.7f * float(i) / float(std::max(n, 2) - 1);
            add(Box(x, y, cx, -0.1f, 0.07f, 0.45f), Circle(x, y, cx, 0.45f, 0.08f));
        }
    } else if (source.shape == "field") {
        // The absolute value hollows the circle out into a band between radii 0.52 and 0.68.
        // Taking the larger of two distances keeps only what both contain, here the part of the
        // band above y = -0.05, which leaves an arch.
        const float ring = std::fabs(Circle(x, y, 0.0f, -0.2f, 0.6f)) - 0.08f;
        add(std::max(ring, -(y + 0.05f)), Circle(x, y, 0.0f, -0.2f, 0.12f));
    } else if (source.shape == "warhead") {
        float body = Circle(x, y, 0.0f, 0.0f, 0.6f);
        // Three blades cut out of the disc around a hub.
        for (int blade = 0; blade < 3; ++blade) {
            float px = x, py = y;
            Rotate(px, py, float(blade) * 2.0f * kPi / 3.0f);
            // A slot from 0.05 to 0.65 away from the centre. It passes the disc's radius of 0.6,
            // so it is open at the rim. The larger of the body and the negated gap cuts it out.
            const float gap = Box(px, py, 0.0f, 0.35f, 0.06f, 0.3f);
            body = std::max(body, -gap);
        }
        add(body, Circle(x, y, 0.0f, 0.0f, 0.12f));
    } else {  // mine
        float body = Circle(x, y, 0.0f, 0.0f, 0.42f);
        for (int spike = 0; spike < n; ++spike) {
            float px = x, py = y;
            Rotate(px, py, float(spike) * 2.0f * kPi / float(n));
            // Spikes reach from 0.39 to 0.71, starting inside the disc of radius 0.42 so that no
            // gap shows.
            body = std::min(body, Box(px, py, 0.0f, 0.55f, 0.06f, 0.16f));
        }
        add(body, Circle(x, y, 0.0f, 0.0f, 0.15f));
    }
    return s;
}

// Coverage of a distance over about one pixel.
float Cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

// A file that cannot be opened reads as empty text and ends in the parser's "no shape" error.
bool ConvertPicture(const ContentSource& file, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(file.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureSource source;
    if (!ParsePictureSource(text, source, error))
        return false;
    return PackArgbTexture(DrawPicture(source), kPictureSide, kPictureSide, bytes, error);
}

}  // namespace

// Does not reset `source`: without a count or colour line the values it came with stay. Only the
// shape is required.
bool ParsePictureSource(const std::string& text, PictureSource& source, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool hasShape = false;
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line);
        // A ';' starts a comment only at the beginning of a line; later in the line it is part of
        // the value.
        if (line.empty() || line[0] == ';')
            continue;
        const size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string::npos)
            return error = where + "no '='", false;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "shape") {
            if (!KnownShape(value))
                return error = where + "unknown shape \"" + value + "\"", false;
            source.shape = value;
            hasShape = true;
        } else if (key == "count") {
            char* end = nullptr;
            const long count = std::strtol(value.c_str(), &end, 10);
            // `*end` must be the end of the text, so "2x" is refused. Numbers too large for a long
            // are clamped by `strtol` and then fail the range test.
            if (value.empty() || *end || count < 1 || count > 8)
                return error = where + "count must be 1 to 8", false;
            source.count = int32_t(count);
        } else if (key == "colour") {
            int parts[3];
            char tail = 0;
            // The trailing %c catches anything left over: "1,2,3" converts three items, "1,2,3,4"
            // converts four and is refused. The blanks in the format allow spaces around the
            // commas.
            if (std::sscanf(value.c_str(), "%d , %d , %d %c", &parts[0], &parts[1], &parts[2], &tail) != 3)
                return error = where + "colour must be three values", false;
            for (int i = 0; i < 3; ++i) {
                if (parts[i] < 0 || parts[i] > 255)
                    return error = where + "colour values run from 0 to 255", false;
                source.colour[i] = uint8_t(parts[i]);
            }
        } else {
            return error = where + "unknown key \"" + key + "\"", false;
        }
    }
    if (!hasShape)
        return error = "no shape", false;
    return true;
}

std::vector<uint8_t> DrawPicture(const PictureSource& source)
{
    const int side = kPictureSide;
    // One pixel in picture units, 2 / 64 = 0.03125. Samples are taken at pixel centres, so x runs
    // from -0.984 to 0.984.
    const float pixel = 2.0f / float(side);
    std::vector<uint8_t> bgra(size_t(side) * side * 4);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const float x = (float(column) + 0.5f) * pixel - 1.0f;
            const float y = 1.0f - (float(row) + 0.5f) * pixel;
            // The plate: a rounded square, dark, with a rim of the colour.
            const float plate = Box(x, y, 0.0f, 0.0f, 0.8f, 0.8f) - 0.15f;
            const float plateCover = Cover(plate, pixel);
            const float rim = Cover(std::fabs(plate + 0.04f) - 0.03f, pixel);
            // Sampling at 1.15 times the position draws the shape smaller by that factor, which
            // keeps it clear of the rim.
            const Sample shape = ShapeAt(source, x * 1.15f, y * 1.15f);
            const float body = Cover(shape.body, pixel);
            // Fades with the distance from the body: 0.6 at its edge, about 0.24 at a distance of
            // 0.1. Inside the body the factor 1 - body below switches it off.
            const float glow = std::exp(-std::max(shape.body, 0.0f) * 9.0f) * 0.6f;
            const float core = Cover(shape.core, pixel);
            float colour[3];
            for (int c = 0; c < 3; ++c) {
                const float tint = float(source.colour[c]) / 255.0f;
                // Each step moves `value` part of the way to a new target, so the order is the
                // layering: plate, rim and glow, shape, core. The core goes 85% of the way to
                // white whatever the tint.
                float value = 0.08f + 0.06f * tint;                      // plate
                value += (tint - value) * std::max(rim, glow * (1.0f - body));  // rim and glow
                value += (0.35f + 0.65f * tint - value) * body;          // shape
                value += (1.0f - value) * core * 0.85f;                  // bright core
                colour[c] = std::clamp(value, 0.0f, 1.0f);
            }
            uint8_t* out = &bgra[(size_t(row) * side + column) * 4];
            out[0] = uint8_t(colour[2] * 255.0f + 0.5f);
            out[1] = uint8_t(colour[1] * 255.0f + 0.5f);
            out[2] = uint8_t(colour[0] * 255.0f + 0.5f);
            // Alpha comes from the plate alone, so everything outside it is transparent.
            out[3] = uint8_t(std::clamp(plateCover, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return bgra;
}

void RegisterPictureConverter(ContentBuilder& builder)
{
    builder.Register({"picture", ResourceType::Texture, ConvertPicture});
}
