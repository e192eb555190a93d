// The campaign page and the tournament page over the phase manager and the UI manager on a fake
// host: the difficulty buttons, which tournaments the page lists and which it opens on, browsing
// with wrap and the rotate keys, the race and opponent lines, Enter into the tournament, Back and
// Escape, and the page without any tournament.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIScrollBar.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CCampaignPhases.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/TournamentStats.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
// Expected texts go through the same table as the page, so the checks do not depend on the wording
// of the loaded language.
std::string Translated(const char* key) { return OvLocalization::Instance().Translate(OvString(key)).Text(); }

// Kept at file scope because the callback takes no arguments; SetUp sets it back to zero before a
// test.
int shipyardVisits = 0;
void RecordShipyard() { ++shipyardVisits; }

// The middle value is the level that OpponentLine turns into words: 1 reads as DIFF_EASY and 3 as
// DIFF_HARD. Records hold pointers to these two, so they must outlive the tests' records.
const AIProfile kEasyPilot{OvString("Easy"), 1, OvString("Kestrel")};
const AIProfile kHardPilot{OvString("Hard"), 3, OvString("Wraith")};

class CampaignPhasesTest : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        OvLocalization::Instance().Load();
        // The shipyard hook is static and outlives the test. The old value is kept for TearDown to
        // restore, and the last test calls it directly.
        previousShipyard = CTournamentPhase::goToShipyard;
        CTournamentPhase::goToShipyard = &RecordShipyard;
        shipyardVisits = 0;
        // The manager is shared between tests. A running tournament is ended before the list is
        // cleared, because currentTournament points into that list.
        campaign.AbandonTournament();
        campaign.campaignDifficulty = 1;
        campaign.tournaments.Clear();
        // Three tournaments of one or two races each; a new profile has only the first.
        for (int32_t n = 1; n <= 3; ++n)
        {
            TournamentRecord& record = campaign.tournaments.PushBack();
            record.number = n;
            // The unlock id equals the number, so tests can pass tournament numbers straight to
            // Unlock.
            record.unlockId = n;
            record.name = OvString(("CUP " + std::to_string(n)).c_str());
            record.description = OvString(("The cup number " + std::to_string(n) + ".").c_str());
            record.descriptionImage = OvString(("Ingame.Tournaments.Tournament" + std::to_string(n)).c_str());
            TournamentMapEntry& race = record.maps.PushBack();
            race.number = 1;
            race.map = "Corkscrew";
        }
    }
    void TearDown() override
    {
        MenuPageTest::TearDown();
        CPhaseFader::Get().Update();
        campaign.AbandonTournament();
        campaign.tournaments.Clear();
        CTournamentPhase::goToShipyard = previousShipyard;
    }

    // Takes the tournament number, which starts at 1: Tournament(3) is index 2.
    TournamentRecord& Tournament(int32_t n) { return campaign.tournaments.At(n - 1); }
    // Sets flags in the current profile for whichever table is passed, so it serves both for
    // unlocking and for marking tournaments as won.
    void Unlock(std::initializer_list<int32_t> ids, ProfileTable table)
    {
        for (int32_t id : ids)
            profile->SetFlag(table, id, true);
    }
    // Keeps the page's order, so comparing with a vector checks the order as well as the choice.
    std::vector<int32_t> Listed() const
    {
        std::vector<int32_t> numbers;
        for (const TournamentRecord* record : page.shown)
            numbers.push_back(record->number);
        return numbers;
    }
    // -1 stands for an empty page; the numbers themselves start at 1.
    int32_t ShownNumber() const { return page.Shown() ? page.Shown()->number : -1; }
    std::string LabelText(const char* name)
    {
        auto* label = dynamic_cast<OvUILabel*>(ui.FindComponent(name));
        return label ? label->text->text.Text() : "<none>";
    }
    // The tests change flags, difficulty or records and then reopen, because the list and the
    // first tournament shown are worked out when the page opens. The ten frames in between give
    // the closed page time to fade out.
    void ReopenPage()
    {
        phases.EndAll();
        Frames(10);
        Open(page);
    }

    CTournamentManager& campaign = CTournamentManager::Get();
    CTournamentPhase& page = CTournamentPhase::Get();
    CPhaseFader::Callback previousShipyard = nullptr;
};

TEST_F(CampaignPhasesTest, TheDifficultyButtonsSetTheDifficultyAndOpenTheTournamentPage)
{
    const struct
    {
        const char* button;
        int32_t difficulty;
    } cases[] = {{"Campaign_EasyButton", 0}, {"Campaign_MediumButton", 1}, {"Campaign_HardButton", 2}};
    for (const auto& c : cases)
    {
        Sounds().clear();
        // No button sets -1, so a button that wrote nothing would fail in all three cases,
        // including easy, whose value is 0.
        campaign.campaignDifficulty = -1;
        Open(CCampaignPhase::Get());
        ClickOn(c.button);
        // The click only requests the next page; the phase manager switches during the following
        // frame.
        Frame();
        EXPECT_EQ(campaign.campaignDifficulty, c.difficulty) << c.button;
        EXPECT_EQ(phases.Top(), &page) << c.button;
        EXPECT_EQ(Sounds().front(), "Sounds.Menu.Click1") << c.button;
        phases.EndAll();
        Frames(10);
    }
    // Back and Escape of the campaign page lead to the main menu with the second click.
    for (bool escape : {true, false})
    {
        Sounds().clear();
        Open(CCampaignPhase::Get());
        if (escape)
            PressEscape();
        else
            ClickOn("Campaign_BackButton");
        Frame();
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get()) << escape;
        EXPECT_EQ(Sounds().front(), "Sounds.Menu.Click2") << escape;
        phases.EndAll();
        Frames(10);
    }
}

TEST_F(CampaignPhasesTest, ThePageListsTheUnlockedTournamentsAndOpensOnTheRightOne)
{
    // Three unlocked on medium, the first two won there: the third.
    Unlock({2, 3}, TableTournamentsD1);
    // Tournament 1 needs no flag from the test because the new profile already has it. With 1 and
    // 2 won, 3 is the one left to win.
    Unlock({1, 2}, TableTournamentsWonD1);
    Open(page);
    EXPECT_EQ(Listed(), std::vector<int32_t>({1, 2, 3}));
    EXPECT_EQ(ShownNumber(), 3);
    // All won: the first.
    Unlock({3}, TableTournamentsWonD1);
    ReopenPage();
    // With no tournament left to win, the page falls back to the start of the list.
    EXPECT_EQ(ShownNumber(), 1);
    // A running tournament (back from the shipyard): that one.
    ASSERT_TRUE(campaign.StartTournament(&Tournament(2)));
    ReopenPage();
    // The running tournament takes precedence: all three are won, which alone would open the page
    // on 1.
    EXPECT_EQ(ShownNumber(), 2);
    campaign.AbandonTournament();

    // Only the campaign difficulty's table counts; the build's switch lists all, but never an id
    // outside 0..999.
    campaign.campaignDifficulty = 2;
    ReopenPage();
    // Flags 2 and 3 were set in the medium table only, so on hard just the new profile's first
    // tournament remains.
    EXPECT_EQ(Listed(), std::vector<int32_t>({1}));
    // One past the last valid id. The switch that lists everything still checks the range, so
    // tournament 3 drops out while 2 comes back without a hard flag.
    Tournament(3).unlockId = 1000;
    *allUnlocked = 1;
    ReopenPage();
    EXPECT_EQ(Listed(), std::vector<int32_t>({1, 2}));
}

TEST_F(CampaignPhasesTest, ATournamentShowsItsPosterStampDescriptionAndCaption)
{
    Unlock({2}, TableTournamentsD1);
    Unlock({2}, TableTournamentsWonD1);
    Open(page);
    ASSERT_EQ(ShownNumber(), 1);
    auto* window = dynamic_cast<OvUIWindow*>(ui.FindComponent("Tournament_Window"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(window->caption->text.Text()), Translated("UI: TOURNAMENT") + " 1");
    EXPECT_EQ(LabelText("Tournament_Name"), "CUP 1");
    EXPECT_EQ(LabelText("Tournament_Description"), "The cup number 1.");
    auto* image = dynamic_cast<OvUIPicture*>(ui.FindComponent("Tournament_Image"));
    auto* stamp = dynamic_cast<OvUIPicture*>(ui.FindComponent("Tournament_Stamp"));
    EXPECT_EQ(image->texture, FakeUIHost::FakeTexture());
    EXPECT_EQ(host.pinned.back(), image->texture);
    EXPECT_EQ(stamp->texture, nullptr);  // not won
    // Steps from tournament 1, not won, to 2, won on medium, so the same picture widget goes from
    // no texture to the stamp.
    page.Step(+1);
    EXPECT_EQ(stamp->texture, FakeUIHost::FakeTexture());
    EXPECT_EQ(host.texturesAsked.back(), "Ingame.Misc.Stamp");

    // A description taller than its frame shows the bar; no horizontal bar ever.
    FixedFont font;
    auto* description = dynamic_cast<OvUILabel*>(ui.FindComponent("Tournament_Description"));
    description->text->font = &font;
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += "word ";
    Tournament(2).description = OvString(words.c_str());
    // The record was changed behind the page's back, so the labels and the scroll bars have to be
    // filled again.
    page.ShowTournament();
    EXPECT_TRUE(page.descriptionFrame->verticalBar->visible);
    EXPECT_FALSE(page.descriptionFrame->horizontalBar->visible);
    description->text->font = nullptr;
}

TEST_F(CampaignPhasesTest, NextAndPrevWrapAndHeldRotateKeysRepeat)
{
    *allUnlocked = 1;
    Open(page);
    ClickOn("Tournament_PrevButton");
    // Prev on the first of three wraps round to the last, and Next on the last wraps back to the
    // first.
    EXPECT_EQ(ShownNumber(), 3);
    ClickOn("Tournament_NextButton");
    EXPECT_EQ(ShownNumber(), 1);
    ClickOn("Tournament_NextButton");
    EXPECT_EQ(ShownNumber(), 2);
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 3);

    // Held rotate-left with frames of an eighth of a second: steps at frames 0, 6, 11 and 16.
    KeyBindingSet& bindings = COptionsSettings::Get().keyBindings;
    // The bindings belong to the shared settings, so the old one is put back after the loop.
    const KeyBinding saved = bindings.bindings[BindRotateLeft];
    bindings.bindings[BindRotateLeft] = {203, 0, 0};
    // The index must match the one in the binding above; together they make rotate-left read as
    // held.
    OvInput::Get().keyboardNow[203] = 1;
    // An eighth of a second is exact in binary, so the summed frame times do not drift. The first
    // repeat comes after 6 frames, 0.75 s, and the later ones after 5 frames, 0.625 s.
    OvTimer::Get().frameTimeF = 0.125f;
    std::vector<int32_t> shown;
    for (int frame = 0; frame < 17; ++frame)
    {
        page.Update();
        shown.push_back(ShownNumber());
    }
    OvInput::Get().keyboardNow[203] = 0;
    bindings.bindings[BindRotateLeft] = saved;
    // The page stands on 2 when the key goes down. The four steps then lead to 1, round to 3, to 2
    // and to 1 again.
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[6], 3);
    EXPECT_EQ(shown[11], 2);
    EXPECT_EQ(shown[16], 1);
    // Three button clicks plus four key steps, so a held key sounds once per step and not once per
    // frame.
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 7);
}

// Both line builders are static and take a record, so this test opens no page and leaves the
// campaign list alone.
TEST_F(CampaignPhasesTest, RaceLinesNameEveryVariantAndTheOpponentLineTheLastOpponentsLevel)
{
    TournamentRecord record;
    for (const char* map : {"Nano Factory (day)_reverse", "Serpent (night)", "TestTube"})
        record.maps.PushBack().map = map;
    const std::string day = Translated("UI: day"), night = Translated("UI: night"), reverse = Translated("UI: reverse");
    // Map names are split into a base name and variants: "Nano Factory (day)_reverse" gives the
    // translated name, then day, then reverse, joined by slashes. A blank line separates two
    // races, and TestTube, without a variant, stands alone.
    EXPECT_EQ(std::string(CTournamentPhase::MapLines(record).Text()),
              Translated("Maps: Nano Factory: NAME") + " / " + day + " / " + reverse + "\n\n" +
                  Translated("Maps: Serpent: NAME") + " / " + night + "\n\n" + Translated("Maps: TestTube: NAME"));

    EXPECT_EQ(std::string(CTournamentPhase::OpponentLine(record).Text()), "");
    for (const AIProfile* pilot : {&kHardPilot, &kEasyPilot, &kHardPilot})
        record.opponents.PushBack().profile = pilot;
    // The opponents are hard, easy, hard, so the line reads 3 and hard. One more easy pilot makes
    // it 4 and easy, although two of the four are still hard.
    EXPECT_EQ(std::string(CTournamentPhase::OpponentLine(record).Text()),
              Translated("UI: OPPONENTS") + ": 3 " + Translated("UI: DIFF_HARD"));
    record.opponents.PushBack().profile = &kEasyPilot;
    EXPECT_EQ(std::string(CTournamentPhase::OpponentLine(record).Text()),
              Translated("UI: OPPONENTS") + ": 4 " + Translated("UI: DIFF_EASY"));
}

TEST_F(CampaignPhasesTest, EnterStartsTheTournamentAndFadesToTheShipyardAndEndDestroysThePageAtOnce)
{
    Open(page);
    // Leftovers from an earlier tournament, planted so that the zero wins and the empty ship
    // checked below prove that entering clears them.
    TournamentStats::Get().raceWins = 4;
    campaign.tournamentShip = "Marauder";
    ClickOn("Tournament_EnterButton");
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 1);
    EXPECT_EQ(campaign.currentTournament, &Tournament(1));
    EXPECT_EQ(campaign.GetCurrentMapEntry(), &Tournament(1).maps.Front());
    EXPECT_EQ(std::string(campaign.GetTournamentShip().Text()), "");
    EXPECT_EQ(TournamentStats::Get().raceWins, 0);
    EXPECT_EQ(TournamentStats::Get().tournament, &Tournament(1));
    EXPECT_EQ(page.leaving, 1);
    EXPECT_EQ(CPhaseFader::Get().State(), CPhaseFader::FadingIn);
    // The fader needs its own update beside the frame. The loop ends at the first visit, and the
    // limit of 20 rounds keeps a fade that does not finish from hanging the test.
    for (int i = 0; i < 20 && shipyardVisits == 0; ++i)
    {
        Frame();
        CPhaseFader::Get().Update();
    }
    EXPECT_EQ(shipyardVisits, 1);

    // Ended while leaving: the six top-level widgets go at once.
    phases.EndAll();
    for (const char* name : {"Tournament_Window", "Tournament_BackButton", "Tournament_EnterButton",
                             "Tournament_NextButton", "Tournament_PrevButton", "Tournament_Name"})
        EXPECT_EQ(ui.FindComponent(name), nullptr) << name;
}

TEST_F(CampaignPhasesTest, BackAndEscapeReturnToTheCampaignPageWithoutATournamentAndFadeThePageOut)
{
    for (bool escape : {true, false})
    {
        Sounds().clear();
        // Started before the page opens, so that leaving has a tournament to end.
        ASSERT_TRUE(campaign.StartTournament(&Tournament(1)));
        Open(page);
        if (escape)
            PressEscape();
        else
            ClickOn("Tournament_BackButton");
        Frame();
        EXPECT_EQ(phases.Top(), &CCampaignPhase::Get()) << escape;
        EXPECT_EQ(Sounds().front(), "Sounds.Menu.Click2") << escape;
        EXPECT_FALSE(campaign.InTournament()) << escape;
        // Closed with a fade: still there, under the fading-out root.
        OvUIComponent* window = ui.FindComponent("Tournament_Window");
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(window, nullptr) << escape;
        EXPECT_EQ(window->parent, ui.FadeOutRoot()) << escape;
        phases.EndAll();
        // Lets the fade-out run on, so that the second round's search for the window does not meet
        // the first round's.
        Frames(20);
    }
}

TEST_F(CampaignPhasesTest, WithNothingUnlockedThePageIsEmptyAndEnterDoesNothing)
{
    // Takes away even the tournament that a new profile starts with.
    std::memset(profile->tables, 0, sizeof(profile->tables));
    Open(page);
    EXPECT_TRUE(page.shown.empty());
    EXPECT_EQ(page.Shown(), nullptr);
    auto* window = dynamic_cast<OvUIWindow*>(ui.FindComponent("Tournament_Window"));
    EXPECT_EQ(std::string(window->caption->text.Text()), Translated("UI: TOURNAMENT"));
    for (const char* label : {"Tournament_Name", "Tournament_Description", "Tournament_OpponentInfo", "Tournament_MapNames"})
        EXPECT_EQ(LabelText(label), "") << label;
    for (const char* button : {"Tournament_EnterButton", "Tournament_NextButton", "Tournament_PrevButton"})
    {
        EXPECT_FALSE(ui.FindComponent(button)->enabled) << button;
        ClickOn(button);
    }
    page.Step(+1);
    page.Enter();  // called directly, it clicks but starts nothing
    // The one click comes from the direct Enter call: the three disabled buttons and Step make no
    // sound.
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 1);
    EXPECT_FALSE(campaign.InTournament());
    EXPECT_EQ(CPhaseFader::Get().State(), CPhaseFader::Idle);

    // No campaign at all reads the same.
    campaign.tournaments.Clear();
    ReopenPage();
    EXPECT_EQ(page.Shown(), nullptr);
}
// Without the shipyard the fade leads to the stand-in race on the first race's map; a map that
// does not load ends the tournament and reopens the page.
TEST_F(CampaignPhasesTest, AFirstRaceThatCannotLoadEndsTheTournamentAndReopensThePage)
{
    Tournament(1).maps.Front().map = "No Such Map";
    ASSERT_TRUE(campaign.StartTournament(&Tournament(1)));
    // Calls the hook saved in SetUp directly, so the test skips the fade that would normally lead
    // there.
    previousShipyard();
    EXPECT_FALSE(campaign.InTournament());
    // Reopening the page is a request too, and Top does not show it until the requests are
    // processed.
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &page);
}
}  // namespace
