// The nuke and splash explosions in a world stepped by the physics: growth, damage per second
// from the trigger reports, who is spared, lifetimes, camera shake and the screen pulse.

#include "Engine/world/OvLight.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CombatDispatch.h"
#include "game/race/CScreenEffects.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AreaExplosionTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        OvPhysics::SetTriggerHandler(&Forward);
        ResetScreenPulse();
        Camera().Shake(0, 0.0f);
    }
    void TearDown() override
    {
        OvPhysics::SetTriggerHandler(nullptr);
        ResetScreenPulse();
        CombatWorldFixture::TearDown();
    }
    static void Forward(OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status)
    {
        CombatDispatch::OnPhysicsTrigger(*static_cast<OvActor*>(trigger), *static_cast<OvActor*>(other), status);
    }
    static CGameCamera& Camera() { return CPlayGamePhase::Get().camera; }

    // One race frame of `dt`: the step and its reports, the explosion drain, the world update.
    void RaceFrame(float dt = kFrame)
    {
        OvTimer::Get().frameTimeF = dt;
        OvPhysics::BeginStep(dt);
        clock += dt;
        OvPhysics::EndStep(clock);
        DrainExplosionRequests();
        map->Update();
    }
    void RaceFrames(float seconds)
    {
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            RaceFrame();
    }
    // Keeps a craft where it was put: the test's crafts hover freely otherwise.
    static void Hold(CTuber* craft, const OvVector3& position)
    {
        craft->SetPosition(position);
        if (craft->physicHandle)
            craft->physicHandle->SetLinearVelocity({});
    }
};

// A craft halfway out is reached after one second and loses the amount per second from then on;
// the attacker at the centre is not spared, whatever the weapon.
TEST_F(AreaExplosionTest, NukeGrowsOverTwoSecondsAndDamagesWithinTheRadiusReached)
{
    CTuber* attacker = AddPlayer();
    CTuber* victim = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    for (const int32_t cause : {WeaponId::kNuclearWarhead, WeaponId::kNukeMine})
    {
        SCOPED_TRACE(cause);
        attacker->health = victim->health = 10000.0f;
        RequestNukeExplosion({}, attacker, 600.0f, 100.0f, cause);
        RaceFrame();
        const auto nukes = ActorsOfKind<CExplosionNuke>(ActorKind::kExplosion);
        ASSERT_EQ(nukes.size(), 1u);
        CExplosionNuke* nuke = nukes[0];
        float lastVictim = victim->health, lastAttacker = attacker->health;
        float firstSecondLoss = 0.0f, laterLoss = 0.0f;
        while (!ActorsOfKind(ActorKind::kExplosion).empty())
        {
            const float age = map->worldTime - nuke->creationTime;
            Hold(victim, {0.0f, 0.0f, 300.0f});
            RaceFrame();
            (age < 0.99f ? firstSecondLoss : laterLoss) += lastVictim - victim->health;
            lastVictim = victim->health;
        }
        EXPECT_FLOAT_EQ(firstSecondLoss, 0.0f);
        EXPECT_NEAR(laterLoss, 100.0f, 5.0f);
        EXPECT_LT(attacker->health, lastAttacker - 150.0f) << "inside from the start";
        EXPECT_EQ(victim->causeWeaponId, cause);
        EXPECT_EQ(attacker->lastAttacker, attacker);
    }
}

TEST_F(AreaExplosionTest, NukeScalesItsSphereAndRingsWithTheRadiusReached)
{
    CTuber* attacker = AddPlayer();
    RequestNukeExplosion({0.0f, 0.0f, 50.0f}, attacker, 600.0f, 0.0f, WeaponId::kNuclearWarhead);
    RaceFrame();
    auto* nuke = ActorsOfKind<CExplosionNuke>(ActorKind::kExplosion).at(0);
    RaceFrames(0.5f);
    const float r = nuke->CurrentRadius();
    EXPECT_NEAR(r, 150.0f, 12.0f);
    OvActor* core = nuke->Live(nuke->Core);
    OvActor* ring0 = nuke->Live(nuke->Rings[0]);
    OvActor* ring1 = nuke->Live(nuke->Rings[1]);
    ASSERT_TRUE(core && ring0 && ring1);
    // The update ran before this frame's growth was read: a frame's growth apart at most.
    EXPECT_NEAR(core->scale.x, r, 6.0f);
    EXPECT_NEAR(ring0->scale.x, 1.5f * r, 9.0f);
    EXPECT_NEAR(ring0->scale.z, 1.5f * r, 9.0f);
    EXPECT_NEAR(ring1->scale.y, 1.5f * r, 9.0f);
    auto* light = static_cast<OvLight*>(nuke->Live(nuke->Light));
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->range, r / 600.0f * 1000.0f, 12.0f);
    // Gone with the explosion: core, rings and light.
    RaceFrames(1.6f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
    EXPECT_EQ(ActorsOfKind(ActorKind::kLight).size(), 0u);
    int models = 0;
    for (const auto& entry : map->AllActors())
        models += entry.value->modelName == OvString("Weapons.Models.NukeExplosion") && !entry.value->dead;
    EXPECT_EQ(models, 0);
}

// The pulse reaches the player within four radii of the explosion when it is one second old.
TEST_F(AreaExplosionTest, NukePulseReachesThePlayerWithinFourRadii)
{
    CTuber* player = AddPlayer();
    CPlayGamePhase::Get().playerTuber = player;
    for (const auto& [distance, pulse] : {std::pair{2300.0f, true}, std::pair{2500.0f, false}})
    {
        ResetScreenPulse();
        RequestNukeExplosion({0.0f, distance, 0.0f}, player, 600.0f, 0.0f, WeaponId::kNuclearWarhead);
        RaceFrames(0.9f);
        EXPECT_EQ(GetScreenPulse().requested, 0) << distance;
        RaceFrames(0.2f);
        EXPECT_EQ(GetScreenPulse().requested, pulse ? ScreenPulse::kNuke : 0) << distance;
        RaceFrames(1.0f);
    }
}

// The player's camera shakes anywhere in the sphere, damaged or not yet.
TEST_F(AreaExplosionTest, NukeShakesThePlayerInsideTheSphereBeforeTheDamageReachesIt)
{
    CTuber* player = AddPlayer();
    player->SetLocalPlayer();
    CTuber* bomber = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    const float before = player->health;
    RequestNukeExplosion(bomber->GetWorldPosition(), bomber, 600.0f, 100.0f, WeaponId::kNuclearWarhead);
    RaceFrames(0.3f);
    EXPECT_EQ(Camera().shakeMode, 1);
    EXPECT_FLOAT_EQ(Camera().shakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(player->health, before);
}

// One report per frame whatever its length: a 0.05 s frame costs the amount times 0.05.
TEST_F(AreaExplosionTest, AFrameOfAnyLengthDamagesByItsTime)
{
    CTuber* owner = AddPlayer();
    CTuber* victim = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 10.0f});
    RequestSplashExplosion({}, owner, 30.0f, 100.0f, 1, WeaponId::kProximityMine);
    RaceFrame();  // placed; the next step finds the crafts inside
    RaceFrame();
    for (const float dt : {0.05f, 0.0125f, 0.1f})
    {
        const float before = victim->health;
        RaceFrame(dt);
        EXPECT_NEAR(before - victim->health, 100.0f * dt, 1e-3f) << dt;
    }
}

struct SplashCase
{
    const char* name;
    int32_t kind, cause;
    bool abilityRunning;
    bool holderHurt, otherHurt;
};

// Who a splash hurts: the ability's spares its holder and needs the ability running; a mine's
// owner is hurt like anybody else.
TEST_F(AreaExplosionTest, SplashSparesOnlyTheAbilityHolder)
{
    const SplashCase cases[] = {
        {"ability running", 2, WeaponId::kVaskEngine, true, false, true},
        {"ability ended", 2, WeaponId::kVaskEngine, false, false, false},
        {"proximity mine", 1, WeaponId::kProximityMine, false, true, true},
        {"other kind", 3, WeaponId::kHomingMine, false, true, true},
    };
    CTuber* holder = AddPlayer();
    CTuber* other = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 10.0f});
    for (const SplashCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        holder->health = other->health = 1000.0f;
        holder->vaskEngine = c.abilityRunning ? 1 : 0;
        RequestSplashExplosion({}, holder, 30.0f, 100.0f, c.kind, c.cause);
        for (int frame = 0; frame < 18; ++frame)
        {
            Hold(holder, {});
            Hold(other, {0.0f, 0.0f, 10.0f});
            RaceFrame();
        }
        EXPECT_EQ(holder->health < 1000.0f, c.holderHurt);
        EXPECT_EQ(other->health < 1000.0f, c.otherHurt);
        RaceFrames(1.2f);
        ASSERT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
    }
}

TEST_F(AreaExplosionTest, DeadAndInvulnerableCraftsTakeNothing)
{
    CTuber* owner = AddPlayer();
    CTuber* shielded = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 10.0f});
    CTuber* wreck = AddCraft(2, ParticipantAIEasy, 3, {0.0f, 0.0f, -10.0f});
    shielded->invulnerable = 1;
    wreck->tuberDead = 1;
    const float shieldedHealth = shielded->health, wreckHealth = wreck->health;
    RequestSplashExplosion({}, owner, 30.0f, 100.0f, 1, WeaponId::kProximityMine);
    RequestNukeExplosion({}, owner, 60.0f, 100.0f, WeaponId::kNukeMine);
    RaceFrames(2.1f);
    EXPECT_FLOAT_EQ(shielded->health, shieldedHealth);
    EXPECT_FLOAT_EQ(wreck->health, wreckHealth);
    EXPECT_LT(owner->health, 700.0f);
}

TEST_F(AreaExplosionTest, SplashLifetimesByKind)
{
    CTuber* owner = AddPlayer();
    struct Case
    {
        int32_t kind, cause;
        float lifeTime;
    } const cases[] = {{1, WeaponId::kHomingMine, 1.2f}, {2, WeaponId::kVaskEngine, 0.1f}, {4, WeaponId::kHomingMine, 1.0f}};
    for (const Case& c : cases)
    {
        RequestSplashExplosion({0.0f, 0.0f, 100.0f}, owner, 10.0f, 0.0f, c.kind, c.cause);
        RaceFrame();
        EXPECT_EQ(ActorsOfKind(ActorKind::kExplosion).size(), 1u) << c.kind;
        RaceFrames(c.lifeTime - 2.5f * kFrame);
        EXPECT_EQ(ActorsOfKind(ActorKind::kExplosion).size(), 1u) << c.kind;
        RaceFrames(3.0f * kFrame);
        EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty()) << c.kind;
    }
}

// The splash's own shake is gentler and needs a targetable player, unlike the nuke's.
TEST_F(AreaExplosionTest, SplashShakesOnlyATargetablePlayer)
{
    CTuber* player = AddPlayer();
    player->SetLocalPlayer();
    CTuber* owner = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 10.0f});
    for (const bool targetable : {true, false})
    {
        Camera().Shake(0, 0.0f);
        player->invulnerable = targetable ? 0 : 1;
        RequestSplashExplosion({}, owner, 30.0f, 1.0f, 1, WeaponId::kProximityMine);
        RaceFrames(0.1f);
        EXPECT_EQ(Camera().shakeMode, targetable ? 1 : 0) << targetable;
        if (targetable)
            EXPECT_FLOAT_EQ(Camera().shakeDuration, 0.1f);
        RaceFrames(1.3f);
    }
}

// The light shrinks over the splash's life and goes out on its last frame instead of dividing
// by the zero time left.
TEST_F(AreaExplosionTest, SplashLightShrinksAndGoesOutOnTheLastFrame)
{
    CTuber* owner = AddPlayer();
    RequestSplashExplosion({0.0f, 0.0f, 50.0f}, owner, 10.0f, 0.0f, 1, WeaponId::kHomingMine);
    RaceFrame();
    auto* splash = ActorsOfKind<CExplosionSplash>(ActorKind::kExplosion).at(0);
    auto* light = static_cast<OvLight*>(splash->Live(splash->Light));
    ASSERT_NE(light, nullptr);
    const float start = light->range;
    EXPECT_LE(start, 30.0f);
    RaceFrames(0.3f);
    EXPECT_LT(light->range, start);
    EXPECT_GE(light->range, 0.0f);
    splash->lifeTime = 0.0f;
    splash->Update();
    EXPECT_EQ(light->range, 0.0f);
    EXPECT_TRUE(std::isfinite(light->range));
}

// Without a model or particle template the damage still works from the trigger alone.
TEST_F(AreaExplosionTest, MissingVisualsLeaveTheDamage)
{
    CTuber* holder = AddPlayer();
    CTuber* other = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 10.0f});
    holder->vaskEngine = 1;
    const float before = other->health;
    RequestSplashExplosion({}, holder, 30.0f, 100.0f, 2, WeaponId::kVaskEngine);
    RaceFrame();
    auto* splash = ActorsOfKind<CExplosionSplash>(ActorKind::kExplosion).at(0);
    EXPECT_EQ(splash->Live(splash->Particles), nullptr);  // no template in the test package
    RaceFrames(0.2f);
    EXPECT_LT(other->health, before);
}

}  // namespace
