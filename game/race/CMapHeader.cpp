/*
 * Writes and reads the record that heads a map file, and passes its light and fog to the render
 * device. Write knows one layout, while ReadFields walks the same order and asks the version
 * number at the front which fields are there, so a field added or left out on one side shifts
 * everything after it. Read wraps ReadFields, which stores values as it goes, and puts the old
 * header back if the stream gives out.
 */
#include "game/race/CMapHeader.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvRecordInput.h"
#include "game/race/CMap.h"
#include "game/race/CStartLocation.h"

namespace {

void WriteColor(OvFileStream& stream, const OvVector4& color)
{
    const float values[4] = {color.x, color.y, color.z, color.w};
    stream.WriteVector4(values);
}

OvVector4 ReadColor(OvRecordInput& in)
{
    // Separate statements fix the order x, y, z, w; as arguments of one function call the reads
    // could run in any order.
    OvVector4 color;
    color.x = in.Float();
    color.y = in.Float();
    color.z = in.Float();
    color.w = in.Float();
    return color;
}

// Older records listed the start locations in the header; they are actor entries now.
bool SkipStartLocations(OvRecordInput& in)
{
    const int32_t count = in.Int32();
    for (int32_t i = 0; i < count && in.Ok(); ++i)
    {
        // Parsing an entry is what moves the stream past it; the object itself is thrown away.
        CStartLocation dropped;
        if (!dropped.Deserialize(in.Stream()))
            return false;
    }
    return in.Ok();
}

}  // namespace

void CMapHeader::Write(OvFileStream& stream) const
{
    // The version goes first and must be raised with any change of the layout, because ReadFields
    // picks the fields by it.
    stream.WriteInt32(kRecordVersion);
    stream.WriteString(displayName);
    stream.WriteString(description);
    stream.WriteString(text3);
    stream.WriteString(text4);
    stream.WriteFloat(spareValue);
    stream.WriteString(text5);
    WriteColor(stream, ambientColor);
    stream.WriteU8(fogOn);
    stream.WriteFloat(fogStart);
    stream.WriteFloat(fogEnd);
    stream.WriteFloat(fogMinimum);
    stream.WriteFloat(fogMaximum);
    WriteColor(stream, fogColor);
    stream.WriteFloat(nearPlane);
    stream.WriteFloat(farPlane);
    for (float value : screenValues)
        stream.WriteFloat(value);
    stream.WriteFloat(brightness);
    stream.WriteFloat(contrast);
    stream.WriteU8(map ? map->allLights : 0);
    stream.WriteFloat(map ? map->renderDistance1 : 500.0f);
    stream.WriteFloat(map ? map->renderDistance2 : 1000.0f);
}

bool CMapHeader::Read(OvFileStream& stream)
{
    // A cut record leaves the header as it was.
    const CMapHeader before = *this;
    if (ReadFields(stream))
        return true;
    *this = before;
    return false;
}

// A version 10 record, for example, has no name, near plane, brightness or render distances, but
// it holds one float to skip after text4, a list of start locations and both legacy texts.
bool CMapHeader::ReadFields(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t v = in.Int32();
    if (!in.Ok())
        return false;
    version = v;
    if (v >= 11)
    {
        // An empty name in the record keeps the name already set.
        OvString name = in.String();
        if (!name.IsEmpty())
            displayName = name;
    }
    description = in.String();
    text3 = in.String();
    text4 = in.String();
    if (v >= 2 && v <= 16)
        in.SkipFloats(1);
    spareValue = in.Float();
    text5 = in.String();
    if (v >= 3)
        ambientColor = ReadColor(in);
    if (v >= 4)
    {
        fogOn = in.U8();
        fogStart = in.Float();
        fogEnd = in.Float();
        if (v >= 15)
        {
            fogMinimum = in.Float();
            fogMaximum = in.Float();
        }
        fogColor = ReadColor(in);
    }
    if (v >= 5 && v <= 8)
        in.SkipFloats(8);
    if (v <= 17 && !SkipStartLocations(in))
        return false;
    if (v >= 14)
        nearPlane = in.Float();
    if (v >= 6)
        farPlane = in.Float();
    if (v >= 6 && v <= 11)
        legacyText1 = in.String();
    if (v >= 8 && v <= 11)
        legacyText2 = in.String();
    if (v >= 7)
        for (float& value : screenValues)
            value = in.Float();
    if (v >= 16)
    {
        brightness = in.Float();
        contrast = in.Float();
    }
    if (v >= 10)
    {
        // The byte is read even without a map, so that the fields after it stay in step.
        const uint8_t allLights = in.U8();
        if (map && in.Ok())
            map->allLights = allLights;
    }
    if (v >= 13)
    {
        const float near = in.Float();
        const float far = in.Float();
        if (map && in.Ok())
        {
            map->renderDistance1 = near;
            map->renderDistance2 = far;
            // The squares are stored beside the distances and must change with them: 500 gives
            // 250000.
            map->renderDistance1Squared = near * near;
            map->renderDistance2Squared = far * far;
        }
    }
    // This holds for versions below 14 too, which bring no near plane of their own.
    if (nearPlane < kMinimumNearPlane)
        nearPlane = kMinimumNearPlane;
    return in.Ok();
}

void CMapHeader::Apply() const
{
    gRenderDevice.SetAmbientColor(ambientColor.x, ambientColor.y, ambientColor.z, ambientColor.w);
    const float fog[4] = {fogColor.x, fogColor.y, fogColor.z, fogColor.w};
    gRenderDevice.SetFog(fogOn != 0, fog, fogStart, fogEnd, fogMinimum, fogMaximum);
    // Brightness and contrast go to the post-processing's contrast pass once that chain exists.
}
