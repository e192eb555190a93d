#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvScramble.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <numeric>

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    TempDirectory directory;
    OvString path = directory.Ov("stream.bin");

    // A file whose byte at position p is p & 0xFF.
    void WritePattern(int32_t size)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        WriteWholeFile(path.Text(), bytes);
    }
};

class FileStreamRecordTest : public FileStreamTest, public ::testing::WithParamInterface<bool> {};

// Every record type written and read back, plain and scrambled, with a string record long enough
// to leave its size class and one of exactly the longest stored length.
TEST_P(FileStreamRecordTest, EveryRecordTypeRoundTrips)
{
    const bool scrambled = GetParam();
    const float vector3[3] = {1.5f, -2.25f, 1e-7f};
    const float vector4[4] = {0.0f, -0.0f, 3.0e38f, 0.5f};
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i) * 0.25f - 2.0f;
    OvString longText;
    for (int i = 0; i < 65535; ++i)
        longText.AppendChar(static_cast<char>('a' + i % 26));
    const uint8_t raw[5] = {0, 0xFF, 0x80, 7, 0};

    OvFileStream out;
    out.SetScrambled(scrambled);
    ASSERT_TRUE(out.OpenWrite(path));
    out.WriteU8(0xFE);
    out.WriteU16(0xBEEF);
    out.WriteInt32(-123456789);
    out.WriteInt64(-(int64_t(1) << 40) - 5);
    out.WriteFloat(-0.1f);
    out.WriteBytes(raw, 5);
    out.WriteVector3(vector3);
    out.WriteVector4(vector4);
    out.WriteMatrix(matrix);
    out.WriteString(OvString());
    out.WriteString(OvString("caf\xC3\xA9 Racing"));
    out.WriteString(longText);
    ASSERT_TRUE(out.Flush());
    out.Close();

    OvFileStream in;
    in.SetScrambled(scrambled);
    ASSERT_TRUE(in.OpenRead(path));
    EXPECT_EQ(in.ReadU8(), 0xFE);
    EXPECT_EQ(in.ReadU16(), 0xBEEF);
    EXPECT_EQ(in.ReadInt32(), -123456789);
    EXPECT_EQ(in.ReadInt64(), -(int64_t(1) << 40) - 5);
    EXPECT_EQ(in.ReadFloat(), -0.1f);
    uint8_t rawBack[5] = {};
    EXPECT_EQ(in.ReadBytes(rawBack, 5), 5);
    EXPECT_EQ(std::memcmp(raw, rawBack, 5), 0);
    float vector3Back[3], vector4Back[4], matrixBack[16];
    in.ReadVector3(vector3Back);
    in.ReadVector4(vector4Back);
    in.ReadMatrix(matrixBack);
    EXPECT_EQ(std::memcmp(vector3, vector3Back, sizeof vector3), 0);
    EXPECT_EQ(std::memcmp(vector4, vector4Back, sizeof vector4), 0);
    EXPECT_EQ(std::memcmp(matrix, matrixBack, sizeof matrix), 0);
    OvString text("not empty");
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(ToStd(text), "caf\xC3\xA9 Racing");
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_TRUE(text == longText);
    EXPECT_TRUE(in.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, FileStreamRecordTest, ::testing::Bool());

TEST_F(FileStreamTest, RecordsAreLittleEndianAndStringsCarryLengthAndTerminator)
{
    OvFileStream out;
    ASSERT_TRUE(out.OpenWrite(path));
    out.WriteInt32(0x01020304);
    out.WriteString(OvString());
    out.WriteString(OvString("abc"));
    out.Close();
    const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x03, 0x00, 'a', 'b', 'c', 0x00};
    EXPECT_EQ(ReadWholeFile(path.Text()), expected);
}

// A text longer than a string record can hold is stored cut to 65535 bytes, and the records after
// it still read in step.
TEST_F(FileStreamTest, TextLongerThanARecordIsCutAndTheStreamStaysInStep)
{
    OvString longText;
    for (int i = 0; i < 70000; ++i)
        longText.AppendChar(static_cast<char>('A' + i % 26));
    OvFileStream out;
    ASSERT_TRUE(out.OpenWrite(path));
    out.WriteString(longText);
    out.WriteInt32(42);
    out.Close();

    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path));
    OvString text;
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(text.Length(), 65535);
    EXPECT_EQ(std::memcmp(text.Text(), longText.Text(), 65535), 0);
    EXPECT_EQ(in.ReadInt32(), 42);
}

TEST_F(FileStreamTest, StringTerminatorIsNotExamined)
{
    WriteWholeFile(path.Text(), std::vector<uint8_t>{0x02, 0x00, 'o', 'k', 'X', 0x01, 0x00, 'z', 0x00});
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path));
    OvString text;
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(ToStd(text), "ok");
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(ToStd(text), "z");
}

TEST_F(FileStreamTest, StringRecordCutByTheEndOfTheFileIsReported)
{
    const std::vector<std::vector<uint8_t>> cuts = {
        {}, {0x05}, {0x05, 0x00, 'a', 'b'}, {0x02, 0x00, 'a', 'b'} /* no terminator */};
    for (const std::vector<uint8_t>& bytes : cuts) {
        WriteWholeFile(path.Text(), bytes);
        OvFileStream in;
        ASSERT_TRUE(in.OpenRead(path));
        OvString text;
        EXPECT_FALSE(in.ReadString(text)) << bytes.size() << " bytes";
        EXPECT_LE(text.Length(), 2);
    }
}

TEST_F(FileStreamTest, RelativeSeekCountsFromTheLogicalPositionAfterBufferedReads)
{
    WritePattern(1000);
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path));
    EXPECT_EQ(in.ReadU8(), 0); // fills the buffer: the handle now stands at the file's end
    in.Seek(10, 1);
    EXPECT_EQ(in.Tell(), 11);
    EXPECT_EQ(in.ReadU8(), 11);
    in.Seek(-2, 1);
    EXPECT_EQ(in.ReadU8(), 10);
    in.Seek(-1, 2);
    EXPECT_EQ(in.Tell(), 999);
    EXPECT_EQ(in.ReadU8(), static_cast<uint8_t>(999));
    EXPECT_TRUE(in.AtEnd());
}

// Reads of odd sizes that straddle the 64 KB buffer, reads larger than it, and reads that reach
// the window end all give the file's bytes in order, plain and scrambled.
TEST_F(FileStreamTest, BufferedAndDirectReadsGiveTheBytesInOrder)
{
    const int32_t size = 3 * OvFileStream::kBufferCapacity + 123;
    std::vector<uint8_t> pattern(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        pattern[static_cast<size_t>(i)] = static_cast<uint8_t>(i ^ (i >> 8));
    for (const bool scrambled : {false, true}) {
        OvFileStream out;
        out.SetScrambled(scrambled);
        ASSERT_TRUE(out.OpenWrite(path));
        out.WriteBytes(pattern.data(), size);
        out.Close();

        OvFileStream in;
        in.SetScrambled(scrambled);
        ASSERT_TRUE(in.OpenRead(path));
        const int32_t chunks[] = {1, 65534, 3, 70000, 17, 61174, 2}; // the last two reach the end
        std::vector<uint8_t> destination;
        int64_t position = 0;
        for (int32_t chunk : chunks) {
            destination.assign(static_cast<size_t>(chunk), 0);
            ASSERT_EQ(in.Read(destination.data(), chunk), chunk);
            ASSERT_TRUE(std::equal(destination.begin(), destination.end(), pattern.begin() + position))
                << "chunk " << chunk << (scrambled ? " scrambled" : " plain");
            position += chunk;
            EXPECT_EQ(in.Tell(), position);
        }
    }
}

TEST_F(FileStreamTest, ShortReadAtTheEndLeavesTheRestOfTheDestination)
{
    WritePattern(10);
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path));
    in.Seek(8, 0);
    uint8_t destination[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(in.Read(destination, 4), 2);
    EXPECT_EQ(destination[0], 8);
    EXPECT_EQ(destination[1], 9);
    EXPECT_EQ(destination[2], 0xAA);
    EXPECT_EQ(destination[3], 0xAA);
    EXPECT_EQ(in.ReadInt32(), 0); // nothing left: the typed read gives what its destination held
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(FileStreamTest, AtEndTurnsTrueExactlyAtTheWindowEnd)
{
    WritePattern(300);
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(path));
    in.Seek(100, 0);
    in.SetWindowEnd(150);
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(in.AtEnd()) << i;
        EXPECT_EQ(in.ReadU8(), 100 + i);
    }
    EXPECT_TRUE(in.AtEnd());
    // The buffer held nothing of the window's end: widening the window goes on with the right bytes.
    in.SetWindowEnd(300);
    EXPECT_EQ(in.ReadU8(), 150);
    // Narrowing it behind buffered bytes ends the reads there.
    in.SetWindowEnd(152);
    EXPECT_EQ(in.ReadU8(), 151);
    EXPECT_TRUE(in.AtEnd());
    uint8_t beyond[4] = {};
    EXPECT_EQ(in.Read(beyond, 4), 4); // a read that reaches the end goes to the file directly
    EXPECT_EQ(beyond[0], 152);
}

TEST_F(FileStreamTest, OpeningFailsCleanlyForMissingFilesAndFolders)
{
    OvFileStream in;
    EXPECT_FALSE(in.OpenRead(directory.Ov("missing.bin")));
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(in.OpenRead(directory.Ov()));
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(in.OpenWrite(directory.Ov("no/such/folder/file.bin")));
    EXPECT_EQ(in.ReadInt32(), 0); // a closed stream reads nothing and does not crash
    EXPECT_FALSE(FileExists(directory.Ov("missing.bin")));
    EXPECT_FALSE(FileExists(directory.Ov()));
    WritePattern(1);
    EXPECT_TRUE(FileExists(path));
}

TEST(ScrambleTest, ReadIsTheInverseOfWriteAtEveryPositionAndByte)
{
    const uint32_t starts[] = {0u, 250u, 0xFFFFFF00u};
    for (uint32_t start : starts)
        for (uint32_t position = start; position != start + 300u; ++position)
            for (int plain = 0; plain < 256; ++plain)
                ASSERT_EQ(OvScramble::UnscrambleByte(OvScramble::ScrambleByte(static_cast<uint8_t>(plain), position), position), plain)
                    << "position " << position;
}

// The block functions (a key table, whole rows at a time) agree with the byte-wise definition at
// any start, across row boundaries and where the low 32 bits of the position wrap.
TEST(ScrambleTest, BlocksMatchTheByteWiseDefinition)
{
    const int64_t starts[] = {0, 1, 200, 255, 256, 0xFFFFFF80, (int64_t(5) << 30) + 250};
    const size_t counts[] = {1, 255, 256, 700};
    for (int64_t start : starts) {
        for (size_t count : counts) {
            std::vector<uint8_t> block(count);
            for (size_t i = 0; i < count; ++i)
                block[i] = static_cast<uint8_t>(i * 7 + 3);
            const std::vector<uint8_t> plain = block;
            OvScramble::ScrambleBlock(block.data(), count, start);
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(block[i], OvScramble::ScrambleByte(plain[i], static_cast<uint32_t>(start + int64_t(i))))
                    << "start " << start << " byte " << i;
            OvScramble::UnscrambleBlock(block.data(), count, start);
            ASSERT_EQ(block, plain) << "start " << start;
        }
    }
}

// A block written scrambled across a 256-byte boundary reads back from its own position and
// not from another; the stored bytes are not the plain ones.
TEST_F(FileStreamTest, ScrambledBlockAcrossA256ByteBoundaryReadsBackOnlyAtItsPosition)
{
    std::vector<uint8_t> plain(40);
    std::iota(plain.begin(), plain.end(), uint8_t(0));
    OvFileStream out;
    out.SetScrambled(true);
    ASSERT_TRUE(out.OpenWrite(path));
    std::vector<uint8_t> padding(240, 0);
    out.WriteBytes(padding.data(), 240);
    out.WriteBytes(plain.data(), 40); // positions 240 to 279
    out.WriteBytes(plain.data(), 40); // the same bytes at 280 to 319
    out.Close();

    const std::vector<uint8_t> stored = ReadWholeFile(path.Text());
    ASSERT_EQ(stored.size(), 320u);
    EXPECT_NE(std::vector<uint8_t>(stored.begin() + 240, stored.begin() + 280), plain);
    EXPECT_NE(std::vector<uint8_t>(stored.begin() + 240, stored.begin() + 280),
              std::vector<uint8_t>(stored.begin() + 280, stored.end()));

    OvFileStream in;
    in.SetScrambled(true);
    ASSERT_TRUE(in.OpenRead(path));
    std::vector<uint8_t> back(40);
    in.Seek(240, 0);
    in.Read(back.data(), 40);
    EXPECT_EQ(back, plain);
    in.Read(back.data(), 40);
    EXPECT_EQ(back, plain);

    // The stored bytes of 240..279 copied to 0..39 of another file do not read as the plain bytes.
    const OvString moved = directory.Ov("moved.bin");
    WriteWholeFile(moved.Text(), std::vector<uint8_t>(stored.begin() + 240, stored.begin() + 280));
    ASSERT_TRUE(in.OpenRead(moved));
    in.Read(back.data(), 40);
    EXPECT_NE(back, plain);
}

// Positions past 4 GB: seek, tell and scrambling by the low 32 bits of the position (a sparse file).
TEST_F(FileStreamTest, PositionsBeyondFourGigabytesAreKept)
{
    const int64_t far = (int64_t(5) << 30) + 250;
    OvFileStream out;
    out.SetScrambled(true);
    ASSERT_TRUE(out.OpenWrite(path));
    out.Seek(far, 0);
    out.WriteInt64(0x1122334455667788);
    if (!out.Flush())
        GTEST_SKIP() << "the temporary folder cannot hold a sparse 5 GB file";
    out.Close();

    OvFileStream in;
    in.SetScrambled(true);
    ASSERT_TRUE(in.OpenRead(path));
    EXPECT_EQ(in.FileSize(), far + 8);
    in.Seek(far, 0);
    EXPECT_EQ(in.Tell(), far);
    EXPECT_EQ(in.ReadInt64(), 0x1122334455667788);
    EXPECT_TRUE(in.AtEnd());
    std::filesystem::remove(path.Text());
}

} // namespace
