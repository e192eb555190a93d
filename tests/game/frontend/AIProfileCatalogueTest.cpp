/*
 * Checks how AI profiles are read from configuration text, how the pilot name pools are built from
 * localization entries and drawn from, and which profiles are listed for a level given the
 * unlocked ships. The fixture feeds ini text to the configuration first and only then loads
 * localization and ship catalogue, which take their data from it. A scripted random source makes
 * the drawn names predictable. Configuration, ship catalogue, profile list and random source are
 * shared by the whole program, so tests that change them rely on TearDown or put them back
 * themselves.
 */
#include "game/frontend/AIProfileCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/CProfile.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "game/race/RaceLinks.h"
#include "game/race/ShipCatalogue.h"

namespace
{
// Draws from a fixed sequence, so that seeded tests know every pick.
std::vector<int32_t> draws;
// Reset together with draws in SetUp, so a test that assigns a new script reads it from its first
// entry.
size_t nextDraw = 0;
// Once the script is used up the answer is 0, which picks the first name still left, instead of an
// index past the end.
int32_t ScriptedRandom() { return nextDraw < draws.size() ? draws[nextDraw++] : 0; }

// Two ships: Kestrel (unlock id 0) and Wraith (unlock id 2); three easy pilot names, no medium
// or hard ones.
class AIProfileCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadIniText("build", "[Options]\nAllUnlocked=0\nLanguage=Test\n");
        // Has to be in place before gShipCatalogue.Load() below, which builds the two ships from
        // it.
        LoadIniText("tubers", "[List]\nNames=Kestrel,Wraith\nDefaultUnlocked=\n[Kestrel]\nUnlockID=0\n[Wraith]\nUnlockID=2\n");
        LoadIniText("LocalizationTest", "[Localization]\nAI_Easy_1=Ann\nAI_Easy_2=Bo\nAI_Easy_3=Cy\nUI: AI=AI PILOT\n");
        OvLocalization::Instance().Load();
        gShipCatalogue.Load();
        // The replaced source is kept so that TearDown can hand it back.
        previousRandom = AIProfileCatalogue::SetRandomSource(&ScriptedRandom);
        draws.clear();
        nextDraw = 0;
        SetUnlockEverything(false);
    }
    void TearDown() override
    {
        AIProfileCatalogue::SetRandomSource(previousRandom);
        ProfileList::Get().Clear();
        // One test switches AllUnlocked on, and the configuration outlives the fixture.
        LoadIniText("build", "[Options]\nAllUnlocked=0\n");
        LoadIniText("AIProfiles", "[List]\nNames=\n");
    }

    AIProfileCatalogue catalogue;
    AIRandomSource previousRandom = nullptr;
};

TEST_F(AIProfileCatalogueTest, LoadingReadsProfilesUpToTheFirstEmptyName)
{
    // One profile section and its outcome: the want fields hold the values after any fallback, the
    // warning flags whether a trace must appear.
    struct Case
    {
        const char* name;
        const char* ship;
        const char* level;
        int32_t wantLevel;
        const char* wantShip;
        bool levelWarning;
        bool shipWarning;
    };
    // H, M and E give 3, 2 and 1. The match is exact, so "e", "Easy" and an empty level all fall
    // back to 1 with a warning. An unknown ship is replaced by the first one in bucket order,
    // which is asked from the catalogue here.
    const Case cases[] = {
        {"Alpha", "Wraith", "H", 3, "Wraith", false, false},
        {"Beta", "Kestrel", "M", 2, "Kestrel", false, false},
        {"Gamma", "Kestrel", "E", 1, "Kestrel", false, false},
        {"Delta", "Wraith", "e", 1, "Wraith", true, false},
        {"Epsilon", "Wraith", "Easy", 1, "Wraith", true, false},
        {"Zeta", "Wraith", "", 1, "Wraith", true, false},
        {"Eta", "Nowhere", "M", 2, gShipCatalogue.FirstInBucketOrder()->name.Text(), false, true},
    };
    std::string ini = "[List]\nNames=";
    for (const Case& c : cases)
        ini += std::string(c.name) + ",";
    // A doubled comma ends the list: Late is never read, and the first Alpha wins.
    ini += "Alpha,,Late\n";
    for (const Case& c : cases)
        ini += "[" + std::string(c.name) + "]\nShip=" + c.ship + "\nLevel=" + c.level + "\n";
    ini += "[Late]\nShip=Kestrel\nLevel=E\n";
    LoadIniText("AIProfiles", ini);

    // Has to exist before Load so that the warnings are caught.
    OvDebugTraceCapture capture;
    catalogue.Load();
    // Seven cases plus the repeated Alpha, which still takes an entry of its own.
    EXPECT_EQ(catalogue.Profiles().Count(), 8);
    EXPECT_EQ(catalogue.Profiles().FindValue(OvString("Late")), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AIProfile* profile = catalogue.Profiles().FindValue(OvString(c.name));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->level, c.wantLevel);
        EXPECT_EQ(profile->ship, c.wantShip);
        const std::string levelTrace = std::string("WARNING: Invalid Level for AI Profile ") + c.name + "\n";
        const std::string shipTrace = std::string("WARNING: Invalid Ship for AI Profile ") + c.name + "\n";
        // Comparing with the flag catches a missing warning as well as one that should not be
        // there.
        EXPECT_EQ(capture.Contains(levelTrace), c.levelWarning);
        EXPECT_EQ(capture.Contains(shipTrace), c.shipWarning);
    }
}

// With the ship list emptied and reloaded, "Nowhere" has no replacement, so the profile is dropped
// after the warning and FindOrFirst has no first entry to return.
TEST_F(AIProfileCatalogueTest, AProfileWithoutAnyShipToFallBackOnIsLeftOut)
{
    LoadIniText("tubers", "[List]\nNames=\n");
    gShipCatalogue.Load();
    LoadIniText("AIProfiles", "[List]\nNames=Lost\n[Lost]\nShip=Nowhere\nLevel=E\n");
    OvDebugTraceCapture capture;
    catalogue.Load();
    EXPECT_EQ(catalogue.Profiles().Count(), 0);
    EXPECT_TRUE(capture.Contains("WARNING: Invalid Ship for AI Profile Lost"));
    EXPECT_EQ(catalogue.FindOrFirst(OvString("Lost")), nullptr);
}

TEST_F(AIProfileCatalogueTest, PoolsEndAtTheFirstMissingNumber)
{
    // The easy names from SetUp stay although this text lacks them. Medium has numbers 1 and 3
    // only, so the search stops at 2 and Fay is not reached.
    LoadIniText("LocalizationTest", "[Localization]\nAI_Medium_1=Dee\nAI_Medium_3=Fay\n");
    OvLocalization::Instance().Load();
    catalogue.Load();
    OvStringList& easy = const_cast<OvStringList&>(catalogue.Pool(1));
    OvStringList& medium = const_cast<OvStringList&>(catalogue.Pool(2));
    EXPECT_EQ(Names(easy), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    EXPECT_EQ(Names(medium), (std::vector<std::string>{"Dee"}));
    EXPECT_EQ(catalogue.Pool(3).Count(), 0);
}

TEST_F(AIProfileCatalogueTest, RandomNamesAreDistinctUntilThePoolRunsOut)
{
    catalogue.Load();
    OvStringList names;
    // 32767 * 3 / 32768 picks the last of three, then 0 the first of the two left, and so on.
    draws = {32767, 0, 0, 0};
    // Four names from a pool of three: the last place gets the localized "UI: AI" text.
    catalogue.PickRandomNames(names, 1, 4);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Cy", "Ann", "Bo", "AI PILOT"}));
    // The pool itself is untouched by a draw.
    EXPECT_EQ(catalogue.Pool(1).Count(), 3);

    // The hard pool is empty, so both places get the substitute. The four names of the previous
    // call are gone: the output list is replaced, not extended.
    catalogue.PickRandomNames(names, 3, 2);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"AI PILOT", "AI PILOT"}));
    catalogue.PickRandomNames(names, 1, 0);
    EXPECT_TRUE(names.IsEmpty());

    // Unseeded: three distinct pool names whatever the generator gives.
    AIProfileCatalogue::SetRandomSource(nullptr);
    catalogue.PickRandomNames(names, 1, 3);
    const std::vector<std::string> drawn = Names(names);
    // Compared as a set because the order depends on the real generator.
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), (std::set<std::string>{"Ann", "Bo", "Cy"}));
}

TEST_F(AIProfileCatalogueTest, OnlyProfilesWhoseShipIsUnlockedInSomeDifficultyAreListed)
{
    catalogue.Insert(OvString("Hard Wraith"), {OvString("Hard Wraith"), 3, OvString("Wraith")});
    catalogue.Insert(OvString("Hard Kestrel"), {OvString("Hard Kestrel"), 3, OvString("Kestrel")});
    catalogue.Insert(OvString("Easy Wraith"), {OvString("Easy Wraith"), 1, OvString("Wraith")});
    // 1000 is the first id past the flag tables, so no flag can unlock this ship.
    LoadIniText("tubers", "[Broken]\nUnlockID=1000\n");
    catalogue.Insert(OvString("Hard Broken"), {OvString("Hard Broken"), 3, OvString("Broken")});
    OvList<const AIProfile*> list;

    // The same list is passed on each call, so results left over from an earlier level would show
    // up here.
    auto listed = [&](int32_t level) {
        catalogue.ListUnlockedForLevel(list, level);
        std::set<std::string> out;
        for (const AIProfile* profile : list)
            out.insert(profile->name.Text());
        return out;
    };

    // No current profile: nothing.
    EXPECT_TRUE(listed(3).empty());

    ProfileList& profiles = ProfileList::Get();
    CProfile* pilot = profiles.Add(OvString("Pilot"));
    ASSERT_NE(pilot, nullptr);
    profiles.SetCurrent(pilot);
    // Clears whatever the default lists gave the new profile, so that the single flag set below
    // decides.
    for (int32_t t = TableShipsD0; t <= TableShipsD2; ++t)
        for (int32_t id = 0; id < CProfile::kIdCount; ++id)
            pilot->SetFlag(static_cast<ProfileTable>(t), id, false);
    EXPECT_TRUE(listed(3).empty());

    // Wraith unlocked only in the hard table.
    pilot->SetFlag(TableShipsD2, 2, true);
    EXPECT_EQ(listed(3), (std::set<std::string>{"Hard Wraith"}));
    // The flag in the hard table counts for an easy profile too: the level selects profiles, not
    // the table to look in.
    EXPECT_EQ(listed(1), (std::set<std::string>{"Easy Wraith"}));

    // Everything unlocked still leaves out a ship id outside 0..999.
    LoadIniText("build", "[Options]\nAllUnlocked=1\n");
    EXPECT_EQ(listed(3), (std::set<std::string>{"Hard Wraith", "Hard Kestrel"}));
}

TEST_F(AIProfileCatalogueTest, TheRaceDrawsItsNamesFromThePools)
{
    // The installed front end draws from the shared catalogue, not from the fixture's own, so that
    // one is loaded.
    AIProfileCatalogue::Get().Load();
    CRaceFrontEnd* before = SetRaceFrontEnd(nullptr);
    InstallAIProfileFrontEnd();
    EXPECT_EQ(GetRaceFrontEnd().GetCurrentProfileName(), "Player");
    ProfileList::Get().SetCurrent(ProfileList::Get().Add(OvString("Ann")));
    EXPECT_EQ(GetRaceFrontEnd().GetCurrentProfileName(), "Ann");

    draws = {0, 0};
    OvStringList names;
    GetRaceFrontEnd().PickRandomNames(names, 1, 2);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Ann", "Bo"}));
    SetRaceFrontEnd(before);
}
}  // namespace
