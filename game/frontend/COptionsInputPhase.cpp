/*
 * Shows the controls page and turns the next fresh input into a binding for a chosen row. Start
 * builds the widgets and fills them from the live settings, which the callbacks then change
 * directly. Clicks on the list move captureState from idle to selected to armed; Update moves it
 * on to running, polls for input and stores the result. Binding and switch changes are copied into
 * the current profile at once, while slider moves reach the options file in End. The page object
 * is a static that outlives its widgets, so Start and End both reset the capture fields.
 */
#include "game/frontend/COptionsInputPhase.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUICheckBox.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/KeyNames.h"
#include "game/frontend/KeySequenceDetector.h"
#include "game/race/CTuberServices.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick2 = 1;
// Compared as a plain number, so it has to stay equal to what GetRaceState returns while the race
// is paused.
constexpr int32_t kRaceStatePaused = 6;
constexpr int32_t kActionColumn = 0, kKeyColumn = 1;
const OvString kRoot("Root");
const OvString kWindow("InputOptions_Window");
const OvString kList("InputOptions_KeyList");
const OvString kHubWindow("Options_OptionsWindow");
const OvString kInvertCheck("InvertMouseCheck");
const OvString kCrosshairCheck("CrosshairCheck");

// Indexed by list row, so the order must match kRowSlots: row 4, "UI: TURBO", edits slot 6, and
// row 5, "UI: FIRE WEAPON", edits slot 4. Moving a text without its slot would make a row edit
// another action.
const char* const kActionTexts[COptionsInputPhase::kRowCount] = {
    "UI: MOVE FORWARD", "UI: MOVE BACKWARD", "UI: ROTATE LEFT", "UI: ROTATE RIGHT", "UI: TURBO",
    "UI: FIRE WEAPON",  "UI: FIRE MINE",     "UI: LOOK LEFT",   "UI: LOOK RIGHT",   "UI: LOOK UP",
    "UI: LOOK DOWN",    "UI: CHANGE CAMERA", "UI: REVERSE CAMERA",
};

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
COptionsSettings& Options() { return COptionsSettings::Get(); }
KeyBindingSet& LiveSet() { return COptionsSettings::Get().keyBindings; }

OvString BindingName(const KeyBinding& binding)
{
    return GetBindingName(binding.code, binding.mouse != 0, binding.joystick != 0);
}

bool IsRacePaused() { return GetTuberServices().GetRaceState() == kRaceStatePaused; }

// Keys that never become a binding: Escape leaves, the digits, the grave key and the function
// keys belong to the game itself.
bool IsReservedKey(int32_t code)
{
    // The ranges include both ends: 2 to 11 are ten codes, so 11 is refused while 12 can be bound.
    return code == 1 || (code >= 2 && code <= 11) || code == 41 || (code >= 59 && code <= 68) || code == 87 ||
           code == 88 || (code >= 100 && code <= 102);
}

// One sensitivity bar: its widgets and the slider mapping of its value.
struct SensitivityBar
{
    const char* title;
    const char* text;
    const char* bar;
    // Both accessors work in slider positions, not in the stored sensitivity, so a bar's position
    // can be passed through unchanged.
    float (COptionsSettings::*get)() const;
    void (COptionsSettings::*set)(float);
    OvUINotifyCallback onScroll;
};

// The setter is a template argument, so each bar gets its own plain function and no lookup by name
// is needed. Only the live value changes here; writing the file at every step of a drag is avoided
// by leaving that to End.
template <void (COptionsSettings::*Set)(float)>
void OnSensitivityScrolled(OvUIComponent* component)
{
    if (auto* bar = dynamic_cast<OvUIScrollBar*>(component))
        (Options().*Set)(bar->position);
}

// Each row names its setter twice, once for PlaceSensitivityBars and once inside the scroll
// callback. The two must agree, or dragging a bar would change a different value from the one it
// shows.
const SensitivityBar kBars[] = {
    {"InputOptions_KeyboardSensitivityTitle", "UI: KEYBOARD SENSITIVITY", "InputOptions_KeyboardSensitivityScrollbar",
     &COptionsSettings::GetKeyboardSensitivitySlider, &COptionsSettings::SetKeyboardSensitivitySlider,
     &OnSensitivityScrolled<&COptionsSettings::SetKeyboardSensitivitySlider>},
    {"InputOptions_MouseSensitivityTitle", "UI: MOUSE SENSITIVITY", "InputOptions_MouseSensitivityScrollbar",
     &COptionsSettings::GetMouseSensitivitySlider, &COptionsSettings::SetMouseSensitivitySlider,
     &OnSensitivityScrolled<&COptionsSettings::SetMouseSensitivitySlider>},
    {"InputOptions_JoystickSensitivityTitle", "UI: JOYSTICK SENSITIVITY", "InputOptions_JoystickSensitivityScrollbar",
     &COptionsSettings::GetJoystickSensitivitySlider, &COptionsSettings::SetJoystickSensitivitySlider,
     &OnSensitivityScrolled<&COptionsSettings::SetJoystickSensitivitySlider>},
    {"InputOptions_JoystickDeadzoneTitle", "UI: JOYSTICK DEADZONE", "InputOptions_JoystickDeadzoneScrollbar",
     &COptionsSettings::GetJoystickDeadzoneSlider, &COptionsSettings::SetJoystickDeadzoneSlider,
     &OnSensitivityScrolled<&COptionsSettings::SetJoystickDeadzoneSlider>},
};

// Serves mouse and keyboard releases alike; the arguments are ignored because OnKeyListClicked
// asks the list itself what is selected.
void OnListReleased(int32_t, OvUIComponent*) { COptionsInputPhase::Get().OnKeyListClicked(); }
// A switch of the live set follows its check box, and the profile keeps it at once.
template <uint8_t KeyBindingSet::*Flag>
void OnSwitchChanged(int32_t, OvUIComponent* component)
{
    if (auto* box = dynamic_cast<OvUICheckBox*>(component))
        LiveSet().*Flag = box->ticked ? 1 : 0;
    COptionsInputPhase::CopyBindingsToProfile();
}
void OnDefault(int32_t, OvUIComponent*) { COptionsInputPhase::Get().OnDefaultClicked(); }

void Leave()
{
    if (OvPhaseManager::Get().PendingRequests() > 0)
        return;  // a second Back of the same frame
    // A leave action that is set replaces both the click sound and the pop, so it has to request
    // the phase change itself.
    if (COptionsInputPhase::leave)
    {
        COptionsInputPhase::leave();
        return;
    }
    PlayMenuSound(kClick2);
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
}
void OnBack(int32_t, OvUIComponent*) { Leave(); }

void SetCovered(const OvString& name, bool covered)
{
    // The hub's window is created by another phase, so it is found by name and skipped when it
    // does not exist.
    if (OvUIComponent* window = OvUIMain::Get().FindComponent(name))
    {
        window->baseColor.a = covered ? 0.5f : 1.0f;
        window->enabled = covered ? 0 : 1;
    }
}
}  // namespace

COptionsInputPhase& COptionsInputPhase::Get()
{
    static COptionsInputPhase phase;
    return phase;
}

OvUIMultiList* COptionsInputPhase::KeyList() const
{
    return dynamic_cast<OvUIMultiList*>(OvUIMain::Get().FindComponent(kList));
}

// The order matters: columns come before rows, rows before cell texts, and all widgets before
// ShowBindings and PlaceSensitivityBars, which find them by name. The window stays hidden until
// the fade at the end, so it is not seen half built.
void COptionsInputPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    OvUIWindow* window = ui.CreateWindowFromConfig(kWindow, Translate("UI: CONTROLS"), kRoot);
    window->visible = 0;

    OvUIMultiList* list = ui.CreateMultiListFromConfig(kList, kWindow);
    list->SetColumns({Translate("UI: ACTION"), Translate("UI: KEY")});
    list->OnMouseUp = &OnListReleased;
    list->OnKeyUp = &OnListReleased;
    list->rowSelection = 0;
    for (int32_t row = 0; row < kRowCount; ++row)
        list->AddRow();
    // With the action cells disabled, the cell a click selects is a key cell, which is what the
    // capture code expects.
    list->SetColumnEnabled(0, kActionColumn);
    for (int32_t row = 0; row < kRowCount; ++row)
        list->SetCellText(Translate(kActionTexts[row]), kActionColumn, row);

    ui.CreateLabelFromConfig(OvString("InvertMouseCheckTitle"), Translate("UI: INVERT MOUSE"), kWindow, -1);
    ui.CreateCheckBoxFromConfig(kInvertCheck, kWindow, &OnSwitchChanged<&KeyBindingSet::invertMouse>);
    ui.CreateLabelFromConfig(OvString("CrosshairCheckTitle"), Translate("UI: CROSSHAIR"), kWindow, -1);
    ui.CreateCheckBoxFromConfig(kCrosshairCheck, kWindow, &OnSwitchChanged<&KeyBindingSet::crosshair>);
    for (const SensitivityBar& bar : kBars)
    {
        ui.CreateLabelFromConfig(OvString(bar.title), Translate(bar.text), kWindow, -1);
        ui.CreateHScrollBarFromConfig(OvString(bar.bar), kWindow, bar.onScroll);
    }
    ShowBindings();
    PlaceSensitivityBars();

    ui.CreateButtonFromConfig(OvString("OPTIONS_DEFAULT_BUTTON"), Translate("UI: DEFAULT"), kWindow, &OnDefault);
    ui.CreateButtonFromConfig(OvString("InputOptions_BackButton"), Translate("UI: BACK"), kWindow, &OnBack);

    ui.ShowWithFade(kWindow, false);
    // A capture left over from an earlier visit would refer to a label of the previous list.
    captureState = CaptureIdle;
    captureRow = -1;
    captureCell = nullptr;
}

void COptionsInputPhase::End()
{
    // The captured label belongs to the window closed here, so the pointer is dropped along with
    // it.
    OvUIMain::Get().CloseWithFade(kWindow, false);
    captureState = CaptureIdle;
    captureCell = nullptr;
    // The sensitivities are written here, once, however often the bars moved.
    Options().Save();
}

// The page and the hub are on screen together. If the hub stayed enabled, its buttons could still
// ask for a page switch beneath the covering phase.
void COptionsInputPhase::OnCovered(OvAbstractPhase*)
{
    SetCovered(kWindow, true);
    SetCovered(kHubWindow, true);
}

void COptionsInputPhase::OnUncovered(OvAbstractPhase*)
{
    SetCovered(kWindow, false);
    SetCovered(kHubWindow, false);
}

// Copies from the live set to the widgets only. It must run after the set is replaced as a whole,
// as OnDefaultClicked does, because the cell texts are also what StoreBinding compares to find
// duplicates.
void COptionsInputPhase::ShowBindings()
{
    OvUIMain& ui = OvUIMain::Get();
    const KeyBindingSet& set = LiveSet();
    if (OvUIMultiList* list = KeyList())
        for (int32_t row = 0; row < kRowCount; ++row)
            list->SetCellText(BindingName(set.Binding(kRowSlots[row])), kKeyColumn, row);
    if (auto* box = dynamic_cast<OvUICheckBox*>(ui.FindComponent(kInvertCheck)))
        box->ticked = set.invertMouse ? 1 : 0;
    if (auto* box = dynamic_cast<OvUICheckBox*>(ui.FindComponent(kCrosshairCheck)))
        box->ticked = set.crosshair ? 1 : 0;
}

void COptionsInputPhase::PlaceSensitivityBars()
{
    COptionsSettings& options = Options();
    for (const SensitivityBar& entry : kBars)
    {
        auto* bar = dynamic_cast<OvUIScrollBar*>(OvUIMain::Get().FindComponent(OvString(entry.bar)));
        if (!bar)
            continue;
        // The position is set first and then read back, since SetPosition may clamp it. Opening
        // the page can therefore alter a live value that lay outside the bar's range.
        bar->SetPosition((options.*entry.get)());
        // The value follows the clamped position, so what the bar shows is what is used.
        (options.*entry.set)(bar->position);
    }
}

// Without a current profile the live set keeps the change, but nothing is written.
void COptionsInputPhase::CopyBindingsToProfile()
{
    CProfile* profile = ProfileList::Get().Current();
    if (!profile)
    {
        OvDebugTrace("Controls: no current profile, bindings not stored\n");
        return;
    }
    // The profile owns its set. It gets a clone rather than the live object, so later edits reach
    // it only through another call, and a pointer to the old set is invalid afterwards.
    delete profile->keyBindings;
    profile->keyBindings = LiveSet().Clone();
    ProfileList::Get().Save();
}

void COptionsInputPhase::OnKeyListClicked()
{
    // Once armed, releases are ignored, so the release of a mouse button does not restart the
    // picking while a binding is awaited.
    if (captureState != CaptureIdle && captureState != CaptureCellSelected)
        return;
    OvUIMultiList* list = KeyList();
    OvUILabel* cell = list ? list->GetFirstSelectedCell() : nullptr;
    if (!cell)
        return;
    const int32_t row = list->GetSelectedRow();
    // Rows are compared, not cells. Two clicks on row 4 go from selected to armed; a click on row
    // 4 and then row 5 stays at selected, with captureRow now 5.
    if (captureState == CaptureCellSelected && row == captureRow)
    {
        captureState = CaptureArmed;
        // The caption colour marks the cell that waits for input; CancelCapture and StoreBinding
        // set it back.
        captureCell->baseColor = OvUIMain::Get().captionColorF;
        return;
    }
    captureState = CaptureCellSelected;
    captureRow = row;
    captureCell = cell;
}

// Defaults go into the live settings first, and the widgets and both files are then refreshed from
// there. The sliders are placed before the save, so the clamped values are what is written.
void COptionsInputPhase::OnDefaultClicked()
{
    PlayMenuSound(kClick2);
    LiveSet().SetDefaults();
    ShowBindings();
    CopyBindingsToProfile();
    Options().SetDefaultSensitivities();
    PlaceSensitivityBars();
    Options().Save();
}

void COptionsInputPhase::CancelCapture()
{
    // The cell is still the selected one, so it returns to the selection colour and not to that of
    // an ordinary cell.
    if (OvUIMultiList* list = KeyList(); list && captureCell)
        captureCell->baseColor = list->selectionColor;
    captureState = CaptureIdle;
    captureCell = nullptr;
}

void COptionsInputPhase::HandleInput()
{
    if (!OvInput::Get().ConsumeKeyPress(kKeyEscape))
        return;
    // Escape ends a waiting capture first; with a cell merely selected, or none, it leaves the
    // page.
    if (captureState == CaptureArmed || captureState == CaptureRunning)
        CancelCapture();
    else
        Leave();
}

// Mouse buttons win over joystick buttons, and those over keys, when several arrive in one frame.
// The out parameter is also the loop counter, so code means something only when the result is
// true. Reserved keys are tested before ConsumeKeyPress, so their presses are not taken here.
bool COptionsInputPhase::PollNewBinding(int32_t& code, bool& mouse, bool& joystick)
{
    OvInput& input = OvInput::Get();
    mouse = joystick = false;
    // Button numbers start at 0, which is a valid code here because the mouse flag tells it apart
    // from an unbound key.
    for (code = 0; code < OvInput::kMouseButtonCount; ++code)
        if (input.ConsumeMouseClick(code))
            return mouse = true;
    for (code = 0; code < OvInput::kJoystickButtonCount; ++code)
        if (input.ConsumeJoystickButton(code))
            return joystick = true;
    // Code 0 is no key: it would read as unbound.
    for (code = 1; code < OvInput::kKeyCount; ++code)
        if (!IsReservedKey(code) && input.ConsumeKeyPress(code))
            return true;
    return false;
}

// Needs a list, a captureCell and a valid captureRow; Update checks the first two. If row 4 takes
// the input shown in row 5, slot 6 receives it, slot 4 is cleared and the text of row 5 goes
// blank.
void COptionsInputPhase::StoreBinding(int32_t code, bool mouse, bool joystick)
{
    OvUIMultiList* list = KeyList();
    KeyBindingSet& set = LiveSet();
    set.Binding(kRowSlots[captureRow]) = {code, uint8_t(mouse ? 1 : 0), uint8_t(joystick && !mouse ? 1 : 0)};
    const OvString name = GetBindingName(code, mouse, joystick);
    // Equal names are equal bindings: every other row holding it loses it.
    for (int32_t row = 0; row < kRowCount; ++row)
    {
        OvUILabel* cell = list->GetCell(kKeyColumn, row);
        if (row == captureRow || !cell || !(cell->text->text == name))
            continue;
        set.Binding(kRowSlots[row]) = {};
        list->SetCellText(OvString(), kKeyColumn, row);
    }
    list->SetCellText(name, kKeyColumn, captureRow);
    captureCell->baseColor = list->selectionColor;
    captureState = CaptureIdle;
    captureCell = nullptr;
}

bool COptionsInputPhase::Update()
{
    if (captureState == CaptureArmed)
    {
        captureState = CaptureRunning;
        return true;
    }
    // Key sequences are watched only outside a capture, so a key pressed as a binding does not
    // count towards one.
    if (captureState != CaptureRunning)
    {
        KeySequenceDetector::RunOptionsPageSequences(OvInput::Get(), IsRacePaused());
        return true;
    }
    int32_t code = 0;
    bool mouse = false, joystick = false;
    if (!PollNewBinding(code, mouse, joystick))
        return true;
    OvUIMultiList* list = KeyList();
    OvUILabel* selected = list ? list->GetFirstSelectedCell() : nullptr;
    if (!list || !captureCell)
    {
        CancelCapture();
        return true;
    }
    // The list may have handled the same click that was just polled. Comparing its current
    // selection with captureCell tells a click meant as a binding from one that picks another row.
    if (selected != captureCell)
    {
        // The click went to another key cell: that one is selected now, nothing is bound.
        captureState = selected ? CaptureCellSelected : CaptureIdle;
        captureRow = selected ? list->GetSelectedRow() : -1;
        captureCell = selected;
        return true;
    }
    StoreBinding(code, mouse, joystick);
    CopyBindingsToProfile();
    return true;
}
