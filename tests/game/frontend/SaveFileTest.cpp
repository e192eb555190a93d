#include "game/frontend/SaveFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class CSaveFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = fs::temp_directory_path() / ("korv-savefile-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override { fs::remove(path); }

    void Store(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool Open()
    {
        return stream.OpenRead(path.c_str());
    }

    fs::path path;
    OvFileStream stream;
};

TEST_F(CSaveFileReaderTest, ReadsStopAtTheEndAndLeaveTheirFieldAlone)
{
    Store({7, 0, 0, 0, 9, 1, 2});
    ASSERT_TRUE(Open());
    CSaveFileReader reader(stream);
    int32_t value = -1;
    uint8_t byte = 0;
    float real = 2.5f;
    EXPECT_TRUE(reader.ReadInt32(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(reader.ReadU8(byte));
    EXPECT_EQ(byte, 9);
    EXPECT_FALSE(reader.WasCut());
    EXPECT_FALSE(reader.ReadFloat(real));  // two bytes left
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_FALSE(reader.ReadInt32(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(reader.WasCut());
}

TEST_F(CSaveFileReaderTest, StringLengthsAreCheckedAgainstTheBytesLeft)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool read;
        const char* text;
    };
    const Case cases[] = {
        {{3, 0, 'a', 'b', 'c', 0}, true, "abc"},
        {{0, 0}, true, ""},
        {{3, 0, 'a', 'b', 'c'}, false, "kept"},   // terminator missing
        {{0xFF, 0xFF, 'a'}, false, "kept"},       // a length far past the end
        {{5}, false, "kept"},                     // half a length
    };
    for (const Case& test : cases)
    {
        Store(test.bytes);
        ASSERT_TRUE(Open());
        CSaveFileReader reader(stream);
        OvString text("kept");
        EXPECT_EQ(reader.ReadString(text), test.read) << test.text;
        EXPECT_STREQ(text.Text(), test.text);
        stream.Close();
    }
}

TEST_F(CSaveFileReaderTest, CountsAreCheckedBeforeAnythingIsMade)
{
    Store(std::vector<uint8_t>(20, 0));
    ASSERT_TRUE(Open());
    CSaveFileReader reader(stream);
    EXPECT_TRUE(reader.Holds(4, 5));
    EXPECT_FALSE(reader.Holds(5, 5));
    EXPECT_FALSE(reader.Holds(-1, 5));
    EXPECT_FALSE(reader.Holds(INT64_C(1) << 40, 1 << 30));  // no overflow of count x size
    EXPECT_TRUE(reader.Holds(0, 5));
}

TEST(CSaveFileWriter, AbandonedWriterLeavesNoTemporaryFile)
{
    const fs::path target = fs::temp_directory_path() / ("korv-abandoned-" + std::to_string(::getpid()) + ".sav");
    {
        std::ofstream(target) << "old";
        CSaveFileWriter writer(target.c_str());
        ASSERT_TRUE(writer.IsOpen());
        writer.Stream().WriteInt32(5);
        EXPECT_TRUE(fs::exists(target.string() + ".tmp"));
    }
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    fs::remove(target);
}
}  // namespace
