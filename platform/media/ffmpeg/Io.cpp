/*
 * Lets libavformat read from a ByteSource and write to an OutputFile through its own buffered
 * AVIOContext. The context holds a plain pointer to the stream and calls back into ReadPacket,
 * WritePacket or Seek, which turn the streams' results into ffmpeg's error codes. The two byte
 * sources, over a file and over memory, follow the same rules for short reads, the end and
 * seeking.
 */
#include "platform/media/ffmpeg/Io.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace platform::media {
namespace {

constexpr int kBufferSize = 64 * 1024;

class FileByteSource final : public ByteSource {
 public:
  FileByteSource(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
  ~FileByteSource() override { std::fclose(file_); }

  int Read(std::uint8_t* into, int size) override {
    if (size <= 0) return 0;
    const std::size_t got = std::fread(into, 1, static_cast<std::size_t>(size), file_);
    // Bytes read before an error are still returned; -1 is given only when nothing was read.
    if (got == 0 && std::ferror(file_)) return -1;
    return static_cast<int>(got);
  }
  bool SeekTo(std::int64_t position) override {
    // The upper bound is checked here because fseeko itself accepts positions past the end of a
    // file.
    return position >= 0 && position <= size_ && fseeko(file_, position, SEEK_SET) == 0;
  }
  std::int64_t Position() const override { return ftello(file_); }
  std::int64_t Size() const override { return size_; }

 private:
  std::FILE* file_;
  std::int64_t size_;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  int Read(std::uint8_t* into, int size) override {
    const std::int64_t left = Size() - position_;
    // Compared in 64 bits, so the narrowing cannot overflow. With 10 bytes, position 8 and size 4
    // it returns 2, and the next call returns 0.
    const int count = static_cast<int>(std::min<std::int64_t>(left, std::max(size, 0)));
    if (count <= 0) return 0;
    std::memcpy(into, bytes_.data() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
  }
  bool SeekTo(std::int64_t position) override {
    if (position < 0 || position > Size()) return false;
    position_ = position;
    return true;
  }
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> FileSource(const std::string& path) {
  struct stat status {};
  // Checked before fopen, since opening a pipe for reading can block until a writer appears.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;  // a folder, a pipe, a device
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  std::int64_t size = -1;
  if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
  // Goes back to the start so that the first Read begins at byte 0; from here on the size is
  // fixed.
  if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<FileByteSource>(file, size);
}

std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemoryByteSource>(std::move(bytes));
}

namespace ffmpeg {
namespace {

int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
  const int got = static_cast<ByteSource*>(opaque)->Read(buffer, size);
  if (got < 0) return AVERROR(EIO);
  // ffmpeg wants the end as AVERROR_EOF, while a ByteSource reports it as 0.
  return got == 0 ? AVERROR_EOF : got;
}

int WritePacket(void* opaque, std::uint8_t* buffer, int size) {
  return static_cast<OutputFile*>(opaque)->Write(buffer, size) ? size : AVERROR(EIO);
}

// ffmpeg's seek: whence is SEEK_SET/CUR/END, or AVSEEK_SIZE to ask for the size.
template <typename Stream>
std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
  auto* stream = static_cast<Stream*>(opaque);
  // AVSEEK_FORCE is a flag that may be combined with whence; left in, it would match none of the
  // cases.
  switch (whence & ~AVSEEK_FORCE) {
    // A size query returns without moving the stream.
    case AVSEEK_SIZE: return stream->Size() >= 0 ? stream->Size() : AVERROR(ENOSYS);
    case SEEK_SET: break;
    case SEEK_CUR: offset += stream->Position(); break;
    // Offsets from the end are normally negative: -128 in a stream of 1000 bytes becomes 872.
    case SEEK_END: offset += stream->Size(); break;
    default: return AVERROR(EINVAL);
  }
  return stream->SeekTo(offset) ? offset : AVERROR(EINVAL);
}

AvioHandle MakeAvio(void* opaque, bool writable, int (*read)(void*, std::uint8_t*, int),
                    int (*write)(void*, std::uint8_t*, int), std::int64_t (*seek)(void*, std::int64_t, int)) {
  // Must come from av_malloc, because libavformat may free or replace this buffer. Once the
  // context exists it holds the buffer, so only a failed allocation frees it here.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return nullptr;
  AVIOContext* io = avio_alloc_context(buffer, kBufferSize, writable ? 1 : 0, opaque, read, write, seek);
  if (!io) av_free(buffer);
  return AvioHandle(io);
}

}  // namespace

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

bool OutputFile::Write(const std::uint8_t* from, int size) {
  const bool ok = std::fwrite(from, 1, static_cast<std::size_t>(size), file_) == static_cast<std::size_t>(size);
  // One failed write is remembered for good, so Close reports it even if later writes succeed.
  failed_ = failed_ || !ok;
  // Seeking back to overwrite earlier bytes must not shrink the size: after 5000 bytes, rewriting
  // bytes 4 to 7 leaves the position at 8 and the size at 5000.
  size_ = std::max(size_, Position());
  return ok;
}

bool OutputFile::SeekTo(std::int64_t position) { return position >= 0 && fseeko(file_, position, SEEK_SET) == 0; }
std::int64_t OutputFile::Position() const { return ftello(file_); }

bool OutputFile::Close() {
  // A repeated Close gives only the remembered write result, as file_ is already null; the
  // destructor relies on the same null to avoid closing twice.
  if (!file_) return !failed_;
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  // Runs even when the flush failed, so the handle is released either way.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed && !failed_;
}

void AvioDeleter::operator()(AVIOContext* io) const {
  if (!io) return;
  // Frees the context's current buffer, which may no longer be the one MakeAvio allocated;
  // avio_context_free leaves it alone, so it has to go first.
  av_freep(&io->buffer);
  avio_context_free(&io);
}

// The source is borrowed, not owned, and must outlive the handle.
AvioHandle MakeReadAvio(ByteSource& source) { return MakeAvio(&source, false, ReadPacket, nullptr, Seek<ByteSource>); }
AvioHandle MakeWriteAvio(OutputFile& file) { return MakeAvio(&file, true, nullptr, WritePacket, Seek<OutputFile>); }

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace ffmpeg
}  // namespace platform::media
