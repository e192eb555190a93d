#pragma once

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvUnmanagedSound;

// A named sound effect ("Sounds.Menu.Click1"): the second part of the name is its category,
// which sets its priority in the voice pool. Owned sounds (oneShot false) live in their game
// objects and always get a voice; one-shot sounds are created, played and dropped at once.
// A sound's voice may be taken back between frames; every operation that needs one gets a new
// one. Destroying a sound lets its voice play to the end.
class OvSound
{
public:
    OvSound(const OvString& name, bool oneShot);
    virtual ~OvSound();
    OvSound(const OvSound&) = delete;
    OvSound& operator=(const OvSound&) = delete;

    virtual void Play(bool loop);

    // Has a voice and that voice plays (no voice is acquired for the question).
    bool IsPlaying() const;
    void Pause();
    void Stop();
    void Rewind();
    void QueueBuffer(const OvString& otherSound);
    void SetGain(float gain);
    void SetPitch(float pitch);

    const OvString& GetName() const { return name; }
    bool IsOneShot() const { return oneShot; }
    bool GetLoop() const { return loop; }
    int32_t GetPriority() const { return priority; }
    bool IsVoice() const { return isVoice; }
    OvUnmanagedSound* GetVoice() const { return voice; }

    // The voice was deleted by the pool.
    void LoseVoice() { voice = nullptr; }

    // Priority 0 to 5 from the category; `isVoice` tells whether it is "Voice".
    static int32_t PriorityOf(const OvString& name, bool* isVoice);

protected:
    // Gets a voice when the sound has none and sets it up; false when none can be had.
    bool EnsureVoice();
    // Puts the settings of this kind of sound on a voice it has just received.
    virtual void SetUpVoice();
    void MakeVoice2D();

    OvString name;
    bool oneShot = false;
    bool loop = false;
    int32_t priority = 0;
    bool isVoice = false;
    OvUnmanagedSound* voice = nullptr;
};

// A sound placed in the world. With a maximum distance above 0 it is played only when the
// listener is within that distance, and the audio device stops it once it has gone out of range
// while looping.
class OvSound3D : public OvSound
{
public:
    OvSound3D(const OvString& name, bool oneShot);
    ~OvSound3D() override;

    void Play(bool loop) override;

    void SetPosition(const OvSoundVector& position);
    void SetVelocity(const OvSoundVector& velocity);
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return maxDistance; }
    // The source's position; the origin without a voice.
    OvSoundVector GetPosition() const;

protected:
    // Every new voice gets the sound's distance settings, not OpenAL's defaults for a source.
    void SetUpVoice() override;

private:
    float maxDistance = 0.0f;
};
