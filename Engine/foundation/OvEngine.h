#pragma once

#include <cstdint>

#include "Engine/foundation/OvEngineComponents.h"
#include "Engine/foundation/OvString.h"

class OvAppWindow;

// The engine's start parameters, filled by the game and copied by OvEngine::Init.
struct OvEngineSettings
{
    int32_t windowed = 0;  // 0 full screen, 1 windowed
    int32_t width = 800;
    int32_t height = 600;
    int32_t multisampleType = 0;
    int32_t multisampleQuality = 0;
    uint8_t vsync = 0;
    int32_t reflectionQuality = 2;  // 1 to 4
    uint8_t quitOnDeviceFailure = 1;
    uint8_t multithreadedDevice = 1;
    OvVector3 gravity{0.0f, -9.81f, 0.0f};
};

// The engine's one object: it starts its components in a fixed order, runs one update per frame
// as a fixed list of stages, renders the frame, overlaps each physics step with the rest of the
// frame, and shuts everything down in a fixed order. Game logic enters through the tick callback.
class OvEngine
{
public:
    OvEngine();
    virtual ~OvEngine() = default;
    OvEngine(const OvEngine&) = delete;
    OvEngine& operator=(const OvEngine&) = delete;

    static OvEngine& Get();

    // The components the next Init starts; null entries fall back to the audio device and input
    // of this library, and to stand-ins for the render device and physics (the UI has none:
    // without one its calls are skipped). Only while not initialised.
    void SetComponents(const OvEngineComponents& components);
    const OvEngineComponents& Components() const { return components; }

    bool Init(const OvEngineSettings& settings, OvAppWindow* window, const OvString& deviceText);
    void Tick();
    void Render();
    void Shutdown();

    bool ChangeDisplayMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality,
                           bool vsync, int32_t windowMode);
    // Collects a step in flight (unless physics is paused). Called when a world is destroyed.
    void FinishPhysicsStep();
    // The cursor in back-buffer pixels; (0, 0) while the window has no area (minimised).
    void GetCursorPosition(int32_t& x, int32_t& y) const;

    // Whether the crash log's channel is on: off only for the duration of each physics call.
    static bool CrashLogChannelEnabled() { return crashLogChannelEnabled; }

    uint8_t physicsPaused = 0;
    OvAppWindow* window = nullptr;
    float fixedTick = 0.0625f;
    uint8_t renderAllowed = 0;
    uint8_t stepInFlight = 0;
    uint8_t useFixedTick = 0;
    uint8_t initialised = 0;
    uint8_t shutDown = 0;
    OvEngineSettings settings;
    OvString lastError;
    uint8_t physicsEnabled = 0;
    void (*tickCallback)() = nullptr;

private:
    void StagePreUpdate();
    void StageEndPhysicsUpdate();
    void StageUpdateMainWindow();
    void StageTickCallback();
    void StageTickUI();
    void StageBeginPhysicsUpdate();
    void SetCrashLogChannel(bool enabled);
    void ResolveComponents();

    OvEngineComponents requested;
    OvEngineComponents components;

    static inline bool crashLogChannelEnabled = true;
};
