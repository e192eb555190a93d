// Film-grain textures made by the builder: a square of grey values around middle grey, one per
// texel and each independent of its neighbours, so the square tiles without seams.

#include "tools/GrainTexture.h"

#include "tools/ContentBuilder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"

bool ParseGrainSource(const std::string& text, GrainSource& grain, std::string& error)
{
    grain = GrainSource();
    std::istringstream in(text);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number)
    {
        line = line.substr(0, line.find(';'));
        const size_t equals = line.find('=');
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream key(line.substr(0, equals)), value(equals == std::string::npos ? "" : line.substr(equals + 1));
        std::string name;
        key >> name;
        bool sound = equals != std::string::npos;
        if (sound && name == "size")
            sound = (value >> grain.size) && grain.size >= 4 && grain.size <= 1024 && (grain.size & (grain.size - 1)) == 0;
        else if (sound && name == "contrast")
            sound = (value >> grain.contrast) && grain.contrast >= 0.0f && grain.contrast <= 1.0f;
        else if (sound && name == "seed")
            sound = bool(value >> grain.seed);
        else
            sound = false;
        if (!sound)
            return error = "line " + std::to_string(number) + ": not a size (power of two, 4 to 1024), contrast (0 to 1) or seed",
                   false;
    }
    return true;
}

namespace
{

// A well-mixed 32-bit hash of the texel and the seed.
uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

// Two uniform values per texel give a softer, bell-like spread than one.
std::vector<uint8_t> GrainPixels(const GrainSource& grain)
{
    const int32_t size = grain.size;
    const float contrast = grain.contrast;
    const uint32_t seed = grain.seed;
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    for (int32_t i = 0; i < size * size; ++i)
    {
        const uint32_t h = Mix(uint32_t(i) * 2654435761u ^ Mix(seed));
        const float spread = (float(h & 0xFFFFu) + float(h >> 16)) / 131070.0f - 0.5f;  // -0.5 .. 0.5
        const float grey = 0.5f + spread * contrast;
        const uint8_t value = uint8_t(grey * 255.0f + 0.5f);
        pixels[size_t(i) * 4 + 0] = pixels[size_t(i) * 4 + 1] = pixels[size_t(i) * 4 + 2] = value;
        pixels[size_t(i) * 4 + 3] = 255;
    }
    return pixels;
}

namespace
{

bool ConvertGrain(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path);
    if (!in)
        return error = "cannot be read", false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GrainSource grain;
    if (!ParseGrainSource(text, grain, error))
        return false;
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = image.height = grain.size;
    image.levels = 1;  // drawn texel for pixel: a mip chain would only blur it to grey
    image.levelData.push_back(GrainPixels(grain));
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, true, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

}  // namespace

void RegisterGrainConverter(ContentBuilder& builder) { builder.Register({"grain", ResourceType::Texture, ConvertGrain}); }
