#pragma once
// ffmpeg's I/O over our own callbacks: a movie is read from a ByteSource and written to a plain
// file, so a name is only ever a label (never a protocol or a path ffmpeg opens by itself) and the
// container is found by its content.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/media/Movie.h"

struct AVIOContext;

namespace platform::media::ffmpeg {

// A file being written; closed by the destructor.
class OutputFile {
 public:
  explicit OutputFile(std::FILE* file) : file_(file) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Write(const std::uint8_t* from, int size);
  bool SeekTo(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const { return size_; }
  // Flushes and closes; false when the data did not all reach the file.
  bool Close();

 private:
  std::FILE* file_;
  std::int64_t size_ = 0;
  bool failed_ = false;
};

// An AVIOContext over a source or file it does not own; freed with its buffer by the deleter.
struct AvioDeleter {
  void operator()(AVIOContext* io) const;
};
using AvioHandle = std::unique_ptr<AVIOContext, AvioDeleter>;
AvioHandle MakeReadAvio(ByteSource& source);
AvioHandle MakeWriteAvio(OutputFile& file);

// A readable text for an ffmpeg error code.
std::string ErrorText(int code);

}  // namespace platform::media::ffmpeg
