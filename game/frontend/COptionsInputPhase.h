#pragma once

#include <cstdint>

#include "Engine/foundation/OvPhaseManager.h"

class OvUILabel;
class OvUIMultiList;
class OvUIComponent;

// Where the controls page is with a new binding: a key cell is picked with one click and armed
// with a second click on the same row; capture starts the frame after arming, so the arming
// click is not taken as the binding.
enum ControlsCaptureState : int32_t
{
    CaptureIdle = 0,
    CaptureCellSelected = 1,
    CaptureArmed = 2,
    CaptureRunning = 3,
};

// The controls options page: the thirteen actions with their bindings (captured from the next
// mouse button, joystick button or key), the invert-mouse and crosshair switches, the four
// sensitivity bars and Default. Bindings and switches go into the current profile and
// "profiles.sav" at once; the sensitivities are written to "options.sav" at End (and by Default).
// The options hub pushes it or puts it in place of another page.
class COptionsInputPhase final : public OvAbstractPhase
{
public:
    static constexpr int32_t kRowCount = 13;
    // The binding slot of each list row: not slot order (turbo before the two fire actions), and
    // slot 7 (Escape) has no row.
    static constexpr int32_t kRowSlots[kRowCount] = {0, 1, 2, 3, 6, 4, 5, 8, 9, 10, 11, 12, 13};

    static COptionsInputPhase& Get();

    void Start() override;
    void End() override;
    void OnCovered(OvAbstractPhase* newPhase) override;
    void OnUncovered(OvAbstractPhase* poppedPhase) override;
    void HandleInput() override;
    bool Update() override;

    // The list's mouse-up and key-up: selects a key cell, or arms the capture on the second
    // click of the same row. Only while idle or selected.
    void OnKeyListClicked();
    void OnDefaultClicked();
    // Replaces the profile's bindings by a copy of the live set and writes "profiles.sav".
    static void CopyBindingsToProfile();

    // What Back and Escape do; the options hub sets its own leave action here. Unset: the menu
    // click and a pop of this page.
    static inline void (*leave)() = nullptr;

    OvUIMultiList* KeyList() const;

    int32_t captureState = CaptureIdle;
    int32_t captureRow = -1;
    OvUILabel* captureCell = nullptr;  // the key cell of captureRow; not owned

private:
    // The first fresh input of this frame, taken; false for none.
    static bool PollNewBinding(int32_t& code, bool& mouse, bool& joystick);
    void StoreBinding(int32_t code, bool mouse, bool joystick);
    void CancelCapture();
    void ShowBindings();
    void PlaceSensitivityBars();
};
