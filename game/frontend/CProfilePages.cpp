/*
 * Runs the two pages on which a player picks, deletes or creates a profile, driven by free widget
 * callbacks that reach the single phase instances. Each list row carries its CProfile pointer as
 * user data, so a click leads from the selected cell straight to the object in ProfileList, and a
 * row has to go together with its profile. Pages change through requests to OvPhaseManager, and a
 * callback that would make one first gives up while another is pending. The create page adds its
 * profile and appends a row to the chooser beneath it; a deletion passes through the confirmation
 * phase and returns in DeleteCallback.
 */
#include "game/frontend/CProfilePages.h"

#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIEditBox.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CConfirmationPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/KeySequenceDetector.h"

namespace
{
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kClick1 = 0, kClick2 = 1, kDenied = 2, kKeyPress = 3;
constexpr int32_t kCentredHorizontally = 1;

const OvString kRoot("Root");
const OvString kChooseWindow("ChooseProfile_Window");
const OvString kProfileList("ChooseProfile_ProfileList");
const OvString kCreateFirst("CreateProfileFirst");
const OvString kChooseFirst("ChooseProfileFirst");
const char* const kChooserButtons[] = {"CHOOSEPROFILE_OK_BUTTON", "CHOOSEPROFILE_BACK_BUTTON",
                                       "CHOOSEPROFILE_DELETE_PROFILE_BUTTON", "CHOOSEPROFILE_CREATE_PROFILE_BUTTON"};

const OvString kCreateWindow("CreateProfile_CreateProfileWnd");
const OvString kNameEdit("CreateProfile_NameEdit");

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(key); }

// A second click handled before the first one's request applies would switch or push twice.
bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

// A name without a widget is passed over, so a hint may be switched when its label does not exist.
void SetVisible(const OvString& name, bool visible)
{
    if (OvUIComponent* widget = OvUIMain::Get().FindComponent(name))
        widget->visible = visible ? 1 : 0;
}

void SwitchToMainMenu(int32_t sound)
{
    PlayMenuSound(sound);
    OvPhaseManager::Get().Request(&CMainMenuPhase::Get(), PhaseRequestSwitch);
}

// Leaving the chooser needs a current profile; without one the player hears the refusal.
void LeaveIfCurrent(int32_t sound, bool hint)
{
    if (RequestPending())
        return;
    if (ProfileList::Get().Current())
    {
        SwitchToMainMenu(sound);
        return;
    }
    // Back asks for the hint as well; Escape gets the refusal sound alone.
    PlayMenuSound(kDenied);
    if (hint)
        CChooseProfilePhase::Get().ShowHint();
}

// Shared by OK and a double click on a row. Without a selected row only the sound and the hint
// follow. Otherwise SetCurrent has to come before Select, which copies the bindings of whatever
// profile is current into the live options, and Save then stores the choice, since the file names
// the current profile.
void ChooseSelected()
{
    if (RequestPending())
        return;
    CChooseProfilePhase& chooser = CChooseProfilePhase::Get();
    CProfile* profile = chooser.SelectedProfile();
    if (!profile)
    {
        PlayMenuSound(kDenied);
        chooser.ShowHint();
        return;
    }
    ProfileList& profiles = ProfileList::Get();
    profiles.SetCurrent(profile);
    profiles.Select();
    profiles.Save();
    SwitchToMainMenu(kClick1);
}

void OnOk(int32_t, OvUIComponent*) { ChooseSelected(); }
void OnListDoubleClick(OvUIComponent*) { ChooseSelected(); }
void OnBack(int32_t, OvUIComponent*) { LeaveIfCurrent(kClick1, true); }
void OnCreate(int32_t, OvUIComponent*)
{
    if (RequestPending())
        return;
    CChooseProfilePhase::Get().HideHints();
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(&CCreateProfilePhase::Get(), PhaseRequestPush);
}
void OnDelete(int32_t, OvUIComponent*)
{
    CChooseProfilePhase& chooser = CChooseProfilePhase::Get();
    chooser.HideHints();
    // Only a selection is needed at this point; the profile itself is looked up again in
    // DeleteCallback, after the player has answered.
    OvUILabel* cell = chooser.profileList ? chooser.profileList->GetFirstSelectedCell() : nullptr;
    if (!cell || RequestPending())
        return;
    chooser.pendingDeleteName = cell->text ? cell->text->text : OvString();
    // Set ahead of the push, so that the dialog already has its receiver when it opens.
    CConfirmationPhase::resultCallback = &CChooseProfilePhase::DeleteCallback;
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(&CConfirmationPhase::Get(), PhaseRequestPush);
}

// The window and the four buttons, dimmed and deaf while a page or the dialog covers them.
void SetChooserEnabled(bool enabled)
{
    OvUIMain& ui = OvUIMain::Get();
    auto apply = [&](const OvString& name) {
        if (OvUIComponent* widget = ui.FindComponent(name))
        {
            widget->enabled = enabled ? 1 : 0;
            widget->baseColor.a = enabled ? 1.0f : 0.5f;
        }
    };
    apply(kChooseWindow);
    for (const char* name : kChooserButtons)
        apply(OvString(name));
}

void OnCreateOk(int32_t, OvUIComponent*) { CCreateProfilePhase::Get().Accept(); }
void LeaveCreatePage(int32_t sound)
{
    if (RequestPending())
        return;
    PlayMenuSound(sound);
    // A pop names no phase: it takes off the top page, and the chooser beneath is enabled again
    // through OnUncovered.
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
}
void OnCreateCancel(int32_t, OvUIComponent*) { LeaveCreatePage(kClick1); }
void OnNameAccept(int32_t, OvUIComponent*) { CCreateProfilePhase::Get().Accept(); }
// Cancelling the edit box only makes a sound; the page is closed by the Cancel button or by Escape
// in HandleInput.
void OnNameCancel(int32_t, OvUIComponent*) { PlayMenuSound(kKeyPress); }
}  // namespace

CChooseProfilePhase& CChooseProfilePhase::Get()
{
    static CChooseProfilePhase phase;
    return phase;
}

void CChooseProfilePhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    pendingDeleteName = OvString();
    OvUIWindow* window = ui.CreateWindowFromConfig(kChooseWindow, Translate("UI: CHOOSE PROFILE"), kRoot);
    // Built hidden; ShowWithFade brings the window in at the end, when the rows are there.
    window->visible = 0;
    profileList = ui.CreateMultiListFromConfig(kProfileList, kChooseWindow);
    // Before the rows: each cell copies the callback when it is built.
    profileList->OnDoubleClick = &OnListDoubleClick;
    profileList->SetColumns({Translate("UI: PROFILES")});

    // These two arrays and kChooserButtons are read with the same index, so their order must
    // agree: index 2 joins CHOOSEPROFILE_DELETE_PROFILE_BUTTON, "UI: DELETE" and OnDelete.
    const OvUIButtonCallback actions[] = {OnOk, OnBack, OnDelete, OnCreate};
    const char* const captions[] = {"UI: OK", "UI: BACK", "UI: DELETE", "UI: CREATE"};
    for (int32_t i = 0; i < 4; ++i)
    {
        OvUIButton* button = ui.CreateButtonFromConfig(kChooserButtons[i], Translate(captions[i]), kRoot, actions[i]);
        button->visible = 0;
        ui.ShowWithFade(kChooserButtons[i], false);
    }
    ui.CreateLabelFromConfig(kCreateFirst, Translate("UI: CREATE PROFILE FIRST"), kRoot, kCentredHorizontally)->visible = 0;
    ui.CreateLabelFromConfig(kChooseFirst, Translate("UI: CHOOSE PROFILE FIRST"), kRoot, kCentredHorizontally)->visible = 0;

    ProfileList& profiles = ProfileList::Get();
    for (CProfile* profile : profiles.Profiles())
    {
        // SelectedProfile reads this pointer back from the cell, which keeps two profiles of one
        // name apart.
        profileList->AddRow({profile->name}, {reinterpret_cast<std::uintptr_t>(profile)});
        // The row just added is the last, hence rowCount - 1; the current profile is thus
        // preselected when the page opens.
        if (profile == profiles.Current())
            profileList->SelectCell(0, profileList->rowCount - 1);
    }
    ui.ShowWithFade(kChooseWindow, false);
    ui.arrowVisible = 1;
}

void CChooseProfilePhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.DestroyComponent(kCreateFirst);
    ui.DestroyComponent(kChooseFirst);
    ui.CloseWithFade(kChooseWindow, false);
    for (const char* name : kChooserButtons)
        ui.CloseWithFade(OvString(name), false);
    // The window that holds the list is closing. AddProfileRow and SelectedProfile take null to
    // mean that there is no list.
    profileList = nullptr;
}

void CChooseProfilePhase::OnCovered(OvAbstractPhase*) { SetChooserEnabled(false); }
void CChooseProfilePhase::OnUncovered(OvAbstractPhase*) { SetChooserEnabled(true); }

bool CChooseProfilePhase::Update()
{
    OvInput& input = OvInput::Get();
    KeySequenceDetector::RunUnlockSequence(input);
    if (input.ConsumeKeyPress(kKeyEscape))
        LeaveIfCurrent(kClick2, false);
    return true;
}

// Sets both labels on each call, so one replaces the other when the list has become empty or got
// its first profile since the last hint.
void CChooseProfilePhase::ShowHint()
{
    const bool any = !ProfileList::Get().Profiles().IsEmpty();
    SetVisible(kChooseFirst, any);
    SetVisible(kCreateFirst, !any);
}

void CChooseProfilePhase::HideHints()
{
    SetVisible(kChooseFirst, false);
    SetVisible(kCreateFirst, false);
}

void CChooseProfilePhase::AddProfileRow(CProfile* profile)
{
    if (!profileList)
        return;
    profileList->AddRow({profile->name}, {reinterpret_cast<std::uintptr_t>(profile)});
    // Without this an older selected row further up could still be the one GetFirstSelectedCell
    // finds.
    profileList->ClearSelection();
    profileList->SelectCell(0, profileList->rowCount - 1);
}

CProfile* CChooseProfilePhase::SelectedProfile() const
{
    OvUILabel* cell = profileList ? profileList->GetFirstSelectedCell() : nullptr;
    return cell ? reinterpret_cast<CProfile*>(cell->userData) : nullptr;
}

void CChooseProfilePhase::DeleteCallback(bool yes)
{
    if (!yes)
        return;
    CChooseProfilePhase& chooser = Get();
    // Read while the row still exists, as the pointer is stored nowhere but in its cell. If
    // nothing is selected by now, nothing is deleted.
    CProfile* profile = chooser.SelectedProfile();
    if (!profile)
    {
        PlayMenuSound(kDenied);
        return;
    }
    // The row's own profile goes, not merely the first of its name: a file may hold two of one
    // name, and the row left behind would then carry a deleted profile.
    ProfileList& profiles = ProfileList::Get();
    // When this was the current profile, none is current afterwards, and Back and Escape are
    // refused until another is chosen. Remove does not save, so Save follows once list and rows
    // agree again.
    profiles.Remove(profile);
    chooser.profileList->RemoveSelectedRow();
    profiles.Save();
}

CCreateProfilePhase& CCreateProfilePhase::Get()
{
    static CCreateProfilePhase phase;
    return phase;
}

void CCreateProfilePhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    enteredName = OvString();
    OvUIWindow* window = ui.CreateWindowFromConfig(kCreateWindow, Translate("UI: CREATE PROFILE"), kRoot);
    window->visible = 0;
    ui.CreateLabelFromConfig("CreateProfile_NameTitle", Translate("UI: ENTER YOUR NAME"), kCreateWindow, -1);
    OvUIEditBox* box = ui.CreateEditBoxFromConfig(kNameEdit, kCreateWindow);
    box->text->text = OvString("PLAYER");
    // The end is taken from the text, so the text is set first: after "PLAYER" the caret stands
    // behind the sixth character.
    box->MoveCaretToEnd();
    box->maxCharacters = kMaxNameCharacters;
    box->OnAccept = &OnNameAccept;
    box->OnCancel = &OnNameCancel;
    // Typing goes to the box without a click, and Enter there leads to Accept through
    // OnNameAccept.
    ui.SetFocus(kNameEdit);
    ui.CreateButtonFromConfig("CREATEPROFILE_OK_BUTTON", Translate("UI: OK"), kCreateWindow, OnCreateOk);
    ui.CreateButtonFromConfig("CREATEPROFILE_CANCEL_BUTTON", Translate("UI: CANCEL"), kCreateWindow, OnCreateCancel);
    ui.ShowWithFade(kCreateWindow, false);
}

void CCreateProfilePhase::End() { OvUIMain::Get().CloseWithFade(kCreateWindow, false); }

void CCreateProfilePhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        LeaveCreatePage(kClick2);
}

void CCreateProfilePhase::Accept()
{
    if (RequestPending())
        return;
    auto* box = dynamic_cast<OvUIEditBox*>(OvUIMain::Get().FindComponent(kNameEdit));
    // A missing box yields an empty name, which the next test refuses.
    enteredName = box && box->text ? box->text->text : OvString();
    ProfileList& profiles = ProfileList::Get();
    // Find wants an exact match, so "Player" and "PLAYER" may exist side by side.
    if (enteredName.IsEmpty() || profiles.Find(enteredName))
    {
        PlayMenuSound(kDenied);
        return;
    }
    // Add makes its own check of the name and returns null for a taken one, so the result is
    // tested before it gets a row.
    CProfile* profile = profiles.Add(enteredName);
    if (!profile)
    {
        PlayMenuSound(kDenied);
        return;
    }
    profiles.Save();
    // The chooser is only covered, not ended, so its list is still there to take the row before
    // the pop uncovers it.
    CChooseProfilePhase::Get().AddProfileRow(profile);
    PlayMenuSound(kClick1);
    OvPhaseManager::Get().Request(nullptr, PhaseRequestPop);
}
