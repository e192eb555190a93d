// Real movies on their decode thread: pacing, the end, running again, rewinding and stopping.
// Nothing here depends on how fast the machine is: waits have generous limits, and a late
// picture may be dropped, so the checks are on order and position, not on counts.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/media/TestMovies.h"

namespace platform::media::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
  const auto until = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// What the sinks saw, from the decode thread.
struct Seen {
  mutable std::mutex mutex;
  std::vector<double> frameTimes;
  std::vector<Rgb> topColours;
  std::int64_t soundFrames = 0;
  int soundRate = 0, soundChannels = 0;
  std::atomic<int> inSink{0};
  std::atomic<bool> overlapped{false};

  MovieOptions Options(bool withAudio = false) {
    MovieOptions options;
    options.onFrame = [this](const VideoFrame& frame) {
      if (inSink.fetch_add(1) != 0) overlapped = true;
      {
        std::lock_guard lock(mutex);
        frameTimes.push_back(frame.timeSeconds);
        topColours.push_back(PixelOf(frame, frame.width / 2, frame.height / 4));
      }
      inSink.fetch_sub(1);
    };
    if (withAudio) {
      options.onAudio = [this](const AudioBlock& block) {
        if (inSink.fetch_add(1) != 0) overlapped = true;
        {
          std::lock_guard lock(mutex);
          soundFrames += block.frameCount;
          soundRate = block.sampleRate;
          soundChannels = block.channels;
        }
        inSink.fetch_sub(1);
      };
    }
    return options;
  }
  std::size_t FrameCount() const {
    std::lock_guard lock(mutex);
    return frameTimes.size();
  }
  double LastTime() const {
    std::lock_guard lock(mutex);
    return frameTimes.empty() ? -1 : frameTimes.back();
  }
};

using MoviePlayer = MovieFolder;

TEST_F(MoviePlayer, PlaysPacedToItsEndAndRaisesCompleteOnce) {
  const std::string path = WritePattern("pattern.seq", Small(10, 25), 440.0);
  Seen seen;
  auto movie = OpenMovie(path, seen.Options(true));
  ASSERT_TRUE(movie);
  EXPECT_FALSE(movie->IsRunning());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(seen.FrameCount(), 0u) << "nothing plays before Start";

  const auto started = Clock::now();
  movie->Start();
  EXPECT_TRUE(movie->IsRunning());
  ASSERT_TRUE(WaitFor([&] { return movie->TakeComplete(); }));
  // Paced by the timestamps: the last picture is due 0.36 s after the first.
  EXPECT_GE(Clock::now() - started, 300ms);
  EXPECT_FALSE(movie->TakeComplete()) << "the event is taken once";
  const double end = movie->Position();
  EXPECT_GE(end, 0.3);
  std::this_thread::sleep_for(50ms);
  EXPECT_DOUBLE_EQ(movie->Position(), end) << "the clock stands at the end";

  std::lock_guard lock(seen.mutex);
  ASSERT_FALSE(seen.frameTimes.empty());
  EXPECT_DOUBLE_EQ(seen.frameTimes.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(seen.frameTimes.begin(), seen.frameTimes.end()));
  EXPECT_EQ(std::adjacent_find(seen.frameTimes.begin(), seen.frameTimes.end()), seen.frameTimes.end());
  EXPECT_TRUE(Near(seen.topColours.front(), TopColour(0)));
  EXPECT_NEAR(static_cast<double>(seen.soundFrames) / seen.soundRate, 0.4, 0.02);
  EXPECT_EQ(seen.soundRate, 22050);
  EXPECT_EQ(seen.soundChannels, 1);
  EXPECT_FALSE(seen.overlapped);
}

// A finished movie run again ends again at once and shows nothing new (no silent loop).
TEST_F(MoviePlayer, RunningAFinishedMovieEndsAtOnceWithNoNewFrame) {
  Seen seen;
  auto movie = OpenMovie(WritePattern("pattern.seq", Small(5)), seen.Options());
  ASSERT_TRUE(movie);
  movie->Start();
  ASSERT_TRUE(WaitFor([&] { return movie->TakeComplete(); }));
  movie->Stop();
  EXPECT_FALSE(movie->IsRunning());
  const std::size_t frames = seen.FrameCount();

  for (int run = 0; run < 2; ++run) {
    movie->Start();
    EXPECT_TRUE(movie->TakeComplete());
    movie->Stop();
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(seen.FrameCount(), frames);
}

TEST_F(MoviePlayer, RewindAfterTheEndLoopsFromTheFirstFrame) {
  Seen seen;
  auto movie = OpenMovie(WritePattern("pattern.seq", Small(5)), seen.Options());
  ASSERT_TRUE(movie);
  movie->Start();
  ASSERT_TRUE(WaitFor([&] { return movie->TakeComplete(); }));
  const std::size_t firstPass = seen.FrameCount();
  movie->SeekToStart();
  EXPECT_LT(movie->Position(), 0.1);
  ASSERT_TRUE(WaitFor([&] { return movie->TakeComplete(); }));

  std::lock_guard lock(seen.mutex);
  ASSERT_GT(seen.frameTimes.size(), firstPass);
  EXPECT_DOUBLE_EQ(seen.frameTimes[firstPass], 0.0);
  EXPECT_TRUE(Near(seen.topColours[firstPass], TopColour(0)));
}

// Stop keeps the position: running again goes on from there, not from the start.
TEST_F(MoviePlayer, StopKeepsThePosition) {
  Seen seen;
  auto movie = OpenMovie(WritePattern("long.seq", Small(50), 440.0), seen.Options(true));
  ASSERT_TRUE(movie);
  movie->Start();
  ASSERT_TRUE(WaitFor([&] { return seen.LastTime() >= 0.4; }));
  movie->Stop();
  const std::size_t frames = seen.FrameCount();
  const std::int64_t sound = [&] {
    std::lock_guard lock(seen.mutex);
    return seen.soundFrames;
  }();
  const double stoppedAt = seen.LastTime();
  const double position = movie->Position();
  EXPECT_GE(position, stoppedAt - 0.05);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(seen.FrameCount(), frames) << "no frame after Stop";
  {
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.soundFrames, sound) << "no sound after Stop";
  }
  EXPECT_DOUBLE_EQ(movie->Position(), position);

  movie->Start();
  ASSERT_TRUE(WaitFor([&] { return seen.FrameCount() > frames; }));
  movie->Stop();
  std::lock_guard lock(seen.mutex);
  EXPECT_GT(seen.frameTimes[frames], stoppedAt);
  EXPECT_LT(seen.frameTimes[frames], stoppedAt + 0.5);
}

// A movie cut off in the middle plays what it has and then ends as if complete.
TEST_F(MoviePlayer, ATruncatedMovieEndsAsIfComplete) {
  std::vector<std::uint8_t> bytes = ReadBytes(WritePattern("pattern.seq", Small(20)));
  bytes.resize(bytes.size() * 4 / 5);
  TraceCapture traces;
  Seen seen;
  auto movie = OpenMovie(MemorySource(std::move(bytes)), "cut", seen.Options());
  ASSERT_TRUE(movie);
  movie->Start();
  EXPECT_TRUE(WaitFor([&] { return movie->TakeComplete(); }));
  EXPECT_GT(seen.FrameCount(), 0u);
}

TEST_F(MoviePlayer, DestroyingARunningMovieStopsItsSinks) {
  const std::string path = WritePattern("long.seq", Small(50), 440.0);
  for (int round = 0; round < 5; ++round) {
    auto seen = std::make_unique<Seen>();
    auto movie = OpenMovie(path, seen->Options(true));
    ASSERT_TRUE(movie);
    movie->Start();
    if (round % 2) movie->SeekToStart();  // a command still on its way
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 15));
    movie.reset();
    EXPECT_EQ(seen->inSink, 0);
    seen.reset();  // a late sink call would now touch freed memory, which the sanitizer reports
  }
}

}  // namespace
}  // namespace platform::media::test
