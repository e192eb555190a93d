// The instant race's random set-up on the sample catalogues and on small ones, with the front
// end's random source scripted, and its hand-over through the fade to the loading screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvFileSystem.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CInstantRacePhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"
#include "tests/Engine/ui/UITestSupport.h"
#include "tests/game/frontend/CatalogueTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// ScriptedRandom returns these values in order, one per draw. A test that sets a new script must
// also put nextDraw back to 0, or the new values are read from the old position.
std::vector<int32_t> script;
size_t nextDraw = 0;
// Once the script is spent this returns 0 and nextDraw stays at script.size(), so a test scripts
// just the draws it cares about and the later ones come out as 0.
int32_t ScriptedRandom() { return nextDraw < script.size() ? script[nextDraw++] : 0; }
std::minstd_rand seeded;
// The remainder keeps draws within 0 to 32767, the range the scripted values use. The standard
// fixes the sequence of minstd_rand, so a seed gives the same race on every run.
int32_t SeededRandom() { return static_cast<int32_t>(seeded() % 32768u); }

std::vector<std::string> sounds;
void RecordSound(const OvString& name) { sounds.push_back(name.Text()); }

fs::path ContentFolder()
{
    // The environment variable wins when it is set and not empty; otherwise the path compiled in
    // through KORV_BUILD_SOURCE_DIR is used.
    const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
    return fs::path(sourceDir && *sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR) / "content";
}

class InstantRaceTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The random source and the sound player are global, so the former ones are kept here and
        // put back in TearDown.
        previousRandom = AIProfileCatalogue::SetRandomSource(&ScriptedRandom);
        previousPlayer = SetMenuSoundPlayer(&RecordSound);
        script.clear();
        nextDraw = 0;
        sounds.clear();
        // The small catalogues carry unlock ids, so everything is unlocked here to keep a
        // profile's progress out of the draws.
        SetUnlockEverything(true);
        InstallAIProfileFrontEnd();
    }
    // Undoes each global change of SetUp and empties the catalogues and the race set-up, so the
    // next test starts clear of this one. The phases are ended before the base class takes the UI
    // down.
    void TearDown() override
    {
        AIProfileCatalogue::SetRandomSource(previousRandom);
        SetMenuSoundPlayer(previousPlayer);
        SetUnlockEverything(false);
        MapCatalogue::Get().Names().Clear();
        AIProfileCatalogue::Get().Profiles().Clear();
        gRaceSetup.Reset();
        OvPhaseManager::Get().EndAll();
        UITest::TearDown();
        DeleteAllFonts();  // fetched by the main menu's texts
    }

    // The game's own ships, AI profiles, map list and pilot names; the map files are not read.
    static void LoadSampleCatalogues()
    {
        // The configuration is dropped first, then filled from the content folder. The
        // localization, ship and profile loads below take no file argument, so their data has to
        // be in place before they run.
        OvConfig::Destroy();
        OvFileSystem content(OvString(ContentFolder().c_str()));
        for (const char* file : {"build", "tubers", "AIProfiles", "Maps", "LocalizationEnglish"})
            OvConfig::LoadFrom(content, OvString(file));
        OvLocalization::Instance().Load();
        gShipCatalogue.Load();
        AIProfileCatalogue::Get().Load();
        FillMapNames(OvConfig::GetString(OvString("Maps.List.Names"), OvString())->Text());
    }
    // Splits the list at its commas, without trimming blanks. For "Alpha,Beta" the first comma is
    // at 5, giving "Alpha", and begin moves to 6; no further comma is found, so the end is the
    // size, 10, giving "Beta", and begin = 11 ends the loop. An empty list gives no names.
    static void FillMapNames(const std::string& list)
    {
        MapCatalogue& maps = MapCatalogue::Get();
        maps.Names().Clear();
        size_t begin = 0;
        while (begin < list.size())
        {
            // find returns npos when no comma is left, and std::min turns that into the end of the
            // string, so the last name is cut like the others.
            const size_t comma = std::min(list.find(',', begin), list.size());
            maps.Names().PushBack(OvString(list.substr(begin, comma - begin).c_str()));
            begin = comma + 1;
        }
    }
    // Two maps with unlock ids and two easy profiles: no medium or hard one.
    static void LoadSmallCatalogues()
    {
        // Language=Test matches the name LocalizationTest loaded next, which holds the pilot
        // names.
        LoadIniText("build", "[Options]\nAllUnlocked=0\nLanguage=Test\n");
        // Three easy names for two easy profiles: the first and the last name can then be told
        // apart from the profile that was drawn.
        LoadIniText("LocalizationTest", "[Localization]\nAI_Easy_1=Ann\nAI_Easy_2=Bo\nAI_Easy_3=Cy\n");
        OvLocalization::Instance().Load();
        LoadIniText("Maps", "[Alpha]\nUnlockID=0\n[Beta]\nUnlockID=1\n");
        LoadIniText("tubers", "[List]\nNames=Kestrel,Wraith\n[Kestrel]\nUnlockID=0\n[Wraith]\nUnlockID=2\n");
        LoadIniText("AIProfiles", "[List]\nNames=Easy One,Easy Two\n[Easy One]\nShip=Kestrel\nLevel=E\n"
                                  "[Easy Two]\nShip=Wraith\nLevel=E\n");
        gShipCatalogue.Load();
        AIProfileCatalogue::Get().Load();
        FillMapNames("Alpha,Beta");
    }

    // Copies the catalogue's answer into a vector so a test can index it. The pointers are used
    // within one test, before TearDown clears the profiles.
    static std::vector<const AIProfile*> ProfilesOfLevel(int32_t level)
    {
        OvList<const AIProfile*> list;
        AIProfileCatalogue::Get().ListUnlockedForLevel(list, level);
        std::vector<const AIProfile*> out;
        for (const AIProfile* profile : list)
            out.push_back(profile);
        return out;
    }

    AIRandomSource previousRandom = nullptr;
    MenuSoundPlayer previousPlayer = nullptr;
};

TEST_F(InstantRaceTest, EverySeedGivesAStandardRaceWithinTheLimits)
{
    LoadSampleCatalogues();
    OvStringList available;
    MapCatalogue::Get().ListAvailable(available, false);
    // With a single map the check at the end, that more than one map turns up, could not hold.
    ASSERT_GT(available.Count(), 1);
    const std::vector<std::string> maps = Names(available);
    // Replaces the scripted source of SetUp. previousRandom still holds the source from before the
    // test, so TearDown restores the right one.
    AIProfileCatalogue::SetRandomSource(&SeededRandom);
    std::set<std::string> mapsSeen;
    std::set<int32_t> lapsSeen, opponentsSeen;
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        seeded.seed(seed);
        // Each round draws into the same global set-up, so leftovers of the previous seed, such as
        // extra opponents, would show up in the checks below.
        ASSERT_TRUE(CInstantRacePhase::DrawSetup(gRaceSetup));
        const CRaceSetup& setup = gRaceSetup;
        EXPECT_EQ(setup.raceType, RaceTypeStandard);
        EXPECT_EQ(setup.weapons, 1);
        EXPECT_EQ(setup.unlimitedTurbo, 0);
        EXPECT_EQ(setup.instantRace, 1);
        EXPECT_GE(setup.lapCount, 1);
        EXPECT_LE(setup.lapCount, 10);
        EXPECT_NE(std::find(maps.begin(), maps.end(), setup.mapName.Text()), maps.end());
        // Slot 0 is the human player, so the opponents fill slots 1 to CountActive() - 1. One to
        // five opponents mean a field of two to six.
        const int32_t opponents = setup.CountActive() - 1;
        EXPECT_GE(opponents, 1);
        EXPECT_LE(opponents, 5);
        for (int32_t slot = 1; slot <= opponents; ++slot)
        {
            const CRaceParticipant* opponent = setup.GetParticipant(slot);
            // Teams count from 1 while slots count from 0: the opponent in slot 1 is in team 2, so
            // no two opponents share a team.
            EXPECT_EQ(opponent->team, slot + 1);
            // An opponent's kind holds the race's difficulty level, where the human's slot holds
            // ParticipantHuman.
            EXPECT_EQ(opponent->kind, setup.difficulty);
            EXPECT_FALSE(opponent->displayName.IsEmpty());
        }
        // The player's ship must be one flown by a profile of the drawn level, so those ships are
        // gathered before the comparison.
        std::set<std::string> levelShips;
        for (const AIProfile* profile : ProfilesOfLevel(setup.difficulty))
            levelShips.insert(profile->ship.Text());
        EXPECT_TRUE(levelShips.count(setup.GetParticipant(0)->shipName.Text())) << setup.GetParticipant(0)->shipName.Text();
        EXPECT_EQ(setup.GetParticipant(0)->kind, ParticipantHuman);
        mapsSeen.insert(setup.mapName.Text());
        lapsSeen.insert(setup.lapCount);
        opponentsSeen.insert(opponents);
    }
    EXPECT_GT(mapsSeen.size(), 1u);  // the draws really vary
    // Both ends of each range must be reached, not just stay unbroken: 1 to 10 laps is ten values,
    // 1 to 5 opponents is five. Fixed seeds make this repeatable.
    EXPECT_EQ(lapsSeen.size(), 10u);
    EXPECT_EQ(opponentsSeen.size(), 5u);
}

// The expected values fit draw * choices / 32768, rounded down. Map: 16384 * 2 / 32768 = 1, the
// second. Laps: 16383 * 10 / 32768 gives 4, plus 1 is 5. Participants: 10000 * 5 / 32768 gives 1,
// plus the minimum of 2 is 3.
TEST_F(InstantRaceTest, AScriptedSequenceGivesItsSetUpAndADrawnHardLevelFallsBackToEasy)
{
    LoadSmallCatalogues();
    const std::vector<const AIProfile*> easy = ProfilesOfLevel(1);
    ASSERT_EQ(easy.size(), 2u);
    // Map Beta, dynamics on, 5 laps, level 3 (none: 2, none: 1), three participants, the
    // opponents' profiles first and last, two pilot names (Ann, then Cy), the ship of the last.
    script = {16384, 20000, 16383, 32767, 10000, 0, 32767, 0, 32767, 32767};
    ASSERT_TRUE(CInstantRacePhase::DrawSetup(gRaceSetup));
    // All ten values were used. The fall-back from level 3 to 1 takes no draw of its own: the
    // value after the level's, 10000, already decides the number of participants.
    EXPECT_EQ(nextDraw, script.size());
    const CRaceSetup& setup = gRaceSetup;
    EXPECT_EQ(setup.mapName, "Beta");
    EXPECT_EQ(setup.dynamics, 1);
    EXPECT_EQ(setup.lapCount, 5);
    EXPECT_EQ(setup.difficulty, 1);
    EXPECT_EQ(setup.CountActive(), 3);
    EXPECT_EQ(setup.GetParticipant(1)->shipName, easy[0]->ship);
    EXPECT_EQ(setup.GetParticipant(2)->shipName, easy[1]->ship);
    EXPECT_EQ(setup.GetParticipant(1)->displayName, "Ann");
    EXPECT_EQ(setup.GetParticipant(2)->displayName, "Cy");
    EXPECT_EQ(setup.GetParticipant(0)->shipName, easy[1]->ship);

    // The low ends: first map, dynamics off at 16383 (just under half), one lap, level 1. Then
    // 32767 gives the full field of six, though there are just two profiles for five opponents.
    // Later draws are 0.
    script = {0, 16383, 0, 0, 32767};
    nextDraw = 0;
    ASSERT_TRUE(CInstantRacePhase::DrawSetup(gRaceSetup));
    EXPECT_EQ(setup.mapName, "Alpha");
    EXPECT_EQ(setup.dynamics, 0);
    EXPECT_EQ(setup.lapCount, 1);
    EXPECT_EQ(setup.CountActive(), 6);
}

TEST_F(InstantRaceTest, WithoutMapsOrProfilesTheMenuComesBackWithTheDeniedSound)
{
    LoadSmallCatalogues();
    OvPhaseManager& phases = OvPhaseManager::Get();
    CInstantRacePhase& instant = CInstantRacePhase::Get();
    // Each round takes away one of the two things a race needs and leaves the other in place, so
    // either lack alone must lead back to the menu.
    for (const bool noMaps : {true, false})
    {
        SCOPED_TRACE(noMaps);
        if (noMaps)
            MapCatalogue::Get().Names().Clear();
        else
        {
            FillMapNames("Alpha,Beta");
            AIProfileCatalogue::Get().Profiles().Clear();
        }
        sounds.clear();
        instant.Start();
        instant.Update();
        // The second Update must neither play the sound again nor ask for the menu again, hence
        // one sound and one pending request.
        instant.Update();  // once only
        EXPECT_EQ(sounds, std::vector<std::string>{"Sounds.Menu.Denied"});
        ASSERT_EQ(phases.PendingRequests(), 1);
        phases.ProcessRequests();
        EXPECT_EQ(phases.Top(), &CMainMenuPhase::Get());
        // Empties the phase stack so the second round starts as the first did.
        phases.EndAll();
    }
}
// Puts a phase beneath the instant race, so the test can see that the loading screen replaces both
// and not just the top one.
class BackgroundStandIn final : public OvAbstractPhase
{
};

TEST_F(InstantRaceTest, OnceTheMenuHasFadedOutItFadesToBlackThenLoadsTheDrawnMap)
{
    LoadSmallCatalogues();
    BackgroundStandIn background;
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(&background, PhaseRequestPush);
    phases.Request(&CInstantRacePhase::Get(), PhaseRequestPush);
    phases.ProcessRequests();
    CLoadMapPhase& loading = CLoadMapPhase::Get();
    loading.hooks.beginLoad = [](CGameMap&, const OvString&) { return true; };
    loading.hooks.connectRace = [] {};
    // The first draw, 32767, picks the last map, Beta. A second set-up would start on the spent
    // script, draw 0 and end on Alpha, so Beta after two ticks shows that it was drawn once.
    script = {32767};
    phases.Tick();
    phases.Tick();  // the set-up is drawn once
    EXPECT_EQ(gRaceSetup.mapName, "Beta");
    EXPECT_EQ(CPhaseFader::Get().State(), CPhaseFader::FadingIn);
    // While the fader is still running nothing may be asked of the phase manager, or the change
    // would be seen on screen.
    EXPECT_EQ(phases.PendingRequests(), 0);

    // Covered: the background and the instant race give way to the loading screen.
    ui.DestroyNow(ui.FindComponent(CPhaseFader::Get().FrameName()));
    // With its frame gone the fader takes the screen as covered, and this Update puts in the two
    // requests that turn a stack of two phases into the loading screen alone.
    CPhaseFader::Get().Update();
    EXPECT_EQ(phases.PendingRequests(), 2);
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &loading);
    EXPECT_EQ(phases.Depth(), 1);
    EXPECT_TRUE(sounds.empty());
    phases.EndAll();
    loading.hooks = {};
    CPlayGamePhase& race = CPlayGamePhase::Get();
    // The race phase is a singleton too: its world is freed here and the pointer set to null, so
    // no later test meets a dangling one.
    delete race.world;
    race.world = nullptr;
}
}  // namespace
