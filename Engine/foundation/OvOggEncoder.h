#pragma once

#include <cstdint>
#include <vector>

// Makes Ogg Vorbis files in memory: the content builder synthesizes the game's sounds and music
// with it, and the audio tests their fixtures.

// Encodes interleaved 16-bit samples (`channels` 1 or 2) at variable bit rate, quality -0.1 to 1.
// Empty when the encoder refuses the parameters.
std::vector<uint8_t> OvEncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                       float quality = 0.4f);

// A sine tone of `amplitude` (0 to 1 of full scale), the same on every channel.
std::vector<int16_t> OvSynthesizeTone(float frequency, float seconds, int channels, int sampleRate, float amplitude);
