#include "Engine/foundation/OvFileStream.h"

#include "Engine/foundation/OvScramble.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");
static_assert(std::endian::native == std::endian::little, "the stored records are little-endian");

namespace {

// Scrambled writes are transformed in a copy, grown to the largest write so far and shared by all
// streams (main thread only).
std::vector<uint8_t>& WriteScratch()
{
    static std::vector<uint8_t> scratch;
    return scratch;
}

constexpr int32_t kLongestStringRecord = 65535;

// The C library opens a directory for reading too; it is no file to read.
FILE* OpenFile(const char* path, const char* mode)
{
    std::error_code error;
    if (mode[0] == 'r' && std::filesystem::is_directory(path, error))
        return nullptr;
    return std::fopen(path, mode);
}

} // namespace

OvFileStream::OvFileStream() : buffer(new uint8_t[kBufferCapacity]) {}

OvFileStream::~OvFileStream()
{
    Close();
    delete[] buffer;
}

bool OvFileStream::Open(const OvString& newPath, const char* mode)
{
    Close();
    file = OpenFile(newPath.Text(), mode);
    if (file == nullptr)
        return false;
    path = newPath;
    isOpen = 1;
    return true;
}

bool OvFileStream::OpenRead(const OvString& newPath, bool readWrite)
{
    if (!Open(newPath, readWrite ? "rb+" : "rb"))
        return false;
    windowEnd = FileSize();
    Seek(0, 0);
    return true;
}

bool OvFileStream::OpenWrite(const OvString& newPath)
{
    if (!Open(newPath, "wb+"))
        return false;
    windowEnd = 0;
    return true;
}

void OvFileStream::Close()
{
    DropBuffer();
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    isOpen = 0;
}

bool OvFileStream::Flush() { return file != nullptr && std::fflush(file) == 0 && !std::ferror(file); }

void OvFileStream::DropBuffer()
{
    bufferBase = -1;
    bufferPos = 0;
    bufferFill = 0;
}

int64_t OvFileStream::HandlePosition() const { return file != nullptr ? static_cast<int64_t>(ftello(file)) : 0; }

void OvFileStream::Seek(int64_t offset, int origin)
{
    if (file == nullptr)
        return;
    // The handle stands after the buffered bytes; a relative seek counts from the logical position.
    const int64_t logical = Tell();
    if (origin == 1 && bufferBase >= 0)
        offset += bufferBase + bufferPos - HandlePosition();
    // A refused seek (before the start) leaves the stream where it was, not after its buffer.
    if (fseeko(file, static_cast<off_t>(offset), origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET) != 0)
        fseeko(file, static_cast<off_t>(logical), SEEK_SET);
    DropBuffer();
}

int64_t OvFileStream::Tell() const { return bufferBase >= 0 ? bufferBase + bufferPos : HandlePosition(); }

int64_t OvFileStream::FileSize() const
{
    if (file == nullptr)
        return 0;
    const off_t here = ftello(file);
    fseeko(file, 0, SEEK_END);
    const off_t size = ftello(file);
    fseeko(file, here, SEEK_SET);
    return static_cast<int64_t>(size);
}

int32_t OvFileStream::ReadThroughFile(void* destinationBytes, int32_t count)
{
    if (count <= 0 || file == nullptr)
        return 0;
    auto* destination = static_cast<uint8_t*>(destinationBytes);

    // The buffer holds plain bytes: they were unscrambled once, when it was filled.
    const int32_t fromBuffer = std::min(count, bufferFill - bufferPos);
    if (fromBuffer > 0) {
        std::memcpy(destination, buffer + bufferPos, static_cast<size_t>(fromBuffer));
        bufferPos += fromBuffer;
    }
    const int32_t remaining = count - std::max(fromBuffer, 0);
    if (remaining == 0)
        return count;

    DropBuffer();
    const int64_t handle = HandlePosition();
    uint8_t* rest = destination + (count - remaining);
    if (handle + remaining < windowEnd && remaining < bufferCapacity) {
        // The buffer never holds bytes at or beyond the window end.
        const int32_t fill = static_cast<int32_t>(std::min<int64_t>(windowEnd - handle, bufferCapacity));
        bufferFill = static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(fill), file));
        if (bufferFill > 0) {
            bufferBase = handle;
            if (scramble)
                OvScramble::UnscrambleBlock(buffer, static_cast<size_t>(bufferFill), handle);
        }
        const int32_t copied = std::min(remaining, bufferFill);
        std::memcpy(rest, buffer, static_cast<size_t>(std::max(copied, 0)));
        bufferPos = std::max(copied, 0);
        return count - remaining + bufferPos;
    }
    // Large reads, and reads that reach the window end, bypass the buffer.
    const size_t direct = std::fread(rest, 1, static_cast<size_t>(remaining), file);
    if (scramble)
        OvScramble::UnscrambleBlock(rest, direct, handle);
    return count - remaining + static_cast<int32_t>(direct);
}

void OvFileStream::SetWindowEnd(int64_t end)
{
    // The buffer never holds bytes at or beyond the window end.
    if (bufferBase >= 0 && bufferBase + bufferFill > end)
        Seek(Tell(), 0);
    windowEnd = end;
}

void OvFileStream::SetScrambled(bool on)
{
    // Buffered bytes were unscrambled (or not) by the old setting: read them again.
    if (bufferBase >= 0 && (scramble != 0) != on)
        Seek(Tell(), 0);
    scramble = on ? 1 : 0;
}

// A little-endian value, or 0 when the file ends before it.
template <typename T>
T OvFileStream::ReadValue()
{
    T value{};
    Read(&value, static_cast<int32_t>(sizeof(T)));
    return value;
}

uint8_t OvFileStream::ReadU8() { return ReadValue<uint8_t>(); }
uint16_t OvFileStream::ReadU16() { return ReadValue<uint16_t>(); }
int32_t OvFileStream::ReadInt32() { return ReadValue<int32_t>(); }
int64_t OvFileStream::ReadInt64() { return ReadValue<int64_t>(); }
float OvFileStream::ReadFloat() { return ReadValue<float>(); }

void OvFileStream::ReadVector3(float out[3]) { Read(out, 12); }
void OvFileStream::ReadVector4(float out[4]) { Read(out, 16); }
void OvFileStream::ReadMatrix(float out[16]) { Read(out, 64); }

bool OvFileStream::ReadString(OvString& string)
{
    uint16_t length = 0;
    if (Read(&length, 2) != 2) {
        string.Resize(0);
        return false;
    }
    string.Resize(length);
    if (length == 0)
        return true;
    const int32_t arrived = Read(string.Data(), length);
    uint8_t terminator = 0; // read and dropped, whatever its value
    const int32_t terminated = Read(&terminator, 1);
    if (arrived != length)
        string.Resize(std::max(arrived, 0));
    return arrived == length && terminated == 1;
}

void OvFileStream::WriteBytes(const void* source, int32_t count)
{
    if (count <= 0 || file == nullptr)
        return;
    if (!scramble) {
        std::fwrite(source, 1, static_cast<size_t>(count), file);
        return;
    }
    std::vector<uint8_t>& scratch = WriteScratch();
    if (scratch.size() < static_cast<size_t>(count))
        scratch.resize(static_cast<size_t>(count));
    std::memcpy(scratch.data(), source, static_cast<size_t>(count));
    OvScramble::ScrambleBlock(scratch.data(), static_cast<size_t>(count), HandlePosition());
    std::fwrite(scratch.data(), 1, static_cast<size_t>(count), file);
}

void OvFileStream::WriteU8(uint8_t value) { WriteBytes(&value, 1); }
void OvFileStream::WriteU16(uint16_t value) { WriteBytes(&value, 2); }
void OvFileStream::WriteInt32(int32_t value) { WriteBytes(&value, 4); }
void OvFileStream::WriteInt64(int64_t value) { WriteBytes(&value, 8); }
void OvFileStream::WriteFloat(float value) { WriteBytes(&value, 4); }
void OvFileStream::WriteVector3(const float value[3]) { WriteBytes(value, 12); }
void OvFileStream::WriteVector4(const float value[4]) { WriteBytes(value, 16); }
void OvFileStream::WriteMatrix(const float value[16]) { WriteBytes(value, 64); }

void OvFileStream::WriteString(const OvString& string)
{
    const int32_t length = std::min(string.Length(), kLongestStringRecord);
    WriteU16(static_cast<uint16_t>(length));
    if (length == 0)
        return;
    if (length == string.Length()) {
        WriteBytes(string.Text(), length + 1); // the text and its terminating 0 in one write
        return;
    }
    WriteBytes(string.Text(), length);
    WriteU8(0);
}

bool FileExists(const OvString& path)
{
    FILE* file = OpenFile(path.Text(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}
