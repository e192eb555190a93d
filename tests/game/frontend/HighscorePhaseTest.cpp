// The high-score page over the phase manager and the UI manager on a fake host: which tournaments
// it lists, stepping through them, what the rows show from "Highscores.sav", the rotate-key
// auto-repeat and the way back to the main menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/CHighscorePhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/HighscoreTable.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

// From game/race/CRaceServices.h, which cannot be included beside CTournamentManager.h: both
// define a TournamentMapEntry.
OvString FormatRaceTime(float seconds, char separator);

namespace
{
// Runs the page against a small campaign written by hand, so the tests depend on neither the
// sample tournaments nor their names.
class HighscorePhaseTest : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        // Three tournaments as the sample campaign numbers them; a new profile has only the first.
        CTournamentManager& campaign = CTournamentManager::Get();
        // The campaign is shared by the whole program; it is emptied here and again in TearDown so
        // that no record leaks between tests.
        campaign.tournaments.Clear();
        // Number and unlock number are the same for each record, so flag 2 of a profile table
        // opens tournament 2.
        for (int32_t n = 1; n <= 3; ++n)
        {
            TournamentRecord& record = campaign.tournaments.PushBack();
            record.number = n;
            record.unlockId = n;
            record.name = OvString(("CUP " + std::to_string(n)).c_str());
            record.descriptionImage = OvString(("Ingame.Tournaments.Tournament" + std::to_string(n)).c_str());
        }
    }
    void TearDown() override
    {
        MenuPageTest::TearDown();
        CTournamentManager::Get().tournaments.Clear();
    }

    void OpenPage() { Open(page); }
    // Selects the entry in the combo box and then refreshes the page by hand, so the rows and the
    // title follow without a mouse click.
    void SelectDifficulty(int32_t d)
    {
        page.difficultyCombo->SelectIndex(d, -1);
        page.Refresh();
    }
    // The tournament numbers listed for one difficulty, in page order. The page holds pointers to
    // the campaign's records, so these must stay in place while it is read.
    std::vector<int32_t> Listed(int32_t d) const
    {
        std::vector<int32_t> numbers;
        for (const TournamentRecord* record : page.shown[d])
            numbers.push_back(record->number);
        return numbers;
    }
    std::string Title() const
    {
        auto* label = dynamic_cast<OvUILabel*>(OvUIMain::Get().FindComponent("Highscores_TournamentName"));
        return label ? label->text->text.Text() : "<none>";
    }
    // The title expected for tournament n: the translated word, the number, and the name SetUp
    // gave it. For 2 it ends in " 2 - CUP 2".
    static std::string TitleOf(int32_t n)
    {
        const std::string word = OvLocalization::Instance().Translate(OvString("UI: TOURNAMENT")).Text();
        return word + " " + std::to_string(n) + " - CUP " + std::to_string(n);
    }
    // The texts of one row: number, name, score, frags, time.
    std::vector<std::string> Row(int32_t row)
    {
        // Without the list the loop does not run and the result is empty, so a comparison fails
        // instead of reading through null.
        auto* list = dynamic_cast<OvUIMultiList*>(ui.FindComponent("Highscores_HighscoreList"));
        std::vector<std::string> cells;
        for (int32_t column = 0; list && column < 5; ++column)
            cells.push_back(list->GetCell(column, row)->text->text.Text());
        return cells;
    }
    // Counts only the first click sound. Leaving the page plays the second one and does not show
    // up here.
    int Clicks() const { return SoundCount("Sounds.Menu.Click1"); }

    CHighscorePhase& page = CHighscorePhase::Get();
};

TEST_F(HighscorePhaseTest, ANewProfileListsTheDefaultTournamentAndAllUnlockedListsEveryOne)
{
    OpenPage();
    for (int32_t d = 0; d < 3; ++d)
        EXPECT_EQ(Listed(d), std::vector<int32_t>({1})) << d;
    // The page is closed before the profile changes and opened again after, so each part checks a
    // fresh opening.
    phases.EndAll();

    // A tournament won on medium opens the next one there only.
    profile->SetFlag(TableTournamentsD1, 2, true);
    OpenPage();
    EXPECT_EQ(Listed(0), std::vector<int32_t>({1}));
    EXPECT_EQ(Listed(1), std::vector<int32_t>({1, 2}));
    phases.EndAll();

    *allUnlocked = 1;
    OpenPage();
    for (int32_t d = 0; d < 3; ++d)
        EXPECT_EQ(Listed(d), std::vector<int32_t>({1, 2, 3})) << d;
}

TEST_F(HighscorePhaseTest, TheRowsShowTheStoredResultsAndEmptyPlacesReadAsZeros)
{
    HighscoreTable& table = HighscoreTable::Instance();
    // The lower score goes in first, so the rows prove that the order comes from the score and not
    // from the time of insertion.
    table.Insert(0, 1, OvString("Ann"), 4, 900, 125.5f);
    table.Insert(0, 1, OvString("Bo"), 7, 1200, 118.0f);
    OpenPage();

    EXPECT_EQ(Title(), TitleOf(1));
    auto* picture = dynamic_cast<OvUIPicture*>(ui.FindComponent("Highscores_TournamentImage"));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->texture, nullptr);
    // Insert takes the frags before the score, but the row shows the score first: Bo's 7 and 1200
    // appear as "1200", "7".
    EXPECT_EQ(Row(0), std::vector<std::string>({"1", "Bo", "1200", "7", FormatRaceTime(118.0f, ':').Text()}));
    EXPECT_EQ(Row(1), std::vector<std::string>({"2", "Ann", "900", "4", FormatRaceTime(125.5f, ':').Text()}));
    // Rows count from 0 and places from 1, so rows 2 to 9 read "3" to "10".
    for (int32_t i = 2; i < 10; ++i)
        EXPECT_EQ(Row(i), std::vector<std::string>({std::to_string(i + 1), "", "0", "0", FormatRaceTime(0.0f, ':').Text()}))
            << i;
    // Neither rows nor headers take clicks.
    EXPECT_FALSE(ui.FindComponent("Highscores_HighscoreList")->enabled);
}

TEST_F(HighscorePhaseTest, StepsWrapAtBothEndsAndEachDifficultyKeepsItsCursor)
{
    *allUnlocked = 1;
    // Only tournament 3 has a result, so "Cy" in the first row shows that the rows changed along
    // with the cursor.
    HighscoreTable::Instance().Insert(0, 3, OvString("Cy"), 1, 50, 10.0f);
    OpenPage();
    // The cursor goes from 1 back to 3, forward to 1 and forward again to 2, one click sound for
    // each step.
    ClickOn("Highscores_PrevTournament");  // from the first to the last
    EXPECT_EQ(page.Displayed(0)->number, 3);
    EXPECT_EQ(Row(0)[1], "Cy");
    ClickOn("Highscores_NextTournament");
    EXPECT_EQ(page.Displayed(0)->number, 1);
    ClickOn("Highscores_NextTournament");
    EXPECT_EQ(page.Displayed(0)->number, 2);
    EXPECT_EQ(Clicks(), 3);

    SelectDifficulty(2);
    // The steps so far moved the cursor of difficulty 0 only; this one still stands on its first
    // tournament.
    EXPECT_EQ(page.Displayed(2)->number, 1);
    page.Step(+1);
    EXPECT_EQ(Title(), TitleOf(2));
    SelectDifficulty(0);
    // Coming back finds the cursor where it was left, not at the start.
    EXPECT_EQ(page.Displayed(0)->number, 2);
    EXPECT_EQ(page.Displayed(2)->number, 2);
}

// With a single tournament a step in either direction wraps round to the same one.
TEST_F(HighscorePhaseTest, OneTournamentStaysOnDisplayAndStillClicks)
{
    OpenPage();
    ClickOn("Highscores_NextTournament");
    ClickOn("Highscores_PrevTournament");
    EXPECT_EQ(page.Displayed(0)->number, 1);
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(HighscorePhaseTest, ADifficultyWithNothingListedKeepsThePreviousDisplay)
{
    HighscoreTable::Instance().Insert(0, 1, OvString("Ann"), 4, 900, 125.5f);
    // Takes away the unlock a new profile has at the third difficulty, before the page builds its
    // lists.
    profile->SetFlag(TableTournamentsD2, 1, false);
    OpenPage();
    // Kept from the first difficulty, to compare with what is on display after switching to the
    // empty one.
    const std::string title = Title();
    SelectDifficulty(2);
    EXPECT_EQ(page.Displayed(2), nullptr);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(Row(0)[1], "Ann");
    page.Step(+1);  // nothing to step through: the click, and the display stays
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Row(0)[1], "Ann");
}

TEST_F(HighscorePhaseTest, EscapeAndBackReturnToTheMainMenuWithTheSecondClick)
{
    for (bool escape : {true, false})
    {
        Sounds().clear();
        OpenPage();
        if (escape)
            PressEscape();
        else
            ClickOn("Highscores_Back_Button");
        // Leaving takes effect over a frame, so the stack is looked at only after one.
        Frame();
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get()) << escape;
        // The main menu is alone on the stack; the page does not stay beneath it.
        EXPECT_EQ(phases.Depth(), 1) << escape;
        EXPECT_EQ(Sounds().front(), "Sounds.Menu.Click2") << escape;
        phases.EndAll();
        Frames(10);
    }
}

// Needs no page and no fixture: the repeat is a value that is told whether the key is held, the
// interval and the frame time, and answers whether to step now.
TEST(HighscoreAutoRepeat, StepsAtOnceThenOnceEveryIntervalAndAFrameWhileHeld)
{
    CHighscorePhase::AutoRepeat repeat;
    std::vector<int> steps;
    // Frames of an eighth of a second (exact in binary) against the default half second.
    for (int frame = 0; frame < 17; ++frame)
        if (repeat.Advance(true, 0.5f, 0.125f))
            steps.push_back(frame);
    // Half a second is four of these frames, yet the gaps are six frames first and five after
    // that. A change in how the time is counted would show here.
    EXPECT_EQ(steps, std::vector<int>({0, 6, 11, 16}));

    // A release resets: the next press steps at once.
    EXPECT_FALSE(repeat.Advance(false, 0.5f, 0.1f));
    // Only a tenth of a second has passed since the release, far less than the interval, so this
    // step comes from the reset.
    EXPECT_TRUE(repeat.Advance(true, 0.5f, 0.1f));
    EXPECT_FALSE(repeat.Advance(true, 0.5f, 0.1f));
}
}  // namespace
