/*
 * Holds small engine helpers that share file-level state without locking: a prefilled random table
 * with its walking index, and a counter for nested keep-loaded scopes.
 */
#include "Engine/foundation/OvEngineUtilities.h"

#include "Engine/foundation/OvRandom.h"
#include "Engine/foundation/OvTimer.h"

namespace
{
int32_t randomTable[kOvRandomTableSize];
uint32_t randomIndex = 0;
int32_t keepLoadedCount = 0;
}  // namespace

void FillRandomTable()
{
    OvSeedRandom(static_cast<uint32_t>(OvTimer::Get().Milliseconds()));
    for (int32_t& value : randomTable)
        value = OvRandom();
    randomIndex = 0;
}

int32_t NextRandom()
{
    randomIndex = (randomIndex + 1) & 0x3FFFFFFFu;
    // Adding the lap number shifts each pass by one entry: index 32768 reads (1 + 32768) & 0x7FFF
    // = 1, not 0.
    return randomTable[((randomIndex >> 15) + randomIndex) & 0x7FFFu];
}

const int32_t* RandomTable()
{
    return randomTable;
}

OvString NameToPath(const OvString& name)
{
    OvString path(name);
    for (int32_t i = 0; i < path.Length(); ++i)
        if (path[i] == '.')
            path.Data()[i] = '\\';
    return path;
}

OvVector3& ApproachPoint(OvVector3& point, const OvVector3& target, float constantSpeed, float proportionalFactor,
                         float dt)
{
    if (dt <= 0.001f)
        return point;
    OvVector3 difference = target - point;
    float distance = OvLength(difference);
    if (distance < 0.001f)
        return point = target;
    // Distance 10, speed 5, factor 1 and dt 0.1 give (10 + 5) / 10 * 0.1 = 0.15, a move of 1.5.
    point += difference * ((distance * proportionalFactor + constantSpeed) / distance * dt);
    return point;
}

void BeginKeepLoaded()
{
    ++keepLoadedCount;
}

void EndKeepLoaded()
{
    --keepLoadedCount;
}

bool IsKeepLoaded()
{
    return keepLoadedCount > 0;
}
