/*
 * Checks that an actor can be read from records of versions 0 to 32 and is written as version 32.
 * Old records are built byte by byte in the layout of their version, put in a scratch file and
 * read back, with a marker behind them that shows whether the reader stopped at the right byte.
 * Fields a version lacks must come out as the actor's defaults. Other tests cover the conversions
 * made while reading, and records that are cut short, have an unknown version or announce
 * impossible sizes.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/world/OvActor.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kEndMarker = 0x5EED5EED;

// The three axes are the rows of the matrix, so the length of a row is the scale along that axis.
OvMatrix Placed(const OvVector3& x, const OvVector3& y, const OvVector3& z, const OvVector3& position)
{
    OvMatrix m;
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, z);
    m.SetTranslation(position);
    return m;
}

// The fields an old record carries, with values that differ from every default.
struct OldFields
{
    int32_t kind = -1;
    int32_t userValue = 77;
    float lifeTime = 0.0f;
    uint8_t untimed = 0;
    uint8_t visible = 0;
    uint8_t editorVisible = 0;
    uint8_t recordFlag1 = 1;
    // Differs from the translation in `matrix` below, so a test can tell which of the two
    // positions the reader used.
    OvVector3 separatePosition{5, 6, 7};
    OvMatrix matrix = Placed({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 20, 30});
    // Unit scale, so that the division by scale done for older records leaves the matrix
    // unchanged. The matrix test sets other values.
    OvVector3 scale{1, 1, 1};
    uint8_t teleporter = 1;
    uint8_t recordFlag2 = 1;
    float teleportValue = 4.5f;
    int32_t preset = 3;
    std::string model = "Maps.Props.Crate";
    std::string name = "crate";
    std::string target = "exit";
    uint8_t flagA = 1, flagB = 0, flagC = 0;
    std::string sound = "Sounds.World.Hum";
    float soundRange = 42.0f;
    float renderValue = 0.25f;
    uint8_t shadow1 = 1, shadow2 = 1;
    float animationSpeed = 2.0f;
    int32_t physicsType = 6;
};

// Light-map records of every layout, and texture containers of several versions inside them.
RecordBytes LightMapRecord(int variant)
{
    RecordBytes r;
    // Callers pass a number derived from the record version, so neighbouring versions get
    // different layouts: 20 + 1 gives case 1, 32 + 1 gives case 3.
    switch (variant % 5)
    {
    case 0:
        // After -4, a byte of 0 means that no container follows; the default case writes 1 there
        // and then the container.
        r.I32(-4).U8(0);
        break;
    case 1:  // raw data with its size and format
        // The 6 is the number of raw bytes at the end and has to match them, or the reader loses
        // its place.
        r.I32(-1).I32(6).I32(2).I32(1).I32(21).Raw("abcdef", 6);
        break;
    case 2:  // as above, one more integer at the end
        r.I32(-2).I32(3).I32(1).I32(1).I32(21).Raw("xyz", 3).I32(0);
        break;
    case 3:  // a version-4 container
        r.I32(-3).I32(1).I32(-5).I32(4).Floats(8).U8(0).Raw("DDS..", 5);
        break;
    default:  // a legacy container: image bytes, name, seven integers
        r.I32(-4).U8(1).I32(4).Raw("DDS.", 4).Str("Maps.LightMaps.Old").Floats(7);
        break;
    }
    return r;
}

// Only the type varies. It is read back as a sign that the reader reached this block at the right
// offset.
RecordBytes PhysicsRecord(int32_t type)
{
    RecordBytes r;
    r.I32(5).I32(type).U8(0).U16(3).U16(0).F32(25.0f).Floats(5, 0.5f).U8(0);
    return r;
}

// A record of version v laid out as that version's writer stored it.
RecordBytes OldRecord(int32_t v, const OldFields& f)
{
    const OvVector3 junk(-9, -9, -9);
    RecordBytes r;
    r.I32(v).I32(f.kind);
    if (v >= 16 && v <= 19)
        r.U8(0xEE);
    r.I32(f.userValue);
    if (v < 21)
        r.I32(99);
    if (v < 28)
        r.F32(f.lifeTime);
    if (v < 27)
        r.F32(55.0f);
    if (v < 20)
        r.U8(1).U8(1);
    if (v >= 28)
        r.U8(f.untimed);
    r.U8(f.visible);
    if (v >= 23)
        r.U8(f.editorVisible);
    if (v >= 22)
        r.U8(f.recordFlag1);
    if (v < 20)
        r.U8(3);
    // The centre (1, 2, 3) and the radius 8 are checked for these versions by the test of every
    // version; the two vectors after them are filler.
    if (v < 21)
        r.Vec({1, 2, 3}).F32(8.0f).Vec(junk).Vec(junk);
    // Up to version 30 the position has its own vector ahead of the matrix; from 31 on only the
    // matrix holds it.
    if (v < 31)
        r.Vec(f.separatePosition);
    r.Matrix(f.matrix).Vec(f.scale);
    if (v < 20)
        r.Vec(junk).Floats(3, -9);
    r.U8(f.teleporter).U8(f.recordFlag2);
    if (v >= 17)
        r.F32(f.teleportValue);
    // Versions 0 to 4 store one vector here, versions 5 to 18 two vectors and a byte.
    if (v < 19)
    {
        r.Vec(junk);
        if (v >= 5)
            r.Vec(junk).U8(1);
    }
    if (v < 26)
        r.U8(1);
    if (v >= 2)
        r.I32(f.preset);
    r.Str(f.model);
    if (v < 19)
        r.Str("Dropped.Name");
    if (v >= 6)
        r.Str(f.name);
    if (v >= 7)
        r.Str(f.target);
    // Versions 8 to 19 store a byte and four floats, 17 bytes; versions 20 to 24 a byte and two
    // floats, 9 bytes; from 25 on nothing.
    if (v >= 8)
    {
        if (v < 25)
            r.U8(1).F32(1).F32(2);
        if (v < 20)
            r.F32(3).F32(4);
    }
    if (v >= 12 && v <= 24)
        r.Floats(4, -9);
    if (v >= 9)
        r.U8(f.flagA).U8(f.flagB);
    if (v >= 10)
        r.U8(f.flagC);
    if (v >= 14)
        r.Str(f.sound).F32(f.soundRange);
    if (v >= 13)
    {
        if (v < 19)
            r.U8(1);
        r.F32(f.renderValue);
    }
    // The light map sits in the middle up to version 19 and at the very end from version 20, so no
    // record has both.
    if (v >= 3 && v <= 19)
        r.Append(LightMapRecord(v));
    if (v >= 11)
        r.U8(f.shadow1);
    if (v >= 24)
        r.U8(f.shadow2);
    if (v >= 32)
        r.F32(f.animationSpeed);
    if (v >= 15)
        r.Append(PhysicsRecord(f.physicsType));
    if (v >= 18 && v <= 25)
        r.Str("Dropped.Too");
    // Has to stay the last block: the test of impossible light-map sizes cuts it off the end and
    // puts another in its place.
    if (v >= 20)
        r.Append(LightMapRecord(v + 1));
    return r;
}

// Reads one record followed by the end marker; the marker proves the reader took exactly the
// record's bytes.
bool ReadRecord(OvActor& actor, const RecordBytes& record, bool* markerFollows = nullptr)
{
    ScratchFile file;
    // Works on a copy, so the marker does not end up in the caller's record.
    RecordBytes bytes = record;
    bytes.I32(kEndMarker);
    OvFileStream stream;
    EXPECT_TRUE(file.OpenWith(stream, bytes));
    const bool ok = actor.Deserialize(stream);
    // The marker is read only on request, and even when the record failed, so a caller should look
    // at the result first.
    if (markerFollows)
        *markerFollows = stream.ReadInt32() == kEndMarker;
    return ok;
}

TEST(OvActorRecordTest, EveryVersionReadsItsFieldsAndExactlyItsBytes)
{
    const OldFields f;
    for (int32_t v = 0; v <= 32; ++v)
    {
        SCOPED_TRACE("version " + std::to_string(v));
        OvActor actor;
        bool markerFollows = false;
        // A failed read ends the whole test here, so later versions are not tried; the EXPECT
        // lines below let the loop go on.
        ASSERT_TRUE(ReadRecord(actor, OldRecord(v, f), &markerFollows));
        EXPECT_TRUE(markerFollows);
        EXPECT_EQ(actor.recordVersion, v);
        EXPECT_EQ(actor.kind, f.kind);
        EXPECT_EQ(actor.userValue, f.userValue);
        EXPECT_EQ(actor.visible, f.visible);
        // The records store 0 from version 28 on and nothing before that, yet the actor comes out
        // untimed in each case.
        EXPECT_EQ(actor.untimed, 1);
        // Here and below, the value after the colon is what the actor must hold when the version
        // has no such field. The bound has to agree with the one in OldRecord.
        EXPECT_EQ(actor.editorVisible, v >= 23 ? f.editorVisible : 1);
        EXPECT_EQ(actor.recordFlag1, v >= 22 ? f.recordFlag1 : 0);
        EXPECT_EQ(actor.GetLocalMatrix().Translation(), v < 31 ? f.separatePosition : f.matrix.Translation());
        EXPECT_EQ(actor.teleporter, f.teleporter);
        EXPECT_EQ(actor.recordFlag2, f.recordFlag2);
        EXPECT_EQ(actor.teleportValue, v >= 17 ? f.teleportValue : 0.0f);
        EXPECT_EQ(actor.materialPresetIndex, v >= 2 ? f.preset : 0);
        EXPECT_EQ(actor.modelName, f.model.c_str());
        EXPECT_EQ(actor.name, v >= 6 ? f.name.c_str() : "");
        EXPECT_EQ(actor.teleportTargetName, v >= 7 ? f.target.c_str() : "");
        EXPECT_EQ(actor.renderFlagA, v >= 9 ? f.flagA : 0);
        EXPECT_EQ(actor.renderFlagB, v >= 9 ? f.flagB : 1);
        EXPECT_EQ(actor.renderFlagC, v >= 10 ? f.flagC : 1);
        EXPECT_EQ(actor.soundName, v >= 14 ? f.sound.c_str() : "");
        EXPECT_EQ(actor.soundRange, v >= 14 ? f.soundRange : 100.0f);
        EXPECT_EQ(actor.renderValue, v >= 13 ? f.renderValue : 0.0f);
        EXPECT_EQ(actor.shadowFlag1, v >= 11 ? f.shadow1 : 0);
        EXPECT_EQ(actor.shadowFlag2, v >= 24 ? f.shadow2 : 0);
        EXPECT_EQ(actor.animationSpeed, v >= 32 ? f.animationSpeed : 1.0f);
        EXPECT_EQ(actor.physicModel.physicsType, v >= 15 ? f.physicsType : 0);
        if (v < 21)
        {
            EXPECT_EQ(actor.boundingCentre, OvVector3(1, 2, 3));
            EXPECT_EQ(actor.boundingRadius, 8.0f);
        }
        // Whatever the version, reading leaves the position and rotation marked for pushing and
        // the bounds marked as out of date.
        EXPECT_TRUE(actor.positionPush && actor.rotationPush && actor.boundsDirty);
    }
}

TEST(OvActorRecordTest, Version32WrittenReadsBackTheSameFieldsAndUntimed)
{
    OvActor written;
    written.kind = ActorKind::kPlain;
    written.userValue = -3;
    written.untimed = 0;  // read back untimed whatever was written
    written.visible = 0;
    written.editorVisible = 0;
    written.recordFlag1 = 1;
    // A quarter turn about y, so that swapped rows or columns would show up in the comparison of
    // the matrices.
    written.SetLocalMatrix(Placed({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {-4, 8, 1500}));
    written.SetScale(2, 3, 4);
    written.teleporter = 1;
    written.recordFlag2 = 1;
    written.teleportValue = 0.75f;
    written.materialPresetIndex = 9;
    written.modelOverrideName = "Maps.Props.Override";
    written.modelName = "Maps.Props.Plain";
    written.name = "sign";
    written.teleportTargetName = "far end";
    written.renderFlagA = 1;
    written.renderFlagB = 0;
    written.renderFlagC = 0;
    written.soundName = "Sounds.World.Buzz";
    written.soundRange = 12.5f;
    written.renderValue = -1.5f;
    written.shadowFlag1 = 1;
    written.shadowFlag2 = 1;
    written.animationSpeed = 0.5f;
    written.physicModel.physicsType = OvPhysicModel::kDynamicCapsule;
    written.physicModel.mass = 3.0f;
    written.physicModel.group = 4;

    ScratchFile file;
    {
        // The stream is closed before the file is opened again, so that all bytes are there to
        // read.
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        written.Serialize(out);
        out.WriteInt32(kEndMarker);
        out.Close();
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    OvActor read;
    ASSERT_TRUE(read.Deserialize(in));
    EXPECT_EQ(in.ReadInt32(), kEndMarker);

    EXPECT_EQ(read.recordVersion, 32);
    EXPECT_EQ(read.untimed, 1);
    EXPECT_EQ(read.userValue, -3);
    EXPECT_EQ(read.visible, 0);
    EXPECT_EQ(read.editorVisible, 0);
    EXPECT_EQ(read.recordFlag1, 1);
    EXPECT_EQ(read.GetLocalMatrix(), written.GetLocalMatrix());
    EXPECT_EQ(read.scale, OvVector3(2, 3, 4));
    // The layout has no field for this flag, so it has to follow from the scale (2, 3, 4).
    EXPECT_TRUE(read.nonUnitScale);
    EXPECT_EQ(read.GetRenderMatrix(), written.GetRenderMatrix());
    EXPECT_EQ(read.teleporter, 1);
    EXPECT_EQ(read.recordFlag2, 1);
    EXPECT_EQ(read.teleportValue, 0.75f);
    EXPECT_EQ(read.materialPresetIndex, 9);
    EXPECT_EQ(read.modelName, "Maps.Props.Override");  // without an instance the override is stored
    EXPECT_EQ(read.name, "sign");
    EXPECT_EQ(read.teleportTargetName, "far end");
    EXPECT_EQ(read.renderFlagA, 1);
    EXPECT_EQ(read.renderFlagB, 0);
    EXPECT_EQ(read.renderFlagC, 0);
    EXPECT_EQ(read.soundName, "Sounds.World.Buzz");
    EXPECT_EQ(read.soundRange, 12.5f);
    EXPECT_EQ(read.renderValue, -1.5f);
    EXPECT_EQ(read.shadowFlag1, 1);
    EXPECT_EQ(read.shadowFlag2, 1);
    EXPECT_EQ(read.animationSpeed, 0.5f);
    EXPECT_EQ(read.physicModel.physicsType, OvPhysicModel::kDynamicCapsule);
    EXPECT_EQ(read.physicModel.mass, 3.0f);
    EXPECT_EQ(read.physicModel.group, 4);
}

TEST(OvActorRecordTest, ModelNameOfTheInstanceIsWrittenFirst)
{
    OvActor actor;
    actor.modelName = "Maps.Props.Plain";
    actor.modelOverrideName = "Maps.Props.Override";
    // All three names differ, so the one read back shows which source was used. The name of the
    // loaded model wins over the override, and the test above shows that the override wins over
    // the plain name.
    actor.model = new FakeModel("Maps.Props.Loaded");
    ScratchFile file;
    {
        // The inner block ends the stream's life before the file is opened for reading.
        OvFileStream out;
        ASSERT_TRUE(out.OpenWrite(file.Path()));
        actor.Serialize(out);
    }
    OvFileStream in;
    ASSERT_TRUE(in.OpenRead(file.Path()));
    OvActor read;
    ASSERT_TRUE(read.Deserialize(in));
    EXPECT_EQ(read.modelName, "Maps.Props.Loaded");
}

TEST(OvActorRecordTest, OlderMatricesAreUnscaledAndTakeTheSeparatePosition)
{
    struct Case
    {
        int32_t version;
        OvVector3 scale;
        float storedAxisLength;
        float expectedX, expectedY;
        bool translationFromSeparatePosition;
    };
    const Case cases[] = {
        {20, {2, 2, 2}, 2.0f, 1.0f, 1.0f, true},  // stored scaled: divided back
        {21, {2, 2, 2}, 2.0f, 2.0f, 2.0f, true},  // taken as stored
        {30, {1, 1, 1}, 1.0f, 1.0f, 1.0f, true},  // position from its own vector
        {31, {1, 1, 1}, 1.0f, 1.0f, 1.0f, false}, // position from the matrix
        {20, {0, 2, 2}, 3.0f, 3.0f, 1.5f, true},  // a zero scale leaves its axis alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version));
        OldFields f;
        // All three axes are stored with this length. For version 20 a length of 2 with scale 2
        // gives 1; in the last case x stays 3 because its scale is 0, while y becomes 3 / 2 = 1.5.
        const float a = c.storedAxisLength;
        f.matrix = Placed({a, 0, 0}, {0, a, 0}, {0, 0, a}, {100, 200, 300});
        f.scale = c.scale;
        f.separatePosition = {-1, -2, -3};
        OvActor actor;
        ASSERT_TRUE(ReadRecord(actor, OldRecord(c.version, f)));
        EXPECT_FLOAT_EQ(OvLength(actor.GetLocalMatrix().Row(0)), c.expectedX);
        EXPECT_FLOAT_EQ(OvLength(actor.GetLocalMatrix().Row(1)), c.expectedY);
        EXPECT_EQ(actor.GetWorldPosition(),
                  c.translationFromSeparatePosition ? OvVector3(-1, -2, -3) : OvVector3(100, 200, 300));
    }
}

TEST(OvActorRecordTest, LegacyDynamicsModelsMoveToTheMapsFolder)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // Only the start of the name is compared, with case, and only "Tarvo" is replaced.
    // "Tarvo.DynamicsX" therefore changes although no dot follows, while "Tarvo.Dynamic" is one
    // letter short and stays.
    const Case cases[] = {
        {"Tarvo.Dynamics.Rock", "Maps.Dynamics.Rock"},
        {"Tarvo.DynamicsX", "Maps.DynamicsX"},
        {"Tarvo.Dynamics", "Maps.Dynamics"},
        {"Tarvo.Static.Rock", "Tarvo.Static.Rock"},
        {"Tarvo.Dynamic", "Tarvo.Dynamic"},
        {"tarvo.Dynamics.Rock", "tarvo.Dynamics.Rock"},
    };
    for (const Case& c : cases)
    {
        OldFields f;
        f.model = c.stored;
        OvActor actor;
        // Uses the newest version, so the renaming is not limited to old records.
        ASSERT_TRUE(ReadRecord(actor, OldRecord(32, f)));
        EXPECT_EQ(actor.modelName, c.expected) << c.stored;
    }
}

TEST(OvActorRecordTest, OldLifetimesLeaveEveryActorUntimed)
{
    struct Case
    {
        float stored;
        float expected;
    };
    // The marker for no lifetime is turned into 0. A real lifetime of 5 is kept, but the actor is
    // untimed all the same.
    const Case cases[] = {{0.0f, 0.0f}, {OvActor::kNoLifeTimeMarker, 0.0f}, {5.0f, 5.0f}};
    for (const Case& c : cases)
    {
        OldFields f;
        f.lifeTime = c.stored;
        OvActor actor;
        // Version 27 is the last one that stores the lifetime; from 28 on the untimed byte takes
        // over.
        ASSERT_TRUE(ReadRecord(actor, OldRecord(27, f)));
        EXPECT_EQ(actor.lifeTime, c.expected);
        EXPECT_EQ(actor.untimed, 1);
    }
}

TEST(OvActorRecordTest, CutShortOrUnreadableRecordsFailWithATrace)
{
    const RecordBytes whole = OldRecord(32, OldFields());
    // The cuts fall in different fields: 0 leaves an empty file, 3 ends inside the version, 10
    // inside the user value in bytes 8 to 11. The last one lacks a single byte, so a short read at
    // the very end must be noticed too.
    for (size_t cut : {size_t(0), size_t(3), size_t(10), size_t(60), size_t(120), whole.bytes.size() - 30,
                       whole.bytes.size() - 4, whole.bytes.size() - 1})
    {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        RecordBytes part;
        part.Raw(whole.bytes.data(), cut);
        ScratchFile file;
        OvFileStream stream;
        ASSERT_TRUE(file.OpenWith(stream, part));
        OvDebugTraceCapture capture;
        OvActor actor;
        EXPECT_FALSE(actor.Deserialize(stream));
        EXPECT_FALSE(capture.Traces().empty());
    }

    // -1 and 33 lie just outside the readable range of 0 to 32.
    for (int32_t version : {-1, 33, 1000})
    {
        RecordBytes record = OldRecord(32, OldFields());
        // The version is the first four bytes. The rest stays a valid version 32 record, so only
        // the version can be the reason for the refusal.
        std::memcpy(record.bytes.data(), &version, 4);
        OvDebugTraceCapture capture;
        OvActor actor;
        EXPECT_FALSE(ReadRecord(actor, record)) << version;
        EXPECT_TRUE(capture.Contains("cannot be read")) << version;
    }
}

TEST(OvActorRecordTest, ImpossibleLightMapSizesFailInsteadOfReadingOn)
{
    RecordBytes hugeRaw;
    // Announces 2147483632 bytes of raw data and supplies none; only the end marker follows.
    hugeRaw.I32(-1).I32(0x7FFFFFF0).I32(1).I32(1).I32(21);
    RecordBytes negativeImage;  // a container whose image size would be negative: kind 3, raw rows
    negativeImage.I32(-4).U8(1).I32(-8).I32(3).I32(3).Floats(3).I32(4).I32(-2).Floats(4).U8(1).I32(16);
    RecordBytes unknownContainer;
    unknownContainer.I32(-3).I32(1).I32(-8).I32(5);
    for (const RecordBytes* lightMap : {&hugeRaw, &negativeImage, &unknownContainer})
    {
        RecordBytes record;
        const RecordBytes full = OldRecord(32, OldFields());
        // Must be built with the same number as in OldRecord, 32 + 1 = 33, because its length
        // decides where the record is cut.
        const RecordBytes ending = LightMapRecord(33);  // the light map that closes the record
        record.Raw(full.bytes.data(), full.bytes.size() - ending.bytes.size()).Append(*lightMap);
        OvDebugTraceCapture capture;
        OvActor actor;
        EXPECT_FALSE(ReadRecord(actor, record));
        // The name comes before the light map in the layout. A failed read returns false but does
        // not reset the fields it has already filled.
        EXPECT_EQ(actor.name, "crate");  // what came before stays
    }
}

}  // namespace
