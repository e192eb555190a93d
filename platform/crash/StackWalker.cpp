#include "platform/crash/StackWalker.h"

#include "platform/crash/CrashReport.h"

#define UNW_LOCAL_ONLY
#include <backward.hpp>
#include <cstdio>
#include <dlfcn.h>
#include <execinfo.h>
#include <type_traits>
#include <libunwind.h>
#include <string>
#include <ucontext.h>

namespace platform::crash {
namespace {

#define KORV_SYMBOL_TEXT(name) #name
#define KORV_SYMBOL_NAME(name) KORV_SYMBOL_TEXT(name)

// libunwind's shared library also exports the C++ runtime's unwinding entry points; linked, it
// would take over every exception the program throws (its static archive is not position
// independent). So it is opened privately and only its walking functions are looked up.
struct LibUnwind {
    decltype(&unw_init_local2) initLocal2 = nullptr;
    decltype(&unw_step) step = nullptr;
    decltype(&unw_get_reg) getReg = nullptr;

    bool Ready() const { return initLocal2 && step && getReg; }
};

LibUnwind LoadLibUnwind() {
    LibUnwind functions;
    void* library = ::dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!library) return functions;
    auto find = [library](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    };
    find(functions.initLocal2, KORV_SYMBOL_NAME(unw_init_local2));
    find(functions.step, KORV_SYMBOL_NAME(unw_step));
    find(functions.getReg, KORV_SYMBOL_NAME(unw_get_reg));
    return functions;
}

// Loaded before any crash (PrepareCaptureFrames), never inside the handler.
const LibUnwind& Unwinder() {
    static const LibUnwind functions = LoadLibUnwind();
    return functions;
}

// Without libunwind: glibc's walk from inside the handler, cut at the faulting pc when found.
std::size_t CaptureFramesFromHere(const void* pc, void** frames, std::size_t capacity) {
    constexpr int kHandlerFrames = 16;
    void* walked[64 + kHandlerFrames];
    int count = ::backtrace(walked, 64 + kHandlerFrames);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (walked[i] == pc) {
            first = i;
            break;
        }
    }
    std::size_t taken = 0;
    for (int i = first; i < count && taken < capacity; ++i) frames[taken++] = walked[i];
    return taken;
}

}  // namespace

std::size_t CaptureFrames(void* context, const siginfo_t* info, void** frames,
                          std::size_t capacity) {
    if (capacity == 0) return 0;
    const LibUnwind& unwind = Unwinder();
    std::size_t count = 0;
    unw_cursor_t cursor;
    int flags = UNW_INIT_SIGNAL_FRAME;
#if defined(__x86_64__)
    // libunwind's context on x86-64 is the signal's ucontext; work on a copy.
    ucontext_t copy = *static_cast<ucontext_t*>(context);
    greg_t& ip = copy.uc_mcontext.gregs[REG_RIP];
    greg_t& sp = copy.uc_mcontext.gregs[REG_RSP];
    if (!unwind.Ready()) return CaptureFramesFromHere(reinterpret_cast<void*>(ip), frames, capacity);
    // SIGILL and SIGFPE report the pc itself as their address; only a memory fault at the pc
    // means the pc is not code.
    bool memoryFault = info && info->si_code > 0 &&
                       (info->si_signo == SIGSEGV || info->si_signo == SIGBUS);
    if (memoryFault && ip == reinterpret_cast<greg_t>(info->si_addr)) {
        // The call pushed its return address and jumped nowhere: pop it to stand in the caller.
        frames[count++] = reinterpret_cast<void*>(ip);
        ip = *reinterpret_cast<const greg_t*>(sp);
        sp += sizeof(greg_t);
        flags = 0;
    }
    if (unwind.initLocal2(&cursor, reinterpret_cast<unw_context_t*>(&copy), flags) != 0)
        return count;
#else
    // Elsewhere libunwind's context is not the signal's: glibc's walk from here.
    (void)info;
    (void)flags;
    (void)unwind;
    return CaptureFramesFromHere(nullptr, frames, capacity);
#endif
#if defined(__x86_64__)
    bool exact = flags == UNW_INIT_SIGNAL_FRAME;  // the first pc is the faulting instruction
    do {
        unw_word_t pc = 0;
        if (unwind.getReg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0) break;
        frames[count++] = reinterpret_cast<void*>(exact ? pc : pc - 1);
        exact = false;
    } while (count < capacity && unwind.step(&cursor) > 0);
    return count;
#endif
}

void PrepareCaptureFrames() {
    const LibUnwind& unwind = Unwinder();
#if defined(__x86_64__)
    if (unwind.Ready()) {
        // The first walk sets up libunwind's caches; its context is a ucontext here.
        ucontext_t here;
        unw_cursor_t cursor;
        if (::getcontext(&here) == 0 &&
            unwind.initLocal2(&cursor, reinterpret_cast<unw_context_t*>(&here), 0) == 0)
            unwind.step(&cursor);
        return;
    }
#endif
    (void)unwind;
    // glibc loads its unwinder on first use: not something to do inside a handler.
    void* frame[1];
    ::backtrace(frame, 1);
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
