// The race's report dispatch for combat: trigger volumes reach their owners until killed,
// contacts reach projectiles and mines by kind, explosions damage the crafts they overlap, and
// moving world objects hurt the crafts they hit.

#include "game/combat/CExplosion.h"
#include "game/combat/CWeapon.h"
#include "game/combat/CombatDispatch.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A weapon that notes what reaches it.
class ProbeWeapon : public CWeapon
{
public:
    // Both kinds of probe share this class, so a difference in what they receive comes from how
    // the dispatch treats the kind given here.
    explicit ProbeWeapon(int32_t weaponKind)
    {
        kind = weaponKind;
        modelFlag = 0;
    }
    // Records and does not pass the call on to CWeapon, so a contact has no further effect on the
    // probe and the counts simply add up through a test.
    void OnContact(OvActor& other) override { contacts.push_back(&other); }
    void OnTrigger(OvActor& other, CTrigger&) override { triggers.push_back(&other); }
    std::vector<OvActor*> contacts;
    std::vector<OvActor*> triggers;
};

// Takes the place of CExplosion's own reaction to an overlap, so the forwarded call can be
// counted; the damage itself is checked further down with a plain CExplosion.
class ProbeExplosion : public CExplosion
{
public:
    void OnTrigger(OvActor& other, CTrigger&) override { triggers.push_back(&other); }
    std::vector<OvActor*> triggers;
};

using TriggerDispatchTest = CombatWorldFixture;

TEST_F(TriggerDispatchTest, TriggersForwardToTheirOwnersUntilKilled)
{
    CTuber* craft = AddPlayer();
    ProbeWeapon projectile(ActorKind::kProjectile);
    ProbeWeapon deadMine(ActorKind::kMine);
    // The flag is set by hand, without Kill(), so the trigger still points at its owner and the
    // dispatch has to notice the flag itself.
    deadMine.Dead = 1;
    ProbeExplosion explosion;
    explosion.SetLifeTime(1.0f);
    OvActor plain;
    ProbeWeapon visitor(ActorKind::kProjectile);

    CTrigger byCraft, byProjectile, byDeadMine, byExplosion, byPlain, orphan;
    byCraft.owner = craft;
    byProjectile.owner = &projectile;
    byDeadMine.owner = &deadMine;
    byExplosion.owner = &explosion;
    byPlain.owner = &plain;
    // Compared as a difference, so the check holds whatever the craft's list contains at the
    // start.
    const int32_t nearbyBefore = craft->touchedObjects.Count();

    EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(byCraft, visitor));
    EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(byProjectile, visitor));
    EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(byDeadMine, visitor));  // handled, not called
    EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(byExplosion, visitor));
    // A false result means no owner that takes triggers: a plain actor and a missing owner answer
    // alike. The dead mine above still answers true, which is why results and recorded calls are
    // checked separately.
    EXPECT_FALSE(CombatDispatch::DispatchTriggerContact(byPlain, visitor));
    EXPECT_FALSE(CombatDispatch::DispatchTriggerContact(orphan, visitor));
    EXPECT_EQ(craft->touchedObjects.Count(), nearbyBefore + 1);
    EXPECT_EQ(projectile.triggers.size(), 1u);
    EXPECT_TRUE(deadMine.triggers.empty());
    EXPECT_EQ(explosion.triggers.size(), 1u);

    // Killed in the middle of a collection: later reports reach nobody.
    byProjectile.Kill();
    // Kill() clears the owner pointer, so the reports below find nobody to forward to and both
    // counts stay at the 1 reached above.
    byExplosion.Kill();
    EXPECT_EQ(byProjectile.owner, nullptr);
    CombatDispatch::OnPhysicsTrigger(byProjectile, visitor, 4);
    CombatDispatch::OnPhysicsTrigger(byExplosion, visitor, 4);
    EXPECT_EQ(projectile.triggers.size(), 1u);
    EXPECT_EQ(explosion.triggers.size(), 1u);
}

TEST_F(TriggerDispatchTest, ContactsReachProjectilesAndMinesByKind)
{
    CTuber* craft = AddPlayer();
    OvActor wall;
    ProbeWeapon projectile(ActorKind::kProjectile), mine(ActorKind::kMine), other(ActorKind::kMine);
    CExplosion explosion;

    // Either order; a projectile meeting a mine gives both their contact.
    CombatDispatch::OnPhysicsContact(mine, projectile, {}, {});
    // An ASSERT, because the next line reads element 0 and would run past the end of an empty
    // list.
    ASSERT_EQ(projectile.contacts.size(), 1u);
    EXPECT_EQ(projectile.contacts[0], &mine);
    ASSERT_EQ(mine.contacts.size(), 1u);
    EXPECT_EQ(mine.contacts[0], &projectile);

    CombatDispatch::OnPhysicsContact(wall, projectile, {}, {});
    CombatDispatch::OnPhysicsContact(projectile, *craft, {}, {});
    // Three by now: the mine, the wall and the craft. The projectile was the second argument twice
    // and the first once, so both positions are covered.
    EXPECT_EQ(projectile.contacts.size(), 3u);
    CombatDispatch::OnPhysicsContact(explosion, mine, {}, {});
    CombatDispatch::OnPhysicsContact(*craft, mine, {}, {});
    CombatDispatch::OnPhysicsContact(mine, other, {}, {});  // two mines: nothing for either
    // The projectile, the explosion and the craft make three; the meeting with the other mine
    // added nothing.
    EXPECT_EQ(mine.contacts.size(), 3u);
    EXPECT_TRUE(other.contacts.empty());

    // A body without physics is left out.
    projectile.hasPhysics = 0;
    // The wall did reach this projectile earlier, so the cleared physics flag is what keeps the
    // count at 3.
    CombatDispatch::OnPhysicsContact(projectile, wall, {}, {});
    EXPECT_EQ(projectile.contacts.size(), 3u);
}

TEST_F(TriggerDispatchTest, ExplosionsDamageOverlappingCraftsAndSetOffMines)
{
    CTuber* attacker = AddPlayer();
    CTuber* craft = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 50.0f});
    // The attacker's multiplier scales the blast: 5 * 4 = 20 points off the craft's health.
    attacker->damageMultiplier = 4.0f;
    CExplosion explosion;
    explosion.Attacker = attacker;
    explosion.Amount = 5.0f;
    explosion.CauseId = WeaponId::kNukeMine;
    const float before = craft->health;
    CombatDispatch::OnPhysicsTrigger(explosion, *craft, 4);
    EXPECT_FLOAT_EQ(craft->health, before - 20.0f);
    EXPECT_EQ(craft->causeWeaponId, WeaponId::kNukeMine);

    ProbeWeapon mine(ActorKind::kMine);
    // Here the explosion is the second argument, where it was the first above. The mine gets it
    // through OnContact, not OnTrigger, so it lands in the contacts list.
    CombatDispatch::OnPhysicsTrigger(mine, explosion, 1);
    ASSERT_EQ(mine.contacts.size(), 1u);
    EXPECT_EQ(mine.contacts[0], &explosion);
}

// A moving world object hits a craft: crash damage by the speed between them, the craft its own
// attacker.
TEST_F(TriggerDispatchTest, AMovingObjectHurtsTheCraftItHits)
{
    CTuber* craft = AddPlayer();
    auto* crate = new CrateActor({0.0f, 0.0f, 30.0f}, 0);
    map->AddActor(crate);
    // The loop sets velocities through both handles, so a missing one has to stop the test here.
    ASSERT_NE(crate->physicHandle, nullptr);
    ASSERT_NE(craft->physicHandle, nullptr);
    // The row without damage must come first: the queue is not emptied between rows, and the
    // second row expects exactly one request in it.
    for (const auto& [speed, damage] : {std::pair{40.0f, 0.0f}, std::pair{125.0f, 5.0f}})
    {
        crate->physicHandle->SetLinearVelocity({0.0f, 0.0f, -speed});
        // With the craft at rest, the speed between the two is just the crate's.
        craft->physicHandle->SetLinearVelocity({});
        CombatDispatch::OnPhysicsContact(*crate, *craft, {}, {});
        if (damage == 0.0f)
        {
            EXPECT_EQ(QueuedExplosionCount(), 0) << speed;
            continue;
        }
        ASSERT_EQ(QueuedExplosionCount(), 1) << speed;
        const ExplosionRequest& request = QueuedExplosion(0);
        EXPECT_EQ(request.Kind, ExplosionRequest::kSimple);
        EXPECT_NEAR(request.Amount, damage, 1e-3f);
        EXPECT_EQ(request.Attacker, craft);
        EXPECT_EQ(request.Target, craft);
        EXPECT_EQ(request.CauseId, WeaponId::kDynamicObject);
    }
}

// Nothing up to 50, then a straight rise to 10 at 200, and no more beyond that. At 125, halfway,
// (125 - 50) / 150 * 10 = 5; at 300 the result is still 10.
TEST(HardWallDamageTest, GrowsFromFiftyToTwoHundred)
{
    for (const auto& [speed, damage] : {std::pair{0.0f, 0.0f}, std::pair{50.0f, 0.0f}, std::pair{125.0f, 5.0f},
                                        std::pair{200.0f, 10.0f}, std::pair{300.0f, 10.0f}})
        EXPECT_FLOAT_EQ(CombatDispatch::HardWallDamage(speed), damage) << speed;
}

}  // namespace
