/*
 * Sounds that borrow a voice from the voice pool and configure its OpenAL source, either fixed to
 * the listener or placed in the world with distance attenuation. The constructor asks for a voice,
 * and the calls that drive playback ask again through EnsureVoice when there is none, doing
 * nothing if the pool still has none to give. Playing applies the attenuator's gain first and then
 * starts the voice. A world sound also checks its range and registers with the audio device before
 * it starts.
 */
#include "Engine/foundation/OvSound.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/foundation/OvVoicePool.h"

// The settings are read where they are used: the store is filled once at start-up, so this reads
// the same values as keeping them would, and never holds a pointer into a store that tests renew.
namespace
{
float MaxDistanceSetting()
{
    return *OvConfig::GetFloat("Sounds.General.MaxDistance", 1000.0f);
}

float ReferenceFactorSetting()
{
    return *OvConfig::GetFloat("Sounds.General.RefvsMax", 0.2f);
}

float RollOffSetting()
{
    return *OvConfig::GetFloat("Sounds.General.RollOff", 1.0f);
}
}

// ---------------------------------------------------------------------------------------------
// Plain sounds

int32_t OvSound::PriorityOf(const OvString& name, bool* isVoice)
{
    const OvString category = name.Field('.', 1);
    // The caller may pass null when only the priority matters.
    if (isVoice)
        *isVoice = category == "Voice";
    if (category == "Pickup")
        return 1;
    if (category == "Mines")
        return 2;
    if (category == "Explosions")
        return 3;
    // This category alone is split by a further field: Engine and Turbo give 4, any other kind 5.
    // Categories not listed here fall through to 0.
    if (category == "Tuber")
    {
        const OvString kind = name.Field('.', 2);
        return kind == "Engine" || kind == "Turbo" ? 4 : 5;
    }
    return 0;
}

OvSound::OvSound(const OvString& name, bool oneShot) : name(name), oneShot(oneShot)
{
    // Has to come before EnsureVoice, which hands the priority to the pool.
    priority = PriorityOf(name, &isVoice);
    EnsureVoice();
}

OvSound::~OvSound()
{
    // The voice plays on; the pool deletes it once it has finished.
    if (voice && voice->GetOwner() == this)
        voice->SetOwner(nullptr);
}

bool OvSound::EnsureVoice()
{
    // A voice already held is kept as it is, so SetUpVoice runs only for a newly acquired one.
    if (voice)
        return true;
    voice = OvVoicePool::Instance().Acquire(name, oneShot, priority);
    if (!voice)
        return false;
    // The shared silent voice has no owner: no sound may be told it lost it.
    if (voice != OvVoicePool::Instance().FallbackVoice())
        voice->SetOwner(this);
    SetUpVoice();
    return true;
}

void OvSound::SetUpVoice()
{
    MakeVoice2D();
}

void OvSound::MakeVoice2D()
{
    const ALuint source = voice->GetSource();
    // Without an OpenAL source there is nothing to configure; the voice itself can still be used.
    if (source == 0)
        return;
    // The source position now counts from the listener, and a rolloff of 0 keeps distance from
    // changing the volume.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

void OvSound::Play(bool loop)
{
    if (!EnsureVoice())
        return;
    MakeVoice2D();
    // Applied before the voice starts, so the first samples already play at the right gain.
    OvSoundAttenuator::Instance().ApplyPlayGain(*this);
    this->loop = loop;
    voice->Play(loop);
}

bool OvSound::IsPlaying() const
{
    // A query takes no voice from the pool; a sound without one is simply not playing.
    return voice && voice->IsPlaying();
}

void OvSound::Pause()
{
    // Like the other controls, this may first acquire a voice for a sound that has none.
    if (EnsureVoice())
        voice->Pause();
}

void OvSound::Stop()
{
    if (EnsureVoice())
        voice->Stop();
}

void OvSound::Rewind()
{
    if (EnsureVoice())
        voice->Rewind();
}

void OvSound::QueueBuffer(const OvString& otherSound)
{
    if (EnsureVoice())
        voice->QueueBuffer(otherSound);
}

void OvSound::SetGain(float gain)
{
    if (EnsureVoice())
        voice->SetGain(gain);
}

void OvSound::SetPitch(float pitch)
{
    if (EnsureVoice())
        voice->SetPitch(pitch);
}

// ---------------------------------------------------------------------------------------------
// Sounds in the world

OvSound3D::OvSound3D(const OvString& name, bool oneShot) : OvSound(name, oneShot), maxDistance(MaxDistanceSetting())
{
    OvAudioDevice::Instance();  // made first, so it outlives static sounds that unregister at exit
    // While the base constructor ran, EnsureVoice could only reach the OvSound set-up, which fixes
    // the source to the listener. This replaces those settings with the world ones.
    if (voice)
        SetUpVoice();
}

OvSound3D::~OvSound3D()
{
    // Always: the range may have been set to 0 after the sound was registered.
    OvAudioDevice::Instance().Unregister3DSound(this);
}

void OvSound3D::SetUpVoice()
{
    const ALuint source = voice->GetSource();
    if (source == 0)
        return;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_MAX_DISTANCE, maxDistance);
    // With a range of 1000 and a factor of 0.2 the reference distance is 200.
    alSourcef(source, AL_REFERENCE_DISTANCE, maxDistance * ReferenceFactorSetting());
    alSourcef(source, AL_ROLLOFF_FACTOR, RollOffSetting());
}

void OvSound3D::Play(bool loop)
{
    // A range of 0 or less skips both the distance test and the registration, so the sound starts
    // at any distance.
    if (maxDistance > 0.0f)
    {
        const OvSoundVector listener = OvListener::GetPosition();
        const OvSoundVector position = GetPosition();
        const float dx = position.x - listener.x;
        const float dy = position.y - listener.y;
        const float dz = position.z - listener.z;
        // Comparing squares saves the root. With a range of 1000, an offset of (600, 800, 0) gives
        // exactly 1000000 and still plays; anything farther returns before it is registered or
        // acquires a voice.
        if (dx * dx + dy * dy + dz * dz > maxDistance * maxDistance)
            return;
        OvAudioDevice::Instance().Register3DSound(this);
    }
    if (!EnsureVoice())
        return;
    OvSoundAttenuator::Instance().ApplyPlayGain(*this);
    this->loop = loop;
    voice->Play(loop);
}

void OvSound3D::SetPosition(const OvSoundVector& position)
{
    if (EnsureVoice() && voice->GetSource() != 0)
        alSource3f(voice->GetSource(), AL_POSITION, position.x, position.y, position.z);
}

void OvSound3D::SetVelocity(const OvSoundVector& velocity)
{
    if (EnsureVoice() && voice->GetSource() != 0)
        alSource3f(voice->GetSource(), AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void OvSound3D::SetMaxDistance(float distance)
{
    // Stored even without a voice, because Play tests against it and SetUpVoice passes it to the
    // source.
    maxDistance = distance;
    if (voice && voice->GetSource() != 0)
    {
        // The reference distance is a fraction of the range, so the two must change together.
        alSourcef(voice->GetSource(), AL_REFERENCE_DISTANCE, distance * ReferenceFactorSetting());
        alSourcef(voice->GetSource(), AL_MAX_DISTANCE, distance);
    }
}

OvSoundVector OvSound3D::GetPosition() const
{
    // The position is kept only in the OpenAL source; without one the caller gets a
    // default-constructed vector.
    OvSoundVector position;
    if (voice && voice->GetSource() != 0)
        alGetSource3f(voice->GetSource(), AL_POSITION, &position.x, &position.y, &position.z);
    return position;
}
