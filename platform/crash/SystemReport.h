#pragma once

// The system section of a log file, read from /proc and /etc under a root that tests redirect.

#include "platform/crash/CrashReport.h"

#include <string>

namespace platform::crash {

// `videoCard` is null until the render device exists.
std::string BuildSystemReport(const std::string& root, const VideoCard* videoCard);

}  // namespace platform::crash
