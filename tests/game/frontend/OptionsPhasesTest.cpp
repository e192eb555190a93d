// The options hub, the audio page and the pause menu over the phase manager and the UI manager on
// a fake host, with the audio device on OpenAL's null output, the menu and test sounds recorded
// and "options.sav" written into a temporary save folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIText.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CInGameMenuPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/COptionsVideoPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/SaveFolder.h"
#include "game/race/CPlayGamePhase.h"
#include "tests/game/frontend/MenuScreenTest.h"

namespace fs = std::filesystem;

namespace
{
// Filled by RecordSound through SetMenuSoundPlayer. These recorders sit at namespace scope because
// the hooks are captureless callbacks, so SetUp has to reset them before each test.
std::vector<std::string> sounds;
int testPlays = 0;
// What the audio page hears when it asks whether its test sound is still playing. A test flips it
// by hand to hold the sound "running" for as many frames as it wants.
bool testPlaying = false;
int leaves = 0;

void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }

// Stands for the race phase at the bottom of the stack; the pause menu reads the race's state.
class RaceStandIn final : public OvAbstractPhase
{
};
// The phase manager works with the address, and tests compare Top() against it, so a single object
// with static lifetime serves the whole suite.
RaceStandIn raceStandIn;

// Returns the raw bytes so that two saves can be compared. A file that can't be opened reads as an
// empty string, which is why the tests check for existence first.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts the singletons of the menu, the race and the audio device into a known state before each
// test and back to neutral afterwards. The video hub page is left out here, so the hub opens on
// the audio page; VideoOptions adds it.
class OptionsPhases : public MenuScreenTest
{
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        // The member `saves` has already set the environment variable, since members are
        // constructed before SetUp runs. The path therefore lies in the temporary folder.
        optionsFile = fs::path(GetSaveFolder().Text()) / "options.sav";
        // A failed ASSERT in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(OvAudioDevice::Instance().Init()) << OvAudioDevice::Instance().GetLastError().Text();
        sounds.clear();
        testPlays = 0;
        testPlaying = false;
        leaves = 0;
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        COptionsAudioPhase::testSound.isPlaying = [] { return testPlaying; };
        COptionsAudioPhase::testSound.play = [] { ++testPlays; };
        // The page links are cleared first so that nothing set by another test stays reachable.
        // Then only the options link is put back, which the click on the main menu's Options
        // button needs.
        CMainMenuPhase::Get().pages = {};
        CMainMenuPhase::Get().pages.options = &COptionsPhase::Get();
        COptionsPhase::Get().pages = {};
        CConfirmationPhase::resultCallback = nullptr;
        // Both volumes start at 0.5 so the slider tests can count steps: one arrow click gives
        // 0.6, four give 0.9.
        COptionsSettings::Get().musicVolume = 0.5f;
        COptionsSettings::Get().soundVolume = 0.5f;
        race.state = RaceState::kCountdown;
        race.done = race.quit = race.restart = 0;
        race.hooks = {};
        race.hooks.leaveRace = [] { ++leaves; };
    }
    void TearDown() override
    {
        // The base goes first because it ends the phases still on the stack. They end while the
        // page links, race hooks, test sound and audio device are in place; these are taken away
        // only afterwards.
        MenuScreenTest::TearDown();
        CMainMenuPhase::Get().pages = {};
        COptionsPhase::Get().pages = {};
        COptionsAudioPhase::testSound = {};
        SetMenuSoundPlayer(previousPlayer);
        CTournamentManager::Get().currentTournament = nullptr;
        race.state = RaceState::kIntroWait;
        race.hooks = {};
        OvAudioDevice::Instance().Shutdown();
    }

    // Clicks the bar's high-end button, which raises the value by one step. An ASSERT in a helper
    // returns from the helper alone, so the calling test carries on after a failure here.
    void ClickRightArrow(const char* bar)
    {
        auto* scroll = dynamic_cast<OvUIHScrollBar*>(ui.FindComponent(bar));
        ASSERT_NE(scroll, nullptr) << bar;
        ClickAt(*scroll->highButton);
    }
    // Both pushes are queued before the first frame, with the background below the main menu. The
    // frames after them let the menu appear before it is clicked. Sounds are cleared last, so
    // tests count only what follows the opening.
    void OpenFromMainMenu()
    {
        phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestPush);
        Frames(15);
        ClickOn("MainMenu_Options_Button");
        Frames(10);
        sounds.clear();
    }
    void OpenPauseMenu()
    {
        phases.Request(&raceStandIn, PhaseRequestPush);
        phases.Request(&CInGameMenuPhase::Get(), PhaseRequestPush);
        Frames(10);
    }

    // Being a member, it outlives TearDown, so a save made while the phases end still lands in the
    // temporary folder.
    ScopedSaveFolder saves{"korv-options"};
    CPlayGamePhase& race = CPlayGamePhase::Get();
    MenuSoundPlayer previousPlayer = nullptr;
    fs::path optionsFile;
};

// The hub takes the main menu's place on the stack, so the depth is 3 rather than 4. Escape must
// remove both hub and page and bring the main menu back, with one click sound for the whole step.
TEST_F(OptionsPhases, EscapeOnThePageReturnsToTheMainMenu)
{
    OpenFromMainMenu();
    EXPECT_EQ(phases.Top(), &COptionsAudioPhase::Get());
    EXPECT_EQ(phases.Depth(), 3);  // background, hub, page
    ASSERT_NE(ui.FindComponent("Options_OptionsWindow"), nullptr);
    PressEscape();
    // A frame runs ProcessRequests before Tick, so a phase change requested during Tick is carried
    // out in the next frame.
    Frame();
    EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Click2"});
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_EQ(phases.Depth(), 2);
}

TEST_F(OptionsPhases, BackFromOptionsOverThePauseMenuShowsItAgainStillPaused)
{
    OpenPauseMenu();
    EXPECT_EQ(race.state, RaceState::kPaused);
    ClickOn("PLAYGAME_OPTIONS_BUTTON");
    Frames(10);
    EXPECT_EQ(phases.Top(), &COptionsAudioPhase::Get());
    EXPECT_EQ(phases.Depth(), 4);
    OvUIComponent* menu = ui.FindComponent("IN_GAME_MENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->visible);  // faded out for the options

    ClickOn("AudioOptions_BackButton");
    Frames(10);
    EXPECT_EQ(phases.Top(), &CInGameMenuPhase::Get());
    EXPECT_EQ(phases.Depth(), 2);
    EXPECT_EQ(race.state, RaceState::kPaused);
    EXPECT_TRUE(menu->visible);
    EXPECT_FLOAT_EQ(menu->baseColor.a, 1.0f);
    EXPECT_TRUE(menu->enabled);
    EXPECT_FLOAT_EQ(menu->drawColor.a, 1.0f);
}

TEST_F(OptionsPhases, TheAudioPageSavesAndSoundsOnlyWhenTheSlidersMove)
{
    OvAudioDevice& audio = OvAudioDevice::Instance();
    // Deliberately different from the 0.5 in the settings. If opening the page pushed the settings
    // to the device, the volumes would read 0.5 instead of 0.25.
    audio.SetMusicVolume(0.25f);
    audio.SetEffectsVolume(0.25f);
    OpenFromMainMenu();
    // Opening sets nothing and saves nothing.
    EXPECT_FALSE(fs::exists(optionsFile));
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.GetEffectsVolume(), 0.25f);
    OvUIComponent* window = ui.FindComponent("Options_AudioWindow");

    // The Audio button on the audio page: the click, and the same page.
    ClickOn("Options_AudioButton");
    Frames(3);
    EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Click1"});
    // The same pointer as before the click shows that the page was not closed and built again.
    EXPECT_EQ(ui.FindComponent("Options_AudioWindow"), window);
    EXPECT_EQ(phases.Top(), &COptionsAudioPhase::Get());

    ClickRightArrow("AudioOptions_MusicVolumeScrollbar");
    // One step up from the settings' 0.5, not from the 0.25 the device held.
    EXPECT_NEAR(audio.GetMusicVolume(), 0.6f, 1e-4f);
    ASSERT_TRUE(fs::exists(optionsFile));
    const std::string afterMusic = ReadFile(optionsFile);

    // The first effects change is heard only as the new volume.
    ClickRightArrow("AudioOptions_SoundVolumeScrollbar");
    // The extra frame gives a test sound the chance to start, so the zero count below means it was
    // held back and not merely late.
    Frame();
    EXPECT_NEAR(audio.GetEffectsVolume(), 0.6f, 1e-4f);
    EXPECT_EQ(testPlays, 0);
    const std::string afterFirstEffects = ReadFile(optionsFile);
    // The file must change with each slider move, which shows that saving does not wait for the
    // page to close.
    EXPECT_NE(afterFirstEffects, afterMusic);

    ClickRightArrow("AudioOptions_SoundVolumeScrollbar");
    Frame();
    EXPECT_EQ(testPlays, 1);
    EXPECT_NE(ReadFile(optionsFile), afterFirstEffects);
    // While it plays, further changes wait for its end, then play it once.
    testPlaying = true;
    ClickRightArrow("AudioOptions_SoundVolumeScrollbar");
    ClickRightArrow("AudioOptions_SoundVolumeScrollbar");
    Frames(3);
    EXPECT_EQ(testPlays, 1);
    testPlaying = false;
    Frames(3);
    // Two clicks made during playback add one play, not two: the count goes from 1 to 2 once
    // testPlaying drops.
    EXPECT_EQ(testPlays, 2);
    // Four effects clicks in all: 0.5, 0.6, 0.7, 0.8, 0.9. Changes made while the sound was
    // playing are delayed only in what is heard, not in the value.
    EXPECT_NEAR(COptionsSettings::Get().soundVolume, 0.9f, 1e-4f);
}

// Runs several starting states, so resuming must bring back the remembered state and not a fixed
// one.
TEST_F(OptionsPhases, ThePauseMenuPausesAndEndRestoresTheRaceState)
{
    for (int32_t before : {RaceState::kCountdown, int32_t{4}, int32_t{5}})
    {
        race.state = before;
        OpenPauseMenu();
        EXPECT_EQ(race.state, RaceState::kPaused) << before;
        EXPECT_TRUE(ui.arrowVisible);
        ASSERT_NE(ui.FindComponent("IN_GAME_MENU_Background"), nullptr);
        EXPECT_FLOAT_EQ(ui.FindComponent("IN_GAME_MENU_Background")->baseColor.a, 0.5f);
        PressEscape();  // resumes with no sound
        Frame();
        EXPECT_EQ(race.state, before);
        EXPECT_EQ(phases.Top(), &raceStandIn);
        EXPECT_FALSE(ui.arrowVisible);
        phases.Request(nullptr, PhaseRequestPop);
        Frames(10);
    }
    EXPECT_TRUE(sounds.empty());
}

// With a current tournament, Restart is disabled and drawn at half alpha. The same dimming is
// applied to the whole menu while the question is open, and answering No must undo it without
// marking the race as done.
TEST_F(OptionsPhases, ARefusedQuestionLeavesTheMenuPausedAndDimmedMeanwhile)
{
    TournamentRecord tournament;
    CTournamentManager::Get().currentTournament = &tournament;
    OpenPauseMenu();
    auto* restart = ui.FindComponent("PLAYGAME_RESTART_BUTTON");
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(restart->enabled);
    EXPECT_FLOAT_EQ(restart->baseColor.a, 0.5f);

    ClickOn("PLAYGAME_BACK_BUTTON");
    Frames(5);
    ASSERT_EQ(phases.Top(), &CConfirmationPhase::Get());
    OvUIComponent* menu = ui.FindComponent("IN_GAME_MENU");
    EXPECT_FLOAT_EQ(menu->baseColor.a, 0.5f);
    EXPECT_FALSE(menu->enabled);
    ClickOn("Confirmation_No_Button");
    Frames(2);
    EXPECT_EQ(phases.Top(), &CInGameMenuPhase::Get());
    EXPECT_EQ(race.state, RaceState::kPaused);
    EXPECT_FLOAT_EQ(menu->baseColor.a, 1.0f);
    EXPECT_TRUE(menu->enabled);
    EXPECT_EQ(race.done, 0);
}

// Yes sets `done` together with exactly one of `quit` and `restart`, and removes the menu at once.
// Leaving the race comes later, through the leaveRace hook during the fade.
TEST_F(OptionsPhases, QuitAndRestartEndTheRaceThroughTheFade)
{
    struct Case
    {
        const char* button;
        bool restart;
    };
    for (const Case c : {Case{"PLAYGAME_BACK_BUTTON", false}, Case{"PLAYGAME_RESTART_BUTTON", true}})
    {
        race.done = race.quit = race.restart = 0;
        race.state = RaceState::kCountdown;
        leaves = 0;
        sounds.clear();
        OpenPauseMenu();
        ClickOn(c.button);
        Frames(3);
        ClickOn("Confirmation_Yes_Button");
        Frame();
        EXPECT_EQ(phases.Top(), &raceStandIn) << c.button;
        EXPECT_EQ(ui.FindComponent("IN_GAME_MENU"), nullptr);  // gone at once
        EXPECT_EQ(race.done, 1);
        EXPECT_EQ(race.restart, c.restart ? 1 : 0);
        EXPECT_EQ(race.quit, c.restart ? 0 : 1);
        if (c.restart)
            EXPECT_EQ(sounds.back(), "Sounds.Menu.Click2");
        // RunMenuFrame does not update the fader, so the test does it by hand. The limit of 30
        // rounds turns a fade that never leaves the race into a failed check instead of an endless
        // loop.
        for (int i = 0; i < 30 && leaves == 0; ++i)
        {
            CPhaseFader::Get().Update();
            Frame();
        }
        EXPECT_EQ(leaves, 1) << c.button;
        // The fader is shared between rounds, so the fade has to run out before the next case
        // opens its menu.
        for (int i = 0; i < 30 && CPhaseFader::Get().State() != CPhaseFader::Idle; ++i)
        {
            CPhaseFader::Get().Update();
            Frame();
        }
        phases.Request(nullptr, PhaseRequestPop);
        Frames(2);
    }
}

// The video page over a test device: its modes, its capabilities and the engine calls recorded.
struct ModeChange
{
    // Same order as the arguments of the changeDisplayMode hook, which fills the struct by
    // position.
    int32_t width, height, aaType, aaQuality;
    bool vsync;
    int32_t windowMode;
};
std::vector<ModeChange> modeChanges;
std::vector<int32_t> detailLevels;
int postProcessRebuilds = 0;

// Replaces the device's mode list instead of adding to it.
void SetModes(std::initializer_list<std::pair<int32_t, int32_t>> modes)
{
    gRenderDevice.displayModes.RecycleAll();
    for (const auto& [w, h] : modes)
        gRenderDevice.displayModes.PushBack(OvDisplayMode{w, h});
}

// Adds the video page to the hub, which then opens on it, and replaces the page's engine calls
// with recorders. The device's capabilities and modes are plain fields, so a test can weaken the
// device before opening the page.
class VideoOptions : public OptionsPhases
{
protected:
    void SetUp() override
    {
        OptionsPhases::SetUp();
        // Must follow the base SetUp, which empties the hub's page links and would drop the video
        // page again.
        InstallVideoOptionsPage();
        modeChanges.clear();
        detailLevels.clear();
        postProcessRebuilds = 0;
        // Offers a single multisample mode of type 4. Choosing index 1 in the antialiasing list
        // therefore ends up as antialiasingType 4.
        COptionsVideoPhase::hooks.enumMultisampleModes = [] {
            gRenderDevice.multisampleModes.RecycleAll();
            MultisampleMode four;
            four.type = 4;
            four.name = "4x";
            gRenderDevice.multisampleModes.PushBack(four);
        };
        COptionsVideoPhase::hooks.changeDisplayMode = [](int32_t w, int32_t h, int32_t t, int32_t q, bool v,
                                                         int32_t mode) { modeChanges.push_back({w, h, t, q, v, mode}); };
        COptionsVideoPhase::hooks.reinitializePostProcess = [] { ++postProcessRebuilds; };
        COptionsVideoPhase::hooks.setTextureDetail = [](int32_t level) { detailLevels.push_back(level); };
        // Copied before the edits below and written back in TearDown, since the settings object is
        // shared with other tests.
        saved = COptionsSettings::Get();
        COptionsSettings& o = COptionsSettings::Get();
        o.width = 800;
        o.height = 600;
        o.effectQuality = 2;
        o.textureQuality = 2;
        o.antialiasingType = o.antialiasingQuality = 0;
        o.anisotropy = 8;
        o.motionBlur = 1;
        o.bloom = 1;
        o.reflection = 2;
        o.vsync = 0;
        o.depthOfField = 0;
        gRenderDevice.supportsPs30 = 1;
        gRenderDevice.supportsG16R16FTarget = 1;
        // Differs from the options' windowMode of 0 on purpose, so a recorded mode change shows
        // which of the two was used.
        gRenderDevice.windowMode = 2;
        o.windowMode = 0;
        // 640x480 is too small to be offered, so the list has three entries: 800x600 at index 0,
        // 1024x768 at 1 and 1280x1024 at 2.
        SetModes({{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}});
    }
    void TearDown() override
    {
        OptionsPhases::TearDown();
        COptionsVideoPhase::hooks = {};
        COptionsSettings::Get() = saved;
        gRenderDevice.displayModes.RecycleAll();
        gRenderDevice.multisampleModes.RecycleAll();
        gRenderDevice.supportsPs30 = 0;
        gRenderDevice.supportsG16R16FTarget = 0;
        gRenderDevice.windowMode = 1;
    }

public:  // the change table edits through these
    // Null when the widget is missing or of another type. The table's functions take a
    // VideoOptions&, through which a derived test class could not reach protected members; hence
    // the public section.
    OvUIComboBox* ComboBox(const char* name) { return dynamic_cast<OvUIComboBox*>(ui.FindComponent(name)); }
    OvUICheckBox* CheckBox(const char* name) { return dynamic_cast<OvUICheckBox*>(ui.FindComponent(name)); }
    // Needs an unapplied change on the page. Without one, Apply asks nothing and the check for the
    // confirmation phase fails.
    void ConfirmApply()
    {
        ClickOn("VideoOptions_ApplyButton");
        Frames(3);
        ASSERT_EQ(phases.Top(), &CConfirmationPhase::Get());
        ClickOn("Confirmation_Yes_Button");
        Frames(2);
    }
    COptionsSettings saved;
};

TEST(VideoResolutionList, OffersEachModeOfAtLeast800x600OnceInSizeOrder)
{
    OvRenderDevice device;
    // Unsorted, with 800x600 twice and one mode below the minimum: five modes in, three entries
    // out.
    for (const auto& [w, h] : {std::pair{1280, 1024}, {800, 600}, {640, 480}, {800, 600}, {1024, 768}})
        device.displayModes.PushBack(OvDisplayMode{w, h});
    const std::vector<OvString> list = COptionsVideoPhase::ResolutionList(device);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "800x600");
    EXPECT_EQ(list[1], "1024x768");
    EXPECT_EQ(list[2], "1280x1024");
}

TEST_F(VideoOptions, TheHubOpensOnTheVideoPageAndAnUnlistedModeIsShownAndKept)
{
    // 720x576 is not in the list, so no index is selected and the box shows the size as text.
    // Applying another setting must not swap it for a listed mode.
    COptionsSettings::Get().width = 720;
    COptionsSettings::Get().height = 576;
    OpenFromMainMenu();
    ASSERT_EQ(phases.Top(), &COptionsVideoPhase::Get());
    OvUIComboBox* resolution = ComboBox("VideoOptions_ResolutionCombo");
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->ItemCount(), 3);
    EXPECT_EQ(resolution->GetSelectedIndex(), -1);
    EXPECT_EQ(resolution->text->text, "720x576");

    ClickOn("VideoOptions_ApplyButton");  // nothing changed: no sound, no question
    Frames(2);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(phases.Top(), &COptionsVideoPhase::Get());

    ComboBox("VideoOptions_TextureQualityCombo")->SelectIndex(0, -1);
    ConfirmApply();
    EXPECT_EQ(COptionsSettings::Get().width, 720);
    EXPECT_EQ(COptionsSettings::Get().height, 576);
    EXPECT_EQ(COptionsSettings::Get().textureQuality, 0);
    EXPECT_TRUE(modeChanges.empty());
    EXPECT_EQ(detailLevels, std::vector<int32_t>{0});
    EXPECT_TRUE(fs::exists(optionsFile));
    EXPECT_EQ(postProcessRebuilds, 0);  // no paused race
}

TEST_F(VideoOptions, OnlyModeFieldsResetTheDevice)
{
    struct Case
    {
        const char* change;
        void (*edit)(VideoOptions&);
        bool reset;
    };
    const Case cases[] = {
        {"textures", [](VideoOptions& t) { t.ComboBox("VideoOptions_TextureQualityCombo")->SelectIndex(1, -1); }, false},
        {"bloom", [](VideoOptions& t) { t.ComboBox("VideoOptions_HDRCombo")->SelectIndex(0, -1); }, false},
        {"reflection", [](VideoOptions& t) { t.ComboBox("VideoOptions_ReflectionCombo")->SelectIndex(3, -1); }, true},
        {"vsync", [](VideoOptions& t) { t.CheckBox("VideoOptions_VSyncCheck")->ticked = 1; }, true},
        {"resolution", [](VideoOptions& t) { t.ComboBox("VideoOptions_ResolutionCombo")->SelectIndex(1, -1); }, true},
        {"antialiasing", [](VideoOptions& t) { t.ComboBox("VideoOptions_AntialiasingCombo")->SelectIndex(1, -1); },
         true},
    };
    for (const Case& c : cases)
    {
        // Each case changes one setting from the same starting point, so the settings are copied
        // here and put back at the end of the round.
        const COptionsSettings before = COptionsSettings::Get();
        modeChanges.clear();
        OpenFromMainMenu();
        ASSERT_EQ(phases.Top(), &COptionsVideoPhase::Get()) << c.change;
        c.edit(*this);
        ConfirmApply();
        EXPECT_EQ(modeChanges.size(), c.reset ? 1u : 0u) << c.change;
        if (c.reset && !modeChanges.empty() && std::string(c.change) == "resolution")
        {
            EXPECT_EQ(modeChanges[0].width, 1024);
            EXPECT_EQ(modeChanges[0].height, 768);
            // The running window mode stays, whatever the options hold.
            EXPECT_EQ(modeChanges[0].windowMode, 2);
        }
        if (std::string(c.change) == "antialiasing")
            EXPECT_EQ(COptionsSettings::Get().antialiasingType, 4);
        // Checked for each case: the device takes over the reflection setting on Apply even when
        // the display mode is not changed.
        EXPECT_EQ(gRenderDevice.reflectionQuality, COptionsSettings::Get().reflection) << c.change;
        phases.EndAll();
        Frames(5);
        COptionsSettings::Get() = before;
    }
}

TEST_F(VideoOptions, AWeakDeviceShowsWhatItCanAndBackThenAsks)
{
    struct Case
    {
        uint8_t ps30, g16r16f;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}})
    {
        gRenderDevice.supportsPs30 = c.ps30;
        gRenderDevice.supportsG16R16FTarget = c.g16r16f;
        // The highest choice, index 2 of three. Without the G16R16F target the list has two
        // entries, so the page must fall back to index 1.
        COptionsSettings::Get().motionBlur = 2;
        OpenFromMainMenu();
        OvUIComboBox* lighting = ComboBox("VideoOptions_EffectQualityCombo");
        OvUIComboBox* blur = ComboBox("VideoOptions_MotionBlurCombo");
        OvUICheckBox* dof = CheckBox("VideoOptions_DoFCheck");
        ASSERT_TRUE(lighting && blur && dof);
        EXPECT_EQ(lighting->enabled, c.ps30);
        EXPECT_EQ(lighting->ItemCount(), c.ps30 ? 2 : 1);
        EXPECT_EQ(lighting->GetSelectedIndex(), c.ps30 ? 1 : 0);
        EXPECT_EQ(blur->ItemCount(), c.g16r16f ? 3 : 2);
        EXPECT_EQ(blur->GetSelectedIndex(), c.g16r16f ? 2 : 1);
        EXPECT_EQ(dof->enabled, c.g16r16f);
        EXPECT_FLOAT_EQ(dof->baseColor.a, c.g16r16f ? 1.0f : 0.5f);

        // Nothing was edited, yet leaving asks: what the page could show differs from the stored
        // settings, and that counts as a change.
        PressEscape();
        Frames(5);
        EXPECT_EQ(phases.Top(), &CConfirmationPhase::Get()) << int(c.ps30);
        // Yes leaves without applying. The second round expects lighting index 1, which needs
        // effectQuality to still be 2 although the first round showed index 0.
        ClickOn("Confirmation_Yes_Button");
        Frames(3);
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
        phases.EndAll();
        Frames(5);
    }
}

// The choice and its effect are kept apart: the settings store depth of field as 1, while the
// device gets 0 because it lacks ps 3.0. The post-process chain is rebuilt once here since a race
// is paused beneath the options.
TEST_F(VideoOptions, DepthOfFieldNeedsShaderModel3AndAPausedRaceGetsANewChain)
{
    gRenderDevice.supportsPs30 = 0;
    gRenderDevice.supportsG16R16FTarget = 1;
    COptionsSettings::Get().effectQuality = 1;
    OpenPauseMenu();
    ClickOn("PLAYGAME_OPTIONS_BUTTON");
    Frames(10);
    ASSERT_EQ(phases.Top(), &COptionsVideoPhase::Get());
    CheckBox("VideoOptions_DoFCheck")->ticked = 1;
    ConfirmApply();
    EXPECT_EQ(COptionsSettings::Get().depthOfField, 1);
    EXPECT_EQ(gRenderDevice.depthOfField, 0);
    EXPECT_EQ(gRenderDevice.shaderQuality, 1);
    EXPECT_EQ(postProcessRebuilds, 1);
    EXPECT_EQ(phases.Top(), &COptionsVideoPhase::Get());  // applying leaves the page open
    EXPECT_EQ(race.state, RaceState::kPaused);
}

// Switching pages discards the edit, unlike Escape, which asks first. The stored quality stays 2
// and the reopened page shows it; the two recorded clicks belong to the two page buttons.
TEST_F(VideoOptions, AnotherPageDropsTheUnappliedChangesWithoutAQuestion)
{
    OpenFromMainMenu();
    ComboBox("VideoOptions_TextureQualityCombo")->SelectIndex(0, -1);
    ClickOn("Options_AudioButton");
    Frames(5);
    EXPECT_EQ(phases.Top(), &COptionsAudioPhase::Get());
    EXPECT_EQ(COptionsSettings::Get().textureQuality, 2);
    ClickOn("Options_VideoButton");
    Frames(5);
    ASSERT_EQ(phases.Top(), &COptionsVideoPhase::Get());
    EXPECT_EQ(ComboBox("VideoOptions_TextureQualityCombo")->GetSelectedIndex(), 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Sounds.Menu.Click1", "Sounds.Menu.Click1"}));
}
}  // namespace
