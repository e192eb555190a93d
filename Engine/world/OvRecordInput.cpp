/*
 * Reads typed values and turns the first failure into a lasting one: from then on reads leave the
 * stream alone and give zeros or empty strings, so callers may test Ok once after many reads.
 */
#include "Engine/world/OvRecordInput.h"

#include <cstring>

void OvRecordInput::Bytes(void* destination, int32_t count)
{
    if (ok && stream.Read(destination, count) == count)
        return;
    // A partial read is wiped as well: two bytes out of four give 0, not a half-filled number.
    ok = false;
    std::memset(destination, 0, static_cast<size_t>(count));
}

int32_t OvRecordInput::Int32()
{
    int32_t value;
    Bytes(&value, 4);
    return value;
}

uint8_t OvRecordInput::U8()
{
    uint8_t value;
    Bytes(&value, 1);
    return value;
}

float OvRecordInput::Float()
{
    float value;
    Bytes(&value, 4);
    return value;
}

OvVector3 OvRecordInput::Vector()
{
    float v[3];
    Bytes(v, sizeof(v));
    return {v[0], v[1], v[2]};
}

OvMatrix OvRecordInput::Matrix()
{
    OvMatrix matrix;
    Bytes(matrix.m, sizeof(matrix.m));
    return matrix;
}

OvString OvRecordInput::String()
{
    OvString value;
    if (ok && !stream.ReadString(value))
        ok = false;
    return ok ? value : OvString();
}

void OvRecordInput::Skip(int64_t count)
{
    if (!ok)
        return;
    // Checked before seeking, so a failed skip leaves the stream position unchanged.
    if (count < 0 || count > stream.Remaining())
    {
        ok = false;
        return;
    }
    stream.Seek(count, 1);
}
