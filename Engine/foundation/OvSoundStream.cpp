#include "Engine/foundation/OvSoundStream.h"

#include "Engine/foundation/OvAudioSources.h"
#include "Engine/foundation/OvOggMemory.h"

#include <vector>

// The decoder of one music file: the whole compressed file in memory, decoded block by block
// into the 16 stream buffers.
class OvOggStreamDecoder
{
public:
    explicit OvOggStreamDecoder(const OvString& name)
    {
        if (!OvAudioResources::Read(name, data))
            return;
        memory = OvOggMemorySource{data.data(), static_cast<int64_t>(data.size()), 0};
        if (ov_open_callbacks(&memory, &file, nullptr, 0, OvOggMemoryCallbacks()) != 0)
            return;
        fileOpen = true;
        info = ov_info(&file, -1);
        if (!info || info->channels <= 0)
            return;
        format = OvOggFormat(info->channels);
        alGenBuffers(OvSoundStream::kBufferCount, buffers);
        isOpen = true;
    }

    ~OvOggStreamDecoder()
    {
        if (isOpen)
            alDeleteBuffers(OvSoundStream::kBufferCount, buffers);
        if (fileOpen)
            ov_clear(&file);
    }

    OvOggStreamDecoder(const OvOggStreamDecoder&) = delete;
    OvOggStreamDecoder& operator=(const OvOggStreamDecoder&) = delete;

    // Decodes the next block into `buffer`; false at the end of a track that does not loop.
    bool FillBuffer(ALuint buffer)
    {
        if (!isOpen)
            return true;
        int64_t filled = 0;
        bool rewound = false;
        while (filled < OvSoundStream::kBufferBytes)
        {
            const int64_t got = OvOggReadPcm(file, block + filled, OvSoundStream::kBufferBytes - filled);
            if (got > 0)
            {
                filled += got;
                rewound = false;
                continue;
            }
            if (filled > 0)
                break;
            // A file that gives nothing even from its start would loop here for ever.
            if (!loop || rewound || ov_pcm_seek(&file, 0) != 0)
                return false;
            rewound = true;
        }
        alBufferData(buffer, format, block, static_cast<ALsizei>(filled), static_cast<ALsizei>(info->rate));
        return true;
    }

    bool IsOpen() const { return isOpen; }
    ALuint* Buffers() { return buffers; }
    bool loop = false;

private:
    std::vector<uint8_t> data;
    OvOggMemorySource memory;
    bool isOpen = false;
    bool fileOpen = false;
    ALuint buffers[OvSoundStream::kBufferCount] = {};
    OggVorbis_File file{};
    vorbis_info* info = nullptr;
    ALenum format = AL_FORMAT_STEREO16;
    char block[OvSoundStream::kBufferBytes];
};

OvSoundStream::OvSoundStream(const OvString& resourceName)
{
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    decoder = std::make_unique<OvOggStreamDecoder>(resourceName);
}

OvSoundStream::~OvSoundStream()
{
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);  // detaches the queue so the buffers can be deleted
    alDeleteSources(1, &source);
    decoder.reset();
}

bool OvSoundStream::IsOpen() const
{
    return decoder->IsOpen();
}

void OvSoundStream::Play(bool loop)
{
    if (!decoder->IsOpen() || IsPlaying())
        return;
    // The loop flag goes first, so that a track shorter than the pre-fill wraps inside it.
    decoder->loop = loop;
    ALuint* buffers = decoder->Buffers();
    int32_t filled = 0;
    while (filled < kBufferCount && decoder->FillBuffer(buffers[filled]))
        ++filled;
    if (filled == 0)
        return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourceQueueBuffers(source, filled, buffers);
    // A short track that does not loop is all queued: it plays out and then stays stopped.
    ended = filled < kBufferCount;
    alSourcePlay(source);
}

void OvSoundStream::Update()
{
    if (IsPaused() || ended || !decoder->IsOpen())
        return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    bool lastRefill = true;
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        lastRefill = decoder->FillBuffer(buffer);
        if (!lastRefill)
            break;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    if (!lastRefill && !decoder->loop)
    {
        // The end of the track: what is still queued is dropped.
        alSourceStop(source);
        ended = true;
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(source);  // it ran dry between two frames
}

void OvSoundStream::Stop()
{
    // Stopped means stopped: the next Update must not start it again as a source that ran dry.
    ended = true;
    alSourceStop(source);
}

void OvSoundStream::Pause()
{
    alSourcePause(source);
}

void OvSoundStream::Resume()
{
    alSourcePlay(source);
}

bool OvSoundStream::IsPlaying() const
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OvSoundStream::IsPaused() const
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

void OvSoundStream::SetGain(float gain)
{
    alSourcef(source, AL_GAIN, gain);
}
