// The shipyard's rules without its scene: which ships are listed and may be flown in a single
// race and in a tournament, the loading bar while the ships are listed, the loading picture of
// each visit, the loading colour, the saved motion-blur mode and the stat bars' animation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/ShipyardRules.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"

namespace
{
ShipDescription Ship(const char* name, int32_t unlockId)
{
    ShipDescription ship;
    ship.name = OvString(name);
    ship.unlockId = unlockId;
    return ship;
}

// Five ships: Easy (id 0) flown by an easy profile, Hard (1) by a hard one, Both (2) by both,
// Nobody (3) by none, Prize (4) by a hard one; the profile has unlocked 0 to 3.
class ShipyardRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *allUnlocked = 0;
        SetUnlockEverything(false);
        AIProfileCatalogue& catalogue = AIProfileCatalogue::Get();
        catalogue.Profiles().Init();
        const AIProfile profiles[] = {{OvString("E1"), 1, OvString("Easy")},  {OvString("E2"), 1, OvString("Both")},
                                      {OvString("H1"), 3, OvString("Hard")},  {OvString("H2"), 3, OvString("Both")},
                                      {OvString("H3"), 3, OvString("Prize")}};
        for (const AIProfile& profile : profiles)
        {
            catalogue.Insert(profile.name, profile);
            *OvConfig::GetInt(OvString("tubers.").Concat(profile.ship).ConcatText(".UnlockID"), 0) =
                ships[IndexOf(profile.ship.Text())].unlockId;
        }
        profile = std::make_unique<CProfile>();
        for (int32_t id = 0; id < CProfile::kIdCount; ++id)
            for (ProfileTable table : {TableShipsD0, TableShipsD1, TableShipsD2})
                profile->SetFlag(table, id, id <= 3);
        ProfileList::Get().SetCurrent(profile.get());
    }
    void TearDown() override
    {
        ProfileList::Get().SetCurrent(nullptr);
        AIProfileCatalogue::Get().Profiles().Init();
        CTournamentManager::Get().tournaments.Clear();
        CTournamentManager::Get().currentTournament = nullptr;
    }

    int IndexOf(const std::string& name) const
    {
        for (int i = 0; i < 5; ++i)
            if (name == ships[i].name.Text())
                return i;
        return 0;
    }
    std::vector<std::string> Offered(const ShipyardContext& context) const
    {
        std::vector<std::string> names;
        for (const ShipDescription& ship : ships)
            if (IsShipOffered(ship, context))
                names.push_back(ship.name.Text());
        return names;
    }

    const ShipDescription ships[5] = {Ship("Easy", 0), Ship("Hard", 1), Ship("Both", 2), Ship("Nobody", 3),
                                      Ship("Prize", 4)};
    uint8_t* allUnlocked = OvConfig::GetBool("build.Options.AllUnlocked", false);
    std::unique_ptr<CProfile> profile;
};

TEST_F(ShipyardRules, ASingleRaceListsUnlockedShipsThatAnAIProfileFlies)
{
    const struct
    {
        int32_t raceType, difficulty;
        std::vector<std::string> offered;
    } cases[] = {
        {RaceTypeStandard, 3, {"Easy", "Hard", "Both"}},
        {RaceTypeLastOne, 1, {"Easy", "Hard", "Both"}},
        {RaceTypeTimeTrial, 1, {"Easy", "Hard", "Both"}},
        {RaceTypeTimeTrial, 3, {"Hard", "Both"}},  // only the hard profiles' ships
    };
    for (const auto& c : cases)
    {
        ShipyardContext context;
        context.raceType = c.raceType;
        context.difficulty = c.difficulty;
        EXPECT_EQ(Offered(context), c.offered) << c.raceType << "/" << c.difficulty;
    }
    // Unlocking everything adds the hard profile's prize ship; the unflown one stays out.
    *allUnlocked = 1;
    EXPECT_EQ(Offered(ShipyardContext()), std::vector<std::string>({"Easy", "Hard", "Both", "Prize"}));
    *allUnlocked = 0;
}

TEST_F(ShipyardRules, ATournamentListsItsDifficultysShipsAndTheNextPrizeLocked)
{
    // Medium has only Easy and Nobody; the prize comes from the first tournament from the
    // current one on that awards a ship.
    for (int32_t id = 0; id < 5; ++id)
        profile->SetFlag(TableShipsD1, id, id == 0 || id == 3);
    CTournamentManager& campaign = CTournamentManager::Get();
    campaign.tournaments.Clear();
    for (const char* prize : {"2", "", "4"})
        campaign.tournaments.PushBack().unlockTubers = OvString(prize);
    campaign.currentTournament = &campaign.tournaments.At(1);
    const ShipyardContext context = ShipyardContext::Current();
    ASSERT_TRUE(context.tournament);
    EXPECT_EQ(context.prizeShips, std::vector<int32_t>({4}));

    ShipyardContext medium = context;
    medium.campaignDifficulty = 1;
    EXPECT_EQ(Offered(medium), std::vector<std::string>({"Easy", "Nobody", "Prize"}));
    EXPECT_FALSE(IsShipyardShipUnlocked(ships[4], medium));
    EXPECT_TRUE(IsShipyardShipUnlocked(ships[3], medium));
    // Hard has every ship up to 3 and the prize locked.
    ShipyardContext hard = context;
    hard.campaignDifficulty = 2;
    EXPECT_EQ(Offered(hard), std::vector<std::string>({"Easy", "Hard", "Both", "Nobody", "Prize"}));

    // A ship beyond the id range is never unlocked, whatever the switches.
    SetUnlockEverything(true);
    EXPECT_FALSE(IsShipyardShipUnlocked(Ship("Far", 1000), hard));
    EXPECT_TRUE(IsShipyardShipUnlocked(ships[4], medium));
    SetUnlockEverything(false);
}

TEST(ShipyardLoading, TheBarRisesToOneAndNeverPassesIt)
{
    const float three[] = {ShipyardListProgress(1, 3), ShipyardListProgress(2, 3), ShipyardListProgress(3, 3)};
    EXPECT_NEAR(three[0], 0.8f + 0.4f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(three[1], 1.0f);
    EXPECT_FLOAT_EQ(three[2], 1.0f);  // one past the end: kept at 1
    EXPECT_FLOAT_EQ(ShipyardListProgress(1, 0), 1.0f);  // nothing to list
    EXPECT_FLOAT_EQ(ShipyardListProgress(0, 0), 1.0f);
}

TEST(ShipyardLoading, ThePictureNumberCyclesOverTenVisitsAndTheNameTakesTheWorldsInitial)
{
    std::vector<int32_t> numbers;
    const int32_t first = NextShipyardVisit();
    numbers.push_back(first);
    for (int i = 1; i < 11; ++i)
        numbers.push_back(NextShipyardVisit());
    // Whatever visit the run is on, eleven visits step through all ten and come back.
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] % 10 + 1) << i;
    EXPECT_EQ(numbers[10], first);

    EXPECT_EQ(std::string(ShipyardLoadingPicture(OvString("Nano Works"), 7).Text()),
              "Ingame.LoadingScreens.NShipyard7");
    EXPECT_EQ(std::string(ShipyardLoadingPicture(OvString(), 1).Text()), "Ingame.LoadingScreens.Shipyard1");
}

TEST(ShipyardLoading, ColoursAndTheSavedBlurMode)
{
    EXPECT_EQ(ParseShipyardColour(OvString("FF8090A0")), 0xFF8090A0u);
    EXPECT_EQ(ParseShipyardColour(OvString("80ffffff")), 0x80FFFFFFu);
    for (const char* bad : {"", "white", "FF80 90", "1FFFFFFFF"})
        EXPECT_EQ(ParseShipyardColour(OvString(bad)), 0xFFFFFFFFu) << bad;

    EXPECT_EQ(SavedMotionBlurMode(2, false), 1);
    EXPECT_EQ(SavedMotionBlurMode(2, true), 2);
    EXPECT_EQ(SavedMotionBlurMode(0, false), 0);
    EXPECT_EQ(SavedMotionBlurMode(1, true), 1);
}

TEST(ShipyardStats, BarsMoveOverOneSecondAtSpeedOneOrShowAtOnce)
{
    ShipStatAnimation stats;
    stats.Begin({0.2f, 0.4f, 0.6f, 0.8f}, false);  // the first ship: no animation
    EXPECT_FLOAT_EQ(stats.current[3], 0.8f);
    EXPECT_FALSE(stats.animating);

    stats.Begin({1.0f, 0.4f, 0.0f, 0.8f}, true);
    for (int frame = 0; frame < 2; ++frame)
        stats.Advance(0.25f, 1.0f);  // fractions exact in binary
    EXPECT_TRUE(stats.animating);
    EXPECT_FLOAT_EQ(stats.current[0], 0.6f);
    EXPECT_FLOAT_EQ(stats.current[2], 0.3f);
    for (int frame = 0; frame < 3; ++frame)
        stats.Advance(0.25f, 1.0f);
    EXPECT_FALSE(stats.animating);
    EXPECT_FLOAT_EQ(stats.progress, 1.0f);
    EXPECT_FLOAT_EQ(stats.current[0], 1.0f);
    EXPECT_FLOAT_EQ(stats.current[2], 0.0f);

    // A new ship midway starts from what the bars show.
    stats.Begin({0.0f, 0.0f, 0.0f, 0.0f}, true);
    stats.Advance(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(stats.current[0], 0.0f);
    EXPECT_FALSE(stats.animating);
}
}  // namespace
