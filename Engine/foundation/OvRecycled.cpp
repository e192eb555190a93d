#include "Engine/foundation/OvRecycled.h"

namespace
{
// In the order the pools started. Zero-initialised: pools may start in static constructors.
OvPoolTeardown* teardowns = nullptr;
OvPoolTeardown** lastTeardown = &teardowns;

// Constructed before every ordinary static object of the program, so it is destroyed after all of
// them: no static owner can delete a pooled object after its pool was torn down.
struct ExitTeardown
{
    ExitTeardown() {}
    ~ExitTeardown() { OvDestroyAllPools(); }
};
__attribute__((init_priority(101))) ExitTeardown exitTeardown;
}  // namespace

void OvRegisterPoolTeardown(OvPoolTeardown* teardown)
{
    teardown->next = nullptr;
    *lastTeardown = teardown;
    lastTeardown = &teardown->next;
}

void OvDestroyAllPools()
{
    // First every live object of every pool, while all pools are still on, pools in the order
    // they started: an owner's pool usually starts before the pools of the parts its constructor
    // creates, so its destructor still finds those parts alive and deletes them normally. A
    // destructor may also create pooled objects (a pool started now joins the walk).
    for (int pass = 0; pass < 16; ++pass)
    {
        int32_t destroyed = 0;
        for (OvPoolTeardown* t = teardowns; t; t = t->next)
            destroyed += t->destroyLive();
        if (destroyed == 0)
            break;
    }
    for (OvPoolTeardown* t = teardowns; t; t = t->next)
        t->release();
}
