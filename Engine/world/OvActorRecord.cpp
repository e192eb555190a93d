// The actor record: written at version 32, read at every version up to it.

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvActor.h"
#include "Engine/world/OvRecordInput.h"
#include "Engine/world/OvWorldHost.h"

#include <cmath>
#include <cstring>

namespace {

// Models of the old dynamics folder moved under the maps' folder.
constexpr const char* kLegacyDynamicsPrefix = "Tarvo.Dynamics";
constexpr const char* kDynamicsPrefix = "Maps.Dynamics";

void WriteVector(OvFileStream& stream, const OvVector3& v)
{
    const float values[3] = {v.x, v.y, v.z};
    stream.WriteVector3(values);
}

// Only a leading match counts, so "Tarvo.Dynamics.Crate" becomes "Maps.Dynamics.Crate" and other
// names come back unchanged. The length test runs first because memcmp would otherwise read past
// the end of a shorter name.
OvString RenamedLegacyModel(const OvString& modelName)
{
    const int32_t prefixLength = static_cast<int32_t>(std::strlen(kLegacyDynamicsPrefix));
    if (modelName.Length() < prefixLength || std::memcmp(modelName.Text(), kLegacyDynamicsPrefix, prefixLength) != 0)
        return modelName;
    return OvString(kDynamicsPrefix).Concat(modelName.Substring(prefixLength, modelName.Length()));
}

}  // namespace

// The order of these writes is the file format. Deserialize reads the same sequence in its version
// 32 path, so a new or moved field needs a higher kRecordVersion and a matching version test
// there. The lifetime is not written.
void OvActor::Serialize(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteInt32(kind);
    stream.WriteInt32(userValue);
    stream.WriteU8(untimed);
    stream.WriteU8(visible);
    stream.WriteU8(editorVisible);
    stream.WriteU8(recordFlag1);
    stream.WriteMatrix(&localMatrix.m[0][0]);
    WriteVector(stream, scale);
    stream.WriteU8(teleporter);
    stream.WriteU8(recordFlag2);
    stream.WriteFloat(teleportValue);
    stream.WriteInt32(materialPresetIndex);
    // A loaded model's own resource name wins, then the override, then the plain name. Deserialize
    // puts whichever was written into modelName, so an override comes back as the ordinary name.
    if (model)
        stream.WriteString(model->GetResourceName());
    else
        stream.WriteString(modelOverrideName.IsEmpty() ? modelName : modelOverrideName);
    stream.WriteString(name);
    stream.WriteString(teleportTargetName);
    stream.WriteU8(renderFlagA);
    stream.WriteU8(renderFlagB);
    stream.WriteU8(renderFlagC);
    stream.WriteString(soundName);
    stream.WriteFloat(soundRange);
    stream.WriteFloat(renderValue);
    stream.WriteU8(shadowFlag1);
    stream.WriteU8(shadowFlag2);
    stream.WriteFloat(animationSpeed);
    physicModel.Serialize(stream);
    lightMap.Write(stream);
}

// Fields and nested records share one stream, so values that older versions held but nothing uses
// any more must still be consumed, or every later field would shift.
bool OvActor::Deserialize(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t v = in.Int32();
    if (!in.Ok() || v < 0 || v > kRecordVersion)
    {
        OvDebugTrace("Actor record: version %d cannot be read\n", v);
        return false;
    }
    recordVersion = v;
    kind = in.Int32();
    if (v >= 16 && v <= 19)
        in.U8();
    userValue = in.Int32();
    if (v < 21)
        in.Int32();
    lifeTime = v < 28 ? in.Float() : 0.0f;
    if (v < 27)
        in.Float();
    if (v < 20)
        in.Skip(2);
    untimed = v >= 28 ? in.U8() : 1;
    visible = in.U8();
    if (v >= 23)
        editorVisible = in.U8();
    if (v >= 22)
        recordFlag1 = in.U8();
    if (v < 20)
        in.U8();
    if (v < 21)
    {
        boundingCentre = in.Vector();
        boundingRadius = in.Float();
        in.SkipFloats(6);
    }
    // Below version 31 the position stands before the matrix. It is held back until the matrix has
    // been read and unscaled, because reading the matrix replaces the whole of it, translation
    // included.
    OvVector3 separatePosition;
    if (v < 31)
        separatePosition = in.Vector();
    localMatrix = in.Matrix();
    scale = in.Vector();
    if (v < 21)
    {
        // Older records stored the scaled matrix. A zero scale leaves its axis as stored
        // rather than turning it into infinities.
        const float factors[3] = {scale.x, scale.y, scale.z};
        // Dividing each axis by its factor restores unit length: with scale.x 2, a stored row (2,
        // 0, 0) becomes (1, 0, 0).
        for (int32_t row = 0; row < 3; ++row)
            if (factors[row] != 0.0f)
                localMatrix.SetRow(row, localMatrix.Row(row) / factors[row]);
    }
    if (v < 31)
        localMatrix.SetTranslation(separatePosition);
    if (v < 20)
        in.SkipFloats(6);
    teleporter = in.U8();
    recordFlag2 = in.U8();
    if (v >= 17)
        teleportValue = in.Float();
    if (v < 19)
    {
        in.SkipFloats(3);
        if (v >= 5)
            in.Skip(3 * 4 + 1);
    }
    if (v < 26)
        in.U8();
    if (v >= 2)
        materialPresetIndex = in.Int32();
    modelName = in.String();
    if (v < 19)
        in.String();
    if (v >= 6)
        name = in.String();
    if (v >= 7)
        teleportTargetName = in.String();
    if (v >= 8)
    {
        if (v < 25)
            in.Skip(1 + 2 * 4);
        if (v < 20)
            in.SkipFloats(2);
    }
    if (v >= 12 && v <= 24)
        in.SkipFloats(4);
    if (v >= 9)
    {
        renderFlagA = in.U8();
        renderFlagB = in.U8();
    }
    if (v >= 10)
        renderFlagC = in.U8();
    if (v >= 14)
    {
        soundName = in.String();
        soundRange = in.Float();
    }
    if (v >= 13)
    {
        if (v < 19)
            in.U8();
        renderValue = in.Float();
    }
    // Stays true while no nested record has failed. After a failure the stream position no longer
    // matches a field boundary, so the later nested records are not attempted.
    bool nested = true;
    // The light map stands here in versions 3 to 19 and after the physics model from 20 on, so at
    // most one of the two reads runs.
    if (v >= 3 && v <= 19 && in.Ok())
        nested = lightMap.Read(in);
    if (v >= 11)
        shadowFlag1 = in.U8();
    if (v >= 24)
        shadowFlag2 = in.U8();
    if (v >= 32)
        animationSpeed = in.Float();
    if (v >= 15 && nested && in.Ok())
        nested = physicModel.Deserialize(stream);
    if (v >= 18 && v <= 25)
        in.String();
    if (v >= 20 && nested && in.Ok())
        nested = lightMap.Read(in);

    // Records from version 28 on store no lifetime, so they end up untimed here whatever their
    // flag byte said.
    if (lifeTime == 0.0f)
        untimed = 1;
    // Exact comparison works because 1234567.875 fits a float without rounding.
    if (lifeTime == kNoLifeTimeMarker)
    {
        lifeTime = 0.0f;
        untimed = 1;
    }
    modelName = RenamedLegacyModel(modelName);
    nonUnitScale = IsNonUnitScale(scale);
    // Needs the final local matrix and scale. This and the steps after it run for a record cut
    // short as well, so the fields that were kept still agree with the derived matrices.
    UpdateMatrices();
    if (!staticBody)
    {
        // Both flags are set directly because a position change made through the setters cancels a
        // pending rotation push, and the reverse.
        positionPush = 1;
        rotationPush = 1;
    }
    boundsDirty = 1;

    if (!in.Ok() || !nested)
    {
        OvDebugTrace("Actor record version %d of kind %d cut short\n", v, kind);
        return false;
    }
    return true;
}
