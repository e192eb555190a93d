#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvPhaseManager.h"
#include "game/frontend/MenuPageInput.h"

class OvUIComboBox;
struct TournamentRecord;

// The high-score page: a difficulty selector, the poster and title of one tournament, its ten best
// results on that difficulty and buttons (or the rotate keys) to step through the tournaments the
// profile has unlocked there. Back and Escape return to the main menu.
class CHighscorePhase final : public OvAbstractPhase
{
public:
    static constexpr int32_t kDifficulties = 3;
    static constexpr int32_t kRows = 10;

    static CHighscorePhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;

    // Shows the tournament under the cursor of the selected difficulty; a difficulty with nothing
    // listed leaves the screen as it was.
    void Refresh();
    // One tournament back (-1) or on (+1) on the selected difficulty, wrapping at both ends, with
    // the click also when there is only one.
    void Step(int32_t direction);
    // The selected difficulty, 0 (easy) when the combo box is not built.
    int32_t SelectedDifficulty() const;
    // The tournament on display for a difficulty, or null when it lists none.
    TournamentRecord* Displayed(int32_t difficulty) const;

    using AutoRepeat = MenuAutoRepeat;

    // The campaign's tournaments unlocked on each difficulty, in campaign order, and the index of
    // the one on display for each (the cursors survive switching the difficulty).
    std::vector<TournamentRecord*> shown[kDifficulties];
    int32_t cursor[kDifficulties] = {};
    OvUIComboBox* difficultyCombo = nullptr;
    MenuStepKeys stepKeys;
};

// Makes the main menu's High Scores button open this page.
void InstallHighscorePage();
