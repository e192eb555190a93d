// The race's maps: the game map's treatment of dynamic objects, and pickup entries.

#include "Engine/world/OvPathNode.h"
#include "game/race/CMap.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CStartLocation.h"
#include "tests/game/race/MapTestSupport.h"

#include <gtest/gtest.h>


namespace {

using MapTest = MapFolderFixture;

RecordBytes Entry(OvActor& actor)
{
    return MapFolder::Written([&](OvFileStream& out) {
        out.WriteInt32(actor.kind);
        actor.Serialize(out);
    });
}

RecordBytes Head()
{
    return MapFolder::Written([](OvFileStream& out) {
        CMap map;
        out.WriteInt32(1);
        map.OnSaveHeader(out);
        OvSkyBox().Serialize(out);
    });
}

}  // namespace

TEST_F(MapTest, PickupEntryEndsTheLoadWhilePickupsCannotBeMade)
{
    CStartLocation start;
    OvActor coin;
    coin.kind = 10026;
    maps->WriteMap("pickups", Head().Append(Entry(start)).Append(Entry(coin)).Append(Entry(start)));
    ASSERT_TRUE(CPickupFactory::IsPickup(10026));
    CMap map;
    ASSERT_TRUE(map.BeginLoad("pickups"));
    LoadAll(map);
    EXPECT_EQ(map.loaded, 1);
    EXPECT_EQ(StartLocations(map).size(), 1u);
    EXPECT_TRUE(map.pickups.IsEmpty());
}

TEST_F(MapTest, DynamicActorsStayOnlyWhenTheRaceHasDynamics)
{
    OvActor box, wall;
    box.physicModel.physicsType = OvPhysicModel::kDynamicBox;
    wall.physicModel.physicsType = OvPhysicModel::kStaticBox;
    maps->WriteMap("dynamics", Head().Append(Entry(box)).Append(Entry(wall)));
    for (const bool dynamics : {false, true})
    {
        SCOPED_TRACE(dynamics ? "dynamics on" : "dynamics off");
        gRaceSetup.dynamics = dynamics ? 1 : 0;
        CGameMap race;
        ASSERT_TRUE(race.BeginLoad("dynamics"));
        LoadAll(race);
        EXPECT_EQ(race.AllActors().Count(), dynamics ? 2 : 1);
        // Only the race map drops them.
        CMap plain;
        ASSERT_TRUE(plain.BeginLoad("dynamics"));
        LoadAll(plain);
        EXPECT_EQ(plain.AllActors().Count(), 2);
    }
    gRaceSetup.dynamics = 0;
}

