/*
 * Drives the audio device, the voice pool and sounds through an OpenAL loopback output, so tests
 * read gains from the sources and get mixed samples by calling Render. The fixture provides its
 * tones and starts the device before each test body; the start-up tests build their own
 * LoopbackAudio because they change the output or the settings first. Device and pool are
 * process-wide instances. Sounds take voices from the pool, and Update is the step that takes
 * finished voices back and stops looping sounds out of range, so it comes before those checks.
 */
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/foundation/OvVoicePool.h"
#include "tests/Engine/foundation/AudioLoopback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace audiotest;

namespace
{
class AudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvAudioResources::Provide("Sounds.Menu.Click1", ToneOgg(1.0f));
        OvAudioResources::Provide("Sounds.Tuber.Engine", ToneOgg(1.0f));
        OvAudioResources::Provide("Sounds.Pickup.Coin", ToneOgg(1.0f));
        // A fatal failure in SetUp keeps the test body from running, so the tests may count on a
        // started device.
        ASSERT_TRUE(audio.Start());
    }

    // Asks OpenAL for the gain of the sound's current voice, after volume, factor and muting have
    // been applied. The sound must have a voice, since the pointer is used unchecked. The starting
    // value -1 is outside OpenAL's gain range, so a failed query cannot pass for a volume.
    static float SourceGain(const OvSound& sound)
    {
        float gain = -1.0f;
        alGetSourcef(sound.GetVoice()->GetSource(), AL_GAIN, &gain);
        return gain;
    }

    LoopbackAudio audio;
    OvAudioDevice& device = OvAudioDevice::Instance();
    OvVoicePool& pool = OvVoicePool::Instance();
};

ALCdevice* NoDevice()
{
    return nullptr;
}

// The loopback device opens, but 0x7777 is no sample type that OpenAL accepts, so creating the
// context is the step that fails. The list ends at 0, as OpenAL attribute lists must.
const ALCint kBadContextAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, 0x7777,
                                        ALC_FREQUENCY, kRate, 0};
}

TEST(AudioDeviceStartTest, FailuresLeaveTheirTextAndTheDeviceStopped)
{
    struct Case
    {
        OvAudioOutput output;
        const char* error;
    };
    const Case cases[] = {
        {OvAudioOutput{&NoDevice, nullptr}, "Error: Cannot create OpenAL device"},
        {OvAudioOutput{&OpenLoopback, kBadContextAttributes}, "Error: Cannot create OpenAL context"},
    };
    for (const Case& c : cases)
    {
        LoopbackAudio audio;
        OvAudioDevice& device = OvAudioDevice::Instance();
        // The output has to be in place before Init, which opens the device through it.
        device.SetOutput(c.output);
        EXPECT_FALSE(device.Init());
        EXPECT_STREQ(device.GetLastError().Text(), c.error);
        EXPECT_FALSE(device.IsStarted());
        // In the second case a device was opened before the context failed, so null shows that
        // Init does not keep a half-started device.
        EXPECT_EQ(device.GetDevice(), nullptr);
        // Nothing works, nothing breaks.
        device.PlayMusic("Sounds.Music.Anything", true);
        device.Update();
        EXPECT_FALSE(device.IsMusicPlaying());
        // A sound made while the device is stopped has a null voice, and Play has to cope with
        // that.
        OvSound sound("Sounds.Menu.Click1", true);
        EXPECT_EQ(sound.GetVoice(), nullptr);
        sound.Play(false);
        EXPECT_FALSE(sound.IsPlaying());
    }
}

TEST(AudioDeviceStartTest, TheSoundCardNameFallsBackToTheDefaultDevice)
{
    // The test environment gives OpenAL Soft its null output as the default device.
    LoopbackAudio audio;
    OvAudioDevice& device = OvAudioDevice::Instance();
    // An output with no opener and no attributes makes Init choose the device itself.
    device.SetOutput(OvAudioOutput{});
    ASSERT_TRUE(device.Init()) << device.GetLastError().Text();
    EXPECT_TRUE(device.GetLastError().IsEmpty());
    EXPECT_TRUE(device.Init());  // already started
    device.Shutdown();
    EXPECT_FALSE(device.IsStarted());
    ASSERT_TRUE(device.Init());  // a second pass starts it again
}

TEST(AudioDeviceStartTest, DopplerFactorIsClampedToZeroToTen)
{
    const std::pair<float, float> cases[] = {{20.0f, 10.0f}, {-1.0f, 0.0f}, {3.5f, 3.5f}};
    for (auto [setting, expected] : cases)
    {
        LoopbackAudio audio;
        // The setting is loaded before Start because the factor is applied while the device
        // starts.
        const std::string ini = "[General]\nDoppler=" + std::to_string(setting) + "\n";
        LoadSoundSettings(ini.c_str());
        ASSERT_TRUE(audio.Start());
        EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), expected) << setting;
    }
    LoopbackAudio audio;
    ASSERT_TRUE(audio.Start());
    // The last round loaded 3.5, yet the factor is the default 0.5: settings do not carry over to
    // the next LoopbackAudio.
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.5f);
}

TEST_F(AudioDeviceTest, MutingIsCountedAndVolumesReachEveryVoice)
{
    OvSound click("Sounds.Menu.Click1", false);
    click.Play(true);
    device.SetEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(SourceGain(click), 0.6f);

    // Two mutes and one unmute leave a count of 1, so effects stay silent until the second unmute
    // below.
    device.SetEffectsMuted(true);
    device.SetEffectsMuted(true);
    device.SetEffectsMuted(false);
    EXPECT_TRUE(device.AreEffectsMuted());
    EXPECT_FLOAT_EQ(SourceGain(click), 0.0f);
    device.SetEffectsVolume(0.8f);  // stored, not heard while muted
    EXPECT_FLOAT_EQ(SourceGain(click), 0.0f);
    click.Stop();
    click.Play(true);  // a play while muted starts silent too
    EXPECT_FLOAT_EQ(SourceGain(click), 0.0f);

    device.SetEffectsMuted(false);
    EXPECT_FALSE(device.AreEffectsMuted());
    // The volume stored during the mute reaches the playing source on the last unmute, with no new
    // Play.
    EXPECT_FLOAT_EQ(SourceGain(click), 0.8f);
}

TEST_F(AudioDeviceTest, NonVoiceFactorScalesAllButVoiceSounds)
{
    OvAudioResources::Provide("Sounds.Voice.CountGo", ToneOgg(1.0f));
    OvSound voice("Sounds.Voice.CountGo", false);
    OvSound engine("Sounds.Tuber.Engine", false);
    voice.Play(true);
    engine.Play(true);
    device.SetEffectsVolume(0.5f);
    device.SetNonVoiceVolume(0.25f);
    EXPECT_FLOAT_EQ(SourceGain(voice), 0.5f);
    // The effects volume and the factor multiply: 0.5 * 0.25 = 0.125. The voice sound skips the
    // factor and stays at 0.5. Both sounds are built alike, so the name is what tells them apart.
    EXPECT_FLOAT_EQ(SourceGain(engine), 0.125f);
}

TEST_F(AudioDeviceTest, SixtyFourthOneShotGetsTheSilentFallbackVoice)
{
    std::vector<std::unique_ptr<OvSound>> shots;
    for (int i = 0; i < OvVoicePool::kMaxVoices; ++i)
    {
        shots.push_back(std::make_unique<OvSound>("Sounds.Menu.Click1", true));
        shots.back()->Play(true);
        ASSERT_TRUE(shots.back()->IsPlaying()) << i;
    }
    EXPECT_EQ(pool.FreeVoices(), 0);

    // Playing one-shots are not stolen, so a full pool leaves just the shared fallback voice. It
    // reports nothing as playing and is not part of VoiceCount.
    OvSound extra("Sounds.Menu.Click1", true);
    EXPECT_EQ(extra.GetVoice(), pool.FallbackVoice());
    extra.Play(false);
    EXPECT_FALSE(extra.IsPlaying());
    EXPECT_EQ(pool.VoiceCount(), OvVoicePool::kMaxVoices);

    // One-shots let go keep their voices while they play.
    shots.clear();
    // The shots were started looping, so their voices are still playing and Update must not
    // reclaim them, although the sounds are gone.
    device.Update();
    EXPECT_EQ(pool.VoiceCount(), OvVoicePool::kMaxVoices);
    EXPECT_EQ(pool.FreeVoices(), 0);
}

TEST_F(AudioDeviceTest, OwnedSoundsAlwaysGetAVoiceBeyondTheLimit)
{
    std::vector<std::unique_ptr<OvSound>> owned;
    for (int i = 0; i < OvVoicePool::kMaxVoices + 10; ++i)
    {
        owned.push_back(std::make_unique<OvSound>("Sounds.Tuber.Engine", false));
        owned.back()->Play(true);
        ASSERT_TRUE(owned.back()->IsPlaying()) << i;
    }
    // Owned sounds may overdraw the pool: kMaxVoices less kMaxVoices + 10 gives -10. Code that
    // tests for a full pool must therefore expect values below zero.
    EXPECT_EQ(pool.FreeVoices(), -10);
    // Owned voices can be stolen, so a one-shot still gets a real voice.
    OvSound shot("Sounds.Pickup.Coin", true);
    EXPECT_NE(shot.GetVoice(), pool.FallbackVoice());
}

TEST_F(AudioDeviceTest, FullPoolStealsTheOldestVoiceOfTheLowestPriority)
{
    OvSound menu("Sounds.Menu.Click1", false);    // priority 0
    OvSound engine("Sounds.Tuber.Engine", false);  // priority 4
    OvSound laterMenu("Sounds.Menu.Click1", false);
    menu.Play(true);
    engine.Play(true);
    laterMenu.Play(true);
    std::vector<std::unique_ptr<OvSound>> shots;
    // Fills the remaining voices with one-shots, which cannot be stolen. The victim must then be
    // one of the three owned sounds, and menu is the older of the two with priority 0.
    while (pool.FreeVoices() > 0)
    {
        shots.push_back(std::make_unique<OvSound>("Sounds.Menu.Click1", true));
        shots.back()->Play(true);
    }
    const int32_t freeBefore = pool.FreeVoices();

    OvSound shot("Sounds.Pickup.Coin", true);
    shot.Play(false);
    EXPECT_TRUE(shot.IsPlaying());
    // One voice is taken and one handed out, so the count stays as it was.
    EXPECT_EQ(pool.FreeVoices(), freeBefore);
    // The robbed sound loses its pointer at once, so it cannot steer a voice that now plays
    // something else.
    EXPECT_EQ(menu.GetVoice(), nullptr);
    EXPECT_FALSE(menu.IsPlaying());
    EXPECT_TRUE(laterMenu.IsPlaying());
    EXPECT_TRUE(engine.IsPlaying());

    menu.Play(true);  // its next operation gets it a fresh voice
    EXPECT_TRUE(menu.IsPlaying());
}

TEST_F(AudioDeviceTest, FinishedVoicesAreReclaimedAndAnOwnedSoundDestroyedWhilePlayingFinishes)
{
    OvAudioResources::Provide("Sounds.Explosions.Big", ToneOgg(0.2f));
    OvSound kept("Sounds.Explosions.Big", false);
    kept.Play(false);
    OvUnmanagedSound* orphanVoice = nullptr;
    {
        // The scope destroys the sound in mid-play. Its voice stays in the pool without an owner,
        // so the raw pointer remains usable until an Update finds the voice finished.
        OvSound dropped("Sounds.Explosions.Big", false);
        dropped.Play(false);
        orphanVoice = dropped.GetVoice();
    }
    EXPECT_EQ(orphanVoice->GetOwner(), nullptr);
    const int32_t voicesPlaying = pool.VoiceCount();
    device.Update();
    EXPECT_EQ(pool.VoiceCount(), voicesPlaying);  // still playing: kept
    EXPECT_TRUE(orphanVoice->IsPlaying());
    // Renders 0.1 s, half of the sound. The loopback clock moves on by rendering, so the test
    // decides when a sound ends.
    const ChannelLevels during = Rms(Render(kRate / 10));
    EXPECT_GT(during.left, 0.1);  // both voices heard

    Render(kRate / 5);  // past the end of the 0.2 s sound
    device.Update();
    // Both voices went back, the orphan's included, so orphanVoice must not be used from here on.
    EXPECT_EQ(pool.VoiceCount(), voicesPlaying - 2);
    EXPECT_EQ(kept.GetVoice(), nullptr);
    EXPECT_FALSE(kept.IsPlaying());
}

TEST_F(AudioDeviceTest, LoopingRegisteredSoundOutOfRangeIsStoppedAndAOneOffPlaysOn)
{
    OvSound3D looping("Sounds.Tuber.Engine", false);
    OvSound3D once("Sounds.Tuber.Engine", false);
    for (OvSound3D* sound : {&looping, &once})
    {
        sound->SetMaxDistance(100.0f);
        // 50 lies within the range of 100; the later move to 150 leaves it. The range is checked
        // in Update, not in SetPosition.
        sound->SetPosition({50.0f, 0.0f, 0.0f});
    }
    looping.Play(true);
    once.Play(false);
    EXPECT_TRUE(device.Is3DSoundRegistered(&looping));
    device.Update();
    EXPECT_TRUE(looping.IsPlaying());

    looping.SetPosition({150.0f, 0.0f, 0.0f});
    once.SetPosition({150.0f, 0.0f, 0.0f});
    device.Update();
    EXPECT_FALSE(looping.IsPlaying());
    EXPECT_TRUE(once.IsPlaying());
}

TEST_F(AudioDeviceTest, RegisteredSoundsNeverOutliveTheirListing)
{
    // A sound whose range went to 0 after registering, and one destroyed while the device is
    // down: the next start's updates must not walk them (the sanitizer run would tell).
    auto zeroed = std::make_unique<OvSound3D>("Sounds.Tuber.Engine", false);
    auto survivor = std::make_unique<OvSound3D>("Sounds.Tuber.Engine", false);
    zeroed->Play(true);
    survivor->Play(true);
    // The sound was registered by Play while it had a range. Its destructor must take it off the
    // list even though the range is now 0, or the next Update would follow a dangling pointer.
    zeroed->SetMaxDistance(0.0f);
    zeroed.reset();
    device.Update();
    device.Shutdown();
    survivor.reset();
    ASSERT_TRUE(device.Init());
    device.Update();
    OvSound3D fresh("Sounds.Tuber.Engine", false);
    fresh.Play(true);
    EXPECT_TRUE(device.Is3DSoundRegistered(&fresh));
    device.Update();
}
