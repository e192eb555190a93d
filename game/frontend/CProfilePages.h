#pragma once

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"

class CProfile;
class OvUIMultiList;

// The profile chooser above the menu background: a list of every profile, OK to make the chosen
// one current, Back, Delete (after the confirmation dialog) and Create (pushes the create page).
// It is left only towards the main menu and only while a profile is current.
class CChooseProfilePhase final : public OvAbstractPhase
{
public:
    static CChooseProfilePhase& Get();

    void Start() override;
    void End() override;
    void OnCovered(OvAbstractPhase* newPhase) override;
    void OnUncovered(OvAbstractPhase* poppedPhase) override;
    bool Update() override;

    // Shows the hint that fits: choose one when profiles exist, create one otherwise.
    void ShowHint();
    void HideHints();
    // Appends a row for the profile and makes it the only selected row.
    void AddProfileRow(CProfile* profile);
    // The profile of the selected row, or null.
    CProfile* SelectedProfile() const;

    // The confirmation's answer to the pending delete.
    static void DeleteCallback(bool yes);

    OvUIMultiList* profileList = nullptr;
    OvString pendingDeleteName;
};

// Pushed over the chooser to enter the name of a new profile. The new profile is selected in the
// chooser, not made current: the player confirms it there with OK.
class CCreateProfilePhase final : public OvAbstractPhase
{
public:
    static CCreateProfilePhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;

    // What OK and Enter do: an empty name or one in use (compared byte for byte) is refused.
    void Accept();

    static constexpr int32_t kMaxNameCharacters = 15;

    OvString enteredName;
};
