// DXT1 through the texture compressor, decoded again by our own block decoder.

#include "Engine/render/OvDxt1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace gpu = platform::gpu;

namespace {

// Smooth light-map-like pixels: gradients and a soft spot, BGRA, alpha 255.
std::vector<uint8_t> SoftImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const float dx = float(x) - float(width) * 0.5f, dy = float(y) - float(height) * 0.3f;
            const float spot = std::exp(-(dx * dx + dy * dy) / (0.05f * float(width * width)));
            pixels.push_back(uint8_t(40 + 150 * spot));
            pixels.push_back(uint8_t(60 + (2 * x) % 190));
            pixels.push_back(uint8_t(50 + (3 * y) % 200));
            pixels.push_back(255);
        }
    return pixels;
}

double RgbRmse(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            sum += (double(a[i + c]) - double(b[i + c])) * (double(a[i + c]) - double(b[i + c]));
    return std::sqrt(sum / double(a.size() / 4 * 3));
}

}  // namespace

TEST(OvDxt1Test, CompressedImagesDecodeCloseToTheirSource)
{
    // Square, wide and sides that are no multiple of four (the last blocks are partly used).
    const struct { int32_t width, height; } sizes[] = {{64, 64}, {128, 16}, {10, 6}, {1, 1}};
    for (const auto& size : sizes)
    {
        const std::vector<uint8_t> source = SoftImage(size.width, size.height);
        std::vector<uint8_t> blocks;
        ASSERT_TRUE(OvCompressDxt1(source.data(), size.width, size.height, 4 * size.width, blocks))
            << size.width << " x " << size.height;
        EXPECT_EQ(blocks.size(), gpu::ImageSize(gpu::Format::DXT1, size.width, size.height));
        const std::vector<uint8_t> decoded =
            OvDecodeDxtColours(blocks.data(), blocks.size(), gpu::Format::DXT1, size.width, size.height);
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_LT(RgbRmse(source, decoded), 6.0) << size.width << " x " << size.height;
    }
}

TEST(OvDxt1Test, RowsApartByAPitchAreReadRowByRow)
{
    const std::vector<uint8_t> tight = SoftImage(8, 8);
    std::vector<uint8_t> padded(size_t(8) * 48, 0xCD);  // 48-byte rows, 16 bytes of padding each
    for (int y = 0; y < 8; ++y)
        std::copy(tight.begin() + y * 32, tight.begin() + (y + 1) * 32, padded.begin() + y * 48);
    std::vector<uint8_t> fromTight, fromPadded;
    ASSERT_TRUE(OvCompressDxt1(tight.data(), 8, 8, 32, fromTight));
    ASSERT_TRUE(OvCompressDxt1(padded.data(), 8, 8, 48, fromPadded));
    EXPECT_EQ(fromTight, fromPadded);
    EXPECT_FALSE(OvCompressDxt1(tight.data(), 8, 8, 16, fromTight));  // pitch shorter than a row
    EXPECT_FALSE(OvCompressDxt1(tight.data(), 0, 8, 32, fromTight));
}

TEST(OvDxt1Test, BlockDecoderFollowsBothColourModes)
{
    // Four-colour block (c0 > c1): pure red and pure blue, texels 0, 1, 2, 3 in the first row.
    const uint8_t fourColour[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    std::vector<uint8_t> pixels = OvDecodeDxtColours(fourColour, 8, gpu::Format::DXT1, 4, 4);
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[2], 255);  // texel 0 red (B, G, R, A)
    EXPECT_EQ(pixels[4], 255);  // texel 1 blue
    EXPECT_EQ(pixels[8 + 2], 170);  // two thirds red
    EXPECT_EQ(pixels[12 + 0], 170);  // two thirds blue
    // Three-colour block (c0 <= c1): index 3 is transparent black.
    const uint8_t threeColour[8] = {0x1F, 0x00, 0x00, 0xF8, 0xC0, 0, 0, 0};
    pixels = OvDecodeDxtColours(threeColour, 8, gpu::Format::DXT1, 4, 4);
    EXPECT_EQ(pixels[12 + 3], 0);
    EXPECT_EQ(pixels[12 + 2], 0);
    // The colour half of a DXT5 block is always four-colour.
    uint8_t dxt5[16] = {};
    std::copy(threeColour, threeColour + 8, dxt5 + 8);
    pixels = OvDecodeDxtColours(dxt5, 16, gpu::Format::DXT5, 4, 4);
    EXPECT_EQ(pixels[12 + 3], 255);
    // Sizes that do not fit are refused.
    EXPECT_TRUE(OvDecodeDxtColours(fourColour, 7, gpu::Format::DXT1, 4, 4).empty());
    EXPECT_TRUE(OvImageToBgra(fourColour, 8, gpu::Format::R5G6B5, 2, 2).empty());
}
