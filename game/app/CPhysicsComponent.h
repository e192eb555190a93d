#pragma once

#include "Engine/foundation/OvEngineComponents.h"

// The engine's physics component over the physics wrapper's scene (OvPhysics): the game hands it
// to the engine, which cannot name the wrapper's library.
class CPhysicsComponent final : public OvEnginePhysics
{
public:
    static CPhysicsComponent& Get();

    bool Init(const OvVector3& gravity, OvString& lastError) override;
    void BeginStep(float seconds) override;
    void EndStep() override;  // with the frame timer's clock
    void Shutdown() override;
};
