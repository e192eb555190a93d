#pragma once

// The sample movies the build writes into "Movies" beside the executable: the menu background
// "menu.seq", a seamless loop of a flight through a glowing tube, and one short emblem movie with
// a sound sting per intro item ("MorvantaLogo.seq", "BrenxLogo.seq": the names of the intro's
// "Ingame.Misc" pictures, so that "game.Intro.Movies" and "game.Intro.Images" can list the same
// names). Every picture is a function of its frame number, so tests can compare a decoded frame
// with the picture it was made from.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

constexpr int kMenuMovieWidth = 640;
constexpr int kMenuMovieHeight = 360;
constexpr int kMenuMovieFramesPerSecond = 25;
constexpr int kMenuMovieFrames = 9 * kMenuMovieFramesPerSecond;

// Frame `frameIndex` of the menu loop (frame kMenuMovieFrames is frame 0 again) as top-down B, G,
// R, A rows `stride` bytes apart.
void DrawMenuMovieFrame(int frameIndex, int width, int height, uint8_t* bgra, int stride);
// Frame `frameIndex` of emblem movie `emblem` (0 or 1) of `frameCount` frames.
void DrawEmblemMovieFrame(int emblem, int frameIndex, int frameCount, int width, int height, uint8_t* bgra,
                          int stride);

// The movies' file names, "menu.seq" first.
std::vector<std::string> SampleMovieNames();

// Writes every sample movie into `folder` (made when missing); each file is replaced only once
// its new version is complete. False with the reason in `log` when one cannot be written.
bool WriteSampleMovies(const std::filesystem::path& folder, std::ostream& log);
