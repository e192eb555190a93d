#pragma once

#include "Engine/foundation/OvString.h"

#include <AL/al.h>
#include <cstdint>
#include <memory>

class OvOggStreamDecoder;

// One music track streamed from its compressed file in memory through 16 queued buffers of
// 16384 bytes. Music is not positioned: the source follows the listener.
class OvSoundStream
{
public:
    static constexpr int32_t kBufferCount = 16;
    static constexpr int32_t kBufferBytes = 16384;

    explicit OvSoundStream(const OvString& resourceName);
    ~OvSoundStream();
    OvSoundStream(const OvSoundStream&) = delete;
    OvSoundStream& operator=(const OvSoundStream&) = delete;

    // Pre-fills and queues the buffers and starts; a track shorter than the pre-fill starts too
    // (and loops when asked).
    void Play(bool loop);
    // Refills the buffers the source has finished. A track that does not loop stops on the frame
    // its decoder reaches the end and stays stopped.
    void Update();
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;
    bool IsPaused() const;
    void SetGain(float gain);

    // The decoder has a valid Ogg Vorbis file.
    bool IsOpen() const;
    ALuint GetSource() const { return source; }

private:
    ALuint source = 0;
    std::unique_ptr<OvOggStreamDecoder> decoder;
    bool ended = false;  // stopped, or a track without loop reached its end: no refill, no restart
};
