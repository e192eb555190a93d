/*
 * Plays decoded 16-bit sound through one streaming OpenAL source. Push queues blocks of samples,
 * and Update takes played buffers back from the source, fills free ones with the waiting blocks
 * and queues them again. The lock guards only the waiting blocks and their sample count, so Push
 * may run on the decode thread, while the calls that touch the source and the free list must stay
 * on one thread.
 */
#include "Engine/render/OvMovieSound.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvDebug.h"

namespace
{
// The decode thread runs a little ahead of the pictures; more than this waiting means the main
// thread has stopped taking sound, and the oldest goes.
constexpr int32_t kMostWaitingSeconds = 4;
}  // namespace

bool OvMovieSound::Create(int32_t rate, int32_t channelCount)
{
    Release();
    if (rate <= 0 || (channelCount != 1 && channelCount != 2))
        return false;
    // Clears an error left by earlier calls, so the checks below see only their own.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        source = 0;
        OvDebugTrace("movie: no sound source\n");
        return false;
    }
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteSources(1, &source);
        source = 0;
        for (ALuint& buffer : buffers)
            buffer = 0;
        OvDebugTrace("movie: no sound buffers\n");
        return false;
    }
    freeBuffers.assign(buffers, buffers + kBufferCount);
    sampleRate = rate;
    channels = channelCount;
    format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // Not placed in the world: the sound follows the listener, like the music.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, OvAudioDevice::Instance().GetMusicVolume());
    return true;
}

OvMovieSound::~OvMovieSound() { Release(); }

void OvMovieSound::Release()
{
    if (source)
    {
        // A buffer still attached to a source cannot be deleted, so the queue is detached first.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(kBufferCount, buffers);
    }
    source = 0;
    for (ALuint& buffer : buffers)
        buffer = 0;
    freeBuffers.clear();
    std::lock_guard guard(lock);
    waiting.clear();
    waitingSamples = 0;
}

void OvMovieSound::Push(const int16_t* samples, int32_t frameCount)
{
    if (!samples || frameCount <= 0 || channels == 0)
        return;
    std::lock_guard guard(lock);
    waiting.emplace_back(samples, samples + size_t(frameCount) * channels);
    waitingSamples += size_t(frameCount) * channels;
    const size_t most = size_t(kMostWaitingSeconds) * sampleRate * channels;
    // At 48000 Hz in stereo the limit is 4 * 48000 * 2 = 384000 samples. The newest block is kept
    // even if it alone is longer.
    while (waitingSamples > most && waiting.size() > 1)
    {
        waitingSamples -= waiting.front().size();
        waiting.pop_front();
    }
}

void OvMovieSound::Update()
{
    if (!source)
        return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        freeBuffers.push_back(buffer);
    }
    while (!freeBuffers.empty())
    {
        std::vector<int16_t> block;
        {
            std::lock_guard guard(lock);
            if (waiting.empty())
                break;
            // The block is moved out so that the upload runs without the lock and Push need not
            // wait for it. alBufferData copies the samples, so the block may go afterwards.
            block = std::move(waiting.front());
            waiting.pop_front();
            waitingSamples -= block.size();
        }
        const ALuint buffer = freeBuffers.back();
        freeBuffers.pop_back();
        alBufferData(buffer, format, block.data(), ALsizei(block.size() * sizeof(int16_t)), sampleRate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // A source that ran dry stops by itself: start it again once it has sound.
    if (wanted && !IsSourcePlaying() && QueuedBuffers() > 0)
        alSourcePlay(source);
}

void OvMovieSound::Play()
{
    wanted = true;
    Update();
}

void OvMovieSound::Pause()
{
    wanted = false;
    if (source)
        alSourcePause(source);
}

void OvMovieSound::Stop()
{
    wanted = false;
    if (source)
    {
        alSourceStop(source);
        // Detaching empties the whole queue, played or not, so every buffer is free again. Pause,
        // in contrast, keeps the queue and the waiting blocks and lets Play go on from there.
        alSourcei(source, AL_BUFFER, 0);
        freeBuffers.assign(buffers, buffers + kBufferCount);
    }
    std::lock_guard guard(lock);
    waiting.clear();
    waitingSamples = 0;
}

int32_t OvMovieSound::QueuedBuffers() const
{
    // Played buffers count too until Update takes them off the source.
    ALint queued = 0;
    if (source)
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

bool OvMovieSound::IsSourcePlaying() const
{
    ALint state = AL_STOPPED;
    if (source)
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
