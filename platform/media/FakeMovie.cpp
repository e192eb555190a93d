/*
 * Plays a movie by arithmetic alone: Advance moves position_, and the frame and sound due are
 * worked out from that one number and handed to the sinks before it returns. nextFrame_ and
 * soundHanded_ remember how far each stream has got, so SeekToStart must reset them together with
 * the position.
 */
#include "platform/media/FakeMovie.h"

#include <algorithm>
#include <cmath>

#include "platform/media/ffmpeg/Trace.h"

namespace platform::media {

FakeMovie::FakeMovie(MovieInfo info, MovieOptions options) : info_(info), options_(std::move(options)) {
  if (info_.framesPerSecond <= 0) info_.framesPerSecond = 25;
  // Rounds to whole frames, then derives the duration back from the count so the two agree: 0.5 s
  // at 25 fps gives 13 frames and 0.52 s.
  frameCount_ = std::max(1, static_cast<int>(std::lround(info_.durationSeconds * info_.framesPerSecond)));
  info_.durationSeconds = frameCount_ / info_.framesPerSecond;
  info_.sourceWidth = info_.width;
  info_.sourceHeight = info_.height;
  if (info_.hasAudio && options_.onAudio) {
    const int rate = options_.audioSampleRate > 0 ? options_.audioSampleRate : info_.audioSampleRate;
    const int channels = options_.audioChannels > 0 ? options_.audioChannels : info_.audioChannels;
    info_.audioSampleRate = rate > 0 ? rate : 22050;
    info_.audioChannels = std::clamp(channels, 1, 2);
  } else {
    // A zero rate is what HandSound tests, so without a sink the empty onAudio is never called.
    info_.audioSampleRate = info_.audioChannels = 0;
  }
  pixels_.resize(static_cast<std::size_t>(info_.width) * info_.height * 4);
}

void FakeMovie::Start() {
  if (running_) return;
  running_ = true;
  ++starts_;
  // Reached only from a halted state; a movie still running at its end returned above and raises
  // nothing.
  if (atEnd_) complete_ = true;
}

void FakeMovie::Pause() { running_ = false; }
void FakeMovie::Stop() { running_ = false; }

void FakeMovie::SeekToStart() {
  ++seeks_;
  position_ = 0;
  soundHanded_ = 0;
  nextFrame_ = 0;
  atEnd_ = complete_ = false;
}

bool FakeMovie::TakeComplete() {
  const bool was = complete_;
  complete_ = false;
  return was;
}

void FakeMovie::Advance(double seconds) {
  if (!running_ || atEnd_) return;
  position_ = std::min(position_ + seconds, info_.durationSeconds);
  int newest = -1;
  // The small tolerance keeps frame i on time when the steps add up to exactly i / rate.
  while (nextFrame_ < frameCount_ && TimeOf(nextFrame_) <= position_ + 1e-9) newest = nextFrame_++;
  HandSound();
  if (newest >= 0) Show(newest);
  // The last frame starts one frame length before the end, so showing it is not enough: 25 frames
  // at 25 fps show the last at 0.96 s and complete at 1.0 s.
  if (nextFrame_ == frameCount_ && position_ >= info_.durationSeconds - 1e-9) atEnd_ = complete_ = true;
}

void FakeMovie::Show(int index) {
  const std::uint8_t blue = BlueOfFrame(index);
  const bool bgra = options_.pixelOrder == PixelOrder::Bgra;
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = bgra ? blue : 128;
    pixels_[i + 1] = static_cast<std::uint8_t>(255 - blue);
    pixels_[i + 2] = bgra ? 128 : blue;
    pixels_[i + 3] = 255;
  }
  ++framesShown_;
  lastShown_ = index;
  if (options_.onFrame) {
    options_.onFrame(VideoFrame{pixels_.data(), info_.width, info_.height, info_.width * 4, TimeOf(index)});
  }
}

void FakeMovie::HandSound() {
  if (info_.audioSampleRate == 0) return;
  // Rounds the total, not the step, so errors don't add up: at 22050 Hz four steps of 0.025 s give
  // 2205 samples, not 4 x 551.
  const auto due = static_cast<std::int64_t>(std::llround(position_ * info_.audioSampleRate));
  if (due <= soundHanded_) return;
  const int frames = static_cast<int>(due - soundHanded_);
  silence_.assign(static_cast<std::size_t>(frames) * info_.audioChannels, 0);
  const double time = static_cast<double>(soundHanded_) / info_.audioSampleRate;
  soundHanded_ = due;
  options_.onAudio(AudioBlock{silence_.data(), frames, info_.audioChannels, info_.audioSampleRate, time});
}

MovieOpener FakeMovieOpener(MovieInfo info, std::function<void(FakeMovie&)> onOpened) {
  return [info, onOpened](const std::string& path, MovieOptions options) -> std::unique_ptr<MovieDecoder> {
    if (info.width <= 0 || info.height <= 0 || info.width > options.maxSize || info.height > options.maxSize) {
      ffmpeg::Trace("movie " + path + " refused: picture size " + std::to_string(info.width) + "x" +
                    std::to_string(info.height));
      return nullptr;
    }
    auto movie = std::make_unique<FakeMovie>(info, std::move(options));
    // The reference stays good only while the caller keeps the returned movie.
    if (onOpened) onOpened(*movie);
    return movie;
  };
}

}  // namespace platform::media
