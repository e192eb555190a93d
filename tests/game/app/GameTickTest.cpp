/*
 * Runs the game layer inside the test process on scripted devices and compares what it leaves in
 * shared state. The frame tests script keys, mouse, stick or focus, run a frame, then look at the
 * context, the control record or the audio device. The others call game functions directly, some
 * over a table of cases, or pump a window and read the UI queue. Context, options, input and
 * configuration are process-wide, so tests set values they depend on before acting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/ui/OvUIMain.h"
#include "game/app/CGameApplication.h"
#include "game/app/CGameContext.h"
#include "game/app/CGameWindow.h"
#include "game/app/CInputMessage.h"
#include "game/frontend/COptionsSettings.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"

namespace sys = platform::system;

namespace
{
TEST(ParseCommandLineTest, OnlyTheExactBlankSeparatedTokenSwitchesMoviesOff)
{
    const struct
    {
        const char* line;
        bool moviesAfter;
    } cases[] = {
        {"", true},
        {"--no-movies", false},
        {"   -x  --no-movies   -y ", false},
        {"--NO-MOVIES", true},
        {"--no-movies2", true},
        {"-x--no-movies", true},
        {"--no-movies\t-x", true},  // a tab does not separate
        {"\t--no-movies", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Set again for each row: after the row that ends in "-y" a leftover 0 would fail
        // "--NO-MOVIES", which expects the movies to stay on.
        CGameContext::Get().playMovies = 1;
        ParseCommandLine(c.line);
        EXPECT_EQ(CGameContext::Get().playMovies != 0, c.moviesAfter);
    }
    CGameApplication::Get().windowedPlay = false;
    ParseCommandLine("--no-movies --windowed");
    EXPECT_TRUE(CGameApplication::Get().windowedPlay);
}

TEST(JoystickTest, AxisValuesAroundTheDeadZone)
{
    // The centre is 32767, so 40000 is 7233 away and inside a dead zone of 0.25 x 32767 = 8191,
    // while 40959 is 8192 away and just outside it. With a dead zone of 1.0 the step falls between
    // 32766 from the centre, which gives 0, and 32767, which gives the full 70.
    const struct
    {
        int32_t axis;
        float deadZone;
        int32_t expected;
    } cases[] = {
        {32767, 0.0f, 0},   // centre
        {65535, 0.0f, 70},  // full deflection
        {0, 0.0f, -70},
        {40000, 0.25f, 0},  // inside the dead zone (8191)
        {32767 + 8192, 0.25f, 0},  // just past it: about 0
        {65535, 0.25f, 70},
        {0, 0.25f, -70},
        {65535, 1.0f, 70},  // the whole half axis as dead zone: no division by zero
        {0, 1.0f, -70},
        {65534, 1.0f, 70},
        {32767 + 32766, 1.0f, 0},
        {65535, -0.5f, 70},  // a negative option counts as none
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.axis) + " dead zone " + std::to_string(c.deadZone));
        EXPECT_EQ(JoystickAxisValue(c.axis, c.deadZone), c.expected);
    }
}

class GameTickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripted backend is chosen and reset before Init, so that input starts on the
        // scripted devices without keys or movement from an earlier test.
        sys::UseBackend(sys::Backend::Scripted);
        sys::scripted::Reset();
        ASSERT_TRUE(input.Init(false));
        // These singletons outlive the fixture, and the numbers expected below rest on 0.75 for
        // the mouse and on 1.0 and 0.25 for the stick.
        options.keyBindings.invertMouse = 0;
        options.mouseSensitivity = 0.75f;
        options.joystickSensitivity = 1.0f;
        options.joystickDeadzone = 0.25f;
        context.showFps = 0;
    }
    void TearDown() override { input.Shutdown(); }

    // One frame as the engine runs it: the devices are read, then the game tick runs.
    void Frame()
    {
        sys::PumpEvents();
        input.BeginFrame();
        input.Poll();
        GameTick(context);
    }

    OvInput& input = OvInput::Get();
    OvAudioDevice& audio = OvAudioDevice::Instance();
    COptionsSettings& options = COptionsSettings::Get();
    CGameContext& context = CGameContext::Get();
};

TEST_F(GameTickTest, F9TogglesTheFrameRateOncePerPressAndNotWithModifiers)
{
    constexpr int kF9 = 67;
    sys::scripted::PressKey(kF9);
    Frame();
    EXPECT_TRUE(context.showFps);
    Frame();  // still held: the press was taken
    EXPECT_TRUE(context.showFps);
    sys::scripted::ReleaseKey(kF9);
    Frame();
    sys::scripted::PressKey(kF9);
    Frame();
    EXPECT_FALSE(context.showFps);
    sys::scripted::ReleaseKey(kF9);

    // showFps is false on entry, so a press that got through would show as true. Both keys are
    // released and a frame is run before the next modifier, so that it starts with no key held.
    for (int modifier : {42, 54, 29, 157, 56, 184})
    {
        SCOPED_TRACE(modifier);
        sys::scripted::PressKey(modifier);
        sys::scripted::PressKey(kF9);
        Frame();
        EXPECT_FALSE(context.showFps);
        sys::scripted::ReleaseKey(kF9);
        sys::scripted::ReleaseKey(modifier);
        Frame();
    }
}

TEST_F(GameTickTest, MouseAndJoystickFillTheControlRecordAndInversionFlipsOnlyY)
{
    sys::scripted::AttachJoystick("Pad");
    // SetUp started input with false and before the pad was attached, so it is restarted with true
    // for the stick to be read.
    input.Shutdown();
    ASSERT_TRUE(input.Init(true));
    sys::JoystickState stick;
    stick.x = 65535;
    stick.y = 0;
    sys::scripted::SetJoystick(stick);

    for (bool inverted : {false, true})
    {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        options.keyBindings.invertMouse = inverted;
        sys::scripted::MoveMouse(10, 21);
        Frame();
        const CInputMessage& record = GlobalControlRecord();
        // Mouse: trunc(10 x 0.75) = 7, trunc(21 x 0.75) = 15; joystick: +70 and -70.
        EXPECT_EQ(record.mouseDeltaX, 7 + 70);
        // Inversion negates the sum of mouse and stick: 15 - 70 = -55 becomes 55. X is 77 in both
        // passes.
        EXPECT_EQ(record.mouseDeltaY, inverted ? -15 + 70 : 15 - 70);
    }
    Frame();  // no movement: the record starts from zero every tick
    // Only the mouse part is gone; the stick is still held at full deflection and adds its 70
    // again.
    EXPECT_EQ(GlobalControlRecord().mouseDeltaX, 70);
}

TEST_F(GameTickTest, BackgroundMutesEffectsOnce)
{
    ASSERT_TRUE(audio.Init()) << audio.GetLastError().Text();
    sys::scripted::SetFocus(false);
    Frame();
    Frame();  // still in the background: not muted a second time
    EXPECT_TRUE(audio.AreEffectsMuted());
    sys::scripted::SetFocus(true);
    Frame();  // one unmute is enough
    // After two background frames a single foreground frame has to clear the mute; this would fail
    // if mutes were counted and each background frame added one.
    EXPECT_FALSE(audio.AreEffectsMuted());
    audio.Shutdown();
}

TEST(GameWindowTest, TypedCharactersReachTheUIQueueNegatedOnDownAndUp)
{
    sys::UseBackend(sys::Backend::Scripted);
    sys::scripted::Reset();
    CGameWindow window;
    ASSERT_TRUE(window.Create("Korvathane", "Korvathane", 102, 800, 600, true, true, true, false, true, false));
    OvUIMain& ui = OvUIMain::Get();
    // Empties the queue of anything left by creating the window or by an earlier test, so the
    // indexes below start at the first scripted event.
    ui.ProcessEvents();
    sys::scripted::PressKey(30, u'a');
    // No character is given on release, yet the key-up event is expected to carry the one typed on
    // the press: 'a' is 97, so -97 both times.
    sys::scripted::ReleaseKey(30);
    sys::scripted::PressKey(59);  // F1 types nothing: the window forwards nothing
    sys::scripted::ReleaseKey(59);
    sys::scripted::TurnWheel(1);
    sys::Event doubleClick;
    doubleClick.kind = sys::EventKind::DoubleClick;
    sys::scripted::QueueEvent(doubleClick);
    window.PumpMessages();

    const std::vector<OvUIEvent>& queued = ui.QueuedEvents();
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].kind, OvUIEventKind::KeyDown);
    EXPECT_EQ(queued[0].value, -97);
    EXPECT_EQ(queued[1].kind, OvUIEventKind::KeyUp);
    EXPECT_EQ(queued[1].value, -97);
    EXPECT_EQ(queued[2].kind, OvUIEventKind::Wheel);
    EXPECT_EQ(queued[2].wheel, 120);
    EXPECT_EQ(queued[3].kind, OvUIEventKind::DoubleClick);
    ui.ProcessEvents();
    EXPECT_TRUE(ui.QueuedEvents().empty());
}

TEST(PlayMusicTest, StreamNamesOfTheChoices)
{
    const char ini[] = "[Worlds]\nMusic:Ice=Frozen.ogg\n[Loop]\nRaceMusic=Drive\nStatMusic=\n";
    // Choice 2 takes its name from Music:Ice under [Worlds], after the shipyard world; choices 3
    // and 4 take RaceMusic and StatMusic from [Loop], the section named after the race map. The
    // length leaves out the literal's closing NUL.
    OvConfig::LoadText("Maps", ini, sizeof ini - 1);
    CGameContext& context = CGameContext::Get();
    context.shipyardWorldName = "Ice";
    context.raceMapName = "Loop";
    const struct
    {
        int32_t id;
        const char* stream;
    } cases[] = {
        {1, "Sounds.Music.IG_Children of Arakhon"},
        {2, "Sounds.Music.Frozen.ogg"},  // cut before ".ogg" when played
        {3, "Sounds.Music.Drive"},
        {4, ""},  // an empty value: silence
        {5, "Sounds.Music.IG_Shan-Thore"},
        {6, "Sounds.Music.IG_Who is your god"},
        {0, ""},
        {7, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(context.MusicStreamName(c.id), OvString(c.stream));
    }

    context.musicId = 0;
    context.PlayMusic(3);
    EXPECT_EQ(context.musicId, 3);
    context.PlayMusic(9);  // unknown: silence, but remembered
    EXPECT_EQ(context.musicId, 9);
}

// Records what the game registers with the process's font system.
class RecordingFontSystem final : public platform::text::FontSystem
{
public:
    explicit RecordingFontSystem(std::vector<std::string>& calls) : calls(calls) {}
    bool registerFontFile(const std::string& path) override
    {
        calls.push_back("+" + path);
        // Reports failure, and the test still expects the matching unregister call, so removal
        // must not depend on registration having succeeded.
        return false;
    }
    bool unregisterFontFile(const std::string& path) override
    {
        calls.push_back("-" + path);
        return false;
    }
    std::unique_ptr<platform::text::Face> openFace(const platform::text::FaceRequest&) override { return nullptr; }

    std::vector<std::string>& calls;
};

TEST(UserFontsTest, ListStopsAtTheFirstEmptyField)
{
    std::vector<std::string> calls;
    platform::text::replaceFontSystem(std::make_unique<RecordingFontSystem>(calls));
    RegisterUserFonts(true);  // the empty default registers nothing
    EXPECT_TRUE(calls.empty());

    const char ini[] = "[Fonts]\nUserFonts=Hud.ttf,,Menu.ttf\n";
    OvConfig::LoadText("UI", ini, sizeof ini - 1);
    RegisterUserFonts(true);
    RegisterUserFonts(false);
    const std::string folder = sys::ExecutableFolder() + "/Fonts/";
    // The list ends at the gap between the two commas, so Menu.ttf is neither added nor removed.
    EXPECT_EQ(calls, (std::vector<std::string>{"+" + folder + "Hud.ttf", "-" + folder + "Hud.ttf"}));
    // Takes the recorder out while the local vector it refers to still exists; font calls made
    // after this test must not reach it.
    platform::text::replaceFontSystem(nullptr);
}
}  // namespace
