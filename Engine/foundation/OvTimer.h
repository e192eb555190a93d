#pragma once

#include <cstdint>

// Where the timer reads time and how it waits. The engine uses the system layer's monotonic
// counter; tests hand in a clock of their own so that frame pacing can be checked exactly.
struct OvTimerClock
{
    int64_t (*now)() = nullptr;
    int64_t (*frequency)() = nullptr;
    void (*sleepMilliseconds)(int milliseconds) = nullptr;
};

// One timed stretch of work, for inspection only: nothing in the game reads these figures.
struct OvProfileSection
{
    const char* label;  // kept by pointer: callers pass literals
    uint8_t active;
    int32_t count;
    double total;
    double average;
    double averageWithoutFirst;
    double minimum;
    double maximum;
    double first;
    int64_t beginCount;
    int64_t endCount;
};

// The engine's one clock: the frame time ("dt") and the total time ("now") of the game, a frame
// limiter that sleeps up to a minimum frame time, a clamp for long frames, the frame rate, and
// 1000 numbered profile sections.
class OvTimer
{
public:
    static constexpr int32_t kSectionCount = 1000;

    OvTimer();
    OvTimer(const OvTimer&) = delete;
    OvTimer& operator=(const OvTimer&) = delete;

    // The process-wide timer, usable from static constructors.
    static OvTimer& Get();

    // Replaces the clock and takes its frequency again; an empty clock restores the system's.
    void SetClock(const OvTimerClock& clock);

    void Start();
    void Stop() { running = 0; }
    bool IsRunning() const { return running != 0; }
    // Once per frame: waits for the minimum frame time, then measures and clamps the frame.
    void Tick();

    double Seconds() const;
    int32_t Milliseconds() const;

    void BeginSection(int32_t index, const char* label);
    void EndSection(int32_t index);
    const OvProfileSection& Section(int32_t index) const { return sections[index]; }

    uint8_t running = 0;
    int64_t startCount = 0;
    int64_t previousCount = 0;
    int64_t currentCount = 0;
    int64_t frequency = 1;
    double secondsPerCount = 1.0;
    double totalTime = 0.0;
    double frameTime = 0.0;
    double rawFrameTime = 0.0;
    float totalTimeF = 0.0f;
    float frameTimeF = 0.0f;
    float rawFrameTimeF = 0.0f;
    double fpsTime = 0.0;
    int32_t fpsFrames = 0;
    double fps = 0.0;
    double minFrameTime = 0.0;  // 0 = no limit
    double maxFrameTime = 0.0;  // 0 = no clamp
    // Above 0 every frame counts exactly this long, however long it took (test runs that must
    // repeat); the raw time is still measured.
    double fixedFrameTime = 0.0;

private:
    int64_t Now() const { return clock.now(); }
    void ReadFrequency();

    OvTimerClock clock;
    OvProfileSection sections[kSectionCount];
};

// Brackets a scope with a profile section of the process-wide timer.
class OvProfileScope
{
public:
    OvProfileScope(int32_t index, const char* label) : index(index) { OvTimer::Get().BeginSection(index, label); }
    ~OvProfileScope() { OvTimer::Get().EndSection(index); }
    OvProfileScope(const OvProfileScope&) = delete;
    OvProfileScope& operator=(const OvProfileScope&) = delete;

private:
    int32_t index;
};
