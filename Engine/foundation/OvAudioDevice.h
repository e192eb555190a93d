#pragma once

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

#include <AL/alc.h>
#include <cstdint>

class OvSound3D;
class OvSoundStream;

struct OvSoundVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The listener: the local player's craft, set every frame.
class OvListener
{
public:
    static void SetPosition(const OvSoundVector& position);
    static void SetOrientation(const OvSoundVector& forward, const OvSoundVector& up);
    static void SetVelocity(const OvSoundVector& velocity);
    static const OvSoundVector& GetPosition() { return position; }
    static const OvSoundVector& GetVelocity() { return velocity; }

private:
    static OvSoundVector position;
    static OvSoundVector velocity;
};

// Where the device's output goes. The game uses the sound card (or OpenAL's default device);
// tests mix into a loopback device they render themselves.
struct OvAudioOutput
{
    // Opens the device; null: the device named "Generic Software", else the default one.
    ALCdevice* (*openDevice)() = nullptr;
    // Attributes of the context (a loopback device needs its format here); may be null.
    const ALCint* contextAttributes = nullptr;
};

// The sound device: opens OpenAL, owns the music stream, the effects volume and mute state and
// the list of 3-D sounds that play in the world, and updates them once per frame. Every
// operation but Init does nothing (or answers false) while the device is not started.
class OvAudioDevice
{
public:
    static OvAudioDevice& Instance();
    virtual ~OvAudioDevice() = default;

    bool Init();
    void Shutdown();
    void Update();
    bool IsStarted() const { return started; }
    // The text of the last start-up failure ("Error: Cannot create OpenAL device"), else empty.
    const OvString& GetLastError() const { return lastError; }
    void SetOutput(const OvAudioOutput& output) { this->output = output; }
    ALCdevice* GetDevice() const { return device; }

    void PlayMusic(const OvString& resourceName, bool loop);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    bool IsMusicPlaying() const;
    bool IsMusicPaused() const;
    OvSoundStream* GetMusicStream() const { return musicStream; }

    void SetMusicVolume(float volume);
    // Counted: muting twice needs two unmutes.
    void SetEffectsMuted(bool muted);
    void SetEffectsVolume(float volume);
    // Extra factor on every sound that is not a voice sound.
    void SetNonVoiceVolume(float factor);
    bool AreEffectsMuted() const { return effectsMuteCount != 0; }
    float GetEffectsVolume() const { return effectsVolume; }
    float GetNonVoiceVolume() const { return nonVoiceVolume; }
    float GetMusicVolume() const { return musicVolume; }

    void Register3DSound(OvSound3D* sound);
    void Unregister3DSound(OvSound3D* sound);
    bool Is3DSoundRegistered(OvSound3D* sound);
    // Stops every looping registered sound that is farther from the listener than its range.
    void StopOutOfRangeSounds();

private:
    void ApplyEffectsVolume();
    void ReleaseDevice();

    OvSoundStream* musicStream = nullptr;
    bool started = false;
    int32_t effectsMuteCount = 0;
    float effectsVolume = 1.0f;
    float nonVoiceVolume = 1.0f;
    float musicVolume = 1.0f;
    ALCdevice* device = nullptr;
    OvList<OvSound3D*> sounds3D;
    ALCcontext* context = nullptr;
    bool utilityLayerUp = false;
    OvAudioOutput output;
    OvString lastError;
};
