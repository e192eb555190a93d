/*
 * Stands in for the engine's render device, audio, input, physics and UI, so that a test can drive
 * the engine and then check which components it called and in what order. RecordingComponents owns
 * one recorder of each kind, all writing to its single EngineCallLog, and All() gives the engine
 * pointers to them. A test sets a recorder's fail flag before start-up, or reads back the
 * arguments a recorder kept, such as the window size or the step length.
 */
#pragma once

// Recording engine components for headless tests of the engine frame: every call lands in one
// log, and each start-up call can be made to fail.

#include <string>
#include <vector>

#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvEngineComponents.h"

struct EngineCallLog
{
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
    // The swap leaves the log empty, so the next Take holds only what came after this one: one
    // Take after start-up and another after a frame give that frame's calls alone.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
};

class RecordingRenderDevice final : public OvEngineRenderDevice
{
public:
    explicit RecordingRenderDevice(EngineCallLog& log) : log(log) {}
    bool Create(const OvRenderDeviceStart& start, OvString& lastError) override
    {
        log.Add("render.Create");
        // Kept even when the call is about to fail, so a test can check what was asked for; this->
        // is needed because the parameter hides the member.
        this->start = start;
        if (fail)
            lastError = "Error: Cannot create DirectX device";
        return !fail;
    }
    int32_t CheckDeviceLost() override
    {
        log.Add("render.CheckDeviceLost");
        // Stays at whatever the test last set; nothing here moves it back to Usable.
        return state;
    }
    void RenderFrame() override { log.Add("render.RenderFrame"); }
    // The new size is what BackBufferWidth and BackBufferHeight report from then on. Create does
    // not touch them, so they read 1024 by 768 until the first mode change.
    bool ChangeMode(int32_t width, int32_t height, int32_t, int32_t, bool, int32_t windowMode) override
    {
        log.Add("render.ChangeMode");
        this->width = width;
        this->height = height;
        this->windowMode = windowMode;
        return true;
    }
    void ReleaseResources() override { log.Add("render.ReleaseResources"); }
    void Shutdown() override { log.Add("render.Shutdown"); }
    // These three queries leave no entry in the log, so expected call lists do not depend on how
    // often the engine asks.
    bool IsWindowed() const override { return windowMode != 0; }
    int32_t BackBufferWidth() const override { return width; }
    int32_t BackBufferHeight() const override { return height; }

    EngineCallLog& log;
    bool fail = false;
    int32_t state = Usable;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t windowMode = 0;
    OvRenderDeviceStart start;
};

class RecordingAudio final : public OvEngineAudio
{
public:
    explicit RecordingAudio(EngineCallLog& log) : log(log) {}
    bool Init(OvString& lastError) override
    {
        log.Add("audio.Init");
        if (fail)
            lastError = "Error: Cannot create OpenAL device";
        return !fail;
    }
    void Update() override { log.Add("audio.Update"); }
    void Shutdown() override { log.Add("audio.Shutdown"); }

    EngineCallLog& log;
    bool fail = false;
};

class RecordingInput final : public OvEngineInput
{
public:
    explicit RecordingInput(EngineCallLog& log) : log(log) {}
    bool Init(bool useJoystick, OvString& lastError) override
    {
        log.Add(useJoystick ? "input.Init(joystick)" : "input.Init");
        if (fail)
            lastError = "Error: Cannot create keyboard device";
        return !fail;
    }
    void BeginFrame() override { log.Add("input.BeginFrame"); }
    void Poll() override { log.Add("input.Poll"); }
    void Shutdown() override { log.Add("input.Shutdown"); }

    EngineCallLog& log;
    bool fail = false;
};

// Physics calls record whether the crash log's channel was on while they ran.
class RecordingPhysics final : public OvEnginePhysics
{
public:
    explicit RecordingPhysics(EngineCallLog& log) : log(log) {}
    bool Init(const OvVector3& gravity, OvString& lastError) override
    {
        log.Add("physics.Init");
        this->gravity = gravity;
        if (fail)
            lastError = "Error: Cannot initialize PhysX engine";
        return !fail;
    }
    void BeginStep(float seconds) override
    {
        log.Add(std::string("physics.BeginStep") + Channel());
        stepSeconds = seconds;
    }
    void EndStep() override { log.Add(std::string("physics.EndStep") + Channel()); }
    void Shutdown() override { log.Add("physics.Shutdown"); }

    // Read at the moment of each step call, so an entry such as "physics.BeginStep[log off]" shows
    // the channel's state during the call and not after the frame.
    static const char* Channel() { return OvEngine::CrashLogChannelEnabled() ? "[log on]" : "[log off]"; }

    EngineCallLog& log;
    bool fail = false;
    OvVector3 gravity{0.0f, -9.81f, 0.0f};
    float stepSeconds = 0.0f;
};

class RecordingUI final : public OvEngineUI
{
public:
    explicit RecordingUI(EngineCallLog& log) : log(log) {}
    bool Init() override
    {
        log.Add("ui.Init");
        return false;  // ignored by the engine
    }
    void ProcessEvents() override { log.Add("ui.ProcessEvents"); }
    void Tick(float) override { log.Add("ui.Tick"); }
    void OnResize(int32_t width, int32_t height) override
    {
        // The size is part of the entry: 800 by 600 is logged as "ui.OnResize(800x600)".
        log.Add("ui.OnResize(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
    void Shutdown() override { log.Add("ui.Shutdown"); }

    EngineCallLog& log;
};

struct RecordingComponents
{
    // Declared first because the recorders below bind references to it: it is constructed before
    // them and destroyed after them. A copy of this struct would still write to the first one's
    // log.
    EngineCallLog log;
    RecordingRenderDevice renderDevice{log};
    RecordingAudio audio{log};
    RecordingInput input{log};
    RecordingPhysics physics{log};
    RecordingUI ui{log};

    // The pointers lead into this object, so it has to outlive the engine's use of them. The last
    // component has no recorder and is passed as null.
    OvEngineComponents All() { return {&renderDevice, &audio, &input, &physics, &ui, nullptr}; }
};
