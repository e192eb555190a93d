/*
 * Saves through a temporary file that Commit swaps into place, and loads through a reader that
 * compares each field's size with the bytes left before reading it. The writer's destructor cleans
 * up unless Commit succeeded.
 */
#include "game/frontend/SaveFile.h"

#include "Engine/foundation/OvDebug.h"
#include "platform/system/System.h"

CSaveFileWriter::CSaveFileWriter(const OvString& path)
    : path(path), temporaryPath(OvString(path).ConcatText(".tmp"))
{
    // An empty path opens nothing, so IsOpen stays false and Commit fails at its first test.
    if (!path.IsEmpty() && !stream.OpenWrite(temporaryPath))
        OvDebugTrace("Save: cannot create %s\n", temporaryPath.Text());
}

CSaveFileWriter::~CSaveFileWriter()
{
    if (stream.IsOpen())
        stream.Close();
    // The stream is closed first because some platforms, Windows among them, refuse to delete an
    // open file.
    if (!committed && !path.IsEmpty())
        platform::system::RemoveFile(temporaryPath.Text());
}

bool CSaveFileWriter::Commit()
{
    if (!stream.IsOpen())
        return false;
    const bool written = stream.Flush();
    stream.Close();
    if (!written)
    {
        OvDebugTrace("Save: writing %s failed, %s kept\n", temporaryPath.Text(), path.Text());
        return false;
    }
    if (!platform::system::ReplaceFile(temporaryPath.Text(), path.Text()))
    {
        OvDebugTrace("Save: cannot replace %s, the old file kept\n", path.Text());
        return false;
    }
    committed = true;
    return true;
}

template <class Value, class Reader>
bool CSaveFileReader::ReadValue(Value& value, Reader reader)
{
    // The size in memory stands for the size in the file, so Value must be as wide as what the
    // reader consumes.
    if (stream.Remaining() < static_cast<int64_t>(sizeof(Value)))
    {
        cut = true;
        return false;
    }
    value = (stream.*reader)();
    return true;
}

bool CSaveFileReader::ReadInt32(int32_t& value)
{
    return ReadValue(value, &OvFileStream::ReadInt32);
}

bool CSaveFileReader::ReadU8(uint8_t& value)
{
    return ReadValue(value, &OvFileStream::ReadU8);
}

bool CSaveFileReader::ReadFloat(float& value)
{
    return ReadValue(value, &OvFileStream::ReadFloat);
}

bool CSaveFileReader::ReadString(OvString& value)
{
    uint16_t length = 0;
    if (!ReadValue(length, &OvFileStream::ReadU16))
        return false;
    // An empty string is its two length bytes alone; a length of 5 needs 6 more bytes, the
    // terminator included.
    const int64_t body = length == 0 ? 0 : length + 1;
    if (stream.Remaining() < body)
    {
        cut = true;
        return false;
    }
    OvString text;
    if (length > 0)
    {
        // The length is read again by the stream's own string reader.
        stream.Seek(-2, 1);
        if (!stream.ReadString(text))
        {
            cut = true;
            return false;
        }
    }
    value = text;
    return true;
}

bool CSaveFileReader::Holds(int64_t count, int64_t recordBytes) const
{
    if (count < 0 || recordBytes < 0)
        return false;
    // Dividing avoids the overflow that count * recordBytes could hit. With 100 bytes left and
    // records of 12, 8 fit and 9 do not.
    return recordBytes == 0 || count <= stream.Remaining() / recordBytes;
}
