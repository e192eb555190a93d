#pragma once

// Typed reads of a stored record that remember whether the stream ran out inside it, so a
// reader checks once at the end. A read past the end yields zeros (empty strings).

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvRecordInput
{
public:
    explicit OvRecordInput(OvFileStream& stream) : stream(stream) {}

    bool Ok() const { return ok; }
    OvFileStream& Stream() { return stream; }

    void Bytes(void* destination, int32_t count);
    int32_t Int32();
    uint8_t U8();
    float Float();
    OvVector3 Vector();
    OvMatrix Matrix();
    OvString String();
    // Steps over `count` bytes; a count that is negative or beyond the stream's end fails.
    void Skip(int64_t count);
    void SkipFloats(int32_t count) { Skip(4 * static_cast<int64_t>(count)); }

private:
    OvFileStream& stream;
    bool ok = true;
};
