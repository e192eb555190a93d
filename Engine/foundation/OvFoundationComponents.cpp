/*
 * Passes the engine's audio and input component calls straight on to the shared OvAudioDevice and
 * OvInput objects, so the components hold no state of their own and repeated calls behave as those
 * objects decide.
 */
#include "Engine/foundation/OvFoundationComponents.h"

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvInput.h"

OvAudioComponent& OvAudioComponent::Get()
{
    static OvAudioComponent component;
    return component;
}

bool OvAudioComponent::Init(OvString& lastError)
{
    OvAudioDevice& device = OvAudioDevice::Instance();
    if (device.Init())
        return true;
    // Written on failure only; after a successful start lastError keeps whatever the caller had in
    // it.
    lastError = device.GetLastError();
    return false;
}

void OvAudioComponent::Update()
{
    OvAudioDevice::Instance().Update();
}

void OvAudioComponent::Shutdown()
{
    OvAudioDevice::Instance().Shutdown();
}

OvInputComponent& OvInputComponent::Get()
{
    static OvInputComponent component;
    return component;
}

bool OvInputComponent::Init(bool useJoystick, OvString& lastError)
{
    return OvInput::Get().Init(useJoystick, &lastError);
}

void OvInputComponent::BeginFrame()
{
    OvInput::Get().BeginFrame();
}

void OvInputComponent::Poll()
{
    OvInput::Get().Poll();
}

void OvInputComponent::Shutdown()
{
    OvInput::Get().Shutdown();
}
