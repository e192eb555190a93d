// The light-map record's checks on raw textures and its smallest forms.

#include "Engine/foundation/OvDebug.h"
#include "Engine/world/OvLightMap.h"
#include "Engine/world/OvLightMapRecord.h"
#include "Engine/world/OvRecordInput.h"
#include "platform/gpu/Device.h"
#include "tests/Engine/world/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kBgra = static_cast<int32_t>(platform::gpu::Format::A8R8G8B8);
constexpr int32_t kDxt1 = static_cast<int32_t>(platform::gpu::Format::DXT1);

// Steps over `record`; true when that succeeded and the stream then stands exactly after it.
bool SkipsExactly(const RecordBytes& record)
{
    RecordBytes bytes = record;
    bytes.I32(0x7A7A7A7A);
    ScratchFile file;
    OvFileStream stream;
    if (!file.OpenWith(stream, bytes))
        return false;
    OvRecordInput in(stream);
    OvLightMap lightMap;
    return lightMap.Read(in) && stream.ReadInt32() == 0x7A7A7A7A;
}

}  // namespace

TEST(OvLightMapRecordTest, RawTexturesMustFitTheirStoredSize)
{
    struct Case
    {
        int32_t dataSize, width, height, format;
        bool sound;
    };
    const Case cases[] = {
        {4 * 8 * 4, 8, 4, kBgra, true},
        {8 * 2 * 1, 8, 4, kDxt1, true},  // two 4x4 blocks of 8 bytes
        {4 * 8 * 4 - 1, 8, 4, kBgra, false},
        {4 * 8 * 4 + 4, 8, 4, kBgra, false},
        {64, 8, 4, 12345, false},         // unknown format
        {0, 0, 4, kBgra, false},
        {-16, -2, 2, kBgra, false},
        {4 * 8192 * 1, 8192, 1, kBgra, false},  // wider than the device allows
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRawLightMapSound(c.dataSize, c.width, c.height, c.format, 4096), c.sound)
            << c.dataSize << " bytes, " << c.width << " x " << c.height << ", format " << c.format;
}

TEST(OvLightMapRecordTest, LyingRawRecordIsSteppedOverWithATrace)
{
    // Record -2: data size 8, a 64 x 64 BGRA size, the 8 bytes, the dropped integer.
    OvDebugTraceCapture capture;
    EXPECT_TRUE(SkipsExactly(RecordBytes().I32(-2).I32(8).I32(64).I32(64).I32(kBgra).Floats(2).I32(0)));
    EXPECT_TRUE(capture.Contains("refused"));
}

TEST(OvLightMapRecordTest, EmptyRecordsReadOnlyTheirFlag)
{
    for (const RecordBytes& record : {RecordBytes().I32(-4).U8(0), RecordBytes().I32(-3).I32(0),
                                      RecordBytes().I32(-1).I32(0), RecordBytes().I32(-2).I32(0).I32(5),
                                      RecordBytes().I32(7)})
        EXPECT_TRUE(SkipsExactly(record)) << record.bytes.size();
}
