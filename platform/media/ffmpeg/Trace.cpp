/*
 * Sends each line of text to one process-wide sink, or to stderr while no sink is set, with a
 * mutex around both setting and using it. Once RouteLibraryLog has run, ffmpeg messages of error
 * level or worse take the same path.
 */
#include "platform/media/ffmpeg/Trace.h"

#include <cstdio>
#include <mutex>

#include "platform/media/Movie.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform::media {
namespace {

std::mutex& TraceMutex() {
  static std::mutex mutex;
  return mutex;
}

TraceSink& CurrentTrace() {
  static TraceSink sink;
  return sink;
}

void LibraryLog(void* object, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &prefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) ffmpeg::Trace("ffmpeg: " + text);
}

}  // namespace

void SetMediaTrace(TraceSink sink) {
  std::lock_guard lock(TraceMutex());
  CurrentTrace() = std::move(sink);
}

namespace ffmpeg {

void Trace(const std::string& line) {
  std::lock_guard lock(TraceMutex());
  if (CurrentTrace()) {
    // The sink runs with the mutex held, so it must not call Trace or SetMediaTrace itself.
    CurrentTrace()(line);
  } else {
    std::fprintf(stderr, "media: %s\n", line.c_str());
  }
}

void RouteLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LibraryLog); });
}

}  // namespace ffmpeg
}  // namespace platform::media
