// The weapon factory and the weapon base: the class each shot makes, where it leaves, locks,
// mine lists, the owner's immunity to its own shots, aiming and homing.

#include "game/combat/CWeapon.h"
#include "game/combat/CHomingWeapons.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/CombatDispatch.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

namespace {

// Tests fire through FireWeapon and then ask the map what appeared, since the shot itself hands
// nothing back to them. NewWeapons separates one shot's weapons from those still in flight by
// remembering the highest weapon id already reported.
class WeaponFactoryTest : public CombatWorldFixture
{
protected:
    // The weapons of the map (projectiles and mines) made since the last call, in creation order.
    std::vector<CWeapon*> NewWeapons()
    {
        // This relies on actor ids growing with creation. With lastSeenId at 5 and weapons 3, 6
        // and 7 on the map, it returns 6 and 7 and moves the mark to 7, so a second call returns
        // nothing.
        std::vector<CWeapon*> made;
        for (const auto& entry : map->AllActors())
            if (auto* weapon = dynamic_cast<CWeapon*>(entry.value); weapon && entry.value->id > lastSeenId)
                made.push_back(weapon);
        // The map's own iteration order is not relied on; sorting by id is what lets a test treat
        // the first element as the first weapon made.
        std::sort(made.begin(), made.end(), [](const CWeapon* a, const CWeapon* b) { return a->id < b->id; });
        for (CWeapon* weapon : made)
            lastSeenId = std::max(lastSeenId, weapon->id);
        return made;
    }
    int32_t lastSeenId = 0;
};

TEST_F(WeaponFactoryTest, EachIdMakesItsPooledClass)
{
    CTuber* craft = AddPlayer();
    // The result is dropped on purpose: the call only moves the mark past weapons that already
    // exist.
    NewWeapons();
    const struct
    {
        int32_t id;
        // Passed to FireWeapon as its third argument. For weapon 4 it decides the class: 0 makes a
        // CWeaponPreBolt, 1 the CWeaponQuantumBolt.
        uint32_t extra;
        std::type_index type;
        // Weapons made by a single shot: two for the DoubleBolt, one for the others.
        size_t count;
        // Weapon 9 and the PreBolt are plain actors, so a search by projectile or mine kind does
        // not find them.
        int32_t kind;
    } cases[] = {
        {1, 0, typeid(CWeaponPlasmaBolt), 1, ActorKind::kProjectile},
        {2, 0, typeid(CWeaponDoubleBolt), 2, ActorKind::kProjectile},
        {3, 0, typeid(CWeaponHomingMissile), 1, ActorKind::kProjectile},
        {4, 0, typeid(CWeaponPreBolt), 1, ActorKind::kPlain},
        {4, 1, typeid(CWeaponQuantumBolt), 1, ActorKind::kProjectile},
        {5, 2, typeid(CWeaponSwarmer), 1, ActorKind::kProjectile},
        {6, 0, typeid(CWeaponSlowingRocket), 1, ActorKind::kProjectile},
        {7, 0, typeid(CWeaponTranslocator), 1, ActorKind::kProjectile},
        {8, 0, typeid(CWeaponMiniGun), 1, ActorKind::kProjectile},
        {9, 0, typeid(CWeaponFrontFieldGenerator), 1, ActorKind::kPlain},
        {10, 0, typeid(CWeaponNuclearWarhead), 1, ActorKind::kProjectile},
        {11, 0, typeid(CWeaponContactMine), 1, ActorKind::kMine},
        {12, 0, typeid(CWeaponSingularityMine), 1, ActorKind::kMine},
        {13, 0, typeid(CWeaponHomingMine), 1, ActorKind::kMine},
        {14, 0, typeid(CWeaponProximityMine), 1, ActorKind::kMine},
        {15, 0, typeid(CWeaponForceFieldMine), 1, ActorKind::kMine},
        {16, 0, typeid(CWeaponMotionMine), 1, ActorKind::kMine},
        {17, 0, typeid(CWeaponStealthMine), 1, ActorKind::kMine},
        {18, 0, typeid(CWeaponNukeMine), 1, ActorKind::kMine},
        {19, 0, typeid(CWeaponElectricMine), 1, ActorKind::kMine},
        {20, 0, typeid(CWeaponEMPMine), 1, ActorKind::kMine},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " extra " << c.extra);
        FireWeapon(craft, c.id, c.extra);
        const std::vector<CWeapon*> made = NewWeapons();
        ASSERT_EQ(made.size(), c.count);
        for (CWeapon* weapon : made)
        {
            // Dereferencing the pointer yields the dynamic type, and the match is exact: a class
            // derived from the expected one would fail.
            EXPECT_EQ(std::type_index(typeid(*weapon)), c.type);
            EXPECT_EQ(weapon->Id, c.id);
            EXPECT_EQ(weapon->Owner, craft);
            // Compares addresses: the weapon must point at the shared record of its id, not at a
            // copy.
            EXPECT_EQ(weapon->Description, &gWeaponDescriptions.Records[c.id]);
            EXPECT_EQ(weapon->kind, c.kind);
        }
    }
    // The DoubleBolt's pair leaves the right side first.
    FireWeapon(craft, WeaponId::kDoubleBolt, 0);
    const std::vector<CWeapon*> pair = NewWeapons();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(static_cast<CWeaponDoubleBolt*>(pair[0])->Front);
    EXPECT_FALSE(static_cast<CWeaponDoubleBolt*>(pair[1])->Front);

    // Ids on both sides of the weapon range, and a shot without a craft, must make nothing and
    // must not crash.
    for (int32_t id : {-1, 0, 21, 22, 23})
        FireWeapon(craft, id, 0);
    FireWeapon(nullptr, 1, 0);
    EXPECT_TRUE(NewWeapons().empty());
}

TEST_F(WeaponFactoryTest, ShotsLeaveTheMuzzleAlongTheNoseAndMinigunBarrelsAlternate)
{
    CTuber* craft = AddPlayer();
    craft->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 4.0f);
    NewWeapons();
    FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
    const std::vector<CWeapon*> bolt = NewWeapons();
    ASSERT_EQ(bolt.size(), 1u);
    // Read before any frame runs, because at 400 units per second the bolt would leave the muzzle
    // within the first one.
    const OvVector3 position = bolt[0]->GetWorldPosition();
    EXPECT_NEAR(position.z, 4.0f, 1e-4f);
    EXPECT_NEAR(position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(bolt[0]->Velocity.z, 400.0f, 1e-3f);
    EXPECT_EQ(CWeaponPlasmaBolt::PoolEnabled(), true);

    // Three rounds are the fewest that show alternation: the second must differ from the first and
    // the third must match it again.
    uint8_t barrels[3] = {};
    for (uint8_t& barrel : barrels)
    {
        FireWeapon(craft, WeaponId::kMinigun, 0);
        const std::vector<CWeapon*> round = NewWeapons();
        ASSERT_EQ(round.size(), 1u);
        barrel = static_cast<CWeaponMiniGun*>(round[0])->Barrel;
    }
    EXPECT_NE(barrels[0], barrels[1]);
    EXPECT_EQ(barrels[0], barrels[2]);
    // Each round flashed the muzzles; the flash fades with the craft's updates.
    EXPECT_FLOAT_EQ(craft->minigunFlashTimer, 0.3f);
    EXPECT_FLOAT_EQ(craft->minigunFlashLightTimer, 0.1f);
    // The updates are called directly, without running frames. Twelve of them must use up the 0.1
    // s light but not the 0.3 s flash, so both checks depend on the length of the update step.
    for (int n = 0; n < 12; ++n)
        CTuberWeapons::UpdateBeforePath(*craft);
    EXPECT_GT(craft->minigunFlashTimer, 0.0f);
    EXPECT_LE(craft->minigunFlashLightTimer, 0.0f);
}

TEST_F(WeaponFactoryTest, HomingWeaponsTakeOnlyACompletedLock)
{
    CTuber* craft = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 100.0f});
    craft->lockTarget = target;
    // Just short of complete: the missile is still fired, but it carries no target and the target
    // is not warned.
    craft->lockProgress = 0.99f;
    NewWeapons();
    FireWeapon(craft, WeaponId::kHomingMissile, 0);
    std::vector<CWeapon*> missile = NewWeapons();
    ASSERT_EQ(missile.size(), 1u);
    EXPECT_EQ(missile[0]->LockedTarget, nullptr);
    EXPECT_EQ(target->incomingWeapons.Count(), 0);

    craft->lockProgress = 1.0f;
    FireWeapon(craft, WeaponId::kHomingMissile, 0);
    missile = NewWeapons();
    ASSERT_EQ(missile.size(), 1u);
    EXPECT_EQ(missile[0]->LockedTarget, target);
    // The count is 1 and not 2 because the first missile, still in flight, never registered with
    // the target. Registration happens with the shot, before any frame.
    ASSERT_EQ(target->incomingWeapons.Count(), 1);
    // The list is filled at once, but the nearest weapon is only checked after a frame has run.
    Frame();
    EXPECT_EQ(target->nearestIncomingWeapon, missile[0]);

    // Gone: the target's list and its warning forget it.
    missile[0]->Kill();
    // The lists are checked a frame after Kill; nothing is promised about them between the two
    // calls.
    Frame();
    EXPECT_EQ(target->incomingWeapons.Count(), 0);
    EXPECT_EQ(target->nearestIncomingWeapon, nullptr);
}

TEST_F(WeaponFactoryTest, AMineStaysOnItsOwnersListUntilItGoes)
{
    CTuber* craft = AddPlayer();
    // Mines leave from the back muzzle, so this one must appear at z = -4, behind a craft facing
    // +z.
    craft->backMuzzle = OvMatrixTranslation(0.0f, 0.0f, -4.0f);
    NewWeapons();
    FireWeapon(craft, WeaponId::kContactMine, 0);
    const std::vector<CWeapon*> mine = NewWeapons();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_NEAR(mine[0]->GetWorldPosition().z, -4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(mine[0]->lifeTime, CWeapon::kMineLifeTime);
    ASSERT_EQ(craft->mines.Count(), 1);
    EXPECT_EQ(craft->mines.Front(), mine[0]);
    // An ordinary frame must not drop a living mine from the list; only its end may.
    Frame();
    EXPECT_EQ(craft->mines.Count(), 1);
    mine[0]->Kill();
    Frame();
    EXPECT_EQ(craft->mines.Count(), 0);
}

// A craft that goes takes its mines with it and shakes off the weapons locked on it.
TEST_F(WeaponFactoryTest, ACraftThatGoesLeavesNoWeaponPointingAtIt)
{
    CTuber* craft = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 100.0f});
    FireWeapon(target, WeaponId::kContactMine, 0);
    craft->lockTarget = target;
    craft->lockProgress = 1.0f;
    FireWeapon(craft, WeaponId::kHomingMissile, 0);
    // Collected before the target fires its own bolt, so exactly one projectile is expected here.
    const auto missiles = ActorsOfKind<CWeapon>(ActorKind::kProjectile);
    ASSERT_EQ(missiles.size(), 1u);
    ASSERT_EQ(missiles[0]->LockedTarget, target);
    ASSERT_EQ(ActorsOfKind(ActorKind::kMine).size(), 1u);
    // Its own shots: a bolt in flight and the front field on its nose.
    FireWeapon(target, WeaponId::kPlasmaBolt, 0);
    FireWeapon(target, WeaponId::kFFG, 0);
    CWeapon* bolt = nullptr;
    // Two projectiles are in flight now, and the owner tells the target's bolt from the missile
    // aimed at it.
    for (CWeapon* weapon : ActorsOfKind<CWeapon>(ActorKind::kProjectile))
        if (weapon->Owner == target)
            bolt = weapon;
    ASSERT_NE(bolt, nullptr);
    craft->lockTarget = nullptr;  // the race's lock-on would have let go too
    target->Kill();
    Frame();
    // Weapons in flight outlive the craft and only lose their pointer to it: the missile its
    // LockedTarget, the bolt its Owner. Mines and the front field are removed along with the
    // craft.
    EXPECT_EQ(missiles[0]->LockedTarget, nullptr);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kMine).empty());
    EXPECT_EQ(bolt->Owner, nullptr);
    // The front field is a plain actor, so the whole map is searched by class instead of by kind.
    for (const auto& entry : map->AllActors())
        EXPECT_EQ(dynamic_cast<CWeaponFrontFieldGenerator*>(entry.value), nullptr);
    // Running on shows that a missile without a target and a bolt without an owner can still be
    // updated.
    Frames(0.2f);  // the missile and the bolt fly on
}

// A bolt hits a rival ahead; one flying back through its own craft passes it and hits the tube wall.
TEST_F(WeaponFactoryTest, ProjectilesHitRivalsAndTheLevelButNeverTheirOwnCraft)
{
    OvPhysics::ResetGroupFlags();
    CombatDispatch::SetupCollisionGroups();
    CPlayGamePhase& race = CPlayGamePhase::Get();
    CTuber* craft = AddPlayer();
    // What a projectile touched, noted when it happens: the bolt is gone afterwards.
    bool hitOwner = false, hitLevel = false;
    // Notes the contact and then forwards it to the usual dispatch, without which no explosion
    // request would be queued. The flags are only ever set, so a touch in any frame is kept. A
    // plain actor counts as the level here, since this test fires nothing of that kind.
    race.hooks.physicsContact = [&](OvActor& a, OvActor& b, const OvVector3& force, const OvVector3& point) {
        const bool withBolt = a.kind == ActorKind::kProjectile || b.kind == ActorKind::kProjectile;
        hitOwner |= withBolt && (&a == craft || &b == craft);
        hitLevel |= withBolt && (a.kind == ActorKind::kPlain || b.kind == ActorKind::kPlain);
        CombatDispatch::OnPhysicsContact(a, b, force, point);
    };
    // The lambda captures nothing and reaches the flags through the race's hook. Contacts where
    // either side is not an OvActor are dropped, and force and point are passed on empty.
    OvPhysics::SetContactHandler([](OvPhysicsOwner* a, OvPhysicsOwner* b, const OvVector3*, const OvVector3*,
                                    uint32_t, const OvVector3*) {
        auto* first = dynamic_cast<OvActor*>(a);
        auto* second = dynamic_cast<OvActor*>(b);
        if (first && second)
            CPlayGamePhase::Get().hooks.physicsContact(*first, *second, {}, {});
    });
    // The handlers go whatever the outcome: they hold this test's locals.
    struct Uninstall
    {
        // A failed ASSERT returns from the test early, and the destructor covers that path too.
        // Being declared after the flags, this object is destroyed before them, so no handler can
        // write to flags that are gone.
        ~Uninstall()
        {
            OvPhysics::SetContactHandler(nullptr);
            CPlayGamePhase::Get().hooks.physicsContact = nullptr;
        }
    } uninstall;
    craft->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);

    // A rival ahead takes a bolt (fired at once: idle crafts drift off the axis).
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
    // Stops at the first request and gives up after ten frames, so a miss ends in the ASSERT below
    // instead of an endless loop.
    for (int frame = 0; frame < 10 && QueuedExplosionCount() == 0; ++frame)
        Frame();
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, rival);
    EXPECT_EQ(QueuedExplosion(0).Attacker, craft);
    EXPECT_FLOAT_EQ(QueuedExplosion(0).Amount, 20.0f);
    // Emptied so that index 0 further down is the wall hit and not this one.
    ClearExplosionRequests();

    NewWeapons();
    FireWeapon(craft, WeaponId::kPlasmaBolt, 0);
    std::vector<CWeapon*> bolt = NewWeapons();
    ASSERT_EQ(bolt.size(), 1u);
    // Back through the craft's body, then sideways into the tube wall 10 units off the axis.
    bolt[0]->Velocity = {0.0f, 0.0f, -60.0f};
    for (int frame = 0; frame < 60 && !hitLevel; ++frame)
    {
        Frame();
        // Testing hitLevel first matters: the frame that just ran may have ended the bolt, and
        // then its pointer must not be used.
        if (!hitLevel && bolt[0]->GetWorldPosition().z < -8.0f)
            bolt[0]->Velocity = {-60.0f, 0.0f, 0.0f};
    }
    // The flag has been collecting since the handlers went in, so it covers the first bolt as
    // well.
    EXPECT_FALSE(hitOwner);
    EXPECT_TRUE(hitLevel);
    // The hit became a request without a target, credited to the shooter.
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(QueuedExplosion(0).Target, nullptr);
    EXPECT_EQ(QueuedExplosion(0).Attacker, craft);
    EXPECT_EQ(QueuedExplosion(0).CauseId, WeaponId::kPlasmaBolt);
}

TEST_F(WeaponFactoryTest, AimFindsAnEnemyInTheConeOrFollowsTheAxis)
{
    CTuber* craft = AddPlayer();
    CTuber* ahead = AddCraft(1, ParticipantAIEasy, 2, {3.0f, 0.0f, 300.0f});
    AddCraft(2, ParticipantAIEasy, 1, {0.0f, 0.0f, 200.0f});  // a team mate: never aimed at
    // Built by hand and never put on the map; Aim is given nothing but an owner.
    CWeaponPlasmaBolt weapon;
    weapon.Owner = craft;
    OvVector3 direction;
    CTuber* target = nullptr;
    weapon.Aim(direction, target, false);
    EXPECT_EQ(target, ahead);
    EXPECT_NEAR(OvLength(direction), 1.0f, 1e-5f);
    // The rival sits 3 units aside at a distance of 300, so x is about 0.01. Following the axis
    // would give 0, which makes this the proof that the direction leads to the rival.
    EXPECT_NEAR(direction.x, 3.0f / OvLength(OvVector3{3.0f, 0.0f, 300.0f}), 1e-5f);

    // The variable still holds the rival from the first call, so the null also shows that Aim
    // clears the target when it finds nobody.
    weapon.Aim(direction, target, true);  // nobody behind
    EXPECT_EQ(target, nullptr);
    EXPECT_NEAR(direction.z, -1.0f, 1e-6f);
}

TEST_F(WeaponFactoryTest, HomingSteersOnlyTowardATargetNearTheNose)
{
    CTuber* craft = AddPlayer();
    // SteerHoming is called directly on a missile outside the map, so no frame moves it between
    // the cases.
    CWeaponHomingMissile missile;
    missile.Owner = craft;
    missile.Description = &gWeaponDescriptions.Records[WeaponId::kHomingMissile];
    const struct
    {
        // Seen from the origin along +z, the cases lie 180, about 84, 0 and about 17 degrees off
        // the nose. Only the last is both close enough to follow and in need of a turn.
        OvVector3 target;
        bool steers;
    } cases[] = {
        {{0.0f, 0.0f, -100.0f}, false},   // straight behind
        {{100.0f, 0.0f, 10.0f}, false},   // far off the nose
        {{0.0f, 0.0f, 100.0f}, false},    // exactly on the nose
        {{30.0f, 0.0f, 100.0f}, true},
    };
    for (const auto& c : cases)
    {
        CTuber* target = AddCraft(1, ParticipantAIEasy, 2, c.target);
        // Reset for each case with x at exactly 0, so a non-zero x afterwards can only come from
        // steering.
        missile.Velocity = {0.0f, 0.0f, 250.0f};
        missile.SteerHoming(target);
        EXPECT_EQ(missile.Velocity.x != 0.0f, c.steers) << c.target.x << ", " << c.target.z;
        // Each target is removed, with a frame to let it go, before the next case adds a craft
        // with the same first argument.
        target->Kill();
        Frame();
    }
}

}  // namespace
