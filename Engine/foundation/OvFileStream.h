#pragma once

// The engine's one binary reader and writer: little-endian records, 64-bit positions, a 64 KB
// read buffer, an optional read window that ends at the end of one archive entry, and the
// position-keyed scrambling of the package archive.
//
// A stream is used either for reading or for writing between an open and a close. Reads past the
// end return fewer bytes; the typed reads then return 0. Callers test AtEnd() or their record's
// own counts.

#include "Engine/foundation/OvString.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

class OvFileStream {
public:
    static constexpr int32_t kBufferCapacity = 65536;

    OvFileStream();
    virtual ~OvFileStream();
    OvFileStream(const OvFileStream&) = delete;
    OvFileStream& operator=(const OvFileStream&) = delete;

    bool OpenRead(const OvString& path, bool readWrite = false);
    bool OpenWrite(const OvString& path);
    void Close();
    // Pushes the written bytes to the file; false when a write since opening failed.
    bool Flush();
    bool IsOpen() const { return isOpen != 0; }
    const OvString& Path() const { return path; }

    // origin: 0 start, 1 current (logical) position, 2 end.
    void Seek(int64_t offset, int origin);
    int64_t Tell() const;
    int64_t FileSize() const;
    bool AtEnd() const { return Tell() >= windowEnd; }
    // Bytes left before the window end (negative once past it).
    int64_t Remaining() const { return windowEnd - Tell(); }

    int64_t WindowEnd() const { return windowEnd; }
    // Reads end at `end` (an archive entry's end); buffered bytes beyond it are dropped.
    void SetWindowEnd(int64_t end);
    bool Scrambled() const { return scramble != 0; }
    void SetScrambled(bool on);

    // Reads up to `count` bytes; returns how many arrived (the rest of the destination is untouched).
    // With scrambling on, the bytes are unscrambled by the positions they were read from.
    int32_t Read(void* destination, int32_t count)
    {
        // Small reads are served from the buffer, which holds plain bytes.
        if (count > 0 && bufferFill - bufferPos >= count) {
            std::memcpy(destination, buffer + bufferPos, static_cast<size_t>(count));
            bufferPos += count;
            return count;
        }
        return ReadThroughFile(destination, count);
    }
    uint8_t ReadU8();
    uint16_t ReadU16();
    int32_t ReadInt32();
    int64_t ReadInt64();
    float ReadFloat();
    int32_t ReadBytes(void* destination, int32_t count) { return Read(destination, count); }
    void ReadVector3(float out[3]);
    void ReadVector4(float out[4]);
    void ReadMatrix(float out[16]);
    // A string record: u16 length, the bytes, and a terminator byte whose value is not examined.
    // False when the file ended inside the record.
    bool ReadString(OvString& string);

    // Writes go straight to the file at the handle's position (scrambled by it when scrambling is on).
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteFloat(float value);
    void WriteBytes(const void* source, int32_t count);
    void WriteVector3(const float value[3]);
    void WriteVector4(const float value[4]);
    void WriteMatrix(const float value[16]);
    // Texts longer than a string record can hold (65535 bytes) are stored cut to that length.
    void WriteString(const OvString& string);

private:
    bool Open(const OvString& newPath, const char* mode);
    void DropBuffer();
    int64_t HandlePosition() const;
    int32_t ReadThroughFile(void* destination, int32_t count);
    template <typename T>
    T ReadValue();

    uint8_t isOpen = 0;
    uint8_t* buffer = nullptr;
    int32_t bufferCapacity = kBufferCapacity;
    int32_t bufferPos = 0;
    int32_t bufferFill = 0;
    int64_t bufferBase = -1;
    OvString path;
    FILE* file = nullptr;
    int64_t windowEnd = 0;
    uint8_t scramble = 0;
};

// Whether the path names a file that can be opened for reading.
bool FileExists(const OvString& path);
