#pragma once
// One movie's demuxer, decoders and converters, used from one thread at a time: the decode
// thread of a playing movie, or a benchmark that decodes as fast as it can.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Movie.h"
#include "platform/media/ffmpeg/Io.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace platform::media::ffmpeg {

class MovieReader {
 public:
  enum class Step { Video, Audio, End, Error };

  // Null with a trace when the bytes are no playable movie (see OpenMovie). Sound is decoded only
  // when the options have an audio sink; the sinks themselves are not used here.
  static std::unique_ptr<MovieReader> Open(std::unique_ptr<ByteSource> source, const std::string& name,
                                           const MovieOptions& options);
  ~MovieReader();
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  const MovieInfo& Info() const { return info_; }

  // Decodes on to the next picture (Video: its time in VideoTime, its pixels after ConvertVideo)
  // or block of sound (Audio). After End or Error it answers End until SeekToStart.
  Step Next();
  double VideoTime() const { return videoTime_; }
  // Converts the last decoded picture; a late picture is skipped without it.
  VideoFrame ConvertVideo();
  const AudioBlock& Audio() const { return audioBlock_; }

  bool SeekToStart();

 private:
  MovieReader() = default;
  bool OpenStreams(const MovieOptions& options);
  bool OpenAudio(const MovieOptions& options);
  bool ReadFirstPicture();
  bool Refuse(int width, int height, int maxSize, const char* what);
  Step Fail(const std::string& what);
  bool ReadPacket();  // false when reading failed (the movie ends)
  Step TakeAudioFrame();
  Step FlushResampler();
  double SecondsOf(std::int64_t timestamp, int streamIndex) const;

  std::unique_ptr<ByteSource> source_;
  AvioHandle io_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* audioFrame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int pixelFormat_ = 0;     // AVPixelFormat of the frames handed out
  int maxPixels_ = 0;
  bool draining_ = false;   // the demuxer is at its end; the decoders give what they hold
  bool videoDone_ = false;
  bool audioDone_ = false;
  bool atEnd_ = false;
  MovieInfo info_;
  std::string name_;
  double videoTime_ = 0;
  double audioTime_ = 0;            // of the next sound sample handed out
  std::uint8_t* pixels_ = nullptr;  // av_malloc'd, aligned for swscale
  int stride_ = 0;
  std::vector<std::int16_t> samples_;
  AudioBlock audioBlock_;
};

}  // namespace platform::media::ffmpeg
