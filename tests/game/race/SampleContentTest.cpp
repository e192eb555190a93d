/*
 * Loads the shipped tubers and game settings into the static OvConfig and checks what the race
 * code reads from them. The fixture fills the configuration before each test and empties it
 * afterwards, and the tests create their catalogue, statistics and setup only once it is filled.
 * The checks are rules between values, such as distinct ids or falling points, so most exact
 * numbers can be tuned without touching them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvFileSystem.h"
#include "game/race/CRaceSetup.h"
#include "game/race/RaceStatistics.h"
#include "game/race/ShipCatalogue.h"

namespace
{
// The game's own ini files, read from content/ as the archive would give them.
class SampleContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OvConfig::Destroy();
        const char* sourceDir = std::getenv("KORV_SOURCE_DIR");
        // KORV_SOURCE_DIR points a run at another source tree; without it the directory compiled
        // into the test is used.
        OvFileSystem content(OvString(sourceDir ? sourceDir : KORV_BUILD_SOURCE_DIR).ConcatText("/content"));
        OvConfig::LoadFrom(content, OvString("tubers"));
        OvConfig::LoadFrom(content, OvString("game"));
    }
    void TearDown() override { OvConfig::Destroy(); }

    // A record alone is not enough: inFile must be set too, so a value that did not come from an
    // ini file counts as missing.
    static bool InFile(const std::string& key)
    {
        const ConfigRecord* record = OvConfig::Find(OvString(key.c_str()), false);
        return record && record->inFile;
    }
};

TEST_F(SampleContentTest, SixDistinctShipsEachFullyDescribed)
{
    ShipCatalogue catalogue;
    catalogue.Load();
    ASSERT_EQ(catalogue.Count(), 6);

    std::set<std::string> models;
    std::set<int32_t> unlockIds;
    for (const OvString& name : catalogue.GetNames())
    {
        SCOPED_TRACE(name.Text());
        const ShipDescription* ship = catalogue.Find(name);
        ASSERT_NE(ship, nullptr);
        // Every value written down, so no ship races on defaults by a typo.
        for (const char* field : {"UnlockID", "ModelID", "Speed", "Acceleration", "HP", "Turbo", "Primary", "Secondary"})
            EXPECT_TRUE(InFile(std::string("tubers.") + name.Text() + "." + field)) << field;
        for (float level : {ship->speedLevel, ship->accelerationLevel, ship->hpLevel, ship->turboLevel})
        {
            EXPECT_GE(level, 0.0f);
            EXPECT_LE(level, 1.0f);
        }
        // A set drops repeats, so two ships sharing a model or an id would leave five entries and
        // fail the size checks below.
        models.insert(ship->modelId.Text());
        unlockIds.insert(ship->unlockId);
    }
    EXPECT_EQ(models.size(), 6u);
    EXPECT_EQ(unlockIds.size(), 6u);
}

TEST_F(SampleContentTest, PointsFallWithThePlaceAndTeamsHaveColours)
{
    RaceStatistics statistics;
    for (int32_t place = 1; place <= RaceStatistics::kPointPlaces; ++place)
    {
        EXPECT_GT(statistics.PointsForPlace(place), 0) << "place " << place;
        if (place > 1)
        {
            EXPECT_LT(statistics.PointsForPlace(place), statistics.PointsForPlace(place - 1));
        }
    }

    CRaceSetup setup;
    for (const TeamColor& color : setup.teamColors)
        EXPECT_GT(color.red + color.green + color.blue, 0.0f);
}
}  // namespace
