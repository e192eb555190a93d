/*
 * Packs pictures into texture containers with a full mip chain. PNG sources come through the
 * registered converter, which decodes them; pictures made in memory come through
 * BuildTextureResource. Both bring their pixels into B, G, R, A byte order first and then share
 * PackArgbTexture, which makes the smaller levels and the container.
 */
#include "tools/ContentBuilder.h"
#include "tools/TexturePacking.h"

#include <algorithm>

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace
{

// A PNG becomes a version-4 texture container holding an A8R8G8B8 DDS with its full mip chain,
// scalable by the detail level.
bool ConvertPng(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened reads as empty, so this one test covers both cases.
    if (file.empty())
        return error = "cannot be read", false;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` gets the file's own count and
    // isn't needed. The buffer must be released with stbi_image_free.
    stbi_uc* rgba = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    if (!rgba)
        return error = std::string("not a PNG the builder reads: ") + stbi_failure_reason(), false;
    // Widened before multiplying, so that a large picture doesn't overflow int.
    std::vector<uint8_t> level(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < level.size(); i += 4)
    {
        // Bytes B, G, R, A: a u32 ARGB in memory.
        level[i] = rgba[i + 2];
        level[i + 1] = rgba[i + 1];
        level[i + 2] = rgba[i];
        level[i + 3] = rgba[i + 3];
    }
    stbi_image_free(rgba);
    return PackArgbTexture(std::move(level), width, height, bytes, error);
}

}  // namespace

bool PackArgbTexture(std::vector<uint8_t> level, int32_t width, int32_t height, std::vector<uint8_t>& bytes,
                     std::string& error)
{
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = width;
    image.height = height;
    image.levels = platform::gpu::FullMipCount(width, height);
    image.levelData.push_back(std::move(level));
    // Each level is resampled from the one before, the last in the list, so they must be made in
    // order, largest first.
    for (int32_t n = 1; n < image.levels; ++n)
    {
        const int32_t w = image.LevelWidth(n - 1), h = image.LevelHeight(n - 1);
        image.levelData.push_back(
            OvResample32(image.levelData.back().data(), w, h, image.LevelWidth(n), image.LevelHeight(n)));
    }
    // A fixed time keeps the moment of the build out of the container.
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, false, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

bool BuildTextureResource(int32_t width, int32_t height, const std::vector<uint32_t>& argb, std::vector<uint8_t>& bytes)
{
    // The signs are tested first, since a negative size would turn huge as a size_t.
    if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height))
        return false;
    // Bytes B, G, R, A: a u32 ARGB in little-endian memory.
    std::vector<uint8_t> level(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i)
    {
        // 0x80FF4020 becomes the bytes 20, 40, FF, 80.
        level[i * 4 + 0] = uint8_t(argb[i]);
        level[i * 4 + 1] = uint8_t(argb[i] >> 8);
        level[i * 4 + 2] = uint8_t(argb[i] >> 16);
        level[i * 4 + 3] = uint8_t(argb[i] >> 24);
    }
    // The reason for a failure is dropped here; callers get just false.
    std::string error;
    return PackArgbTexture(std::move(level), width, height, bytes, error);
}

void RegisterTextureConverter(ContentBuilder& builder) { builder.Register({"png", ResourceType::Texture, ConvertPng}); }
