/*
 * Takes a race from set-up to clean-up on a small track with a one-ship catalogue. The first test
 * calls the loading and race phases by hand and then quits the race. The second reaches the same
 * race through the phase manager, from the menu background and the instant race page. Both need
 * the track, ship list and physics scene before the map loads, and the map fully loaded before the
 * race starts. Set-up, phases, UI and catalogues are process-wide objects, so each test empties or
 * restores what it changed before it returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvFont.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CInstantRacePhase.h"
#include "game/frontend/CEndGamePhase.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CProfilePages.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/CStartPhases.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"
#include "game/race/ShipCatalogue.h"
#include "tests/Engine/ui/UITestSupport.h"

namespace
{
// The sample track beside the test, one ship and the physics scene.
void PrepareTrackAndShips()
{
    // An unset variable gives null and a set but empty one gives "", so both are checked before
    // the path is built.
    const char* bin = std::getenv("KORV_TEST_BIN");
    ASSERT_TRUE(bin && *bin);
    std::filesystem::create_directories("Maps");
    // Both tests copy to the same relative path. Without overwrite_existing the second copy would
    // throw because the target already exists.
    std::filesystem::copy_file(std::filesystem::path(bin) / "Maps" / "TestTube.map", "Maps/TestTube.map",
                               std::filesystem::copy_options::overwrite_existing);
    // The old configuration goes first and the ship text goes in before gShipCatalogue.Load(), so
    // the catalogue sees Hawk alone.
    OvConfig::Destroy();
    const char* ships = "[List]\nNames=Hawk\n[Common]\nSpeed1=45\nSpeed10=45\nHP1=700\nHP10=700\n[Hawk]\nUnlockID=0\n";
    OvConfig::LoadText(OvString("tubers"), ships, static_cast<int32_t>(std::strlen(ships)));
    gShipCatalogue.Load();
    // The scene is created only when there is none, which lets each test call this helper in the
    // same process. The stepping mode is chosen before Init().
    if (!OvPhysics::IsInitialised())
    {
        OvPhysics::SetAsynchronousStep(false);
        ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
    }
}

// The loading screen's frames until the map is complete.
void LoadWholeMap()
{
    CLoadMapPhase& loading = CLoadMapPhase::Get();
    // The cap turns a load that hangs into a failed assertion. The loop also ends on a state
    // beyond StateWaitingForKey, so the check below asks for exactly that one.
    for (int frame = 0; frame < 10000 && loading.state < CLoadMapPhase::StateWaitingForKey; ++frame)
        loading.Update();
    ASSERT_EQ(loading.state, CLoadMapPhase::StateWaitingForKey);
}

TEST(StandInRaceTest, SixCraftsOnSixStartLocationsAndAQuitLeadsToTheResults)
{
    PrepareTrackAndShips();
    ASSERT_TRUE(CLoadMenuPhase::PrepareRace("TestTube"));
    CLoadMapPhase& loading = CLoadMapPhase::Get();
    loading.Start();
    LoadWholeMap();
    loading.End();
    CPlayGamePhase& race = CPlayGamePhase::Get();
    ASSERT_NE(race.world, nullptr);
    EXPECT_TRUE(race.world->loaded);
    race.Start();
    // Sets drop duplicates, so a size of six proves six different crafts and teams; two
    // participants sharing a craft would give five.
    std::set<const CTuber*> crafts;
    std::set<int32_t> teams;
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        CRaceParticipant* participant = gRaceSetup.GetParticipant(i);
        ASSERT_NE(participant->craft, nullptr) << i;
        crafts.insert(participant->craft);
        teams.insert(participant->team);
    }
    EXPECT_EQ(crafts.size(), 6u);
    EXPECT_EQ(teams.size(), 6u);
    EXPECT_EQ(race.playerTuber, gRaceSetup.GetParticipant(0)->craft);
    std::set<std::pair<int, int>> places;
    for (const CTuber* craft : crafts)
    {
        const OvVector3 at = craft->GetWorldMatrix().Translation();
        // Positions are compared in tenths of a unit, cut to whole numbers: x = 12.34 and x =
        // 12.38 both become 123 and count as one place. Height is left out.
        places.insert({static_cast<int>(at.x * 10.0f), static_cast<int>(at.z * 10.0f)});
    }
    EXPECT_EQ(places.size(), 6u);  // no two crafts share a start location

    CLoadMenuPhase::Get().startRaceOnStart = false;  // as after the game's first race
    race.QuitRace();
    // Ten updates of 0.1 s give the quit one second to run its course. The single pending request
    // afterwards shows that the later updates did not queue it again.
    OvTimer::Get().frameTimeF = 0.1f;
    for (int i = 0; i < 10; ++i)
        race.Update();
    OvTimer::Get().frameTimeF = 0.0f;
    EXPECT_EQ(OvPhaseManager::Get().PendingRequests(), 1);
    // Must be in place before ProcessRequests(), which starts the results phase; the empty
    // function keeps resources from being purged in the middle of the test.
    CEndGamePhase::Get().purgeResources = [] {};
    OvPhaseManager::Get().ProcessRequests();
    // The results, told that the race was quit, skip themselves: without a UI to fade in, back
    // to the single race page over the menus at once.
    EXPECT_EQ(OvPhaseManager::Get().Top(), &CSingleRacePhase::Get());
    EXPECT_EQ(OvPhaseManager::Get().Depth(), 2);
    EXPECT_EQ(CEndGamePhase::Get().quit, 0);
    OvPhaseManager::Get().EndAll();
    CEndGamePhase::Get().purgeResources = nullptr;
    // The race was started by hand and not pushed on the phase stack, so it is ended by hand too.
    // This is the step that clears race.world.
    race.End();
    EXPECT_EQ(race.world, nullptr);
    race.hooks = {};
    OvPhaseManager::Get().EndAll();
    OvUIMain::Get().Shutdown();  // the menu widgets, built outside any tree here
    DeleteAllFonts();            // fetched by their texts
    gRaceSetup.Reset();
}

TEST(StandInRaceTest, InstantRaceOverTheMenuBackgroundLeadsThroughTheLoadingScreenToTheRace)
{
    PrepareTrackAndShips();
    const char* maps = "[TestTube]\nUnlockID=0\n";
    OvConfig::LoadText(OvString("Maps"), maps, static_cast<int32_t>(std::strlen(maps)));
    // One map, one AI profile and one ship leave the instant race nothing else to choose, which is
    // why the exact names can be expected further down.
    MapCatalogue::Get().Names().PushBack(OvString("TestTube"));
    AIProfileCatalogue::Get().Insert(OvString("Rookie"), {OvString("Rookie"), 1, OvString("Hawk")});
    SetUnlockEverything(true);
    FakeUIHost host;
    // The fake host is a local object. The previous host is put back only after ui.Shutdown(), so
    // the UI has a living host until it is down.
    OvUIHost* previousHost = OvSetUIHost(&host);
    OvUIMain& ui = OvUIMain::Get();
    ui.Init();
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(&CMenuPhase::Get(), PhaseRequestPush);
    phases.Request(&CInstantRacePhase::Get(), PhaseRequestPush);
    phases.ProcessRequests();
    ASSERT_EQ(phases.Depth(), 2);

    // Whatever the background closes fades out first.
    for (int frame = 0; frame < 30 && CPhaseFader::Get().State() == CPhaseFader::Idle; ++frame)
    {
        phases.Tick();
        ui.Tick(0.1f);
    }
    EXPECT_EQ(gRaceSetup.mapName, "TestTube");
    ASSERT_EQ(CPhaseFader::Get().State(), CPhaseFader::FadingIn);
    // Removing the frame stands in for waiting out the fade: the next Update() finds the screen
    // covered and lets the phase change go ahead.
    ui.DestroyNow(ui.FindComponent(CPhaseFader::Get().FrameName()));
    CPhaseFader::Get().Update();  // covered
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &CLoadMapPhase::Get());
    EXPECT_EQ(phases.Depth(), 1);  // the main menu popped, the background replaced
    EXPECT_EQ(ui.FindComponent("MenuBackgroundPicture"), nullptr);
    EXPECT_EQ(ui.FindComponent("MenuVersion"), nullptr);
    EXPECT_FALSE(ui.arrowVisible);
    LoadWholeMap();
    OvInput& input = OvInput::Get();
    // The key press is written straight into the input state, as one event and a pending count of
    // one, before the tick in which the waiting loading screen looks for it.
    input.keyboardEvent[57] = 1;
    input.pendingEvents = 1;
    phases.Tick();
    input.BeginFrame();
    phases.ProcessRequests();
    CPlayGamePhase& race = CPlayGamePhase::Get();
    EXPECT_EQ(phases.Top(), &race);
    ASSERT_NE(race.world, nullptr);
    EXPECT_NE(gRaceSetup.GetParticipant(0)->craft, nullptr);
    EXPECT_EQ(gRaceSetup.GetParticipant(0)->shipName, "Hawk");
    SetUnlockEverything(false);
    MapCatalogue::Get().Names().Clear();
    AIProfileCatalogue::Get().Profiles().Clear();

    // Here the race is on the phase stack, so EndAll() ends it and clears its world without a call
    // to race.End().
    phases.EndAll();
    EXPECT_EQ(race.world, nullptr);
    race.hooks = {};
    ui.Shutdown();
    OvSetUIHost(previousHost);
    DeleteAllFonts();
    gRaceSetup.Reset();
}
}  // namespace
