/*
 * Checks the sound synthesizer from a recipe's numbers through to the Ogg entry in a built
 * archive. The first tests hand recipes to SynthesizeSound and measure the 16-bit samples it
 * returns, with level and step helpers that treat stereo as interleaved. The parsing tests then
 * feed recipe and series text in and match fragments of the error messages. The last test writes
 * source files, builds an archive through the registered converter and decodes the entries again
 * with vorbisfile. Measurements are compared with bounds or ratios, so the timbre may change as
 * long as length, level, looping and repeatability hold.
 */
#include "tools/SoundSynthesis.h"

#include "Engine/foundation/OvOggMemory.h"
#include "tools/ContentBuilder.h"
#include "Engine/foundation/OvDataFile.h"
#include "tests/Engine/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// Fields not set here, such as channels, amplitude and tempo, keep SoundRecipe's defaults, so the
// expectations below depend on those too.
SoundRecipe Recipe(SoundKind kind, float seconds)
{
    SoundRecipe recipe;
    recipe.kind = kind;
    recipe.seconds = seconds;
    recipe.frequency = 110.0f;
    recipe.endFrequency = 55.0f;
    recipe.seed = 5;
    return recipe;
}

// Root mean square over the half-open range [begin, end), scaled so that 1.0 is full scale: a
// constant 16384 gives 0.5. Indices count samples, not stereo frames. An empty range gives 0
// instead of dividing by zero.
double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return end > begin ? std::sqrt(sum / double(end - begin)) / 32768.0 : 0.0;
}

// Largest step between neighbouring samples of one channel, optionally across the loop joint.
int LargestStep(const std::vector<int16_t>& samples, int channels, bool acrossJoint)
{
    int largest = 0;
    // Starting one frame in keeps the index from wrapping below zero, and stepping back by the
    // channel count compares left with left and right with right.
    for (size_t i = static_cast<size_t>(channels); i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - static_cast<size_t>(channels)]));
    // Across the joint the result is that single step alone, not the maximum found above. It runs
    // from the first channel of the last frame to the first sample, so in stereo the left channel
    // is the one compared. The samples must not be empty.
    if (acrossJoint)
        return std::abs(samples.front() - samples[samples.size() - static_cast<size_t>(channels)]);
    return largest;
}
}

TEST(SoundSynthesisTest, EveryKindGivesItsLengthAudiblyAndWithoutClipping)
{
    const SoundKind kinds[] = {SoundKind::Tone, SoundKind::Hum, SoundKind::Shot, SoundKind::Explosion, SoundKind::Pickup,
                               SoundKind::Click, SoundKind::HeartBeat};
    for (SoundKind kind : kinds)
    {
        SoundRecipe recipe = Recipe(kind, 0.5f);
        recipe.channels = 2;
        const std::vector<int16_t> samples = SynthesizeSound(recipe);
        // Half a second is kSynthesisRate / 2 frames, times two interleaved channels.
        ASSERT_EQ(samples.size(), size_t(kSynthesisRate) / 2 * 2) << int(kind);
        // The first eighth is about 62 ms, so a sound that starts with silence or a slow fade-in
        // fails here even if it is loud later.
        EXPECT_GT(Rms(samples, 0, samples.size() / 8), 0.02) << int(kind);
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        // The product is truncated to an integer, so one step is allowed for rounding.
        EXPECT_LE(peak, int(32767 * recipe.amplitude) + 1) << int(kind);
        EXPECT_EQ(samples, SynthesizeSound(recipe)) << int(kind);  // the same on every build
    }
}

TEST(SoundSynthesisTest, HumsAndMusicLoopWithoutAClick)
{
    SoundRecipe hum = Recipe(SoundKind::Hum, 1.3f);
    const std::vector<int16_t> humSamples = SynthesizeSound(hum);
    // A jump at the joint is heard as a click when it stands out from the waveform, so the sound's
    // own steepest step serves as the limit.
    EXPECT_LE(LargestStep(humSamples, 1, true), LargestStep(humSamples, 1, false));

    SoundRecipe music = Recipe(SoundKind::Music, 30.0f);
    const std::vector<int16_t> track = SynthesizeSound(music);
    ASSERT_EQ(SynthesizedChannels(music), 2);
    // Whole bars: 112 beats a minute, 16 bars near 30 s.
    const double seconds = double(track.size()) / 2 / kSynthesisRate;
    // That is 34.29 s, not the 30 s asked for. Fourteen bars would fit 30 s exactly, so the length
    // is not simply rounded to the nearest bar.
    EXPECT_NEAR(seconds, 16 * 4 * 60.0 / 112.0, 0.001);
    EXPECT_LE(LargestStep(track, 2, true), LargestStep(track, 2, false));
}

TEST(SoundSynthesisTest, MusicHasABeatAndChangesChords)
{
    SoundRecipe recipe = Recipe(SoundKind::Music, 30.0f);
    const std::vector<int16_t> track = SynthesizeSound(recipe);
    // Short windows swing with the beat (a sustained tone would not).
    const size_t window = 2 * kSynthesisRate / 20;
    double quietest = 1.0, loudest = 0.0;
    for (size_t start = 0; start + window <= 2 * size_t(kSynthesisRate) * 4; start += window)
    {
        const double level = Rms(track, start, start + window);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    EXPECT_GT(loudest, 1.8 * quietest);
    // Needed beside the ratio, which a nearly silent track could also meet.
    EXPECT_GT(loudest, 0.1);

    // The bass under bar 1 and bar 2 sits on different roots: compare the energy at the first
    // chord's bass pitch in both bars.
    const double bar = 4 * 60.0 / 112.0;
    // Correlates one bar of the left channel with a cosine and a sine of the given pitch, in
    // effect a single Fourier bin. Taking the length of the pair makes the result independent of
    // the note's phase. The sum is not normalised, so results compare only because the bars have
    // the same sample count.
    auto energyAt = [&](double frequency, double from) {
        double re = 0.0, im = 0.0;
        const auto first = static_cast<size_t>(from * kSynthesisRate);
        const auto count = static_cast<size_t>(bar * kSynthesisRate);
        for (size_t i = 0; i < count; ++i)
        {
            const double phase = 2.0 * 3.141592653589793 * frequency * double(i) / kSynthesisRate;
            re += track[2 * (first + i)] * std::cos(phase);
            im += track[2 * (first + i)] * std::sin(phase);
        }
        return std::hypot(re, im);
    };
    EXPECT_GT(energyAt(55.0, 0.0), 3.0 * energyAt(55.0, bar));

    SoundRecipe other = recipe;
    other.seed = 6;
    EXPECT_NE(SynthesizeSound(other), track);
}

TEST(SoundSynthesisTest, RecipesAreParsedAndBadOnesNamed)
{
    SoundRecipe recipe;
    std::string error;
    // One text covers a comment, a CRLF ending, spaces around '=' and a blank line, none of which
    // may disturb the values.
    ASSERT_TRUE(ParseSoundRecipe("# engine\r\nkind = hum\nseconds=2\nfrequency=90\n\nseed=4\nchannels=1\n", recipe, error)) << error;
    EXPECT_EQ(recipe.kind, SoundKind::Hum);
    EXPECT_FLOAT_EQ(recipe.seconds, 2.0f);
    EXPECT_FLOAT_EQ(recipe.frequency, 90.0f);
    EXPECT_EQ(recipe.seed, 4u);

    // The messages are fragments, searched for within the error, so the wording after them may
    // change. Lines count from 1.
    const std::pair<const char*, const char*> bad[] = {
        {"kind=whistle\n", "line 1: unknown kind \"whistle\""},
        {"kind=tone\nseconds=abc\n", "line 2: \"abc\" is not a number"},
        {"seconds=0\n", "line 1: seconds must lie in"},
        {"seconds=1e9\n", "line 1: seconds must lie in"},
        {"volume=1\n", "line 1: unknown key \"volume\""},
        {"just words\n", "line 1: no '='"},
        {"channels=3\n", "line 1: channels must lie in"},
    };
    for (auto [text, message] : bad)
    {
        EXPECT_FALSE(ParseSoundRecipe(text, recipe, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
    }
}

TEST(SoundSynthesisTest, SeriesNumberTheirMembersASemitoneApart)
{
    SoundRecipe recipe;
    int first = 0, last = 0;
    std::string error;
    ASSERT_TRUE(ParseSoundSeries("kind=tone\nnumbers = 2-20\nfrequency=440\nendFrequency=220\n", recipe, first, last, error))
        << error;
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 20);
    EXPECT_FLOAT_EQ(recipe.frequency, 440.0f);
    // The first number is the base of the series and keeps the recipe's pitch, whatever that
    // number is.
    EXPECT_FLOAT_EQ(SeriesMember(recipe, first, 2).frequency, 440.0f);
    EXPECT_NEAR(SeriesMember(recipe, first, 14).frequency, 880.0f, 0.01f);  // twelve up: an octave
    // The end pitch moves by the same factor, 220 to 440, so a glide keeps its interval.
    EXPECT_NEAR(SeriesMember(recipe, first, 14).endFrequency, 440.0f, 0.01f);

    // A missing numbers line belongs to no line and is reported without one. The last case shows
    // that lines are still counted over the whole text when the numbers line comes first.
    const std::pair<const char*, const char*> bad[] = {
        {"kind=tone\n", "no numbers line"},
        {"kind=tone\nnumbers=5-2\n", "line 2: numbers must read"},
        {"numbers=1-500\n", "line 1: numbers must read"},
        {"numbers=2-4\nvolume=1\n", "line 2: unknown key"},
    };
    for (auto [text, message] : bad)
    {
        EXPECT_FALSE(ParseSoundSeries(text, recipe, first, last, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
    }
}

TEST(SoundSynthesisTest, RecipeSourcesBecomeOggEntriesOfTheArchive)
{
    TempDirectory directory;
    WriteWholeFile(directory / "content/Sounds/Menu/Click1.sound", "kind=click\nseconds=0.05\n");
    WriteWholeFile(directory / "content/Sounds/Music/Loop.sound", "kind=music\nseconds=9\ntempo=120\n");
    WriteWholeFile(directory / "content/Sounds/Voice/Laps.sounds", "numbers=2-4\nkind=tone\nseconds=0.2\n");
    ContentBuilder builder;
    // The converter has to be registered before Build, which meets the .sound and .sounds sources.
    RegisterSoundConverter(builder);
    std::ostringstream log;
    ASSERT_TRUE(builder.Build(directory / "content", directory / "Packages.dat", log)) << log.str();

    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));
    struct Expect
    {
        const char* name;
        int channels;
        double seconds;
    };
    // Entry names are the path below content with dots for slashes and no extension. The loop asks
    // for 9 s, but at tempo 120 a bar lasts 2 s and four whole bars make 8 s.
    for (Expect e : {Expect{"Sounds.Menu.Click1", 1, 0.05}, Expect{"Sounds.Music.Loop", 2, 8.0},
                     Expect{"Sounds.Voice.Laps2", 1, 0.2}, Expect{"Sounds.Voice.Laps4", 1, 0.2}})
    {
        ASSERT_TRUE(archive.OpenRead(e.name, ResourceType::Ogg)) << e.name;
        std::vector<uint8_t> bytes(static_cast<size_t>(archive.Size()));
        archive.Stream().Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        archive.CloseRead();
        // The decoder reads straight from bytes, so the buffer has to stay alive and unmoved until
        // ov_clear.
        OvOggMemorySource source{bytes.data(), static_cast<int64_t>(bytes.size()), 0};
        OggVorbis_File file;
        ASSERT_EQ(ov_open_callbacks(&source, &file, nullptr, 0, OvOggMemoryCallbacks()), 0) << e.name;
        EXPECT_EQ(ov_info(&file, -1)->channels, e.channels) << e.name;
        EXPECT_EQ(ov_info(&file, -1)->rate, kSynthesisRate) << e.name;
        EXPECT_NEAR(ov_time_total(&file, -1), e.seconds, 0.001) << e.name;
        ov_clear(&file);
    }
    // A series makes its numbered members only.
    EXPECT_FALSE(archive.Exists(OvString("Sounds.Voice.Laps"), ResourceType::Ogg));
    EXPECT_FALSE(archive.Exists(OvString("Sounds.Voice.Laps5"), ResourceType::Ogg));

    // One bad source has to fail the whole build, with the parser's own message reaching the log.
    WriteWholeFile(directory / "content/Sounds/Menu/Broken.sound", "kind=banjo\n");
    EXPECT_FALSE(builder.Build(directory / "content", directory / "Packages.dat", log));
    EXPECT_NE(log.str().find("unknown kind"), std::string::npos) << log.str();
}
