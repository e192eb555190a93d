/*
 * Measures game time frame by frame from a replaceable counter. Start zeroes the totals; each Tick
 * then waits out the minimum frame time, turns the counts since the previous Tick into seconds and
 * feeds the totals and the frame rate. SetClock and Start both refresh the count-to-seconds factor
 * that later measurements use. Profile sections share that counter and factor but work whether or
 * not the timer is running.
 */
#include "Engine/foundation/OvTimer.h"

#include "Engine/foundation/OvString.h"
#include "platform/system/System.h"

namespace
{
int64_t SystemNow() { return platform::system::CounterNow(); }
int64_t SystemFrequency() { return platform::system::CounterFrequency(); }
void SystemSleep(int milliseconds) { platform::system::SleepMilliseconds(milliseconds); }

constexpr OvTimerClock kSystemClock{&SystemNow, &SystemFrequency, &SystemSleep};

void ClearSection(OvProfileSection& section)
{
    section = OvProfileSection{};
    section.label = OvStringDetail::emptyText;
    // A huge starting minimum, so that the first measured stretch replaces it.
    section.minimum = 1e10;
}
}  // namespace

OvTimer::OvTimer()
{
    for (OvProfileSection& section : sections)
        ClearSection(section);
    SetClock(kSystemClock);
}

OvTimer& OvTimer::Get()
{
    static OvTimer timer;
    return timer;
}

void OvTimer::SetClock(const OvTimerClock& replacement)
{
    // A clock missing any one of its three functions is replaced whole, so the calls elsewhere
    // need no null test.
    clock = replacement.now && replacement.frequency && replacement.sleepMilliseconds ? replacement : kSystemClock;
    ReadFrequency();
}

void OvTimer::ReadFrequency()
{
    frequency = clock.frequency();
    // Keeps the division below defined when the counter reports no usable frequency.
    if (frequency <= 0)
        frequency = 1;
    secondsPerCount = 1.0 / static_cast<double>(frequency);
}

void OvTimer::Start()
{
    if (running)
        return;
    ReadFrequency();  // the system layer's backend may have changed since the last start
    startCount = previousCount = currentCount = Now();
    totalTime = frameTime = rawFrameTime = 0.0;
    totalTimeF = frameTimeF = rawFrameTimeF = 0.0f;
    fpsTime = 0.0;
    fpsFrames = 0;
    fps = 0.0;
    running = 1;
}

void OvTimer::Tick()
{
    if (!running)
        return;
    // The negative value marks that nothing is measured yet, which is how the first pass skips the
    // sleep.
    frameTime = -1.0;
    rawFrameTime = 0.0;
    // Sleep the remaining time, scaled so that it rather falls short, and measure again until
    // the minimum has passed; the first measurement never sleeps.
    do
    {
        if (frameTime >= 0.0)
        {
            // With a minimum of 0.016 s and 0.010 s gone, 0.006 * 999.9 gives 5.9994, cut to 5 ms;
            // a remainder below 1 ms still sleeps 1.
            int milliseconds = static_cast<int>((minFrameTime - frameTime) * 999.9);
            clock.sleepMilliseconds(milliseconds < 1 ? 1 : milliseconds);
        }
        currentCount = Now();
        frameTime = static_cast<double>(currentCount - previousCount) * secondsPerCount;
    } while (frameTime < minFrameTime);

    rawFrameTime = frameTime;
    // A fixed frame time wins over the clamp. Either one changes game time only, so totalTime can
    // drift from Seconds(), which reads the counter.
    if (fixedFrameTime > 0.0)
        frameTime = fixedFrameTime;
    else if (maxFrameTime > 0.0 && frameTime > maxFrameTime)
        frameTime = maxFrameTime;

    totalTime += frameTime;
    fpsFrames += 1;
    previousCount = currentCount;
    totalTimeF = static_cast<float>(totalTime);
    frameTimeF = static_cast<float>(frameTime);
    rawFrameTimeF = static_cast<float>(rawFrameTime);

    fpsTime += frameTime;
    if (fpsTime > 0.0)
        fps = fpsFrames / fpsTime;
    // At a steady 50 frames per second the window restarts as 1 frame in 0.02 s, which still reads
    // 50.
    if (fpsTime >= 1.0)
    {
        // Restart the window with one average frame so the rate does not jump.
        fpsTime = 1.0 / fps;
        fpsFrames = 1;
    }
}

double OvTimer::Seconds() const
{
    return static_cast<double>(Now() - startCount) * secondsPerCount;
}

int32_t OvTimer::Milliseconds() const
{
    return static_cast<int32_t>(static_cast<double>(Now() - startCount) * secondsPerCount * 1000.0);
}

void OvTimer::BeginSection(int32_t index, const char* label)
{
    if (index < 0 || index >= kSectionCount)
        return;
    OvProfileSection& section = sections[index];
    if (section.active)
        return;  // nested use of one index measures the outermost stretch
    section.beginCount = Now();
    section.label = label;
    section.active = 1;
}

void OvTimer::EndSection(int32_t index)
{
    if (index < 0 || index >= kSectionCount)
        return;
    OvProfileSection& section = sections[index];
    if (!section.active)
        return;
    section.endCount = Now();
    double t = static_cast<double>(section.endCount - section.beginCount) * secondsPerCount;
    section.count += 1;
    section.total += t;
    section.average = section.total / section.count;
    if (t > section.maximum)
        section.maximum = t;
    if (t < section.minimum)
        section.minimum = t;
    // Times of 5, 1 and 3 average 3, but (9 - 5) / 2 = 2 without the first.
    if (section.count == 1)
        section.first = t;
    else
        section.averageWithoutFirst = (section.total - section.first) / (section.count - 1);
    section.active = 0;
}
