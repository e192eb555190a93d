// Missing, damaged and oversized movies: a clear trace and no movie, or a movie that ends early,
// never a crash (the sanitizers watch every case).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/media/ffmpeg/MovieReader.h"
#include "tests/platform/media/TestMovies.h"

namespace platform::media::test {
namespace {

using ffmpeg::MovieReader;

class MovieBadInput : public MovieFolder {
 protected:
  void SetUp() override {
    MovieFolder::SetUp();
    good_ = ReadBytes(WritePattern("good.seq", Small(20)));  // pictures after a header of a few KB
    ASSERT_GT(good_.size(), 1000u);
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(PathOf(name), bytes);
    return PathOf(name);
  }

  std::size_t OffsetOf(const char (&tag)[5]) const {
    const auto at = std::search(good_.begin(), good_.end(), tag, tag + 4);
    EXPECT_NE(at, good_.end()) << tag;
    return static_cast<std::size_t>(at - good_.begin());
  }
  // Where the video stream's picture header keeps its width (then its height).
  std::size_t StoredWidthOffset() const { return OffsetOf("strf") + 8 + 4; }  // chunk id, size, header size
  // Where the pictures begin, after the container's headers.
  std::size_t PicturesOffset() const { return OffsetOf("movi") + 4; }
  std::vector<std::uint8_t> CutAt(std::size_t size) const { return {good_.begin(), good_.begin() + size}; }

  // Pictures decoded until the reader stops, and how it stopped.
  static std::pair<int, MovieReader::Step> Drain(MovieReader& reader) {
    int pictures = 0;
    for (int guard = 0; guard < 10000; ++guard) {
      const MovieReader::Step step = reader.Next();
      if (step == MovieReader::Step::Video) {
        reader.ConvertVideo();
        ++pictures;
      } else if (step != MovieReader::Step::Audio) {
        return {pictures, step};
      }
    }
    ADD_FAILURE() << "the reader never ended";
    return {pictures, MovieReader::Step::End};
  }

  std::vector<std::uint8_t> good_;
};

TEST_F(MovieBadInput, UnreadableFilesOpenNoMovie) {
  std::vector<std::uint8_t> bigSize = good_;
  const std::size_t at = StoredWidthOffset();
  const std::uint32_t huge = 100000;
  std::memcpy(bigSize.data() + at, &huge, 4);
  std::memcpy(bigSize.data() + at + 4, &huge, 4);
  const std::string text = "this is not a movie at all, only text in a file with a movie's name";

  struct Case {
    const char* what;
    std::string path;
    const char* trace;
  };
  const Case cases[] = {
      {"missing", PathOf("missing.seq"), "cannot open movie"},
      {"a folder", folder_.string(), "cannot open movie"},
      {"empty", Write("empty.seq", {}), "not a movie"},
      {"text", Write("text.seq", {text.begin(), text.end()}), "not a movie"},
      {"cut inside the header", Write("header.seq", CutAt(100)), "not a movie"},
      {"cut before the first picture", Write("first.seq", CutAt(PicturesOffset() + 8)), "no picture"},
      {"a huge stored size", Write("huge.seq", bigSize), "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceCapture traces;
    EXPECT_EQ(OpenMovie(c.path, {}), nullptr);
    EXPECT_NE(traces.All(), "");
    EXPECT_NE(traces.All().find(c.trace), std::string::npos) << traces.All();
  }
}

TEST_F(MovieBadInput, SizesOutsideTheLargestTextureAreRefused) {
  const std::string path = Write("good.seq", good_);
  struct Case {
    int maxSize, width, height;
    bool opens;
  };
  const Case cases[] = {
      {64, 0, 0, true},      {63, 0, 0, false},  // stored 64x48
      {4096, 4096, 2, true}, {4096, 4097, 16, false}, {4096, 16, 5000, false},
      {4096, -2, 16, false}, {4096, 16, -1, false},   {0, 0, 0, false},
      {100, 200, 0, false},  // the missing side follows, the given one is too large
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("largest " + std::to_string(c.maxSize) + ", asked " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    TraceCapture traces;
    MovieOptions options;
    options.maxSize = c.maxSize;
    options.width = c.width;
    options.height = c.height;
    const auto movie = OpenMovie(path, options);
    EXPECT_EQ(movie != nullptr, c.opens) << traces.All();
    if (!c.opens) {
      EXPECT_NE(traces.All().find("refused"), std::string::npos) << traces.All();
    }
  }
}

// Cut off after its first picture, a movie opens and ends early; damaged bytes never crash it.
TEST_F(MovieBadInput, DamagedMoviesEndEarly) {
  {
    const std::size_t half = (PicturesOffset() + good_.size()) / 2;
    auto reader = MovieReader::Open(MemorySource(CutAt(half)), "half", {});
    ASSERT_TRUE(reader);
    const auto [pictures, how] = Drain(*reader);
    EXPECT_GT(pictures, 0);
    EXPECT_LT(pictures, 20);
  }
  std::mt19937 random(7);
  int opened = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TraceCapture traces;  // the decoder's complaints are expected here
    std::vector<std::uint8_t> damaged = good_;
    // Garbage over the pictures and, in some rounds, over the headers too.
    const std::size_t from = round % 3 == 0 ? 0 : PicturesOffset();
    std::uniform_int_distribution<std::size_t> where(from, damaged.size() - 1);
    for (int i = 0; i < 40 + round * 20; ++i) damaged[where(random)] = static_cast<std::uint8_t>(random());
    auto reader = MovieReader::Open(MemorySource(std::move(damaged)), "damaged", {});
    if (!reader) continue;  // refused at the door is fine too
    const auto [pictures, how] = Drain(*reader);
    EXPECT_LE(pictures, 40);
    ++opened;
    reader->SeekToStart();  // rewinding a damaged movie must not crash either
    Drain(*reader);
  }
  EXPECT_GT(opened, 4);  // most damage is to pictures, past the headers
}

// A source that fails while the movie plays (an archive on a vanished disk).
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::vector<std::uint8_t> bytes, std::int64_t failAfter)
      : inner_(MemorySource(std::move(bytes))), failAfter_(failAfter) {}
  int Read(std::uint8_t* into, int size) override {
    if (inner_->Position() >= failAfter_) return -1;
    return inner_->Read(into, static_cast<int>(std::min<std::int64_t>(size, failAfter_ - inner_->Position())));
  }
  bool SeekTo(std::int64_t position) override { return inner_->SeekTo(position); }
  std::int64_t Position() const override { return inner_->Position(); }
  std::int64_t Size() const override { return inner_->Size(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::int64_t failAfter_;
};

TEST_F(MovieBadInput, AReadFailureEndsTheMovieWithATrace) {
  TraceCapture traces;
  const std::size_t failAt = (PicturesOffset() + good_.size()) / 2;
  auto reader = MovieReader::Open(std::make_unique<FailingSource>(good_, failAt), "failing", {});
  ASSERT_TRUE(reader);
  const auto [pictures, how] = Drain(*reader);
  EXPECT_GT(pictures, 0);
  EXPECT_LT(pictures, 20);
  EXPECT_EQ(how, MovieReader::Step::Error);
  EXPECT_NE(traces.All().find("ends early"), std::string::npos) << traces.All();
  EXPECT_EQ(reader->Next(), MovieReader::Step::End);

  EXPECT_EQ(MovieReader::Open(std::make_unique<FailingSource>(good_, 0), "failing at once", {}), nullptr);
}

}  // namespace
}  // namespace platform::media::test
