/*
 * Plays generated Ogg tones through the audio device and measures the mixed samples. Each Frame
 * mixes 1/60 s and then updates the device, so refills and track ends fall on predictable frames.
 * Tracks are registered by name with OvAudioResources before PlayMusic asks for them. The last
 * test needs no device: it calls the seek, tell and read callbacks for Ogg data in memory
 * directly.
 */
#include "Engine/foundation/OvOggMemory.h"
#include "Engine/foundation/OvSoundStream.h"
#include "tests/Engine/foundation/AudioLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace audiotest;

namespace
{
class MusicTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // audio.
    void SetUp() override { ASSERT_TRUE(audio.Start()); }

    // One game frame: the mix of 1/60 s, then the device's update.
    std::vector<float> Frame()
    {
        // The mix comes first, so the update can refill buffers that finished in this very frame.
        // What the update changes is heard from the next frame on.
        std::vector<float> mixed = Render(kFrameSamples);
        device.Update();
        return mixed;
    }

    LoopbackAudio audio;
    OvAudioDevice& device = OvAudioDevice::Instance();
};

// Longest run of frames whose left sample is (nearly) silent.
size_t LongestSilence(const std::vector<float>& stereo)
{
    size_t longest = 0;
    size_t run = 0;
    // Samples are interleaved left and right, so a step of two visits the left channel and the
    // result counts frames, not floats.
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        // One audible sample resets the run, so separate short dips do not add up.
        run = std::fabs(stereo[i]) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
}

TEST_F(MusicTest, LoopingTracksPlayOnWithoutGaps)
{
    struct Case
    {
        const char* name;
        float seconds;
        int channels;
    };
    // Longer than the 16-buffer pre-fill, and shorter than it (mono and stereo).
    const Case cases[] = {{"Sounds.Music.Long", 3.0f, 1}, {"Sounds.Music.Short", 0.4f, 1}, {"Sounds.Music.Jingle", 0.3f, 2}};
    for (const Case& c : cases)
    {
        OvAudioResources::Provide(c.name, ToneOgg(c.seconds, c.channels));
        device.PlayMusic(c.name, true);
        ASSERT_TRUE(device.IsMusicPlaying()) << c.name;
        std::vector<float> heard;
        // Eight seconds hold 20 passes of the 0.4 s track, so its loop joint is crossed many
        // times.
        for (int frame = 0; frame < 8 * 60; ++frame)  // 8 s: the long track loops twice
        {
            std::vector<float> mixed = Frame();
            heard.insert(heard.end(), mixed.begin(), mixed.end());
            ASSERT_TRUE(device.IsMusicPlaying()) << c.name << " frame " << frame;
        }
        // Apart from sample-long zero crossings there is no silence, not even at the loop joint.
        EXPECT_LT(LongestSilence(heard), 64u) << c.name;
        // A faint signal just above the silence threshold would pass the check before; the level
        // rules that out.
        EXPECT_GT(Rms(heard).left, 0.15) << c.name;
    }
}

TEST_F(MusicTest, TrackWithoutLoopStopsOnTheFrameItsDecoderReachesTheEnd)
{
    // 3 s of mono is 16 full blocks of 8192 samples and a partial 17th. The pre-fill takes 16;
    // the first finished buffer is refilled with the partial block; the second finished buffer
    // finds the end, on the first frame with 2 x 8192 samples mixed: frame 23.
    OvAudioResources::Provide("Sounds.Music.IG_Shan-Thore", ToneOgg(3.0f));
    device.PlayMusic("Sounds.Music.IG_Shan-Thore", false);
    // At 44100 samples a second a frame is 735 samples: 22 frames make 16170, just short of the
    // 16384 in two buffers, and the 23rd brings 16905.
    for (int frame = 1; frame <= 22; ++frame)
    {
        Frame();
        ASSERT_TRUE(device.IsMusicPlaying()) << frame;
    }
    Frame();
    // Playback ends when the decoder has nothing left for a refill, not when the last queued
    // buffer has been heard, so the frames after this one are silent.
    EXPECT_FALSE(device.IsMusicPlaying());
    for (int frame = 0; frame < 120; ++frame)
    {
        const std::vector<float> mixed = Frame();
        EXPECT_FALSE(device.IsMusicPlaying()) << frame;
        EXPECT_LT(Rms(mixed).left, 1e-4) << frame;
    }
}

TEST_F(MusicTest, ShortTrackWithoutLoopPlaysOutAndStaysStopped)
{
    // Half a second fits into the pre-fill, so unlike the long track it is heard to its end: 0.5 s
    // at 60 frames a second is 30 frames.
    OvAudioResources::Provide("Sounds.Music.Sting", ToneOgg(0.5f));
    device.PlayMusic("Sounds.Music.Sting", false);
    ASSERT_TRUE(device.IsMusicPlaying());
    int framesHeard = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        const std::vector<float> mixed = Frame();
        if (Rms(mixed).left > 0.1)
            ++framesHeard;
    }
    EXPECT_NEAR(framesHeard, 30, 1);  // the whole half second
    EXPECT_FALSE(device.IsMusicPlaying());
}

TEST_F(MusicTest, StopPauseAndResume)
{
    OvAudioResources::Provide("Sounds.Music.IG_Children of Arakhon", ToneOgg(3.0f, 2));
    device.PlayMusic("Sounds.Music.IG_Children of Arakhon", true);
    Frame();
    device.PauseMusic();
    EXPECT_TRUE(device.IsMusicPaused());
    // Paused and playing exclude each other.
    EXPECT_FALSE(device.IsMusicPlaying());
    EXPECT_LT(Rms(Frame()).left, 1e-4);
    device.ResumeMusic();
    EXPECT_TRUE(device.IsMusicPlaying());
    EXPECT_GT(Rms(Frame()).left, 0.1);

    device.StopMusic();
    // In OpenAL a source that ran out of buffers is in the stopped state too, so several updates
    // run here to show that the refill does not start the track again.
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_FALSE(device.IsMusicPlaying());  // a stopped track is not restarted as a dry one
}

TEST_F(MusicTest, MissingOrBrokenMusicPlaysNothing)
{
    // Three ways to fail: bytes that are not Ogg, a resource without bytes, and in the loop a name
    // that was never provided.
    OvAudioResources::Provide("Sounds.Music.Noise", {'n', 'o', 't', ' ', 'o', 'g', 'g'});
    OvAudioResources::Provide("Sounds.Music.Empty", {});
    for (const char* name : {"Sounds.Music.Nowhere", "Sounds.Music.Noise", "Sounds.Music.Empty"})
    {
        device.PlayMusic(name, true);
        // The stream object exists even when opening failed; the next line dereferences it, so
        // this check has to be fatal.
        ASSERT_NE(device.GetMusicStream(), nullptr);
        EXPECT_FALSE(device.GetMusicStream()->IsOpen()) << name;
        Frame();
        EXPECT_FALSE(device.IsMusicPlaying()) << name;
        EXPECT_FALSE(device.IsMusicPaused()) << name;
    }
}

TEST_F(MusicTest, MusicGainIsTheVolumeTimesTheGlobalFactor)
{
    LoadSoundSettings("[General]\nGlobalMusicVolume=0.5\n");
    OvAudioResources::Provide("Sounds.Music.Menu", ToneOgg(1.0f));
    // Set before there is a track, so the volume has to be kept for the next one: 0.5 * 0.5 =
    // 0.25.
    device.SetMusicVolume(0.5f);
    device.PlayMusic("Sounds.Music.Menu", true);
    float gain = 0.0f;
    alGetSourcef(device.GetMusicStream()->GetSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    // No frame runs in between, so the new volume must reach the playing source at once: 1.0 * 0.5
    // = 0.5.
    device.SetMusicVolume(1.0f);
    alGetSourcef(device.GetMusicStream()->GetSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

TEST(OggMemoryTest, SeeksStayInsideTheData)
{
    // Each byte equals its index, so a value read back tells the position it came from.
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const ov_callbacks callbacks = OvOggMemoryCallbacks();
    struct Case
    {
        int64_t start;
        int64_t offset;
        int origin;
        int result;
        int64_t position;
    };
    // Position 10, just behind the last byte, is allowed and 11 is not. Seeks from the end go
    // backwards for either sign: 3 and -3 both give 7. A refused seek or an unknown origin returns
    // -1 and leaves the position alone.
    const Case cases[] = {
        {0, 4, SEEK_SET, 0, 4},  {0, 11, SEEK_SET, -1, 0}, {0, -1, SEEK_SET, -1, 0}, {4, 3, SEEK_CUR, 0, 7},
        {4, -5, SEEK_CUR, -1, 4}, {0, 0, SEEK_END, 0, 10}, {0, 3, SEEK_END, 0, 7},   {0, -3, SEEK_END, 0, 7},
        {2, 11, SEEK_END, -1, 2}, {2, 0, 7, -1, 2},
    };
    for (const Case& c : cases)
    {
        OvOggMemorySource source{bytes, 10, c.start};
        EXPECT_EQ(callbacks.seek_func(&source, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(callbacks.tell_func(&source), c.position) << c.offset << " from " << c.origin;
    }

    // Starts at 7 of 10, so a request for 8 bytes gets the 3 that are left and the next one gets
    // 0.
    OvOggMemorySource source{bytes, 10, 7};
    uint8_t out[8] = {};
    EXPECT_EQ(callbacks.read_func(out, 1, 8, &source), 3u);  // never past the end
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(callbacks.read_func(out, 1, 8, &source), 0u);
    source.readPos = 0;
    // The result counts items, not bytes, as with fread: two items of 4 bytes.
    EXPECT_EQ(callbacks.read_func(out, 4, 2, &source), 2u);
}
