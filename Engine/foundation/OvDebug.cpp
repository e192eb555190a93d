#include "Engine/foundation/OvDebug.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// Traces may come from a loader thread as well as the main thread.
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}
OvDebugTraceSink currentSink;  // zero-initialised: usable from any static constructor
}

OvDebugTraceSink OvSetDebugTraceSink(OvDebugTraceSink sink)
{
    std::lock_guard lock(SinkMutex());
    OvDebugTraceSink previous = currentSink;
    currentSink = sink;
    return previous;
}

void OvDebugTrace(const char* format, ...)
{
    char small[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list copy;
    va_copy(copy, arguments);
    int needed = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);

    std::string large;
    const char* text = small;
    if (needed < 0)
        text = format;  // a broken format still says where it came from
    else if (static_cast<size_t>(needed) >= sizeof small)
    {
        large.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, copy);
        text = large.c_str();
    }
    va_end(copy);

    std::lock_guard lock(SinkMutex());
    if (currentSink.hook)
        currentSink.hook(text, currentSink.context);
    else
        std::fputs(text, stderr);
}
