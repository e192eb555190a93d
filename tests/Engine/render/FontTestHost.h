/*
 * Lets tests examine text output without a render device. Constructing the host installs it, and
 * font code then asks it for the screen size, hands it atlases and queues glyph quads on it.
 * Composite turns the queued quads into pixels and CountInk measures areas of the result;
 * destroying the host reinstalls the one before it.
 */
#pragma once

// A font host for tests: keeps every atlas it is given as the "texture", records the glyph quads
// and can composite them like the canvas would, into an 8-bit coverage screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/render/OvFont.h"

class FontTestHost : public OvFontHost
{
public:
    // The setter returns the host it replaces. Hosts can therefore nest, provided they are
    // destroyed in the reverse order of their construction.
    FontTestHost() : previous(OvSetFontHost(this)) {}
    ~FontTestHost() override { OvSetFontHost(previous); }
    // A copy would restore the previous host a second time when it was destroyed.
    FontTestHost(const FontTestHost&) = delete;
    FontTestHost& operator=(const FontTestHost&) = delete;

    void GetScreenSize(int32_t& width, int32_t& height) override
    {
        width = screenWidth;
        height = screenHeight;
    }
    OvTexture* CreateAtlasTexture(const OvFontAtlasImage& image) override
    {
        // Counted before the refusal, so `created` is the number of requests, including those
        // answered with null.
        ++created;
        if (refuseTextures)
            return nullptr;
        // Each image has its own heap block, so its address stays valid as the vector grows. The
        // returned handle is that address and must not be used as a real OvTexture.
        atlases.push_back(std::make_unique<OvFontAtlasImage>(image));
        return reinterpret_cast<OvTexture*>(atlases.back().get());
    }
    // Only noted: the image stays in `atlases`, so quads queued before the release can still be
    // composited.
    void ReleaseAtlasTexture(OvTexture* texture) override { released.push_back(texture); }
    void QueueGlyph(OvTexture* texture, const OvGlyphQuad& quad) override { quads.push_back({texture, quad}); }

    // Valid only for a font whose texture came from a host of this class and is not null.
    static const OvFontAtlasImage& Atlas(const OvFont& font) { return *reinterpret_cast<const OvFontAtlasImage*>(font.texture); }

    // Every queued quad drawn into a coverage screen with nearest sampling of its atlas.
    std::vector<uint8_t> Composite(int32_t width, int32_t height) const
    {
        std::vector<uint8_t> screen(static_cast<size_t>(width) * height, 0);
        for (const auto& [texture, quad] : quads)
        {
            const auto& atlas = *reinterpret_cast<const OvFontAtlasImage*>(texture);
            for (int32_t y = 0; y < quad.height; ++y)
                for (int32_t x = 0; x < quad.width; ++x)
                {
                    const int32_t sx = quad.x + x;
                    const int32_t sy = quad.y + y;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    // Sampling at pixel centres avoids landing on texel borders. With u from 0.5
                    // to 0.75, a quad 4 wide and an atlas 16 wide, x = 0 gives 8.5, texel 8, and x
                    // = 3 gives 11.5, texel 11.
                    const float u = quad.uLeft + (quad.uRight - quad.uLeft) * (x + 0.5f) / quad.width;
                    const float v = quad.vTop + (quad.vBottom - quad.vTop) * (y + 0.5f) / quad.height;
                    const int32_t tx = static_cast<int32_t>(u * atlas.width);
                    const int32_t ty = static_cast<int32_t>(v * atlas.height);
                    const uint32_t texel = atlas.texels[static_cast<size_t>(ty) * atlas.width + tx];
                    // Texel and quad alpha are both in the top byte; 255 with 128 gives 128.
                    const uint8_t alpha = static_cast<uint8_t>((texel >> 24) * (quad.colour >> 24) / 255);
                    uint8_t& pixel = screen[static_cast<size_t>(sy) * width + sx];
                    // The larger value wins, so overlapping quads do not add up and their order
                    // does not matter.
                    pixel = std::max(pixel, alpha);
                }
        }
        return screen;
    }

    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    bool refuseTextures = false;
    int created = 0;
    std::vector<std::unique_ptr<OvFontAtlasImage>> atlases;
    std::vector<OvTexture*> released;
    std::vector<std::pair<OvTexture*, OvGlyphQuad>> quads;

private:
    OvFontHost* previous;
};

// Inked pixels (at least half coverage) of a coverage screen in columns [left, right), rows [top, bottom).
inline int CountInk(const std::vector<uint8_t>& screen, int32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int count = 0;
    // The height follows from the buffer size, so `width` must be the one the screen was
    // composited with, and not zero.
    const int32_t height = static_cast<int32_t>(screen.size()) / width;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, width); ++x)
            count += screen[static_cast<size_t>(y) * width + x] >= 128;
    return count;
}
