#pragma once
#include <string>

namespace platform::media::ffmpeg {

// One line to the layer's trace sink (see SetMediaTrace); safe from any thread.
void Trace(const std::string& line);

// Routes ffmpeg's own error messages to the trace; done once, before the first use of ffmpeg.
void RouteLibraryLog();

}  // namespace platform::media::ffmpeg
