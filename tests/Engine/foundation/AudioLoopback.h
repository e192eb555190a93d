#pragma once

// Test support: the audio device on OpenAL Soft's loopback device, which mixes only when asked
// (no real time, the same result on every run), with fixtures for the sounds and the music.

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvAudioSources.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvOggEncoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace audiotest
{
// No sound card here: OpenAL Soft's default device must be its null output. OpenAL reads the
// variable once, at its first call, so it is set before main (a value already given is kept).
inline const bool kNullOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

constexpr int kRate = 44100;
constexpr int kFrameSamples = 735;  // one 60 Hz game frame

inline ALCdevice* OpenLoopback()
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

// Stereo float output at 44.1 kHz, plain panning (no head-related filtering).
inline const ALCint kLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, 0};

inline OvAudioOutput LoopbackOutput()
{
    return OvAudioOutput{&OpenLoopback, kLoopbackAttributes};
}

// Mixes `frames` stereo frames of the current device (interleaved left, right).
inline std::vector<float> Render(int frames)
{
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    render(OvAudioDevice::Instance().GetDevice(), out.data(), frames);
    return out;
}

struct ChannelLevels
{
    double left = 0.0;
    double right = 0.0;
};

inline ChannelLevels Rms(const std::vector<float>& stereo)
{
    ChannelLevels levels;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i)
    {
        levels.left += double(stereo[2 * i]) * stereo[2 * i];
        levels.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    if (frames > 0)
    {
        levels.left = std::sqrt(levels.left / double(frames));
        levels.right = std::sqrt(levels.right / double(frames));
    }
    return levels;
}

// Settings as the "Sounds" ini file would give them ("[General]\nDoppler=20\n").
inline void LoadSoundSettings(const char* iniText)
{
    OvConfig::LoadText("Sounds", iniText, static_cast<int32_t>(std::strlen(iniText)));
}

inline std::vector<uint8_t> ToneOgg(float seconds, int channels = 1, float frequency = 440.0f, float amplitude = 0.5f)
{
    return OvEncodeOggVorbis(OvSynthesizeTone(frequency, seconds, channels, kRate, amplitude), channels, kRate);
}

// A fresh configuration store and no resources, the device started on the loopback device; stopped after.
class LoopbackAudio
{
public:
    LoopbackAudio()
    {
        OvConfig::Destroy();
        OvAudioResources::ForgetProvided();
        OvAudioDevice::Instance().SetOutput(LoopbackOutput());
    }
    ~LoopbackAudio()
    {
        OvAudioDevice::Instance().Shutdown();
        OvAudioDevice::Instance().SetOutput(OvAudioOutput{});
        OvConfig::Destroy();
        OvAudioResources::ForgetProvided();
        OvListener::SetPosition(OvSoundVector{});
    }
    // Volumes belong to the device object and outlive a restart (the game sets them again), so
    // each test starts from full volume.
    bool Start()
    {
        OvAudioDevice& device = OvAudioDevice::Instance();
        if (!device.Init())
            return false;
        device.SetEffectsVolume(1.0f);
        device.SetNonVoiceVolume(1.0f);
        device.SetMusicVolume(1.0f);
        return true;
    }
};
}
