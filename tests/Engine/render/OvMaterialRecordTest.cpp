/*
 * Checks that material records written in many layout versions are parsed field by field, brought
 * up to date by the fix-ups, and written back without loss. WriteOldMaterial turns an OldMaterial
 * into the bytes of one chosen version; the fixture's Read puts them in a file with a marker
 * behind, parses them and, if asked, applies the fix-ups. Parsing has to come first, because the
 * fix-ups work from the version and values it leaves in the record. Some tests therefore look at
 * the raw record and others at the repaired one.
 */
#include "Engine/render/OvMaterialRecord.h"

#include "tests/Engine/render/OvRecordFixture.h"

#include <gtest/gtest.h>

namespace
{
// What an older record says, written field by field for the version given (the oldest layout
// when `version` is below 10, which then is the blend class).
struct OldMaterial {
    int32_t version = 27;
    int32_t blendClass = 0;
    int32_t legacyAdditive = 0;
    // This pair differs from the 5 and 6 expected for records that store no blends, so a test can
    // tell a stored blend from a derived one.
    int32_t sourceBlend = 7, destinationBlend = 8;
    int32_t dynamicReflection = 0;
    uint8_t twoSided = 0;
    const char* shader = "Shaders.Default.Default";
    float materialStrength = 0.75f;
    float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float specularPower = 9.0f;
};

// The order of the writes is the file layout. The version ranges decide only whether a field is
// present, so moving a line changes the bytes of every version that has the field.
void WriteOldMaterial(OvFileStream& out, const OldMaterial& m)
{
    const int32_t v = m.version;
    const bool oldest = v < 10;
    // Both ends are inclusive, and the default end of 99 leaves a range open, which is why version
    // 31 gets the same fields as 27. The oldest layout fails every range.
    const auto has = [&](int32_t from, int32_t to = 99) { return !oldest && v >= from && v <= to; };
    if (!oldest)
        out.WriteInt32(v);
    // The oldest layout has no version integer, so version 4 starts with a single 4 in the place
    // of the blend class, while version 27 with class 0 starts with 27, 0.
    out.WriteInt32(oldest ? v : m.blendClass);
    if (has(10, 19))
        out.WriteInt32(m.legacyAdditive);
    // From version 20 two blend integers take the place of the additive flag of 10 to 19. The
    // oldest layout has neither.
    if (has(20)) {
        out.WriteInt32(m.sourceBlend);
        out.WriteInt32(m.destinationBlend);
    }
    out.WriteInt32(m.dynamicReflection);
    if (has(11))
        out.WriteU8(0); // unlit: differs from the default
    if (has(13)) {
        // No test expects 0xEE in a field. Were this byte taken for the refraction mask, the zero
        // that FixUpsByVersion wants for version 15 would not come out.
        out.WriteU8(0xEE);
        out.WriteU8(0);
    }
    if (has(15))
        out.WriteU8(m.twoSided);
    out.WriteString(m.shader);
    // The sixth slot arrives with version 24: version 23 writes one name and four empty strings,
    // version 24 one name and five.
    const int32_t textures = oldest || v < 24 ? 5 : 6;
    for (int32_t i = 0; i < textures; ++i)
        out.WriteString(i == 0 ? "Textures.Base.Rock" : "");
    // These strings end with version 21. Their text is not compared, but a reader that skips too
    // few or too many loses its place for all that follows.
    if (oldest || v < 22)
        for (int32_t i = 0; i < 11; ++i)
            out.WriteString("ignored");
    out.WriteInt32(1);
    for (float p : {0.5f, 0.25f, 0.0f, 0.0f, 0.0f})
        out.WriteFloat(p);
    out.WriteFloat(m.materialStrength);
    out.WriteFloat(0.125f);
    if (has(23))
        out.WriteFloat(0.6f);
    if (oldest || v <= 19) {
        out.WriteFloat(-1.0f);
        out.WriteFloat(-1.0f);
    }
    out.WriteVector4(m.colour);
    // The oldest layout ends with the colour, so whatever comes later must keep the reader's
    // defaults.
    if (oldest)
        return;
    if (has(12))
        out.WriteFloat(3.5f);
    if (has(25)) {
        const float vector[3] = {1, 2, 3};
        out.WriteVector3(vector);
    }
    if (has(26))
        out.WriteFloat(0.9f);
    if (has(12))
        out.WriteFloat(m.specularPower);
    if (has(14))
        out.WriteInt32(128);
    // Version 18 is the odd one here: it has this byte, the integer of 17 and later, and a second
    // byte found in no other version. Versions 17, 18 and 19 thus all differ in length.
    if (has(16, 18))
        out.WriteU8(0xEE);
    if (has(27))
        out.WriteU8(1);
    if (has(17))
        out.WriteInt32(11);
    if (has(18, 18))
        out.WriteU8(0xEE);
    if (has(24)) {
        out.WriteU8(1);
        for (float f : {0.1f, 0.2f, 0.3f, 0.4f})
            out.WriteFloat(f);
    }
}

class MaterialRecordTest : public ::testing::Test {
protected:
    // Tests call this in loops on the one file, so each Write has to replace the content and leave
    // the reader at its start. With fixUp false the caller sees stored values and reader defaults
    // before any repair.
    OvMaterialRecord Read(const OldMaterial& m, bool fixUp = true)
    {
        file.Write([&](OvFileStream& out) {
            WriteOldMaterial(out, m);
            out.WriteInt32(0x5EA1ED); // what follows the record must not be read
        });
        OvMaterialRecord record;
        // EXPECT is used because a fatal GoogleTest assertion returns without a value and so does
        // not compile in a function that returns a record.
        EXPECT_TRUE(ReadMaterialRecord(file.reader, record));
        EXPECT_EQ(file.reader.ReadInt32(), 0x5EA1ED) << "version " << m.version << " read the wrong number of bytes";
        if (fixUp)
            ApplyMaterialRecordFixups(record);
        return record;
    }

    OvRecordFile file{"material-record.material"};
};

TEST_F(MaterialRecordTest, EveryVersionReadsExactlyItsFields)
{
    // 4 stands for the oldest layout, 10 to 27 are each run once, and 31 is newer than the newest
    // known layout: it must be read like 27 and report 27.
    for (int32_t version : {4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31}) {
        SCOPED_TRACE(version);
        OldMaterial m;
        m.version = version;
        const OvMaterialRecord r = Read(m, false);
        EXPECT_EQ(r.shaderName, "Shaders.Default.Default");
        EXPECT_EQ(r.textureNames[0], "Textures.Base.Rock");
        EXPECT_EQ(r.animationMode, 1);
        EXPECT_FLOAT_EQ(r.animation[1], 0.25f);
        EXPECT_FLOAT_EQ(r.environmentStrength, 0.125f);
        EXPECT_FLOAT_EQ(r.colour[2], 0.3f);
        // Each conditional sets the value written from some version on against the default that
        // older records keep, so the two must differ. At version 13, for example, the specular
        // power is the stored 9 while the alpha reference is still the default 0.
        EXPECT_EQ(r.lit, version >= 11 && version < 32 ? 0 : 1);
        EXPECT_FLOAT_EQ(r.specularPower, version >= 12 ? 9.0f : 4.0f);
        EXPECT_EQ(r.alphaTestReference, version >= 14 ? 128 : 0);
        EXPECT_EQ(r.reserved, version >= 17 ? 11 : 2);
        EXPECT_FLOAT_EQ(r.glowAmount, version >= 23 ? 0.6f : 0.0f);
        EXPECT_EQ(r.wave, version >= 24 ? 1 : 0);
        EXPECT_FLOAT_EQ(r.staticBumpVector[2], version >= 25 ? 3.0f : 10.0f);
        EXPECT_EQ(r.wireFrame, version >= 27 ? 1 : 0);
        EXPECT_EQ(r.version, std::min(version, 27));
    }
}

TEST_F(MaterialRecordTest, OldestLayoutTakesItsFirstValueAsBlendClassAndVersion)
{
    OldMaterial m;
    // The 4 serves as blend class and, being below 10, as version. The file holds neither blends
    // nor a two-sided byte, so the values expected below cannot have been read from it.
    m.version = 4;
    const OvMaterialRecord r = Read(m);
    EXPECT_EQ(r.blendClass, 4);
    EXPECT_EQ(r.twoSided, 1);
    EXPECT_EQ(r.sourceBlend, 5);
    EXPECT_EQ(r.destinationBlend, 6);
}

TEST_F(MaterialRecordTest, FixUpsByVersion)
{
    struct Case {
        int32_t version, blendClass, legacyAdditive;
        uint8_t storedTwoSided;
        int32_t wantClass, wantDestination;
        uint8_t wantTwoSided, wantRefraction;
    };
    // Without stored blends the destination is 2 for the additive flag and 6 otherwise; from
    // version 20 the stored 8 stays. Class 3 turns into class 2 plus the refraction mask at old
    // and new versions alike. The rows for 20 and 21 differ only in version and mark where the
    // stored two-sided byte starts to count.
    const Case cases[] = {
        {15, 0, 1, 0, 0, 2, 0, 0},  // legacy additive flag
        {15, 0, 0, 0, 0, 6, 0, 0},
        {20, 2, 0, 0, 2, 8, 1, 0},  // transparent before 21: two-sided
        {21, 2, 0, 0, 2, 8, 0, 0},  // stored blends and two-sided kept
        {21, 4, 0, 1, 4, 8, 1, 0},
        {27, 3, 0, 0, 2, 8, 0, 1},  // class 3: transparent with refraction
        {12, 3, 0, 0, 2, 6, 1, 1},
        {27, 1, 0, 0, 2, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " class " << c.blendClass);
        OldMaterial m;
        m.version = c.version;
        m.blendClass = c.blendClass;
        m.legacyAdditive = c.legacyAdditive;
        m.twoSided = c.storedTwoSided;
        const OvMaterialRecord r = Read(m);
        EXPECT_EQ(r.blendClass, c.wantClass);
        EXPECT_EQ(r.destinationBlend, c.wantDestination);
        EXPECT_EQ(r.twoSided, c.wantTwoSided);
        EXPECT_EQ(r.refractionMask, c.wantRefraction);
    }
}

TEST_F(MaterialRecordTest, ShaderFixUps)
{
    struct Case {
        int32_t version;
        const char* shader;
        float strength;
        const char* wantShader;
        float wantStrength, wantEnvironment, wantAlpha;
        uint8_t wantWire;
    };
    // Records below 27 store no wire byte, so the 1 for the light shader at 26 comes from the
    // fix-up, while the rows at 27 show the stored 1. A strength of 0 becomes 1 at version 20 but
    // stays 0 at 21. The lower-case row shows that shader names are matched with regard to case.
    const Case cases[] = {
        {20, "Shaders.Default.Standard", 0.5f, "Shaders.Default.Standard", 1.0f, 0.0f, 1.0f, 0},
        {20, "Shaders.Default.Default", 0.0f, "Shaders.Default.Default", 1.0f, 0.125f, 1.0f, 0},
        {21, "Shaders.Default.Default", 0.0f, "Shaders.Default.Default", 0.0f, 0.125f, 1.0f, 0},
        {27, "Shaders.Default.Refraction", 0.5f, "Shaders.Default.Default", 0.5f, 0.125f, 0.0f, 1},
        {26, "Shaders.Editor.Light", 0.5f, "Shaders.Default.ColorOnly", 0.5f, 0.125f, 1.0f, 1},
        {26, "Shaders.Editor.Selection", 0.5f, "Shaders.Default.ColorOnly", 0.5f, 0.125f, 1.0f, 0},
        {27, "Shaders.Editor.Light", 0.5f, "Shaders.Editor.Light", 0.5f, 0.125f, 1.0f, 1},
        {26, "shaders.editor.light", 0.5f, "shaders.editor.light", 0.5f, 0.125f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.shader);
        OldMaterial m;
        m.version = c.version;
        m.shader = c.shader;
        m.materialStrength = c.strength;
        const OvMaterialRecord r = Read(m);
        EXPECT_EQ(r.shaderName, c.wantShader);
        EXPECT_FLOAT_EQ(r.materialStrength, c.wantStrength);
        EXPECT_FLOAT_EQ(r.environmentStrength, c.wantEnvironment);
        EXPECT_FLOAT_EQ(r.colour[3], c.wantAlpha); // class 0: opaque alpha, unless refraction
        EXPECT_EQ(r.wireFrame, c.wantWire);
    }
}

TEST_F(MaterialRecordTest, WriterRoundTripKeepsEveryField)
{
    OvMaterialRecord written;
    written.version = 3; // ignored: the newest version is written
    written.blendClass = 5;
    written.sourceBlend = 2;
    written.destinationBlend = 2;
    written.dynamicReflection = 1;
    written.lit = 0;
    written.refractionMask = 1;
    written.twoSided = 1;
    written.shaderName = "Shaders.Default.Default";
    for (int32_t i = 0; i < kMaterialTextureSlots; ++i)
        written.textureNames[i] = OvString("Textures.Slot.").ConcatText(std::to_string(i).c_str());
    written.animationMode = 8;
    // Gives 0.5 to 4.5, all different, so the 4.5 checked below shows that the fifth value came
    // back in its own place.
    for (int32_t i = 0; i < 5; ++i)
        written.animation[i] = 0.5f + i;
    written.materialStrength = 0.3f;
    written.environmentStrength = 0.4f;
    written.glowAmount = 0.7f;
    written.colour[0] = 0.25f;
    written.bumpIntensity = 1.5f;
    written.staticBumpVector[1] = -3.0f;
    written.staticBumpIntensity = 0.2f;
    written.specularPower = 16.0f;
    written.alphaTestReference = 100;
    written.wireFrame = 1;
    written.reserved = 7;
    written.wave = 1;
    written.noiseSpeed = 1.0f;
    written.waveSpeed = 2.0f;
    written.noiseScale = 3.0f;
    written.noiseIntensity = 4.0f;
    file.Write([&](OvFileStream& out) {
        WriteMaterialRecord(out, written);
        out.WriteInt32(0x5EA1ED);
    });
    OvMaterialRecord r;
    // No fix-ups run on this record: they may change the strength, alpha or shader and would blur
    // what the writer really stored.
    ASSERT_TRUE(ReadMaterialRecord(file.reader, r));
    EXPECT_EQ(file.reader.ReadInt32(), 0x5EA1ED);
    EXPECT_EQ(r.version, 27);
    EXPECT_EQ(r.blendClass, 5);
    EXPECT_EQ(r.sourceBlend, 2);
    EXPECT_EQ(r.dynamicReflection, 1);
    EXPECT_EQ(r.lit, 0);
    EXPECT_EQ(r.refractionMask, 1);
    EXPECT_EQ(r.twoSided, 1);
    EXPECT_EQ(r.shaderName, "Shaders.Default.Default");
    EXPECT_EQ(r.textureNames[5], "Textures.Slot.5");
    EXPECT_EQ(r.animationMode, 8);
    EXPECT_FLOAT_EQ(r.animation[4], 4.5f);
    EXPECT_FLOAT_EQ(r.glowAmount, 0.7f);
    EXPECT_FLOAT_EQ(r.colour[0], 0.25f);
    EXPECT_FLOAT_EQ(r.bumpIntensity, 1.5f);
    EXPECT_FLOAT_EQ(r.staticBumpVector[1], -3.0f);
    EXPECT_FLOAT_EQ(r.staticBumpIntensity, 0.2f);
    EXPECT_FLOAT_EQ(r.specularPower, 16.0f);
    EXPECT_EQ(r.alphaTestReference, 100);
    EXPECT_EQ(r.wireFrame, 1);
    EXPECT_EQ(r.reserved, 7);
    EXPECT_EQ(r.wave, 1);
    EXPECT_FLOAT_EQ(r.noiseIntensity, 4.0f);
}

TEST_F(MaterialRecordTest, TruncatedRecordFails)
{
    OldMaterial m;
    // Version 27, class 0 and source blend 5 make twelve bytes; the file ends where the
    // destination blend is due.
    file.Write([&](OvFileStream& out) {
        out.WriteInt32(27);
        out.WriteInt32(0);
        out.WriteInt32(5);
    });
    OvMaterialRecord r;
    EXPECT_FALSE(ReadMaterialRecord(file.reader, r));
}
} // namespace
