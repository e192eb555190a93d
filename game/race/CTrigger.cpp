/*
 * A killed trigger loses its owner link before the base class's Kill runs.
 */
#include "game/race/CTrigger.h"

CTrigger::CTrigger()
{
    kind = ActorKind::kTrigger;
    modelFlag = 0;
}

void CTrigger::Kill()
{
    owner = nullptr;
    OvActor::Kill();
}
