#pragma once

// Internal to the audio files: vorbisfile over compressed Ogg data held in memory.

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <AL/al.h>
#include <cstdint>

// The read position over a block of compressed bytes; vorbisfile's data source.
struct OvOggMemorySource
{
    const uint8_t* data = nullptr;
    int64_t dataSize = 0;
    int64_t readPos = 0;
};

// Read copies up to size x count bytes from readPos (never past the end); seek from the start,
// from the current position or from the end; tell gives readPos; close does nothing. A seek that
// would leave the data fails and leaves the position alone.
ov_callbacks OvOggMemoryCallbacks();

// Decodes 16-bit signed little-endian samples into `destination` until `room` bytes are filled
// or the stream ends or fails. Returns the bytes written.
int64_t OvOggReadPcm(OggVorbis_File& file, char* destination, int64_t room);

// OpenAL's 16-bit format for the channel count.
inline ALenum OvOggFormat(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}
