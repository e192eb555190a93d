/*
 * Turns a text recipe into interleaved 16-bit samples and then into Ogg Vorbis bytes.
 * ParseSoundRecipe fills a SoundRecipe with checked numbers, SynthesizeSound picks the generator
 * for its kind, and the resulting doubles are clamped to -1 to 1 before ToSamples scales them.
 * Music goes its own way, with separate left and right signals. The two converters registered at
 * the end run these steps in order: read, parse, synthesize, encode. A series first has its
 * "numbers" line taken out, then makes one shifted recipe per number. Randomness comes from the
 * recipe's seed alone, and no generator state outlives a call.
 */
#include "tools/SoundSynthesis.h"

#include "Engine/foundation/OvOggEncoder.h"
#include "tools/ContentBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

namespace
{
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small deterministic generator (xorshift), so content is the same on every build.
class Noise
{
public:
    // Xorshift can't leave the state 0: Next would give -1 for ever. A zero seed is therefore
    // swapped for a fixed nonzero one.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    // -1 to 1.
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The divisor is half the largest 32-bit value, so the state 4294967295 gives exactly 1,
        // and the state 1 a value just above -1.
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state;
};

// Linear fade in and out. Where the two overlap in a short sound the lower level wins: with length
// 0.01, attack 0.003 and release 0.02, the level at t = 0.005 is 0.25, not 1.
double Envelope(double t, double length, double attack, double release)
{
    double level = 1.0;
    if (t < attack)
        level = t / attack;
    if (t > length - release)
        level = std::min(level, std::max(0.0, (length - t) / release));
    return level;
}

// Sound kinds, one mono signal each (-1 to 1 before the amplitude), made sample by sample from
// the time t in seconds and the fraction of the sound already played.
template <typename Sample>
std::vector<double> Generate(size_t frames, Sample sample)
{
    // Zero frames give an empty signal: the length is then 0 too, but the loop that divides by it
    // never runs.
    std::vector<double> out(frames);
    const double length = double(frames) / kSynthesisRate;
    // The samples must be made in order, once each, because the callers' lambdas carry state from
    // one to the next: the phase in Shot, the filter in Explosion, the noise generators.
    for (size_t i = 0; i < frames; ++i)
    {
        // Time is worked out from the index and not summed up, so rounding errors don't grow over
        // a long sound.
        const double t = double(i) / kSynthesisRate;
        // The 3 ms fade in and 20 ms fade out keep a sound that is cut off in mid-cycle from
        // clicking.
        out[i] = sample(t, t / length) * Envelope(t, length, 0.003, 0.02);
    }
    return out;
}

std::vector<double> Tone(const SoundRecipe& r, size_t frames)
{
    return Generate(frames, [&](double t, double) { return std::sin(kTwoPi * r.frequency * t); });
}

// An engine-like hum: harmonics of the base pitch with a slow wobble. Every partial and the
// wobble complete whole cycles over the length, so the end joins the start (no fades).
std::vector<double> Hum(const SoundRecipe& r, size_t frames)
{
    std::vector<double> out(frames);
    const double length = double(frames) / kSynthesisRate;
    // Rounds to whole cycles, at least one: 110.3 Hz over 2 seconds is 220.6 cycles, so 221 are
    // played, at 110.5 Hz. Harmonics are whole multiples of this pitch and so fit as well.
    const double base = std::max(1.0, std::round(r.frequency * length)) / length;
    // About 3 Hz, fitted the same way. In a very short hum the single cycle makes it faster: 0.1
    // seconds gives 10 Hz.
    const double wobble = std::max(1.0, std::round(3.0 * length)) / length;
    const double weights[] = {1.0, 0.55, 0.35, 0.2, 0.12, 0.08};
    double total = 0.0;
    for (double w : weights)
        total += w;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / kSynthesisRate;
        const double depth = 0.75 + 0.25 * std::sin(kTwoPi * wobble * t);
        double value = 0.0;
        // Each harmonic is shifted by h radians, which staggers their peaks. A constant shift
        // leaves the whole cycles, and so the loop, intact.
        for (size_t h = 0; h < std::size(weights); ++h)
            value += weights[h] * std::sin(kTwoPi * base * double(h + 1) * t + double(h));
        // Dividing by the sum of the weights (2.3) keeps the value within -1 to 1 however the
        // partials line up; depth then moves it between half and full level.
        out[i] = value / total * depth;
    }
    return out;
}

// A shot: a falling sweep with a burst of noise at its start, decaying fast.
std::vector<double> Shot(const SoundRecipe& r, size_t frames)
{
    Noise noise(r.seed);
    // The pitch changes all the time, so the phase is summed up step by step. The sine of
    // frequency times t would give the wrong pitch during a sweep.
    double phase = 0.0;
    return Generate(frames, [&](double, double along) {
        // The sweep is even in musical intervals, not in Hz: from 440 to 110 it passes 220
        // halfway. The start frequency must not be 0; the parser admits nothing below 1.
        phase += kTwoPi * r.frequency * std::pow(r.endFrequency / r.frequency, along) / kSynthesisRate;
        const double square = std::sin(phase) + 0.3 * std::sin(3.0 * phase);
        // The noise has a decay of its own on top of the common one, so a tenth of the way in it
        // is down to about 3 percent. Both follow the fraction played, so a longer shot also dies
        // away more slowly.
        return (0.7 * square + 0.4 * noise.Next() * std::exp(-30.0 * along)) * std::exp(-5.0 * along);
    });
}

// An explosion: noise through a closing low-pass with a low rumble under it.
std::vector<double> Explosion(const SoundRecipe& r, size_t frames)
{
    Noise noise(r.seed);
    double low = 0.0;
    return Generate(frames, [&](double t, double along) {
        // The filter's coefficient falls from 0.36 to about 0.016, so `low` follows the noise ever
        // more sluggishly and the sound grows duller. The 0.01 keeps the filter from closing
        // altogether.
        low += (0.35 * std::exp(-4.0 * along) + 0.01) * (noise.Next() - low);  // one-pole filter
        // The factor 2.2 makes up for the level lost in the filter. Peaks may pass 1 and are cut
        // later by Clamp. The rumble stays at 45 Hz whatever the recipe's frequency.
        return (2.2 * low + 0.5 * std::sin(kTwoPi * 45.0 * t)) * std::exp(-3.0 * along);
    });
}

// A pickup chime: three rising notes of a major chord.
std::vector<double> Pickup(const SoundRecipe& r, size_t frames)
{
    const double steps[] = {1.0, 1.25, 1.5};
    // At least one frame long, so that the division by it below holds even for sounds of fewer
    // than three frames.
    const double noteLength = std::max(1.0, double(frames / 3)) / kSynthesisRate;
    return Generate(frames, [&](double t, double) {
        // Frames left over from the division by three belong to the last note: with 100 frames a
        // note has 33, and frame 99 would otherwise index a fourth step.
        const int note = std::min(2, static_cast<int>(t / noteLength));
        const double inNote = t - note * noteLength;
        const double pitch = r.frequency * steps[note];
        // Both the sines and the decay run on the time within the note, so each note is struck
        // afresh.
        return (std::sin(kTwoPi * pitch * inNote) + 0.25 * std::sin(kTwoPi * 2.0 * pitch * inNote)) * std::exp(-6.0 * inNote);
    });
}

// A menu click: a few milliseconds of a high blip.
std::vector<double> Click(const SoundRecipe& r, size_t frames)
{
    Noise noise(r.seed);
    return Generate(frames, [&](double t, double) {
        // The decay runs in seconds, not in the fraction played: after 25 ms about 5 percent is
        // left, however long the recipe says the sound is.
        return (0.7 * std::sin(kTwoPi * 2000.0 * t) + 0.3 * noise.Next()) * std::exp(-120.0 * t);
    });
}

// A heartbeat: a low double thump (the second softer) at the start of each beat; it loops, one
// beat long, so silence ends the sound as it begins.
std::vector<double> HeartBeat(const SoundRecipe& r, size_t frames)
{
    // Holds the thump in the low range: the recipe's default of 440 Hz becomes 200.
    const double pitch = std::clamp(double(r.frequency), 30.0, 200.0);
    // One thump, t seconds after its start, ramped in over 4 ms. Negative times must give silence,
    // because the second thump is asked for before it begins and the decay would grow backwards in
    // time.
    const auto thump = [pitch](double t) {
        if (t < 0.0)
            return 0.0;
        // The pitch drops a little as the thump dies away.
        return std::sin(kTwoPi * pitch * (1.0 + 0.6 * std::exp(-25.0 * t)) * t) * std::exp(-18.0 * t) *
               std::min(1.0, t / 0.004);
    };
    return Generate(frames, [&](double t, double) { return thump(t) + 0.7 * thump(t - 0.22); });
}

// Several kinds add up parts that can pass 1 together. Cutting them here keeps the conversion to
// 16 bits in ToSamples from overflowing.
void Clamp(std::vector<double>& signal)
{
    for (double& value : signal)
        value = std::clamp(value, -1.0, 1.0);
}

// Expects signals within -1 to 1, an amplitude of 0 to 1, and, for two channels, a right signal as
// long as the left. With one channel the right signal is not read.
std::vector<int16_t> ToSamples(const std::vector<double>& left, const std::vector<double>& right, double amplitude,
                               int channels)
{
    std::vector<int16_t> samples(left.size() * static_cast<size_t>(channels));
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Scaling by 32767 both ways keeps the range symmetric: -1 becomes -32767, and -32768 does
        // not occur.
        samples[i * channels] = static_cast<int16_t>(std::lround(32767.0 * amplitude * left[i]));
        if (channels == 2)
            samples[i * 2 + 1] = static_cast<int16_t>(std::lround(32767.0 * amplitude * right[i]));
    }
    return samples;
}

// Music: a minor four-chord loop with a pad, a bass line, an arpeggio and a simple beat. The seed
// picks the progression, the arpeggio's pattern and where the hats fall.
struct Music
{
    std::vector<double> left;
    std::vector<double> right;
};

Music ComposeMusic(const SoundRecipe& r)
{
    const double beat = 60.0 / std::clamp(double(r.tempo), 40.0, 240.0);
    const double bar = 4.0 * beat;
    // At tempo 120 a bar lasts 2 seconds, so 30 seconds make 3.75 rounds, rounded to 4: 16 bars or
    // 32 seconds. Four bars are the least, however short the recipe.
    const int bars = std::max(4, int(std::lround(r.seconds / bar / 4.0)) * 4);  // whole rounds of four chords
    const auto frames = static_cast<size_t>(std::lround(bars * bar * kSynthesisRate));
    // The order of the draws is part of the result: progression, arpeggio, hat chance, hats.
    // Another draw in between would change the tunes of existing seeds.
    Noise choice(r.seed);

    // Chord roots in semitones from the key, minor: i VI III VII, i iv VI V, i VII VI VII.
    const int progressions[3][4] = {{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 10, 8, 10}};
    // Next spans -1 to 1, so the index spans 0 to 3; the modulo catches the 3 that an exact 1
    // would give.
    const int* roots = progressions[static_cast<size_t>((choice.Next() + 1.0) * 1.5) % 3];
    // The entries index `chord` below: root, third, fifth and the octave above the root.
    const int arpeggios[2][8] = {{0, 1, 2, 1, 0, 2, 1, 2}, {0, 2, 1, 2, 0, 1, 2, 3}};
    const int* pattern = arpeggios[choice.Next() > 0.0 ? 1 : 0];
    // Between 0.3 and 0.9.
    const double hatChance = 0.6 + 0.3 * choice.Next();

    Music music{std::vector<double>(frames), std::vector<double>(frames)};
    // A separate generator with a derived seed, so that the drums don't replay the sequence that
    // chose the tune. The multiplication may wrap, which is well defined for unsigned numbers.
    Noise noise(r.seed * 7919u + 1u);
    const double key = std::clamp(double(r.frequency), 55.0, 440.0);
    // Equal temperament: with a key of 110 Hz, 12 semitones give 220 and 7 about 164.8.
    const auto note = [&](int semitones) { return key * std::pow(2.0, semitones / 12.0); };

    const int eighthsPerBar = 8;
    // Eight bars of eighths. Longer music repeats the pattern; a four-bar loop uses its first
    // half.
    bool hats[64];
    for (bool& hat : hats)
        hat = (choice.Next() + 1.0) * 0.5 < hatChance;

    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / kSynthesisRate;
        const int barIndex = static_cast<int>(t / bar) % bars;
        const double inBar = t - std::floor(t / bar) * bar;
        const int root = roots[barIndex % 4];
        // Chords on the key and on its fourth (0 and 5) get a minor third, the other roots a major
        // one: root 8 gives 8, 12, 15 and 20.
        const bool minorChord = root == 0 || root == 5;
        const int third = minorChord ? 3 : 4;
        const int chord[4] = {root, root + third, root + 7, root + 12};

        // Pad: the chord an octave up, three soft partials each, swelling over the bar.
        double pad = 0.0;
        // The fourth chord note, the octave, is left to the arpeggio.
        for (int n = 0; n < 3; ++n)
        {
            const double f = note(chord[n] + 12);
            pad += std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.0 * f * t) + 0.1 * std::sin(kTwoPi * 3.0 * f * t);
        }
        // The swell goes from 0.7 at the bar's ends to 1 in its middle, so neighbouring bars meet
        // at the same level.
        pad *= 0.09 * (0.7 + 0.3 * std::sin(std::numbers::pi * inBar / bar));

        // Bass: the root on every beat, plucked.
        const double inBeat = std::fmod(inBar, beat);
        const double bassFrequency = note(root - 12);
        // The phase runs on from the start of the music; only the decay starts again on each beat.
        const double bass = 0.35 * (std::sin(kTwoPi * bassFrequency * t) + 0.4 * std::sin(kTwoPi * 2.0 * bassFrequency * t)) *
                            std::exp(-3.0 * inBeat);

        // Arpeggio: eighth notes over the chord, two octaves up.
        const double eighth = beat / 2.0;
        // The modulo holds the step at 0 to 7 should rounding at the very end of a bar give 8.
        const int step = static_cast<int>(inBar / eighth) % eighthsPerBar;
        const double inEighth = std::fmod(inBar, eighth);
        const double lead = 0.16 * std::sin(kTwoPi * note(chord[pattern[step]] + 24) * t) * std::exp(-8.0 * inEighth);

        // Beat: a kick on beats 1 and 3, a snare on 2 and 4, hats on chosen eighths.
        const int beatIndex = static_cast<int>(inBar / beat);
        double drums = 0.0;
        // The kick's pitch term falls from 140 towards 50 Hz within the beat. Even indices are
        // beats 1 and 3, since beatIndex counts from 0.
        if (beatIndex % 2 == 0)
            drums += 0.55 * std::sin(kTwoPi * (50.0 + 90.0 * std::exp(-30.0 * inBeat)) * inBeat) * std::exp(-9.0 * inBeat);
        else
            drums += 0.22 * noise.Next() * std::exp(-18.0 * inBeat);
        // Bar 9, step 2 is eighth 74, which wraps to entry 10.
        if (hats[(barIndex * eighthsPerBar + step) % 64])
            drums += 0.07 * noise.Next() * std::exp(-60.0 * inEighth);

        // A little width: the lead leans left, the pad right.
        const double fade = Envelope(t, double(frames) / kSynthesisRate, 0.002, 0.002);
        music.left[i] = (pad * 0.9 + bass + lead * 1.2 + drums) * fade;
        music.right[i] = (pad * 1.1 + bass + lead * 0.8 + drums) * fade;
    }
    return music;
}

// Takes the text only if it is one finite number and nothing else: "2 s" and an empty value fail.
bool ParseNumber(const std::string& text, double& out)
{
    std::istringstream in(text);
    in >> out;
    // fail() has to be asked before the blanks are skipped, since skipping at the end of the text
    // can set the fail bit itself.
    return !in.fail() && (in >> std::ws).eof() && std::isfinite(out);
}
}

int SynthesizedChannels(const SoundRecipe& recipe)
{
    // Encode hands this count to the encoder along with the samples, so SynthesizeSound must use
    // the same one. The clamp covers recipes filled in by code without the parser.
    return recipe.kind == SoundKind::Music ? 2 : std::clamp(recipe.channels, 1, 2);
}

std::vector<int16_t> SynthesizeSound(const SoundRecipe& recipe)
{
    const int channels = SynthesizedChannels(recipe);
    const double amplitude = std::clamp(double(recipe.amplitude), 0.0, 1.0);
    if (recipe.kind == SoundKind::Music)
    {
        Music music = ComposeMusic(recipe);
        Clamp(music.left);
        Clamp(music.right);
        return ToSamples(music.left, music.right, amplitude, 2);
    }
    // Half a second is 22050 frames; a negative length counts as none.
    const auto frames = static_cast<size_t>(std::lround(std::max(0.0f, recipe.seconds) * kSynthesisRate));
    std::vector<double> signal;
    switch (recipe.kind)
    {
    case SoundKind::Tone: signal = Tone(recipe, frames); break;
    case SoundKind::Hum: signal = Hum(recipe, frames); break;
    case SoundKind::Shot: signal = Shot(recipe, frames); break;
    case SoundKind::Explosion: signal = Explosion(recipe, frames); break;
    case SoundKind::Pickup: signal = Pickup(recipe, frames); break;
    case SoundKind::Click: signal = Click(recipe, frames); break;
    case SoundKind::HeartBeat: signal = HeartBeat(recipe, frames); break;
    // Music has already returned above; the case only completes the switch.
    case SoundKind::Music: break;
    }
    Clamp(signal);
    // The same signal goes in as left and right, so a two-channel sound is the mono one doubled.
    return ToSamples(signal, signal, amplitude, channels);
}

bool ParseSoundRecipe(const std::string& text, SoundRecipe& recipe, std::string& error)
{
    static const std::pair<const char*, SoundKind> kinds[] = {
        {"tone", SoundKind::Tone},         {"hum", SoundKind::Hum},       {"shot", SoundKind::Shot},
        {"explosion", SoundKind::Explosion}, {"pickup", SoundKind::Pickup}, {"click", SoundKind::Click},
        {"music", SoundKind::Music},       {"heartbeat", SoundKind::HeartBeat},
    };
    // Keys that the text leaves out keep these defaults, so even an empty text is a valid recipe.
    // A repeated key takes its last value. After a failure the recipe holds whatever was read up
    // to that line.
    recipe = SoundRecipe{};
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Sources are read in binary mode, so Windows line ends leave a '\r', which trim would not
        // remove: "kind=hum" would then name an unknown kind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Skipped lines still count, so the numbers in the errors match the source.
        if (first == std::string::npos || line[first] == '#')
            continue;
        // A '#' further along a line is not a comment: "seconds=2 # long" is refused as not a
        // number.
        const size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string::npos)
        {
            error = where + "no '='";
            return false;
        }
        auto trim = [](std::string s) {
            const size_t a = s.find_first_not_of(" \t");
            const size_t b = s.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        if (key == "kind")
        {
            const auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return value == k.first; });
            if (found == std::end(kinds))
            {
                error = where + "unknown kind \"" + value + "\"";
                return false;
            }
            recipe.kind = found->second;
            continue;
        }
        double number_ = 0.0;
        // The value is read before the key is looked up, so an unknown key with a word as its
        // value is reported as not a number.
        if (!ParseNumber(value, number_))
        {
            error = where + "\"" + value + "\" is not a number";
            return false;
        }
        struct Range
        {
            const char* key;
            double low, high;
        };
        // Both bounds are allowed. They also keep the casts below in range: the seed's upper bound
        // is the largest uint32_t.
        static const Range ranges[] = {{"seconds", 0.001, 120.0}, {"frequency", 1.0, 20000.0}, {"endFrequency", 1.0, 20000.0},
                                       {"amplitude", 0.0, 1.0},   {"tempo", 40.0, 240.0},      {"seed", 0.0, 4294967295.0},
                                       {"channels", 1.0, 2.0}};
        const auto range = std::find_if(std::begin(ranges), std::end(ranges), [&](const Range& r) { return key == r.key; });
        if (range == std::end(ranges))
        {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
        if (number_ < range->low || number_ > range->high)
        {
            error = where + key + " must lie in " + std::to_string(range->low) + " to " + std::to_string(range->high);
            return false;
        }
        // The final else takes "channels", so a new row in `ranges` needs a branch of its own
        // here. Fractions of whole-number keys are dropped: seed=3.7 becomes 3.
        if (key == "seconds") recipe.seconds = float(number_);
        else if (key == "frequency") recipe.frequency = float(number_);
        else if (key == "endFrequency") recipe.endFrequency = float(number_);
        else if (key == "amplitude") recipe.amplitude = float(number_);
        else if (key == "tempo") recipe.tempo = float(number_);
        else if (key == "seed") recipe.seed = static_cast<uint32_t>(number_);
        else recipe.channels = static_cast<int>(number_);
    }
    return true;
}

bool ParseSoundSeries(const std::string& text, SoundRecipe& recipe, int& first, int& last, std::string& error)
{
    // The "numbers" line is the series' own; the rest is an ordinary recipe.
    std::istringstream lines(text);
    std::string line, rest;
    bool numbered = false;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const size_t equals = line.find('=');
        const size_t start = line.find_first_not_of(" \t");
        if (equals != std::string::npos && start != std::string::npos && line.compare(start, 7, "numbers") == 0)
        {
            char dash = 0;
            std::istringstream value(line.substr(equals + 1));
            // Blanks around the dash are fine. "1-100" passes and "1-101" doesn't. By the time the
            // difference is taken both numbers are known to be non-negative, so it can't overflow.
            if (!(value >> first >> dash >> last) || dash != '-' || first < 0 || last < first || last - first >= 100)
            {
                error = "line " + std::to_string(number) + ": numbers must read first-last, at most 100 of them";
                return false;
            }
            numbered = true;
            rest += "\n";  // keeps the other lines' numbers
            continue;
        }
        rest += line + "\n";
    }
    if (!numbered)
    {
        error = "no numbers line";
        return false;
    }
    return ParseSoundRecipe(rest, recipe, error);
}

SoundRecipe SeriesMember(const SoundRecipe& recipe, int first, int number)
{
    // A semitone up for each number, so that no two members sound alike.
    SoundRecipe member = recipe;
    // The first member keeps the recipe's pitch and the one twelve numbers on is an octave up: in
    // a series from 2, number 14 doubles it.
    const float step = std::pow(2.0f, float(number - first) / 12.0f);
    // Capped at the highest frequency the parser accepts. Both ends of a sweep move by the same
    // factor, so its shape stays until the cap is met.
    member.frequency = std::min(recipe.frequency * step, 20000.0f);
    member.endFrequency = std::min(recipe.endFrequency * step, 20000.0f);
    return member;
}

namespace
{
bool ReadRecipeSource(const ContentSource& source, std::string& text, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    if (!in)
    {
        error = "cannot be read";
        return false;
    }
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

bool Encode(const SoundRecipe& recipe, std::vector<uint8_t>& bytes, std::string& error)
{
    // An empty result is how a failed encoding is recognised.
    bytes = OvEncodeOggVorbis(SynthesizeSound(recipe), SynthesizedChannels(recipe), kSynthesisRate);
    if (bytes.empty())
    {
        error = "the Vorbis encoder refused it";
        return false;
    }
    return true;
}
}  // namespace

void RegisterSoundConverter(ContentBuilder& builder)
{
    // The chain stops at the first step that fails, and that step has set `error`.
    builder.Register({"sound", ResourceType::Ogg,
                      [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                          std::string text;
                          SoundRecipe recipe;
                          return ReadRecipeSource(source, text, error) && ParseSoundRecipe(text, recipe, error) &&
                                 Encode(recipe, bytes, error);
                      }});
    // The first function does nothing and reports success; the sounds come from the second, as
    // extras.
    ContentConverter series{
        "sounds", ResourceType::Ogg, [](const ContentSource&, std::vector<uint8_t>&, std::string&) { return true; },
        [](const ContentSource& source, std::vector<ContentExtra>& extras, std::string& error) {
            std::string text;
            SoundRecipe recipe;
            int first = 0, last = 0;
            if (!ReadRecipeSource(source, text, error) || !ParseSoundSeries(text, recipe, first, last, error))
                return false;
            // A source named Hit with numbers 2-4 yields Hit2, Hit3 and Hit4. One failed member
            // fails the whole series.
            for (int number = first; number <= last; ++number)
            {
                std::vector<uint8_t> bytes;
                if (!Encode(SeriesMember(recipe, first, number), bytes, error))
                    return false;
                extras.push_back({source.folder, source.subfolder, source.name + std::to_string(number), ResourceType::Ogg,
                                  std::move(bytes)});
            }
            return true;
        }};
    // Has to be set before the converter is moved into the builder.
    series.extrasOnly = true;
    builder.Register(std::move(series));
}
