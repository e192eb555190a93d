#pragma once

// Sample sounds and music made from a few numbers, for content that ships no recorded audio.
// A recipe source (content/Sounds/<Category>/<Name>.sound) holds "key=value" lines:
//
//   kind=hum          tone, hum, shot, explosion, pickup, click, heartbeat or music
//   seconds=2         length (music is rounded to whole bars so that it loops)
//   frequency=110     base pitch in Hz (hum, tone, shot, pickup, heartbeat; the key of music)
//   endFrequency=220  where a shot's sweep ends
//   amplitude=0.6     peak level, 0 to 1
//   tempo=112         music: beats per minute
//   seed=3            music and noises: the variation
//   channels=1        1 or 2 (music is always stereo)
//
// '#' starts a comment line. Sounds placed in the world must be mono to be positioned.
//
// A numbered series (content/Sounds/<Category>/<Name>.sounds) is a recipe with one more line,
// "numbers=2-20": it makes the sounds <Name>2 to <Name>20 (no sound of its own name), each a
// semitone above the one before.

#include <cstdint>
#include <string>
#include <vector>

class ContentBuilder;

enum class SoundKind { Tone, Hum, Shot, Explosion, Pickup, Click, HeartBeat, Music };

struct SoundRecipe
{
    SoundKind kind = SoundKind::Tone;
    float seconds = 1.0f;
    float frequency = 440.0f;
    float endFrequency = 110.0f;
    float amplitude = 0.6f;
    float tempo = 112.0f;
    uint32_t seed = 1;
    int channels = 1;
};

constexpr int kSynthesisRate = 44100;

// False with `error` naming the line when the text is not a valid recipe.
bool ParseSoundRecipe(const std::string& text, SoundRecipe& recipe, std::string& error);

// Interleaved 16-bit samples at kSynthesisRate; the same recipe always gives the same samples.
// Hums and music end where they begin, so they loop without a click.
std::vector<int16_t> SynthesizeSound(const SoundRecipe& recipe);
int SynthesizedChannels(const SoundRecipe& recipe);

// A series source: its recipe and its first and last number; false with `error` naming the line.
bool ParseSoundSeries(const std::string& text, SoundRecipe& recipe, int& first, int& last, std::string& error);
// Member `number` of a series that starts at `first`.
SoundRecipe SeriesMember(const SoundRecipe& recipe, int first, int number);

// The "sound" converter: recipe sources become "ogg" resources; and the "sounds" converter of
// numbered series.
void RegisterSoundConverter(ContentBuilder& builder);
