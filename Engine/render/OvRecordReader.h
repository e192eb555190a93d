#pragma once

// Typed reads of a stored record that remember whether the stream ran out, so a reader can check
// once at the end (or before an allocation) instead of after every field.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvRecordReader {
public:
    explicit OvRecordReader(OvFileStream& stream) : stream(stream) {}

    bool Ok() const { return ok; }
    OvFileStream& Stream() { return stream; }

    bool Bytes(void* destination, int64_t count);
    int32_t Int32();
    uint32_t UInt32() { return static_cast<uint32_t>(Int32()); }
    uint8_t U8();
    float Float();
    void Floats(float* out, int32_t count);
    OvString String();
    void SkipStrings(int32_t count);

private:
    OvFileStream& stream;
    bool ok = true;
};
