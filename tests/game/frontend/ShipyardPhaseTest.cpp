// The shipyard screen over the phase manager and the UI on a fake host, with the packed
// configuration and a fake garage scene: the render settings it overrides and restores, the
// step-wise loading behind the fader, the ship list and its pre-selection, the stat bars, locked
// ships and the ways on to the race and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/world/OvActor.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CShipyardPhase.h"
#include "game/frontend/CSingleRacePhase.h"
#include "game/race/CMap.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"
#include "tests/game/frontend/MenuTestSupport.h"

namespace
{
class ShipyardPhaseTest : public MenuPageTest
{
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        if (gShipCatalogue.Count() == 0)
            gShipCatalogue.Load();
        *allUnlocked = 1;
        AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
        catalogue.Profiles().Init();
        const AIProfile profiles[] = {{OvString("Rookie"), 1, OvString("Kestrel")},
                                      {OvString("Pilot"), 2, OvString("Wraith")},
                                      {OvString("Ace"), 3, OvString("Corsair")}};
        for (const AIProfile& entry : profiles)
            catalogue.Insert(entry.name, entry);
        gRaceSetup.raceType = RaceTypeStandard;
        gRaceSetup.difficulty = 1;
        gRenderDevice.reflectionQuality = 3;
        gRenderDevice.motionBlurMode = 2;

        CShipyardPhase::Hooks& hooks = phase.hooks;
        hooks.beginLoad = [this](CMap&, const OvString& name) {
            sceneName = name.Text();
            return sceneOpens;
        };
        hooks.loadStep = [this](CMap& scene) {
            ++loadSteps;
            scene.loadProgress = float(loadSteps) / 4.0f;
            scene.loaded = loadSteps >= 4 ? 1 : 0;
            return true;
        };
        hooks.faderBusy = [this] { return faderBusy; };
        hooks.faderFadingIn = [] { return false; };
        hooks.pixelBlurSupported = [this] { return pixelBlur; };
        hooks.makeShipActor = [](CMap&, const ShipDescription&) {
            auto* actor = new OvActor();
            actor->modelFlag = 0;
            return actor;
        };
        hooks.resetRenderEffects = [] {};
        hooks.purgeCaches = [] {};
    }
    void TearDown() override
    {
        phases.ProcessRequests();
        phases.EndAll();
        phase.hooks = {};
        // The fader goes idle once its frame is gone; the next suites start with no fade.
        if (OvUIComponent* frame = ui.FindComponent(CPhaseFader::Get().FrameName()))
            ui.DestroyNow(frame);
        CPhaseFader::Get().Update();
        AIProfileCatalogue::Get().Profiles().Init();
        OvTimer::Get().frameTimeF = 0.0f;
        MenuPageTest::TearDown();
    }

    // The shipyard started and run until it is ready (at most `limit` frames).
    void OpenShipyard(int limit = 40)
    {
        phases.Request(&phase, PhaseRequestPush);
        Frame();
        for (int i = 0; i < limit && !phase.ready; ++i)
            Frame();
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const auto& info : phase.ships)
            names.emplace_back(info->ship->name.Text());
        return names;
    }
    std::string CurrentName() const { return phase.Current() ? phase.Current()->ship->name.Text() : ""; }

    CShipyardPhase& phase = CShipyardPhase::Get();
    std::string sceneName;
    bool sceneOpens = true;
    bool faderBusy = false;
    bool pixelBlur = false;
    int loadSteps = 0;
};

TEST_F(ShipyardPhaseTest, RenderSettingsAreOverriddenWhileOpenAndRestoredAtTheEnd)
{
    const struct
    {
        int32_t mode;
        bool pixelBlur;
        int32_t restored;
    } cases[] = {{2, false, 1}, {2, true, 2}, {1, false, 1}, {0, true, 0}};
    for (const auto& c : cases)
    {
        gRenderDevice.motionBlurMode = c.mode;
        gRenderDevice.reflectionQuality = 3;
        pixelBlur = c.pixelBlur;
        OpenShipyard();
        EXPECT_EQ(gRenderDevice.motionBlurMode, 0);
        EXPECT_EQ(gRenderDevice.reflectionQuality, 1);
        phases.EndAll();
        EXPECT_EQ(gRenderDevice.motionBlurMode, c.restored) << c.mode << " " << c.pixelBlur;
        EXPECT_EQ(gRenderDevice.reflectionQuality, 3);
    }
}

TEST_F(ShipyardPhaseTest, LoadingWaitsForTheFaderThenTheSceneThenOneShipPerFrame)
{
    faderBusy = true;
    phases.Request(&phase, PhaseRequestPush);
    Frames(5);
    EXPECT_TRUE(sceneName.empty());
    EXPECT_EQ(loadSteps, 0);
    faderBusy = false;
    Frame();
    EXPECT_EQ(sceneName.rfind("_garage_", 0), 0u) << sceneName;
    std::vector<float> values;
    for (int i = 0; i < 30 && !phase.ready; ++i)
    {
        Frame();
        values.push_back(phase.progressBar->value);
    }
    ASSERT_TRUE(phase.ready);
    EXPECT_EQ(loadSteps, 4);
    EXPECT_FLOAT_EQ(values.front(), 0.2f);  // 0.8 x a quarter of the scene
    for (size_t i = 1; i < values.size(); ++i)
    {
        EXPECT_GE(values[i], values[i - 1]);
        EXPECT_LE(values[i], 1.0f);
    }
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    // One frame per catalogue name after the scene.
    EXPECT_EQ(static_cast<int>(values.size()), 4 + gShipCatalogue.GetNames().Count());
}

TEST_F(ShipyardPhaseTest, ASingleRaceListsUnlockedShipsFlownByTheLevelsItAllows)
{
    const struct
    {
        int32_t raceType, difficulty;
        std::vector<std::string> ships;
    } cases[] = {
        {RaceTypeStandard, 3, {"Kestrel", "Wraith", "Corsair"}},
        {RaceTypeTimeTrial, 3, {"Corsair"}},
        {RaceTypeTimeTrial, 2, {"Wraith", "Corsair"}},
    };
    for (const auto& c : cases)
    {
        gRaceSetup.raceType = c.raceType;
        gRaceSetup.difficulty = c.difficulty;
        OpenShipyard();
        EXPECT_EQ(Listed(), c.ships) << c.raceType << " " << c.difficulty;
        phases.EndAll();
    }
}

TEST_F(ShipyardPhaseTest, TheLastShipShownIsSavedAndPreselectedOnTheNextVisit)
{
    profile->lastShipName = OvString("Wraith");
    OpenShipyard();
    EXPECT_EQ(CurrentName(), "Wraith");
    phase.StepShip(+1);
    EXPECT_EQ(CurrentName(), "Corsair");
    phase.StepShip(+1);  // wraps
    EXPECT_EQ(CurrentName(), "Kestrel");
    phase.StepShip(-1);
    EXPECT_EQ(CurrentName(), "Corsair");
    phases.EndAll();
    EXPECT_EQ(std::string(profile->lastShipName.Text()), "Corsair");
    OpenShipyard();
    EXPECT_EQ(CurrentName(), "Corsair");
    EXPECT_TRUE(phase.Current()->actor->visible);
}

TEST_F(ShipyardPhaseTest, StatBarsAnimateBetweenUnlockedShipsAtTheConfiguredSpeed)
{
    OpenShipyard();
    phase.ShowControls();
    const float first = phase.stats.current[0];
    EXPECT_FLOAT_EQ(first, phase.Current()->ship->speedLevel);  // shown at once after loading
    phase.StepShip(+1);
    const float target = phase.Current()->ship->speedLevel;
    const float speed = *OvConfig::GetFloat(OvString("shipyard.Misc.ProgressBarsSpeed"), 1.0f);
    OvTimer::Get().frameTimeF = 0.25f / speed;  // a quarter of the animation per frame
    Frame();
    EXPECT_NEAR(phase.stats.current[0], first + (target - first) * 0.25f, 1e-4f);
    Frames(3);
    EXPECT_FLOAT_EQ(phase.stats.current[0], target);
    EXPECT_FALSE(phase.stats.animating);
}

TEST_F(ShipyardPhaseTest, ATournamentPrizeShipIsListedLockedAndCannotBeStarted)
{
    *allUnlocked = 0;
    for (int32_t id = 0; id < CProfile::kIdCount; ++id)
        profile->SetFlag(TableShipsD0, id, id <= 1);
    phases.Request(&phase, PhaseRequestPush);
    Frame();
    phase.context.tournament = true;
    phase.context.campaignDifficulty = 0;
    phase.context.prizeShips = {5};  // Corsair
    for (int i = 0; i < 40 && !phase.ready; ++i)
        Frame();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Kestrel", "Marauder", "Corsair"}));
    EXPECT_TRUE(phase.currentUnlocked);
    phase.StepShip(-1);
    ASSERT_EQ(CurrentName(), "Corsair");
    EXPECT_FALSE(phase.currentUnlocked);
    EXPECT_EQ(phase.Current()->actor->materialPresetIndex, 5);
    auto* start = ui.FindComponent("Shopping_StartRace_Button");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->enabled);
    phase.OnStartRaceClicked();
    EXPECT_FALSE(phase.startingRace);
    EXPECT_EQ(SoundCount("Sounds.Menu.Click1"), 2);  // the page step and the refused start

    // Back to an unlocked ship: the bars show its values at once.
    phase.StepShip(+1);
    EXPECT_TRUE(phase.currentUnlocked);
    EXPECT_FALSE(phase.stats.animating);
    EXPECT_FLOAT_EQ(phase.stats.current[0], phase.Current()->ship->speedLevel);
    EXPECT_EQ(phase.Current()->actor->materialPresetIndex, 0);
}

TEST_F(ShipyardPhaseTest, WithoutAGarageOnlyBackIsOpenAndLeadsToTheSetUpPage)
{
    sceneOpens = false;
    OpenShipyard();
    ASSERT_TRUE(phase.ready);
    EXPECT_TRUE(phase.ships.empty());
    EXPECT_EQ(phase.Current(), nullptr);
    EXPECT_FALSE(phase.currentUnlocked);
    EXPECT_FLOAT_EQ(phase.progressBar->value, 1.0f);
    phase.OnStartRaceClicked();
    EXPECT_FALSE(phase.startingRace);
    phase.OnBackClicked();
    EXPECT_TRUE(phase.leaving);
    phase.ReturnToMenu();
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &CSingleRacePhase::Get());
}

TEST_F(ShipyardPhaseTest, StartRaceGivesTheChosenShipToThePlayer)
{
    CLoadMapPhase::Hooks& loading = CLoadMapPhase::Get().hooks;
    loading.beginLoad = [](CGameMap&, const OvString&) { return false; };
    loading.connectRace = [] {};
    loading.loadFailed = [](const OvString&) {};
    profile->lastShipName = OvString("Corsair");
    OpenShipyard();
    phase.OnStartRaceClicked();
    EXPECT_TRUE(phase.startingRace);
    phase.StartRaceFaded();
    EXPECT_EQ(std::string(gRaceSetup.GetParticipant(0)->shipName.Text()), "Corsair");
    phases.ProcessRequests();
    EXPECT_EQ(phases.Top(), &CLoadMapPhase::Get());
    phases.EndAll();
    loading = {};
}
}  // namespace
