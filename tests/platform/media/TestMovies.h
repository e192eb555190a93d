#pragma once
// Small movies written by the layer's own writer for its tests, with the pattern they hold.
//
// Frame i: the top half has one colour that changes with i, the bottom half a fixed colour, so a
// test can tell the frame, the row order and the byte order from two pixels.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/media/Movie.h"

namespace platform::media::test {

struct Rgb {
  int r, g, b;
};

inline Rgb TopColour(int frame) { return {40 + (frame * 23) % 180, 200 - (frame * 11) % 150, 60}; }
inline constexpr Rgb kBottomColour{30, 90, 210};

inline void FillPattern(int frame, std::uint8_t* bgra, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const Rgb colour = y < height / 2 ? TopColour(frame) : kBottomColour;
    std::uint8_t* row = bgra + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 4 + 0] = static_cast<std::uint8_t>(colour.b);
      row[x * 4 + 1] = static_cast<std::uint8_t>(colour.g);
      row[x * 4 + 2] = static_cast<std::uint8_t>(colour.r);
      row[x * 4 + 3] = 255;
    }
  }
}

// A tone of `hertz` at half of full scale.
inline std::vector<std::int16_t> Tone(double hertz, double seconds, int sampleRate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * sampleRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * hertz * i / sampleRate));
  }
  return samples;
}

// Rising zero crossings per second of one channel of interleaved samples.
inline double MeasuredHertz(const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
  int crossings = 0;
  for (std::size_t i = channels; i < samples.size(); i += channels) {
    if (samples[i - channels] < 0 && samples[i] >= 0) ++crossings;
  }
  const double seconds = static_cast<double>(samples.size() / channels) / sampleRate;
  return seconds > 0 ? crossings / seconds : 0;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pixel (x, y) of a frame as red, green, blue, whatever the byte order.
inline Rgb PixelOf(const VideoFrame& frame, int x, int y, PixelOrder order = PixelOrder::Bgra) {
  const std::uint8_t* p = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride + x * 4;
  return order == PixelOrder::Bgra ? Rgb{p[2], p[1], p[0]} : Rgb{p[0], p[1], p[2]};
}

// Within what mpeg4 at a fine quantiser and the colour conversions change a flat colour.
inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 12) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ") is not near (" << expected.r << ", " << expected.g << ", " << expected.b
                                       << ")";
}

// Collects the layer's traces for the time of a test.
class TraceCapture {
 public:
  TraceCapture() {
    SetMediaTrace([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~TraceCapture() { SetMediaTrace({}); }
  std::string All() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A fixture with a folder of its own and the movies written into it.
class MovieFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "korv-media-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised tests
    }
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // The pattern movie at `path`; with `toneHertz`, a mono tone of the movie's length beside it.
  std::string WritePattern(const std::string& name, MovieWriteSettings settings, double toneHertz = 0) {
    const std::string path = PathOf(name);
    std::vector<std::int16_t> sound;
    if (toneHertz > 0) {
      sound = Tone(toneHertz, static_cast<double>(settings.frameCount) / settings.framesPerSecond,
                   settings.soundSampleRate);
    }
    const bool written = WriteMovie(
        path, settings,
        [&](int frame, std::uint8_t* bgra, int stride) { FillPattern(frame, bgra, stride, settings.width, settings.height); },
        sound);
    EXPECT_TRUE(written) << path;
    return path;
  }

  static MovieWriteSettings Small(int frameCount = 10, int fps = 25) {
    MovieWriteSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.framesPerSecond = fps;
    settings.frameCount = frameCount;
    settings.quality = 2;
    return settings;
  }

  std::filesystem::path folder_;
};

}  // namespace platform::media::test
