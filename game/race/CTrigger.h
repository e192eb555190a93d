#pragma once

#include "Engine/world/OvActor.h"

// A trigger volume owned by another actor (a craft, a mine, a projectile, an explosion): the race
// phase hands the trigger's reports to its owner. The owner link is cleared when the trigger is
// killed, so no report reaches an owner that let it go.
class CTrigger : public OvActor
{
public:
    CTrigger();

    void Kill() override;

    OvActor* owner = nullptr;  // not owned
};
