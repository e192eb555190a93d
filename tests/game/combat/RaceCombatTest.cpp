// The combat inside the race phase: its start sets the safety lock, its physics reports reach
// the weapons, its racing frame fires the crafts' requests and its end drops queued hits.

#include "game/combat/CWeapon.h"
#include "game/combat/CWeaponClasses.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RaceCombatTest : public CombatWorldFixture
{
protected:
    void TearDown() override
    {
        if (started)
            race.End();
        CombatWorldFixture::TearDown();
    }
    // The race phase started over the fixture's world (it owns no map here).
    void StartRace()
    {
        race.world = nullptr;
        race.Start();
        started = true;
        OvTimer::Get().frameTimeF = kFrame;
    }

    CPlayGamePhase& race = CPlayGamePhase::Get();
    bool started = false;
};

TEST_F(RaceCombatTest, TheStartSetsTheSafetyLockAndTheEndDropsQueuedHits)
{
    AddPlayer();
    StartRace();
    EXPECT_TRUE(SafetyLock::IsReleased());  // alone: a time trial
    race.End();
    started = false;

    gRaceSetup.SetParticipant(1, ParticipantAIEasy, OvString("Hawk"), 2);
    StartRace();
    EXPECT_FALSE(SafetyLock::IsReleased());
    RequestLocalizedExplosion({}, nullptr, 5.0f, nullptr, 0, 1);
    race.End();
    started = false;
    EXPECT_EQ(QueuedExplosionCount(), 0);
}

// A bolt fired into the tube wall: the step's contact goes through the race's handler to the
// bolt, which queues its explosion and dies.
TEST_F(RaceCombatTest, PhysicsContactsReachTheWeaponsThroughTheRace)
{
    CTuber* craft = AddPlayer();
    StartRace();
    craft->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
    const auto bolts = ActorsOfKind<CWeapon>(ActorKind::kProjectile);
    ASSERT_EQ(bolts.size(), 1u);
    bolts[0]->Velocity = {-120.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 20 && QueuedExplosionCount() == 0; ++frame)
        Frame();
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Attacker, craft);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kProjectile).empty());  // killed, deleted by the world
}

// A world object inside a craft's trigger sphere reaches the craft's list of nearby actors.
TEST_F(RaceCombatTest, ACraftsTriggerNotesTheObjectsNearIt)
{
    CTuber* craft = AddPlayer();
    StartRace();
    auto* crate = new CrateActor({0.0f, 0.0f, 12.0f}, 24);
    map->AddActor(crate);
    bool noted = false;
    for (int frame = 0; frame < 5 && !noted; ++frame)
    {
        // The reports arrive with the step; the craft's update uses the list up.
        OvPhysics::BeginStep(kFrame);
        clock += kFrame;
        OvPhysics::EndStep(clock);
        noted = craft->touchedObjects.Find(crate);
        map->Update();
    }
    EXPECT_TRUE(noted);
}

TEST_F(RaceCombatTest, TheRacingFrameFiresTheRequestedSlots)
{
    CTuber* craft = AddPlayer();
    race.hooks.fireWeapons();  // nothing requested: nothing fired
    EXPECT_TRUE(ActorsOfKind(ActorKind::kProjectile).empty());
    CTuberWeapons::FindReadyWeapons(*craft);
    craft->fireRequest = 1 | 2;
    race.hooks.fireWeapons();
    EXPECT_EQ(ActorsOfKind(ActorKind::kProjectile).size(), 1u);
    EXPECT_EQ(ActorsOfKind(ActorKind::kMine).size(), 1u);
    EXPECT_EQ(craft->fireRequest, 0);
    EXPECT_EQ(craft->shipAmmo[0], 39);
    EXPECT_EQ(craft->shipAmmo[1], 9);
}

}  // namespace
