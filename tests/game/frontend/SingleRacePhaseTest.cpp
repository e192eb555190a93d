// The single race set-up page over the phase manager and the UI manager on a fake host, with the
// UI keys of the packed content: the lap table, restoring and storing the profile's choices, the
// race-type rules, the participant rows, the random opponents drawn at the end, map browsing
// with the rotate keys and the way on to the shipyard.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDataFile.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/CRaceSetup.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Draws handed out in order, then 0.
std::vector<int32_t> draws;
// The position in the script is shared by the whole test run, so SetUp puts it back to 0 together
// with the list. A test that assigns a new list before anything has been drawn starts at its first
// entry.
size_t nextDraw = 0;
// Matches the signature of the random source that SetUp installs. Values are raw draws that the
// page scales to its list, and a script that has run out gives 0, which picks the first profile.
int32_t ScriptedRandom() { return nextDraw < draws.size() ? draws[nextDraw++] : 0; }

// The menu background under the page, and the shipyard it leads to.
class StandInPhase final : public OvAbstractPhase
{
public:
    void Start() override { ++starts; }
    int starts = 0;
};
// The phase manager is handed plain pointers to these, so they live as long as the program and
// carry their start counts from test to test. SetUp clears the shipyard's count for that reason.
StandInPhase background, shipyardPage;

TEST(SingleRaceLapCounts, PositiveValuesUpToTheFirstEmptyFieldAndAtMostTwenty)
{
    // Builds "1,2,...,25" and, beside it, the twenty values that may remain of it.
    std::string many;
    std::vector<int32_t> firstTwenty;
    for (int32_t n = 1; n <= 25; ++n)
    {
        many += (n > 1 ? "," : "") + std::to_string(n);
        if (n <= 20)
            firstTwenty.push_back(n);
    }
    // A zero or negative value is skipped and reading goes on, whereas an empty field ends the
    // list: "3,0,5,-2,7" keeps 3, 5 and 7, but "1,2,,3" loses its 3. Words, digits with a tail
    // such as "2x" and numbers too large for an int32_t are skipped like zero.
    const struct
    {
        std::string text;
        std::vector<int32_t> counts;
    } cases[] = {
        {"3,0,5,-2,7", {3, 5, 7}},
        {"1,2,,3", {1, 2}},
        {"lots,4,2x,99999999999", {4}},
        {"", {}},
        {many, firstTwenty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSingleRacePhase::ParseLapCounts(OvString(c.text.c_str())), c.counts) << c.text;
}

class SingleRacePage : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        draws.clear();
        nextDraw = 0;
        // Both setters return what was installed before, and TearDown hands it back. The front end
        // is taken out first because the install call below puts in its own, which would otherwise
        // be the one saved.
        previousRandom = AIProfileCatalogue::SetRandomSource(&ScriptedRandom);
        previousFrontEnd = SetRaceFrontEnd(nullptr);
        InstallAIProfileFrontEnd();  // the player's name from the profile list
        *allUnlocked = 1;
        // The ship catalogue is global and TearDown leaves it filled, so it is loaded by the first
        // test that needs it and reused after that.
        if (gShipCatalogue.Count() == 0)
            gShipCatalogue.Load();
        gRaceSetup.LoadTeamColors();
        // Two profiles for each level, so an opponent row holds four items: open, random and two
        // ships. Wraith is flown at levels 2 and 3, which makes the ship alone no proof of the
        // level.
        SetAIProfiles({{"Rookie Kestrel", 1, "Kestrel"},
                       {"Rookie Marauder", 1, "Marauder"},
                       {"Pilot Wraith", 2, "Wraith"},
                       {"Pilot Bulwark", 2, "Bulwark"},
                       {"Ace Corsair", 3, "Corsair"},
                       {"Ace Wraith", 3, "Wraith"}});
        SetMaps({"TestTube", "Corkscrew", "Serpent (night)"});
        // A profile of the list, so that "profiles.sav" holds it.
        ProfileList& profiles = ProfileList::Get();
        profiles.Clear();
        pilot = profiles.Add(OvString("Pilot"));
        profiles.SetCurrent(pilot);
        page.shipyard = &shipyardPage;
        shipyardPage.starts = 0;
    }
    void TearDown() override
    {
        // Pending requests are carried out before the phases are ended, and the pair is repeated
        // so that a phase brought in by a late request is ended too. This has to come before the
        // lists below are cleared, because the page stores its choices in the current profile as
        // it ends.
        phases.ProcessRequests();
        phases.EndAll();
        phases.ProcessRequests();
        phases.EndAll();
        page.shipyard = nullptr;
        ProfileList::Get().Clear();
        AIProfileCatalogue::Get().Profiles().Init();
        MapCatalogue::Get().Names().Clear();
        MapCatalogue::Get().Maps().Init();
        AIProfileCatalogue::SetRandomSource(previousRandom);
        SetRaceFrontEnd(previousFrontEnd);
        // Some tests set a frame time of their own, and the timer is global.
        OvTimer::Get().frameTimeF = 0.0f;
        MenuPageTest::TearDown();
    }

    static void SetAIProfiles(const std::vector<AIProfile>& list)
    {
        // Replaces the whole catalogue. The page offers the levels it finds when it opens, so call
        // this before OpenPage.
        AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
        catalogue.Profiles().Init();
        for (const AIProfile& entry : list)
            catalogue.Insert(entry.name, entry);
    }
    // Catalogued maps of the sample content (their unlock ids come from the configuration), each
    // with its own title, description and picture.
    static void SetMaps(const std::vector<std::string>& names)
    {
        MapCatalogue& catalogue = MapCatalogue::Get();
        catalogue.Names().Clear();
        catalogue.Maps().Init();
        for (const std::string& name : names)
        {
            MapDescriptor descriptor;
            // A name that the configuration doesn't know gets -1 as its unlock id.
            descriptor.unlockId = *OvConfig::GetInt(OvString(("Maps." + name + ".UnlockID").c_str()), -1);
            // The id is held both in the descriptor and in its header, and the two are kept equal.
            descriptor.header.unlockId = descriptor.unlockId;
            descriptor.header.displayName = OvString(("Title of " + name).c_str());
            descriptor.header.description = OvString(("About " + name).c_str());
            // This field carries the picture's key: the first test sees the page ask the host for
            // "Maps.Pictures.TestTube".
            descriptor.header.text3 = OvString(("Maps.Pictures." + name).c_str());
            // The name list gives the order of browsing, and its first open map is the page's
            // fallback. The descriptor is found by the same name, so both entries are needed.
            catalogue.Names().PushBack(OvString(name.c_str()));
            catalogue.Insert(OvString(name.c_str()), descriptor);
        }
    }

    // A frame with the phase fader run where the game tick runs it.
    void FaderFrame()
    {
        CPhaseFader::Get().Update();
        Frame();
    }
    void OpenPage()
    {
        // The background goes in first so that the page lies above it. The requests are carried
        // out during the frames that follow, so the widgets can be looked up only after those.
        // Stored settings are read on opening and must be in the profile by then.
        phases.Request(&background, PhaseRequestPush);
        phases.Request(&page, PhaseRequestPush);
        Frames(10);
    }

    OvUIComboBox* Combo(const std::string& name) const
    {
        // Gives null both for a missing component and for one of another type; Pick and Shown cope
        // with that.
        return dynamic_cast<OvUIComboBox*>(OvUIMain::Get().FindComponent(OvString(name.c_str())));
    }
    OvUIComboBox* PlayerRow(int32_t slot) const { return Combo("SingleRace_PlayersCombo " + std::to_string(slot)); }
    OvUIComboBox* TeamRow(int32_t slot) const { return Combo("SingleRace_Teams " + std::to_string(slot)); }
    // What the player's pick does: the item is chosen, then the callback runs.
    static void Pick(OvUIComboBox* combo, int32_t item)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks
        // still run.
        ASSERT_NE(combo, nullptr);
        combo->SelectIndex(item, -1);
        combo->OnSelectionChanged(combo);
    }
    // A missing combo box yields a text that no expectation uses, so the comparison fails instead
    // of crashing.
    static std::string Shown(const OvUIComboBox* combo) { return combo ? combo->text->text.Text() : "<none>"; }
    static std::string Text(const char* key) { return OvLocalization::Instance().Translate(OvString(key)).Text(); }
    bool StartEnabled() const
    {
        const OvUIComponent* start = OvUIMain::Get().FindComponent(OvString("SingleRace_Start_Button"));
        // The flag and the look must agree: a switched-off control is also dimmed, to an alpha of
        // 0.5 for the options' titles, so full alpha is required here as well.
        return start && start->enabled && start->baseColor.a == 1.0f;
    }
    static bool OptionEnabled(const OvUIComboBox* combo) { return combo && combo->enabled && combo->baseColor.a == 1.0f; }
    // A reference into the global race set-up, so it shows what the page has written so far
    // without being fetched again.
    static CRaceParticipant& Slot(int32_t slot) { return *gRaceSetup.GetParticipant(slot); }

    CSingleRacePhase& page = CSingleRacePhase::Get();
    AIRandomSource previousRandom = nullptr;
    CRaceFrontEnd* previousFrontEnd = nullptr;
    // Comes from the profile list and must not be used once the list is cleared; the test of the
    // saved file looks the profile up again by name.
    CProfile* pilot = nullptr;
};

TEST_F(SingleRacePage, ANewProfileStartsOnTheFirstMapWithItsPictureAndTheOptionsOfTheContent)
{
    OpenPage();
    EXPECT_EQ(std::string(gRaceSetup.mapName.Text()), "TestTube");
    auto* title = dynamic_cast<OvUILabel*>(ui.FindComponent("SingleRace_MapTitle"));
    auto* description = dynamic_cast<OvUILabel*>(ui.FindComponent("SingleRace_MapDescription"));
    auto* picture = dynamic_cast<OvUIPicture*>(ui.FindComponent("SingleRace_MapImage"));
    ASSERT_TRUE(title && description && picture);
    EXPECT_EQ(std::string(title->text->text.Text()), "Title of TestTube");
    EXPECT_EQ(std::string(description->text->text.Text()), "About TestTube");
    EXPECT_EQ(picture->texture, FakeUIHost::FakeTexture());
    // The host records each request, so this checks which picture was wanted; the fake texture is
    // the same for every key and couldn't tell.
    EXPECT_EQ(host.texturesAsked.back(), "Maps.Pictures.TestTube");
    EXPECT_EQ(host.pinned.back(), FakeUIHost::FakeTexture());
    EXPECT_EQ(picture->baseColor.a, 1.0f);  // unlocked: not dimmed
    EXPECT_TRUE(StartEnabled());

    // The content's lap table; the profile's default of 3 laps is in it.
    EXPECT_EQ(Combo("SingleRace_LapCount_Combobox")->ItemCount(), 7);
    EXPECT_EQ(Shown(Combo("SingleRace_LapCount_Combobox")), "3");
    EXPECT_EQ(Combo("SingleRace_RaceDifficulty_Combobox")->ItemCount(), 3);
    EXPECT_EQ(Shown(Combo("SingleRace_RaceDifficulty_Combobox")), Text("UI: DIFF_EASY"));
    EXPECT_EQ(gRaceSetup.instantRace, 0);

    // Row 0 is the player, disabled, on team 1; the other rows are open with the easy ships.
    EXPECT_EQ(Shown(PlayerRow(0)), "Pilot");
    EXPECT_FALSE(PlayerRow(0)->enabled);
    EXPECT_EQ(Shown(TeamRow(0)), Text("UI: TEAM") + " 1");
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        EXPECT_EQ(Shown(PlayerRow(slot)), Text("UI: OPEN")) << slot;
        // Item 0 is open, item 1 is random and the level's profiles follow from item 2. The picks
        // in the tests below rely on this order.
        EXPECT_EQ(PlayerRow(slot)->ItemCount(), 4) << slot;
        EXPECT_FALSE(TeamRow(slot)->visible) << slot;
    }
}

TEST_F(SingleRacePage, AnEmptyLapTableOffersOneLap)
{
    *OvConfig::GetString(OvString("game.GamePlay.LapCounts"), OvString("1")) = OvString("0,-3");
    // Neither 0 nor -3 is a usable lap count, so the parsed table is empty and the page puts in a
    // single 1. The profile's default of 3 isn't in that table, and the race falls back to 1 lap.
    OpenPage();
    EXPECT_EQ(page.lapCounts, std::vector<int32_t>({1}));
    EXPECT_EQ(Shown(Combo("SingleRace_LapCount_Combobox")), "1");
    EXPECT_EQ(gRaceSetup.lapCount, 1);
}

TEST_F(SingleRacePage, StoredSettingsComeBackAndValuesOutOfRangeTakeTheirFallbacks)
{
    // Each value is checked by itself. In the third row 7 laps aren't in the content's table and
    // become 1, race type 5 becomes 0, difficulty 0 becomes 1 and the unknown map gives way to the
    // first. The first row loses its 8 laps for another reason: the race type overrides them.
    const struct
    {
        int32_t laps, raceType, difficulty;
        const char* lastMap;
        int32_t expectLaps, expectRaceType, expectDifficulty;
        const char* expectMap;
    } cases[] = {
        {8, 2, 3, "Corkscrew", 1, 2, 3, "Corkscrew"},  // last one: the laps follow the one racer
        {8, 0, 2, "Serpent (night)", 8, 0, 2, "Serpent (night)"},
        {7, 5, 0, "Nowhere", 1, 0, 1, "TestTube"},
        {-1, -1, 4, "", 1, 0, 1, "TestTube"},
    };
    for (const auto& c : cases)
    {
        // Ending the page writes its choices back to the profile, so every field is set again for
        // each case.
        pilot->laps = c.laps;
        pilot->raceType = c.raceType;
        pilot->difficulty = c.difficulty;
        pilot->lastMapName = OvString(c.lastMap);
        pilot->weapons = 0;
        pilot->unlimitedTurbo = 1;
        pilot->dynamics = 0;
        OpenPage();
        EXPECT_EQ(gRaceSetup.lapCount, c.expectLaps) << c.laps;
        EXPECT_EQ(gRaceSetup.raceType, c.expectRaceType) << c.raceType;
        EXPECT_EQ(gRaceSetup.difficulty, c.expectDifficulty) << c.difficulty;
        EXPECT_EQ(std::string(gRaceSetup.mapName.Text()), c.expectMap) << c.lastMap;
        EXPECT_EQ(Shown(Combo("SingleRace_Weapons_Combobox")), Text("UI: OFF"));
        EXPECT_EQ(Shown(Combo("SingleRace_UnlimitedTurbo_Combobox")), Text("UI: ON"));
        EXPECT_EQ(Shown(Combo("SingleRace_Dynamics_Combobox")), Text("UI: OFF"));
        phases.EndAll();
        Frames(5);
    }
}

TEST_F(SingleRacePage, ADamagedSlotIsLeftOpenAndATeamOutOfRangeTakesTheSlotsOwn)
{
    // The human kind belongs to slot 0, so a stored human in slot 2 can't be used and the slot
    // opens. In slot 3 only the team is bad: the opponent stays and gets team 3 + 1 = 4, since
    // slots count from 0 and teams from 1.
    pilot->slots[2] = {ParticipantHuman, OvString("Kestrel"), 2};
    pilot->slots[3] = {ParticipantAIEasy, OvString("Kestrel"), 99};
    OpenPage();
    EXPECT_EQ(Slot(2).kind, ParticipantOpen);
    EXPECT_EQ(Slot(3).team, 4);
    EXPECT_EQ(Shown(TeamRow(3)), Text("UI: TEAM") + " 4");
}

TEST_F(SingleRacePage, ALevelWithoutProfilesIsNotOfferedAndTheSavedDifficultyMovesToOneThatIs)
{
    // A saved level that has no profiles moves to the next lower one that has, and goes up only if
    // there is none below: with levels 1 and 3, a saved 2 becomes 1, while with 2 and 3 a saved 1
    // becomes 2.
    const struct
    {
        std::vector<int32_t> levels;
        int32_t saved, expected;
        int32_t offered;
    } cases[] = {
        {{1, 2}, 3, 2, 2},
        {{1}, 3, 1, 1},
        {{2, 3}, 1, 2, 2},
        {{3}, 1, 3, 1},
        {{1, 3}, 2, 1, 2},
    };
    for (const auto& c : cases)
    {
        std::vector<AIProfile> list;
        for (int32_t level : c.levels)
            list.push_back({OvString(("Level " + std::to_string(level)).c_str()), level, OvString("Kestrel")});
        SetAIProfiles(list);
        pilot->difficulty = c.saved;
        OpenPage();
        EXPECT_EQ(gRaceSetup.difficulty, c.expected) << c.saved << " with " << c.levels.size();
        EXPECT_EQ(Combo("SingleRace_RaceDifficulty_Combobox")->ItemCount(), c.offered);
        // The combo box index is a place in the offered list, not a level. With levels 2 and 3
        // offered, index 0 stands for level 2, so the level has to be read through
        // offeredDifficulties.
        EXPECT_EQ(page.offeredDifficulties[static_cast<size_t>(
                      Combo("SingleRace_RaceDifficulty_Combobox")->GetSelectedIndex())],
                  c.expected);
        phases.EndAll();
        Frames(5);
    }
}

TEST_F(SingleRacePage, LastOneSetsTheLapsFromTheRacersAndNeedsTwoOfThem)
{
    OpenPage();
    // The items stand in the order of the race types, so the type's value serves as the index.
    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeLastOne);
    auto* laps = Combo("SingleRace_LapCount_Combobox");
    EXPECT_FALSE(OptionEnabled(laps));
    // Laps are the racers minus one but at least 1, so the player alone still gives 1 lap although
    // the race can't start.
    EXPECT_EQ(gRaceSetup.lapCount, 1);
    EXPECT_FALSE(StartEnabled());  // the player alone
    // Opponents one by one: 2 racers 1 lap, then 2, 3, 4, 5.
    const int32_t expected[] = {1, 2, 3, 4, 5};
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        // Every row takes the same first easy profile; rows don't exclude each other's ships.
        Pick(PlayerRow(slot), 2);
        EXPECT_EQ(gRaceSetup.lapCount, expected[slot - 1]) << slot;
        EXPECT_EQ(Shown(laps), std::to_string(expected[slot - 1])) << slot;
        EXPECT_TRUE(StartEnabled()) << slot;
    }
    // Opening the last slot leaves five racers, hence 4 laps.
    Pick(PlayerRow(5), 0);
    EXPECT_EQ(Shown(laps), "4");
    // Back to a standard race: the lap combo is the player's again.
    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeStandard);
    EXPECT_TRUE(OptionEnabled(laps));
    // Item 6 is the last of the content's seven lap counts, 10.
    Pick(laps, 6);
    EXPECT_EQ(gRaceSetup.lapCount, 10);
}

TEST_F(SingleRacePage, TimeTrialOpensTheSlotsAndFixesTheSwitchesAndAStandardRaceTurnsWeaponsOnAgain)
{
    OpenPage();
    Pick(PlayerRow(1), 2);
    Pick(PlayerRow(2), 1);
    // In the on/off boxes item 0 is on and item 1 is off. Both switches are set against what the
    // time trial demands, so the checks below can't pass by chance.
    Pick(Combo("SingleRace_UnlimitedTurbo_Combobox"), 0);
    Pick(Combo("SingleRace_Dynamics_Combobox"), 1);
    ASSERT_EQ(gRaceSetup.unlimitedTurbo, 1);
    ASSERT_EQ(gRaceSetup.dynamics, 0);

    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeTimeTrial);
    // Slot 1 held a chosen ship and slot 2 a random one; both are emptied, and the player is the
    // one racer left.
    EXPECT_EQ(gRaceSetup.CountActive(), 1);
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
        EXPECT_FALSE(PlayerRow(slot)->visible || TeamRow(slot)->visible) << slot;
    EXPECT_TRUE(PlayerRow(0)->visible);
    EXPECT_EQ(gRaceSetup.weapons, 0);
    EXPECT_EQ(gRaceSetup.unlimitedTurbo, 0);
    EXPECT_EQ(gRaceSetup.dynamics, 1);
    for (const char* name : {"SingleRace_Weapons_Combobox", "SingleRace_UnlimitedTurbo_Combobox",
                             "SingleRace_Dynamics_Combobox"})
    {
        EXPECT_FALSE(OptionEnabled(Combo(name))) << name;
        // The caption is a component of its own, named after the combo box with "_title" added,
        // and has to be dimmed separately.
        EXPECT_EQ(ui.FindComponent(OvString(name).ConcatText("_title"))->baseColor.a, 0.5f) << name;
    }
    EXPECT_TRUE(OptionEnabled(Combo("SingleRace_LapCount_Combobox")));

    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeStandard);
    // Going back restores less than was changed: weapons come on again, but unlimited turbo keeps
    // the time trial's value and the opponents remain removed.
    EXPECT_EQ(gRaceSetup.weapons, 1);
    EXPECT_EQ(gRaceSetup.unlimitedTurbo, 0);
    EXPECT_TRUE(OptionEnabled(Combo("SingleRace_Weapons_Combobox")));
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        EXPECT_TRUE(PlayerRow(slot)->visible) << slot;
        EXPECT_EQ(Shown(PlayerRow(slot)), Text("UI: OPEN")) << slot;
    }
}

TEST_F(SingleRacePage, PlayerAndTeamChoicesFillTheSetUpAndTheRowColours)
{
    OpenPage();
    // The order of the profiles is read from the page instead of being assumed from the order of
    // insertion. Item 3 is entry 1, as two fixed items come first.
    const std::vector<const AIProfile*>& easy = page.ProfilesOf(1);
    Pick(PlayerRow(3), 3);  // the second easy profile
    // An AI participant's kind is the number of its profile's level.
    EXPECT_EQ(Slot(3).kind, easy[1]->level);
    EXPECT_EQ(std::string(Slot(3).shipName.Text()), easy[1]->ship.Text());
    EXPECT_EQ(Slot(3).team, 4);
    EXPECT_EQ(Shown(PlayerRow(3)), gShipCatalogue.GetDisplayName(easy[1]->ship).Text());
    EXPECT_TRUE(TeamRow(3)->visible);

    Pick(TeamRow(3), 0);
    EXPECT_EQ(Slot(3).team, 1);
    const OvUIComponent* color = ui.FindComponent("SingleRace_TeamColors 3");
    // Team numbers start at 1 and the colours at 0, so team 1 takes entry 0.
    EXPECT_EQ(color->baseColor.r, gRaceSetup.teamColors[0].red);
    EXPECT_EQ(color->baseColor.g, gRaceSetup.teamColors[0].green);
    EXPECT_EQ(color->baseColor.b, gRaceSetup.teamColors[0].blue);

    Pick(PlayerRow(4), 1);
    // A random opponent has the current difficulty as its kind at once, and the slot flag marks
    // that its ship is still to be drawn.
    EXPECT_EQ(Slot(4).kind, 1);
    EXPECT_EQ(gRaceSetup.slotFlags[4], 1);
    Pick(PlayerRow(3), 0);
    EXPECT_EQ(Slot(3).kind, ParticipantOpen);
    EXPECT_FALSE(TeamRow(3)->visible);
    // The player and the random opponent in slot 4.
    EXPECT_EQ(page.activeCount, 2);
}

TEST_F(SingleRacePage, ADifficultyChangeTurnsEveryAIRowRandomAndTheEndDrawsFromTheNewList)
{
    OpenPage();
    Pick(PlayerRow(1), 2);  // chosen, team 2
    Pick(PlayerRow(2), 1);  // random
    Pick(TeamRow(2), 4);    // team 5
    // With all three levels offered, item 2 is level 3. The ship chosen in slot 1 belongs to the
    // easy list, so that row can't keep it and turns random like slot 2.
    Pick(Combo("SingleRace_RaceDifficulty_Combobox"), 2);  // hard
    EXPECT_EQ(gRaceSetup.difficulty, 3);
    for (int32_t slot : {1, 2})
    {
        EXPECT_EQ(Shown(PlayerRow(slot)), Text("UI: RANDOM")) << slot;
        EXPECT_EQ(gRaceSetup.slotFlags[slot], 1) << slot;
    }
    EXPECT_EQ(Shown(PlayerRow(3)), Text("UI: OPEN"));
    EXPECT_EQ(PlayerRow(3)->ItemCount(), 2 + 2);

    const std::vector<const AIProfile*> hard = page.ProfilesOf(3);
    ASSERT_EQ(hard.size(), 2u);
    // Slots draw in ascending order: 20000 * 2 / 32768 is 1.22, cut to 1, for slot 1, and 0 for
    // slot 2. The script must be in place before the click, because the draw happens as the page
    // ends.
    draws = {20000, 0};  // r * 2 / 32768: the second, then the first hard profile
    ClickOn("SingleRace_Back_Button");
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_EQ(std::string(Slot(1).shipName.Text()), hard[1]->ship.Text());
    EXPECT_EQ(std::string(Slot(2).shipName.Text()), hard[0]->ship.Text());
    EXPECT_EQ(Slot(1).kind, 3);
    // The draw replaces the ship but keeps the team picked earlier.
    EXPECT_EQ(Slot(1).team, 2);
    EXPECT_EQ(Slot(2).team, 5);
    for (int32_t slot : {1, 2})
        EXPECT_FALSE(Slot(slot).displayName.IsEmpty()) << slot;
    EXPECT_EQ(Slot(3).kind, ParticipantOpen);
}

TEST_F(SingleRacePage, ARestoredOpponentKeepsItsShipNameAndEscapeStillSavesTheProfiles)
{
    // Both slots come with a stored ship; the random flag decides whether the row shows that ship
    // or the random item.
    pilot->slots[1] = {ParticipantAIEasy, OvString("Kestrel"), 3};
    pilot->slots[2] = {ParticipantAIEasy, OvString("Marauder"), 2};
    pilot->randomOpponents[2] = 1;
    pilot->lastMapName = OvString("Corkscrew");
    OpenPage();
    const std::string kestrel = gShipCatalogue.GetDisplayName(OvString("Kestrel")).Text();
    // An empty name would let the comparisons below pass without showing anything.
    ASSERT_FALSE(kestrel.empty());
    EXPECT_EQ(Shown(PlayerRow(1)), kestrel);
    EXPECT_EQ(Shown(PlayerRow(2)), Text("UI: RANDOM"));
    EXPECT_EQ(Shown(TeamRow(1)), Text("UI: TEAM") + " 3");
    Pick(Combo("SingleRace_LapCount_Combobox"), 4);  // 5 laps
    ClickOn("SingleRace_NextMap");

    PressEscape();
    Frame();
    EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
    EXPECT_EQ(Sounds().back(), "Sounds.Menu.Click2");
    EXPECT_EQ(std::string(Slot(1).displayName.Text()), kestrel);
    EXPECT_FALSE(Slot(2).displayName.IsEmpty());
    // A chosen opponent is called after its ship, a drawn one gets a name that differs from the
    // ship's.
    EXPECT_NE(std::string(Slot(2).displayName.Text()),
              gShipCatalogue.GetDisplayName(Slot(2).shipName).Text());

    // What "profiles.sav" holds now.
    ProfileList& profiles = ProfileList::Get();
    // Empties the list in memory so that the values checked next can come only from the file.
    profiles.Clear();
    profiles.Load();
    const CProfile* saved = profiles.Find(OvString("Pilot"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::string(saved->lastMapName.Text()), "Serpent (night)");
    EXPECT_EQ(saved->laps, 5);
    EXPECT_EQ(saved->slots[1].kind, ParticipantAIEasy);
    EXPECT_EQ(std::string(saved->slots[1].ship.Text()), "Kestrel");
    EXPECT_EQ(saved->slots[1].team, 3);
    EXPECT_EQ(saved->randomOpponents[2], 1);
    EXPECT_EQ(saved->randomOpponents[1], 0);
}

TEST_F(SingleRacePage, MapsWrapBothWaysAndAHeldRotateKeyStepsAtOnceThenEveryHalfSecond)
{
    OpenPage();
    // The page opens on the first map, so one step back wraps to the last.
    ClickOn("SingleRace_PrevMap");
    EXPECT_EQ(std::string(gRaceSetup.mapName.Text()), "Serpent (night)");
    ClickOn("SingleRace_NextMap");
    EXPECT_EQ(std::string(gRaceSetup.mapName.Text()), "TestTube");

    const int32_t code = COptionsSettings::Get().keyBindings.Binding(BindRotateRight).code;
    ASSERT_GT(code, 0);
    OvInput& input = OvInput::Get();
    OvTimer::Get().frameTimeF = 0.125f;  // exact in binary
    std::vector<std::string> shown;
    // 0x80 marks the key as held until the entry is set to 0 again.
    input.keyboardNow[code] = 0x80;
    for (int frame = 0; frame < 17; ++frame)
    {
        Frame();
        shown.push_back(gRaceSetup.mapName.Text());
    }
    input.keyboardNow[code] = 0;
    // Steps in frames 0, 6, 11 and 16.
    std::vector<std::string> expected;
    const char* order[] = {"Corkscrew", "Serpent (night)", "TestTube", "Corkscrew"};
    // At 0.125 s a frame, half a second is four frames, but the expected gaps are 6, 5 and 5
    // frames. The count of 17 frames is just enough to include the step at frame 16.
    const int steps[] = {0, 6, 11, 16};
    for (int frame = 0, step = 0; frame < 17; ++frame)
    {
        // Counts the steps made so far. Frame 0 is itself a step, so the count is at least 1 when
        // it is used below and step - 1 stays a valid index.
        if (step < 4 && frame == steps[step])
            ++step;
        expected.push_back(order[step - 1]);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(SingleRacePage, WithNoMapOpenNothingIsShownAndNothingStarts)
{
    *allUnlocked = 0;
    // With the two flags cleared none of the three maps is open, and the stored Corkscrew can't be
    // restored either.
    pilot->SetFlag(TableMaps, 0, false);
    pilot->SetFlag(TableMaps, 6, false);
    pilot->lastMapName = OvString("Corkscrew");
    OpenPage();
    EXPECT_TRUE(page.availableMaps.IsEmpty());
    auto* picture = dynamic_cast<OvUIPicture*>(ui.FindComponent("SingleRace_MapImage"));
    EXPECT_EQ(picture->texture, nullptr);
    EXPECT_FALSE(StartEnabled());
    EXPECT_FALSE(ui.FindComponent("SingleRace_NextMap")->enabled);
    // With an empty list there is nothing to wrap over, and the cursor has to stay at -1.
    page.StepMap(+1);
    EXPECT_EQ(page.mapCursor, -1);
    phases.EndAll();
    // The last map stays what it was.
    EXPECT_EQ(std::string(pilot->lastMapName.Text()), "Corkscrew");
}

TEST_F(SingleRacePage, ARandomSlotWithoutAnyProfileIsLeftOpen)
{
    // With no profile at any level the difficulty box is empty and a row keeps its two fixed
    // items, open and random.
    SetAIProfiles({});
    pilot->slots[1] = {ParticipantAIMedium, OvString("Wraith"), 2};
    pilot->randomOpponents[1] = 1;
    OpenPage();
    EXPECT_EQ(Combo("SingleRace_RaceDifficulty_Combobox")->ItemCount(), 0);
    EXPECT_EQ(PlayerRow(1)->ItemCount(), 2);
    // Ending the page starts the draw, which finds nothing to choose from, so the slot that was
    // stored as random opens.
    phases.EndAll();
    EXPECT_EQ(Slot(1).kind, ParticipantOpen);
}

TEST_F(SingleRacePage, StartFadesToBlackAndHandsTheStackToTheShipyard)
{
    OpenPage();
    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeLastOne);
    ClickOn("SingleRace_Start_Button");  // disabled: the player alone
    EXPECT_EQ(page.starting, 0);
    Pick(Combo("SingleRace_RaceType_Combobox"), RaceTypeStandard);
    Pick(PlayerRow(1), 1);
    draws = {0};

    ClickOn("SingleRace_Start_Button");
    EXPECT_EQ(page.starting, 1);
    EXPECT_EQ(Sounds().back(), "Sounds.Menu.Click1");
    EXPECT_EQ(CPhaseFader::Get().State(), CPhaseFader::FadingIn);
    // Keys are ignored while the screen goes black.
    const std::string map = gRaceSetup.mapName.Text();
    const int32_t code = COptionsSettings::Get().keyBindings.Binding(BindRotateRight).code;
    // Holds a key that would otherwise change the map, as the check after the loop compares the
    // map name.
    OvInput::Get().keyboardNow[code] = 0x80;
    OvTimer::Get().frameTimeF = 0.1f;
    // At 0.1 s a frame this allows 1.2 s for the fade and stops once the shipyard has started, so
    // a fade that doesn't finish fails the check instead of hanging.
    for (int i = 0; i < 12 && shipyardPage.starts == 0; ++i)
        FaderFrame();
    OvInput::Get().keyboardNow[code] = 0;
    EXPECT_EQ(std::string(gRaceSetup.mapName.Text()), map);
    EXPECT_EQ(shipyardPage.starts, 1);
    EXPECT_EQ(phases.Top(), &shipyardPage);
    // The background has gone as well as the page; the shipyard is alone on the stack.
    EXPECT_EQ(phases.Depth(), 1);
    EXPECT_EQ(ui.FindComponent("SingleRace_RootWindow"), nullptr);
    // The random opponent was drawn on this way out too, not just when leaving by the back button
    // or Escape.
    EXPECT_EQ(Slot(1).kind, page.ProfilesOf(1)[0]->level);
    Frames(12);
}
}  // namespace
