#include "Engine/foundation/OvRecycled.h"

namespace
{
OvPoolTeardown* teardowns = nullptr;  // zero-initialised: pools may start in static constructors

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
    teardown->next = teardowns;
    teardowns = teardown;
}

void OvDestroyAllPools()
{
    // First every live object of every pool, while all pools are still on: a destructor may
    // delete objects of other pooled classes, or create some (a pool started now joins the walk).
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
