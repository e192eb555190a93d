/*
 * Turns the device's enums into plain numbers: memory sizes of images, slots and byte layouts of
 * vertices, default states and the multisample levels on offer. The size functions build on one
 * another, from bytes per element through row pitch and row count to the whole image, so a
 * format's size is defined in one switch. Nothing here keeps state between calls; the Caps methods
 * read only the lists held in their object. Unsupported input gives 0 or -1 instead of an error,
 * so callers have to test for it.
 */
#include "platform/gpu/Device.h"

#include <algorithm>
#include <cstring>

namespace platform::gpu {

bool IsCompressed(Format format) {
    switch (format) {
        case Format::DXT1:
        case Format::DXT2:
        case Format::DXT3:
        case Format::DXT4:
        case Format::DXT5: return true;
        default: return false;
    }
}

// For the DXT formats an element is a block of 4x4 pixels, so 8 or 16 bytes cover sixteen pixels.
// An unlisted format gives 0, which makes its pitch and image size 0 too.
int BytesPerElement(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::A8B8G8R8:
        case Format::D24S8:
        case Format::G16R16F:
        case Format::R32F: return 4;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::A8L8:
        case Format::R16F: return 2;
        case Format::A8:
        case Format::L8: return 1;
        case Format::A16B16G16R16F:
        case Format::G32R32F: return 8;
        case Format::A32B32G32R32F: return 16;
        case Format::DXT1: return 8;
        case Format::DXT2:
        case Format::DXT3:
        case Format::DXT4:
        case Format::DXT5: return 16;
        default: return 0;
    }
}

int RowPitch(Format format, int width) {
    // A partly used block still takes full space: DXT1 at width 10 needs (10 + 3) / 4 = 3 blocks,
    // or 24 bytes. The minimum of one block matters for width 0.
    if (IsCompressed(format)) return std::max(1, (width + 3) / 4) * BytesPerElement(format);
    return width * BytesPerElement(format);
}

int RowCount(Format format, int height) { return IsCompressed(format) ? std::max(1, (height + 3) / 4) : height; }

std::size_t ImageSize(Format format, int width, int height, int depth) {
    // Each factor is widened first so that the product is computed in size_t, not int. DXT5 at 10
    // by 10 gives 48 * 3 = 144 bytes; depth 0 counts as one slice.
    return std::size_t(RowPitch(format, width)) * std::size_t(RowCount(format, height)) * std::size_t(std::max(depth, 1));
}

int FullMipCount(int width, int height, int depth) {
    int side = std::max({width, height, depth, 1});
    int levels = 1;
    // The largest side decides, and halving rounds down: 256x64 takes 8 halvings and has 9 levels,
    // while side 5 goes 5, 2, 1 and has 3.
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

int AttributeLocation(VertexSemantic semantic, int index) {
    switch (semantic) {
        case VertexSemantic::Position: return index == 0 ? 0 : -1;
        case VertexSemantic::Normal: return index == 0 ? 1 : -1;
        case VertexSemantic::Color: return index < 2 ? 2 + index : -1;
        case VertexSemantic::Tangent: return index == 0 ? 4 : -1;
        case VertexSemantic::Binormal: return index == 0 ? 5 : -1;
        case VertexSemantic::TexCoord: return index < 8 ? 6 + index : -1;
        case VertexSemantic::BlendWeight: return index == 0 ? 14 : -1;
        case VertexSemantic::BlendIndices: return index == 0 ? 15 : -1;
    }
    return -1;
}

// Elements are packed without gaps in the order of the add calls, so that order is the vertex
// layout. XYZ, Normal and one texture set land at offsets 0, 12 and 24, with stride 32.
std::vector<VertexElement> ElementsForFvf(std::uint32_t bits, int* stride) {
    std::vector<VertexElement> elements;
    std::uint16_t offset = 0;
    auto add = [&](VertexType type, VertexSemantic semantic, int index, int bytes) {
        elements.push_back({offset, type, semantic, std::uint8_t(index)});
        offset = std::uint16_t(offset + bytes);
    };
    if (bits & fvf::XYZRHW)
        add(VertexType::Float4, VertexSemantic::Position, 0, 16);
    else if (bits & fvf::XYZ)
        add(VertexType::Float3, VertexSemantic::Position, 0, 12);
    if (bits & fvf::Normal) add(VertexType::Float3, VertexSemantic::Normal, 0, 12);
    if (bits & fvf::Diffuse) add(VertexType::Color, VertexSemantic::Color, 0, 4);
    if (bits & fvf::Specular) add(VertexType::Color, VertexSemantic::Color, 1, 4);
    int texCount = int((bits >> 8) & 0xF);
    // The count field can hold up to 15, but AttributeLocation has slots for only 8 texture sets.
    for (int i = 0; i < texCount && i < 8; ++i) add(VertexType::Float2, VertexSemantic::TexCoord, i, 8);
    if (stride) *stride = offset;
    return elements;
}

std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    // Copying the bytes avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::uint32_t DefaultRenderState(RenderState state) {
    switch (state) {
        case RenderState::ZEnable: return 1;
        case RenderState::ZWriteEnable: return 1;
        case RenderState::ZFunc: return std::uint32_t(Compare::LessEqual);
        case RenderState::SrcBlend: return std::uint32_t(Blend::One);
        case RenderState::DestBlend: return std::uint32_t(Blend::Zero);
        case RenderState::AlphaFunc: return std::uint32_t(Compare::Always);
        case RenderState::CullMode: return std::uint32_t(Cull::Ccw);
        case RenderState::FillMode: return std::uint32_t(Fill::Solid);
        case RenderState::StencilFail:
        case RenderState::StencilZFail:
        case RenderState::StencilPass: return std::uint32_t(StencilOp::Keep);
        case RenderState::StencilFunc: return std::uint32_t(Compare::Always);
        case RenderState::StencilMask:
        case RenderState::StencilWriteMask: return 0xFFFFFFFFu;
        case RenderState::ColorWriteEnable: return 0xF;
        case RenderState::MultisampleAntialias: return 1;
        // States are stored as 32-bit integers, so a float state travels as its bit pattern.
        case RenderState::FogEnd: return FloatBits(1.0f);
        default: return 0;
    }
}

std::uint32_t DefaultSamplerState(SamplerState state) {
    switch (state) {
        case SamplerState::AddressU:
        case SamplerState::AddressV:
        case SamplerState::AddressW: return std::uint32_t(TextureAddress::Wrap);
        case SamplerState::MagFilter:
        case SamplerState::MinFilter: return std::uint32_t(TextureFilter::Point);
        case SamplerState::MipFilter: return std::uint32_t(TextureFilter::None);
        case SamplerState::MaxAnisotropy: return 1;
        default: return 0;
    }
}

namespace {
int LevelsOf(const std::vector<MultisampleLevels>& offered, int samples) {
    // Plain rendering needs no entry in the list; a higher count that isn't listed gives 0.
    if (samples <= 1) return 1;
    for (const MultisampleLevels& entry : offered)
        if (entry.samples == samples) return entry.qualityLevels;
    return 0;
}
}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

int Caps::QualityLevels(int samples) const { return LevelsOf(multisample, samples); }
int Caps::A16B16G16R16FQualityLevels(int samples) const { return LevelsOf(multisampleA16B16G16R16F, samples); }

}  // namespace platform::gpu
