#pragma once

// The screen-effect request queue. Crafts, weapons and explosions post requests from anywhere in
// the frame (physics reports included, where nothing may be created); the race applies them, oldest
// first, once per frame. The AI kernel owns this queue by name; it lives on its own so the kernel's
// other parts need not be linked to post a request.

#include <cstdint>

#include "Engine/foundation/OvList.h"

class CTuber;

struct AIEvent
{
    int32_t slot = 0;
    int32_t kind = 0;
    float duration = 0.0f;
    CTuber* target = nullptr;  // stored only, never followed
};

class CAIEvents
{
public:
    CAIEvents() = delete;

    static void PostEvent(int32_t slot, int32_t kind, float duration, CTuber* target);
    // The oldest request, taken out of the queue; false when it is empty.
    static bool TakeEvent(AIEvent& out);
    // Drops every request (race start and end: nothing reaches the next race).
    static void ClearEvents();

    static OvList<AIEvent> queue;  // nodes are recycled
};
