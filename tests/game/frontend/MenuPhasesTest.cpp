// The menu background, the main menu and the confirmation dialog over the phase manager and the
// UI manager on a fake host, with the UI keys of the packed content and the menu sounds recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMovie.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CCampaignPhases.h"
#include "game/frontend/CEncyclopediaPhase.h"
#include "game/frontend/CHighscorePhase.h"
#include "game/frontend/CInGameMenuPhase.h"
#include "game/frontend/COptionsPhase.h"
#include "game/frontend/COptionsVideoPhase.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsInputPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/CSingleRacePhase.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
// At file scope because the sound player is a plain function pointer and the hooks below capture
// nothing, so neither could reach a member of the fixture. SetUp clears them before each test.
std::vector<std::string> sounds;
std::vector<int32_t> music;
bool moviesOn = false;

void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }

// A page the main menu leads to, counting its starts.
class PagePhase final : public OvAbstractPhase
{
public:
    void Start() override { ++starts; }
    int starts = 0;
};
// The main menu keeps pointers to these pages until TearDown empties its table, so they must
// outlive the single test.
PagePhase optionsPage, highScoresPage, creditsPage, profilesPage, encyclopediaPage, singleRacePage, campaignPage,
    instantRacePage, afterDialogPage;

class MenuPhases : public UITest
{
protected:
    static void SetUpTestSuite() { archive = OpenPackedArchive(); }
    static void TearDownTestSuite()
    {
        delete archive;
        archive = nullptr;
    }

    void SetUp() override
    {
        OvConfig::LoadFrom(*archive, OvString());  // values over the records the fixture holds
        UITest::SetUp();
        ui.inputEnabled = 1;
        sounds.clear();
        music.clear();
        moviesOn = false;
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        GetMenuHooks() = {};
        GetMenuHooks().playMovies = [] { return moviesOn; };
        GetMenuHooks().playMusic = [](int32_t choice) { music.push_back(choice); };
        *campaign = 1;
        // Filled by position, so the order has to follow the members of the table. The fourth
        // entry is left null.
        CMainMenuPhase::Get().pages = {&optionsPage,    &highScoresPage, &creditsPage,  nullptr,        &profilesPage,
                                       &encyclopediaPage, &singleRacePage, &campaignPage, &instantRacePage};
        CConfirmationPhase::resultCallback = nullptr;
        // The phase is one object for the whole process, so without this the notice test would
        // depend on which tests ran before it.
        CMainMenuPhase::Get().startedOnce = false;
        SetUnlockEverything(false);
    }
    void TearDown() override
    {
        // The second round takes up requests put in while the first one was ending the phases.
        // This happens before UITest::TearDown, while the UI the phases built their widgets in is
        // still there.
        phases.ProcessRequests();
        phases.EndAll();
        phases.ProcessRequests();
        phases.EndAll();
        CMainMenuPhase::Get().pages = {};
        GetMenuHooks() = {};
        SetMenuSoundPlayer(previousPlayer);
        SetUnlockEverything(false);
        *campaign = 1;
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        DeleteAllFonts();  // the cached fonts the texts fetched
    }

    // One frame in the game's order: widget callbacks, the phase requests, the phases, the UI.
    void Frame() { RunMenuFrame(ui, phases); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The menu background with the main menu above it, faded in.
    void OpenMainMenu()
    {
        // Requests are carried out in the order they are made, so the background ends up below the
        // main menu and the depth is 2.
        phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
        phases.Request(&CMainMenuPhase::Get(), PhaseRequestPush);
        Frames(15);
    }
    // Clicks the middle of the widget as it is laid out now, then runs one frame. The ASSERT
    // leaves this helper and not the test, so a missing widget is reported but the caller goes on.
    void ClickOn(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        ASSERT_NE(widget, nullptr) << name;
        Click(widget->GetScreenX() + widget->pixelRect.width / 2, widget->GetScreenY() + widget->pixelRect.height / 2);
        Frame();
    }
    // The press is there for exactly one frame: BeginFrame drops it afterwards, so that a dialog
    // opened by it does not read the same press again in the next frame.
    void PressEscape()
    {
        OvInput& input = OvInput::Get();
        input.keyboardEvent[1] = 1;
        ++input.pendingEvents;
        Frame();
        input.BeginFrame();
    }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
    MenuSoundPlayer previousPlayer = nullptr;
    // Points at the config's own value. Writing through it before the menu opens is how a test
    // switches the campaign off, and SetUp and TearDown put it back to 1.
    uint8_t* campaign = OvConfig::GetBool("build.Options.Campaign", true);
};

TEST_F(MenuPhases, WithoutMoviesTheBackgroundIsThePictureBuiltOnceBehindEverything)
{
    CMenuPhase& menu = CMenuPhase::Get();
    phases.Request(&menu, PhaseRequestPush);
    Frame();
    ASSERT_NE(menu.picture, nullptr);
    EXPECT_EQ(menu.movie, nullptr);
    EXPECT_EQ(ui.FindComponent("MenuBackgroundPicture"), menu.picture);
    EXPECT_EQ(menu.picture->layer, -1);
    EXPECT_TRUE(menu.picture->fullScreen);
    EXPECT_EQ(ui.Root()->children.back(), menu.picture);  // drawn first
    EXPECT_EQ(std::count(host.texturesAsked.begin(), host.texturesAsked.end(), "Ingame.Misc.MenuBackground"), 1);
    EXPECT_EQ(menu.picture->texture, FakeUIHost::FakeTexture());
    EXPECT_EQ(music, std::vector<int32_t>{1});

    OvUIPicture* first = menu.picture;
    // Both calls find the picture already there and keep it. The count below makes sure that no
    // second widget of the same name was added beside it.
    menu.CreateBackground();
    menu.Start();  // a second start without End
    EXPECT_EQ(menu.picture, first);
    int pictures = 0;
    for (OvUIComponent* child : ui.Root()->children)
        pictures += child->name == "MenuBackgroundPicture";
    EXPECT_EQ(pictures, 1);

    // The game's render callback: one opaque quad over the back buffer with the picture.
    host.images.clear();
    menu.Render();
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].width, 1024);
    EXPECT_EQ(host.images[0].height, 768);
    EXPECT_EQ(host.images[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(host.images[0].texture, FakeUIHost::FakeTexture());

    phases.EndAll();
    EXPECT_EQ(ui.FindComponent("MenuBackgroundPicture"), nullptr);
    EXPECT_EQ(ui.FindComponent("MenuVersion"), nullptr);
    EXPECT_EQ(menu.picture, nullptr);
}

// With movies on, the choice of background is made before the file is opened. A movie that fails
// to open is not replaced by the picture, and Render then draws nothing.
TEST_F(MenuPhases, AMovieThatCannotBeOpenedKeepsItsWidgetAndNoPicture)
{
    moviesOn = true;
    CMenuPhase& menu = CMenuPhase::Get();
    phases.Request(&menu, PhaseRequestPush);
    Frame();
    ASSERT_NE(menu.movie, nullptr);  // the test folder has no Movies/menu.seq
    EXPECT_EQ(menu.picture, nullptr);
    EXPECT_EQ(menu.movie->layer, -1);
    host.images.clear();
    menu.Render();
    EXPECT_TRUE(host.images.empty());
}

TEST_F(MenuPhases, TheVersionLabelTurnsRedWhileTheUnlockToggleIsOn)
{
    phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
    Frame();
    auto* label = dynamic_cast<OvUILabel*>(ui.FindComponent("MenuVersion"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->text->text.Text(), GetBuildVersion().Text());
    const float grey = 64.0f / 255.0f;
    // The colour follows the toggle at the next frame, without rebuilding the label. Red means
    // that green drops to 0 in both text and shadow, while the shadow's red keeps its 64 / 255,
    // about 0.25.
    SetUnlockEverything(true);
    Frame();
    EXPECT_EQ(label->text->color.g, 0.0f);
    EXPECT_EQ(label->text->color.r, 1.0f);
    EXPECT_FLOAT_EQ(label->text->shadowColor.r, grey);
    EXPECT_EQ(label->text->shadowColor.g, 0.0f);
    SetUnlockEverything(false);
    Frame();
    EXPECT_EQ(label->text->color.g, 1.0f);
    EXPECT_FLOAT_EQ(label->text->shadowColor.g, grey);
}

TEST_F(MenuPhases, MenuSoundsByKindAndNothingOutsideTheTable)
{
    // The kinds 0 to 3 pick the four sounds in order; -1 and 4 lie just outside on either side and
    // play nothing.
    for (int32_t kind : {-1, 0, 1, 2, 3, 4})
        PlayMenuSound(kind);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Sounds.Menu.Click1", "Sounds.Menu.Click2", "Sounds.Menu.Denied",
                                                "Sounds.Menu.KeyPress"}));
}

struct ButtonCase
{
    const char* button;
    PagePhase* page;
};

TEST_F(MenuPhases, EveryButtonSwitchesToItsPageWithAClick)
{
    const ButtonCase cases[] = {
        {"MainMenu_Options_Button", &optionsPage},
        {"MainMenu_HighScore_Button", &highScoresPage},
        {"MainMenu_Credits_Button", &creditsPage},
        {"MainMenu_Profiles_Button", &profilesPage},
        {"MainMenu_Encyclopedia_Button", &encyclopediaPage},
        {"SinglePlayer_SingleRace_Button", &singleRacePage},
        {"SinglePlayer_Tournament_Button", &campaignPage},
        {"SinglePlayer_InstantRace_Button", &instantRacePage},
    };
    for (const ButtonCase& c : cases)
    {
        OpenMainMenu();
        sounds.clear();
        // The page objects live as long as the program and their counts are not reset, so the test
        // compares with the count before the click.
        const int startsBefore = c.page->starts;
        ClickOn(c.button);
        Frame();
        EXPECT_EQ(phases.Top(), c.page) << c.button;
        EXPECT_EQ(phases.Depth(), 2) << c.button;  // the main menu was replaced
        EXPECT_EQ(c.page->starts, startsBefore + 1) << c.button;
        EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Click1"}) << c.button;
        phases.EndAll();
        Frames(5);
    }
}

TEST_F(MenuPhases, APageNotBuiltYetIsDeniedAndTheMenuStays)
{
    CMainMenuPhase::Get().pages.options = nullptr;
    OpenMainMenu();
    sounds.clear();
    ClickOn("MainMenu_Options_Button");
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Denied"});
}

TEST_F(MenuPhases, WithoutTheCampaignItsTwoButtonsAreHalfTransparentAndIgnoreClicks)
{
    *campaign = 0;
    OpenMainMenu();
    for (const char* name : {"MainMenu_HighScore_Button", "SinglePlayer_Tournament_Button"})
    {
        OvUIComponent* button = ui.FindComponent(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->enabled) << name;
        EXPECT_EQ(button->baseColor.a, 0.5f) << name;
        ClickOn(name);
        Frame();
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get()) << name;
    }
    EXPECT_TRUE(ui.FindComponent("MainMenu_Options_Button")->enabled);
    ClickOn("MainMenu_Options_Button");
    Frame();
    EXPECT_EQ(phases.Top(), &optionsPage);
}

TEST_F(MenuPhases, SinglePlayerOnScreenOnlyClicks)
{
    OpenMainMenu();
    OvUIComponent* window = ui.FindComponent("SinglePlayer_Window");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->visible);
    sounds.clear();
    ClickOn("MainMenu_SinglePlayer_Button");
    // The window is already on screen, so the button neither hides nor rebuilds it: the pointer is
    // still the same and the click sound is all that happens.
    EXPECT_EQ(ui.FindComponent("SinglePlayer_Window"), window);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Click1"});
}

TEST_F(MenuPhases, EscapeAsksThenEscapeAgainAnswersNoAndTheMenuIsBack)
{
    OpenMainMenu();
    sounds.clear();
    PressEscape();
    Frame();
    EXPECT_EQ(phases.Top(), &CConfirmationPhase::Get());
    // Background, main menu and dialog. The menu is not replaced this time, which is why it can
    // come back unchanged after a No.
    EXPECT_EQ(phases.Depth(), 3);
    EXPECT_EQ(CConfirmationPhase::resultCallback, &CMainMenuPhase::ExitCallback);
    ASSERT_NE(ui.FindComponent("Confirmation_Window"), nullptr);
    EXPECT_EQ(ui.ModalRoot(), ui.FindComponent("Confirmation_Window"));

    // The dialog's HandleInput runs first and takes the press: no second dialog.
    PressEscape();
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_EQ(phases.Depth(), 2);
    EXPECT_EQ(ui.FindComponent("Confirmation_Window"), nullptr);
    EXPECT_EQ(ui.ModalRoot(), nullptr);
    // The dialog gives up its callback once it has answered, so the next user of the dialog does
    // not inherit it.
    EXPECT_EQ(CConfirmationPhase::resultCallback, nullptr);
    EXPECT_NE(ui.FindComponent("MainMenu_Window"), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Sounds.Menu.Click2", "Sounds.Menu.Click2"}));
}

TEST_F(MenuPhases, YesOnTheExitQuestionPopsTheMenuInTheSameTick)
{
    OpenMainMenu();
    ClickOn("MainMenu_Exit_Button");
    Frames(5);
    ASSERT_EQ(phases.Top(), &CConfirmationPhase::Get());
    sounds.clear();
    ClickOn("Confirmation_Yes_Button");
    // One call carries out two pops in a row, first the dialog's own and then the one the exit
    // callback asked for, so the depth goes from 3 to 1 without a frame in between.
    phases.ProcessRequests();
    EXPECT_EQ(phases.Depth(), 1);  // the dialog and the main menu: only the background is left
    EXPECT_EQ(phases.Top(), &CMenuPhase::Get());
    EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Click1"});
}

TEST_F(MenuPhases, TwoClicksBeforeThePopAnswerOnce)
{
    OpenMainMenu();
    int answers = 0;
    // A lambda can be stored in the plain function pointer only if it captures nothing, so it
    // reaches the local count through this static pointer. The count lives on the stack, so the
    // callback must not run after the test has returned.
    static int* counter = nullptr;
    counter = &answers;
    CConfirmationPhase::resultCallback = [](bool) { ++*counter; };
    phases.Request(&CConfirmationPhase::Get(), PhaseRequestPush);
    Frames(5);
    OvUIComponent* no = ui.FindComponent("Confirmation_No_Button");
    ASSERT_NE(no, nullptr);
    const int32_t x = no->GetScreenX() + 8, y = no->GetScreenY() + 8;
    Click(x, y);
    Click(x, y);  // both handled in one pass of the events
    Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());  // one pop: the main menu stays
    EXPECT_EQ(phases.Depth(), 2);
}

TEST_F(MenuPhases, TwoClicksInOneFrameOnTheMenuRequestOnce)
{
    OpenMainMenu();
    for (const char* name : {"MainMenu_Exit_Button", "MainMenu_Options_Button"})
    {
        OvUIComponent* button = ui.FindComponent(name);
        ASSERT_NE(button, nullptr);
        Click(button->GetScreenX() + 8, button->GetScreenY() + 8);
        Click(button->GetScreenX() + 8, button->GetScreenY() + 8);
        // Handles the two clicks without a full frame, so that the requests are still in the queue
        // and can be counted. The second click on the same button must not add another.
        ui.ProcessEvents();
        EXPECT_EQ(phases.PendingRequests(), 1) << name;
        phases.ProcessRequests();
        phases.EndAll();
        OpenMainMenu();
    }
}

void SwitchAfterTheDialog(bool) { OvPhaseManager::Get().Request(&afterDialogPage, PhaseRequestSwitch); }

TEST_F(MenuPhases, ACallbackRequestSeesTheDialogsPopFirstAndADialogWithoutOneJustCloses)
{
    OpenMainMenu();
    phases.Request(&CConfirmationPhase::Get(), PhaseRequestPush);
    Frames(5);
    ClickOn("Confirmation_No_Button");  // no callback stored
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());

    // The order of the requests matters. The dialog queues its pop before it calls the callback,
    // so the switch meets the main menu on top and replaces it. The other way round, the switch
    // would replace the dialog and the pop would then remove the new page.
    CConfirmationPhase::resultCallback = &SwitchAfterTheDialog;
    phases.Request(&CConfirmationPhase::Get(), PhaseRequestPush);
    Frames(5);
    ClickOn("Confirmation_Yes_Button");
    phases.ProcessRequests();  // the pop, then the switch: the main menu is replaced
    EXPECT_EQ(phases.Top(), &afterDialogPage);
    EXPECT_EQ(phases.Depth(), 2);
    EXPECT_EQ(CConfirmationPhase::resultCallback, nullptr);
}

TEST_F(MenuPhases, TheDefaultsNoticeIsBuiltOnTheFirstStartOnly)
{
    gRenderDevice.fellBackTo800x600 = 1;
    OpenMainMenu();
    OvUIComponent* notice = ui.FindComponent("RENDER_DEVICE_USING_DEFAULTS_TEXT");
    ASSERT_NE(notice, nullptr);
    phases.Request(&optionsPage, PhaseRequestSwitch);
    Frames(5);
    phases.Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
    Frames(5);
    // The notice outlives the switch to another page, and the menu's second start does not build a
    // new one: the name still leads to the same widget.
    EXPECT_EQ(ui.FindComponent("RENDER_DEVICE_USING_DEFAULTS_TEXT"), notice);
    gRenderDevice.fellBackTo800x600 = 0;
}

// Suffix keys whose defaults are what the content wants: a widget is visible without them.
bool IsOptionalSuffix(const std::string& key)
{
    // A scroll bar's arrows and thumb are placed by the bar ("<name>ButtonLeft" and so on).
    for (const char* suffix : {"$FullScreen", "$Color", "$Font", "$FontName", "$Shadow", "$DeltaY", "$ColumnWidths",
                               "ButtonLeft", "ButtonRight", "ButtonThumb"})
    {
        const std::string end(suffix);
        // The length is checked first because the sizes are unsigned: for a key shorter than the
        // suffix the subtraction would wrap round to a huge position, and compare would throw.
        if (key.size() >= end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    // The inner parts a combo box, a list or a scroll frame builds for itself ("<name>$Button",
    // "<name>$3", "<name>$ScrollFrame$...", the bars' buttons "<name>$VScrollButtonUp") are placed
    // by their owner, not by a key of their own.
    for (const char* part : {"$Button", "$ScrollFrame$", "$VScrollButton", "$HScrollButton"})
        if (key.find(part) != std::string::npos)
            return true;
    // A scroll bar's arrows and thumb: its name followed directly by the part.
    for (const char* part : {"ButtonLeft", "ButtonRight", "ButtonUp", "ButtonDown", "ButtonThumb"})
    {
        const std::string end(part);
        if (key.size() > end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    // Accepts a last part made of digits alone: "List$3" is optional, "List$3a" is not. The size
    // check keeps out a key that ends in "$", where the search finds no other character simply
    // because nothing is left to search.
    const size_t dollar = key.rfind('$');
    return dollar != std::string::npos && dollar + 1 < key.size() &&
           key.find_first_not_of("0123456789", dollar + 1) == std::string::npos;
}

// Widget keys are looked up while a screen is built, so each screen has to be opened once with the
// recorder running. A new screen belongs in this sequence, or its missing keys go unnoticed. The
// stack is emptied between groups so that they do not build on one another.
TEST_F(MenuPhases, EveryWidgetTheScreensBuildHasItsKey)
{
    OvStringList missing;
    OvConfig::RecordMissingKeys("UI.Components.", &missing);
    gRenderDevice.fellBackTo800x600 = 1;
    // The fader is started by hand so that its frame is built, and its key asked for, while the
    // recorder is on.
    CPhaseFader::Get().Start(nullptr, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    OpenMainMenu();
    phases.Request(&CConfirmationPhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
    phases.Request(&CChooseProfilePhase::Get(), PhaseRequestPush);
    phases.Request(&CCreateProfilePhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CHighscorePhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CEncyclopediaPhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CCampaignPhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CTournamentPhase::Get(), PhaseRequestPush);
    Frames(3);
    phases.EndAll();
    phases.Request(&CIntroPhase::Get(), PhaseRequestPush);
    Frames(2);
    phases.EndAll();
    phases.Request(&CLoadMenuPhase::Get(), PhaseRequestPush);
    Frames(2);
    phases.EndAll();
    // The page has to be in place before the loop below reads the options table, or the video page
    // would be skipped.
    InstallVideoOptionsPage();
    phases.Request(&CInGameMenuPhase::Get(), PhaseRequestPush);
    phases.Request(&COptionsPhase::Get(), PhaseRequestPush);
    Frames(3);
    // An entry of the table may be null and is passed over. The first switch replaces the options
    // page, a later one the page before it.
    for (OvAbstractPhase* page : {COptionsPhase::Get().pages.audio, COptionsPhase::Get().pages.video})
        if (page)
        {
            phases.Request(page, PhaseRequestSwitch);
            Frames(2);
        }
    phases.EndAll();
    {
        // The controls page writes "options.sav" when it ends: into a folder of its own.
        const TemporarySaveFolder folder("menukeys");
        phases.Request(&COptionsInputPhase::Get(), PhaseRequestPush);
        Frames(3);
        // EndAll comes inside the block, because the save file is written when the phase ends and
        // the temporary folder is gone once the block is left.
        phases.EndAll();
    }
    {
        // The single race page writes "profiles.sav" when it ends.
        const TemporarySaveFolder folder("menukeys");
        phases.Request(&CSingleRacePhase::Get(), PhaseRequestPush);
        Frames(3);
        phases.EndAll();
    }
    // Opens the menu a second time so that the background builds its movie widget, whose key the
    // earlier rounds did not ask for.
    moviesOn = true;
    OpenMainMenu();
    gRenderDevice.fellBackTo800x600 = 0;
    // The config was given a pointer to the local list, so recording is switched off before the
    // test returns.
    OvConfig::RecordMissingKeys(OvString(), nullptr);
    // The fader was started outside the phase stack, so ending the phases does not clear it away.
    // Its frame is destroyed by hand, and Update then runs once with the frame gone.
    ui.DestroyNow(ui.FindComponent(CPhaseFader::Get().FrameName()));
    CPhaseFader::Get().Update();

    std::vector<std::string> absent;
    for (const OvString& key : missing)
        if (!IsOptionalSuffix(key.Text()))
            absent.push_back(key.Text());
    EXPECT_TRUE(absent.empty()) << ::testing::PrintToString(absent);
}
}  // namespace
