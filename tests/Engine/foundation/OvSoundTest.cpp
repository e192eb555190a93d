/*
 * Checks sounds by their effect: registered tones are played on a loopback device, then judged by
 * the left and right levels rendered or by parameters read back from the OpenAL source. The
 * fixture registers two tones before each test but does not start the device. A test that needs it
 * calls audio.Start() itself, after loading any settings, and one test leaves it out to see sounds
 * work as no-ops. Voices are handed back during the device's Update(), so the order of Stop(),
 * Update() and Play() decides whether a sound keeps its voice.
 */
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/foundation/OvVoicePool.h"
#include "tests/Engine/foundation/AudioLoopback.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace
{
// The sound must hold a voice, as GetVoice() is used unchecked. The start value -1 is no valid
// OpenAL gain, so a query that writes nothing cannot pass for a result.
float Gain(const OvSound& sound)
{
    float gain = -1.0f;
    alGetSourcef(sound.GetVoice()->GetSource(), AL_GAIN, &gain);
    return gain;
}

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvAudioResources::Provide("Sounds.Tuber.Engine", ToneOgg(2.0f));
        OvAudioResources::Provide("Sounds.Weapons.Shot", ToneOgg(0.1f));
    }
    LoopbackAudio audio;
};

// A mono tone mixed for a moment from the given place: the left and right levels heard.
ChannelLevels HeardFrom(OvSound3D& sound, OvSoundVector position)
{
    sound.SetPosition(position);
    // The sound loops, so it is still playing when this returns, and a test can go on rendering it
    // or has to stop it.
    sound.Play(true);
    Render(kRate / 20);  // let the gains settle
    return Rms(Render(kRate / 10));
}
}

TEST(SoundCategoryTest, PriorityAndVoiceFlagComeFromTheCategory)
{
    struct Case
    {
        const char* name;
        int32_t priority;
        bool isVoice;
    };
    // The category is matched with its case: "Sounds.Tuber.Engine" gives 4, "Sounds.tuber.Engine"
    // falls back to 0. Unknown or absent categories get 0 as well, the same priority as voices, so
    // only the flag tells those apart.
    const Case cases[] = {
        {"Sounds.Tuber.Engine", 4, false},       {"Sounds.Tuber.Turbo", 4, false},
        {"Sounds.Tuber.Collision", 5, false},    {"Sounds.Voice.CountGo", 0, true},
        {"Sounds.Pickup.QuadDamageFire", 1, false}, {"Sounds.Mines.Drop", 2, false},
        {"Sounds.Explosions.Big", 3, false},     {"Sounds.Menu.Click1", 0, false},
        {"Sounds.tuber.Engine", 0, false},       {"Sounds", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected flag, so PriorityOf must write it for every name,
        // also for those without a known category.
        bool isVoice = !c.isVoice;
        EXPECT_EQ(OvSound::PriorityOf(c.name, &isVoice), c.priority) << c.name;
        EXPECT_EQ(isVoice, c.isVoice) << c.name;
    }
}

TEST_F(SoundTest, NamesDifferingInCaseShareOneBufferAndFailuresAreDecodedOnce)
{
    ASSERT_TRUE(audio.Start());
    OvSound lower("sounds.tuber.engine", false);
    OvSound upper("Sounds.Tuber.ENGINE", false);
    ASSERT_NE(lower.GetVoice()->GetBuffer()->GetBufferId(), 0u);
    EXPECT_EQ(lower.GetVoice()->GetBuffer(), upper.GetVoice()->GetBuffer());
    EXPECT_GE(OvSoundBuffer::ScratchSize(), 2 * kRate * 2);
    // A power of two has no bit in common with its predecessor, as in 8 & 7 = 0. Zero would pass
    // too, but the line before rules it out.
    EXPECT_EQ(OvSoundBuffer::ScratchSize() & (OvSoundBuffer::ScratchSize() - 1), 0);

    OvAudioResources::Provide("Sounds.Menu.Broken", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8});
    OvDebugTraceCapture capture;
    // The third name differs from the first only in case. It must find the failure already
    // remembered, though the first sound is gone by then, so no trace with its own spelling
    // appears.
    for (const char* name : {"Sounds.Menu.Missing", "Sounds.Menu.Broken", "Sounds.Menu.missing"})
    {
        OvSound sound(name, true);
        sound.Play(false);  // silent, and harmless
        EXPECT_EQ(sound.GetVoice()->GetBuffer()->GetBufferId(), 0u) << name;
        EXPECT_FALSE(sound.IsPlaying()) << name;
    }
    EXPECT_TRUE(capture.Contains("OvSoundBuffer: Cannot create buffer from Sounds.Menu.Missing !\n"));
    EXPECT_TRUE(capture.Contains("OvSoundBuffer: Cannot create buffer from Sounds.Menu.Broken !\n"));
    EXPECT_FALSE(capture.Contains("Sounds.Menu.missing"));
}

TEST_F(SoundTest, BalanceGainsFromTheSettings)
{
    // The settings must be in place before the device starts. A listed non-voice sound gets 0.8 x
    // 0.5 = 0.4 and a listed voice keeps 0.8. A sound without an entry stays at 1.0, so the
    // general factor does not reach it.
    LoadSoundSettings("[General]\nNonVoiceBalance=0.5\n[Balance]\nSounds.Tuber.Engine=0.8\nSounds.Voice.CountGo=0.8\n");
    OvAudioResources::Provide("Sounds.Voice.CountGo", ToneOgg(1.0f));
    ASSERT_TRUE(audio.Start());
    OvSoundAttenuator& attenuator = OvSoundAttenuator::Instance();
    EXPECT_FLOAT_EQ(attenuator.GetBalance("Sounds.Tuber.Engine"), 0.4f);
    EXPECT_FLOAT_EQ(attenuator.GetBalance("Sounds.Voice.CountGo"), 0.8f);
    EXPECT_FLOAT_EQ(attenuator.GetBalance("Sounds.Weapons.Shot"), 1.0f);
    EXPECT_FLOAT_EQ(attenuator.GetBalance("sounds.tuber.engine"), 1.0f);  // balances are case-sensitive

    OvAudioDevice::Instance().SetEffectsVolume(0.5f);
    OvSound engine("Sounds.Tuber.Engine", false);
    OvSound voice("Sounds.Voice.CountGo", false);
    engine.Play(true);
    voice.Play(true);
    EXPECT_FLOAT_EQ(Gain(engine), 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(Gain(voice), 0.8f * 0.5f);
}

TEST_F(SoundTest, SoundsWithoutARunningDeviceDoNothing)
{
    // Without a device the sound gets no voice, and later calls are dropped: the position stays at
    // 0 even after SetPosition.
    OvSound3D sound("Sounds.Tuber.Engine", false);
    EXPECT_EQ(sound.GetVoice(), nullptr);
    sound.SetPosition({1.0f, 2.0f, 3.0f});
    sound.SetGain(0.5f);
    sound.Play(true);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FLOAT_EQ(sound.GetPosition().x, 0.0f);
}

TEST_F(SoundTest, PlainSoundsFollowTheListener)
{
    ASSERT_TRUE(audio.Start());
    // The listener stands far from the origin. A plain sound fixed in the world would be faint or
    // off to one side here, while one that follows the listener is loud and equal in both ears.
    OvListener::SetPosition({5000.0f, 0.0f, 0.0f});
    OvSound click("Sounds.Weapons.Shot", true);
    click.Play(false);
    const ChannelLevels heard = Rms(Render(kRate / 20));
    EXPECT_GT(heard.left, 0.1);
    EXPECT_NEAR(heard.left, heard.right, 0.01);
}

TEST_F(SoundTest, SoundBeyondItsRangeIsNeitherPlayedNorRegistered)
{
    ASSERT_TRUE(audio.Start());
    OvSound3D shot("Sounds.Weapons.Shot", false);
    shot.SetMaxDistance(100.0f);
    shot.SetPosition({150.0f, 0.0f, 0.0f});
    shot.Play(false);
    EXPECT_FALSE(shot.IsPlaying());
    EXPECT_FALSE(OvAudioDevice::Instance().Is3DSoundRegistered(&shot));

    // The same object can be played after a refused attempt: 90 lies within the range of 100, 150
    // did not.
    shot.SetPosition({90.0f, 0.0f, 0.0f});
    shot.Play(false);
    EXPECT_TRUE(shot.IsPlaying());
    EXPECT_TRUE(OvAudioDevice::Instance().Is3DSoundRegistered(&shot));
}

TEST_F(SoundTest, PositionedSoundPansAndFadesWithDistanceAlsoOnAReplay)
{
    ASSERT_TRUE(audio.Start());
    // Range 1000: full level up to the reference distance 200, then 200 / d.
    OvSound3D engine("Sounds.Tuber.Engine", false);
    const ChannelLevels left = HeardFrom(engine, {-100.0f, 0.0f, 0.0f});
    EXPECT_GT(left.left, 4.0 * left.right);
    const ChannelLevels right = HeardFrom(engine, {100.0f, 0.0f, 0.0f});
    EXPECT_GT(right.right, 4.0 * right.left);

    // Measured while the sound still loops at 100, inside the reference distance, so this is the
    // full level. At 400 the expected share is 200 / 400 = 0.5.
    const double near = Rms(Render(kRate / 10)).right;
    const ChannelLevels far = HeardFrom(engine, {400.0f, 0.0f, 0.0f});
    EXPECT_NEAR(far.right / near, 0.5, 0.05);

    // The voice is taken back once the sound has finished; the next play gets a new voice that
    // must carry the same distance settings.
    engine.Stop();
    OvAudioDevice::Instance().Update();
    EXPECT_EQ(engine.GetVoice(), nullptr);
    const ChannelLevels replay = HeardFrom(engine, {400.0f, 0.0f, 0.0f});
    EXPECT_NEAR(replay.right / near, 0.5, 0.05);
    EXPECT_GT(replay.right, 4.0 * replay.left);

    // A sound made in an earlier frame and played later also starts on a reclaimed voice.
    OvSound3D later("Sounds.Tuber.Engine", false);
    OvAudioDevice::Instance().Update();
    // The first sound still loops and would add to the levels measured for the second.
    engine.Stop();
    const ChannelLevels fresh = HeardFrom(later, {400.0f, 0.0f, 0.0f});
    EXPECT_NEAR(fresh.right / near, 0.5, 0.05);
}

TEST_F(SoundTest, RangeAndDistanceSettingsComeFromTheConfiguration)
{
    LoadSoundSettings("[General]\nMaxDistance=500\nRefvsMax=0.5\nRollOff=2\n");
    ASSERT_TRUE(audio.Start());
    OvSound3D sound("Sounds.Tuber.Engine", false);
    EXPECT_FLOAT_EQ(sound.GetMaxDistance(), 500.0f);
    const ALuint source = sound.GetVoice()->GetSource();
    float value = 0.0f;
    alGetSourcef(source, AL_REFERENCE_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 250.0f);
    alGetSourcef(source, AL_ROLLOFF_FACTOR, &value);
    EXPECT_FLOAT_EQ(value, 2.0f);
    // The reference distance is derived from the range, 500 x 0.5 = 250 and then 100 x 0.5 = 50. A
    // change must reach the source already held, which is why the same source is queried again.
    sound.SetMaxDistance(100.0f);
    alGetSourcef(source, AL_REFERENCE_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 50.0f);
    alGetSourcef(source, AL_MAX_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 100.0f);
}
