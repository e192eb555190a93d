#include "Engine/foundation/OvEngine.h"

#include <gtest/gtest.h>

#include "Engine/foundation/OvAppWindow.h"
#include "Engine/foundation/OvTimer.h"
#include "platform/system/System.h"
#include "tests/Engine/foundation/EngineTestSupport.h"

namespace sys = platform::system;

namespace
{
using Calls = std::vector<std::string>;

EngineCallLog* windowLog = nullptr;

class LoggingWindow final : public OvAppWindow
{
protected:
    void OnKeyDown(int32_t keyCode, char16_t) override { windowLog->Add("window.KeyDown"); }
};

void TickCallback()
{
    windowLog->Add("tickCallback");
}

class OvEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        windowLog = &parts.log;
        engine.SetComponents(parts.All());
        ASSERT_TRUE(window.Create("Test", "Test", 102, 640, 480, true, false, true, false, false, false));
    }
    void TearDown() override
    {
        engine.Shutdown();
        window.Destroy();
        windowLog = nullptr;
    }

    bool Start()
    {
        OvEngineSettings settings;
        settings.width = 640;
        settings.height = 480;
        return engine.Init(settings, &window, "");
    }

    RecordingComponents parts;
    OvEngine engine;
    LoggingWindow window;
};

TEST_F(OvEngineTest, InitAndShutdownRunTheirOrdersOnce)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(parts.log.Take(), (Calls{"render.Create", "audio.Init", "input.Init(joystick)", "physics.Init", "ui.Init"}));
    EXPECT_TRUE(OvTimer::Get().IsRunning());
    EXPECT_EQ(parts.renderDevice.start.window, &window);
    EXPECT_EQ(parts.renderDevice.start.width, 640);
    EXPECT_FLOAT_EQ(parts.physics.gravity.y, -9.81f);

    EXPECT_TRUE(Start());  // already running: nothing starts again
    EXPECT_TRUE(parts.log.Take().empty());

    engine.Shutdown();
    EXPECT_EQ(parts.log.Take(), (Calls{"render.ReleaseResources", "physics.Shutdown", "audio.Shutdown",
                                        "render.Shutdown", "input.Shutdown", "ui.Shutdown"}));
    EXPECT_FALSE(OvTimer::Get().IsRunning());
    engine.Shutdown();
    EXPECT_TRUE(parts.log.Take().empty());
    engine.Tick();
    engine.Render();
    EXPECT_TRUE(parts.log.Take().empty());  // nothing runs once shut down
}

TEST_F(OvEngineTest, FirstFailingComponentStopsStartUpWithItsText)
{
    struct Case
    {
        bool* fail;
        const char* text;
        size_t callsMade;
    };
    const Case cases[] = {
        {&parts.renderDevice.fail, "Error: Cannot create DirectX device", 1},
        {&parts.audio.fail, "Error: Cannot create OpenAL device", 2},
        {&parts.input.fail, "Error: Cannot create keyboard device", 3},
        {&parts.physics.fail, "Error: Cannot initialize PhysX engine", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        *c.fail = true;
        EXPECT_FALSE(Start());
        EXPECT_EQ(engine.lastError, OvString(c.text));
        EXPECT_EQ(parts.log.Take().size(), c.callsMade);
        EXPECT_TRUE(engine.initialised);
        // A failed start is always followed by a full shut-down, which clears the text next time.
        engine.Shutdown();
        parts.log.Take();
        *c.fail = false;
    }
    EXPECT_TRUE(Start());
    EXPECT_TRUE(engine.lastError.IsEmpty());
}

TEST_F(OvEngineTest, TickRunsItsStagesInOrderWithTheCrashLogOffAroundPhysics)
{
    ASSERT_TRUE(Start());
    engine.tickCallback = &TickCallback;
    engine.physicsEnabled = 1;
    parts.log.Take();
    sys::scripted::PressKey(30, u'a');
    int32_t countsBefore[7];
    for (int index = 51; index <= 56; ++index)
        countsBefore[index - 50] = OvTimer::Get().Section(index).count;

    engine.Tick();
    EXPECT_EQ(parts.log.Take(), (Calls{"render.CheckDeviceLost", "input.BeginFrame", "input.Poll", "audio.Update",
                                        "window.KeyDown", "ui.ProcessEvents", "tickCallback", "ui.Tick",
                                        "physics.BeginStep[log off]"}));
    EXPECT_TRUE(engine.stepInFlight);
    EXPECT_TRUE(OvEngine::CrashLogChannelEnabled());

    engine.Tick();  // the step started last frame is collected before the window and the game
    EXPECT_EQ(parts.log.Take(), (Calls{"render.CheckDeviceLost", "input.BeginFrame", "input.Poll", "audio.Update",
                                        "physics.EndStep[log off]", "ui.ProcessEvents", "tickCallback", "ui.Tick",
                                        "physics.BeginStep[log off]"}));
    engine.Render();
    EXPECT_EQ(parts.log.Take(), (Calls{"render.RenderFrame"}));
    for (int index = 51; index <= 56; ++index)
        EXPECT_EQ(OvTimer::Get().Section(index).count - countsBefore[index - 50], 2) << index;
    EXPECT_STREQ(OvTimer::Get().Section(53).label, "Update MainWindow");
}

bool Has(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(OvEngineTest, StepGating)
{
    ASSERT_TRUE(Start());
    parts.log.Take();
    engine.Tick();
    EXPECT_FALSE(Has(parts.log.Take(), "physics.BeginStep[log off]"));  // physics not enabled

    engine.physicsEnabled = 1;
    engine.Tick();
    EXPECT_TRUE(Has(parts.log.Take(), "physics.BeginStep[log off]"));

    engine.physicsPaused = 1;  // paused with a step in flight: neither collected nor restarted
    engine.Tick();
    engine.FinishPhysicsStep();
    Calls paused = parts.log.Take();
    EXPECT_FALSE(Has(paused, "physics.EndStep[log off]"));
    EXPECT_FALSE(Has(paused, "physics.BeginStep[log off]"));
    EXPECT_TRUE(engine.stepInFlight);

    engine.physicsPaused = 0;
    engine.FinishPhysicsStep();
    EXPECT_EQ(parts.log.Take(), (Calls{"physics.EndStep[log off]"}));
    EXPECT_FALSE(engine.stepInFlight);
    engine.FinishPhysicsStep();
    EXPECT_TRUE(parts.log.Take().empty());

    engine.Tick();  // a step started at the end of the tick is collected by the shut-down
    parts.log.Take();
    engine.Shutdown();
    EXPECT_EQ(parts.log.Take(), (Calls{"render.ReleaseResources", "physics.EndStep[log off]", "physics.Shutdown",
                                        "audio.Shutdown", "render.Shutdown", "input.Shutdown", "ui.Shutdown"}));
}

TEST_F(OvEngineTest, ShutDownCollectsAStepLeftInFlightUnderPause)
{
    ASSERT_TRUE(Start());
    engine.physicsEnabled = 1;
    engine.Tick();
    engine.physicsPaused = 1;
    parts.log.Take();
    engine.Shutdown();
    Calls calls = parts.log.Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "physics.EndStep[log off]");
    EXPECT_EQ(calls[2], "physics.Shutdown");
    EXPECT_FALSE(engine.stepInFlight);
}

TEST_F(OvEngineTest, FixedTickReplacesTheFrameTime)
{
    ASSERT_TRUE(Start());
    engine.physicsEnabled = 1;
    engine.useFixedTick = 1;
    engine.Tick();
    EXPECT_FLOAT_EQ(parts.physics.stepSeconds, 0.0625f);
}

TEST_F(OvEngineTest, BackgroundFramesRunTheGameButNeitherPollNorRender)
{
    ASSERT_TRUE(Start());
    engine.tickCallback = &TickCallback;
    engine.physicsEnabled = 1;
    sys::scripted::SetFocus(false);
    engine.Tick();  // the focus change arrives in this frame's messages
    parts.log.Take();
    engine.Tick();
    engine.Render();
    Calls calls = parts.log.Take();
    EXPECT_FALSE(Has(calls, "input.Poll"));
    EXPECT_FALSE(Has(calls, "render.RenderFrame"));
    EXPECT_TRUE(Has(calls, "tickCallback"));
    EXPECT_TRUE(Has(calls, "ui.Tick"));
    EXPECT_TRUE(Has(calls, "physics.EndStep[log off]"));
}

TEST_F(OvEngineTest, LostDeviceSkipsRenderingAndFailedDeviceEndsTheLoop)
{
    ASSERT_TRUE(Start());
    parts.renderDevice.state = OvEngineRenderDevice::Lost;
    engine.Tick();
    engine.Render();
    EXPECT_FALSE(Has(parts.log.Take(), "render.RenderFrame"));
    EXPECT_TRUE(window.IsAlive());

    parts.renderDevice.state = OvEngineRenderDevice::Failed;
    engine.settings.quitOnDeviceFailure = 0;
    engine.Tick();
    EXPECT_TRUE(window.IsAlive());
    engine.settings.quitOnDeviceFailure = 1;
    engine.Tick();
    EXPECT_FALSE(window.IsAlive());
}

TEST_F(OvEngineTest, ChangeDisplayModeResizesTheUIAndMaximisesWindowedMode)
{
    ASSERT_TRUE(Start());
    parts.log.Take();
    EXPECT_TRUE(engine.ChangeDisplayMode(1280, 720, 0, 0, false, 1));
    EXPECT_EQ(parts.log.Take(), (Calls{"render.ChangeMode", "ui.OnResize(1280x720)"}));
    EXPECT_TRUE(sys::scripted::Window().maximised);
}

TEST_F(OvEngineTest, CursorPositionIsScaledToTheBackBuffer)
{
    ASSERT_TRUE(Start());
    sys::Event move;
    move.kind = sys::EventKind::MouseMove;
    move.x = 320;
    move.y = 479;
    sys::scripted::QueueEvent(move);
    window.PumpMessages();
    int32_t x = -1, y = -1;
    engine.GetCursorPosition(x, y);
    EXPECT_EQ(x, 512);  // 1024 x 320 / 640
    EXPECT_EQ(y, 766);  // 768 x 479 / 480, truncated

    window.Destroy();  // no window area: a fixed answer instead of a division by zero
    engine.GetCursorPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}
}  // namespace
