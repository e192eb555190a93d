#pragma once

#include <AL/al.h>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// A movie's sound: a streaming source of the audio device. The decode thread hands over 16-bit
// blocks (Push); the main thread queues them into OpenAL buffers once per frame (Update), so
// OpenAL is called only from the main thread. Made only while the audio device is started.
class OvMovieSound
{
public:
    static constexpr int32_t kBufferCount = 8;

    // False (with a trace) when the source or its buffers cannot be made.
    bool Create(int32_t sampleRate, int32_t channels);
    ~OvMovieSound();

    // Decode thread. Blocks beyond a few seconds waiting are dropped, oldest first.
    void Push(const int16_t* samples, int32_t frameCount);

    void Update();
    void Play();
    void Pause();
    // Stops and drops everything queued and waiting (a rewind or a close).
    void Stop();

    int32_t QueuedBuffers() const;
    bool IsSourcePlaying() const;

private:
    void Release();

    ALuint source = 0;
    ALuint buffers[kBufferCount] = {};
    std::vector<ALuint> freeBuffers;
    ALenum format = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    bool wanted = false;  // the movie plays: restart the source after an underrun

    std::mutex lock;
    std::deque<std::vector<int16_t>> waiting;
    size_t waitingSamples = 0;
};
