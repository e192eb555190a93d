#pragma once

// The faulting thread's stack: raw frame addresses walked by libunwind from the signal's context
// (no heap, safe while the heap is broken), then symbolised through backward-cpp and libdw, each
// line going to the walker's output.

#include <csignal>
#include <cstddef>

namespace platform::crash {

// Fills `frames` with the faulting instruction and the return addresses (minus one, so each
// names its call) outwards from the signal's `context`. When a memory fault's address is the pc
// (a call through a bad pointer) the walk goes on from the caller. Returns the number of frames.
std::size_t CaptureFrames(void* context, const siginfo_t* info, void** frames,
                          std::size_t capacity);
// Runs the unwinder once outside a crash, so its first use in the handler finds it ready.
void PrepareCaptureFrames();

class MyStackWalker {
public:
    virtual ~MyStackWalker() = default;
    // Resolves each frame to function, file and line; allocates, so it runs after the raw frames
    // are on disk.
    void ShowCallstack(void* const* frames, std::size_t count);

protected:
    // Every line goes to the crash channel, which mirrors it to stderr for the debugger.
    virtual void OnOutput(const char* line);
};

}  // namespace platform::crash
