// The homing rockets: lock-on and straight flight, the swarmer's roll, the lights, and what each
// rocket's hit and sensing sphere do.

#include "Engine/foundation/OvConfig.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CHomingWeapons.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/CombatDispatch.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The ids the looping tests walk through; for each of them Fire expects the shot to leave a
// CHomingRocket among the projectiles.
constexpr int32_t kHomingIds[] = {WeaponId::kHomingMissile, WeaponId::kSwarmer, WeaponId::kSlowingRocket,
                                  WeaponId::kTranslocator};

// Tests fire through FireWeapon and then mostly call OnContact or OnTrigger by hand, so a reaction
// can be measured without waiting for a rocket to arrive. Only the tests that run frames depend on
// real flight or real physics reports.
class HomingTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        // The screen pulse is reached through free functions and does not belong to this fixture's
        // world, so it is reset before and after each test to keep one test's pulse out of the
        // next.
        ResetScreenPulse();
        owner = AddPlayer();
        // The muzzle sits 6 units ahead of the craft. Later numbers lean on this, such as the z >
        // 6 check for a rocket that has moved and the crate placed level with the muzzle at z = 6.
        owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    }
    void TearDown() override
    {
        // Templates are stored statically in CWeaponAssets, so those set by one test would still
        // be there for the next, including the test that needs them missing.
        CWeaponAssets::Clear();
        ResetScreenPulse();
        CombatWorldFixture::TearDown();
    }

    // The rocket the owner's shot of `id` made (the newest projectile).
    CHomingRocket* Fire(int32_t id, uint32_t extra = 0)
    {
        // Taking the last projectile as the new one relies on ActorsOfKind listing actors in the
        // order they were made. The result is null when the world holds no such projectile.
        FireWeapon(owner, id, extra);
        auto shots = ActorsOfKind<CHomingRocket>(ActorKind::kProjectile);
        return shots.empty() ? nullptr : shots.back();
    }
    // An enemy craft with the owner's lock on it at `progress`.
    CTuber* LockedEnemy(const OvVector3& position, float progress)
    {
        // The lock is written straight into the owner instead of being built up over frames. At
        // 1.0 the rocket takes the target; at 0.99 it does not.
        CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, position);
        owner->lockTarget = enemy;
        owner->lockProgress = progress;
        return enemy;
    }
    // The tolerance applies to each component, not to the distance, so with 0.1 two points may lie
    // up to about 0.17 apart and still pass.
    static void ExpectNear(const OvVector3& actual, const OvVector3& expected, float tolerance, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }
    // No frame runs between the two readings unless `act` runs one, so only what the call does at
    // once is counted. The body must already have its physicHandle.
    static OvVector3 VelocityChange(OvActor& body, const std::function<void()>& act)
    {
        const OvVector3 before = body.physicHandle->GetLinearVelocity();
        act();
        return body.physicHandle->GetLinearVelocity() - before;
    }

    CTuber* owner = nullptr;
};

TEST_F(HomingTest, ALockStillBuildingLeavesEveryRocketFlyingStraightAlongTheNose)
{
    // The craft stands 4 units off to the side, so any homing would show up as sideways velocity
    // in the comparison with the nose direction.
    CTuber* enemy = LockedEnemy({4.0f, 0.0f, 200.0f}, 0.99f);
    for (int32_t id : kHomingIds)
    {
        const OvVector3 nose = owner->ForwardAxis();
        CHomingRocket* rocket = Fire(id);
        ASSERT_NE(rocket, nullptr) << id;
        EXPECT_EQ(rocket->LockedTarget, nullptr) << id;
        const float speed = gWeaponDescriptions.Records[id].Speed;
        Frames(0.1f);
        ExpectNear(rocket->Velocity, nose * speed, 1e-3f, WeaponId::Name(id));
        // A rocket without a target must not announce itself to the craft it happens to fly
        // towards.
        EXPECT_TRUE(enemy->incomingWeapons.IsEmpty());
    }
}

TEST_F(HomingTest, AFullLockTurnsTheMissileOntoACrossingCraftUntilTheCraftDies)
{
    CTuber* enemy = LockedEnemy({6.0f, 0.0f, 150.0f}, 1.0f);
    CHomingRocket* missile = Fire(WeaponId::kHomingMissile);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->LockedTarget, enemy);
    EXPECT_FLOAT_EQ(missile->lifeTime, 20.0f);
    Frames(0.1f);
    // Fully aimed from a muzzle at (0, 0, 6), the sideways share would be about 250 x 6 / 144, or
    // 10.4. A bound of 1 proves that the turn has begun without fixing how fast it goes.
    EXPECT_GT(missile->Velocity.x, 1.0f);  // curving toward the craft
    // Homing changes the direction of flight while the speed stays close to 250.
    EXPECT_NEAR(OvLength(missile->Velocity), 250.0f, 5.0f);

    enemy->tuberDead = 1;
    // The flag is set by hand, so the missile needs one update to notice the death and let go. The
    // velocity to compare with is read only after that, since the missile may still have turned
    // before.
    Frame();
    EXPECT_EQ(missile->LockedTarget, nullptr);
    EXPECT_FALSE(missile->Dead);
    const OvVector3 released = missile->Velocity;
    Frames(0.05f);
    ExpectNear(missile->Velocity, released, 1e-3f, "flies on straight");
}

TEST_F(HomingTest, SwarmersOfAVolleyRollInAlternatingSenses)
{
    FireWeapon(owner, WeaponId::kSwarmer, 0);
    // One shot starts the volley and UpdateBeforePath releases the rest over time. The 5 second
    // limit turns a volley that never empties into a failed count instead of an endless loop.
    for (float elapsed = 0.0f; owner->swarmerVolley > 0 && elapsed < 5.0f; elapsed += kFrame)
        CTuberWeapons::UpdateBeforePath(*owner);
    const auto missiles = ActorsOfKind<CWeaponSwarmer>(ActorKind::kProjectile);
    ASSERT_EQ(missiles.size(), 4u);
    for (CWeaponSwarmer* missile : missiles)
    {
        // Indices 0 and 2 spin at +50 about z, 1 and 3 at -50.
        const float sense = missile->VolleyIndex % 2 == 0 ? 1.0f : -1.0f;
        ExpectNear(missile->physicModel.angularVelocity, {0.0f, 0.0f, 50.0f * sense}, 1e-3f, "launch spin");
        // The first check reads the spin given to the physics model at launch; the update must
        // then keep the same spin on the actor itself.
        missile->Update();
        ExpectNear(missile->angularVelocity, {0.0f, 0.0f, 50.0f * sense}, 1e-3f, "spin about the flight");
    }
}

// The light each rocket carries for both settings of the weapon lights; templates of range 77.
TEST_F(HomingTest, LightRangesFollowTheWeaponLightsSetting)
{
    for (const char* name : {"Assets.Weapons.HomingMissile", "Assets.Weapons.Swarmer"})
    {
        auto* light = new OvLight;
        light->range = 77.0f;
        CWeaponAssets::SetLightTemplate(name, light);
    }
    struct Case
    {
        bool enabled;
        int32_t id;
        float range;  // below 0: no light
    };
    // With the setting on, the two missiles carry a light of range 0 and the other two one of 30.
    // With it off, the missiles keep the template's 77 and the others have no light at all.
    const Case cases[] = {
        {true, WeaponId::kHomingMissile, 0.0f}, {true, WeaponId::kSwarmer, 0.0f},
        {true, WeaponId::kSlowingRocket, 30.0f}, {true, WeaponId::kTranslocator, 30.0f},
        {false, WeaponId::kHomingMissile, 77.0f}, {false, WeaponId::kSwarmer, 77.0f},
        {false, WeaponId::kSlowingRocket, -1.0f}, {false, WeaponId::kTranslocator, -1.0f},
    };
    for (const Case& c : cases)
    {
        *OvConfig::GetBool(OvString("Weapons.Light.Enabled"), true) = c.enabled ? 1 : 0;
        CHomingRocket* rocket = Fire(c.id, 1);
        ASSERT_NE(rocket, nullptr);
        if (c.range < 0.0f)
        {
            EXPECT_EQ(rocket->Light, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(rocket->Light, nullptr) << c.id << " enabled " << c.enabled;
        EXPECT_FLOAT_EQ(rocket->Light->range, c.range) << c.id << " enabled " << c.enabled;
        EXPECT_EQ(rocket->Light->parent, rocket);
    }
}

// Missing templates: every rocket still flies with what it has and still hits.
TEST_F(HomingTest, MissingTemplatesLeaveTheRocketsFlyingAndHitting)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    // Only the homing missile gets a particle template, so it alone may have Particles below,
    // while both missiles must have a Trail without any template being set for it.
    CWeaponAssets::SetParticleTemplate("Assets.Weapons.HomingMissile1", new OvNewParticleSystem);
    for (int32_t id : kHomingIds)
    {
        ClearExplosionRequests();
        CHomingRocket* rocket = Fire(id, 1);
        ASSERT_NE(rocket, nullptr) << id;
        EXPECT_EQ(rocket->Particles != nullptr, id == WeaponId::kHomingMissile) << id;
        EXPECT_EQ(rocket->Trail != nullptr, id == WeaponId::kHomingMissile || id == WeaponId::kSwarmer) << id;
        // At about 250 units a second this moves the homing missile some 12 units, far short of
        // the craft at 300, so the hit comes from the OnContact call below.
        Frames(0.05f);
        EXPECT_GT(rocket->GetWorldPosition().z, 6.0f) << id;
        rocket->OnContact(*enemy);
        EXPECT_TRUE(rocket->Dead) << id;
        // At least one, not exactly one, because the translocator queues two requests when it hits
        // a craft.
        EXPECT_GE(QueuedExplosionCount(), 1) << id;
        Frame();
    }
}

// The common start of a hit and the missiles' reactions: a craft is the target, a loose body is
// pushed along the flight, the request sits one unit behind the nose.
TEST_F(HomingTest, MissilesTargetCraftsAndPushLooseBodies)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    auto* crate = new CrateActor({0.0f, 0.0f, 100.0f}, 24);
    map->AddActor(crate);
    // The crate goes through a frame before VelocityChange reads its physicHandle.
    Frame();
    for (const auto& [id, push] : {std::pair{WeaponId::kHomingMissile, 300.0f}, std::pair{WeaponId::kSwarmer, 200.0f}})
    {
        ClearExplosionRequests();
        CHomingRocket* rocket = Fire(id, 1);
        // The rocket starts right at its owner's muzzle, so touching the owner must not use it up.
        rocket->OnContact(*owner);
        EXPECT_FALSE(rocket->Dead) << id;
        const OvVector3 nose = rocket->GetWorldPosition();
        const OvVector3 change = VelocityChange(*crate, [&] { rocket->OnContact(*crate); });
        ExpectNear(change, {0.0f, 0.0f, push}, 0.1f, WeaponId::Name(id));
        ASSERT_EQ(QueuedExplosionCount(), 1);
        EXPECT_EQ(QueuedExplosion(0).Target, nullptr);
        EXPECT_EQ(QueuedExplosion(0).LocalizedType, 1);
        ExpectNear(QueuedExplosion(0).Position, nose - OvVector3{0.0f, 0.0f, 1.0f}, 1e-3f, "one unit behind");
        // A dead rocket ignores further contacts, so one rocket gives one explosion even if it
        // touches several bodies in the same step.
        rocket->OnContact(*enemy);  // dead already
        EXPECT_EQ(QueuedExplosionCount(), 1);

        ClearExplosionRequests();
        CHomingRocket* second = Fire(id, 1);
        // No frame runs between this reading and the check, so the result covers the contact alone
        // and not what handling the queued explosion may do later.
        const OvVector3 enemyBefore = enemy->physicHandle->GetLinearVelocity();
        second->OnContact(*enemy);
        ASSERT_EQ(QueuedExplosionCount(), 1);
        EXPECT_EQ(QueuedExplosion(0).Target, enemy);
        EXPECT_EQ(QueuedExplosion(0).CauseId, id);
        ExpectNear(enemy->physicHandle->GetLinearVelocity(), enemyBefore, 1e-3f, "crafts are not pushed here");
        Frame();
    }
}

// Hits are made by hand and the craft's weapon timers are stepped without world frames, so time
// passes for the disabling but not for rockets or queued explosions.
class SlowingRocketTest : public HomingTest
{
protected:
    // A rocket hit on `craft` flying at 40 along z.
    void HitAt40(CTuber& craft)
    {
        craft.physicHandle->SetLinearVelocity({0.0f, 0.0f, 40.0f});
        Fire(WeaponId::kSlowingRocket)->OnContact(craft);
    }
    static void RunTimers(CTuber& craft, float seconds)
    {
        // Rounding to the nearest step keeps a quotient that lands just under a whole number from
        // losing a frame.
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            CTuberWeapons::UpdateBeforePath(craft);
    }
};

TEST_F(SlowingRocketTest, AnInvulnerableCraftIsNamedButNeitherSlowedNorDisabled)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    enemy->invulnerable = 1;
    HitAt40(*enemy);
    EXPECT_NEAR(enemy->physicHandle->GetLinearVelocity().z, 40.0f, 1e-3f);
    EXPECT_FALSE(enemy->weaponsDisabled);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    // The request still carries the craft as its target; the invulnerability only holds back the
    // slowing and the disabling done at contact.
    EXPECT_EQ(QueuedExplosion(0).Target, enemy);
    EXPECT_EQ(QueuedExplosion(0).LocalizedType, 6);
}

TEST_F(SlowingRocketTest, ThePlayerIsSlowedAndDisabledAndPulsedOnlyWhenNoPulseRuns)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    enemy->SetLocalPlayer();
    for (const bool pulseRunning : {false, true})
    {
        ResetScreenPulse();
        if (pulseRunning)
            GetScreenPulse().current = ScreenPulse::kPickup;
        // The first pass leaves the weapons disabled. Without this reset the second pass would
        // find them disabled whether or not its own hit worked.
        CTuberWeapons::SetWeaponsDisabled(*enemy, false);
        HitAt40(*enemy);
        // The hit leaves three tenths of the speed: 40 x 0.3 = 12. HitAt40 sets 40 again on each
        // pass, so the slowing does not pile up to 3.6.
        EXPECT_NEAR(enemy->linearVelocity.z, 12.0f, 1e-3f) << pulseRunning;
        EXPECT_TRUE(enemy->weaponsDisabled) << pulseRunning;
        // A pulse already running is not replaced: the request stays 0.
        EXPECT_EQ(GetScreenPulse().requested, pulseRunning ? 0 : ScreenPulse::kSlowingRocket);
        Frame();
    }
}

TEST_F(SlowingRocketTest, WeaponsComeBackTheDisableLengthAfterTheLastHit)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 300.0f});
    HitAt40(*enemy);
    RunTimers(*enemy, 2.0f);
    HitAt40(*enemy);  // restarts the three seconds
    RunTimers(*enemy, 2.5f);
    // This is 4.5 seconds after the first hit but only 2.5 after the second, so the weapons would
    // be back already had the second hit not restarted the time. The next 0.6 brings it to 3.1.
    EXPECT_TRUE(enemy->weaponsDisabled);
    RunTimers(*enemy, 0.6f);
    EXPECT_FALSE(enemy->weaponsDisabled);
}

TEST_F(SlowingRocketTest, ALooseBodyHitGetsAHundredAlongTheFlight)
{
    auto* crate = new CrateActor({0.0f, 0.0f, 100.0f}, 24);
    map->AddActor(crate);
    Frame();
    CHomingRocket* rocket = Fire(WeaponId::kSlowingRocket);
    const OvVector3 change = VelocityChange(*crate, [&] { rocket->OnContact(*crate); });
    ExpectNear(change, {0.0f, 0.0f, 100.0f}, 0.1f, "forward x 100");
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, nullptr);
}

TEST_F(HomingTest, TheTranslocatorSwapsTheCraftsAndDamagesTheVictimTwice)
{
    // The owner is turned as well as moved, so a swap that carried over only the positions would
    // fail the row checks.
    owner->SetLocalMatrix(OvMatrixRotationY(0.5f) * OvMatrixTranslation(-3.0f, 0.0f, 10.0f));
    CTuber* victim = AddCraft(1, ParticipantAIEasy, 2, {2.0f, 1.0f, 200.0f});
    Frame();
    // Both places, and the owner's position for the second explosion, must be copied before the
    // contact, because OnContact moves both crafts.
    const OvMatrix ownerPlace = owner->GetLocalMatrix();
    const OvMatrix victimPlace = victim->GetLocalMatrix();
    CHomingRocket* rocket = Fire(WeaponId::kTranslocator);
    const OvVector3 rocketAt = rocket->GetWorldPosition();
    const OvVector3 ownerAt = owner->GetWorldPosition();
    rocket->OnContact(*victim);
    ASSERT_EQ(QueuedExplosionCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(QueuedExplosion(i).LocalizedType, 4);
        EXPECT_EQ(QueuedExplosion(i).Target, victim);
        EXPECT_EQ(QueuedExplosion(i).Attacker, owner);
    }
    ExpectNear(QueuedExplosion(0).Position, rocketAt, 1e-3f, "at the translocator");
    ExpectNear(QueuedExplosion(1).Position, ownerAt, 1e-3f, "at the owner");
    // The four rows hold the three axes and the position, so heading and place are both compared.
    for (int32_t row = 0; row < 4; ++row)
    {
        ExpectNear(victim->GetLocalMatrix().Row(row), ownerPlace.Row(row), 1e-4f, "victim takes the owner's place");
        ExpectNear(owner->GetLocalMatrix().Row(row), victimPlace.Row(row), 1e-4f, "owner takes the victim's place");
    }

    ClearExplosionRequests();
    auto* wall = new WallActor(300.0f);
    map->AddActor(wall);
    // A wall cannot trade places, so the hit queues a single request with no target.
    Fire(WeaponId::kTranslocator)->OnContact(*wall);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, nullptr);
    EXPECT_EQ(QueuedExplosion(0).LocalizedType, 4);
}

// The sensing spheres: the slowing rocket draws loose bodies in, the translocator pushes them out;
// crafts stay where they are, and a body on the very spot gets nothing (no NaN).
TEST_F(HomingTest, SpheresPullOrPushLooseBodiesButNeverCrafts)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {5.0f, 0.0f, 20.0f});
    // With the rocket at (0, 0, 6) the axis to the crate is (1, 0, 0), so the slowing rocket
    // changes its velocity by (-150, 0, 0) and the translocator by (25, 0, 0).
    auto* crate = new CrateActor({5.0f, 0.0f, 6.0f}, 24);
    map->AddActor(crate);
    Frame();
    struct Case
    {
        int32_t id;
        float strength;  // along the rocket-to-body axis
        uint16_t flags;
        float radius;
    };
    for (const Case& c : {Case{WeaponId::kSlowingRocket, -150.0f, 2, 30.0f}, Case{WeaponId::kTranslocator, 25.0f, 7, 50.0f}})
    {
        CHomingRocket* rocket = Fire(c.id);
        ASSERT_NE(rocket->Trigger, nullptr);
        EXPECT_EQ(rocket->Trigger->physicModel.triggerFlags, c.flags);
        EXPECT_EQ(rocket->Trigger->physicModel.group, 8);
        EXPECT_FLOAT_EQ(rocket->Trigger->physicModel.size[0], c.radius);
        // The axis has length one, so the kick has the same strength at any distance. It is worked
        // out afresh for each case, so drift of the crate between the cases does no harm.
        const OvVector3 axis = OvNormalize(crate->GetWorldPosition() - rocket->GetWorldPosition());
        const OvVector3 change = VelocityChange(*crate, [&] { rocket->OnTrigger(*crate, *rocket->Trigger); });
        ExpectNear(change, axis * c.strength, 0.05f, WeaponId::Name(c.id));
        const OvVector3 craftChange = VelocityChange(*enemy, [&] { rocket->OnTrigger(*enemy, *rocket->Trigger); });
        ExpectNear(craftChange, {}, 1e-4f, "crafts unmoved");

        // The difference of the two positions is now a zero vector, which has no direction to
        // normalise.
        crate->SetPosition(rocket->GetWorldPosition());
        const OvVector3 onSpot = VelocityChange(*crate, [&] { rocket->OnTrigger(*crate, *rocket->Trigger); });
        EXPECT_FALSE(std::isnan(onSpot.x) || std::isnan(onSpot.y) || std::isnan(onSpot.z));
        ExpectNear(onSpot, {}, 1e-4f, "on the very spot");
        crate->SetPosition(5.0f, 0.0f, 6.0f);
        rocket->Kill();
        Frame();
    }
}

// Through the physics: the slowing rocket's sphere reports a crate only as it leaves, so the
// crate it passes gets one pull; the translocator's reports come while inside, push after push.
TEST_F(HomingTest, ARocketPassingACrateKicksItOnceOrPushesItWhileInside)
{
    CombatDispatch::SetupCollisionGroups();
    // Physics owners that are not both actors are skipped. The handler is static and would outlast
    // this test, which is why it is taken off again at the end.
    OvPhysics::SetTriggerHandler([](OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status) {
        auto* a = dynamic_cast<OvActor*>(trigger);
        auto* b = dynamic_cast<OvActor*>(other);
        if (a && b)
            CombatDispatch::OnPhysicsTrigger(*a, *b, status);
    });
    struct Case
    {
        int32_t id;
        float firstKick;   // the size of the first velocity change
        bool kickedAgain;  // in the three frames after it
    };
    for (const Case& c : {Case{WeaponId::kSlowingRocket, 150.0f, false}, Case{WeaponId::kTranslocator, 25.0f, true}})
    {
        auto* crate = new CrateActor({3.0f, 0.0f, 60.0f}, 24);
        // The crate starts awake and stands 3 units beside the flight path, so the rocket's sphere
        // sweeps over it on the way past.
        crate->physicModel.startAsleep = 0;
        map->AddActor(crate);
        Frame();
        Fire(c.id);
        OvVector3 last = crate->physicHandle->GetLinearVelocity();
        OvVector3 firstKick;
        // -1 means no kick yet. The frame of the first kick sets 0 and the next three count up to
        // 3, which ends the loop; if no kick comes, it stops after 60 frames.
        int32_t framesAfter = -1, laterKicks = 0;
        for (int32_t frame = 0; frame < 60 && framesAfter < 3; ++frame)
        {
            Frame();
            const OvVector3 now = crate->physicHandle->GetLinearVelocity();
            // The limit of 5 lies well under the weaker kick of 25, while small changes from
            // ordinary motion are ignored.
            const bool kicked = OvLength(now - last) > 5.0f;
            // Later frames are handled before the search for the first kick, so that kick is never
            // counted among laterKicks.
            if (framesAfter >= 0)
            {
                ++framesAfter;
                laterKicks += kicked ? 1 : 0;
            }
            else if (kicked)
            {
                firstKick = now - last;
                framesAfter = 0;
            }
            // Updated every frame, so each kick is measured by itself and not added to the earlier
            // ones.
            last = now;
        }
        EXPECT_NEAR(OvLength(firstKick), c.firstKick, c.firstKick * 0.1f) << WeaponId::Name(c.id);
        // The pull comes as the rocket leaves, ahead of the crate; the push as it enters, behind.
        EXPECT_GT(firstKick.z, 0.0f) << WeaponId::Name(c.id);
        EXPECT_EQ(laterKicks > 0, c.kickedAgain) << WeaponId::Name(c.id);
        crate->Kill();
        Frames(0.5f);
    }
    OvPhysics::SetTriggerHandler(nullptr);
}

TEST_F(HomingTest, TheTriggersFollowTheirRocket)
{
    CHomingRocket* rocket = Fire(WeaponId::kSlowingRocket);
    Frames(0.1f);
    Frame();
    // The 5 units leave room for the sphere to trail the moving rocket a little.
    ExpectNear(rocket->Trigger->GetWorldPosition(), rocket->GetWorldPosition(), 5.0f, "sphere with the rocket");
    // Closeness alone would also hold if both had stayed at the muzzle, so the sphere must be seen
    // to have travelled.
    EXPECT_GT(rocket->Trigger->GetWorldPosition().z, 20.0f);
}

}  // namespace
