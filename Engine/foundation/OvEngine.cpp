#include "Engine/foundation/OvEngine.h"

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvFoundationComponents.h"
#include "Engine/foundation/OvStandInComponents.h"
#include "Engine/foundation/OvTimer.h"
#include "platform/system/System.h"

OvEngine::OvEngine()
{
    useFixedTick = *OvConfig::GetInt("debug.Debugging.FixedTick", 0) == 1 ? 1 : 0;
    ResolveComponents();
}

OvEngine& OvEngine::Get()
{
    static OvEngine engine;
    return engine;
}

void OvEngine::SetComponents(const OvEngineComponents& wanted)
{
    if (initialised)
        return;
    requested = wanted;
    ResolveComponents();
}

void OvEngine::ResolveComponents()
{
    components = requested;
    OvStandInComponents& standIns = OvStandInComponents::Get();
    if (!components.renderDevice)
        components.renderDevice = &standIns.renderDevice;
    if (!components.audio)
        components.audio = &OvAudioComponent::Get();
    if (!components.input)
        components.input = &OvInputComponent::Get();
    if (!components.physics)
        components.physics = &standIns.physics;
}

bool OvEngine::Init(const OvEngineSettings& startSettings, OvAppWindow* gameWindow, const OvString& deviceText)
{
    if (initialised)
        return true;
    initialised = 1;
    shutDown = 0;
    settings = startSettings;
    window = gameWindow;
    lastError = OvString();

    OvTimer::Get().Start();

    OvRenderDeviceStart start;
    start.window = window;
    start.deviceText = deviceText;
    start.width = settings.width;
    start.height = settings.height;
    start.multisampleType = settings.multisampleType;
    start.multisampleQuality = settings.multisampleQuality;
    start.vsync = settings.vsync != 0;
    start.windowMode = settings.windowed;
    start.reflectionQuality = settings.reflectionQuality;
    start.multithreaded = settings.multithreadedDevice != 0;
    if (!components.renderDevice->Create(start, lastError))
        return false;
    if (!components.audio->Init(lastError))
        return false;
    if (!components.input->Init(true, lastError))
        return false;
    if (!components.physics->Init(settings.gravity, lastError))
        return false;
    if (components.ui)
        components.ui->Init();
    return true;
}

void OvEngine::Tick()
{
    if (shutDown)
        return;
    OvTimer& timer = OvTimer::Get();
    {
        OvProfileScope section(51, "PreUpdate");
        StagePreUpdate();
    }
    {
        OvProfileScope section(52, "EndPhysicsUpdate");
        StageEndPhysicsUpdate();
    }
    {
        OvProfileScope section(53, "Update MainWindow");
        StageUpdateMainWindow();
    }
    {
        OvProfileScope section(54, "TickCallback");
        StageTickCallback();
    }
    {
        OvProfileScope section(55, "Tick OvUIMain");
        StageTickUI();
    }
    timer.Tick();
    {
        OvProfileScope section(56, "BeginPhysicsUpdate");
        StageBeginPhysicsUpdate();
    }
}

void OvEngine::StagePreUpdate()
{
    int32_t state = components.renderDevice->CheckDeviceLost();
    if (state == OvEngineRenderDevice::Failed && settings.quitOnDeviceFailure && window)
        window->MarkDead();  // the main loop ends after this frame
    components.input->BeginFrame();
    renderAllowed = state == OvEngineRenderDevice::Usable && OvAppWindow::IsApplicationForeground() ? 1 : 0;
    if (renderAllowed)
        components.input->Poll();
    components.audio->Update();
}

void OvEngine::StageEndPhysicsUpdate()
{
    if (physicsPaused || !stepInFlight)
        return;
    SetCrashLogChannel(false);
    components.physics->EndStep();
    SetCrashLogChannel(true);
    stepInFlight = 0;
}

void OvEngine::StageUpdateMainWindow()
{
    if (window)
        while (window->PumpMessages())
        {
        }
    if (components.ui)
        components.ui->ProcessEvents();
}

void OvEngine::StageTickCallback()
{
    if (tickCallback)
        tickCallback();
}

void OvEngine::StageTickUI()
{
    if (components.ui)
        components.ui->Tick(OvTimer::Get().frameTimeF);
}

void OvEngine::StageBeginPhysicsUpdate()
{
    if (physicsPaused || stepInFlight || !physicsEnabled)
        return;
    SetCrashLogChannel(false);
    components.physics->BeginStep(useFixedTick ? fixedTick : OvTimer::Get().frameTimeF);
    SetCrashLogChannel(true);
    stepInFlight = 1;
}

void OvEngine::Render()
{
    if (shutDown || !renderAllowed)
        return;
    components.renderDevice->RenderFrame();
}

void OvEngine::Shutdown()
{
    if (shutDown)
        return;
    shutDown = 1;
    initialised = 0;
    components.renderDevice->ReleaseResources();
    FinishPhysicsStep();
    if (stepInFlight)
    {
        // Paused with a step still running: the scene must not be torn down under the physics
        // library's own thread, so the step is collected whatever the pause says.
        SetCrashLogChannel(false);
        components.physics->EndStep();
        SetCrashLogChannel(true);
        stepInFlight = 0;
    }
    components.physics->Shutdown();
    components.audio->Shutdown();
    components.renderDevice->Shutdown();
    components.input->Shutdown();
    OvTimer::Get().Stop();
    if (components.ui)
        components.ui->Shutdown();
}

bool OvEngine::ChangeDisplayMode(int32_t width, int32_t height, int32_t multisampleType, int32_t multisampleQuality,
                                 bool vsync, int32_t windowMode)
{
    bool changed = components.renderDevice->ChangeMode(width, height, multisampleType, multisampleQuality, vsync,
                                                       windowMode);
    if (components.ui)
        components.ui->OnResize(components.renderDevice->BackBufferWidth(), components.renderDevice->BackBufferHeight());
    if (windowMode == 1)
        platform::system::MaximiseWindow();
    return changed;
}

void OvEngine::FinishPhysicsStep()
{
    StageEndPhysicsUpdate();
}

void OvEngine::GetCursorPosition(int32_t& x, int32_t& y) const
{
    int clientX = 0;
    int clientY = 0;
    platform::system::GetCursorPosition(clientX, clientY);
    platform::system::Size size = platform::system::GetWindowSize();
    if (size.width <= 0 || size.height <= 0)
    {
        x = y = 0;  // minimised: no area to scale by
        return;
    }
    // The product first, then a truncating division, in 64 bits so large screens cannot overflow.
    x = static_cast<int32_t>(int64_t{components.renderDevice->BackBufferWidth()} * clientX / size.width);
    y = static_cast<int32_t>(int64_t{components.renderDevice->BackBufferHeight()} * clientY / size.height);
}

void OvEngine::SetCrashLogChannel(bool enabled)
{
    crashLogChannelEnabled = enabled;
    if (components.crashLog)
        components.crashLog->SetChannelEnabled(enabled);
}
