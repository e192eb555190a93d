// The profile chooser and the create page over the phase manager and the UI manager on a fake
// host, with the UI keys of the packed content, the menu sounds recorded and "profiles.sav" in a
// temporary save folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIEditBox.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/SaveFolder.h"
#include "tests/Engine/ui/UITestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Drives the profile chooser, the create page and the delete question with simulated clicks and
// keys, and checks what a player would notice: the sound, the rows, the top phase and the saved
// file. The phase manager, the profile list and the options are process-wide objects, so the
// fixture resets them before a test and puts them back afterwards. A test usually adds its
// profiles, opens the chooser, acts on a widget and steps frames until the phase change has gone
// through. The recorded sounds are compared as a whole list, so an extra sound fails a test just
// as a missing one does.
std::vector<std::string> sounds;
// Stands in for the menu sound player while a test runs. It stores a copy of the text, so the
// record does not depend on the lifetime of the name passed in.
void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }

const std::string kClick1 = "Sounds.Menu.Click1", kClick2 = "Sounds.Menu.Click2", kDenied = "Sounds.Menu.Denied",
                  kKeyPress = "Sounds.Menu.KeyPress";
using Sounds = std::vector<std::string>;

class ProfilePages : public UITest
{
protected:
    // Runs once for the whole suite, so the tests share one open archive. An unset and an empty
    // KORV_TEST_BIN both fall back to the build folder.
    static void SetUpTestSuite()
    {
        const char* bin = std::getenv("KORV_TEST_BIN");
        archive = new OvDataFile(
            OvString((fs::path(bin && *bin ? bin : KORV_BUILD_BIN_DIR) / "Packages.dat").string().c_str()));
    }
    static void TearDownTestSuite()
    {
        // Cleared after the delete so that a repeated run of the suite starts from null and not
        // from a stale pointer.
        delete archive;
        archive = nullptr;
    }

    void SetUp() override
    {
        OvConfig::LoadFrom(*archive, OvString());
        UITest::SetUp();
        ui.inputEnabled = 1;
        sounds.clear();
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        GetMenuHooks() = {};
        GetMenuHooks().playMovies = [] { return false; };
        // The process id in the folder name keeps test processes that run side by side out of each
        // other's save files.
        documents = fs::temp_directory_path() / ("korv-profilepages-" + std::to_string(::getpid()));
        fs::create_directories(documents);
        // Must come before GetSaveFolder() is asked for the path below, so that the file lands in
        // the temporary folder.
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        file = fs::path(GetSaveFolder().Text()) / "profiles.sav";
        profiles.Clear();
        CConfirmationPhase::resultCallback = nullptr;
        // A copy, because confirming a profile on the chooser overwrites the bindings in the
        // options. TearDown writes it back.
        savedBindings = COptionsSettings::Get().keyBindings;
    }
    void TearDown() override
    {
        // Ending phases may itself queue requests, so the round is done twice. It comes before
        // profiles.Clear() because the chooser's rows refer to profiles in that list.
        phases.ProcessRequests();
        phases.EndAll();
        phases.ProcessRequests();
        phases.EndAll();
        profiles.Clear();
        COptionsSettings::Get().keyBindings = savedBindings;
        GetMenuHooks() = {};
        SetMenuSoundPlayer(previousPlayer);
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        DeleteAllFonts();
        unsetenv("KORV_DOCUMENTS_DIR");
        fs::remove_all(documents);
    }

    // One game step. UI events come first, so a phase request made by a click is processed in the
    // same step, while one made during phases.Tick() waits for the next. The UI advances 0.1
    // seconds each time, so Frames(15) is 1.5 seconds of fading.
    void Frame()
    {
        ui.ProcessEvents();
        phases.ProcessRequests();
        phases.Tick();
        ui.Tick(0.1f);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The menu background with the chooser above it, faded in; the sounds start empty.
    void OpenChooser()
    {
        // The background is requested first so that it lies below the chooser. Tests that need
        // rows add their profiles before this call.
        phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
        phases.Request(&CChooseProfilePhase::Get(), PhaseRequestPush);
        Frames(15);
        sounds.clear();
    }
    // Expects the chooser to be on top. A failed ASSERT here ends this helper but not the calling
    // test, which goes on with its next statement.
    void OpenCreatePage()
    {
        ClickOn("CHOOSEPROFILE_CREATE_PROFILE_BUTTON");
        Frames(10);
        ASSERT_EQ(phases.Top(), &CCreateProfilePhase::Get());
        sounds.clear();
    }
    // Clicks the middle of the widget: one at x 100 with width 40 is hit at x 120. It already runs
    // one frame, so callers add frames just for what takes longer.
    void ClickOn(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        ASSERT_NE(widget, nullptr) << name;
        Click(widget->GetScreenX() + widget->pixelRect.width / 2, widget->GetScreenY() + widget->pixelRect.height / 2);
        Frame();
    }
    void PressEscape()
    {
        OvInput& input = OvInput::Get();
        // Escape is delivered twice over, as an input event and as a key queued for the UI,
        // because the focused widget and the phase may each react to it. BeginFrame() follows the
        // step so that the press does not carry over into the next one.
        input.keyboardEvent[1] = 1;
        ++input.pendingEvents;
        ui.QueueKeyDown(1);
        Frame();
        input.BeginFrame();
    }
    // Null when the component is absent or is not an edit box.
    OvUIEditBox* NameEdit() { return dynamic_cast<OvUIEditBox*>(ui.FindComponent("CreateProfile_NameEdit")); }
    // Sets the text directly and so bypasses key handling, including the replacing of selected
    // text and the length limit. The caret is moved because the old position belongs to the old
    // text.
    void EnterName(const char* name)
    {
        OvUIEditBox* box = NameEdit();
        ASSERT_NE(box, nullptr);
        box->text->text = OvString(name);
        box->MoveCaretToEnd();
    }
    // A component that cannot be found counts as not visible. The flag read is the widget's own,
    // not that of its parents.
    bool Visible(const char* name)
    {
        OvUIComponent* widget = ui.FindComponent(name);
        return widget && widget->visible;
    }
    // Fetched anew on each use, since the list belongs to the chooser phase. Rows() accepts null
    // and then returns no names.
    OvUIMultiList* List() { return CChooseProfilePhase::Get().profileList; }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; List() && row < List()->rowCount; ++row)
            rows.push_back(List()->GetCell(0, row)->text->text.Text());
        return rows;
    }
    // The names "profiles.sav" holds, read back by a fresh list.
    std::vector<std::string> SavedNames()
    {
        ProfileList readBack;
        readBack.LoadFrom(OvString(file.c_str()));
        std::vector<std::string> names;
        for (CProfile* profile : readBack.Profiles())
            names.push_back(profile->name.Text());
        return names;
    }
    void SelectRow(int32_t row)
    {
        // Cleared first so that the wanted row ends up as the sole selection.
        List()->ClearSelection();
        List()->SelectCell(0, row);
    }

    static inline OvDataFile* archive = nullptr;
    OvPhaseManager& phases = OvPhaseManager::Get();
    ProfileList& profiles = ProfileList::Get();
    MenuSoundPlayer previousPlayer = nullptr;
    fs::path documents, file;
    KeyBindingSet savedBindings;
};

TEST_F(ProfilePages, AFirstStartRefusesToLeaveAndAsksForAProfile)
{
    OpenChooser();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Visible("CreateProfileFirst"));
    EXPECT_FALSE(Visible("ChooseProfileFirst"));

    PressEscape();  // no hint for Escape
    EXPECT_EQ(sounds, (Sounds{kDenied}));
    EXPECT_FALSE(Visible("CreateProfileFirst"));

    for (const char* button : {"CHOOSEPROFILE_OK_BUTTON", "CHOOSEPROFILE_BACK_BUTTON"})
    {
        sounds.clear();
        ClickOn(button);
        // One more step, so that a phase change wrongly requested by the button would already show
        // in phases.Top().
        Frame();
        EXPECT_EQ(sounds, (Sounds{kDenied})) << button;
        EXPECT_TRUE(Visible("CreateProfileFirst")) << button;
        EXPECT_FALSE(Visible("ChooseProfileFirst")) << button;
        EXPECT_EQ(phases.Top(), &CChooseProfilePhase::Get());
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ProfilePages, WithProfilesButNoneCurrentBackAsksToChoose)
{
    profiles.Add("Ann");
    profiles.Add("Bob");
    OpenChooser();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(List()->GetSelectedRow(), -1);
    ClickOn("CHOOSEPROFILE_BACK_BUTTON");
    EXPECT_EQ(sounds, (Sounds{kDenied}));
    EXPECT_TRUE(Visible("ChooseProfileFirst"));
    EXPECT_FALSE(Visible("CreateProfileFirst"));
    // Create hides the hints again.
    OpenCreatePage();
    EXPECT_FALSE(Visible("ChooseProfileFirst"));
}

TEST_F(ProfilePages, TheCurrentProfilesRowStartsSelectedAndBackOrEscapeLeave)
{
    profiles.Add("Ann");
    profiles.SetCurrent(profiles.Add("Bob"));
    OpenChooser();
    EXPECT_EQ(List()->GetSelectedRow(), 1);
    ClickOn("CHOOSEPROFILE_BACK_BUTTON");
    EXPECT_EQ(sounds, (Sounds{kClick1}));
    // The click queues the leave, and the main menu is on top one step later.
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());

    phases.Request(&CChooseProfilePhase::Get(), PhaseRequestSwitch);
    Frames(5);
    sounds.clear();
    PressEscape();
    EXPECT_EQ(sounds, (Sounds{kClick2}));
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
}

TEST_F(ProfilePages, CreatedNamesAreAcceptedOnlyWhenNewAndNotEmpty)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // In order: each case sees the profiles the cases before it created.
    const Case cases[] = {{"PLAYER", true}, {"PLAYER", false}, {"Player", true}, {"", false}, {"Ann\xc3\xa9", true}};
    OpenChooser();
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        OpenCreatePage();
        EnterName(c.name);
        ClickOn("CREATEPROFILE_OK_BUTTON");
        Frames(5);
        if (c.accepted)
            expected.push_back(c.name);
        // "Player" passes after "PLAYER", so names that differ in case count as different.
        EXPECT_EQ(sounds, (Sounds{c.accepted ? kClick1 : kDenied})) << c.name;
        EXPECT_EQ(Rows(), expected) << c.name;
        EXPECT_EQ(SavedNames(), expected) << c.name;
        if (!c.accepted)
        {
            EXPECT_EQ(phases.Top(), &CCreateProfilePhase::Get()) << c.name;
            // A single Escape is enough here because the click on OK has taken the focus from the
            // name box.
            PressEscape();
            Frames(5);
        }
        ASSERT_EQ(phases.Top(), &CChooseProfilePhase::Get()) << c.name;
        // The new row is the one selected, and it is not current yet.
        EXPECT_EQ(List()->GetSelectedRow(), static_cast<int32_t>(expected.size()) - 1) << c.name;
        EXPECT_EQ(profiles.Current(), nullptr);
    }
}

TEST_F(ProfilePages, ATypedNameAndEnterCreateThenOkMakesItCurrentWithItsBindings)
{
    OpenChooser();
    OpenCreatePage();
    OvUIEditBox* box = NameEdit();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ui.Focus(), box);
    EXPECT_EQ(std::string(box->text->text.Text()), "PLAYER");
    EXPECT_EQ(box->caretIndex, 6);
    // Typing replaces the selected start text; characters past 15 are dropped.
    for (char c : std::string("Zed the sixteen!"))
        ui.QueueKeyDown(-static_cast<int32_t>(c));
    // Characters are queued as negated codes, 'Z' (90) as -90, and keys as positive numbers, here
    // 28 for Enter. The typed string has 16 characters, so the "!" is the one dropped.
    ui.QueueKeyDown(28);
    Frames(5);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Zed the sixteen"}));
    ASSERT_EQ(phases.Top(), &CChooseProfilePhase::Get());

    CProfile* zed = profiles.Find("Zed the sixteen");
    ASSERT_NE(zed, nullptr);
    // Changed after creation, so the comparison below shows that OK takes over the profile's
    // present bindings.
    zed->keyBindings->Binding(BindFireWeapon) = {2, 1, 0};
    sounds.clear();
    ClickOn("CHOOSEPROFILE_OK_BUTTON");
    EXPECT_EQ(sounds, (Sounds{kClick1}));
    EXPECT_EQ(profiles.Current(), zed);
    EXPECT_EQ(COptionsSettings::Get().keyBindings, *zed->keyBindings);
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());

    ProfileList readBack;
    readBack.LoadFrom(OvString(file.c_str()));
    ASSERT_NE(readBack.Current(), nullptr);
    EXPECT_EQ(std::string(readBack.Current()->name.Text()), "Zed the sixteen");
}

TEST_F(ProfilePages, ADoubleClickOnARowChoosesIt)
{
    profiles.Add("Ann");
    OpenChooser();
    OvUILabel* cell = List()->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // A point just inside the cell's top left corner. The click and the double click together must
    // give one sound.
    Click(cell->GetScreenX() + 4, cell->GetScreenY() + 2);
    ui.QueueDoubleClick();
    Frame();
    EXPECT_EQ(profiles.Current(), profiles.Find("Ann"));
    EXPECT_EQ(sounds, (Sounds{kClick1}));
}

TEST_F(ProfilePages, DeleteAsksFirstAndYesRemovesTheRowAndRewritesTheFile)
{
    profiles.Add("Ann");
    profiles.SetCurrent(profiles.Add("Bob"));
    profiles.Add("Cid");
    OpenChooser();

    List()->ClearSelection();
    ClickOn("CHOOSEPROFILE_DELETE_PROFILE_BUTTON");  // nothing selected: nothing at all
    Frame();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(phases.Top(), &CChooseProfilePhase::Get());

    SelectRow(0);
    // Throws if the file does not exist yet. The unchanged time later shows that answering No
    // writes nothing.
    const auto before = fs::last_write_time(file);
    ClickOn("CHOOSEPROFILE_DELETE_PROFILE_BUTTON");
    Frames(5);
    ASSERT_EQ(phases.Top(), &CConfirmationPhase::Get());
    EXPECT_EQ(std::string(CChooseProfilePhase::Get().pendingDeleteName.Text()), "Ann");
    ClickOn("Confirmation_No_Button");
    Frames(5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(fs::last_write_time(file), before);

    // Deleting the current profile: gone from list and file, and the chooser cannot be left.
    SelectRow(1);
    ClickOn("CHOOSEPROFILE_DELETE_PROFILE_BUTTON");
    Frames(5);
    ClickOn("Confirmation_Yes_Button");
    Frames(5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(profiles.Current(), nullptr);
    sounds.clear();
    ClickOn("CHOOSEPROFILE_BACK_BUTTON");
    EXPECT_EQ(sounds, (Sounds{kDenied}));
    // Ann and Cid remain, so the hint asks to choose a profile and not to create one.
    EXPECT_TRUE(Visible("ChooseProfileFirst"));
}

TEST_F(ProfilePages, AYesWithNoRowSelectedAnyMoreIsDenied)
{
    profiles.Add("Ann");
    OpenChooser();
    List()->ClearSelection();
    // Called directly to imitate a selection lost between the question and the answer.
    CChooseProfilePhase::DeleteCallback(true);
    EXPECT_EQ(sounds, (Sounds{kDenied}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann"}));
}

TEST_F(ProfilePages, DeletingOneOfTwoSameNamedProfilesRemovesTheRowsOwn)
{
    // A file may hold two profiles of one name; the rows left must carry living profiles.
    CProfile* first = profiles.Add("Ann");
    auto* second = new CProfile;
    second->name = OvString("Ann");
    // The list holds the pointer from here on, and the test does not delete it. After the Yes
    // below, second must not be used.
    profiles.Profiles().PushBack(second);
    OpenChooser();
    SelectRow(1);
    ClickOn("CHOOSEPROFILE_DELETE_PROFILE_BUTTON");
    Frames(5);
    ClickOn("Confirmation_Yes_Button");
    Frames(5);
    ASSERT_EQ(profiles.Profiles().Count(), 1);
    // Both names are equal, so the pointer is what tells which one went. Removing by name would
    // take the first and leave the remaining row with a deleted profile.
    EXPECT_EQ(profiles.Profiles().Front(), first);
    SelectRow(0);
    EXPECT_EQ(CChooseProfilePhase::Get().SelectedProfile(), first);
}

TEST_F(ProfilePages, EscapeOnTheCreatePageLeavesOnlyWhenTheBoxHasNoFocus)
{
    OpenChooser();
    OvUIComponent* window = ui.FindComponent("ChooseProfile_Window");
    OpenCreatePage();
    // While the create page is open, the chooser beneath is disabled and drawn at half opacity.
    // Both must be undone on return.
    EXPECT_EQ(window->enabled, 0);
    EXPECT_FLOAT_EQ(window->baseColor.a, 0.5f);
    EXPECT_EQ(ui.FindComponent("CHOOSEPROFILE_OK_BUTTON")->enabled, 0);

    PressEscape();  // the box takes it
    Frames(3);
    EXPECT_EQ(sounds, (Sounds{kKeyPress}));
    EXPECT_EQ(phases.Top(), &CCreateProfilePhase::Get());

    sounds.clear();
    ui.SetFocus(OvString("CreateProfile_CreateProfileWnd"));  // as a click beside the box does
    PressEscape();
    Frames(3);
    EXPECT_EQ(sounds, (Sounds{kClick2}));
    EXPECT_EQ(phases.Top(), &CChooseProfilePhase::Get());
    EXPECT_EQ(window->enabled, 1);
    EXPECT_FLOAT_EQ(window->baseColor.a, 1.0f);
    EXPECT_EQ(ui.FindComponent("CHOOSEPROFILE_OK_BUTTON")->enabled, 1);

    OpenCreatePage();
    ClickOn("CREATEPROFILE_CANCEL_BUTTON");
    Frames(3);
    EXPECT_EQ(sounds, (Sounds{kClick1}));
    EXPECT_EQ(phases.Top(), &CChooseProfilePhase::Get());
    EXPECT_TRUE(Rows().empty());
}
}  // namespace
