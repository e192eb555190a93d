// Sizes the drawing code relies on: vertex strides of its fixed structs and image sizes.

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

namespace platform::gpu {
namespace {

TEST(DeviceTypes, FlexibleVertexFormatsMatchTheEngineStructs) {
    struct Case {
        std::uint32_t bits;
        int stride;
        std::size_t elements;
    };
    // The stride is the sum of the parts: a position with rhw takes 16 bytes, one without 12, a
    // normal 12, a packed colour 4 and a pair of texture coordinates 8. The first case is
    // therefore 16 + 4 + 8 = 28.
    const Case cases[] = {
        {fvf::XYZRHW | fvf::Diffuse | fvf::Tex1, 28, 3},  // 2-D overlay quads
        {fvf::XYZRHW | fvf::Tex1, 24, 2},                 // pixel quads
        {fvf::XYZ | fvf::Tex2, 28, 3},                    // two sets of coordinates
        {fvf::XYZ | fvf::Tex1, 20, 2},
        {fvf::XYZ | fvf::Diffuse | fvf::Tex1, 24, 3},
        {fvf::XYZ | fvf::Normal | fvf::Diffuse | fvf::Specular, 32, 4},
    };
    for (const Case& c : cases) {
        int stride = 0;
        std::vector<VertexElement> elements = ElementsForFvf(c.bits, &stride);
        EXPECT_EQ(stride, c.stride) << std::hex << c.bits;
        EXPECT_EQ(elements.size(), c.elements) << std::hex << c.bits;
    }
    std::vector<VertexElement> canvas = ElementsForFvf(fvf::XYZRHW | fvf::Diffuse | fvf::Tex1);
    EXPECT_EQ(canvas[1].type, VertexType::Color);
    // The colour follows the 16 bytes of the position, and the coordinates follow the 4 bytes of
    // the colour.
    EXPECT_EQ(canvas[1].offset, 16);
    EXPECT_EQ(canvas[2].offset, 20);
}

TEST(DeviceTypes, ImageSizesCountBlocksForCompressedFormats) {
    struct Case {
        Format format;
        int width, height, depth;
        std::size_t bytes;
    };
    // Plain formats count texels: 3 x 2 x 4 bytes is 24. Compressed ones count whole 4x4 blocks,
    // rounded up, so a 1x1 DXT1 image still takes 8 bytes, and a 5x5 DXT3 image takes 2 x 2 blocks
    // of 16 bytes, 64 in all. An unknown format has size 0.
    const Case cases[] = {
        {Format::A8R8G8B8, 3, 2, 1, 24},  {Format::DXT1, 4, 4, 1, 8},   {Format::DXT1, 1, 1, 1, 8},
        {Format::DXT5, 8, 4, 1, 32},      {Format::DXT3, 5, 5, 1, 64},  {Format::A8R8G8B8, 2, 2, 3, 48},
        {Format::G16R16F, 4, 1, 1, 16},   {Format::Unknown, 4, 4, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageSize(c.format, c.width, c.height, c.depth), c.bytes) << c.width << "x" << c.height;
    EXPECT_EQ(RowPitch(Format::DXT1, 8), 16);  // one row of 4x4 blocks
    // The longest side decides: 256 halves to 1 in nine levels, while the side of 64 gets there
    // sooner and stays at 1.
    EXPECT_EQ(FullMipCount(256, 64), 9);
    EXPECT_EQ(FullMipCount(1, 1), 1);
    // Depth counts as a side too: 16, 8, 4, 2, 1.
    EXPECT_EQ(FullMipCount(4, 4, 16), 5);
}

TEST(DeviceTypes, SoftwareRenderersAreKnownByTheirRendererString) {
    // The hardware name with "LLVM" in it shows that this word alone must not mark a renderer as
    // software.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Microsoft Basic Render Driver Software Rasterizer", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST(DeviceTypes, QualityLevelsOfOfferedCounts) {
    Caps caps;
    // Four samples with one quality level. Zero samples, meaning no multisampling, has one level
    // without being listed, and a count that is not listed has none.
    caps.multisample = {{4, 1}};
    EXPECT_EQ(caps.QualityLevels(0), 1);
    EXPECT_EQ(caps.QualityLevels(4), 1);
    EXPECT_EQ(caps.QualityLevels(2), 0);
    // The floating-point format has its own answer, so an offer in the general list does not carry
    // over to it.
    EXPECT_EQ(caps.A16B16G16R16FQualityLevels(4), 0);
}

}  // namespace
}  // namespace platform::gpu
