/*
 * Turns a byte stream into an OvMaterialRecord and back. Reading is one straight pass in which
 * version-dependent fields are guarded by a range test, so a field that a version lacks keeps the
 * value the caller's record came with. The fix-ups then use record.version and the values read to
 * bring older meanings up to date. Writing stores the newest layout, so an old record has to go
 * through the fix-ups first: read back, it would count as newest and skip the version-dependent
 * ones.
 */
#include "Engine/render/OvMaterialRecord.h"

#include "Engine/render/OvRecordReader.h"

#include <algorithm>

namespace
{
// Five texture names before stored volume textures, six since.
int32_t StoredTextureCount(int32_t version) { return version < 24 ? 5 : 6; }
} // namespace

bool ReadMaterialRecord(OvFileStream& stream, OvMaterialRecord& record)
{
    OvRecordReader in(stream);
    int32_t version = in.Int32();
    const bool oldest = version < OvMaterialRecord::kFirstVersion;
    if (oldest) {
        // The first value was the blend class: read it again as such.
        stream.Seek(-4, 1);
    } else {
        version = std::min(version, OvMaterialRecord::kNewestVersion);
    }
    record.version = version;
    // True when the version lies in the given closed range; the oldest layout fails each test,
    // since its version holds a blend class. The tests follow the order of the bytes, not of the
    // versions: wireFrame (27) comes before reserved (17), so a new field's test goes where its
    // bytes lie.
    const auto has = [&](int32_t from, int32_t to = OvMaterialRecord::kNewestVersion) {
        return !oldest && version >= from && version <= to;
    };

    record.blendClass = in.Int32();
    if (has(10, 19))
        record.legacyAdditive = in.Int32();
    if (has(20)) {
        record.sourceBlend = in.Int32();
        record.destinationBlend = in.Int32();
    }
    record.dynamicReflection = in.Int32() == 1 ? 1 : 0;
    if (has(11))
        record.lit = in.U8();
    if (has(13)) {
        in.U8();
        record.refractionMask = in.U8();
    }
    if (has(15))
        record.twoSided = in.U8();
    record.shaderName = in.String();
    const int32_t textures = oldest ? 5 : StoredTextureCount(version);
    for (int32_t slot = 0; slot < textures; ++slot)
        record.textureNames[slot] = in.String();
    // These strings have no field in the record but must be consumed, or animationMode would be
    // read from the middle of them.
    if (oldest || version < 22)
        in.SkipStrings(11);
    record.animationMode = in.Int32();
    in.Floats(record.animation, 5);
    record.materialStrength = in.Float();
    record.environmentStrength = in.Float();
    if (has(23))
        record.glowAmount = in.Float();
    if (oldest || version <= 19) {
        float ignored[2];
        in.Floats(ignored, 2);
    }
    in.Floats(record.colour, 4);
    if (oldest)
        return in.Ok();

    if (has(12))
        record.bumpIntensity = in.Float();
    if (has(25))
        in.Floats(record.staticBumpVector, 3);
    if (has(26))
        record.staticBumpIntensity = in.Float();
    if (has(12))
        record.specularPower = in.Float();
    if (has(14))
        record.alphaTestReference = in.Int32();
    if (has(16, 18))
        in.U8();
    if (has(27))
        record.wireFrame = in.U8();
    if (has(17))
        record.reserved = in.Int32();
    if (has(18, 18))
        in.U8();
    if (has(24)) {
        record.wave = in.U8();
        record.noiseSpeed = in.Float();
        record.waveSpeed = in.Float();
        record.noiseScale = in.Float();
        record.noiseIntensity = in.Float();
    }
    return in.Ok();
}

void ApplyMaterialRecordFixups(OvMaterialRecord& record)
{
    if (record.blendClass == 1) {
        record.blendClass = 2;
    } else if (record.blendClass == 3) {
        record.blendClass = 2;
        record.refractionMask = 1;
    }
    // For the oldest layout version holds a blend class below 10, so this and the later version
    // tests hold for it; legacyAdditive was not read there and, left at 0, gives 6.
    if (record.version < 20) {
        record.sourceBlend = 5;
        record.destinationBlend = record.legacyAdditive == 1 ? 2 : 6;
    }
    if (record.version < 21) {
        // Blend classes 1 and 3 are already 2 here, so records stored with them become two-sided
        // too.
        if (record.blendClass == 2 || record.blendClass == 4)
            record.twoSided = 1;
        if (record.shaderName == "Shaders.Default.Standard" || record.shaderName == "Shaders.Default.Standard_LightMapped") {
            record.materialStrength = 1.0f;
            record.environmentStrength = 0.0f;
        }
        if (record.materialStrength < 0.001f)
            record.materialStrength = 1.0f;
    }
    if (record.blendClass == 0)
        record.colour[3] = 1.0f;
    // This has to follow the opaque step, which would set the alpha back to 1. For the same reason
    // a record goes through the fix-ups once: a second run on blend class 0 finds the new shader
    // name and leaves the alpha at 1.
    if (record.shaderName == "Shaders.Default.Refraction") {
        record.shaderName = "Shaders.Default.Default";
        record.colour[3] = 0.0f;
    }
    if (record.version < 27) {
        if (record.shaderName == "Shaders.Editor.Wireframe" || record.shaderName == "Shaders.Editor.Light") {
            record.shaderName = "Shaders.Default.ColorOnly";
            record.wireFrame = 1;
        } else if (record.shaderName == "Shaders.Editor.Selection") {
            record.shaderName = "Shaders.Default.ColorOnly";
        }
    }
}

void WriteMaterialRecord(OvFileStream& stream, const OvMaterialRecord& record)
{
    // The order below must stay that of ReadMaterialRecord for version 27; legacyAdditive is left
    // out, as it is read for versions 10 to 19 only.
    stream.WriteInt32(OvMaterialRecord::kNewestVersion);
    stream.WriteInt32(record.blendClass);
    stream.WriteInt32(record.sourceBlend);
    stream.WriteInt32(record.destinationBlend);
    stream.WriteInt32(record.dynamicReflection ? 1 : 0);
    stream.WriteU8(record.lit);
    stream.WriteU8(0);
    stream.WriteU8(record.refractionMask);
    stream.WriteU8(record.twoSided);
    stream.WriteString(record.shaderName);
    for (const OvString& name : record.textureNames)
        stream.WriteString(name);
    stream.WriteInt32(record.animationMode);
    for (float value : record.animation)
        stream.WriteFloat(value);
    stream.WriteFloat(record.materialStrength);
    stream.WriteFloat(record.environmentStrength);
    stream.WriteFloat(record.glowAmount);
    stream.WriteVector4(record.colour);
    stream.WriteFloat(record.bumpIntensity);
    stream.WriteVector3(record.staticBumpVector);
    stream.WriteFloat(record.staticBumpIntensity);
    stream.WriteFloat(record.specularPower);
    stream.WriteInt32(record.alphaTestReference);
    stream.WriteU8(record.wireFrame);
    stream.WriteInt32(record.reserved);
    stream.WriteU8(record.wave);
    stream.WriteFloat(record.noiseSpeed);
    stream.WriteFloat(record.waveSpeed);
    stream.WriteFloat(record.noiseScale);
    stream.WriteFloat(record.noiseIntensity);
}
