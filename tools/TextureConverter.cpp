#include "tools/TextureConverter.h"

#include "tools/ContentBuilder.h"

#include <algorithm>

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

namespace
{

// A PNG becomes a texture resource like any drawn image.
bool ConvertPng(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty())
        return error = "cannot be read", false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    if (!rgba)
        return error = std::string("not a PNG the builder reads: ") + stbi_failure_reason(), false;
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (size_t i = 0; i < argb.size(); ++i)
    {
        const stbi_uc* texel = rgba + i * 4;
        argb[i] = uint32_t(texel[3]) << 24 | uint32_t(texel[0]) << 16 | uint32_t(texel[1]) << 8 | texel[2];
    }
    stbi_image_free(rgba);
    if (!BuildTextureResource(width, height, argb, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

}  // namespace

bool BuildTextureResource(int32_t width, int32_t height, const std::vector<uint32_t>& argb, std::vector<uint8_t>& bytes)
{
    if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height))
        return false;
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = width;
    image.height = height;
    image.levels = platform::gpu::FullMipCount(width, height);
    // Bytes B, G, R, A: a u32 ARGB in little-endian memory.
    std::vector<uint8_t> level(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i)
    {
        level[i * 4] = uint8_t(argb[i]);
        level[i * 4 + 1] = uint8_t(argb[i] >> 8);
        level[i * 4 + 2] = uint8_t(argb[i] >> 16);
        level[i * 4 + 3] = uint8_t(argb[i] >> 24);
    }
    image.levelData.push_back(std::move(level));
    for (int32_t n = 1; n < image.levels; ++n)
    {
        const int32_t w = image.LevelWidth(n - 1), h = image.LevelHeight(n - 1);
        image.levelData.push_back(
            OvResample32(image.levelData.back().data(), w, h, image.LevelWidth(n), image.LevelHeight(n)));
    }
    const uint32_t fileTime[2] = {0, 0};
    return OvBuildTextureContainer(image, 0, fileTime, false, bytes);
}

void RegisterTextureConverter(ContentBuilder& builder) { builder.Register({"png", ResourceType::Texture, ConvertPng}); }
