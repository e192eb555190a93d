/*
 * Shows the stored results of one tournament at a time and refills the page whenever the
 * difficulty or the tournament changes. Start gathers pointers to the unlocked records for each
 * difficulty, builds the controls and then calls Refresh; the combo box calls Refresh directly,
 * while the buttons and the step keys reach it through Step. Refresh and End look the components
 * up by name, so only the combo box is kept as a pointer. The lists point into the tournament
 * manager's own records, which must stay in place for as long as the page uses them.
 */
#include "game/frontend/CHighscorePhase.h"

#include <string>

#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/HighscoreTable.h"
#include "game/frontend/MenuPageInput.h"

// From game/race/CRaceServices.h, which cannot be included beside CTournamentManager.h: both
// define a TournamentMapEntry.
OvString FormatRaceTime(float seconds, char separator);

namespace
{
constexpr int32_t kClick1 = 0;
constexpr uint8_t kAlignLeftTop = 0;
// Start creates the components under these names, and Refresh and End find them by the same ones.
// The window and the Back button both hang under the root, so each has to be shown and closed
// separately.
const OvString kRoot("Root");
const OvString kWindow("Highscores_Window");
const OvString kBackButton("Highscores_Back_Button");
const OvString kNameLabel("Highscores_TournamentName");
const OvString kCombo("Highscores_Difficuly_Combo");
const OvString kPicture("Highscores_TournamentImage");
const OvString kList("Highscores_HighscoreList");

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
OvString Decimal(int32_t value) { return OvString(std::to_string(value).c_str()); }

// Gives null when the component has another type than T, and a failed lookup that returns null
// stays null, so callers test the result before using it.
template <typename T>
T* Find(const OvString& name)
{
    return dynamic_cast<T*>(OvUIMain::Get().FindComponent(name));
}

void OnDifficultyChanged(OvUIComponent*) { CHighscorePhase::Get().Refresh(); }
void OnPrevious(int32_t, OvUIComponent*) { CHighscorePhase::Get().Step(-1); }
void OnNext(int32_t, OvUIComponent*) { CHighscorePhase::Get().Step(+1); }
void OnBack(int32_t, OvUIComponent*) { ReturnToMainMenu(); }

}  // namespace

CHighscorePhase& CHighscorePhase::Get()
{
    static CHighscorePhase phase;
    return phase;
}

void InstallHighscorePage() { CMainMenuPhase::Get().pages.highScores = &CHighscorePhase::Get(); }

int32_t CHighscorePhase::SelectedDifficulty() const
{
    // An index outside 0 to 2, such as -1, also falls back to 0, so the result can index shown and
    // cursor without a further check.
    const int32_t index = difficultyCombo ? difficultyCombo->GetSelectedIndex() : 0;
    return index >= 0 && index < kDifficulties ? index : 0;
}

TournamentRecord* CHighscorePhase::Displayed(int32_t difficulty) const
{
    if (difficulty < 0 || difficulty >= kDifficulties || shown[difficulty].empty())
        return nullptr;
    // The cursor is a valid index here: Start sets it to 0 together with the new list, and Step
    // keeps it between 0 and the list's size minus one.
    return shown[difficulty][static_cast<size_t>(cursor[difficulty])];
}

void CHighscorePhase::Start()
{
    // The order must match the combo box items below, because the selected index picks both the
    // table and the list: 0 easy, 1 medium, 2 hard.
    static const ProfileTable kTables[kDifficulties] = {TableTournamentsD0, TableTournamentsD1, TableTournamentsD2};
    OvList<TournamentRecord>& tournaments = CTournamentManager::Get().tournaments;
    for (int32_t d = 0; d < kDifficulties; ++d)
    {
        // The page object outlives a visit, so the old list has to go first; otherwise each visit
        // would append the same tournaments again.
        shown[d].clear();
        cursor[d] = 0;
        // IsUnlocked covers the build switch, the hidden toggle and the profile's table, and
        // refuses ids above 999.
        for (TournamentRecord& record : tournaments)
            if (IsUnlocked(kTables[d], record.unlockId))
                shown[d].push_back(&record);
    }
    stepKeys = {};

    OvUIMain& ui = OvUIMain::Get();
    OvUIWindow* window = ui.CreateWindowFromConfig(kWindow, Translate("UI: HIGH SCORES"), kRoot);
    window->visible = 0;
    ui.CreateLabelFromConfig(kNameLabel, OvString(), kWindow, kAlignLeftTop);
    difficultyCombo = ui.CreateComboBoxFromConfig(kCombo, kWindow, &OnDifficultyChanged);
    difficultyCombo->SetItems({Translate("UI: DIFF_EASY"), Translate("UI: DIFF_MEDIUM"), Translate("UI: DIFF_HARD")});
    difficultyCombo->SelectIndex(0, -1);
    ui.CreatePictureFromConfig(kPicture, kWindow);
    ui.CreateButtonFromConfig(OvString("Highscores_PrevTournament"), Translate("UI: PREV"), kWindow, &OnPrevious);
    ui.CreateButtonFromConfig(OvString("Highscores_NextTournament"), Translate("UI: NEXT"), kWindow, &OnNext);
    OvUIButton* back = ui.CreateButtonFromConfig(kBackButton, Translate("UI: BACK"), kRoot, &OnBack);
    back->visible = 0;

    OvUIMultiList* list = ui.CreateMultiListFromConfig(kList, kWindow);
    list->SetColumns({OvString(" "), Translate("UI: PLAYER"), Translate("UI: SCORE"), Translate("UI: FRAGS"),
                      Translate("UI: TIME")});
    for (int32_t i = 0; i < kRows; ++i)
        list->AddRow();
    // The rank column, 1 to 10, is written once here; Refresh fills only columns 1 to 4.
    for (int32_t i = 0; i < kRows; ++i)
        list->SetCellText(Decimal(i + 1), 0, i);
    // Rows cannot be selected and headers cannot sort.
    list->enabled = 0;

    ui.ShowWithFade(kWindow, false);
    ui.ShowWithFade(kBackButton, false);
    // Comes last because Refresh needs both the lists and the finished components to fill in.
    Refresh();
}

void CHighscorePhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CloseWithFade(kWindow, false);
    ui.CloseWithFade(kBackButton, false);
    // Without the pointer, SelectedDifficulty answers 0 instead of reading a combo box that is
    // being closed.
    difficultyCombo = nullptr;
}

void CHighscorePhase::Refresh()
{
    const int32_t d = SelectedDifficulty();
    const TournamentRecord* record = Displayed(d);
    if (!record)
        return;

    if (auto* picture = Find<OvUIPicture>(kPicture))
        picture->texture = OvGetUIHost().GetTexture(record->descriptionImage);
    if (auto* label = Find<OvUILabel>(kNameLabel))
        label->text->text = Translate("UI: TOURNAMENT")
                                .ConcatText(" ")
                                .Concat(Decimal(record->number))
                                .ConcatText(" - ")
                                .Concat(record->name);
    auto* list = Find<OvUIMultiList>(kList);
    if (!list)
        return;
    HighscoreTable& table = HighscoreTable::Instance();
    for (int32_t i = 0; i < kRows; ++i)
    {
        // The lookup uses the tournament's own number, not its position in the list, so locked
        // tournaments left out of the list don't shift the results.
        const SHighscore entry = table.Get(d, record->number, i);
        list->SetCellText(entry.name, 1, i);
        list->SetCellText(Decimal(entry.score), 2, i);
        list->SetCellText(Decimal(entry.frags), 3, i);
        list->SetCellText(FormatRaceTime(entry.time, ':'), 4, i);
    }
}

void CHighscorePhase::Step(int32_t direction)
{
    PlayMenuSound(kClick1);
    const int32_t d = SelectedDifficulty();
    const auto count = static_cast<int32_t>(shown[d].size());
    // In C++ the remainder of a negative number is negative, hence the added count: with 4
    // tournaments, stepping back from 0 gives -1 % 4 = -1, then -1 + 4 = 3, the last one. Stepping
    // on from 3 gives 0. The test for an empty list also prevents a division by zero.
    if (count > 0)
        cursor[d] = ((cursor[d] + direction) % count + count) % count;
    Refresh();
}

bool CHighscorePhase::Update()
{
    stepKeys.Run([this](int32_t direction) { Step(direction); });
    return true;
}

void CHighscorePhase::HandleInput() { HandleMenuPageEscape(); }
