/*
 * Reads typed values through Bytes and String, which clear one shared flag at the first failed
 * read; from then on the stream is left alone and reads give zero or an empty string.
 */
#include "Engine/render/OvRecordReader.h"

#include <cstring>
#include <limits>

bool OvRecordReader::Bytes(void* destination, int64_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    while (ok && count > 0) {
        // The stream takes a 32-bit count, so a larger request goes out in pieces of at most
        // 2147483647 bytes.
        const int32_t chunk = count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(count);
        const int32_t got = stream.Read(out, chunk);
        if (got != chunk)
            ok = false;
        out += chunk;
        count -= chunk;
    }
    return ok;
}

int32_t OvRecordReader::Int32()
{
    int32_t value = 0;
    // A value that was only partly read is dropped in favour of zero.
    return Bytes(&value, 4) ? value : 0;
}

uint8_t OvRecordReader::U8()
{
    uint8_t value = 0;
    return Bytes(&value, 1) ? value : 0;
}

float OvRecordReader::Float()
{
    float value = 0.0f;
    return Bytes(&value, 4) ? value : 0.0f;
}

void OvRecordReader::Floats(float* out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = Float();
}

OvString OvRecordReader::String()
{
    OvString value;
    if (ok && !stream.ReadString(value))
        ok = false;
    return ok ? value : OvString();
}

void OvRecordReader::SkipStrings(int32_t count)
{
    for (int32_t i = 0; i < count && ok; ++i)
        String();
}
