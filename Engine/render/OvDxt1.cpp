/*
 * Turns BGRA pixels into DXT1 blocks with the nvtt compressor, and DXT1, DXT3 or DXT5 blocks back
 * into BGRA with a decoder of its own. Compression packs the rows, lets the compressor write
 * through a sink into a buffer sized beforehand, and hands that buffer over only once it is
 * completely filled. Decoding works block by block, and uncompressed images need at most a byte
 * swap or a filled alpha. Failure shows as false or an empty vector, and nothing is kept between
 * calls.
 */
#include "Engine/render/OvDxt1.h"

#include "Engine/foundation/OvDebug.h"

#include <nvtt/nvtt.h>

#include <algorithm>
#include <cstring>

namespace gpu = platform::gpu;

namespace {

// Copies each block the compressor hands over to the destination at a running offset; whatever
// would run past the image's size is dropped.
class BlockSink : public nvtt::OutputHandler
{
public:
    explicit BlockSink(std::vector<uint8_t>& out) : out(out) {}

    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void* data, int size) override
    {
        if (size <= 0)
            return true;
        // The room left never goes below zero, since the offset is capped at the buffer's size.
        // With 8 of 32 bytes left, a 16-byte write copies 8 and the offset stops at 32.
        const size_t room = out.size() - std::min(out.size(), offset);
        const size_t copied = std::min(room, static_cast<size_t>(size));
        std::memcpy(out.data() + offset, data, copied);
        offset += copied;
        return true;
    }

    // Bytes stored so far; OvCompressDxt1 compares it with the expected size to catch output that
    // came up short.
    size_t offset = 0;

private:
    std::vector<uint8_t>& out;
};

class TraceErrors : public nvtt::ErrorHandler
{
public:
    // Only records and traces the error; OvCompressDxt1 reads the flag after the compressor
    // returns.
    void error(nvtt::Error e) override
    {
        failed = true;
        OvDebugTrace("DXT1 compression: %s\n", nvtt::errorString(e));
    }
    bool failed = false;
};

// Expands a 5:6:5 colour to 8-bit B, G, R.
void Expand565(uint16_t c, int rgb[3])
{
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 248
    // | 7 = 255, where a plain shift would stop at 248.
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (b << 3) | (b >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (r << 3) | (r >> 2);
}

// One 8-byte colour block into the 4x4 texels at (x, y); `fourColour` forces the four-colour
// mode the colour half of DXT3 and DXT5 always uses.
void DecodeColourBlock(const uint8_t* block, bool fourColour, uint8_t* pixels, int32_t width, int32_t height,
                       int32_t x, int32_t y)
{
    const uint16_t c0 = uint16_t(block[0] | block[1] << 8), c1 = uint16_t(block[2] | block[3] << 8);
    int palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    palette[3][3] = 255;
    // In DXT1 the order of the two end colours selects the mode: c0 > c1 gives four opaque
    // colours, otherwise three colours and a transparent black.
    const bool four = fourColour || c0 > c1;
    for (int c = 0; c < 3; ++c)
    {
        if (four)
        {
            // Thirds between the end colours, rounded down: 255 and 0 give 170 and 85.
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        }
        else
        {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
    if (!four)
        palette[3][3] = 0;
    // Two bits per texel, the first row in the lowest byte. Row 1, column 2 is texel 6 and so
    // reads bits 12 and 13.
    const uint32_t bits = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                          uint32_t(block[7]) << 24;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
        {
            // Blocks on the right and bottom edges reach outside an image whose sides are not
            // multiples of 4. At width 5 the second block writes only its first column.
            const int32_t px = x + column, py = y + row;
            if (px >= width || py >= height)
                continue;
            const int* colour = palette[(bits >> (2 * (row * 4 + column))) & 3];
            uint8_t* out = pixels + (size_t(py) * size_t(width) + size_t(px)) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(colour[c]);
        }
}

}  // namespace

bool OvCompressDxt1(const uint8_t* bgra, int32_t width, int32_t height, int32_t pitch, std::vector<uint8_t>& blocks)
{
    // Cleared before any check, so a failed call never leaves an earlier result behind.
    blocks.clear();
    if (!bgra || width < 1 || height < 1 || pitch < 4 * width)
        return false;
    // The compressor takes tightly packed rows.
    std::vector<uint8_t> packed(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&packed[size_t(y) * size_t(width) * 4], bgra + size_t(y) * size_t(pitch), size_t(width) * 4);

    nvtt::InputOptions input;
    input.setTextureLayout(nvtt::TextureType_2D, width, height);
    input.setFormat(nvtt::InputFormat_BGRA_8UB);
    input.setMipmapGeneration(false);
    if (!input.setMipmapData(packed.data(), width, height, 1, 0, 0))
        return false;

    // The full size is needed up front, because the sink writes into this buffer and never grows
    // it.
    std::vector<uint8_t> out(gpu::ImageSize(gpu::Format::DXT1, width, height));
    BlockSink sink(out);
    TraceErrors errors;
    nvtt::OutputOptions output;
    output.setOutputHandler(&sink);
    output.setErrorHandler(&errors);
    // The blocks must start at byte 0; a file header would take up room meant for them.
    output.setOutputHeader(false);

    nvtt::CompressionOptions compression;
    compression.setFormat(nvtt::Format_DXT1);
    compression.setQuality(nvtt::Quality_Fastest);

    nvtt::Compressor compressor;
    compressor.enableCudaAcceleration(false);
    // Success takes all three: the compressor finished, no error was reported, and the sink filled
    // the buffer to its last byte.
    if (!compressor.process(input, compression, output) || errors.failed || sink.offset != out.size())
        return false;
    blocks.swap(out);
    return true;
}

std::vector<uint8_t> OvDecodeDxtColours(const uint8_t* blocks, size_t size, gpu::Format format, int32_t width,
                                        int32_t height)
{
    std::vector<uint8_t> pixels;
    const bool dxt1 = format == gpu::Format::DXT1;
    // The exact size match is what keeps the block loop below within the input.
    if ((!dxt1 && format != gpu::Format::DXT3 && format != gpu::Format::DXT5) || width < 1 || height < 1 ||
        !blocks || size != gpu::ImageSize(format, width, height))
        return pixels;
    pixels.resize(size_t(width) * size_t(height) * 4);
    const size_t blockBytes = dxt1 ? 8 : 16;
    // Partial blocks count as whole ones: a width of 5 gives (5 + 3) / 4 = 2 blocks across.
    const int32_t blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
    for (int32_t by = 0; by < blocksDown; ++by)
        for (int32_t bx = 0; bx < blocksAcross; ++bx)
        {
            const uint8_t* block = blocks + (size_t(by) * size_t(blocksAcross) + size_t(bx)) * blockBytes;
            // DXT3 and DXT5 keep their alpha in the first half; only the colours matter here.
            DecodeColourBlock(dxt1 ? block : block + 8, !dxt1, pixels.data(), width, height, 4 * bx, 4 * by);
        }
    return pixels;
}

std::vector<uint8_t> OvImageToBgra(const uint8_t* bytes, size_t size, gpu::Format format, int32_t width, int32_t height)
{
    // Compressed formats other than the three DXT ones come back empty from the decoder's own
    // check.
    if (gpu::IsCompressed(format))
        return OvDecodeDxtColours(bytes, size, format, width, height);
    std::vector<uint8_t> pixels;
    if ((format != gpu::Format::A8R8G8B8 && format != gpu::Format::X8R8G8B8 && format != gpu::Format::A8B8G8R8) ||
        width < 1 || height < 1 || !bytes || size != gpu::ImageSize(format, width, height))
        return pixels;
    pixels.assign(bytes, bytes + size);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Red and blue trade places, as this format stores its bytes as R, G, B, A.
        if (format == gpu::Format::A8B8G8R8)
            std::swap(pixels[i], pixels[i + 2]);
        // The fourth byte carries no alpha in this format, so it is made opaque; the other two
        // formats keep theirs.
        if (format == gpu::Format::X8R8G8B8)
            pixels[i + 3] = 255;
    }
    return pixels;
}
