// The content builder's movie writer: mpeg4 in AVI, mono PCM sound.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/media/Movie.h"

#include "platform/media/ffmpeg/Io.h"
#include "platform/media/ffmpeg/Trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::media {
namespace {

using ffmpeg::ErrorText;
using ffmpeg::Trace;

constexpr int kLargestSide = 8192;

// Serves for one call of Write. The output file is only referred to and must outlive this object,
// since the I/O context writes into it.
class Writer {
 public:
  Writer(const std::string& path, const MovieWriteSettings& settings, ffmpeg::OutputFile& file)
      : path_(path), settings_(settings), file_(file) {}

  // The streams are not freed here because they belong to the format context. io_ is a member and
  // goes after this body, so it outlives the context that points to it.
  ~Writer() {
    sws_freeContext(scaler_);
    av_frame_free(&picture_);
    av_frame_free(&yuv_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    avcodec_free_context(&videoCodec_);
    avcodec_free_context(&audioCodec_);
    avformat_free_context(format_);
  }

  // After a failure the output is incomplete and the caller has to discard it.
  bool Write(const FrameGenerator& generator, std::span<const std::int16_t> monoSound) {
    if (!Open(!monoSound.empty())) return false;
    std::size_t soundDone = 0;
    for (int index = 0; index < settings_.frameCount; ++index) {
      // The generator must step by the given line size, which can be larger than width * 4. The
      // buffer is not cleared between pictures, so it still holds the previous one.
      generator(index, picture_->data[0], picture_->linesize[0]);
      if (!EncodePicture(index)) return false;
      // The sound follows the pictures closely, so the two streams interleave evenly.
      const std::size_t soundDue =
          std::min(monoSound.size(), static_cast<std::size_t>((index + 1) * static_cast<std::int64_t>(
                                                                               settings_.soundSampleRate) /
                                                              settings_.framesPerSecond));
      // The sound due is counted from the start each time, so rounding does not add up: at 44100
      // samples and 24 pictures a second it is 1837 after the first picture and 3675 after the
      // second. Shorter sound simply ends early.
      if (soundDue > soundDone && !WriteSound(monoSound.subspan(soundDone, soundDue - soundDone), soundDone)) return false;
      soundDone = std::max(soundDone, soundDue);
    }
    // Sound that lasts longer than the pictures goes out as one last block.
    if (soundDone < monoSound.size() && !WriteSound(monoSound.subspan(soundDone), soundDone)) return false;
    // Only the video encoder is drained; PCM gives out its packet with each block, and WriteSound
    // has collected it.
    if (!Drain(videoCodec_, videoStream_)) return false;
    // Writes the packets still queued for interleaving and completes the file's index, so it must
    // come after the last packet.
    const int trailer = av_write_trailer(format_);
    if (trailer < 0) return Failed("cannot finish", trailer);
    return true;
  }

 private:
  // Returns false in every case; a code of 0 means the failure has no ffmpeg error to add.
  bool Failed(const std::string& what, int code = 0) {
    Trace("movie " + path_ + ": " + what + (code ? " (" + ErrorText(code) + ")" : ""));
    return false;
  }

  // The order matters: both streams must exist with their final parameters before the header is
  // written, and the encoders must be open before their parameters are copied to the streams.
  bool Open(bool withSound) {
    const MovieWriteSettings& s = settings_;
    io_ = ffmpeg::MakeWriteAvio(file_);
    int result = avformat_alloc_output_context2(&format_, nullptr, "avi", nullptr);
    if (!io_ || result < 0) return Failed("no AVI muxer", result);
    format_->pb = io_.get();
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!mpeg4) return Failed("no mpeg4 encoder");
    videoCodec_ = avcodec_alloc_context3(mpeg4);
    videoStream_ = avformat_new_stream(format_, nullptr);
    if (!videoCodec_ || !videoStream_) return Failed("out of memory");
    videoCodec_->width = s.width;
    videoCodec_->height = s.height;
    // One tick is one picture, so the picture's index serves as its timestamp: index 50 at 25 a
    // second is 2 seconds.
    videoCodec_->time_base = AVRational{1, s.framesPerSecond};
    videoCodec_->framerate = AVRational{s.framesPerSecond, 1};
    videoCodec_->pix_fmt = AV_PIX_FMT_YUV420P;
    // At least one key picture for each second of the movie.
    videoCodec_->gop_size = s.framesPerSecond;
    videoCodec_->max_b_frames = 0;  // decode order is display order: simple to rewind
    videoCodec_->flags |= AV_CODEC_FLAG_QSCALE;
    // A fixed quantiser instead of a bit rate: 1 is the finest and 31 the coarsest. The encoder
    // expects it in lambda units, 118 to a step, so quality 4 becomes 472.
    videoCodec_->global_quality = FF_QP2LAMBDA * s.quality;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) videoCodec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(videoCodec_, mpeg4, nullptr)) < 0) return Failed("cannot open mpeg4", result);
    avcodec_parameters_from_context(videoStream_->codecpar, videoCodec_);
    videoStream_->time_base = videoCodec_->time_base;
    videoStream_->avg_frame_rate = videoCodec_->framerate;

    if (withSound && !OpenSound()) return false;

    picture_ = av_frame_alloc();
    yuv_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!picture_ || !yuv_ || !packet_) return Failed("out of memory");
    picture_->format = AV_PIX_FMT_BGRA;
    yuv_->format = AV_PIX_FMT_YUV420P;
    picture_->width = yuv_->width = s.width;
    picture_->height = yuv_->height = s.height;
    if (av_frame_get_buffer(picture_, 0) < 0 || av_frame_get_buffer(yuv_, 0) < 0) return Failed("out of memory");
    // Pixels the generator leaves alone in the first picture are then zero instead of stray
    // memory.
    for (int y = 0; y < s.height; ++y) std::fill_n(picture_->data[0] + y * picture_->linesize[0], s.width * 4, 0);
    scaler_ = sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.width, s.height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_) return Failed("no colour converter");

    // The muxer may change the streams' time bases here, which is why Collect rescales each
    // packet.
    if ((result = avformat_write_header(format_, nullptr)) < 0) return Failed("cannot write the header", result);
    return true;
  }

  bool OpenSound() {
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!pcm) return Failed("no PCM encoder");
    audioCodec_ = avcodec_alloc_context3(pcm);
    audioStream_ = avformat_new_stream(format_, nullptr);
    sound_ = av_frame_alloc();
    if (!audioCodec_ || !audioStream_ || !sound_) return Failed("out of memory");
    audioCodec_->sample_fmt = AV_SAMPLE_FMT_S16;
    audioCodec_->sample_rate = settings_.soundSampleRate;
    // One tick is one sample, so a block's timestamp is the index of its first sample.
    audioCodec_->time_base = AVRational{1, settings_.soundSampleRate};
    av_channel_layout_default(&audioCodec_->ch_layout, 1);
    const int result = avcodec_open2(audioCodec_, pcm, nullptr);
    if (result < 0) return Failed("cannot open the PCM encoder", result);
    avcodec_parameters_from_context(audioStream_->codecpar, audioCodec_);
    audioStream_->time_base = audioCodec_->time_base;
    return true;
  }

  bool EncodePicture(int index) {
    // The encoder may still hold a reference to the last picture's buffer; in that case this gives
    // the frame a new one, so the conversion does not overwrite it.
    if (av_frame_make_writable(yuv_) < 0) return Failed("out of memory");
    sws_scale(scaler_, picture_->data, picture_->linesize, 0, settings_.height, yuv_->data, yuv_->linesize);
    yuv_->pts = index;
    yuv_->quality = videoCodec_->global_quality;
    // Leaves the choice between key and predicted pictures to the encoder.
    yuv_->pict_type = AV_PICTURE_TYPE_NONE;
    const int result = avcodec_send_frame(videoCodec_, yuv_);
    if (result < 0) return Failed("cannot encode picture " + std::to_string(index), result);
    return Collect(videoCodec_, videoStream_);
  }

  // Expects at least one sample, which both callers check. The frame is set up anew each time
  // because block lengths differ, and format, count and layout must be set before the buffer is
  // allocated from them.
  bool WriteSound(std::span<const std::int16_t> samples, std::size_t firstSample) {
    av_frame_unref(sound_);
    sound_->format = AV_SAMPLE_FMT_S16;
    sound_->sample_rate = settings_.soundSampleRate;
    sound_->nb_samples = static_cast<int>(samples.size());
    av_channel_layout_default(&sound_->ch_layout, 1);
    if (av_frame_get_buffer(sound_, 0) < 0) return Failed("out of memory");
    std::copy(samples.begin(), samples.end(), reinterpret_cast<std::int16_t*>(sound_->data[0]));
    sound_->pts = static_cast<std::int64_t>(firstSample);
    const int result = avcodec_send_frame(audioCodec_, sound_);
    if (result < 0) return Failed("cannot encode the sound", result);
    return Collect(audioCodec_, audioStream_);
  }

  // A null frame ends the encoder's input, so no picture can be sent after this.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    avcodec_send_frame(codec, nullptr);
    return Collect(codec, stream);
  }

  bool Collect(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      int result = avcodec_receive_packet(codec, packet_);
      // Both answers are ordinary: the encoder wants more input, or it is drained.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return Failed("encoder failed", result);
      // Converts from encoder ticks to the stream's: 3 ticks of 1/25 would be 10800 in a stream
      // that counts in 1/90000.
      av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
      packet_->stream_index = stream->index;
      // Takes over the packet's data and leaves packet_ blank, so the loop can reuse it without an
      // unref.
      result = av_interleaved_write_frame(format_, packet_);
      if (result < 0) return Failed("cannot write", result);
    }
  }

  std::string path_;
  MovieWriteSettings settings_;
  ffmpeg::OutputFile& file_;
  ffmpeg::AvioHandle io_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* videoCodec_ = nullptr;
  AVCodecContext* audioCodec_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* yuv_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
};

// The sides must be even because YUV420P keeps one colour sample for each 2x2 pixels. The sound
// rate counts only when there is sound, so a silent movie may leave it at 0.
bool SettingsUsable(const MovieWriteSettings& s, bool withSound) {
  return s.width > 0 && s.height > 0 && s.width <= kLargestSide && s.height <= kLargestSide && s.width % 2 == 0 &&
         s.height % 2 == 0 && s.framesPerSecond > 0 && s.framesPerSecond <= 1000 && s.frameCount > 0 &&
         s.quality >= 1 && s.quality <= 31 && (!withSound || (s.soundSampleRate > 0 && s.soundSampleRate <= 384000));
}

}  // namespace

bool WriteMovie(const std::string& path, const MovieWriteSettings& settings, const FrameGenerator& generator,
                std::span<const std::int16_t> monoSound) {
  ffmpeg::RouteLibraryLog();
  if (!SettingsUsable(settings, !monoSound.empty()) || !generator) {
    Trace("movie " + path + ": unusable settings");
    return false;
  }
  // Written beside its final name, so that the rename is atomic and a failure keeps the old file.
  std::string temporary = path + ".XXXXXX";
  // Replaces the X letters inside the string, so `temporary` holds the real name for the later
  // rename or removal.
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    Trace("movie " + path + ": cannot create a file beside it");
    return false;
  }
  fchmod(descriptor, 0644);  // mkstemp makes it private; a movie is content like any other
  std::FILE* stream = fdopen(descriptor, "wb");
  if (!stream) {
    close(descriptor);
    std::remove(temporary.c_str());
    Trace("movie " + path + ": cannot write");
    return false;
  }
  // The file owns the stream from here on, so the returns below need no fclose.
  ffmpeg::OutputFile file(stream);
  bool written = false;
  {
    Writer writer(path, settings, file);
    written = writer.Write(generator, monoSound);
  }  // the muxer's buffers are flushed into the file here
  // Close runs even after a failed write, but its own trace is kept for the case where nothing was
  // reported before. It comes before the rename, so the final name never shows unflushed data.
  if (!file.Close() && written) {
    Trace("movie " + path + ": the disk did not take all of it");
    written = false;
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    Trace("movie " + path + ": cannot replace the old file");
    written = false;
  }
  // Covers a failed rename too; whatever stood under the final name is untouched.
  if (!written) std::remove(temporary.c_str());
  return written;
}

}  // namespace platform::media
