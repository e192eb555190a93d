// The file stream's reads against a model of the file held in memory. The low six bits of the
// input's first byte say how many of the bytes after it are operations; the rest is the file,
// repeated past one or two read buffers when the top bits say so (1 or 2), so that refills and
// reads across them are reached from short inputs. Each operation reads,
// seeks, moves the window end or turns scrambling on or off, and every read must return exactly
// the model's bytes, from the model's position, across buffer refills and window ends.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/foundation/OvScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Read sizes around the stream's buffer, where refills and direct reads change places.
constexpr int32_t kReadSizes[] = {0, 1, 2, 3, 7, 64, 4095, OvFileStream::kBufferCapacity - 1,
                                  OvFileStream::kBufferCapacity, OvFileStream::kBufferCapacity + 1, 100000};

class StreamModel {
public:
    StreamModel(const uint8_t* data, size_t size) : file(data, data + size) {}

    int64_t Size() const { return static_cast<int64_t>(file.size()); }

    // The bytes a read of `count` must give, and the position after it.
    std::vector<uint8_t> Read(int32_t count, bool scrambled)
    {
        const int64_t available = std::max<int64_t>(0, Size() - position);
        const int64_t got = std::min<int64_t>(std::max(count, 0), available);
        std::vector<uint8_t> bytes;
        if (got > 0)
            bytes.assign(file.begin() + position, file.begin() + position + got);
        if (scrambled)
            OvScramble::UnscrambleBlock(bytes.data(), bytes.size(), position);
        position += got;
        return bytes;
    }

    // fseeko refuses a position before the start and leaves the old one.
    void Seek(int64_t offset, int origin)
    {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? position : Size();
        if (base + offset >= 0)
            position = base + offset;
    }

    int64_t position = 0;

private:
    std::vector<uint8_t> file;
};

void CheckRead(OvFileStream& stream, StreamModel& model, int32_t count, std::vector<uint8_t>& scratch)
{
    const std::vector<uint8_t> expected = model.Read(count, stream.Scrambled());
    scratch.assign(static_cast<size_t>(std::max(count, 0)), 0);
    const int32_t arrived = stream.Read(scratch.data(), count);
    fuzz::Check(arrived == static_cast<int32_t>(expected.size()), "a read returned a different count of bytes than the file holds");
    fuzz::Check(expected.empty() || std::memcmp(scratch.data(), expected.data(), expected.size()) == 0,
                "a read returned other bytes than the file's");
}

void CheckString(OvFileStream& stream, StreamModel& model)
{
    const std::vector<uint8_t> lengthBytes = model.Read(2, stream.Scrambled());
    uint16_t length = 0;
    if (lengthBytes.size() == 2)
        std::memcpy(&length, lengthBytes.data(), 2);
    std::vector<uint8_t> text, terminator;
    if (lengthBytes.size() == 2 && length != 0) {
        text = model.Read(length, stream.Scrambled());
        terminator = model.Read(1, stream.Scrambled());
    }
    const bool complete = lengthBytes.size() == 2 && (length == 0 || (text.size() == length && terminator.size() == 1));

    OvString string("left over");
    const bool read = stream.ReadString(string);
    fuzz::Check(read == complete, "a string record read as whole when cut off, or as cut off when whole");
    fuzz::Check(string.Length() == static_cast<int32_t>(text.size()) && (text.empty() || std::memcmp(string.Text(), text.data(), text.size()) == 0),
                "a string record's text differs from the file's bytes");
    fuzz::Check(string.Text()[string.Length()] == '\0', "a string read is not terminated");
    fuzz::Check(stream.Tell() == model.position, "a string record left the stream at another position");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t operationCount = std::min<size_t>(data[0] & 63, size - 1);
    const uint8_t* operations = data + 1;
    const uint8_t* content = data + 1 + operationCount;
    std::vector<uint8_t> file(content, data + size);
    const int stretch = data[0] >> 6;
    if (!file.empty() && (stretch == 1 || stretch == 2)) {
        const size_t wanted = static_cast<size_t>(stretch) * OvFileStream::kBufferCapacity + file.size();
        while (file.size() < wanted)
            file.insert(file.end(), content, data + size);
    }
    StreamModel model(file.data(), file.size());
    fuzz::WriteScratch(file.data(), file.size());

    OvFileStream stream;
    fuzz::Check(stream.OpenRead(fuzz::ScratchPath().c_str()), "the scratch file does not open");
    fuzz::Check(stream.FileSize() == model.Size() && stream.WindowEnd() == model.Size(), "a new stream's window is not the file");

    std::vector<uint8_t> scratch;
    for (size_t i = 0; i < operationCount; ++i) {
        const uint8_t operation = operations[i];
        const int argument = operation >> 3;
        switch (operation & 7) {
        case 0:
            CheckString(stream, model);
            break;
        case 1:
            CheckRead(stream, model, kReadSizes[argument % std::size(kReadSizes)], scratch);
            break;
        case 2: // typed reads: 0 when cut off, the model's bytes otherwise
        {
            const int32_t width = argument % 2 ? 4 : 8;
            const std::vector<uint8_t> expected = model.Read(width, stream.Scrambled());
            int64_t wanted = 0;
            if (static_cast<int32_t>(expected.size()) == width)
                std::memcpy(&wanted, expected.data(), expected.size());
            const int64_t got = width == 4 ? stream.ReadInt32() : stream.ReadInt64();
            fuzz::Check(expected.size() < static_cast<size_t>(width) || got == (width == 4 ? static_cast<int32_t>(wanted) : wanted),
                        "a typed read returned another value than the file's");
            break;
        }
        case 3:
        case 4: // seeks from the start, the position and the end, some before the start
        {
            const int origin = argument % 3;
            const int64_t offset = (argument / 3) * 97 - (origin == 0 ? 0 : 300);
            stream.Seek(offset, origin);
            model.Seek(offset, origin);
            break;
        }
        case 5: // a window end anywhere from before the position to past the file's end
            stream.SetWindowEnd(model.Size() * argument / 24 - 3);
            break;
        case 6:
            stream.SetScrambled(!stream.Scrambled());
            break;
        case 7:
            CheckRead(stream, model, argument * 1000 + 1, scratch);
            break;
        }
        fuzz::Check(stream.Tell() == model.position, "the stream's position differs from the file's");
        fuzz::Check(stream.Remaining() == stream.WindowEnd() - model.position, "Remaining disagrees with the window end");
    }
    stream.Close();
    return 0;
}
