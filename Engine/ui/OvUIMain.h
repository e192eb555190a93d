#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvEngineComponents.h"

enum class OvUIEventKind : uint8_t
{
    KeyDown,      // value: keyboard code 0-255, or minus a UTF-16 unit typed in the window
    KeyUp,
    MouseMove,    // x, y in back-buffer pixels, wheel
    ButtonDown,   // value: button 0-7
    ButtonUp,
    DoubleClick,
    Wheel,        // wheel: the window's delta (120 per notch)
};

struct OvUIEvent
{
    OvUIEventKind kind = OvUIEventKind::KeyDown;
    int32_t value = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
};

// The UI manager: it queues the input of a frame (from input polling and from the game window)
// and dispatches it once per frame, and ticks. The widgets, their fades and the three drawing
// layers join with the menus; until then a dispatched event goes to the receiver, when one is set.
class OvUIMain final : public OvEngineUI
{
public:
    static OvUIMain& Get();

    bool Init() override;
    void Shutdown() override;
    // Hands every queued event to the receiver, consecutive mouse moves as one, and empties the
    // queue.
    void ProcessEvents() override;
    void Tick(float frameTime) override;
    void OnResize(int32_t width, int32_t height) override;

    void QueueKeyDown(int32_t value);
    void QueueKeyUp(int32_t value);
    void QueueMouseMove(int32_t x, int32_t y, int32_t wheel);
    // Only for buttons enabled in the button mask (the left button by default).
    void QueueMouseButtonDown(int32_t button);
    void QueueMouseButtonUp(int32_t button);
    void QueueDoubleClick();
    void QueueWheel(int32_t delta);

    bool IsInitialised() const { return initialised != 0; }
    const std::vector<OvUIEvent>& QueuedEvents() const { return queue; }
    void SetEventReceiver(void (*receiver)(const OvUIEvent& event, void* context), void* context);

    uint8_t mouseArrowVisible = 1;
    uint32_t buttonMask = 1;
    // The UI box: the back buffer the layout is fitted to.
    int32_t boxWidth = 1024;
    int32_t boxHeight = 768;
    float time = 0.0f;  // seconds of UI ticks since Init

private:
    void Queue(OvUIEventKind kind, int32_t value);

    uint8_t initialised = 0;
    std::vector<OvUIEvent> queue;
    void (*receiver)(const OvUIEvent& event, void* context) = nullptr;
    void* receiverContext = nullptr;
};
