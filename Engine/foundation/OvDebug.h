#pragma once

#include <string>
#include <vector>

// The engine's debug trace: printf-style texts about bad input ("MISSING TEXTURE: %s\n" and the
// like). The caller always goes on with an empty or default object; the trace only tells why.
// Traces go to stderr unless a hook is set.
void OvDebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every formatted trace instead of stderr. Returns the hook it replaces (null: stderr).
using OvDebugTraceHook = void (*)(const char* text, void* context);
struct OvDebugTraceSink
{
    OvDebugTraceHook hook = nullptr;
    void* context = nullptr;
};
OvDebugTraceSink OvSetDebugTraceSink(OvDebugTraceSink sink);

// Collects the traces made while it lives (for tests): `OvDebugTraceCapture capture; ...;
// EXPECT_TRUE(capture.Contains("MISSING"))`. Restores the previous sink when it goes.
class OvDebugTraceCapture
{
public:
    OvDebugTraceCapture() : previous(OvSetDebugTraceSink({&Collect, this})) {}
    ~OvDebugTraceCapture() { OvSetDebugTraceSink(previous); }
    OvDebugTraceCapture(const OvDebugTraceCapture&) = delete;
    OvDebugTraceCapture& operator=(const OvDebugTraceCapture&) = delete;

    const std::vector<std::string>& Traces() const { return traces; }
    bool Contains(const std::string& part) const
    {
        for (const std::string& trace : traces)
            if (trace.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Collect(const char* text, void* context)
    {
        static_cast<OvDebugTraceCapture*>(context)->traces.emplace_back(text);
    }

    OvDebugTraceSink previous;
    std::vector<std::string> traces;
};
