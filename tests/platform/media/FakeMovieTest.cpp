// The scripted movie that tests above this layer install in place of the real decoder: it must
// behave like the real one where those tests lean on it.

#include <gtest/gtest.h>

#include "platform/media/FakeMovie.h"
#include "tests/platform/media/TestMovies.h"

namespace platform::media::test {
namespace {

MovieInfo OneSecond() {
  MovieInfo info;
  info.width = 8;
  info.height = 4;
  info.framesPerSecond = 10;
  info.durationSeconds = 1.0;
  return info;
}

class FakeMovieTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMovieOpener({}); }

  // Opens "menu" through the public call with the fake installed; frames land in `shown`.
  FakeMovie& Open(PixelOrder order = PixelOrder::Bgra) {
    SetMovieOpener(FakeMovieOpener(OneSecond(), [this](FakeMovie& movie) { fake_ = &movie; }));
    MovieOptions options;
    options.pixelOrder = order;
    options.onFrame = [this](const VideoFrame& frame) {
      shown_.push_back(frame.timeSeconds);
      lastPixel_ = PixelOf(frame, 0, 0);
    };
    movie_ = OpenMovie("Movies/menu.seq", options);
    EXPECT_TRUE(movie_);
    EXPECT_EQ(movie_.get(), fake_);
    return *fake_;
  }

  std::unique_ptr<MovieDecoder> movie_;
  FakeMovie* fake_ = nullptr;
  std::vector<double> shown_;
  Rgb lastPixel_{};
};

TEST_F(FakeMovieTest, ShowsTheNewestFrameDueAndEndsOnce) {
  FakeMovie& movie = Open();
  EXPECT_EQ(movie.FrameCount(), 10);
  movie.Advance(0.5);
  EXPECT_TRUE(shown_.empty()) << "nothing plays before Start";

  movie.Start();
  movie.Advance(0.0);
  EXPECT_EQ(movie.LastFrameShown(), 0);
  movie.Advance(0.25);  // frames 1 and 2 are due: only the newest is shown
  EXPECT_EQ(movie.LastFrameShown(), 2);
  EXPECT_EQ(movie.FramesShown(), 2);
  EXPECT_TRUE(Near(lastPixel_, {128, 255 - FakeMovie::BlueOfFrame(2), FakeMovie::BlueOfFrame(2)}, 0));
  EXPECT_FALSE(movie.TakeComplete());

  movie.Advance(5.0);
  EXPECT_EQ(movie.LastFrameShown(), 9);
  EXPECT_DOUBLE_EQ(movie.Position(), 1.0);
  EXPECT_TRUE(movie.TakeComplete());
  EXPECT_FALSE(movie.TakeComplete());
  movie.Advance(1.0);
  EXPECT_FALSE(movie.TakeComplete()) << "an idle movie at its end raises nothing more";
}

TEST_F(FakeMovieTest, RunsAgainLikeTheRealMovie) {
  FakeMovie& movie = Open();
  movie.Start();
  movie.Advance(0.45);
  movie.Stop();
  EXPECT_FALSE(movie.IsRunning());
  movie.Advance(0.3);
  EXPECT_EQ(movie.LastFrameShown(), 4) << "no frame while stopped";

  movie.Start();  // from where it stopped, not from 0
  movie.Advance(0.1);
  EXPECT_EQ(movie.LastFrameShown(), 5);

  movie.Advance(1.0);
  ASSERT_TRUE(movie.TakeComplete());
  movie.Stop();
  const int shown = movie.FramesShown();
  movie.Start();  // at its end: the end comes again at once, with no new frame
  EXPECT_TRUE(movie.TakeComplete());
  movie.Advance(0.2);
  EXPECT_EQ(movie.FramesShown(), shown);

  movie.SeekToStart();  // a loop
  movie.Advance(0.0);
  EXPECT_EQ(movie.LastFrameShown(), 0);
  EXPECT_EQ(shown_.back(), 0.0);
  EXPECT_EQ(movie.Seeks(), 1);
  EXPECT_EQ(movie.Starts(), 3);
}

TEST_F(FakeMovieTest, HonoursThePixelOrder) {
  FakeMovie& movie = Open(PixelOrder::Rgba);
  movie.Start();
  movie.Advance(0.3);
  // Read as BGRA, an RGBA frame has red and blue swapped.
  EXPECT_TRUE(Near(lastPixel_, {FakeMovie::BlueOfFrame(3), 255 - FakeMovie::BlueOfFrame(3), 128}, 0));
}

TEST_F(FakeMovieTest, HandsTheSoundItCoversOnlyWithAnAudioSink) {
  MovieInfo info = OneSecond();
  info.hasAudio = true;
  std::int64_t heard = 0;
  int channels = 0, rate = 0;
  SetMovieOpener(FakeMovieOpener(info, [this](FakeMovie& movie) { fake_ = &movie; }));
  MovieOptions options;
  options.audioSampleRate = 8000;
  options.audioChannels = 2;
  options.onAudio = [&](const AudioBlock& block) {
    heard += block.frameCount;
    channels = block.channels;
    rate = block.sampleRate;
  };
  auto movie = OpenMovie("Movies/intro.seq", options);
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->Info().audioSampleRate, 8000);
  fake_->Start();
  fake_->Advance(0.25);
  fake_->Pause();
  fake_->Advance(0.25);  // a paused movie is silent
  EXPECT_EQ(heard, 2000);
  fake_->Start();
  fake_->Advance(2.0);  // only up to the end
  EXPECT_EQ(heard, 8000);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 8000);

  auto withoutSink = OpenMovie("Movies/intro.seq", {});
  EXPECT_EQ(withoutSink->Info().audioSampleRate, 0);
  EXPECT_TRUE(withoutSink->Info().hasAudio);
}

TEST_F(FakeMovieTest, OpenerRefusesLikeTheRealOneAndCanBeRemoved) {
  TraceCapture traces;
  MovieInfo tooWide = OneSecond();
  tooWide.width = 5000;
  SetMovieOpener(FakeMovieOpener(tooWide));
  EXPECT_EQ(OpenMovie("Movies/menu.seq", {}), nullptr);
  MovieOptions small;
  small.maxSize = 4;
  SetMovieOpener(FakeMovieOpener(OneSecond()));
  EXPECT_EQ(OpenMovie(MemorySource({}), "Movies/menu.seq", small), nullptr);
  EXPECT_NE(OpenMovie(MemorySource({}), "Movies/menu.seq", {}), nullptr) << "the source is not read by the fake";
  EXPECT_NE(traces.All().find("refused"), std::string::npos) << traces.All();

  SetMovieOpener({});  // the real decoder again: there is no such file
  EXPECT_EQ(OpenMovie("Movies/menu.seq", {}), nullptr);
}

}  // namespace
}  // namespace platform::media::test
