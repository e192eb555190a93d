#pragma once

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"

#include <AL/al.h>
#include <cstdint>

class OvSound;

// One decoded sound file in an OpenAL buffer, shared by every voice that plays that name.
class OvSoundBuffer
{
public:
    // Decodes the "ogg" resource `name`; a sound that cannot be decoded keeps bufferId 0.
    explicit OvSoundBuffer(const OvString& name);
    ~OvSoundBuffer();
    OvSoundBuffer(const OvSoundBuffer&) = delete;
    OvSoundBuffer& operator=(const OvSoundBuffer&) = delete;

    ALuint GetBufferId() const { return bufferId; }
    const OvString& GetName() const { return name; }

    // The cached buffer of `name` (letter case ignored), decoded on first use. Failures are
    // cached too, so a broken file is decoded only once.
    static OvSoundBuffer* GetCached(const OvString& name);
    // Deletes every cached buffer; voices using them must be gone.
    static void ClearCache();
    // Bytes of the decode block shared by every decode (it grows to the largest sound).
    static int64_t ScratchSize();

private:
    ALuint bufferId = 0;
    OvString name;
};

// A voice: one OpenAL source playing one decoded buffer, on behalf of an `OvSound` (its owner)
// or of nobody once the owner is gone. The voice pool creates and deletes voices.
class OvUnmanagedSound
{
public:
    // The silent voice: no buffer, balance 1.0, and no source until CreateSource.
    OvUnmanagedSound() = default;
    // A voice for sound `name`: its cached buffer queued on a new source, its listed balance.
    explicit OvUnmanagedSound(const OvString& name);
    virtual ~OvUnmanagedSound();
    OvUnmanagedSound(const OvUnmanagedSound&) = delete;
    OvUnmanagedSound& operator=(const OvUnmanagedSound&) = delete;

    void CreateSource();
    void DeleteSource();

    // Starts a source that is not playing with the given looping flag; a playing source is
    // left alone, so a looping change takes effect only from a stopped or paused state.
    void Play(bool loop);
    void Pause();
    void Stop();
    void Rewind();
    bool IsPlaying() const;
    bool IsPaused() const;
    void SetGain(float gain);
    void SetPitch(float pitch);
    // Queues the cached buffer of another sound behind the current one.
    void QueueBuffer(const OvString& name);

    OvSound* GetOwner() const { return owner; }
    void SetOwner(OvSound* sound) { owner = sound; }
    float GetBalance() const { return balance; }
    ALuint GetSource() const { return source; }
    OvSoundBuffer* GetBuffer() const { return buffer; }

private:
    ALint State() const;

    OvSoundBuffer* buffer = nullptr;
    ALuint source = 0;
    OvSound* owner = nullptr;
    float balance = 1.0f;
};

// Per-sound balance gains from the "Sounds.Balance." settings.
class OvSoundAttenuator
{
public:
    static OvSoundAttenuator& Instance();
    virtual ~OvSoundAttenuator() = default;

    void Load();
    void Unload() { loaded = false; }
    bool IsLoaded() const { return loaded; }
    // The listed gain of the full sound name (case-sensitive); 1.0 when it is not listed.
    float GetBalance(const OvString& soundName);
    // Sets the sound's voice gain to the effects volume (0 while muted) x its balance.
    void ApplyPlayGain(OvSound& sound);

private:
    bool loaded = false;
    OvHashMap<float> balances;
};
