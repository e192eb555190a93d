#pragma once

#include "Engine/foundation/OvRecycled.h"
#include "Engine/world/OvActor.h"

// A trigger volume owned by another actor (a craft, a mine, a projectile, an explosion): the race
// phase hands the trigger's reports to its owner. The owner link is cleared when the trigger is
// killed, so no report reaches an owner that let it go. Triggers come and go with every mine and
// projectile, so they are pooled.
class CTrigger : public OvRecycled<CTrigger, OvActor>
{
public:
    CTrigger();

    void Kill() override;

    OvActor* owner = nullptr;  // not owned
};
