/*
 * Opens an OpenAL device and context and runs music, effect volume and the range check of 3-D
 * sounds on top of them. Init brings the parts up in order and sets started, which the other
 * operations test first; Shutdown takes them down while the context still exists. Update is the
 * per-frame step: it reclaims voices, stops looping sounds that are out of range and then updates
 * the music stream. Effect volume and muting both go through ApplyEffectsVolume to the voice pool,
 * while music has its own gain.
 */
#include "Engine/foundation/OvAudioDevice.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvSoundStream.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/foundation/OvVoicePool.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Listener

OvSoundVector OvListener::position;
OvSoundVector OvListener::velocity;

void OvListener::SetPosition(const OvSoundVector& value)
{
    // The copy is what StopOutOfRangeSounds measures from and what Init sends to a new context.
    position = value;
    alListener3f(AL_POSITION, value.x, value.y, value.z);
}

void OvListener::SetOrientation(const OvSoundVector& forward, const OvSoundVector& up)
{
    // OpenAL expects six floats in one array, forward first and then up. Unlike position and
    // velocity nothing is kept, so a restarted device needs the orientation set again.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OvListener::SetVelocity(const OvSoundVector& value)
{
    velocity = value;
    alListener3f(AL_VELOCITY, value.x, value.y, value.z);
}

// ---------------------------------------------------------------------------------------------
// Device

namespace
{
ALCdevice* OpenSoundCard()
{
    // The name the game asks for first; OpenAL Soft has no such device, so the default one.
    if (ALCdevice* device = alcOpenDevice("Generic Software"))
        return device;
    return alcOpenDevice(nullptr);
}

float GlobalMusicVolume()
{
    // Read at each call, so a changed setting takes effect the next time a music gain is computed.
    return *OvConfig::GetFloat("Sounds.General.GlobalMusicVolume", 1.0f);
}
}

OvAudioDevice& OvAudioDevice::Instance()
{
    static OvAudioDevice device;
    return device;
}

bool OvAudioDevice::Init()
{
    if (started)
        return true;
    lastError = "";
    // The context is made below, so the utility layer must not create its own. The flag survives a
    // failed start, and a second attempt does not initialise the layer twice.
    if (!utilityLayerUp)
        utilityLayerUp = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;

    device = output.openDevice ? output.openDevice() : OpenSoundCard();
    if (!device)
    {
        lastError = "Error: Cannot create OpenAL device";
        return false;
    }
    context = alcCreateContext(device, output.contextAttributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE)
    {
        lastError = "Error: Cannot create OpenAL context";
        // Frees whatever was opened so far; started is still false, so Init can be tried again.
        ReleaseDevice();
        return false;
    }

    // From here on a context is current, which the al calls below need in order to act on
    // anything.
    OvVoicePool::Instance().Init();
    OvSoundAttenuator::Instance().Load();
    // OpenAL rejects a negative factor. A setting of -1 becomes 0 and one of 12 becomes 10.
    alDopplerFactor(std::clamp(*OvConfig::GetFloat("Sounds.General.Doppler", 0.5f), 0.0f, 10.0f));
    // The listener keeps its place across a restart of the device.
    OvListener::SetPosition(OvListener::GetPosition());
    OvListener::SetVelocity(OvListener::GetVelocity());
    started = true;
    return true;
}

void OvAudioDevice::ReleaseDevice()
{
    if (context)
    {
        // A context must not be current when it is destroyed, and a device cannot be closed while
        // it still has contexts; hence the order.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device)
    {
        alcCloseDevice(device);
        device = nullptr;
    }
}

void OvAudioDevice::Shutdown()
{
    if (!started)
        return;
    delete musicStream;
    musicStream = nullptr;
    // The voices go before the cached buffers, because OpenAL refuses to delete a buffer that is
    // still attached to a source.
    OvVoicePool::Instance().Shutdown();
    OvSoundAttenuator::Instance().Unload();
    OvSoundBuffer::ClearCache();
    // Sounds registered now would be walked by the next start's updates after they are gone.
    sounds3D.Clear();
    ReleaseDevice();
    if (utilityLayerUp)
    {
        alutExit();
        utilityLayerUp = false;
    }
    started = false;
}

void OvAudioDevice::Update()
{
    if (!started)
        return;
    OvVoicePool::Instance().Reclaim();
    StopOutOfRangeSounds();
    if (musicStream)
        musicStream->Update();
}

void OvAudioDevice::StopOutOfRangeSounds()
{
    if (!started)
        return;
    const OvSoundVector listener = OvListener::GetPosition();
    for (OvSound3D* sound : sounds3D)
    {
        const OvSoundVector position = sound->GetPosition();
        const float dx = position.x - listener.x;
        const float dy = position.y - listener.y;
        const float dz = position.z - listener.z;
        // Squares are compared, which saves the root. With offsets 3, 4, 0 the sum is 25: a range
        // of 4 (16) stops a looping sound, while a range of 5 lets it play on, as the limit itself
        // is still in range. Sounds that do not loop are left to end by themselves.
        const float range = sound->GetMaxDistance();
        // Without a voice there is nothing to stop (and asking for one here would only make one).
        if (dx * dx + dy * dy + dz * dz > range * range && sound->GetLoop() && sound->GetVoice())
            sound->Stop();
    }
}

void OvAudioDevice::PlayMusic(const OvString& resourceName, bool loop)
{
    if (!started)
        return;
    // There is at most one music stream, so the old one goes first; deleting null is fine.
    delete musicStream;
    musicStream = new OvSoundStream(resourceName);
    // Set before Play, so the track starts at the right level. A volume of 0.5 with a global
    // setting of 0.8 gives 0.4.
    musicStream->SetGain(musicVolume * GlobalMusicVolume());
    musicStream->Play(loop);
}

void OvAudioDevice::StopMusic()
{
    // The stream object stays, so GetMusicStream is not null until Shutdown.
    if (started && musicStream)
        musicStream->Stop();
}

void OvAudioDevice::PauseMusic()
{
    if (started && musicStream)
        musicStream->Pause();
}

void OvAudioDevice::ResumeMusic()
{
    if (started && musicStream)
        musicStream->Resume();
}

bool OvAudioDevice::IsMusicPlaying() const
{
    return started && musicStream && musicStream->IsPlaying();
}

bool OvAudioDevice::IsMusicPaused() const
{
    return started && musicStream && musicStream->IsPaused();
}

void OvAudioDevice::SetMusicVolume(float volume)
{
    if (!started)
        return;
    // Kept for later tracks too: PlayMusic reads it for each new stream.
    musicVolume = volume;
    if (musicStream)
        musicStream->SetGain(musicVolume * GlobalMusicVolume());
}

void OvAudioDevice::ApplyEffectsVolume()
{
    // Muting sends 0 but leaves effectsVolume alone, so the last unmute brings back the volume,
    // including one set while muted.
    OvVoicePool::Instance().ApplyVolume(effectsMuteCount != 0 ? 0.0f : effectsVolume, nullptr);
}

void OvAudioDevice::SetEffectsMuted(bool muted)
{
    if (!started)
        return;
    // Mute, mute, unmute leaves 1, which is still muted. Calls must pair up, since any count other
    // than 0 reads as muted.
    effectsMuteCount += muted ? 1 : -1;
    ApplyEffectsVolume();
}

void OvAudioDevice::SetEffectsVolume(float volume)
{
    if (!started)
        return;
    effectsVolume = volume;
    ApplyEffectsVolume();
}

void OvAudioDevice::SetNonVoiceVolume(float factor)
{
    if (!started)
        return;
    nonVoiceVolume = factor;
    ApplyEffectsVolume();
}

void OvAudioDevice::Register3DSound(OvSound3D* sound)
{
    if (!started)
        return;
    // A sound is listed once however often it registers, so one Unregister3DSound is enough to
    // remove it.
    if (!sounds3D.Find(sound))
        sounds3D.PushBack(sound);
}

void OvAudioDevice::Unregister3DSound(OvSound3D* sound)
{
    // Also while stopped: the list must never keep a sound that is gone.
    if (sounds3D.Find(sound))
        sounds3D.EraseCurrent();
}

bool OvAudioDevice::Is3DSoundRegistered(OvSound3D* sound)
{
    return sounds3D.Find(sound);
}
