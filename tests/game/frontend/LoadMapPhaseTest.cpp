// The map loading screen over a fake map loader, a scripted clock and a canvas that records what
// is drawn: its frame-sliced state machine, the texts it writes and the progress bar's geometry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvEngine.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/CanvasText.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvTexture.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CProgressBar.h"
#include "game/race/CHudCanvas.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
struct DrawnImage
{
    int32_t x, y, width, height;
    float left, top, right, bottom;
    uint32_t colour;
};
struct DrawnText
{
    std::string text;
    int32_t x, y;
    uint32_t colour;
    int32_t flags;
};

// 1024 x 768; every character measures 10 pixels.
class RecordingCanvas final : public CHudCanvas
{
public:
    void GetScreenSize(int32_t& width, int32_t& height) override
    {
        width = 1024;
        height = 768;
    }
    void DrawQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, OvTexture*, int32_t) override
    {
        quads.push_back({x, y, width, height, 0, 0, 0, 0, colour});
    }
    void DrawImage(int32_t x, int32_t y, int32_t width, int32_t height, float left, float top, float right,
                   float bottom, uint32_t colour, OvTexture*, int32_t) override
    {
        images.push_back({x, y, width, height, left, top, right, bottom, colour});
    }
    void DrawText(OvFont*, const OvString& text, int32_t x, int32_t y, uint32_t colour, int32_t flags, float,
                  bool) override
    {
        texts.push_back({text.Text(), x, y, colour, flags});
    }
    // The fixed width turns wrapping into counting: "OPPONENTS: Ann" is 14 characters and so 140
    // pixels, whatever font is passed.
    void MeasureText(OvFont*, const OvString& text, int32_t& width, int32_t& height) override
    {
        width = text.Length() * 10;
        height = 16;
    }
    // Gives the first text in drawing order that contains the part, or null. The pointer goes into
    // the vector, so it must not be used after another text is drawn or the list is cleared.
    const DrawnText* FindText(const std::string& part) const
    {
        for (const DrawnText& text : texts)
            if (text.text.find(part) != std::string::npos)
                return &text;
        return nullptr;
    }

    std::vector<DrawnImage> quads, images;
    std::vector<DrawnText> texts;
};

// One millisecond passes on every reading of the clock.
int64_t clockTicks = 0;
// The count moves when the time is asked for, so a time budget ends after a number of readings and
// not after real time. It runs on from test to test: differences have a meaning, single values do
// not.
int64_t ScriptedNow() { return ++clockTicks; }
int64_t ScriptedFrequency() { return 1000; }
void NoSleep(int) {}

// Has to stay well above the steps that fit in one slice of about 10 ms, because the first test
// expects a single update to leave part of the map unloaded.
constexpr int32_t kMapSteps = 25;

// Stands in for the race phase the full bar hands over to.
class RacePhaseStandIn final : public OvAbstractPhase
{
};
// At file scope because the startRace hook captures nothing and the phase manager is handed this
// address.
RacePhaseStandIn racePhase;

// The loading phase, race setup, timer, input and config are shared by the whole process, so SetUp
// points them at fakes and TearDown takes the fakes out again. Tests steer the fake loader through
// openable, failAtStep and faderBusy, which the hooks read through the captured fixture at the
// moment they are called.
class LoadMapPhaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadIniText("build", "[Options]\nLanguage=Test\n");
        LoadIniText("LocalizationTest", "[Localization]\nUI: LOADING=LOADING\nUI: PRESS_ANY_KEY=PRESS ANY KEY\n"
                                        "UI: OPPONENTS=OPPONENTS\nUI: DIFFICULTY=DIFFICULTY\nUI: DIFF_EASY=EASY\n"
                                        "UI: DIFF_MEDIUM=MEDIUM\nUI: DIFF_HARD=HARD\nUI: day=day\nUI: night=night\n"
                                        "UI: reverse=reverse\nUI: LAP COUNT=LAPS\nUI: MODE=MODE\n"
                                        "UI: STANDARD RACE=STANDARD\nUI: TIME TRIAL=TRIAL\nUI: One=one\n"
                                        "UI: Two=two\nMaps: Serpent: NAME=Serpent\n");
        OvLocalization::Instance().Load();
        // The empty third field is deliberate: Three must not reach the hints. The two that remain
        // share the 3.0 seconds.
        LoadIniText("game", "[Hud]\nInitRaceTexts=One,Two,,Three\nInitRaceTime=3.0\n");
        previousCanvas = SetHudCanvas(&canvas);
        OvTimerClock clock;
        clock.now = &ScriptedNow;
        clock.frequency = &ScriptedFrequency;
        clock.sleepMilliseconds = &NoSleep;
        OvTimer::Get().SetClock(clock);

        gRaceSetup.ResetWithPlayer();
        gRaceSetup.mapName = "Serpent (night)_reverse";
        gRaceSetup.lapCount = 4;
        gRaceSetup.difficulty = 3;
        gRaceSetup.weapons = 1;

        steps = 0;
        faderBusy = false;
        failures.clear();
        CLoadMapPhase& phase = CLoadMapPhase::Get();
        phase.hooks.beginLoad = [this](CGameMap& map, const OvString&) {
            map.loaded = 0;
            map.loadProgress = 0.0f;
            // Comes out as 0xFF8040FF, alpha first: 0.5 becomes 80, 0.25 becomes 40 and 1.0
            // becomes FF.
            map.header.loadScreenColor = {0.5f, 0.25f, 1.0f, 1.0f};
            return openable;
        };
        // A failing call is counted too and leaves the progress where it was. Otherwise the
        // progress is the share of steps done, for example 5 / 25 = 0.2, and step 25 brings both
        // 1.0 and the loaded flag.
        phase.hooks.loadStep = [this](CGameMap& map) {
            if (++steps == failAtStep)
                return false;
            map.loadProgress = float(steps) / float(kMapSteps);
            map.loaded = steps >= kMapSteps ? 1 : 0;
            return true;
        };
        phase.hooks.faderBusy = [this] { return faderBusy; };
        phase.hooks.connectRace = [] {};
        // This queues the switch; racePhase comes on top when the phase manager processes its
        // requests.
        phase.hooks.startRace = [] { OvPhaseManager::Get().Request(&racePhase, PhaseRequestSwitch); };
        phase.hooks.loadFailed = [this](const OvString& name) { failures.push_back(name.Text()); };
        OvInput::Get().BeginFrame();
    }
    void TearDown() override
    {
        CLoadMapPhase& phase = CLoadMapPhase::Get();
        // End runs while the hooks are still set, and for a second time where the test has already
        // ended the phase. The hooks go next because they hold a pointer to this fixture, and the
        // bar is dropped by hand because End keeps it.
        phase.End();
        phase.hooks = {};
        phase.bar.reset();
        CPlayGamePhase& race = CPlayGamePhase::Get();
        // Start leaves the map in the race phase's world, and with no real race to take it over
        // the fixture deletes it. After a failed load the pointer is null, on which delete does
        // nothing.
        delete race.world;
        race.world = nullptr;
        race.introTimer = 0.0f;
        OvTimer::Get().SetClock({});
        // The canvas is a member of this fixture, so the global pointer to it must not outlive the
        // test.
        SetHudCanvas(previousCanvas);
        OvInput::Get().BeginFrame();
        gRaceSetup.Reset();
        LoadIniText("game", "[Hud]\nInitRaceTexts=\n");
        DeleteAllFonts();  // fetched by the screen's texts
    }

    // Updates until the state moves on; returns the frames it took.
    int UpdateUntilStateChanges()
    {
        CLoadMapPhase& phase = CLoadMapPhase::Get();
        const int32_t before = phase.state;
        // The limit turns a state that does not change into a failed expectation, since -1 is
        // below the frame count the caller asks for. An open loop would hang instead.
        for (int frame = 1; frame <= 100; ++frame)
        {
            phase.Update();
            if (phase.state != before)
                return frame;
        }
        return -1;
    }
    // Writes the event fields directly. pendingEvents is set and not counted up, so repeated calls
    // in a frame still mean one event, which stays until BeginFrame drops it.
    static void Press()
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[57] = 1;
        input.pendingEvents = 1;
    }

    RecordingCanvas canvas;
    CHudCanvas* previousCanvas = nullptr;
    int32_t steps = 0;
    int32_t failAtStep = -1;
    bool openable = true;
    bool faderBusy = false;
    std::vector<std::string> failures;
    OvPhaseManager& phases = OvPhaseManager::Get();
};

// Walks through the states in order: set up, loading, waiting for a key, race requested. A press
// takes effect in the waiting state, and the switch of phases then waits for the phase manager.
TEST_F(LoadMapPhaseTest, LoadsInSlicesBehindTheFaderAndAPressAfterTheFullBarStartsTheRace)
{
    CLoadMapPhase& phase = CLoadMapPhase::Get();
    phase.Start();
    EXPECT_EQ(phase.state, CLoadMapPhase::StateSetUp);
    EXPECT_EQ(CPlayGamePhase::Get().world, phase.map);
    EXPECT_TRUE(OvEngine::Get().physicsPaused);
    ASSERT_NE(phase.bar, nullptr);
    EXPECT_EQ(phase.bar->barColour, 0xFF8040FFu);  // the map's loading colour

    phase.Update();
    EXPECT_EQ(phase.state, CLoadMapPhase::StateLoading);
    EXPECT_EQ(steps, 0);  // the first frame only moves on

    faderBusy = true;
    phase.Update();
    phase.Update();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(phase.bar->value, 0.0f);

    faderBusy = false;
    Press();  // held while loading: never starts the race
    phase.Update();
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, kMapSteps);  // about 10 ms of steps, not the whole map
    EXPECT_FLOAT_EQ(phase.bar->value, float(steps) / float(kMapSteps));
    // Drops the press before the map is complete. Still pending in the waiting state, it would
    // start the race.
    OvInput::Get().BeginFrame();

    EXPECT_GT(UpdateUntilStateChanges(), 1);
    EXPECT_EQ(phase.state, CLoadMapPhase::StateWaitingForKey);
    EXPECT_EQ(steps, kMapSteps);
    EXPECT_EQ(phase.bar->value, 1.0f);
    phase.Update();
    EXPECT_EQ(phases.PendingRequests(), 0);

    Press();
    phase.Update();
    EXPECT_EQ(phase.state, CLoadMapPhase::StateRaceRequested);
    EXPECT_EQ(phases.PendingRequests(), 1);
    EXPECT_EQ(OvInput::Get().pendingEvents, 1);  // the race sees the same press
    EXPECT_TRUE(OvInput::Get().ConsumeKeyPress(57));

    // A value other than zero is planted so that the reset in End shows: the frame time is not
    // carried over into the race.
    OvTimer::Get().frameTimeF = 2.5f;
    phase.End();
    EXPECT_EQ(OvTimer::Get().frameTimeF, 0.0f);
    EXPECT_FALSE(OvEngine::Get().physicsPaused);
    EXPECT_NE(phase.bar, nullptr);  // still drawn by the race's initial wait
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &racePhase);
    // TearDown leaves the phase manager alone, so its stack is emptied here for the next test.
    phases.EndAll();
}

// Covers two ways to fail: Start cannot open the map, or a later step breaks off. Either way
// loadFailed hears of it once and the race phase is left without a world.
TEST_F(LoadMapPhaseTest, AMapThatCannotBeOpenedOrBreaksOffFailsOnceAndIsDropped)
{
    CLoadMapPhase& phase = CLoadMapPhase::Get();
    openable = false;
    phase.Start();
    EXPECT_EQ(failures, std::vector<std::string>{"Serpent (night)_reverse"});
    EXPECT_EQ(CPlayGamePhase::Get().world, nullptr);
    phase.Update();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(failures.size(), 1u);
    phase.End();

    failures.clear();
    openable = true;
    failAtStep = 3;
    phase.Start();
    // The first update moves on to the loading state. The second runs steps 1 and 2 and fails at
    // 3, all within one slice.
    phase.Update();
    phase.Update();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(CPlayGamePhase::Get().world, nullptr);
    phase.Update();
    EXPECT_EQ(steps, 3);
    // A failed load ends in the same state as a requested race, which keeps further updates idle.
    // The empty request queue tells the two apart.
    EXPECT_EQ(phase.state, CLoadMapPhase::StateRaceRequested);
    EXPECT_EQ(phases.PendingRequests(), 0);
}

TEST_F(LoadMapPhaseTest, VariantAndDifficultyTexts)
{
    // The bracket and the "_reverse" suffix each give a part, joined by " / " when both are there.
    // With two brackets the first one counts, so "(day) (night)" gives day.
    const struct
    {
        const char* map;
        const char* variant;
    } variants[] = {{"Serpent", ""},
                    {"Serpent (night)", "night"},
                    {"Serpent (night)_reverse", "night / reverse"},
                    {"Serpent_reverse", "reverse"},
                    {"Nano Factory (day) (night)", "day"}};
    for (const auto& entry : variants)
        EXPECT_EQ(std::string(CLoadMapPhase::VariantText(entry.map).Text()), entry.variant) << entry.map;
    // Difficulty 7 lies outside the three levels and falls back to MEDIUM.
    const struct
    {
        int32_t difficulty;
        const char* text;
    } difficulties[] = {{1, "DIFFICULTY: EASY"}, {2, "DIFFICULTY: MEDIUM"}, {3, "DIFFICULTY: HARD"}, {7, "DIFFICULTY: MEDIUM"}};
    for (const auto& entry : difficulties)
        EXPECT_EQ(std::string(CLoadMapPhase::DifficultyText(entry.difficulty).Text()), entry.text) << entry.difficulty;
    LoadIniText("UI", "[LoadMap]\nModeColorTimeTrial=FF00FF00\nModeColorLastOne=oops\n");
    // \x01 with eight hexadecimal digits opens a colour and \x02 closes it, once for the heading
    // and once for the mode. The literals are split because a hexadecimal escape takes in every
    // hex digit after it: written in one piece, the digits of the colour would become part of the
    // escape.
    EXPECT_EQ(std::string(CLoadMapPhase::ModeText(RaceTypeTimeTrial, 0xFF0080C0u).Text()),
              "\x01" "FF0080C0MODE: \x02\x01" "FF00FF00TRIAL\x02");
    // A colour that is not eight hexadecimal digits would swallow the text after it.
    const std::string lastOne = CLoadMapPhase::ModeText(RaceTypeLastOne, 0xFF000000u).Text();
    EXPECT_NE(lastOne.find("\x01" "FFFFFFFF"), std::string::npos) << lastOne;
}

TEST_F(LoadMapPhaseTest, OpponentsWrapBeforeTheNameThatReachesTheLimit)
{
    const char* names[] = {"Ann", "Bo", "Cyd"};
    // The display name is set after SetParticipant because the line shows that name and not
    // "Hawk".
    for (int32_t slot = 1; slot <= 3; ++slot)
        gRaceSetup.SetParticipant(slot, ParticipantAIEasy, "Hawk", slot + 1)->displayName = names[slot - 1];
    // "OPPONENTS: Ann, Bo" is 18 characters; with "Cyd" after it the line measures 210 pixels.
    EXPECT_EQ(std::string(CLoadMapPhase::OpponentsText(gRaceSetup, 211, nullptr).Text()), "OPPONENTS: Ann, Bo, Cyd");
    // A line has to stay below the limit: 210 is not below 210, so Cyd moves down, and the line
    // break takes the place of the space after the comma.
    EXPECT_EQ(std::string(CLoadMapPhase::OpponentsText(gRaceSetup, 210, nullptr).Text()), "OPPONENTS: Ann, Bo,\nCyd");
    // A limit below the first name keeps it beside the heading.
    EXPECT_EQ(std::string(CLoadMapPhase::OpponentsText(gRaceSetup, 50, nullptr).Text()), "OPPONENTS: Ann,\nBo,\nCyd");
}

TEST_F(LoadMapPhaseTest, TheScreenDrawsItsTextsAndNoOpponentsLineForARaceAlone)
{
    LoadIniText("UI", "[LoadMap]\nBackgroundPosY=0\nBackgroundHeight=768\nLapsPosX=512\nLapsPosY=384\n");
    CLoadMapPhase& phase = CLoadMapPhase::Get();
    phase.Start();
    phase.Render();
    const DrawnText* laps = canvas.FindText("LAPS: 4");
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(laps->x, 512);
    EXPECT_EQ(laps->y, 384);
    EXPECT_EQ(laps->colour, 0xFF8040FFu);
    EXPECT_NE(canvas.FindText("night / reverse"), nullptr);
    EXPECT_NE(canvas.FindText("DIFFICULTY: HARD"), nullptr);
    ASSERT_NE(canvas.FindText("Serpent"), nullptr);
    EXPECT_EQ(canvas.FindText("Serpent")->flags, CanvasText::kCentreX);
    EXPECT_NE(canvas.FindText("LOADING: 0%"), nullptr);
    EXPECT_EQ(canvas.FindText("OPPONENTS"), nullptr);
    EXPECT_TRUE(canvas.quads.empty());  // no loading picture in the fake map

    // The opponent is added after Start and still appears, because the participants are read when
    // the screen is drawn.
    gRaceSetup.SetParticipant(1, ParticipantAIHard, "Hawk", 2)->displayName = "Vex";
    canvas.texts.clear();
    phase.Render();
    EXPECT_NE(canvas.FindText("OPPONENTS: Vex"), nullptr);
    LoadIniText("UI", "[LoadMap]\nLapsPosX=35\nLapsPosY=660\n");
}

TEST_F(LoadMapPhaseTest, HintsCycleOverTheInitialWaitAndFallBackToPressAnyKey)
{
    OvStringList five;
    for (const char* hint : {"h0", "h1", "h2", "h3", "h4"})
        five.PushBack(OvString(hint));
    // Five hints share 3.0 seconds, 0.6 each: 0.59 is still in the first share, 0.61 in the
    // second, and 2.99 / 0.6 = 4.98 gives index 4. A timer beyond the duration stays on the last
    // hint.
    const struct
    {
        float timer;
        const char* hint;
    } cases[] = {{0.01f, "h0"}, {0.59f, "h0"}, {0.61f, "h1"}, {2.99f, "h4"}, {7.0f, "h4"}};
    for (const auto& entry : cases)
        EXPECT_EQ(std::string(CLoadMapPhase::HintText(five, entry.timer, 3.0f).Text()), entry.hint) << entry.timer;
    OvStringList none;
    EXPECT_EQ(std::string(CLoadMapPhase::HintText(none, 1.0f, 3.0f).Text()), "PRESS ANY KEY");
    EXPECT_EQ(std::string(CLoadMapPhase::HintText(five, 1.0f, 0.0f).Text()), "PRESS ANY KEY");
    EXPECT_EQ(std::string(CLoadMapPhase::HintText(five, 1.0f, -2.0f).Text()), "PRESS ANY KEY");

    // The configured list ends at its first empty field; the race's wait shows them on the bar.
    CLoadMapPhase& phase = CLoadMapPhase::Get();
    phase.Start();
    ASSERT_EQ(phase.hints.Count(), 2);
    phase.bar->value = 1.0f;
    // Two hints over 3.0 seconds get 1.5 each, so 2.0 falls to the second, shown in its
    // translation "two".
    CPlayGamePhase::Get().introTimer = 2.0f;
    phase.Render();
    EXPECT_NE(canvas.FindText("two"), nullptr);
    CPlayGamePhase::Get().introTimer = 0.0f;
    canvas.texts.clear();
    phase.Render();
    EXPECT_NE(canvas.FindText("PRESS ANY KEY"), nullptr);
}

TEST_F(LoadMapPhaseTest, TheBarFillsFromTheAtlasAndWritesItsPercentage)
{
    OvTexture atlas;
    CProgressBar bar(true, true);
    bar.atlas = &atlas;
    bar.noAtlas = 0;
    bar.x = 0.25f;
    bar.width = 0.4375f;  // 448 pixels: one atlas pixel per screen pixel
    bar.y = 0.5f;
    bar.height = 32.0f / 768.0f;

    bar.value = 0.375f;
    // 37.5 is cut to 37, not rounded up.
    EXPECT_EQ(std::string(bar.Text().Text()), "LOADING: 37%");
    bar.Draw();
    ASSERT_EQ(canvas.images.size(), 3u);
    const DrawnImage& empty = canvas.images[0];
    EXPECT_EQ(empty.top, 36.0f);
    EXPECT_EQ(empty.bottom, 68.0f);
    EXPECT_EQ(empty.width, 448);
    const DrawnImage& filled = canvas.images[1];
    EXPECT_EQ(filled.x, 256);
    EXPECT_EQ(filled.width, 170);  // 0.375 x 432 + 8 atlas pixels
    // The source is cut at the same 170 pixels, so a growing value uncovers the fill and does not
    // stretch it.
    EXPECT_FLOAT_EQ(filled.right, 170.0f);
    const DrawnImage& head = canvas.images[2];
    // The head is centred on the end of the fill: 256 + 170 = 426, less half its width of 32,
    // gives 410. It is twice as tall as the bar, so it reaches 16 pixels beyond it above and
    // below.
    EXPECT_EQ(head.x, 256 + 170 - 16);
    EXPECT_EQ(head.width, 32);
    EXPECT_EQ(head.height, 64);
    EXPECT_EQ(head.y + head.height / 2, filled.y + filled.height / 2);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 256 + 224);

    canvas.images.clear();
    bar.value = 0.0f;
    bar.Draw();
    EXPECT_EQ(canvas.images.size(), 1u);  // the empty bar only

    canvas.images.clear();
    canvas.texts.clear();
    bar.value = 1.0f;
    bar.showCustomTextWhenFull = 1;
    bar.customText = "GO";
    bar.Draw();
    // A full bar takes one image: no empty bar beneath it and no head at its end.
    ASSERT_EQ(canvas.images.size(), 1u);
    EXPECT_EQ(canvas.images[0].bottom, 32.0f);  // the filled bar over the whole rectangle
    EXPECT_EQ(canvas.texts[0].text, "GO");
    // The text limits the value to 1, and the custom text set above is ignored once its flag is
    // off.
    bar.value = 1.7f;
    bar.showCustomTextWhenFull = 0;
    EXPECT_EQ(std::string(bar.Text().Text()), "LOADING: 100%");

    bar.atlas = nullptr;  // no atlas: the text alone
    canvas.images.clear();
    bar.Draw();
    EXPECT_TRUE(canvas.images.empty());
}
// Runs the screen on the packed content in place of the fixture's few records. A key the content
// lacks does not stop the screen, so the lookups that miss are recorded while it starts and draws.
TEST_F(LoadMapPhaseTest, TheContentHoldsEveryKeyTheScreenReadsAndEveryMapsColour)
{
    std::unique_ptr<OvDataFile> archive(OpenPackedArchive());
    OvConfig::LoadFrom(*archive, OvString());
    OvLocalization::Instance().Load();
    OvStringList missing;
    OvConfig::RecordMissingKeys(OvString(), &missing);
    CLoadMapPhase& phase = CLoadMapPhase::Get();
    gRaceSetup.SetParticipant(1, ParticipantAIEasy, "Hawk", 2)->displayName = "Vex";
    phase.Start();
    phase.Render();
    // Recording has to stop while the list still exists, because the config was given a pointer to
    // it, and before the test's own lookups below.
    OvConfig::RecordMissingKeys(OvString(), nullptr);
    std::vector<std::string> absent;
    for (const OvString& key : missing)
        for (const char* prefix : {"UI.LoadMap.", "game.Hud.", "UI.Fonts.Font"})
            if (std::string(key.Text()).starts_with(prefix))
                absent.push_back(key.Text());
    EXPECT_TRUE(absent.empty()) << ::testing::PrintToString(absent);
    ASSERT_EQ(phase.hints.Count(), 3);
    for (const OvString& hint : phase.hints)
        EXPECT_NE(std::string(hint.Text()).substr(0, 4), "UI: ") << hint.Text();  // translated
    for (const DrawnText& text : canvas.texts)
        EXPECT_EQ(text.text.find(": NAME"), std::string::npos) << text.text;  // a map name without its text

    const std::string names = OvConfig::GetString(OvString("Maps.List.Names"), OvString())->Text();
    size_t begin = 0;
    while (begin < names.size())
    {
        // Without a further comma find gives npos, the largest size_t, so min ends the last name
        // at the end of the string. "A,B" gives A from 0 to 1 and B from 2 to 3; begin is then 4
        // and the loop stops.
        const size_t comma = std::min(names.find(',', begin), names.size());
        const std::string name = names.substr(begin, comma - begin);
        EXPECT_FALSE(OvConfig::GetString(OvString(("Maps." + name + ".LoadScreenColor").c_str()), OvString())->IsEmpty())
            << name;
        begin = comma + 1;
    }
}
}  // namespace
