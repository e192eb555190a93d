// The physics description record: the writer's version and every older version the reader takes.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/physics/OvPhysicModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds record files on disk and reads them back through OvPhysicModel, checking the field values
// together with the number of bytes consumed. One test lets Serialize write the file; the others
// lay the bytes out by hand with Bytes, which also gives them older versions and truncated
// records. Both routes meet in ReadInto, which opens the fixture's path and hands the stream to
// Deserialize. The file is named after the running test and removed afterwards, so tests do not
// read each other's records.
class PhysicModelRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "physic_model_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    }
    void TearDown() override { std::remove(path.c_str()); }

    void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        // A fatal assertion returns from this helper alone; the calling test carries on, and the
        // open check in ReadInto then fails as well.
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Reads the file into `model`; also returns how many bytes the record took.
    bool ReadInto(OvPhysicModel& model, int64_t* used = nullptr)
    {
        OvFileStream stream;
        // EXPECT, not ASSERT: the fatal form returns without a value, which a bool function cannot
        // do.
        EXPECT_TRUE(stream.OpenRead(path.c_str()));
        const bool ok = model.Deserialize(stream);
        if (used)
            *used = stream.Tell();
        return ok;
    }

    std::string path;
};

// Little-endian record bytes built field by field.
struct Bytes
{
    std::vector<uint8_t> data;
    // Callers name T explicitly because it decides the field's width: Put<uint8_t>(0) adds one
    // byte, a bare Put(0) would add four. Fields land back to back with no padding.
    template <typename T>
    Bytes& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
};

TEST_F(PhysicModelRecordTest, RoundTripKeepsEveryStoredField)
{
    OvPhysicModel written;
    written.physicsType = OvPhysicModel::kCloth;
    // Zero is chosen because a fresh model holds 1 here, as it does for gravity below; a field the
    // reader skipped would show.
    written.startAsleep = 0;
    written.group = 24;
    written.triggerFlags = 5;
    written.mass = 12.5f;
    written.clothDensity = 0.5f;
    written.clothFriction = 0.25f;
    written.clothBendingStiffness = 0.75f;
    written.clothPressure = 1.5f;
    written.clothStretchingStiffness = 0.125f;
    written.gravity = 0;
    written.materialIndex = 1;  // not stored
    {
        OvFileStream stream;
        ASSERT_TRUE(stream.OpenWrite(path.c_str()));
        written.Serialize(stream);
        ASSERT_TRUE(stream.Flush());
    }
    OvPhysicModel read;
    int64_t used = 0;
    ASSERT_TRUE(ReadInto(read, &used));
    // 4 version + 4 type + 1 sleep + 2 group + 2 trigger + 4 mass = 17, then 4 density, 16 for the
    // other cloth floats and 1 gravity.
    EXPECT_EQ(used, 38);
    EXPECT_EQ(read.physicsType, written.physicsType);
    EXPECT_EQ(read.startAsleep, 0);
    EXPECT_EQ(read.group, 24);
    EXPECT_EQ(read.triggerFlags, 5);
    EXPECT_FLOAT_EQ(read.mass, 12.5f);
    EXPECT_FLOAT_EQ(read.clothDensity, 0.5f);
    EXPECT_FLOAT_EQ(read.clothFriction, 0.25f);
    EXPECT_FLOAT_EQ(read.clothBendingStiffness, 0.75f);
    EXPECT_FLOAT_EQ(read.clothPressure, 1.5f);
    EXPECT_FLOAT_EQ(read.clothStretchingStiffness, 0.125f);
    EXPECT_EQ(read.gravity, 0);
    // Written as 1 and read back as the default, so the index stays out of the record.
    EXPECT_EQ(read.materialIndex, 0);
}

TEST_F(PhysicModelRecordTest, OlderVersionsReadTheirFieldsAndKeepTheRest)
{
    struct Case
    {
        int32_t version;
        // Bytes the reader must consume, version included. Version 1 is 17 + 6 x 4 = 41; versions
        // below 1 stop after the version itself.
        int64_t size;
        // Which later additions the version carries: density from 3, the other cloth values from
        // 4, gravity from 5.
        bool density, cloth, gravity;
    } cases[] = {
        {0, 4, false, false, false},   {-3, 4, false, false, false}, {1, 41, false, false, false},
        {2, 17, false, false, false},  {3, 21, true, false, false},  {4, 37, true, true, false},
        {5, 38, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        Bytes bytes;
        bytes.Put<int32_t>(c.version);
        if (c.version >= 1)
        {
            bytes.Put<int32_t>(6).Put<uint8_t>(0);
            // Version 1 has six extra floats between the sleep flag and the group. If the reader
            // did not step over them, the group, trigger flags and mass would be taken from the
            // 99s.
            if (c.version == 1)
                for (int i = 0; i < 6; ++i)
                    bytes.Put<float>(99.0f);  // dropped
            bytes.Put<uint16_t>(3).Put<uint16_t>(4).Put<float>(7.5f);
        }
        if (c.density)
            bytes.Put<float>(0.9f);
        if (c.cloth)
            bytes.Put<float>(0.1f).Put<float>(0.2f).Put<float>(0.3f).Put<float>(0.4f);
        if (c.gravity)
            bytes.Put<uint8_t>(0);
        // With more data behind the record, reading too far does not run into the end of the file;
        // it shows up as a wrong byte count instead.
        bytes.Put<int32_t>(0x12345678);  // what follows the record
        WriteBytes(bytes.data);

        OvPhysicModel model;
        int64_t used = 0;
        ASSERT_TRUE(ReadInto(model, &used));
        EXPECT_EQ(used, c.size);
        // A fresh model supplies the expected values for absent fields, so most checks follow the
        // defaults if those change.
        const OvPhysicModel defaults;
        if (c.version >= 1)
        {
            EXPECT_EQ(model.physicsType, 6);
            EXPECT_EQ(model.startAsleep, 0);
            EXPECT_EQ(model.group, 3);
            EXPECT_EQ(model.triggerFlags, 4);
            EXPECT_FLOAT_EQ(model.mass, 7.5f);
        }
        else
            EXPECT_EQ(model.physicsType, defaults.physicsType);
        EXPECT_FLOAT_EQ(model.clothDensity, c.density ? 0.9f : defaults.clothDensity);
        EXPECT_FLOAT_EQ(model.clothFriction, c.cloth ? 0.1f : defaults.clothFriction);
        EXPECT_FLOAT_EQ(model.clothBendingStiffness, c.cloth ? 0.2f : defaults.clothBendingStiffness);
        EXPECT_FLOAT_EQ(model.clothPressure, c.cloth ? 0.3f : defaults.clothPressure);
        EXPECT_FLOAT_EQ(model.clothStretchingStiffness, c.cloth ? 0.4f : defaults.clothStretchingStiffness);
        EXPECT_EQ(model.gravity, c.gravity ? 0 : 1);
    }
}

TEST_F(PhysicModelRecordTest, ARecordCutShortIsTracedAndChangesNothing)
{
    Bytes bytes;
    // Eleven of the 38 bytes: the data stops after the group, before the trigger flags.
    bytes.Put<int32_t>(5).Put<int32_t>(6).Put<uint8_t>(0).Put<uint16_t>(3);
    WriteBytes(bytes.data);
    OvDebugTraceCapture capture;
    OvPhysicModel model;
    EXPECT_FALSE(ReadInto(model));
    EXPECT_TRUE(capture.Contains("cut short"));
    // Type 6, sleep flag 0 and group 3 were all complete in the file, yet the model keeps its
    // defaults: a failed read must not leave a half-filled description.
    EXPECT_EQ(model.physicsType, 0);
    EXPECT_EQ(model.group, 0);
    EXPECT_EQ(model.startAsleep, 1);
}

}  // namespace
