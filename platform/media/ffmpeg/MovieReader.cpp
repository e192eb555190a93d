/*
 * Turns one byte source into a sequence of converted pictures and 16-bit sound blocks that the
 * caller pulls step by step. Opening builds the demuxer, decoders and resampler, decodes up to the
 * first picture as a proof and rewinds. Each step first asks the decoders for finished output and
 * reads another packet only when they have none. Results stay in members that later steps reuse,
 * so a picture or sound block has to be consumed before the next step. The done and draining flags
 * carry the state between steps, and only a successful rewind clears the end.
 */
#include "platform/media/ffmpeg/MovieReader.h"

#include <algorithm>
#include <cmath>

#include "platform/media/ffmpeg/Trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media::ffmpeg {
namespace {

// Rows aligned for swscale's vector code.
constexpr int kRowAlignment = 64;
// Limit for the asked rate only: a value outside 0 to this falls back to the movie's own rate
// instead of failing.
constexpr int kLargestSampleRate = 384000;
// Decoders also check their scratch buffers against the pixel limit, which for a small picture
// are larger than the picture; below this many pixels nothing is refused.
constexpr std::int64_t kPixelFloor = 1 << 22;

// With maxSize 0 nothing passes, since a side must be at least 1 and at most 0.
bool SizeAccepted(int width, int height, int maxSize) {
  return width > 0 && height > 0 && width <= maxSize && height <= maxSize;
}

// Gives an opened decoder that the caller must free, or null with nothing left allocated. A
// maxPixels of 0 keeps the library's own limit, as the sound decoder does.
AVCodecContext* OpenDecoder(const AVStream* stream, int maxPixels) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  // The decoder may find a larger size in the bitstream than the container announced.
  if (maxPixels > 0) context->max_pixels = maxPixels;
  context->thread_count = 1;  // the movie has its own thread already
  // The stream's parameters have to be in the context before it is opened, because decoders read
  // their setup data while opening.
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// The asked size, with a missing side following the movie's aspect.
void AskedSize(const MovieOptions& options, int sourceWidth, int sourceHeight, int& width, int& height) {
  width = options.width;
  height = options.height;
  // Negative sides match no branch and pass through unchanged; the size check in OpenStreams then
  // refuses them.
  if (width == 0 && height == 0) {
    width = sourceWidth;
    height = sourceHeight;
  } else if (height == 0 && width > 0) {
    // Asking for width 320 of a 1920x1080 movie gives 320 * 1080 / 1920 = 180. The product is a
    // double, so it cannot overflow an int. A very flat movie can round to 0 (width 10 of 1000x10
    // gives 0.1), which the caller refuses as an asked size.
    height = static_cast<int>(std::lround(static_cast<double>(width) * sourceHeight / sourceWidth));
  } else if (width == 0 && height > 0) {
    width = static_cast<int>(std::lround(static_cast<double>(height) * sourceWidth / sourceHeight));
  }
}

}  // namespace

// The source moves into the reader before the streams are opened, because the I/O context keeps
// referring to it. When a step fails, the reader's destructor frees whatever was built so far.
std::unique_ptr<MovieReader> MovieReader::Open(std::unique_ptr<ByteSource> source, const std::string& name,
                                               const MovieOptions& options) {
  RouteLibraryLog();
  if (!source) {
    Trace("cannot open movie " + name);
    return nullptr;
  }
  std::unique_ptr<MovieReader> reader(new MovieReader());
  reader->source_ = std::move(source);
  reader->name_ = name;
  if (!reader->OpenStreams(options) || !reader->ReadFirstPicture()) return nullptr;
  return reader;
}

// Returns false in every case, so that a caller can trace and fail in one statement.
bool MovieReader::Refuse(int width, int height, int maxSize, const char* what) {
  Trace("movie " + name_ + " refused: " + what + " picture size " + std::to_string(width) + "x" +
        std::to_string(height) + " (accepted 1 to " + std::to_string(maxSize) + ")");
  return false;
}

bool MovieReader::OpenStreams(const MovieOptions& options) {
  const int maxSize = std::max(options.maxSize, 0);
  // Computed in 64 bits and then capped: maxSize 1024 gives 1048576, which is raised to the floor
  // of 4194304; 4096 gives 16777216; 65536 would give 4294967296 and is cut to INT32_MAX.
  maxPixels_ = static_cast<int>(
      std::min<std::int64_t>(std::max(static_cast<std::int64_t>(maxSize) * maxSize, kPixelFloor), INT32_MAX));
  io_ = MakeReadAvio(*source_);
  format_ = avformat_alloc_context();
  if (!io_ || !format_) return false;
  format_->pb = io_.get();
  // Marks pb as ours, so that closing the format context leaves it alone; io_ frees it later.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* dictionary = nullptr;
  // A movie is one byte source: no demuxer may open further files or URLs named inside it.
  av_dict_set(&dictionary, "protocol_whitelist", "none", 0);
  // No name is given, so the container is found by its content alone.
  const int opened = avformat_open_input(&format_, "", nullptr, &dictionary);
  av_dict_free(&dictionary);
  if (opened < 0) {  // avformat_open_input frees the context on failure
    Trace("not a movie: " + name_ + " (" + ErrorText(opened) + ")");
    return false;
  }

  videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoStream_ < 0) {
    Trace("no picture stream in movie " + name_);
    return false;
  }
  const AVCodecParameters* picture = format_->streams[videoStream_]->codecpar;
  // Refused here already when the header tells the size, before any decoder allocates a picture.
  if ((picture->width != 0 || picture->height != 0) && !SizeAccepted(picture->width, picture->height, maxSize)) {
    return Refuse(picture->width, picture->height, maxSize, "stored");
  }
  // Probing opens decoders of its own, before OpenDecoder runs, so the pixel limit must be passed
  // to them as well, with one dictionary for each stream. The library may leave entries in the
  // dictionaries, hence the freeing afterwards, also when probing failed.
  std::vector<AVDictionary*> streamOptions(format_->nb_streams, nullptr);
  for (AVDictionary*& entry : streamOptions) av_dict_set_int(&entry, "max_pixels", maxPixels_, 0);
  const int found = avformat_find_stream_info(format_, streamOptions.data());
  for (AVDictionary*& entry : streamOptions) av_dict_free(&entry);
  if (found < 0) {
    Trace("unreadable movie " + name_ + " (" + ErrorText(found) + ")");
    return false;
  }
  // Checked again because probing can fill in a size the header left out. From here on both sides
  // are at least 1, which the divisions in AskedSize rely on.
  if (!SizeAccepted(picture->width, picture->height, maxSize)) {
    return Refuse(picture->width, picture->height, maxSize, "stored");
  }
  info_.sourceWidth = picture->width;
  info_.sourceHeight = picture->height;
  AskedSize(options, picture->width, picture->height, info_.width, info_.height);
  if (!SizeAccepted(info_.width, info_.height, maxSize)) return Refuse(info_.width, info_.height, maxSize, "asked");
  pixelFormat_ = options.pixelOrder == PixelOrder::Rgba ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;

  AVStream* stream = format_->streams[videoStream_];
  video_ = OpenDecoder(stream, maxPixels_);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!video_ || !frame_ || !packet_) {
    Trace("no decoder for the pictures of movie " + name_);
    return false;
  }
  // A rate of 0 means unknown; Next then cannot advance the time of a picture that has no
  // timestamp.
  const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
  info_.framesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  // The container's duration counts in AV_TIME_BASE units, so 2500000 is 2.5 seconds; the stream's
  // duration counts in its own time base and serves only when the container has none.
  if (format_->duration > 0) {
    info_.durationSeconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
  } else if (stream->duration > 0) {
    info_.durationSeconds = stream->duration * av_q2d(stream->time_base);
  }

  // Four bytes a pixel, rounded up to the alignment: width 100 needs 400 bytes and gets a stride
  // of 448. Users of the frame must step by the stride, not by width * 4.
  stride_ = FFALIGN(info_.width * 4, kRowAlignment);
  const std::size_t bytes = static_cast<std::size_t>(stride_) * info_.height;
  pixels_ = static_cast<std::uint8_t*>(av_malloc(bytes));
  if (!pixels_) return false;
  // ConvertVideo hands this buffer out even when no scaler could be made, so it must not hold
  // uninitialised memory.
  std::fill_n(pixels_, bytes, std::uint8_t{0});

  audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
  info_.hasAudio = audioStream_ >= 0;
  // Playing silently is no failure. With audioStream_ at -1 the sound packets are dropped, and
  // audioDone_ lets the pictures alone decide the end. hasAudio stays true when the movie has a
  // sound stream that is not played.
  if (!options.onAudio || !info_.hasAudio || !OpenAudio(options)) {
    avcodec_free_context(&audio_);
    audioStream_ = -1;
    audioDone_ = true;
  }
  return true;
}

// False means the movie plays without sound. The caller then frees the decoder; the frame and the
// resampler stay until the destructor.
bool MovieReader::OpenAudio(const MovieOptions& options) {
  const AVStream* stream = format_->streams[audioStream_];
  audio_ = OpenDecoder(stream, 0);
  audioFrame_ = av_frame_alloc();
  if (!audio_ || !audioFrame_ || audio_->sample_rate <= 0 || audio_->ch_layout.nb_channels <= 0) {
    Trace("movie " + name_ + " plays without sound: no decoder for it");
    return false;
  }
  int rate = options.audioSampleRate;
  if (rate < 0 || rate > kLargestSampleRate) {
    Trace("movie " + name_ + ": sound rate " + std::to_string(rate) + " not possible, the movie's own is used");
    rate = 0;
  }
  info_.audioSampleRate = rate > 0 ? rate : audio_->sample_rate;
  // The output is mono or stereo whatever was asked: a six-channel movie with no wish given is
  // mixed down to 2.
  info_.audioChannels = std::clamp(options.audioChannels > 0 ? options.audioChannels : audio_->ch_layout.nb_channels, 1, 2);

  AVChannelLayout input{};
  // An unspecified layout has a channel count but no positions, and the mixer needs positions; the
  // default layout for that count stands in.
  if (audio_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&input, audio_->ch_layout.nb_channels);
  } else {
    av_channel_layout_copy(&input, &audio_->ch_layout);
  }
  AVChannelLayout output{};
  av_channel_layout_default(&output, info_.audioChannels);
  const int made = swr_alloc_set_opts2(&resampler_, &output, AV_SAMPLE_FMT_S16, info_.audioSampleRate, &input,
                                       audio_->sample_fmt, audio_->sample_rate, 0, nullptr);
  // Mono spread to two sides keeps its full level (the default mix lowers it by 3 dB).
  if (made >= 0 && input.nb_channels == 1 && info_.audioChannels == 2) {
    // One row for each output side and one column for the single input, hence the stride of 1. The
    // matrix has to be set before swr_init, which would otherwise build the default mix.
    const double bothSides[2] = {1.0, 1.0};
    swr_set_matrix(resampler_, bothSides, 1);
  }
  av_channel_layout_uninit(&input);
  av_channel_layout_uninit(&output);
  if (made < 0 || swr_init(resampler_) < 0) {
    Trace("movie " + name_ + " plays without sound: cannot convert it");
    info_.audioSampleRate = info_.audioChannels = 0;
    return false;
  }
  return true;
}

// Proves the pictures decode (a file cut off inside its header or first picture fails here), then
// rewinds so that playing starts with that picture.
bool MovieReader::ReadFirstPicture() {
  // Sound that comes before the first picture is decoded and dropped here; the rewind makes it
  // come again.
  for (;;) {
    const Step step = Next();
    if (step == Step::Video) break;
    if (step != Step::Audio) {
      Trace("no picture could be decoded from movie " + name_);
      return false;
    }
  }
  // A movie that cannot be rewound therefore fails to open, even if its pictures decode.
  return SeekToStart();
}

// Also runs for a partly opened reader, as the free functions accept null. The format context is
// closed in the body, while io_ and source_ still exist; these members go afterwards, io_ first
// because it is declared after source_.
MovieReader::~MovieReader() {
  swr_free(&resampler_);
  sws_freeContext(scaler_);
  av_free(pixels_);
  av_packet_free(&packet_);
  av_frame_free(&audioFrame_);
  av_frame_free(&frame_);
  avcodec_free_context(&audio_);
  avcodec_free_context(&video_);
  avformat_close_input(&format_);  // also frees a context that never opened its input
}

// Counts from the stream's own start: with a time base of 1/90000 and a start of 9000, timestamp
// 189000 gives 180000 / 90000 = 2.0 seconds. An unset start counts as 0.
double MovieReader::SecondsOf(std::int64_t timestamp, int streamIndex) const {
  const AVStream* stream = format_->streams[streamIndex];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  return static_cast<double>(timestamp - start) * av_q2d(stream->time_base);
}

// Setting atEnd_ makes the error appear once: the next call to Next skips its loop and answers
// End.
MovieReader::Step MovieReader::Fail(const std::string& what) {
  Trace("movie " + name_ + " ends early: " + what);
  atEnd_ = true;
  return Step::Error;
}

// A packet is read only after both decoders said they need input, so little decoded data piles up.
// One packet may yield no output or several, which is why this loops instead of pairing packets
// with results.
MovieReader::Step MovieReader::Next() {
  while (!atEnd_) {
    // Pictures first: they pace the movie.
    if (!videoDone_) {
      const int result = avcodec_receive_frame(video_, frame_);
      if (result == 0) {
        if (frame_->width <= 0 || frame_->height <= 0) return Fail("empty picture");
        if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
          videoTime_ = SecondsOf(frame_->best_effort_timestamp, videoStream_);
        } else if (info_.framesPerSecond > 0) {
          // At 25 pictures a second, a picture without a timestamp lands 0.04 seconds after the
          // one before.
          videoTime_ += 1.0 / info_.framesPerSecond;
        }
        return Step::Video;
      }
      if (result == AVERROR_EOF) {
        videoDone_ = true;
      } else if (result != AVERROR(EAGAIN)) {
        return Fail(ErrorText(result));
      }
    }
    if (!audioDone_) {
      const int result = avcodec_receive_frame(audio_, audioFrame_);
      if (result == 0) return TakeAudioFrame();
      if (result != AVERROR(EAGAIN)) {
        // Set before the flush, so the resampler is emptied once and the broken or finished
        // decoder is not asked again.
        audioDone_ = true;  // at its end, or broken: the pictures go on without it
        if (result != AVERROR_EOF) Trace("movie " + name_ + ": sound ends early (" + ErrorText(result) + ")");
        if (FlushResampler() == Step::Audio) return Step::Audio;
      }
    }
    if (videoDone_ && audioDone_) {
      atEnd_ = true;
      return Step::End;
    }
    if (draining_) {
      // Drained decoders answer EOF; one that still asks for input has nothing more to give.
      videoDone_ = audioDone_ = true;
      continue;
    }
    // ReadPacket has already traced the failure and set atEnd_ through Fail.
    if (!ReadPacket()) return Step::Error;
  }
  return Step::End;
}

bool MovieReader::ReadPacket() {
  int result = av_read_frame(format_, packet_);
  if (result == AVERROR_EOF) {
    draining_ = true;
    // A null packet tells a decoder that no input follows: it gives out the pictures it still
    // holds and then answers EOF. It accepts no packets again until SeekToStart flushes it.
    avcodec_send_packet(video_, nullptr);
    if (audio_) avcodec_send_packet(audio_, nullptr);
    return true;
  }
  if (result < 0) {
    Fail(ErrorText(result));
    return false;
  }
  if (packet_->stream_index == videoStream_) {
    result = avcodec_send_packet(video_, packet_);
    av_packet_unref(packet_);
    // A rejected picture packet ends the movie, unlike a damaged sound packet. The packet is
    // released before the check, so both outcomes leave it empty.
    if (result < 0 && result != AVERROR(EAGAIN)) {
      Fail(ErrorText(result));
      return false;
    }
  } else if (packet_->stream_index == audioStream_ && !audioDone_) {
    result = avcodec_send_packet(audio_, packet_);
    av_packet_unref(packet_);
    // A damaged sound packet costs its sound only; the pictures go on.
    if (result < 0 && result != AVERROR(EAGAIN)) Trace("movie " + name_ + ": sound packet skipped");
  } else {
    av_packet_unref(packet_);
  }
  return true;
}

// Answers Audio even when the resampler gave nothing yet; the block is then empty, so callers must
// look at its frame count.
MovieReader::Step MovieReader::TakeAudioFrame() {
  if (audioFrame_->best_effort_timestamp != AV_NOPTS_VALUE) {
    audioTime_ = SecondsOf(audioFrame_->best_effort_timestamp, audioStream_);
  }
  // An upper bound in samples per channel that includes those held back, so the conversion fits in
  // one call. Resizing may move the buffer, which ends the life of the previous block's pointer.
  const int capacity = swr_get_out_samples(resampler_, audioFrame_->nb_samples);
  samples_.resize(static_cast<std::size_t>(std::max(capacity, 0)) * info_.audioChannels);
  auto* output = reinterpret_cast<std::uint8_t*>(samples_.data());
  const int converted = swr_convert(resampler_, &output, capacity,
                                    const_cast<const std::uint8_t**>(audioFrame_->extended_data),
                                    audioFrame_->nb_samples);
  // The conversion reads straight from the frame, so it is released only afterwards.
  av_frame_unref(audioFrame_);
  audioBlock_ = AudioBlock{};
  if (converted > 0) {
    audioBlock_ = AudioBlock{samples_.data(), converted, info_.audioChannels, info_.audioSampleRate, audioTime_};
    // Keeps the time running for frames without a timestamp: 1024 samples at 48000 move it on by
    // about 0.0213 seconds.
    audioTime_ += static_cast<double>(converted) / info_.audioSampleRate;
  }
  return Step::Audio;
}

// The resampler holds back a few samples for its filter; at the end of the sound they are due.
MovieReader::Step MovieReader::FlushResampler() {
  const int capacity = swr_get_out_samples(resampler_, 0);
  if (capacity <= 0) return Step::End;
  samples_.resize(static_cast<std::size_t>(capacity) * info_.audioChannels);
  auto* output = reinterpret_cast<std::uint8_t*>(samples_.data());
  // No input asks the resampler for the samples it still holds.
  const int converted = swr_convert(resampler_, &output, capacity, nullptr, 0);
  if (converted <= 0) return Step::End;
  audioBlock_ = AudioBlock{samples_.data(), converted, info_.audioChannels, info_.audioSampleRate, audioTime_};
  audioTime_ += static_cast<double>(converted) / info_.audioSampleRate;
  return Step::Audio;
}

// May be called once after each Video step, as it empties the decoded frame. The returned pixels
// are the reader's own buffer, which the next conversion overwrites.
VideoFrame MovieReader::ConvertVideo() {
  // The scaler is reused while sizes and format stay the same and is rebuilt when the movie
  // changes them midway, so the output size stays fixed.
  scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                 info_.width, info_.height, static_cast<AVPixelFormat>(pixelFormat_), SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
  if (scaler_) {
    std::uint8_t* planes[4] = {pixels_, nullptr, nullptr, nullptr};
    int strides[4] = {stride_, 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
  }
  av_frame_unref(frame_);
  return VideoFrame{pixels_, info_.width, info_.height, stride_, videoTime_};
}

bool MovieReader::SeekToStart() {
  const AVStream* stream = format_->streams[videoStream_];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // Tries the key picture at or before the video's start, then any position up to time 0 for
  // containers that refuse the first way. If both fail, the flags stay as they were.
  if (av_seek_frame(format_, videoStream_, start, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) < 0) {
    Trace("movie " + name_ + " cannot be rewound");
    return false;
  }
  // Besides dropping old pictures, this takes the decoder out of draining; without it a movie
  // played to its end would keep answering EOF.
  avcodec_flush_buffers(video_);
  if (audio_) {
    avcodec_flush_buffers(audio_);
    swr_init(resampler_);  // drops the samples held back from before the seek
  }
  av_frame_unref(frame_);
  draining_ = videoDone_ = atEnd_ = false;
  // A silent movie stays done with its sound, while a sound decoder that failed earlier gets
  // another try.
  audioDone_ = audio_ == nullptr;
  videoTime_ = audioTime_ = 0;
  return true;
}

}  // namespace platform::media::ffmpeg
