/*
 * Keeps the requests in one static first-in, first-out list.
 */
#include "game/race/CAIEvents.h"

OvList<AIEvent> CAIEvents::queue;

void CAIEvents::PostEvent(int32_t slot, int32_t kind, float duration, CTuber* target)
{
    queue.PushBack(AIEvent{slot, kind, duration, target});
}

bool CAIEvents::TakeEvent(AIEvent& out)
{
    if (queue.IsEmpty())
        return false;
    AIEvent& oldest = queue.Front();
    // Copied before Erase, because the reference points into the list's own node.
    out = oldest;
    queue.Erase(oldest);
    return true;
}

void CAIEvents::ClearEvents() { queue.RecycleAll(); }
