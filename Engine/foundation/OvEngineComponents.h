#pragma once

#include <cstdint>

#include "Engine/foundation/OvMath.h"
#include "Engine/foundation/OvString.h"

class OvAppWindow;

// The components the engine starts, runs every frame and shuts down, each seen only through the
// calls the engine makes of it. The render device and the UI live in libraries above this one,
// so the engine cannot name them; the game hands every component to OvEngine::SetComponents.
// A start-up call that fails writes its text into `lastError` and returns false. Every Shutdown
// must be harmless when the component never started.

struct OvRenderDeviceStart
{
    OvAppWindow* window = nullptr;
    OvString deviceText;  // handed on unchanged; the game passes an empty text
    int32_t width = 800;
    int32_t height = 600;
    int32_t multisampleType = 0;
    int32_t multisampleQuality = 0;
    bool vsync = false;
    int32_t windowMode = 0;  // 0 full screen, 1 windowed (maximised), 2 windowed at the mode's size
    int32_t reflectionQuality = 2;
    bool multithreaded = true;
};

class OvEngineRenderDevice
{
public:
    enum DeviceState : int32_t
    {
        Usable = 0,
        Lost = 1,
        Failed = 2,
    };

    virtual bool Create(const OvRenderDeviceStart& start, OvString& lastError) = 0;
    // Once per frame; a lost device that can be reset is reset here.
    virtual int32_t CheckDeviceLost() = 0;
    virtual void RenderFrame() = 0;
    virtual bool ChangeMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality,
                            bool vsync, int32_t windowMode) = 0;
    // Deletes every render target and releases every shader, mesh, material and texture,
    // persistent ones included.
    virtual void ReleaseResources() = 0;
    virtual void Shutdown() = 0;
    virtual bool IsWindowed() const = 0;
    virtual int32_t BackBufferWidth() const = 0;
    virtual int32_t BackBufferHeight() const = 0;

protected:
    ~OvEngineRenderDevice() = default;
};

class OvEngineAudio
{
public:
    virtual bool Init(OvString& lastError) = 0;
    virtual void Update() = 0;  // voices and the music stream
    virtual void Shutdown() = 0;

protected:
    ~OvEngineAudio() = default;
};

class OvEngineInput
{
public:
    virtual bool Init(bool useJoystick, OvString& lastError) = 0;
    virtual void BeginFrame() = 0;
    virtual void Poll() = 0;  // only in frames that may render (device usable, game in front)
    virtual void Shutdown() = 0;

protected:
    ~OvEngineInput() = default;
};

class OvEnginePhysics
{
public:
    virtual bool Init(const OvVector3& gravity, OvString& lastError) = 0;
    // The step runs on the physics library's own thread from BeginStep to EndStep.
    virtual void BeginStep(float seconds) = 0;
    virtual void EndStep() = 0;  // the step's reports reach the game here
    virtual void Shutdown() = 0;

protected:
    ~OvEnginePhysics() = default;
};

class OvEngineUI
{
public:
    virtual bool Init() = 0;           // the engine ignores the result
    virtual void ProcessEvents() = 0;  // right after the window messages
    virtual void Tick(float frameTime) = 0;
    virtual void OnResize(int32_t width, int32_t height) = 0;
    virtual void Shutdown() = 0;

protected:
    ~OvEngineUI() = default;
};

// The crash log's channel switch: the engine turns it off around each physics call (a crash
// inside the physics library's own work is not reported through the crash log).
class OvEngineCrashLog
{
public:
    virtual void SetChannelEnabled(bool enabled) = 0;

protected:
    ~OvEngineCrashLog() = default;
};

struct OvEngineComponents
{
    OvEngineRenderDevice* renderDevice = nullptr;
    OvEngineAudio* audio = nullptr;
    OvEngineInput* input = nullptr;
    OvEnginePhysics* physics = nullptr;
    OvEngineUI* ui = nullptr;
    OvEngineCrashLog* crashLog = nullptr;  // null: the engine keeps its own flag
};
