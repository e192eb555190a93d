// Decode and conversion cost per picture of a menu-sized movie, as fast as it decodes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/media/Movie.h"
#include "platform/media/ffmpeg/MovieReader.h"

namespace {

using platform::media::FileSource;
using platform::media::MovieOptions;
using platform::media::MovieWriteSettings;
using platform::media::PixelOrder;
using platform::media::ffmpeg::MovieReader;

// Names scratch files by process id, so benchmark runs at the same time do not share them. The
// movies are synthetic: WriteBenchMovie has the writer call FillBenchFrame for each picture.
// DecodeAndConvert reads one movie that BenchMovie writes on first use and keeps until exit, while
// EncodeMenuSized writes its own again in every iteration.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("korv-media-bench-" + std::to_string(getpid()) + name)).string();
}

// A moving pattern: enough detail that the codec has real work, as in the menu movie.
void FillBenchFrame(int frame, std::uint8_t* bgra, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bgra + y * stride;
    for (int x = 0; x < width; ++x) {
      // The casts wrap at 256, which repeats the ramp across the picture: x = 300 in frame 2 gives
      // 308 and is stored as 52. The fourth byte of the pixel is not written.
      row[x * 4 + 0] = static_cast<std::uint8_t>(x + frame * 4);
      row[x * 4 + 1] = static_cast<std::uint8_t>(y * 2 - frame);
      row[x * 4 + 2] = static_cast<std::uint8_t>((x ^ y) + frame);
    }
  }
}

MovieWriteSettings MenuSized(int frameCount) {
  MovieWriteSettings settings;
  settings.width = 640;
  settings.height = 360;
  settings.framesPerSecond = 25;
  settings.frameCount = frameCount;
  return settings;
}

bool WriteBenchMovie(const std::string& path, const MovieWriteSettings& settings) {
  return platform::media::WriteMovie(path, settings, [&](int frame, std::uint8_t* bgra, int stride) {
    FillBenchFrame(frame, bgra, stride, settings.width, settings.height);
  });
}

// Both size variants of the decode benchmark use the same file, as the static is set only once.
const std::string& BenchMovie() {
  static const std::string path = [] {
    const std::string file = TempPath(".seq");
    WriteBenchMovie(file, MenuSized(50));
    // An atexit handler is a plain function pointer, so the lambda cannot capture the path and
    // builds the same name again.
    std::atexit([] { std::filesystem::remove(TempPath(".seq")); });
    return file;
  }();
  return path;
}

void DecodeAndConvert(benchmark::State& state) {
  MovieOptions options;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  options.pixelOrder = PixelOrder::Bgra;
  auto reader = MovieReader::Open(FileSource(BenchMovie()), "bench", options);
  if (!reader) {
    state.SkipWithError("the benchmark movie did not open");
    return;
  }
  for (auto _ : state) {
    MovieReader::Step step = reader->Next();
    // When Next gives something other than a picture, the movie is rewound and read again, so the
    // iterations may outnumber its 50 pictures. The rewind is part of the measured time.
    if (step != MovieReader::Step::Video) {
      reader->SeekToStart();
      step = reader->Next();
    }
    const auto frame = reader->ConvertVideo();
    benchmark::DoNotOptimize(frame.pixels[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeAndConvert)->Args({0, 0})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// What the content builder pays per picture of the menu movie.
void EncodeMenuSized(benchmark::State& state) {
  // A name of its own keeps this from overwriting the movie that the decode benchmark reads.
  const std::string path = TempPath("-write.seq");
  const int frames = 25;
  for (auto _ : state) {
    if (!WriteBenchMovie(path, MenuSized(frames))) state.SkipWithError("writing failed");
  }
  std::filesystem::remove(path);
  // Items are pictures, so two iterations count as 50.
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(EncodeMenuSized)->Unit(benchmark::kMillisecond);

}  // namespace
