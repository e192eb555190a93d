// The bolt weapons' hits and the quantum bolt's charge.

#include "game/combat/CWeapon.h"
#include "game/combat/CWeaponClasses.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

using BoltTest = CombatWorldFixture;

// A bolt meets a loose crate and then a craft; a second contact of a dead bolt queues nothing.
TEST_F(BoltTest, HitsPushLooseBodiesAndTargetOnlyCrafts)
{
    CTuber* owner = AddPlayer();
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    auto* crate = new CrateActor({0.0f, 0.0f, 60.0f}, 24);
    map->AddActor(crate);
    Frame();
    struct Case
    {
        int32_t id;
        float push;
        int32_t type;
    };
    // The push is the expected change of the crate's speed, the type the explosion kind queued for
    // the hit.
    for (const Case& c : {Case{WeaponId::kPlasmaBolt, 100.0f, 0}, Case{WeaponId::kQuantumBolt, 400.0f, 2}})
    {
        // Emptied for each case, so the count of one below belongs to this bolt alone.
        ClearExplosionRequests();
        owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
        // With 1 as the last argument the quantum bolt is a projectile at once; the charge test
        // passes 0 and gets a CWeaponPreBolt first.
        FireWeapon(owner, c.id, 1);
        auto bolts = ActorsOfKind<CWeapon>(ActorKind::kProjectile);
        ASSERT_FALSE(bolts.empty()) << c.id;
        // The list is sorted by id, so the last entry is the bolt just fired.
        CWeapon* bolt = bolts.back();
        // The crate keeps its speed from the first case, so the push is measured as a difference
        // rather than as the final velocity.
        const OvVector3 before = crate->physicHandle->GetLinearVelocity();
        bolt->OnContact(*crate);
        const OvVector3 change = crate->physicHandle->GetLinearVelocity() - before;
        EXPECT_NEAR(OvLength(change), c.push, 1e-2f) << c.id;
        ASSERT_EQ(QueuedExplosionCount(), 1);
        // A crate is no craft: the explosion is queued without a target, though the body was
        // pushed.
        EXPECT_EQ(QueuedExplosion(0).Target, nullptr);
        EXPECT_EQ(QueuedExplosion(0).LocalizedType, c.type);
        bolt->OnContact(*enemy);  // already dead
        EXPECT_EQ(QueuedExplosionCount(), 1);
        Frame();
    }

    ClearExplosionRequests();
    FireWeapon(owner, WeaponId::kPlasmaBolt, 0);
    CWeapon* bolt = ActorsOfKind<CWeapon>(ActorKind::kProjectile).back();
    bolt->OnContact(*owner);  // the owner: nothing at all
    // Contact with its owner must leave the bolt alive, or it could not go on to hit the enemy
    // below.
    EXPECT_FALSE(bolt->Dead);
    bolt->OnContact(*enemy);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, enemy);
    // Read after the contact but before the drain, because the drain is what applies the damage:
    // 20, the PlasmaBolt Damage of the test table.
    const float health = enemy->health;
    DrainExplosionRequests();
    EXPECT_FLOAT_EQ(enemy->health, health - 20.0f);
}

TEST_F(BoltTest, BoltsHittingAProjectileAlsoShootItDown)
{
    CTuber* owner = AddPlayer();
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    FireWeapon(owner, WeaponId::kPlasmaBolt, 0);
    FireWeapon(owner, WeaponId::kDoubleBolt, 0);
    auto shots = ActorsOfKind<CWeapon>(ActorKind::kProjectile);
    // One plasma bolt plus a front and a back double bolt. Sorted by id, the plasma bolt fired
    // first is shots[0].
    ASSERT_EQ(shots.size(), 3u);
    CWeapon* plasma = shots[0];
    CWeapon* backDouble = nullptr;
    // The cast skips the plasma bolt, and Front then tells the two double bolts apart.
    for (CWeapon* shot : shots)
        if (auto* d = dynamic_cast<CWeaponDoubleBolt*>(shot); d && !d->Front)
            backDouble = d;
    ASSERT_NE(backDouble, nullptr);
    plasma->OnContact(*shots[1]);
    ASSERT_EQ(QueuedExplosionCount(), 2);  // its own hit and the shot-down one
    EXPECT_EQ(QueuedExplosion(1).LocalizedType, 5);
    // Drops the plasma bolt's two requests, so the next count covers only the double bolt's
    // contact.
    ClearExplosionRequests();
    backDouble->OnContact(*shots[0]);
    EXPECT_EQ(QueuedExplosionCount(), 1);  // the double bolt has no shot-down reaction
}

TEST_F(BoltTest, TheChargeFiresAfterOneSecondAndNeverForADeadOwner)
{
    CTuber* owner = AddPlayer();
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    FireWeapon(owner, WeaponId::kQuantumBolt, 0);
    CWeaponPreBolt* charge = nullptr;
    // The charge is a plain actor, not a projectile, so it is searched for by type and does not
    // count as a shot until it fires.
    for (OvActor* actor : ActorsOfKind(ActorKind::kPlain))
        if (auto* c = dynamic_cast<CWeaponPreBolt*>(actor))
            charge = c;
    ASSERT_NE(charge, nullptr);
    Frames(0.5f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kProjectile).empty());
    // Halfway through the second the scale is 10 - 7 * 0.5 = 6.5; the tolerance allows for a few
    // frames of shrinking.
    EXPECT_NEAR(charge->scale.x, 6.5f, 0.3f);  // 10 falling toward 3
    // Brings the total to 1.05 s, just past the one-second charge.
    Frames(0.55f);
    EXPECT_EQ(ActorsOfKind(ActorKind::kProjectile).size(), 1u);

    FireWeapon(owner, WeaponId::kQuantumBolt, 0);
    Frame();
    // The owner dies one frame into the charge, so the shot is dropped when the second is up, not
    // refused at the trigger.
    owner->tuberDead = 1;
    Frames(1.2f);
    EXPECT_EQ(ActorsOfKind(ActorKind::kProjectile).size(), 1u);  // only the first
    owner->tuberDead = 0;
}

}  // namespace
