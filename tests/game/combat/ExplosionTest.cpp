// The explosion queue and the damage of explosions: order, clearing, the attacker's multiplier,
// dead and invulnerable victims, and distant explosions.

#include "game/combat/CExplosion.h"
#include "game/combat/ExplosionRequests.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ExplosionTest = CombatWorldFixture;

// A simple request goes to the front of the queue, the others go to its end. L, A, B and the
// splash are therefore read as B, A, L, splash, with the amounts 2, 1, 5 and 3.
TEST_F(ExplosionTest, SimpleRequestsGoFirstNewestFirst)
{
    CTuber* a = AddPlayer();
    RequestLocalizedExplosion({1.0f, 0.0f, 0.0f}, a, 5.0f, nullptr, 0, WeaponId::kPlasmaBolt);  // L
    RequestSimpleExplosion(a, 1.0f, a, 22);                                                     // A
    RequestSimpleExplosion(a, 2.0f, a, 22);                                                     // B
    RequestSplashExplosion({2.0f, 0.0f, 0.0f}, a, 10.0f, 3.0f, 1, WeaponId::kNukeMine);
    ASSERT_EQ(QueuedExplosionCount(), 4);
    const float amounts[] = {2.0f, 1.0f, 5.0f, 3.0f};
    const int32_t kinds[] = {ExplosionRequest::kSimple, ExplosionRequest::kSimple, ExplosionRequest::kLocalized,
                             ExplosionRequest::kSplash};
    for (int32_t n = 0; n < 4; ++n)
    {
        EXPECT_FLOAT_EQ(QueuedExplosion(n).Amount, amounts[n]) << n;
        EXPECT_EQ(QueuedExplosion(n).Kind, kinds[n]) << n;
    }
    EXPECT_FLOAT_EQ(QueuedExplosion(3).Radius, 10.0f);
    EXPECT_EQ(QueuedExplosion(3).SplashKind, 1);

    const float before = a->health;
    DrainExplosionRequests();
    EXPECT_EQ(QueuedExplosionCount(), 0);
    // 2 + 1 = 3. The localized request names no target, so its 5 points hit nobody, and the health
    // is read before any frame runs.
    EXPECT_FLOAT_EQ(a->health, before - 3.0f);  // the two simple ones, each once
    EXPECT_EQ(a->causeWeaponId, 22);
    // The localized and splash explosions joined the attacker's world: a second, a mine's 1.2 s.
    EXPECT_EQ(ActorsOfKind(ActorKind::kExplosion).size(), 2u);
    // Just beyond the longer of the two life times, 1.2 s.
    Frames(1.25f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
}

TEST_F(ExplosionTest, ClearingDiscardsEveryRequest)
{
    ClearExplosionRequests();  // empty: nothing happens
    EXPECT_EQ(QueuedExplosionCount(), 0);
    CTuber* craft = AddPlayer();
    const float before = craft->health;
    RequestSimpleExplosion(craft, 10.0f, craft, 22);
    RequestLocalizedExplosion({}, craft, 10.0f, craft, 0, 1);
    RequestNukeExplosion({}, craft, 50.0f, 10.0f, 10);
    // The drain after the clearing shows that the requests are gone and not merely put off: there
    // is no damage and no explosion actor.
    ClearExplosionRequests();
    DrainExplosionRequests();
    EXPECT_FLOAT_EQ(craft->health, before);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
}

// Quad damage scales the explosions of its holder, never a crash into the level.
TEST_F(ExplosionTest, AttackerMultiplierScalesLocalizedButNotSimpleDamage)
{
    CTuber* attacker = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    // The localized hit takes 10 * 4 = 40. The simple one further down has the same attacker and
    // still takes 10, so the factor belongs to the kind of request and not to the attacker's every
    // hit.
    attacker->damageMultiplier = 4.0f;
    const float before = target->health;
    RequestLocalizedExplosion(target->GetWorldPosition(), attacker, 10.0f, target, 0, WeaponId::kPlasmaBolt);
    DrainExplosionRequests();
    EXPECT_FLOAT_EQ(target->health, before - 40.0f);
    EXPECT_EQ(target->lastAttacker, attacker);
    EXPECT_EQ(target->causeWeaponId, WeaponId::kPlasmaBolt);
    // The second flag restarts the flash, so a hit during an earlier flash is shown from the
    // beginning.
    EXPECT_TRUE(target->damageFlash && target->damageFlashRestart);

    const float own = attacker->health;
    RequestSimpleExplosion(attacker, 10.0f, attacker, WeaponId::kDynamicObject);
    DrainExplosionRequests();
    EXPECT_FLOAT_EQ(attacker->health, own - 10.0f);
}

TEST_F(ExplosionTest, DeadAndInvulnerableVictimsAreSpared)
{
    CTuber* attacker = AddPlayer();
    CTuber* shielded = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    CTuber* wreck = AddCraft(2, ParticipantAIEasy, 3, {0.0f, 0.0f, 60.0f});
    shielded->invulnerable = 1;
    // Only the flag is set and the health stays positive, so unchanged health shows that the flag
    // alone spares the wreck.
    wreck->tuberDead = 1;
    const float shieldedHealth = shielded->health, wreckHealth = wreck->health;
    for (CTuber* victim : {shielded, wreck})
    {
        // Both ways of doing damage are tried, since the simple and the localized requests are
        // handled separately.
        RequestSimpleExplosion(attacker, 10.0f, victim, 22);
        RequestLocalizedExplosion(victim->GetWorldPosition(), attacker, 10.0f, victim, 0, 1);
    }
    DrainExplosionRequests();
    EXPECT_FLOAT_EQ(shielded->health, shieldedHealth);
    EXPECT_FLOAT_EQ(wreck->health, wreckHealth);
    EXPECT_FALSE(shielded->damageFlash);
    EXPECT_FALSE(wreck->damageFlash);
}

TEST_F(ExplosionTest, DistantExplosionFromFiveHundredUnits)
{
    CTuber* player = AddPlayer();
    CPlayGamePhase::Get().playerTuber = player;
    // The limit is inclusive: 499 units are near, 500 already distant.
    for (const auto& [distance, distant] : {std::pair{499.0f, false}, std::pair{500.0f, true}})
    {
        // The flag is global, so each case starts with it down; otherwise the result of one case
        // could pass for that of the next.
        gDistantExplosionPending = false;
        RequestLocalizedExplosion({0.0f, distance, 0.0f}, player, 0.0f, nullptr, 0, 1);
        DrainExplosionRequests();
        EXPECT_EQ(gDistantExplosionPending, distant) << distance;
    }
    gDistantExplosionPending = false;
}

// Without a world to show in, a direct hit still counts; nothing is left behind.
TEST_F(ExplosionTest, AnAttackerOutsideAWorldStillDamagesItsTarget)
{
    CTuber* target = AddPlayer();
    // Never added to a map, so it has no world in which an explosion could be placed.
    CTuber stray;
    const float before = target->health;
    RequestLocalizedExplosion({}, &stray, 7.0f, target, 0, 1);
    RequestSplashExplosion({}, &stray, 5.0f, 7.0f, 2, WeaponId::kVaskEngine);
    DrainExplosionRequests();
    // Only the direct hit of 7 counts. The splash would need an actor in a world to reach anyone,
    // and there is none.
    EXPECT_FLOAT_EQ(target->health, before - 7.0f);
    EXPECT_EQ(target->lastAttacker, &stray);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
}

}  // namespace
