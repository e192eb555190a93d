/*
 * Adapts the static OvPhysics functions to the engine's component interface, keeping no state of
 * its own.
 */
#include "game/app/CPhysicsComponent.h"

#include "Engine/render/OvDebugRenderer.h"

#include "Engine/foundation/OvTimer.h"
#include "Engine/world/physics/OvPhysics.h"

CPhysicsComponent& CPhysicsComponent::Get()
{
    static CPhysicsComponent component;
    return component;
}

bool CPhysicsComponent::Init(const OvVector3& gravity, OvString& lastError)
{
    if (OvPhysics::Init(gravity))
    {
        // Applied only once Init has succeeded, and so again after each new start.
        gDebugRenderer.ApplyVisualizationSettings();
        return true;
    }
    // Written on failure only; success leaves the caller's text as it was.
    lastError = OvPhysics::LastError();
    return false;
}

void CPhysicsComponent::BeginStep(float seconds)
{
    OvPhysics::BeginStep(seconds);
}

void CPhysicsComponent::EndStep()
{
    OvPhysics::EndStep(OvTimer::Get().totalTimeF);
}

void CPhysicsComponent::Shutdown()
{
    OvPhysics::Shutdown();
}
