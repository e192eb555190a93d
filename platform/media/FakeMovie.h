#pragma once
// A scripted movie for tests above this layer: no file, no thread, no clock of its own. Time moves
// only by Advance, and the sinks run on the caller's thread inside it, so every run is the same.
//
// Frame i of a fake movie is shown at i / framesPerSecond, for i below
// round(durationSeconds x framesPerSecond) (at least one frame). Each of its pixels is
// B = i mod 256, G = 255 - B, R = 128, A = 255 (in the pixel order asked), so a test can tell
// which frame it holds. Its pictures keep the size of `info`. With `info.hasAudio` and an audio
// sink, each Advance hands the sink the silence it covers (at the rate and channels asked, else
// those of `info`, else 22050 Hz mono), so a test can follow the sound's flow.

#include <vector>

#include "platform/media/Movie.h"

namespace platform::media {

class FakeMovie final : public MovieDecoder {
 public:
  FakeMovie(MovieInfo info, MovieOptions options);

  const MovieInfo& Info() const override { return info_; }
  void Start() override;
  void Pause() override;
  void Stop() override;
  void SeekToStart() override;
  bool TakeComplete() override;
  bool IsRunning() const override { return running_; }
  double Position() const override { return position_; }

  // While running, moves the clock on, hands the newest frame it passes to the frame sink (a real
  // movie drops late frames too) and the sound up to the new time to the audio sink; passing the
  // end raises the complete event once.
  void Advance(double seconds);

  int FrameCount() const { return frameCount_; }
  int FramesShown() const { return framesShown_; }
  int LastFrameShown() const { return lastShown_; }  // -1 before the first
  int Starts() const { return starts_; }
  int Seeks() const { return seeks_; }
  std::int64_t SoundFramesHanded() const { return soundHanded_; }  // since the last rewind

  static std::uint8_t BlueOfFrame(int index) { return static_cast<std::uint8_t>(index & 255); }

 private:
  double TimeOf(int index) const { return index / info_.framesPerSecond; }
  void Show(int index);
  void HandSound();

  MovieInfo info_;
  MovieOptions options_;
  int frameCount_ = 1;
  int nextFrame_ = 0;
  int framesShown_ = 0;
  int lastShown_ = -1;
  int starts_ = 0;
  int seeks_ = 0;
  double position_ = 0;
  std::int64_t soundHanded_ = 0;
  bool running_ = false;
  bool atEnd_ = false;
  bool complete_ = false;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::int16_t> silence_;
};

// An opener for SetMovieOpener that makes a FakeMovie of `info` for every path, refusing like the
// real one when the size is 0 or above the caller's maximum. `onOpened` sees each movie made, so
// the test can drive it.
MovieOpener FakeMovieOpener(MovieInfo info, std::function<void(FakeMovie&)> onOpened = {});

}  // namespace platform::media
