#pragma once

#include <cstdint>

// The racing craft. For now it holds only the race progress that the race set-up and the lap
// records read; its body, handling, weapons and looks join it with the craft's own code.
class CTuber
{
public:
    int32_t completedLaps = 0;
    float lastLapTime = 0.0f;
    float turboMaximum = 0.0f;      // starts at the ship's turbo amount
    float turboUsedThisLap = 0.0f;  // turbo spent since the lap began
    uint8_t finished = 0;
};
