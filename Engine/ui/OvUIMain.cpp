#include "Engine/ui/OvUIMain.h"

#include "Engine/foundation/OvEngine.h"

OvUIMain& OvUIMain::Get()
{
    static OvUIMain manager;
    return manager;
}

bool OvUIMain::Init()
{
    const OvEngineRenderDevice* device = OvEngine::Get().Components().renderDevice;
    OnResize(device->BackBufferWidth(), device->BackBufferHeight());
    queue.clear();
    time = 0.0f;
    initialised = 1;
    return true;
}

void OvUIMain::Shutdown()
{
    initialised = 0;
    queue.clear();
}

void OvUIMain::ProcessEvents()
{
    std::vector<OvUIEvent> events;
    events.swap(queue);
    for (size_t i = 0; i < events.size(); ++i)
    {
        const OvUIEvent& event = events[i];
        // A run of mouse moves counts as its last position, with the wheel of the whole run.
        if (event.kind == OvUIEventKind::MouseMove && i + 1 < events.size() &&
            events[i + 1].kind == OvUIEventKind::MouseMove)
        {
            events[i + 1].wheel += event.wheel;
            continue;
        }
        if (receiver)
            receiver(event, receiverContext);
    }
}

void OvUIMain::Tick(float frameTime)
{
    if (initialised)
        time += frameTime;
}

void OvUIMain::OnResize(int32_t width, int32_t height)
{
    if (width > 0 && height > 0)
    {
        boxWidth = width;
        boxHeight = height;
    }
}

void OvUIMain::Queue(OvUIEventKind kind, int32_t value)
{
    OvUIEvent event;
    event.kind = kind;
    event.value = value;
    queue.push_back(event);
}

void OvUIMain::QueueKeyDown(int32_t value)
{
    Queue(OvUIEventKind::KeyDown, value);
}

void OvUIMain::QueueKeyUp(int32_t value)
{
    Queue(OvUIEventKind::KeyUp, value);
}

void OvUIMain::QueueMouseMove(int32_t x, int32_t y, int32_t wheel)
{
    OvUIEvent event;
    event.kind = OvUIEventKind::MouseMove;
    event.x = x;
    event.y = y;
    event.wheel = wheel;
    queue.push_back(event);
}

void OvUIMain::QueueMouseButtonDown(int32_t button)
{
    if (button >= 0 && button < 8 && (buttonMask & (1u << button)))
        Queue(OvUIEventKind::ButtonDown, button);
}

void OvUIMain::QueueMouseButtonUp(int32_t button)
{
    if (button >= 0 && button < 8 && (buttonMask & (1u << button)))
        Queue(OvUIEventKind::ButtonUp, button);
}

void OvUIMain::QueueDoubleClick()
{
    Queue(OvUIEventKind::DoubleClick, 0);
}

void OvUIMain::QueueWheel(int32_t delta)
{
    OvUIEvent event;
    event.kind = OvUIEventKind::Wheel;
    event.wheel = delta;
    queue.push_back(event);
}

void OvUIMain::SetEventReceiver(void (*newReceiver)(const OvUIEvent& event, void* context), void* context)
{
    receiver = newReceiver;
    receiverContext = context;
}
