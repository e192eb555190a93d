/*
 * Decodes Ogg Vorbis sounds into OpenAL buffers, plays them through voices and sets their gains. A
 * voice asks the name cache for its buffer, which on a miss is decoded through one shared scratch
 * block, then queues it on a source of its own and takes its balance from the attenuator. The
 * cache owns the buffers and voices only point at them, so voices have to be deleted before the
 * cache is cleared. A voice reads its balance once, when it is made, so balances loaded later do
 * not reach it.
 */
#include "Engine/foundation/OvUnmanagedSound.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvAudioSources.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvOggMemory.h"
#include "Engine/foundation/OvSound.h"

#include <memory>
#include <vector>

namespace
{
OvHashMap<OvSoundBuffer*>& BufferCache()
{
    static OvHashMap<OvSoundBuffer*> cache;
    return cache;
}

// The decode block every sound buffer shares; it only grows.
struct DecodeScratch
{
    std::unique_ptr<char[]> block;
    int64_t size = 0;

    char* Reserve(int64_t bytes)
    {
        if (size < bytes)
        {
            // Doubles from 65536, so a request for 100000 bytes gets 131072. Growing drops the old
            // contents and makes earlier pointers invalid.
            int64_t grown = 65536;
            while (grown < bytes)
                grown *= 2;
            block = std::make_unique<char[]>(static_cast<size_t>(grown));
            size = grown;
        }
        return block.get();
    }
};

DecodeScratch& Scratch()
{
    static DecodeScratch scratch;
    return scratch;
}

constexpr int64_t kLargestDecode = int64_t{1} << 31;

// Decodes the whole sound into a new OpenAL buffer; 0 when it cannot.
ALuint DecodeSound(const OvString& name)
{
    if (name.IsEmpty())
        return 0;
    std::vector<uint8_t> compressed;
    if (!OvAudioResources::Read(name, compressed))
        return 0;

    // The source only points into `compressed`, so that vector has to stay unchanged until
    // ov_clear.
    OvOggMemorySource source{compressed.data(), static_cast<int64_t>(compressed.size()), 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, OvOggMemoryCallbacks()) != 0)
        return 0;

    ALuint bufferId = 0;
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    if (info && samples >= 0 && info->channels > 0)
    {
        // Two bytes per sample and channel: 44100 stereo samples need 176400 bytes.
        const int64_t byteCount = static_cast<int64_t>(samples) * info->channels * 2;
        if (byteCount <= kLargestDecode)
        {
            char* block = Scratch().Reserve(byteCount);
            const int64_t decoded = OvOggReadPcm(file, block, byteCount);
            alGenBuffers(1, &bufferId);
            // OpenAL copies the block here, so the next decode may overwrite it.
            alBufferData(bufferId, OvOggFormat(info->channels), block, static_cast<ALsizei>(decoded),
                         static_cast<ALsizei>(info->rate));
        }
    }
    ov_clear(&file);
    return bufferId;
}
}

// ---------------------------------------------------------------------------------------------
// Sound buffers

OvSoundBuffer::OvSoundBuffer(const OvString& name) : name(name)
{
    bufferId = DecodeSound(name);
    if (bufferId == 0)
        OvDebugTrace("OvSoundBuffer: Cannot create buffer from %s !\n", name.Text());
}

OvSoundBuffer::~OvSoundBuffer()
{
    if (bufferId != 0)
        alDeleteBuffers(1, &bufferId);
}

OvSoundBuffer* OvSoundBuffer::GetCached(const OvString& name)
{
    // Only the key is lower-cased: the buffer keeps the spelling of the first request, and its
    // resource is read by that spelling.
    OvString key = name.ToLower();
    OvSoundBuffer* buffer = nullptr;
    if (BufferCache().Find(key, buffer))
        return buffer;
    buffer = new OvSoundBuffer(name);
    BufferCache().Insert(key, buffer);
    return buffer;
}

void OvSoundBuffer::ClearCache()
{
    // OpenAL refuses to delete a buffer that is still queued on a source.
    for (const auto& entry : BufferCache())
        delete entry.value;
    BufferCache().Clear();
}

int64_t OvSoundBuffer::ScratchSize()
{
    return Scratch().size;
}

// ---------------------------------------------------------------------------------------------
// Voices

OvUnmanagedSound::OvUnmanagedSound(const OvString& name)
    : buffer(OvSoundBuffer::GetCached(name)), balance(OvSoundAttenuator::Instance().GetBalance(name))
{
    CreateSource();
    const ALuint bufferId = buffer->GetBufferId();
    // Queued rather than attached, because OpenAL does not let QueueBuffer add to a source that
    // holds an attached buffer.
    if (bufferId != 0)
        alSourceQueueBuffers(source, 1, &bufferId);
}

OvUnmanagedSound::~OvUnmanagedSound()
{
    if (owner)
        owner->LoseVoice();
    DeleteSource();
}

void OvUnmanagedSound::CreateSource()
{
    if (source == 0)
        alGenSources(1, &source);
}

void OvUnmanagedSound::DeleteSource()
{
    if (source != 0)
    {
        alSourceStop(source);
        alDeleteSources(1, &source);
        // Zero turns later calls on the source into no-ops and lets CreateSource make a new one.
        source = 0;
    }
}

ALint OvUnmanagedSound::State() const
{
    // Without a source the voice reads as neither playing nor paused.
    ALint state = AL_INITIAL;
    if (source != 0)
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void OvUnmanagedSound::Play(bool loop)
{
    // A paused source goes on from where it was; a stopped one starts over.
    if (source == 0 || State() == AL_PLAYING)
        return;
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void OvUnmanagedSound::Pause()
{
    if (source != 0)
        alSourcePause(source);
}

void OvUnmanagedSound::Stop()
{
    if (source != 0)
        alSourceStop(source);
}

void OvUnmanagedSound::Rewind()
{
    if (source != 0)
        alSourceRewind(source);
}

bool OvUnmanagedSound::IsPlaying() const
{
    return State() == AL_PLAYING;
}

bool OvUnmanagedSound::IsPaused() const
{
    return State() == AL_PAUSED;
}

void OvUnmanagedSound::SetGain(float gain)
{
    if (source != 0)
        alSourcef(source, AL_GAIN, gain);
}

void OvUnmanagedSound::SetPitch(float pitch)
{
    if (source != 0)
        alSourcef(source, AL_PITCH, pitch);
}

void OvUnmanagedSound::QueueBuffer(const OvString& name)
{
    // The look-up comes before the source test, so the sound is decoded and cached even for a
    // voice without a source.
    const ALuint bufferId = OvSoundBuffer::GetCached(name)->GetBufferId();
    if (source != 0 && bufferId != 0)
        alSourceQueueBuffers(source, 1, &bufferId);
}

// ---------------------------------------------------------------------------------------------
// Balance

OvSoundAttenuator& OvSoundAttenuator::Instance()
{
    static OvSoundAttenuator attenuator;
    return attenuator;
}

void OvSoundAttenuator::Load()
{
    static const char kPrefix[] = "Sounds.Balance.";
    const float nonVoiceBalance = *OvConfig::GetFloat("Sounds.General.NonVoiceBalance", 1.0f);
    OvStringList keys;
    OvConfig::ListKeys(kPrefix, keys);
    balances.Clear();
    for (const OvString& key : keys)
    {
        // "Sounds.Balance.Sounds.Voice.CountGo" is the balance of "Sounds.Voice.CountGo".
        OvString soundName = key.TextAfterSeparator('.', 2);
        float gain = *OvConfig::GetFloat(key, 1.0f);
        // Find returns 0 just for names that start with the prefix. With a listed gain of 0.5 and
        // a non-voice balance of 0.8, a voice line keeps 0.5 and another sound gets 0.4.
        if (soundName.Find("Sounds.Voice.") != 0)
            gain *= nonVoiceBalance;
        balances.Insert(soundName, gain);
    }
    loaded = true;
}

float OvSoundAttenuator::GetBalance(const OvString& soundName)
{
    // Stays at 1.0 when the name is not listed. `loaded` is not asked, so listed gains still apply
    // after Unload.
    float gain = 1.0f;
    balances.Find(soundName, gain);
    return gain;
}

void OvSoundAttenuator::ApplyPlayGain(OvSound& sound)
{
    if (!loaded || !sound.GetVoice())
        return;
    const OvAudioDevice& device = OvAudioDevice::Instance();
    // Muting sets the gain to 0 while the sound goes on playing; otherwise volume 0.8 with balance
    // 0.5 gives 0.4.
    const float volume = device.AreEffectsMuted() ? 0.0f : device.GetEffectsVolume();
    sound.GetVoice()->SetGain(volume * GetBalance(sound.GetName()));
}
