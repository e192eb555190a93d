// Light maps: every stored layout read into DXT1, the written record read back, lying records
// stepped over, the size limit, and the device texture where a render device exists.

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvDds.h"
#include "Engine/render/OvDxt1.h"
#include "Engine/render/OvTexture.h"
#include "Engine/world/OvLightMap.h"
#include "Engine/world/OvRecordInput.h"
#include "platform/gpu/Device.h"
#include "tests/Engine/render/RenderTestSupport.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace gpu = platform::gpu;

namespace {

// Records store the format as a 32-bit integer, hence the casts from the enum.
constexpr int32_t kBgra = static_cast<int32_t>(gpu::Format::A8R8G8B8);
constexpr int32_t kDxt1 = static_cast<int32_t>(gpu::Format::DXT1);
// Written directly after a record. A reader that takes one byte too many or too few does not find
// this value.
constexpr int32_t kEnd = 0x7A7A7A7A;

// An 8 x 8 warm-to-cool gradient, BGRA.
std::vector<uint8_t> Gradient(int32_t side = 8)
{
    // With side 8 the blue and red ramps end at 140. With side 16 they pass 255 and wrap, as 20 x
    // 13 = 260 becomes 4, so that image is no longer a smooth gradient.
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            pixels.insert(pixels.end(), {uint8_t(20 * x), 90, uint8_t(20 * y), 255});
    return pixels;
}

// The expected blocks come from the engine's own compressor, which lets the tests compare bytes
// exactly although DXT1 is lossy. An 8 x 8 image gives four blocks of 8 bytes, 32 in all.
std::vector<uint8_t> Dxt1Of(const std::vector<uint8_t>& pixels, int32_t side)
{
    std::vector<uint8_t> blocks;
    // This is EXPECT and not ASSERT because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(OvCompressDxt1(pixels.data(), side, side, 4 * side, blocks));
    return blocks;
}

// Packs one mip level into a texture container and returns it as bytes that can be appended to a
// record. The level must already be in the given format; nothing is converted here.
RecordBytes Container(const std::vector<uint8_t>& level, gpu::Format format, int32_t side)
{
    OvDdsImage image;
    image.format = format;
    image.width = image.height = side;
    image.levelData.push_back(level);
    std::vector<uint8_t> bytes;
    const uint32_t fileTime[2] = {0, 0};
    EXPECT_TRUE(OvBuildTextureContainer(image, 0, fileTime, true, bytes));
    return RecordBytes().Raw(bytes.data(), bytes.size());
}

// Reads `record` followed by an end marker; true when the reader accepted it and stopped exactly
// before the marker.
bool ReadsExactly(const RecordBytes& record, OvLightMap& lightMap)
{
    RecordBytes bytes = record;
    bytes.I32(kEnd);
    ScratchFile file;
    OvFileStream stream;
    if (!file.OpenWith(stream, bytes))
        return false;
    OvRecordInput in(stream);
    // The marker is read only if Read succeeded, so a refused record and a wrong stopping place
    // both give false.
    return lightMap.Read(in) && stream.ReadInt32() == kEnd;
}

bool ReadBack(const OvLightMap& written, OvLightMap& read)
{
    ScratchFile file;
    {
        // The writer lives in its own scope and is closed explicitly, so everything is in the file
        // before it is opened again for reading.
        OvFileStream out;
        if (!out.OpenWrite(file.Path()))
            return false;
        written.Write(out);
        out.WriteInt32(kEnd);
        out.Close();
    }
    OvFileStream in;
    if (!in.OpenRead(file.Path()))
        return false;
    OvRecordInput input(in);
    return read.Read(input) && in.ReadInt32() == kEnd;
}

}  // namespace

TEST(OvLightMapTest, EveryLayoutEndsAsDxt1)
{
    const std::vector<uint8_t> pixels = Gradient();
    const std::vector<uint8_t> blocks = Dxt1Of(pixels, 8);
    const RecordBytes bgraContainer = Container(pixels, gpu::Format::A8R8G8B8, 8);
    // A version-3 container of raw rows, 40 bytes apart: the 32 of each row, then padding.
    RecordBytes rawRows = RecordBytes().I32(-4).U8(1).I32(-1).I32(3).I32(3).I32(kBgra).I32(0).I32(0).I32(8).I32(8)
                              .I32(1).I32(0).I32(0).I32(0).U8(1).I32(40);
    // Each row is 32 bytes of pixels and two floats of padding, 40 in all. The padding is
    // non-zero, so a reader that ignored the stored pitch would take it for pixels and end with
    // different blocks.
    for (int32_t y = 0; y < 8; ++y)
        rawRows.Raw(&pixels[size_t(y) * 32], 32).Floats(2, 1.0f);
    struct Case
    {
        const char* name;
        RecordBytes record;
    };
    // Layout -2 carries one more integer after its data, here 99. It is read and dropped; leaving
    // it in the stream would put the reader 4 bytes before the marker.
    const Case cases[] = {
        {"-1 raw BGRA", RecordBytes().I32(-1).I32(8 * 8 * 4).I32(8).I32(8).I32(kBgra).Raw(pixels.data(), pixels.size())},
        {"-2 raw DXT1", RecordBytes().I32(-2).I32(int32_t(blocks.size())).I32(8).I32(8).I32(kDxt1)
                            .Raw(blocks.data(), blocks.size()).I32(99)},
        {"-3 container", RecordBytes().I32(-3).I32(1).Append(bgraContainer)},
        {"-4 container", RecordBytes().I32(-4).U8(1).Append(Container(blocks, gpu::Format::DXT1, 8))},
        {"-4 raw rows", rawRows},
    };
    for (const Case& c : cases)
    {
        OvLightMap lightMap;
        ASSERT_TRUE(ReadsExactly(c.record, lightMap)) << c.name;
        ASSERT_TRUE(lightMap.HasTexture()) << c.name;
        EXPECT_EQ(lightMap.Width(), 8) << c.name;
        EXPECT_EQ(lightMap.Height(), 8) << c.name;
        // The same pixels whichever way they came: compressed once, and alike.
        EXPECT_EQ(lightMap.Blocks(), blocks) << c.name;
    }
}

TEST(OvLightMapTest, WrittenRecordReadsBack)
{
    const std::vector<uint8_t> pixels = Gradient();
    OvLightMap written, read, empty, readEmpty;
    ASSERT_TRUE(written.SetImage(pixels.data(), pixels.size(), kBgra, 8, 8));
    ASSERT_TRUE(ReadBack(written, read));
    EXPECT_EQ(read.Blocks(), written.Blocks());
    // An empty light map still writes a record. Reading it succeeds and leaves no texture, so
    // success alone does not mean that there is an image.
    ASSERT_TRUE(ReadBack(empty, readEmpty));
    EXPECT_FALSE(readEmpty.HasTexture());
}

TEST(OvLightMapTest, LyingAndTruncatedRecordsLeaveNoLightMap)
{
    const std::vector<uint8_t> pixels = Gradient();
    const RecordBytes container = Container(pixels, gpu::Format::A8R8G8B8, 8);
    {
        // Sizes that do not fit their bytes, or a format no one knows: stepped over with a trace.
        const RecordBytes lying[] = {
            RecordBytes().I32(-1).I32(16).I32(64).I32(64).I32(kBgra).Floats(4),
            RecordBytes().I32(-1).I32(16).I32(2).I32(2).I32(12345).Floats(4),
            RecordBytes().I32(-2).I32(16).I32(1 << 20).I32(1).I32(kBgra).Floats(4).I32(0),
            // Known to the record, not to light maps: no light map, the stream goes on.
            RecordBytes().I32(-1).I32(8).I32(2).I32(2).I32(int32_t(gpu::Format::R5G6B5)).Floats(2),
        };
        // For these records Read returns true without producing a texture: true says that the
        // stream stands after the record and loading can go on. The first claims 64 x 64 BGRA,
        // which needs 16384 bytes, but stores 16.
        for (const RecordBytes& record : lying)
        {
            // A new capture for each record, so that the trace of an earlier one cannot satisfy
            // the check.
            OvDebugTraceCapture capture;
            OvLightMap lightMap;
            EXPECT_TRUE(ReadsExactly(record, lightMap));
            EXPECT_FALSE(lightMap.HasTexture());
            EXPECT_TRUE(capture.Contains("Light map")) << record.bytes.size();
        }
    }
    // Cut short, or a size beyond the stream: the record fails and keeps nothing.
    RecordBytes cut = RecordBytes().I32(-4).U8(1).Append(container);
    // Ten bytes off the end leave the header intact, so the failure comes only once the pixel data
    // is read.
    cut.bytes.erase(cut.bytes.end() - 10, cut.bytes.end());
    // In the third record the sizes agree, 32 x 32 x 4 = 4096, but only 12 bytes follow. Checking
    // size against format is therefore not enough; the stream's remaining length counts too.
    const RecordBytes truncated[] = {
        cut,
        RecordBytes().I32(-1).I32(-5),
        RecordBytes().I32(-1).I32(4096).I32(32).I32(32).I32(kBgra).Floats(3),
        RecordBytes().I32(-3).I32(1).I32(-1000000).I32(4),
    };
    for (const RecordBytes& record : truncated)
    {
        OvDebugTraceCapture capture;
        OvLightMap lightMap;
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, record));
        OvRecordInput in(stream);
        EXPECT_FALSE(lightMap.Read(in)) << record.bytes.size();
        EXPECT_FALSE(lightMap.HasTexture());
    }
}

TEST(OvLightMapTest, LargerThanTheSettingIsScaledDown)
{
    // The reference points into the configuration itself, so assigning to it changes the setting
    // that the reads below see.
    int32_t& maximum = *OvConfig::GetInt("game.Render.MaxLightmapSize", 0);
    maximum = 4;
    const std::vector<uint8_t> pixels = Gradient(16);
    OvLightMap raw, container;
    EXPECT_TRUE(ReadsExactly(RecordBytes().I32(-1).I32(16 * 16 * 4).I32(16).I32(16).I32(kBgra)
                                 .Raw(pixels.data(), pixels.size()), raw));
    EXPECT_TRUE(ReadsExactly(RecordBytes().I32(-4).U8(1).Append(Container(pixels, gpu::Format::A8R8G8B8, 16)),
                             container));
    // The setting goes back to 0 before the sizes are checked. The reads above use EXPECT, so even
    // a failed one gets here and the limit does not leak into other tests.
    maximum = 0;
    for (const OvLightMap* lightMap : {&raw, &container})
    {
        EXPECT_EQ(lightMap->Width(), 4);
        EXPECT_EQ(lightMap->Height(), 4);
        // A 4 x 4 image is exactly one DXT1 block, which is 8 bytes.
        EXPECT_EQ(lightMap->Blocks().size(), 8u);
    }
}

class OvLightMapDeviceTest : public render_test::RenderFixture
{
};

TEST_F(OvLightMapDeviceTest, ReadLightMapsBecomeDxt1Textures)
{
    // The device has to be running before the record is read, because the texture is created as
    // part of the read.
    ASSERT_TRUE(Start());
    const std::vector<uint8_t> pixels = Gradient();
    OvLightMap lightMap;
    ASSERT_TRUE(ReadsExactly(RecordBytes().I32(-1).I32(8 * 8 * 4).I32(8).I32(8).I32(kBgra)
                                 .Raw(pixels.data(), pixels.size()), lightMap));
    ASSERT_NE(lightMap.texture, nullptr);
    EXPECT_EQ(lightMap.texture->format, gpu::Format::DXT1);
    std::vector<uint8_t> uploaded;
    ASSERT_TRUE(Device().ReadTexture(lightMap.texture->DeviceTexture(), 0, 0, &uploaded));
    EXPECT_EQ(uploaded, lightMap.Blocks());
    // Release also clears the pointer, so a released light map cannot be mistaken for one with a
    // texture.
    lightMap.Release();
    EXPECT_EQ(lightMap.texture, nullptr);
}

TEST_F(OvLightMapDeviceTest, CompressTurnsAnUncompressedTextureIntoDxt1)
{
    ASSERT_TRUE(Start());
    const std::vector<uint8_t> pixels = Gradient();
    OvLightMap lightMap;
    // The texture is put in place directly, without Read or SetImage, so Compress has to get its
    // pixels from the texture.
    lightMap.texture = gTextureManager.CreateTexture(8, 8, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, false);
    ASSERT_NE(lightMap.texture, nullptr);
    uint8_t* bits = nullptr;
    int32_t size = 0, pitch = 0;
    ASSERT_TRUE(lightMap.texture->Lock(&bits, &size, &pitch));
    // The locked pitch may be larger than the 32 bytes of a row, so the rows are copied one by
    // one.
    for (int32_t y = 0; y < 8; ++y)
        std::memcpy(bits + y * pitch, &pixels[size_t(y) * 32], 32);
    lightMap.texture->Unlock();
    // The uncompressed texture is replaced by a DXT1 one, so the member has to be read again
    // afterwards. The blocks match those of direct compression.
    lightMap.Compress();
    ASSERT_NE(lightMap.texture, nullptr);
    EXPECT_EQ(lightMap.texture->format, gpu::Format::DXT1);
    EXPECT_EQ(lightMap.Blocks(), Dxt1Of(pixels, 8));
}
