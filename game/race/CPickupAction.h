#pragma once

#include <cstdint>

#include "Engine/foundation/OvTimer.h"

class CTuber;

// One timed ability effect a craft holds (from a pickup, a coin streak, the respawn protection or
// a race cheat). The craft owns its actions, at most one per kind.
class CPickupAction
{
public:
    CPickupAction(int32_t kind, CTuber* owner) : Kind(kind), Owner(owner) {}
    virtual ~CPickupAction() = default;

    // Advances by the frame time; inactive once the duration is used up.
    void Tick()
    {
        Elapsed += OvTimer::Get().frameTimeF;
        if (Elapsed >= Duration)
            Active = false;
    }
    // Runs its whole duration again from now.
    void Restart()
    {
        Elapsed = 0.0f;
        Active = true;
    }

    int32_t Kind = 0;  // TuberAbility
    float Elapsed = 0.0f;
    float Duration = 0.0f;
    bool Active = true;
    CTuber* Owner = nullptr;  // not owned
};
