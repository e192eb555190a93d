#include "platform/crash/StackWalker.h"

#include "platform/crash/CrashReport.h"

#define UNW_LOCAL_ONLY
#include <backward.hpp>
#include <cstdio>
#include <libunwind.h>
#include <string>
#include <ucontext.h>

namespace platform::crash {

std::size_t CaptureFrames(void* context, const void* faultAddress, void** frames,
                          std::size_t capacity) {
    if (capacity == 0) return 0;
    std::size_t count = 0;
    unw_cursor_t cursor;
    int flags = UNW_INIT_SIGNAL_FRAME;
#if defined(__x86_64__)
    // libunwind's context on x86-64 is the signal's ucontext; work on a copy.
    ucontext_t copy = *static_cast<ucontext_t*>(context);
    greg_t& ip = copy.uc_mcontext.gregs[REG_RIP];
    greg_t& sp = copy.uc_mcontext.gregs[REG_RSP];
    if (faultAddress && ip == reinterpret_cast<greg_t>(faultAddress)) {
        // The call pushed its return address and jumped nowhere: pop it to stand in the caller.
        frames[count++] = reinterpret_cast<void*>(ip);
        ip = *reinterpret_cast<const greg_t*>(sp);
        sp += sizeof(greg_t);
        flags = 0;
    }
    if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(&copy), flags) != 0)
        return count;
#else
    // Elsewhere walk from here; the handler's own frames come first.
    (void)context;
    (void)faultAddress;
    unw_context_t here;
    unw_getcontext(&here);
    flags = 0;
    if (unw_init_local(&cursor, &here) != 0) return 0;
#endif
    bool exact = flags == UNW_INIT_SIGNAL_FRAME;  // the first pc is the faulting instruction
    do {
        unw_word_t pc = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0) break;
        frames[count++] = reinterpret_cast<void*>(exact ? pc : pc - 1);
        exact = false;
    } while (count < capacity && unw_step(&cursor) > 0);
    return count;
}

void PrepareCaptureFrames() {
    unw_context_t here;
    unw_cursor_t cursor;
    unw_getcontext(&here);
    if (unw_init_local(&cursor, &here) == 0) unw_step(&cursor);
}

void MyStackWalker::OnOutput(const char* line) { CrashLogPrintf("%s", line); }

void MyStackWalker::ShowCallstack(void* const* frames, std::size_t count) {
    backward::TraceResolver resolver;
    char line[2048];
    OnOutput("Call stack:\n");
    for (std::size_t i = 0; i < count; ++i) {
        backward::ResolvedTrace frame = resolver.resolve(backward::ResolvedTrace(backward::Trace(frames[i], i)));
        // libdw names the frame's own function; code inlined into it is listed innermost first,
        // each entry naming the inlined function and the place it was called from.
        const std::string& frameFunction =
            frame.source.function.empty() ? frame.object_function : frame.source.function;
        const std::string& innermost =
            frame.inliners.empty() ? frameFunction : frame.inliners.front().function;
        const char* name = innermost.empty() ? "??" : innermost.c_str();
        if (frame.source.filename.empty()) {
            std::snprintf(line, sizeof(line), "  #%-2zu %p in %s (%s)\n", i, frame.addr, name,
                          frame.object_filename.c_str());
        } else {
            std::snprintf(line, sizeof(line), "  #%-2zu %p in %s at %s:%u (%s)\n", i, frame.addr,
                          name, frame.source.filename.c_str(), frame.source.line,
                          frame.object_filename.c_str());
        }
        OnOutput(line);
        for (std::size_t k = 0; k < frame.inliners.size(); ++k) {
            const backward::ResolvedTrace::SourceLoc& call = frame.inliners[k];
            const std::string& caller =
                k + 1 < frame.inliners.size() ? frame.inliners[k + 1].function : frameFunction;
            std::snprintf(line, sizeof(line), "        inlined at %s:%u in %s\n",
                          call.filename.c_str(), call.line, caller.c_str());
            OnOutput(line);
        }
    }
}

}  // namespace platform::crash
