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

// One actor as it stands in a map file: its kind, by which the loader picks the class, then the
// data the actor writes itself.
RecordBytes Entry(OvActor& actor)
{
    return MapFolder::Written([&](OvFileStream& out) {
        out.WriteInt32(actor.kind);
        actor.Serialize(out);
    });
}

// The start of a map file up to the first actor: a number, the header of a default map and the sky
// box. Entries are appended directly after it.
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
    // The coin lies between two start locations. Only the first one is loaded, which shows that
    // reading stops at the coin instead of skipping it.
    maps->WriteMap("pickups", Head().Append(Entry(start)).Append(Entry(coin)).Append(Entry(start)));
    ASSERT_TRUE(CPickupFactory::IsPickup(10026));
    CMap map;
    ASSERT_TRUE(map.BeginLoad("pickups"));
    LoadAll(map);
    // The load still ends as completed, keeping what came before the coin.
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
        // Set before the load, since the race map decides while loading whether the dynamic box
        // stays.
        gRaceSetup.dynamics = dynamics ? 1 : 0;
        CGameMap race;
        ASSERT_TRUE(race.BeginLoad("dynamics"));
        EXPECT_EQ(race.lightKindSwitch, 1);
        // Path nodes count as actors too, so they are subtracted. What is left is the box and the
        // wall, or the wall alone without dynamics.
        LoadAll(race);
        // Beside the path node its network build adds to a map without one.
        EXPECT_EQ(race.AllActors().Count() - race.PathNodes().Count(), dynamics ? 2 : 1);
        // Only the race map drops them.
        CMap plain;
        ASSERT_TRUE(plain.BeginLoad("dynamics"));
        LoadAll(plain);
        EXPECT_EQ(plain.AllActors().Count() - plain.PathNodes().Count(), 2);
    }
    // The setup is global; later tests expect dynamics to be off.
    gRaceSetup.dynamics = 0;
}


TEST_F(MapTest, WeaponPickupsLeaveTheMapAndThePathNodesWithoutWeapons)
{
    // Plain actors of the pickup kinds stand in for the pickups, which the combat makes.
    for (const bool weapons : {true, false})
    {
        SCOPED_TRACE(weapons ? "weapons on" : "weapons off");
        CPickupFactory::SetWeaponsAllowed(weapons);
        CGameMap map;
        auto* node = new OvPathNode;
        node->SetPosition(5.0f, 0.0f, 0.0f);
        map.AddActor(node);
        // One weapon, one coin, one ability and another coin. Without weapons the ability goes as
        // well, which leaves the two coins.
        const int32_t kinds[] = {10003, 10026, 10029, 10027};
        for (int32_t kind : kinds)
        {
            auto* pickup = new OvActor;
            pickup->kind = kind;
            map.AddActor(pickup);
            map.pickups.PushBack(pickup);
            // Each pickup is now in three lists: the map's actors, its pickups and those of the
            // path node. Removal has to clear all three, or a removed pickup could still be
            // reached through one of them.
            node->pickups.PushBack(pickup);
        }
        CPickupFactory::RemoveWeaponPickups(map);
        const int32_t left = weapons ? 4 : 2;
        EXPECT_EQ(map.pickups.Count(), left);
        EXPECT_EQ(node->pickups.Count(), left);
        // The extra one is the path node, which has to stay.
        EXPECT_EQ(map.AllActors().Count(), 1 + left);
        for (OvActor* pickup : map.pickups)
            EXPECT_TRUE(weapons || CPickupFactory::IsCoin(pickup->kind)) << pickup->kind;
    }
    // The switch is static and outlives the map, so it is put back for the tests that follow.
    CPickupFactory::SetWeaponsAllowed(true);
}

TEST(PickupFactoryTest, KindsAndTheirClasses)
{
    struct Case
    {
        int32_t kind;
        bool weapon, coin, ability;
    };
    // Mostly the kinds at the edges of each range and just outside them. Weapons are not one
    // unbroken range: 10012, 10015 and 10023 are no pickups at all, and 10033 is a weapon again
    // after the abilities.
    const Case cases[] = {{10002, false, false, false}, {10003, true, false, false}, {10011, true, false, false},
                          {10012, false, false, false}, {10013, true, false, false}, {10015, false, false, false},
                          {10016, true, false, false},  {10022, true, false, false}, {10023, false, false, false},
                          {10025, true, false, false},  {10026, false, true, false}, {10028, false, true, false},
                          {10029, false, false, true},  {10032, false, false, true}, {10033, true, false, false},
                          {10034, false, false, false}, {6, false, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CPickupFactory::IsWeaponOrMine(c.kind), c.weapon) << c.kind;
        EXPECT_EQ(CPickupFactory::IsCoin(c.kind), c.coin) << c.kind;
        EXPECT_EQ(CPickupFactory::IsAbility(c.kind), c.ability) << c.kind;
        // A pickup is whatever falls in one of the three classes, so a new class has to be added
        // to IsPickup too.
        EXPECT_EQ(CPickupFactory::IsPickup(c.kind), c.weapon || c.coin || c.ability) << c.kind;
    }
}
