#pragma once

#include <cstdint>

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvString.h"

// Writes a save file so that no failure can cost the player the old one: the bytes go to
// "<file>.tmp" beside it, which reaches the disk and is then renamed over the old file. A writer
// destroyed without a successful Commit removes its temporary file.
class CSaveFileWriter
{
public:
    explicit CSaveFileWriter(const OvString& path);
    ~CSaveFileWriter();
    CSaveFileWriter(const CSaveFileWriter&) = delete;
    CSaveFileWriter& operator=(const CSaveFileWriter&) = delete;

    // False when the temporary file could not be created; writes then go nowhere.
    bool IsOpen() const { return stream.IsOpen(); }
    OvFileStream& Stream() { return stream; }
    // Puts the written file in place. False, with a trace, when a write failed, the temporary
    // file could not be created or the rename failed; the old file is then untouched.
    bool Commit();

private:
    OvString path;
    OvString temporaryPath;
    OvFileStream stream;
    bool committed = false;
};

// Reads the fields of a save file that may have been cut short or damaged: every read says
// whether its bytes were there and leaves the destination alone when they were not, and a
// length or a count is checked against the bytes left before anything is made for it.
class CSaveFileReader
{
public:
    explicit CSaveFileReader(OvFileStream& stream) : stream(stream) {}

    bool ReadInt32(int32_t& value);
    bool ReadU8(uint8_t& value);
    bool ReadFloat(float& value);
    // A string record (u16 length, bytes, terminator); false when the file ends inside it.
    bool ReadString(OvString& value);
    // Whether `count` records of `recordBytes` each can still be in the file (false for a
    // negative count).
    bool Holds(int64_t count, int64_t recordBytes) const;
    // Whether any read so far ran past the end of the data.
    bool WasCut() const { return cut; }
    int64_t Remaining() const { return stream.Remaining(); }

private:
    template <class Value, class Reader>
    bool ReadValue(Value& value, Reader reader);

    OvFileStream& stream;
    bool cut = false;
};
