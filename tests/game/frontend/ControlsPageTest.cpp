// The controls page over the phase manager, the UI manager on a fake host and the input object
// driven by hand, with "profiles.sav" and "options.sav" in a temporary save folder: selecting and
// arming a key cell, what a capture takes and refuses, duplicate clearing, Default, and which
// file is written when. Also the binding names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsInputPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/KeyNames.h"
#include "game/frontend/SaveFolder.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Tests open the page through a phase request, feed it clicks and key codes by hand, and then
// compare what the list cells show with the live bindings in the settings and with the bindings
// read back from disk. A capture always takes two clicks on one key cell, the first to select it
// and the second to arm it, before an input is offered. The page, settings and profile list are
// shared objects, so the fixture saves the settings it changes and restores them. The last test
// needs no page and checks the naming functions alone.
std::vector<std::string> sounds;
void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }
int hubLeaves = 0;
void HubLeave() { ++hubLeaves; }

// These are row numbers of the list, not slots of the binding set. Bindings are looked up through
// the Bind... constants, because the two orders differ.
constexpr int32_t kRowForward = 0, kRowBackward = 1, kRowTurbo = 4, kRowFireWeapon = 5, kRowFireMine = 6;

class ControlsPage : public PackedMenuTest
{
protected:
    void SetUp() override
    {
        PackedMenuTest::SetUp();
        ui.inputEnabled = 1;
        sounds.clear();
        hubLeaves = 0;
        // The setter hands back the player it replaces, which TearDown needs to undo the change.
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        // Has to exist before the two paths below are built, since they are taken from the save
        // folder in force at that moment.
        documents = std::make_unique<TemporarySaveFolder>("controls");
        profilesFile = fs::path(GetSaveFolder().Text()) / "profiles.sav";
        optionsFile = fs::path(GetSaveFolder().Text()) / "options.sav";
        savedOptions = COptionsSettings::Get().keyBindings;
        // The order is keyboard, mouse, joystick, deadzone; TearDown reads the values back by
        // index, so both places must change together.
        savedSensitivities = {options.keyboardSensitivity, options.mouseSensitivity, options.joystickSensitivity,
                              options.joystickDeadzone};
        profiles.Clear();
        profiles.SetCurrent(profiles.Add(OvString("Ann")));
        profiles.Select();
        // Tests take the mere existence of this file as proof that the page wrote it, so whatever
        // the profile setup above may have left is removed. A missing file is no error here.
        fs::remove(profilesFile);
        // With no hook the page pops itself when left; a test that wants the hub's route sets one.
        COptionsInputPhase::leave = nullptr;
    }
    void TearDown() override
    {
        // Requests still queued are applied first, so that EndAll also ends a page that was only
        // asked for.
        phases.ProcessRequests();
        // Ending the page can write "options.sav", so this comes before the settings are put back
        // and while the temporary folder still exists.
        phases.EndAll();
        COptionsInputPhase::leave = nullptr;
        profiles.Clear();
        options.keyBindings = savedOptions;
        options.keyboardSensitivity = savedSensitivities[0];
        options.mouseSensitivity = savedSensitivities[1];
        options.joystickSensitivity = savedSensitivities[2];
        options.joystickDeadzone = savedSensitivities[3];
        SetMenuSoundPlayer(previousPlayer);
        OvInput::Get().BeginFrame();
        UITest::TearDown();
        DeleteAllFonts();
        // Comes last, after everything that could still write into the folder has ended.
        documents.reset();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Open()
    {
        // A push is only a request. Frames have to pass before the page is on top and its widgets
        // can be found.
        phases.Request(&page, PhaseRequestPush);
        Frames(10);
    }
    OvUIMultiList* List() { return page.KeyList(); }
    // Column 0 holds the action's name and column 1 its key, so the key text is read from column
    // 1.
    std::string KeyCell(int32_t row) { return List()->GetCell(1, row)->text->text.Text(); }
    void ClickAt(OvUIComponent* widget)
    {
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_NE(widget, nullptr);
        // Aims at the middle of the widget in screen pixels: one at x 100 with a width of 40 is
        // clicked at x 120.
        Click(widget->GetScreenX() + widget->pixelRect.width / 2, widget->GetScreenY() + widget->pixelRect.height / 2);
    }
    // A click on a key cell, as the devices report it: the UI's release and the input's edge.
    void ClickCell(int32_t row)
    {
        ClickAt(List()->GetCell(1, row));
        OvInput& input = OvInput::Get();
        // Index 0 is the left button. The event and the pending count are raised together, since
        // no device does it here.
        input.mouseEvent[0] = 1;
        ++input.pendingEvents;
        Frame();
        // Clears the edge before another frame runs, so that a capture armed by this click does
        // not take the same click as MOUSE 1.
        input.BeginFrame();
    }
    void ClickOn(const char* name)
    {
        // Sends the UI click alone, without the input edge, so it suits buttons but not key cells.
        ClickAt(ui.FindComponent(name));
        Frame();
    }
    // Selected, armed, and capturing from the next frame.
    void Arm(int32_t row)
    {
        // The first click leaves the row in CaptureCellSelected and the second moves it to
        // CaptureRunning.
        ClickCell(row);
        ClickCell(row);
        ASSERT_EQ(page.captureState, CaptureRunning) << row;
    }
    const KeyBinding& Live(int32_t slot) { return options.keyBindings.Binding(slot); }
    // The current profile's bindings as "profiles.sav" holds them.
    KeyBindingSet Saved()
    {
        // A fresh list is filled from disk, so the result shows what was written and not what is
        // in memory. The set is returned by value because this list dies with the call.
        ProfileList readBack;
        readBack.LoadFrom(OvString(profilesFile.c_str()));
        CProfile* ann = readBack.Find(OvString("Ann"));
        // If the file holds no Ann, the caller gets a newly constructed set instead of a null
        // pointer.
        return ann ? *ann->keyBindings : KeyBindingSet();
    }
    // The cast gives null both for an unknown name and for a widget of another type. Callers use
    // the result unchecked, so a renamed widget stops the test hard.
    OvUIScrollBar* Bar(const char* name) { return dynamic_cast<OvUIScrollBar*>(ui.FindComponent(name)); }
    OvUICheckBox* Check(const char* name) { return dynamic_cast<OvUICheckBox*>(ui.FindComponent(name)); }

    COptionsInputPhase& page = COptionsInputPhase::Get();
    COptionsSettings& options = COptionsSettings::Get();
    ProfileList& profiles = ProfileList::Get();
    MenuSoundPlayer previousPlayer = nullptr;
    std::unique_ptr<TemporarySaveFolder> documents;
    fs::path profilesFile, optionsFile;
    KeyBindingSet savedOptions;
    std::vector<float> savedSensitivities;
};

TEST_F(ControlsPage, TheListShowsTheActionsInRowOrderWithTheirBindings)
{
    Open();
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->rowCount, 13);
    // The default bindings by row. Row 4 is turbo on TAB, followed by the two mouse buttons for
    // weapon and mine.
    const std::vector<std::string> keys = {"W", "S", "A", "D", "TAB", "MOUSE 1", "MOUSE 2",
                                           "Q", "E", "DOWN", "UP", "C", "R"};
    for (int32_t row = 0; row < 13; ++row)
        EXPECT_EQ(KeyCell(row), keys[static_cast<size_t>(row)]) << row;
    // Cells of the action column are disabled; only the key column is there to be clicked.
    EXPECT_FALSE(List()->GetCell(0, 0)->enabled);
    EXPECT_EQ(Check("CrosshairCheck")->ticked, 1);
    EXPECT_EQ(Check("InvertMouseCheck")->ticked, 0);
    // Opening the page writes nothing.
    EXPECT_FALSE(fs::exists(profilesFile));
    EXPECT_FALSE(fs::exists(optionsFile));

    // A damaged record's code beyond the keyboard shows as a number (and reads as not held).
    phases.EndAll();
    // A binding is a code, a mouse flag and a joystick flag, so this is key 300. The page was
    // ended first because the list has to be built again to show it.
    options.keyBindings.Binding(BindChangeCamera) = {300, 0, 0};
    Open();
    EXPECT_EQ(KeyCell(11), "KEY 300");
}

TEST_F(ControlsPage, BindingWToMoveBackwardUnbindsMoveForwardAndRewritesTheProfiles)
{
    Open();
    Arm(kRowBackward);
    // While the capture runs the cell wears the caption colour; once it ends, the selection colour
    // checked further down.
    EXPECT_EQ(OvUIColorToArgb(List()->GetCell(1, kRowBackward)->baseColor), OvUIColorToArgb(ui.captionColorF));
    // Code 17 is W, which belongs to Move Forward by default. Taking it must fill one slot and
    // empty the other.
    PressKey(17);
    EXPECT_EQ(page.captureState, CaptureIdle);
    EXPECT_EQ(KeyCell(kRowBackward), "W");
    EXPECT_EQ(KeyCell(kRowForward), "");
    EXPECT_EQ(Live(BindMoveBackward), (KeyBinding{17, 0, 0}));
    // An empty binding has code 0 and no flags, and its name is the empty string.
    EXPECT_EQ(Live(BindMoveForward), KeyBinding{});
    EXPECT_EQ(OvUIColorToArgb(List()->GetCell(1, kRowBackward)->baseColor), OvUIColorToArgb(List()->selectionColor));
    // The page is still open, so the file comes from the capture itself and not from leaving.
    ASSERT_TRUE(fs::exists(profilesFile));
    const KeyBindingSet saved = Saved();
    EXPECT_EQ(saved.Binding(BindMoveBackward), (KeyBinding{17, 0, 0}));
    EXPECT_EQ(saved.Binding(BindMoveForward), KeyBinding{});

    // Built again, the unbound row still reads empty.
    phases.EndAll();
    // Guards against a default key creeping back into an unbound slot when the list is filled.
    Open();
    EXPECT_EQ(KeyCell(kRowForward), "");
    EXPECT_EQ(KeyCell(kRowBackward), "W");
}

TEST_F(ControlsPage, WhatACaptureTakesAndWhatItLeaves)
{
    enum Input { Key, MouseLeft, Joystick, Escape };
    // Every case starts from the same row bound to D. A refused key leaves the capture running,
    // whereas Escape ends it; in both the cell keeps D.
    const struct
    {
        const char* name;
        Input input;
        int32_t code;
        int32_t stateAfter;
        const char* cellAfter;  // the row's cell
    } cases[] = {
        {"digit 5 is refused", Key, 6, CaptureRunning, "D"},
        {"F5 is refused", Key, 63, CaptureRunning, "D"},
        {"the grave key is refused", Key, 41, CaptureRunning, "D"},
        {"the up arrow binds", Key, 200, CaptureIdle, "UP"},
        {"a left click anywhere binds mouse 1", MouseLeft, 0, CaptureIdle, "MOUSE 1"},
        {"a joystick button binds", Joystick, 3, CaptureIdle, "JOY 4"},
        {"Escape cancels", Escape, 1, CaptureIdle, "D"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An earlier case may have rebound the row or taken a key from another one: binding the up
        // arrow empties the row that showed UP.
        options.keyBindings.SetDefaults();
        Open();
        Arm(3);  // ROTATE RIGHT, D
        OvInput& input = OvInput::Get();
        switch (c.input)
        {
        case Key:
        case Escape:
            PressKey(c.code);
            break;
        case MouseLeft:
            // The click lands on a widget that is not a key cell, so the capture takes it as a
            // mouse button rather than as a new selection.
            ClickAt(ui.FindComponent("CrosshairCheckTitle"));
            input.mouseEvent[0] = 1;
            ++input.pendingEvents;
            Frame();
            input.BeginFrame();
            break;
        case Joystick:
            // Buttons count from 0 in the input object and from 1 in the names, so index 3 reads
            // JOY 4.
            input.joystickEvent[c.code] = 1;
            ++input.pendingEvents;
            Frame();
            input.BeginFrame();
            break;
        }
        EXPECT_EQ(page.captureState, c.stateAfter);
        EXPECT_EQ(KeyCell(3), c.cellAfter);
        EXPECT_EQ(phases.Top(), &page);  // Escape during a capture does not leave
        if (c.stateAfter == CaptureIdle)
        {
            EXPECT_EQ(OvUIColorToArgb(List()->GetCell(1, 3)->baseColor), OvUIColorToArgb(List()->selectionColor));
        }
        if (std::string(c.cellAfter) == "D")
        {
            // Code 32 is D: the stored binding is untouched, not just the text in the cell.
            EXPECT_EQ(Live(BindRotateRight), (KeyBinding{32, 0, 0}));
        }
        // Also drops the capture that the refused keys leave running, so the next case can arm its
        // own.
        phases.EndAll();
        Frames(2);
    }
    EXPECT_EQ(hubLeaves, 0);
}

TEST_F(ControlsPage, AClickOnAnotherKeyCellDuringACaptureSelectsItInstead)
{
    Open();
    Arm(kRowForward);
    // This sends a left button edge as well, yet the cell under the pointer wins: row 0 keeps W
    // instead of becoming MOUSE 1.
    ClickCell(2);
    EXPECT_EQ(page.captureState, CaptureCellSelected);
    EXPECT_EQ(page.captureRow, 2);
    EXPECT_EQ(KeyCell(kRowForward), "W");
    EXPECT_EQ(KeyCell(2), "A");
    // Abandoning a capture changes no binding, so nothing is saved.
    EXPECT_FALSE(fs::exists(profilesFile));
    ClickCell(2);  // the second click on it arms a new capture
    EXPECT_EQ(page.captureState, CaptureRunning);
    PressKey(57);
    EXPECT_EQ(KeyCell(2), "SPACE");
    EXPECT_EQ(Live(BindRotateLeft), (KeyBinding{57, 0, 0}));
}

TEST_F(ControlsPage, RowsEditTheirOwnSlotsNotTheSlotOfTheSameNumber)
{
    Open();
    Arm(kRowTurbo);
    PressKey(57);
    EXPECT_EQ(Live(BindTurbo), (KeyBinding{57, 0, 0}));
    // Turbo took SPACE while the weapon kept mouse button 0. Had row 4 been used as a slot number,
    // a neighbour could have changed instead.
    EXPECT_EQ(Live(BindFireWeapon), (KeyBinding{0, 1, 0}));
    Arm(kRowFireWeapon);
    PressKey(29);
    EXPECT_EQ(Live(BindFireWeapon), (KeyBinding{29, 0, 0}));
    EXPECT_EQ(KeyCell(kRowFireWeapon), "L CTRL");
    // Mine and the unused slot share code 1 and differ in the mouse flag alone: here it means
    // mouse button 2, in the next check the Escape key.
    EXPECT_EQ(Live(BindFireMine), (KeyBinding{1, 1, 0}));
    EXPECT_EQ(Live(BindUnused), (KeyBinding{1, 0, 0}));  // Escape's slot has no row
}

TEST_F(ControlsPage, EscapeAndBackLeaveThroughTheHubsActionOrPopThePage)
{
    // A plain phase to lie underneath, so that a pop of the page can be seen by what comes to the
    // top.
    struct Below : OvAbstractPhase
    {
    } below;
    phases.Request(&below, PhaseRequestPush);
    Open();
    PressKey(1);
    Frame();
    EXPECT_EQ(phases.Top(), &below);
    EXPECT_EQ(sounds, std::vector<std::string>({"Sounds.Menu.Click2"}));

    // With a hook set the page calls it and stays where it is. Back and Escape each call it once,
    // hence the count of 2 and the page still on top.
    COptionsInputPhase::leave = &HubLeave;
    Open();
    ClickOn("InputOptions_BackButton");
    PressKey(1);
    EXPECT_EQ(hubLeaves, 2);
    EXPECT_EQ(phases.Top(), &page);
    phases.EndAll();  // `below` ends with this test
}

TEST_F(ControlsPage, SwitchesGoToTheProfileAtOnceAndSensitivitiesToOptionsAtTheEnd)
{
    options.SetKeyboardSensitivitySlider(0.3f);
    options.SetJoystickDeadzoneSlider(1.7f);  // beyond the bar: clamped to its end
    Open();
    // The tolerance allows for float rounding between the slider's range and the stored
    // sensitivity.
    EXPECT_NEAR(Bar("InputOptions_KeyboardSensitivityScrollbar")->position, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Bar("InputOptions_JoystickDeadzoneScrollbar")->position, 1.0f);
    EXPECT_FLOAT_EQ(options.GetJoystickDeadzoneSlider(), 1.0f);

    ClickAt(Check("InvertMouseCheck"));
    Frame();
    EXPECT_EQ(options.keyBindings.invertMouse, 1);
    ASSERT_TRUE(fs::exists(profilesFile));
    EXPECT_EQ(Saved().invertMouse, 1);

    OvUIScrollBar* mouse = Bar("InputOptions_MouseSensitivityScrollbar");
    mouse->SetPosition(0.8f);
    // The handler is called by hand in place of a drag, which moves the bar and then reports it.
    mouse->OnScroll(mouse);
    EXPECT_NEAR(options.GetMouseSensitivitySlider(), 0.8f, 1e-5f);
    // The live value has changed already, but the file waits until the page ends.
    EXPECT_FALSE(fs::exists(optionsFile));
    phases.EndAll();
    ASSERT_TRUE(fs::exists(optionsFile));
    // A separate object, so the value can only have come from the file.
    COptionsSettings read;
    ASSERT_TRUE(read.LoadFrom(OvString(optionsFile.c_str())));
    EXPECT_NEAR(read.GetMouseSensitivitySlider(), 0.8f, 1e-5f);
}

TEST_F(ControlsPage, DefaultRestoresBindingsSwitchesAndSensitivitiesAndWritesBothFiles)
{
    // Everything set here differs from its default, otherwise a button that restored nothing would
    // pass.
    options.keyBindings.Binding(BindFireWeapon) = {57, 0, 0};
    options.keyBindings.invertMouse = 1;
    options.keyBindings.crosshair = 0;
    options.SetKeyboardSensitivitySlider(0.1f);
    Open();
    // Sounds made while opening must not count towards the single click expected below.
    sounds.clear();
    ClickOn("OPTIONS_DEFAULT_BUTTON");
    EXPECT_EQ(sounds, std::vector<std::string>({"Sounds.Menu.Click2"}));
    EXPECT_EQ(KeyCell(kRowFireWeapon), "MOUSE 1");
    EXPECT_EQ(KeyCell(kRowFireMine), "MOUSE 2");
    EXPECT_EQ(Check("InvertMouseCheck")->ticked, 0);
    EXPECT_EQ(Check("CrosshairCheck")->ticked, 1);
    COptionsSettings fresh;
    fresh.SetDefaultSensitivities();
    EXPECT_FLOAT_EQ(options.keyboardSensitivity, fresh.keyboardSensitivity);
    EXPECT_FLOAT_EQ(options.joystickDeadzone, fresh.joystickDeadzone);
    EXPECT_NEAR(Bar("InputOptions_KeyboardSensitivityScrollbar")->position, fresh.GetKeyboardSensitivitySlider(), 1e-5f);
    // Here both files appear while the page is still open; a moved sensitivity bar alone would
    // wait for the end.
    EXPECT_TRUE(fs::exists(optionsFile));
    ASSERT_TRUE(fs::exists(profilesFile));
    EXPECT_EQ(Saved(), KeyBindingSet());
}

TEST(BindingNames, EveryCodeHasItsOwnNameAndNoKeyHasNone)
{
    EXPECT_EQ(GetKeyName(0), OvString());
    std::set<std::string> names;
    for (int32_t code = 1; code < 256; ++code)
    {
        const std::string name = GetKeyName(code).Text();
        EXPECT_FALSE(name.empty()) << code;
        names.insert(name);
    }
    // The set drops duplicates, so two codes sharing one name would leave 254.
    EXPECT_EQ(names.size(), 255u);

    // Keys that are easily confused, such as left and right modifiers or the two ENTER keys, are
    // pinned to exact names.
    const std::pair<int32_t, const char*> fixed[] = {
        {200, "UP"},      {208, "DOWN"},   {203, "LEFT"},      {205, "RIGHT"},  {29, "L CTRL"},
        {157, "R CTRL"},  {42, "L SHIFT"}, {54, "R SHIFT"},    {201, "PG UP"},  {181, "NUM /"},
        {56, "L ALT"},    {184, "R ALT"},  {28, "ENTER"},      {156, "NUM ENTER"}, {210, "INSERT"},
        {211, "DELETE"},  {199, "HOME"},   {207, "END"},       {209, "PG DOWN"},
    };
    for (const auto& [code, name] : fixed)
        EXPECT_EQ(GetKeyName(code), OvString(name)) << code;
    EXPECT_EQ(GetKeyName(17), OvString("W"));
    EXPECT_EQ(GetKeyName(300), OvString("KEY 300"));  // a damaged record
    EXPECT_EQ(GetBindingName(0, true, false), OvString("MOUSE 1"));
    // The arguments are code, mouse flag and joystick flag. With both flags set the mouse wins,
    // and index 2 is shown as 3.
    EXPECT_EQ(GetBindingName(2, true, true), OvString("MOUSE 3"));
    EXPECT_EQ(GetBindingName(127, false, true), OvString("JOY 128"));
    EXPECT_EQ(GetBindingName(30, false, false), OvString("A"));
}
}  // namespace
