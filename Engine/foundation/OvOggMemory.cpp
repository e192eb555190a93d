/*
 * Lets vorbisfile read a memory block through callbacks modelled on stdio, and decodes an opened
 * file into a caller's buffer. The callbacks share the readPos of the OvOggMemorySource given as
 * context, so that source must stay alive while the file is open and cannot serve two decoders at
 * once.
 */
#include "Engine/foundation/OvOggMemory.h"

#include <cstdio>
#include <cstring>

namespace
{
size_t ReadMemory(void* destination, size_t size, size_t count, void* context)
{
    auto* source = static_cast<OvOggMemorySource*>(context);
    if (size == 0 || source->readPos >= source->dataSize)
        return 0;
    const auto left = static_cast<size_t>(source->dataSize - source->readPos);
    size_t bytes = size * count;
    if (count != 0 && bytes / count != size)
        bytes = left;  // size x count overflowed: as much as there is
    if (bytes > left)
        bytes = left;
    std::memcpy(destination, source->data + source->readPos, bytes);
    source->readPos += static_cast<int64_t>(bytes);
    // Counts whole items as fread does: with size 4, count 3 and 10 bytes left, 10 bytes are
    // copied but 2 is returned.
    return bytes / size;
}

int SeekMemory(void* context, ogg_int64_t offset, int origin)
{
    auto* source = static_cast<OvOggMemorySource*>(context);
    int64_t target;
    switch (origin)
    {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = source->readPos + offset;
        break;
    case SEEK_END:
        // Offsets from 0 up count back from the end; a negative one is read the way stdio does.
        target = offset >= 0 ? source->dataSize - offset : source->dataSize + offset;
        break;
    default:
        return -1;
    }
    // A target equal to dataSize is valid: it is the end position, where the next read returns 0.
    if (target < 0 || target > source->dataSize)
        return -1;
    source->readPos = target;
    return 0;
}

int CloseMemory(void*)
{
    return 0;
}

long TellMemory(void* context)
{
    return static_cast<long>(static_cast<OvOggMemorySource*>(context)->readPos);
}
}

ov_callbacks OvOggMemoryCallbacks()
{
    return ov_callbacks{&ReadMemory, &SeekMemory, &CloseMemory, &TellMemory};
}

int64_t OvOggReadPcm(OggVorbis_File& file, char* destination, int64_t room)
{
    int64_t filled = 0;
    while (filled < room)
    {
        const int64_t ask = room - filled;
        int bitstream = 0;
        // One call may deliver far less than asked, hence the loop. The length parameter is an
        // int, so larger requests are capped at 2^30 bytes.
        const long got = ov_read(&file, destination + filled, ask > (1 << 30) ? (1 << 30) : static_cast<int>(ask),
                                 0 /* little-endian */, 2 /* 16-bit */, 1 /* signed */, &bitstream);
        if (got <= 0)
            break;
        filled += got;
    }
    return filled;
}
