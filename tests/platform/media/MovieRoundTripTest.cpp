// Movies written by the writer and read back frame by frame, as fast as they decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/media/ffmpeg/MovieReader.h"
#include "tests/platform/media/TestMovies.h"

namespace platform::media::test {
namespace {

using ffmpeg::MovieReader;

// Checks that pictures and sound written to a movie file come back from the reader unchanged
// within set tolerances. Most tests write the flat two-colour pattern into the fixture's folder,
// open it through OpenReader, and let DecodeAll pull steps until the reader reports something
// other than a picture or sound. The results are then compared with the pattern or the tone that
// went in. Other tests feed the reader from a window in a larger blob, rewind it, or check what
// the writer refuses and replaces. Everything runs on the test's own thread with no pacing, so
// exact frame counts can be asserted here.
struct DecodedFrame {
  double time;
  Rgb top;
  Rgb bottom;
};

struct Decoded {
  std::vector<DecodedFrame> frames;
  std::vector<std::int16_t> sound;
  // DecodeAll overwrites this with the step that ended the loop, so a test can tell a clean End
  // from an Error.
  MovieReader::Step last = MovieReader::Step::End;
};

// Every picture and sound block to the end; colours sampled in the middle of each half.
Decoded DecodeAll(MovieReader& reader, PixelOrder order = PixelOrder::Bgra) {
  Decoded out;
  // There is no guard count here: the loop relies on the reader reaching a step that is neither
  // Video nor Audio.
  for (;;) {
    const MovieReader::Step step = reader.Next();
    if (step == MovieReader::Step::Video) {
      // ConvertVideo works on the picture Next has just announced, so it comes before the
      // following Next. Only the time and two colours are kept, and no pixel pointer outlives this
      // pass.
      const VideoFrame frame = reader.ConvertVideo();
      out.frames.push_back({frame.timeSeconds, PixelOf(frame, frame.width / 2, frame.height / 4, order),
                            PixelOf(frame, frame.width / 2, frame.height * 3 / 4, order)});
    } else if (step == MovieReader::Step::Audio) {
      const AudioBlock& block = reader.Audio();
      // Samples are interleaved, so the block holds frameCount times channels values: 100 stereo
      // frames append 200 numbers.
      out.sound.insert(out.sound.end(), block.samples, block.samples + block.frameCount * block.channels);
    } else {
      out.last = step;
      return out;
    }
  }
}

std::unique_ptr<MovieReader> OpenReader(const std::string& path, MovieOptions options = {}) {
  return MovieReader::Open(FileSource(path), path, options);
}

using MovieRoundTrip = MovieFolder;

TEST_F(MovieRoundTrip, EveryFrameComesBackWithItsSizeTimeAndColours) {
  struct Case {
    int width, height, frames, fps;
  };
  // Sizes on and off the codec's 16-pixel blocks, and the menu movie's.
  const Case cases[] = {{64, 48, 12, 25}, {50, 30, 7, 30}, {640, 360, 5, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MovieWriteSettings settings = Small(c.frames, c.fps);
    settings.width = c.width;
    settings.height = c.height;
    // Each case overwrites the same file; the reader of the previous case is already destroyed at
    // the end of its pass.
    const std::string path = WritePattern("pattern.seq", settings);
    auto reader = OpenReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Info().width, c.width);
    EXPECT_EQ(reader->Info().height, c.height);
    EXPECT_EQ(reader->Info().sourceWidth, c.width);
    EXPECT_EQ(reader->Info().sourceHeight, c.height);
    EXPECT_DOUBLE_EQ(reader->Info().framesPerSecond, c.fps);
    // The expected lengths are 12/25 = 0.48 s, 7/30 = 0.233 s and 5/25 = 0.2 s. The tolerance is a
    // little over one picture at 25 fps (0.04 s).
    EXPECT_NEAR(reader->Info().durationSeconds, static_cast<double>(c.frames) / c.fps, 0.05);
    EXPECT_FALSE(reader->Info().hasAudio);

    const Decoded decoded = DecodeAll(*reader);
    EXPECT_EQ(decoded.last, MovieReader::Step::End);
    ASSERT_EQ(decoded.frames.size(), static_cast<std::size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_NEAR(decoded.frames[i].time, static_cast<double>(i) / c.fps, 1e-6);
      // Red moves by at least 23 between neighbouring frames, more than Near's 12, so the exact
      // colour of the frame before or after would fail. Frame 0 is (40, 200, 60) and frame 1 is
      // (63, 189, 60).
      EXPECT_TRUE(Near(decoded.frames[i].top, TopColour(i)));
      EXPECT_TRUE(Near(decoded.frames[i].bottom, kBottomColour));
    }
    // At its end it stays there.
    EXPECT_EQ(reader->Next(), MovieReader::Step::End);
  }
}

TEST_F(MovieRoundTrip, RewindPlaysTheSameFramesAgain) {
  auto reader = OpenReader(WritePattern("pattern.seq", Small(8)));
  ASSERT_TRUE(reader);
  const Decoded first = DecodeAll(*reader);
  // Needed before the second pass, because a reader at its end keeps answering End.
  ASSERT_TRUE(reader->SeekToStart());
  const Decoded second = DecodeAll(*reader);
  ASSERT_EQ(first.frames.size(), 8u);
  ASSERT_EQ(second.frames.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(second.frames[i].time, first.frames[i].time);
    // Tolerance 0 works because decoded pictures are compared with decoded pictures: the loss from
    // compression is the same in both passes.
    EXPECT_TRUE(Near(second.frames[i].top, first.frames[i].top, 0));
  }
}

// The size and byte order asked: scaled pictures keep the pattern, and RGBA swaps red and blue in
// memory only.
TEST_F(MovieRoundTrip, FramesComeAtTheSizeAndInTheOrderAsked) {
  const std::string path = WritePattern("pattern.seq", Small(4));
  struct Case {
    int askedWidth, askedHeight;
    PixelOrder order;
    int width, height;
  };
  // A missing side is worked out from the stored 64x48: width 32 gives 48 * 32 / 64 = 24, and
  // height 96 gives 64 * 96 / 48 = 128. With both sides given, as in 50x30, the aspect is not
  // kept.
  const Case cases[] = {
      {0, 0, PixelOrder::Rgba, 64, 48},
      {128, 96, PixelOrder::Bgra, 128, 96},
      {32, 0, PixelOrder::Bgra, 32, 24},  // the missing side follows the movie's aspect
      {0, 96, PixelOrder::Rgba, 128, 96},
      {50, 30, PixelOrder::Rgba, 50, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.askedWidth) + "x" + std::to_string(c.askedHeight));
    MovieOptions options;
    options.width = c.askedWidth;
    options.height = c.askedHeight;
    options.pixelOrder = c.order;
    auto reader = OpenReader(path, options);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Info().width, c.width);
    EXPECT_EQ(reader->Info().height, c.height);
    ASSERT_EQ(reader->Next(), MovieReader::Step::Video);
    const VideoFrame frame = reader->ConvertVideo();
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    // Rows may be padded, so the stride is only bounded from below; PixelOf steps by the stride,
    // not by the width.
    EXPECT_GE(frame.stride, c.width * 4);
    EXPECT_TRUE(Near(PixelOf(frame, c.width / 2, c.height / 4, c.order), TopColour(0)));
    EXPECT_TRUE(Near(PixelOf(frame, c.width / 2, c.height * 3 / 4, c.order), kBottomColour));
    // Alpha is the fourth byte in both orders and must be opaque.
    EXPECT_EQ(frame.pixels[3], 255);
  }
}

// The tone comes back at its pitch, in the format asked, and about as long as it went in.
TEST_F(MovieRoundTrip, SoundIsResampledToTheFormatAsked) {
  MovieWriteSettings settings = Small(25);
  settings.soundSampleRate = 22050;
  const std::string path = WritePattern("tone.seq", settings, 440.0);
  struct Case {
    int rate, channels;
    int expectRate, expectChannels;
  };
  // Zero asks for the movie's own rate or channel count, here 22050 Hz mono.
  const Case cases[] = {{0, 0, 22050, 1}, {44100, 2, 44100, 2}, {48000, 1, 48000, 1}, {11025, 2, 11025, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    MovieOptions options;
    // An empty sink is enough: its presence makes the reader decode sound, while DecodeAll takes
    // the samples from reader.Audio() itself.
    options.onAudio = [](const AudioBlock&) {};
    options.audioSampleRate = c.rate;
    options.audioChannels = c.channels;
    auto reader = OpenReader(path, options);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->Info().hasAudio);
    EXPECT_EQ(reader->Info().audioSampleRate, c.expectRate);
    EXPECT_EQ(reader->Info().audioChannels, c.expectChannels);
    const Decoded decoded = DecodeAll(*reader);
    EXPECT_EQ(decoded.frames.size(), 25u);
    // Values divided by channels, then by rate: 88200 values of 44100 Hz stereo make 1.0 s, the
    // length of 25 pictures at 25 fps.
    const double seconds = static_cast<double>(decoded.sound.size()) / c.expectChannels / c.expectRate;
    EXPECT_NEAR(seconds, 1.0, 0.02);
    EXPECT_NEAR(MeasuredHertz(decoded.sound, c.expectChannels, c.expectRate), 440.0, 5.0);
    if (c.expectChannels == 2) {  // mono spread to both sides
      // ASSERT stops at the first unequal pair instead of reporting thousands of them.
      for (std::size_t i = 0; i + 1 < decoded.sound.size(); i += 2) ASSERT_EQ(decoded.sound[i], decoded.sound[i + 1]);
    }
    // Tone peaks at 16000, so this catches a change of loudness in resampling or in spreading mono
    // to stereo.
    EXPECT_NEAR(*std::max_element(decoded.sound.begin(), decoded.sound.end()), 16000, 1200);
  }
}

// A sound sting shorter or longer than the pictures comes back whole: the reader reads on past
// the last picture until the sound ends too.
TEST_F(MovieRoundTrip, SoundOfAnyLengthComesBackWhole) {
  MovieWriteSettings settings = Small(10);  // 0.4 s of pictures
  for (const double seconds : {0.15, 0.4, 0.9}) {
    SCOPED_TRACE(std::to_string(seconds) + " s of sound");
    const std::string path = PathOf("sting.seq");
    // The tone is made here because WritePattern always cuts it to the length of the pictures.
    const std::vector<std::int16_t> tone = Tone(500.0, seconds, settings.soundSampleRate);
    ASSERT_TRUE(WriteMovie(
        path, settings,
        [&](int frame, std::uint8_t* bgra, int stride) { FillPattern(frame, bgra, stride, settings.width, settings.height); },
        tone));
    // No rate or channel count is set, so nothing is resampled and the samples can be compared
    // exactly.
    MovieOptions options;
    options.onAudio = [](const AudioBlock&) {};
    auto reader = OpenReader(path, options);
    ASSERT_TRUE(reader);
    const Decoded decoded = DecodeAll(*reader);
    EXPECT_EQ(decoded.frames.size(), 10u);
    EXPECT_EQ(decoded.sound.size(), tone.size());
    EXPECT_EQ(decoded.sound, tone) << "16-bit PCM at its own rate comes back bit for bit";
  }
}

TEST_F(MovieRoundTrip, SoundIsLeftAloneWithoutAnAudioSink) {
  auto reader = OpenReader(WritePattern("tone.seq", Small(10), 300.0));
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->Info().hasAudio);
  // A rate of 0 with hasAudio true means the movie has sound but none will be delivered.
  EXPECT_EQ(reader->Info().audioSampleRate, 0);
  const Decoded decoded = DecodeAll(*reader);
  EXPECT_EQ(decoded.frames.size(), 10u);
  EXPECT_TRUE(decoded.sound.empty());
}

// A source of our own: the movie as one entry inside a larger blob, as in the package archive.
class WindowSource final : public ByteSource {
 public:
  // The window from begin to begin + size must lie inside the blob; Read relies on it.
  WindowSource(std::vector<std::uint8_t> blob, std::int64_t begin, std::int64_t size)
      : blob_(std::move(blob)), begin_(begin), size_(size) {}
  int Read(std::uint8_t* into, int size) override {
    // Positions count from the window's start. With 100 bytes left, a request for 4096 copies 100,
    // and the next one returns 0 as the end, never reaching the bytes behind the window.
    const int count = static_cast<int>(std::min<std::int64_t>(size, size_ - position_));
    if (count <= 0) return 0;
    std::memcpy(into, blob_.data() + begin_ + position_, static_cast<std::size_t>(count));
    position_ += count;
    ++reads;
    return count;
  }
  bool SeekTo(std::int64_t position) override {
    // The position just past the last byte is allowed, and a read there returns 0. A refused seek
    // leaves the position as it was.
    if (position < 0 || position > size_) return false;
    position_ = position;
    return true;
  }
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override { return size_; }
  // Counts only the reads that delivered bytes.
  int reads = 0;

 private:
  std::vector<std::uint8_t> blob_;
  std::int64_t begin_, size_, position_ = 0;
};

TEST_F(MovieRoundTrip, ReadsFromAnySourceWhateverItsName) {
  const std::vector<std::uint8_t> movie = ReadBytes(WritePattern("pattern.seq", Small(6)));
  // Other entries before and after it.
  std::vector<std::uint8_t> blob(1000 + movie.size() + 500, 0xCD);
  std::fill_n(blob.begin(), 1000, std::uint8_t{0xAB});
  std::copy(movie.begin(), movie.end(), blob.begin() + 1000);

  auto source = std::make_unique<WindowSource>(blob, 1000, static_cast<std::int64_t>(movie.size()));
  // Taken before the move hands the source over; it is valid only while the source lives.
  const WindowSource* seen = source.get();
  // The name means nothing to the reader: the container is found from the bytes.
  auto reader = MovieReader::Open(std::move(source), "menu.mp3", {});
  ASSERT_TRUE(reader);
  EXPECT_GT(seen->reads, 0);
  const Decoded decoded = DecodeAll(*reader);
  ASSERT_EQ(decoded.frames.size(), 6u);
  EXPECT_TRUE(Near(decoded.frames[5].top, TopColour(5)));

  auto fromMemory = MovieReader::Open(MemorySource(movie), "memory", {});
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(DecodeAll(*fromMemory).frames.size(), 6u);
}

TEST_F(MovieRoundTrip, WriterRefusesUnusableSettingsAndKeepsTheOldFile) {
  const std::string path = WritePattern("menu.seq", Small(3));
  const std::vector<std::uint8_t> before = ReadBytes(path);
  TraceCapture traces;
  const auto fill = [](int, std::uint8_t*, int) {};
  MovieWriteSettings odd = Small(3);
  odd.width = 63;
  MovieWriteSettings noFrames = Small(0);
  MovieWriteSettings badQuality = Small(3);
  badQuality.quality = 0;
  MovieWriteSettings noRate = Small(3);
  noRate.framesPerSecond = 0;
  // Each of these differs from a usable Small(3) in one setting, so a failure points to that
  // setting.
  for (const MovieWriteSettings& settings : {odd, noFrames, badQuality, noRate}) {
    EXPECT_FALSE(WriteMovie(path, settings, fill));
  }
  MovieWriteSettings noSoundRate = Small(3);
  noSoundRate.soundSampleRate = 0;
  // Real samples go with the zero rate, so that the rate matters to the call.
  const std::vector<std::int16_t> sound(100, 0);
  EXPECT_FALSE(WriteMovie(path, noSoundRate, fill, sound));
  EXPECT_FALSE(WriteMovie(path, Small(3), FrameGenerator{}));
  EXPECT_FALSE(WriteMovie(PathOf("no such folder/menu.seq"), Small(3), fill));

  // Every refused call aimed at this path must leave the earlier movie byte for byte as it was.
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_NE(traces.All().find("unusable settings"), std::string::npos) << traces.All();
  // Nothing but the movie itself is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
  // The one file is menu.seq; a leftover partial file would make it two.
  EXPECT_EQ(files, 1);
}

TEST_F(MovieRoundTrip, RewritingReplacesTheMovie) {
  const std::string path = WritePattern("menu.seq", Small(3));
  WritePattern("menu.seq", Small(7));
  auto reader = OpenReader(path);
  ASSERT_TRUE(reader);
  // Seven frames, not three or ten: the second write replaces the first and does not append.
  EXPECT_EQ(DecodeAll(*reader).frames.size(), 7u);
  // The mask singles out one permission bit: other users must be able to read the replaced file,
  // whatever the remaining bits are.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

}  // namespace
}  // namespace platform::media::test
