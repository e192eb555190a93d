#pragma once

#include <array>
#include <cstdint>

#include "Engine/foundation/OvEngineComponents.h"

// The least of each engine component that lets the game run before the real one exists: a render
// device that draws the frame's layers and callbacks but owns no GPU resources, an audio device
// that keeps the mixer's state without a sound device, input over the system layer's devices, and
// a physics scene with no bodies. Each is replaced by its real component through
// OvEngine::SetComponents; nothing else depends on these classes.

class OvStandInRenderDevice final : public OvEngineRenderDevice
{
public:
    bool Create(const OvRenderDeviceStart& start, OvString& lastError) override;
    int32_t CheckDeviceLost() override;
    void RenderFrame() override;
    bool ChangeMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality, bool vsync,
                    int32_t windowMode) override;
    void ReleaseResources() override {}  // it creates no resources
    void Shutdown() override { created = false; }
    bool IsWindowed() const override { return windowMode != 0; }
    int32_t BackBufferWidth() const override { return backBufferWidth; }
    int32_t BackBufferHeight() const override { return backBufferHeight; }

    bool created = false;
    int32_t windowMode = 0;
    int32_t backBufferWidth = 1024;
    int32_t backBufferHeight = 768;
    bool vsync = false;
    int32_t framesRendered = 0;

    // Set by the game, as on the real device.
    bool logosAllowed = false;
    bool renderFrameAtCreation = false;
    bool clearEachFrame = false;
    uint32_t clearColor = 0xFF000000u;
    bool lensFlares = false;
    bool particleSystems = false;
    void (*renderCallback)() = nullptr;
    void (*lostCallback)() = nullptr;
    void (*resetCallback)() = nullptr;
    // The UI's three layers around the game's drawing.
    void (*renderBackLayer)() = nullptr;
    void (*renderMiddleLayer)() = nullptr;
    void (*renderFrontLayer)() = nullptr;
};

class OvStandInAudio final : public OvEngineAudio
{
public:
    bool Init(OvString& lastError) override;
    void Update() override;
    void Shutdown() override;

    void MuteEffects() { ++effectsMuteCount; }
    void UnmuteEffects()
    {
        if (effectsMuteCount > 0)
            --effectsMuteCount;
    }
    void PlayMusic(const OvString& stream, bool loop);
    void StopMusic();
    void PauseMusic() { musicPaused = !musicName.IsEmpty(); }
    void ResumeMusic() { musicPaused = false; }

    bool started = false;
    int32_t effectsMuteCount = 0;
    bool musicPaused = false;
    bool musicLooping = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    OvString musicName;
    int32_t updates = 0;
};

class OvStandInInput final : public OvEngineInput
{
public:
    bool Init(bool useJoystick, OvString& lastError) override;
    void BeginFrame() override;
    void Poll() override;
    void Shutdown() override;

    // A key press taken once: true when the key went down since the last taken press.
    bool ConsumeKeyPress(int32_t keyCode);
    bool IsKeyDown(int32_t keyCode) const { return keyCode > 0 && keyCode < 256 && (keys[keyCode] & 0x80) != 0; }

    bool started = false;
    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> pressesTaken{};  // 1 while a held key's press was consumed
    int32_t mouseDeltaX = 0;
    int32_t mouseDeltaY = 0;
    int32_t joystickX = 32767;
    int32_t joystickY = 32767;
};

class OvStandInPhysics final : public OvEnginePhysics
{
public:
    bool Init(const OvGravity& gravity, OvString& lastError) override;
    void BeginStep(float seconds) override;
    void EndStep() override;
    void Shutdown() override { started = false; }

    bool started = false;
    OvGravity gravity;
    float stepSeconds = 0.0f;
    bool stepping = false;
    double simulatedTime = 0.0;
};

struct OvStandInComponents
{
    static OvStandInComponents& Get();

    OvStandInRenderDevice renderDevice;
    OvStandInAudio audio;
    OvStandInInput input;
    OvStandInPhysics physics;
};
