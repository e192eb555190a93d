// The decode thread of a movie: it decodes ahead by one picture, waits for that picture's time on
// the movie clock, converts it and hands it on. The owner's commands reach it through a mutex and
// a condition variable; it reads and decodes with the mutex released.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/media/Movie.h"
#include "platform/media/ffmpeg/MovieReader.h"
#include "platform/media/ffmpeg/Trace.h"

namespace platform::media {
namespace {

using Clock = std::chrono::steady_clock;

// A picture later than this on the clock is dropped unconverted...
constexpr double kLateSeconds = 0.05;
// ...unless the movie fell this far behind (a stalled process or a machine too slow for the
// movie): then the clock waits for the movie, so that it keeps showing pictures.
constexpr double kResyncSeconds = 0.5;

class MoviePlayer final : public MovieDecoder {
 public:
  MoviePlayer(std::unique_ptr<ffmpeg::MovieReader> reader, MovieOptions options)
      : reader_(std::move(reader)), options_(std::move(options)), info_(reader_->Info()) {
    thread_ = std::thread([this] { Run(); });
  }

  ~MoviePlayer() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  const MovieInfo& Info() const override { return info_; }

  void Start() override {
    std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    clockStart_ = Clock::now();
    if (atEnd_) complete_ = true;  // nothing left to play: the end comes again at once
    wake_.notify_all();
  }

  void Pause() override {
    std::lock_guard lock(mutex_);
    HaltLocked();
  }

  void Stop() override {
    std::unique_lock lock(mutex_);
    HaltLocked();
    idle_.wait(lock, [this] { return !busy_; });
  }

  void SeekToStart() override {
    std::lock_guard lock(mutex_);
    seekPending_ = true;
    atEnd_ = false;
    complete_ = false;
    hasPicture_ = hasSound_ = false;
    clockBase_ = 0;
    clockStart_ = Clock::now();
    wake_.notify_all();
  }

  bool TakeComplete() override {
    std::lock_guard lock(mutex_);
    const bool was = complete_;
    complete_ = false;
    return was;
  }

  bool IsRunning() const override {
    std::lock_guard lock(mutex_);
    return running_;
  }

  double Position() const override {
    std::lock_guard lock(mutex_);
    return ClockLocked();
  }

 private:
  double ClockLocked() const {
    if (!running_ || atEnd_) return clockBase_;
    return clockBase_ + std::chrono::duration<double>(Clock::now() - clockStart_).count();
  }

  Clock::time_point WhenLocked(double movieTime) const {
    return clockStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(movieTime - clockBase_));
  }

  void HaltLocked() {
    if (!running_) return;
    clockBase_ = ClockLocked();
    running_ = false;
    wake_.notify_all();
  }

  bool HasWorkLocked() const {
    return quit_ || seekPending_ || (running_ && (hasPicture_ || hasSound_ || !atEnd_));
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return HasWorkLocked(); });
      if (quit_) return;
      if (seekPending_) {
        Rewind(lock);
      } else if (hasSound_) {
        HandSound(lock);
      } else if (hasPicture_) {
        ShowPicture(lock);
      } else {
        DecodeStep(lock);
      }
    }
  }

  // Runs `work` with the mutex released; Stop waits for it to end.
  template <typename Work>
  void Unlocked(std::unique_lock<std::mutex>& lock, Work&& work) {
    busy_ = true;
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }

  void Rewind(std::unique_lock<std::mutex>& lock) {
    seekPending_ = false;
    bool rewound = false;
    Unlocked(lock, [&] { rewound = reader_->SeekToStart(); });
    if (!rewound && !seekPending_) {
      clockBase_ = ClockLocked();
      atEnd_ = complete_ = true;
    }
  }

  void DecodeStep(std::unique_lock<std::mutex>& lock) {
    auto step = ffmpeg::MovieReader::Step::End;
    Unlocked(lock, [&] { step = reader_->Next(); });
    if (seekPending_) return;  // decoded before the rewind: stale
    switch (step) {
      case ffmpeg::MovieReader::Step::Video:
        hasPicture_ = true;
        break;
      case ffmpeg::MovieReader::Step::Audio:
        // Handed on by the loop, which checks first that the movie still runs (a Stop may have
        // come while this was decoded).
        hasSound_ = options_.onAudio && reader_->Audio().frameCount > 0;
        break;
      case ffmpeg::MovieReader::Step::End:
      case ffmpeg::MovieReader::Step::Error:  // the trace is written; the movie simply ends
        clockBase_ = ClockLocked();  // the clock stands at the end
        atEnd_ = complete_ = true;
        break;
    }
  }

  void HandSound(std::unique_lock<std::mutex>& lock) {
    hasSound_ = false;
    Unlocked(lock, [&] { options_.onAudio(reader_->Audio()); });
  }

  void ShowPicture(std::unique_lock<std::mutex>& lock) {
    const double time = reader_->VideoTime();
    const double now = ClockLocked();
    if (time > now) {
      wake_.wait_until(lock, WhenLocked(time), [this] { return quit_ || seekPending_ || !running_; });
      return;  // the loop looks again: the time came, or a command did
    }
    if (now - time > kResyncSeconds) {
      clockBase_ = time;
      clockStart_ = Clock::now();
    } else if (now - time > kLateSeconds) {
      hasPicture_ = false;
      return;
    }
    hasPicture_ = false;
    Unlocked(lock, [&] {
      const VideoFrame frame = reader_->ConvertVideo();
      if (options_.onFrame) options_.onFrame(frame);
    });
  }

  std::unique_ptr<ffmpeg::MovieReader> reader_;
  const MovieOptions options_;
  MovieInfo info_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // commands for the thread
  std::condition_variable idle_;  // the thread left the reader and the sinks
  bool quit_ = false;
  bool running_ = false;
  bool seekPending_ = false;
  bool busy_ = false;
  bool atEnd_ = false;
  bool complete_ = false;
  bool hasPicture_ = false;  // decoded, waiting for its time
  bool hasSound_ = false;    // decoded, to be handed on while the movie runs
  double clockBase_ = 0;     // movie time at clockStart_
  Clock::time_point clockStart_ = Clock::now();

  std::thread thread_;  // last: starts once everything above exists
};

MovieOpener& CurrentOpener() {
  static MovieOpener opener;
  return opener;
}

}  // namespace

std::unique_ptr<MovieDecoder> OpenMovie(std::unique_ptr<ByteSource> source, const std::string& name,
                                        MovieOptions options) {
  if (CurrentOpener()) return CurrentOpener()(name, std::move(options));
  auto reader = ffmpeg::MovieReader::Open(std::move(source), name, options);
  if (!reader) return nullptr;
  return std::make_unique<MoviePlayer>(std::move(reader), std::move(options));
}

std::unique_ptr<MovieDecoder> OpenMovie(const std::string& path, MovieOptions options) {
  if (CurrentOpener()) return CurrentOpener()(path, std::move(options));
  return OpenMovie(FileSource(path), path, std::move(options));
}

void SetMovieOpener(MovieOpener opener) { CurrentOpener() = std::move(opener); }

}  // namespace platform::media
