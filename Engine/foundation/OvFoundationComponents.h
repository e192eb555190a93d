#pragma once

#include "Engine/foundation/OvEngineComponents.h"

// The engine components that live in this library, seen through the engine's component
// interfaces: the audio device (OvAudioDevice) and the input devices (OvInput).

class OvAudioComponent final : public OvEngineAudio
{
public:
    static OvAudioComponent& Get();

    bool Init(OvString& lastError) override;
    void Update() override;
    void Shutdown() override;
};

class OvInputComponent final : public OvEngineInput
{
public:
    static OvInputComponent& Get();

    bool Init(bool useJoystick, OvString& lastError) override;
    void BeginFrame() override;
    void Poll() override;
    void Shutdown() override;
};
