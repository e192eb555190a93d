// Cost of the audio update per game frame with all 63 one-shot voices busy and the music
// streaming, on the loopback device (mixing happens only when the benchmark asks for it).
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvVoicePool.h"
#include "tests/Engine/foundation/AudioLoopback.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace audiotest;

namespace
{
struct BusyAudio
{
    LoopbackAudio audio;
    std::vector<std::unique_ptr<OvSound3D>> voices;

    BusyAudio()
    {
        OvAudioResources::Provide("Sounds.Weapons.Hum", ToneOgg(2.0f));
        OvAudioResources::Provide("Sounds.Music.Bench", ToneOgg(20.0f, 2));
        audio.Start();
        for (int i = 0; i < OvVoicePool::kMaxVoices; ++i)
        {
            voices.push_back(std::make_unique<OvSound3D>("Sounds.Weapons.Hum", true));
            voices.back()->SetPosition({float(i % 9) * 20.0f - 80.0f, 0.0f, float(i / 9) * -20.0f});
            voices.back()->Play(true);
        }
        OvAudioDevice::Instance().PlayMusic("Sounds.Music.Bench", true);
    }
};

void AudioUpdate(benchmark::State& state)
{
    BusyAudio busy;
    for (auto _ : state)
    {
        state.PauseTiming();
        Render(kFrameSamples);
        state.ResumeTiming();
        OvAudioDevice::Instance().Update();
    }
    state.counters["voices"] = OvVoicePool::Instance().VoiceCount();
}
BENCHMARK(AudioUpdate);

// The same with OpenAL's mixing of the frame counted in.
void AudioFrameWithMixing(benchmark::State& state)
{
    BusyAudio busy;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Render(kFrameSamples).data());
        OvAudioDevice::Instance().Update();
    }
}
BENCHMARK(AudioFrameWithMixing);

// A fired-and-forgotten sound while the pool is full of playing one-shots: each gets the
// fallback voice after the pool's reclaim walk.
void OneShotOnFullPool(benchmark::State& state)
{
    BusyAudio busy;
    for (auto _ : state)
    {
        OvSound3D shot("Sounds.Weapons.Hum", true);
        shot.Play(false);
    }
}
BENCHMARK(OneShotOnFullPool);
}
