// The minigun's spread and hits, the front field's burn, push, growth and placement, the nuclear
// warhead's blast request, and the electric arcs the field draws.

#include "Engine/foundation/OvRandom.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvTrail.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "Engine/world/physics/OvPhysics.h"
#include "game/combat/CFrontWeapons.h"
#include "game/combat/CombatDispatch.h"
#include "game/combat/ElectricArcs.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks all 16 entries, since a division by a zero scale may spoil only some of them.
bool IsFinite(const OvMatrix& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c]))
                return false;
    return true;
}

bool IsFinite(const OvVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class FrontWeaponsTest : public CombatWorldFixture
{
protected:
    // Fires and returns the newest living weapon of that type belonging to the owner, or null if
    // there is none. Ids grow with each actor, so the highest one marks the shot just fired. The
    // template type has to match the weapon id, or the search finds nothing.
    template <typename Weapon>
    Weapon* Fire(CTuber* owner, int32_t id)
    {
        FireWeapon(owner, id, 0);
        Weapon* newest = nullptr;
        for (const auto& entry : map->AllActors())
            if (auto* weapon = dynamic_cast<Weapon*>(entry.value); weapon && !weapon->dead && weapon->Owner == owner)
                if (!newest || weapon->id > newest->id)
                    newest = weapon;
        return newest;
    }
};

// ---- MiniGun

TEST_F(FrontWeaponsTest, MinigunSpreadStaysWithinHalfTheRandomAroundEachBarrel)
{
    struct Case
    {
        // A random number is scaled to 0..1, moved to -0.5..0.5 and halved. The lowest number
        // gives (0 - 0.5) * 0.5 = -0.25 and the highest (1 - 0.5) * 0.5 = 0.25. The two axes are
        // drawn separately, as the mixed case shows.
        int32_t r1, r2;
        float x, y;
    } cases[] = {{0, 0, -0.25f, -0.25f}, {kOvRandomMax, kOvRandomMax, 0.25f, 0.25f}, {kOvRandomMax, 0, 0.25f, -0.25f}};
    for (const Case& c : cases)
        for (bool first : {true, false})
        {
            const OvVector3 offset = CWeaponMiniGun::BarrelOffset(first, c.r1, c.r2);
            EXPECT_NEAR(offset.x, c.x, 1e-5f);
            EXPECT_NEAR(offset.y, c.y, 1e-5f);
            EXPECT_EQ(offset.z, 0.0f);  // no spread along the flight
        }

    CTuber* owner = AddPlayer();
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    // A fixed seed makes the 40 shots the same in each run, so a failure can be repeated.
    OvSeedRandom(1234);
    for (int n = 0; n < 40; ++n)
    {
        auto* round = Fire<CWeaponMiniGun>(owner, WeaponId::kMinigun);
        ASSERT_NE(round, nullptr);
        const OvVector3 p = round->GetWorldPosition();
        EXPECT_LE(std::abs(p.x), 0.25f + 1e-5f) << n;
        EXPECT_LE(std::abs(p.y), 0.25f + 1e-5f) << n;
        EXPECT_NEAR(p.z, 6.0f, 1e-5f);
        EXPECT_NEAR(round->Velocity.z, 700.0f, 1e-2f);  // no enemy ahead: straight along the nose
        EXPECT_EQ(round->physicModel.size[0], CWeaponMiniGun::kHalfSize);
        // Removes the round before the next shot, so that the rounds of the loop do not gather at
        // the muzzle.
        round->Kill();
    }
    EXPECT_FLOAT_EQ(owner->minigunFlashTimer, 0.3f);
}

TEST_F(FrontWeaponsTest, MinigunHitPushesLooseBodiesAndExplodesOneUnitBehindTheNose)
{
    CTuber* owner = AddPlayer();
    auto* crate = new CrateActor({0.0f, 0.0f, 60.0f}, 24);
    map->AddActor(crate);
    Frame();
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    auto* round = Fire<CWeaponMiniGun>(owner, WeaponId::kMinigun);
    ASSERT_NE(round, nullptr);
    // Where the round is at the hit. The explosion is expected one unit behind it, on the near
    // side of what was hit.
    const OvVector3 nose = round->GetWorldPosition();
    const OvVector3 before = crate->physicHandle->GetLinearVelocity();
    round->OnContact(*owner);  // its own craft: nothing
    EXPECT_FALSE(round->Dead);
    round->OnContact(*crate);
    const OvVector3 change = crate->physicHandle->GetLinearVelocity() - before;
    // The push goes along the flight, here z, and the check below makes sure that nothing goes
    // sideways.
    EXPECT_NEAR(change.z, 100.0f, 1e-2f);
    EXPECT_NEAR(std::hypot(change.x, change.y), 0.0f, 1e-3f);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    const ExplosionRequest& hit = QueuedExplosion(0);
    EXPECT_EQ(hit.Kind, ExplosionRequest::kLocalized);
    EXPECT_EQ(hit.LocalizedType, 3);
    // A crate is no craft, so the explosion names no target and only shows the hit.
    EXPECT_EQ(hit.Target, nullptr);
    EXPECT_EQ(hit.CauseId, WeaponId::kMinigun);
    EXPECT_NEAR(hit.Position.z, nose.z - 1.0f, 1e-4f);
    EXPECT_TRUE(round->Dead);

    // The base reaction follows: a round meeting another shot also shoots it down.
    ClearExplosionRequests();
    auto* second = Fire<CWeaponMiniGun>(owner, WeaponId::kMinigun);
    auto* bolt = Fire<CWeaponPlasmaBolt>(owner, WeaponId::kPlasmaBolt);
    ASSERT_NE(bolt, nullptr);
    second->OnContact(*bolt);
    // One request is the round's own hit, the other, of type 5, comes from the bolt that was shot
    // down.
    ASSERT_EQ(QueuedExplosionCount(), 2);
    EXPECT_EQ(QueuedExplosion(1).LocalizedType, 5);
}

// ---- Front field generator

TEST_F(FrontWeaponsTest, FieldSizeRampsInAndOutWithoutBlending)
{
    // A copy, so the round fade times below do not change the tuning the game uses.
    CWeaponFrontFieldGenerator::Settings s = CWeaponFrontFieldGenerator::Tuning();
    s.fadeInTime = 1.0f;
    s.fadeOutTime = 1.0f;
    struct Case
    {
        float age, remaining, f;
    } cases[] = {
        {0.0f, 4.0f, 0.0f},  {0.5f, 3.5f, 0.5f}, {2.0f, 2.0f, 1.0f}, {3.5f, 0.5f, 0.5f}, {4.0f, 0.0f, 0.0f},
        // A 1.5 s field: the fade-in ends with 0.5 s left, so the size drops at once to 0.5.
        {0.99f, 0.51f, 0.99f}, {1.0f, 0.5f, 0.5f},
        // Shorter than the fade-in: never full size.
        {0.4f, 0.1f, 0.4f},
    };
    // The fade-in is looked at first, then the fade-out. With an age of 0.4 and 0.1 s left the
    // factor is therefore 0.4 and not 0.1.
    for (const Case& c : cases)
        EXPECT_NEAR(CWeaponFrontFieldGenerator::SizeFactor(c.age, c.remaining, s), c.f, 1e-5f)
            << c.age << " " << c.remaining;
    s.fadeInTime = s.fadeOutTime = 0.0f;  // no ramps at all: full size, never a division by 0
    EXPECT_EQ(CWeaponFrontFieldGenerator::SizeFactor(0.0f, 1.0f, s), 1.0f);
}

TEST_F(FrontWeaponsTest, FieldStartsAtZeroScaleAndRidesAheadOfItsOwnerForOneInterval)
{
    CTuber* owner = AddPlayer();
    Frame();
    auto* field = Fire<CWeaponFrontFieldGenerator>(owner, WeaponId::kFFG);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, ActorKind::kProjectile);
    // The field lasts for one firing interval: 1 / 0.25 = 4 s.
    EXPECT_FLOAT_EQ(field->lifeTime, 4.0f);  // FireRate 0.25
    EXPECT_EQ(field->scale.x, 0.0f);
    ASSERT_NE(field->Trigger, nullptr);
    ASSERT_NE(field->OuterLayer, nullptr);
    EXPECT_EQ(field->OuterLayer->materialPresetIndex, 1);
    // The trigger that finds victims is larger than the field's own body, 40 against 10. Bodies
    // can so be burned well before they are close enough to be pushed.
    EXPECT_EQ(field->Trigger->physicModel.size[0], 40.0f);
    EXPECT_EQ(field->physicModel.size[0], 10.0f);
    // The owner is at the origin and the field rides 30 units ahead of it.
    EXPECT_NEAR(field->GetWorldPosition().z, 30.0f, 1e-4f);
    // A zero scale must not reach anything as a division.
    for (const OvActor* part : {static_cast<OvActor*>(field), field->OuterLayer})
    {
        EXPECT_TRUE(IsFinite(part->GetRenderMatrix()));
        EXPECT_TRUE(IsFinite(part->GetWorldMatrix()));
        EXPECT_TRUE(std::isfinite(part->GetBoundingSphere().radius));
    }
    Frame();
    ASSERT_NE(field->physicHandle, nullptr);
    EXPECT_TRUE(IsFinite(field->physicHandle->GetGlobalPose()));

    Frames(0.5f);
    // After half of the fade-in the scale is about half of the full 20. The tolerance allows for
    // the frames run in between.
    EXPECT_NEAR(field->scale.x, 10.0f, 0.5f);  // half of FieldRadius
    EXPECT_NEAR(field->OuterLayer->scale.y, field->scale.y, 1e-5f);
    owner->SetPosition(3.0f, 0.0f, 100.0f);
    Frame();
    EXPECT_NEAR(field->GetWorldPosition().x, 3.0f, 1e-3f);
    // The place is taken anew from the owner each frame: 100 + 30 = 130. The trigger has to follow
    // as well, or the field would burn where it no longer is.
    EXPECT_NEAR(field->GetWorldPosition().z, 130.0f, 1e-3f);
    EXPECT_NEAR(field->Trigger->GetWorldPosition().z, 130.0f, 1e-3f);

    CTrigger* trigger = field->Trigger;
    OvActor* outer = field->OuterLayer;
    // The keys are copied while both actors exist. After the end the old pointers are only
    // compared, and the dead flag is read only if the map still holds the same actor.
    const OvString triggerKey = trigger->keyName, outerKey = outer->keyName;
    Frames(3.6f);  // past the end: the field takes its trigger and outer layer with it
    OvActor* found = nullptr;
    EXPECT_FALSE(map->AllActors().Find(triggerKey, found) && found == trigger && !found->dead);
    EXPECT_FALSE(map->AllActors().Find(outerKey, found) && found == outer && !found->dead);
    for (const auto& entry : map->AllActors())
        EXPECT_EQ(dynamic_cast<CWeaponFrontFieldGenerator*>(entry.value), nullptr);
}

// Each report burns Damage x the owner's multiplier x frame time and draws an arc; the owner and
// invulnerable crafts are spared.
TEST_F(FrontWeaponsTest, FieldBurnsOthersByTheFrameAndSparesItsOwner)
{
    CTuber* owner = AddPlayer();
    // The field's centre is at z 30, so the enemy at 45 is 15 away: inside the trigger but beyond
    // the push.
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 45.0f});  // 15 from the centre
    Frame();
    auto* field = Fire<CWeaponFrontFieldGenerator>(owner, WeaponId::kFFG);
    ASSERT_NE(field, nullptr);
    struct Case
    {
        float multiplier;
        bool invulnerable;
        float damage;
    } cases[] = {{1.0f, false, 150.0f * kFrame}, {4.0f, false, 600.0f * kFrame}, {4.0f, true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.multiplier << " " << c.invulnerable);
        Frames(2.0f * kFrame);  // the arcs of the case before go out
        owner->damageMultiplier = c.multiplier;
        enemy->invulnerable = c.invulnerable ? 1 : 0;
        // Read after the two frames and directly before the call, so the difference comes from a
        // single report.
        const float health = enemy->health;
        const OvVector3 velocity = enemy->physicHandle->GetLinearVelocity();
        field->OnTrigger(*enemy, *field->Trigger);
        EXPECT_NEAR(health - enemy->health, c.damage, 1e-4f);
        EXPECT_EQ(ElectricArcs::CountShown(*enemy, 0), c.invulnerable ? 0 : 1);
        // Beyond PushRadius: burned, not pushed.
        EXPECT_NEAR(OvLength(enemy->physicHandle->GetLinearVelocity() - velocity), 0.0f, 1e-4f);
        if (!c.invulnerable)
        {
            EXPECT_EQ(enemy->lastAttacker, owner);
        }
    }
    EXPECT_EQ(QueuedExplosionCount(), 0);  // burned at once, not through the queue

    // The owner, even inside the push zone, is neither burned nor pushed.
    owner->SetPosition(0.0f, 0.0f, 25.0f);
    owner->SyncPhysics(false);
    // The owner is now 5 units from the centre, within reach of the push, so only being the owner
    // spares it.
    const float ownHealth = owner->health;
    const OvVector3 ownVelocity = owner->physicHandle->GetLinearVelocity();
    field->OnTrigger(*owner, *field->Trigger);
    EXPECT_EQ(owner->health, ownHealth);
    EXPECT_NEAR(OvLength(owner->physicHandle->GetLinearVelocity() - ownVelocity), 0.0f, 1e-5f);
}

TEST_F(FrontWeaponsTest, FieldPushesNearBodiesAwayAndLeavesOneAtItsCentreAlone)
{
    CTuber* owner = AddPlayer();
    auto* nearCrate = new CrateActor({0.0f, 4.0f, 30.0f}, 24);  // 4 above the centre
    // Exactly on the field's centre, where the direction away from it has length 0.
    auto* centreCrate = new CrateActor({0.0f, 0.0f, 30.0f}, 24);
    map->AddActor(nearCrate);
    map->AddActor(centreCrate);
    Frame();
    auto* field = Fire<CWeaponFrontFieldGenerator>(owner, WeaponId::kFFG);
    ASSERT_NE(field, nullptr);
    const OvVector3 nearBefore = nearCrate->physicHandle->GetLinearVelocity();
    const OvVector3 centreBefore = centreCrate->physicHandle->GetLinearVelocity();
    field->OnTrigger(*nearCrate, *field->Trigger);
    field->OnTrigger(*centreCrate, *field->Trigger);
    const OvVector3 push = nearCrate->physicHandle->GetLinearVelocity() - nearBefore;
    // The push is 250 units a second for each second of contact, so one report adds 250 times the
    // frame time, straight up for the crate above the centre.
    EXPECT_NEAR(push.y, 250.0f * kFrame, 1e-3f);
    EXPECT_NEAR(push.x, 0.0f, 1e-4f);
    EXPECT_NEAR(push.z, 0.0f, 1e-4f);
    const OvVector3 centre = centreCrate->physicHandle->GetLinearVelocity();
    EXPECT_TRUE(IsFinite(centre));
    EXPECT_NEAR(OvLength(centre - centreBefore), 0.0f, 1e-5f);
    // A bad velocity would reach the position only in the next step, so one more frame runs before
    // the position is checked.
    Frame();
    EXPECT_TRUE(IsFinite(centreCrate->GetWorldPosition()));
}

// Through the physics layer: a rival inside the damage sphere is burned every frame, with arcs.
TEST_F(FrontWeaponsTest, FieldTriggerReportsBurnARivalInARace)
{
    // The group flags are global. They are reset first so that only the game's own setup decides
    // which groups meet.
    OvPhysics::ResetGroupFlags();
    CombatDispatch::SetupCollisionGroups();
    OvPhysics::SetTriggerHandler([](OvPhysicsOwner* trigger, OvPhysicsOwner* other, uint32_t status) {
        // Both casts take for granted that the owners physics reports are actors, which holds for
        // the crafts and the field's trigger here.
        CombatDispatch::OnPhysicsTrigger(*static_cast<OvActor*>(trigger), *static_cast<OvActor*>(other), status);
    });
    // Removes the global handler when the test ends, even if the ASSERT below returns early.
    struct Uninstall
    {
        ~Uninstall() { OvPhysics::SetTriggerHandler(nullptr); }
    } uninstall;
    CTuber* owner = AddPlayer();
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 50.0f});
    Frame();
    const float health = enemy->health;
    ASSERT_NE(Fire<CWeaponFrontFieldGenerator>(owner, WeaponId::kFFG), nullptr);
    int framesWithArcs = 0;
    for (int n = 0; n < 30; ++n)
    {
        Frame();
        framesWithArcs += ElectricArcs::CountShown(*enemy, 0) > 0 ? 1 : 0;
    }
    // About one report a frame: up to 150 x 0.5 s.
    EXPECT_GT(health - enemy->health, 150.0f * 0.25f);
    // 30 frames are about 0.5 s, or 75 points at full effect. The bounds of 37.5 and 82.5 leave
    // room for the first frames and for one report too many, but not for two reports a frame.
    EXPECT_LE(health - enemy->health, 150.0f * 0.55f);
    EXPECT_GT(framesWithArcs, 20);
    EXPECT_EQ(owner->health, owner->maximumHealth);
}

TEST_F(FrontWeaponsTest, ArcsStretchTowardThePointTenAFrameAndGoOutTheNextFrame)
{
    CTuber* craft = AddPlayer();
    Frame();
    ElectricArcs::Ensure(*craft);
    ElectricArcs::Ensure(*craft);  // made once
    int arcs = 0;
    for (const CTuber::Child& child : craft->children)
        arcs += child.actor->modelName == OvString("Weapons.Models.Electricity01") ? 1 : 0;
    EXPECT_EQ(arcs, ElectricArcs::kArcsPerGroup);

    // Twelve requests meet a limit of ten a frame, so the last two draw nothing.
    for (int n = 0; n < 12; ++n)
        ElectricArcs::Attach(*craft, 0, {20.0f, 0.0f, 0.0f}, 5.0f);
    EXPECT_EQ(ElectricArcs::CountShown(*craft, 0), 10);
    // The groups are counted separately, and filling group 0 leaves group 1 empty.
    EXPECT_EQ(ElectricArcs::CountShown(*craft, 1), 0);
    ElectricArcs::Attach(*craft, 0, craft->GetWorldPosition(), 0.0f);  // no direction: nothing, no NaN
    for (const CTuber::Child& child : craft->children)
    {
        if (child.actor->modelName != OvString("Weapons.Models.Electricity01"))
            continue;
        // Row 2 of the matrix is the arc's z axis. The point lies on x as seen from the craft, so
        // its x component must be 1.
        EXPECT_NEAR(child.actor->GetWorldMatrix().Row(2).x, 1.0f, 1e-4f);  // z toward the point
        EXPECT_NEAR(child.actor->scale.z, 1.5f, 1e-4f);
        EXPECT_TRUE(child.actor->visible);
    }
    Frame();
    Frame();
    EXPECT_EQ(ElectricArcs::CountShown(*craft, 0), 0);
    for (const CTuber::Child& child : craft->children)
    {
        if (child.actor->modelName == OvString("Weapons.Models.Electricity01"))
        {
            EXPECT_FALSE(child.actor->visible);
        }
    }
}

// ---- Nuclear warhead

TEST_F(FrontWeaponsTest, WarheadRequestsOneNukeOnAnyContactButItsOwnersAndNoneOnExpiry)
{
    CTuber* owner = AddPlayer();
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, 6.0f);
    auto* wall = new WallActor(200.0f);
    map->AddActor(wall);
    Frame();
    auto* warhead = Fire<CWeaponNuclearWarhead>(owner, WeaponId::kNuclearWarhead);
    ASSERT_NE(warhead, nullptr);
    EXPECT_EQ(warhead->kind, ActorKind::kProjectile);
    EXPECT_NEAR(warhead->Velocity.z, 150.0f, 1e-3f);
    ASSERT_NE(warhead->Light, nullptr);
    EXPECT_FLOAT_EQ(warhead->Light->range, 30.0f);
    ASSERT_NE(warhead->Trail, nullptr);

    // The warhead starts right in front of its own craft and must not go off there.
    warhead->OnContact(*owner);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    EXPECT_FALSE(warhead->Dead);
    warhead->OnContact(*wall);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    const ExplosionRequest& blast = QueuedExplosion(0);
    EXPECT_EQ(blast.Kind, ExplosionRequest::kNuke);
    // The blast is asked for once with its full radius and amount. It names the owner as attacker,
    // so the kills count for that craft.
    EXPECT_EQ(blast.Radius, 600.0f);
    EXPECT_EQ(blast.Amount, 400.0f);
    EXPECT_EQ(blast.Attacker, owner);
    EXPECT_EQ(blast.CauseId, WeaponId::kNuclearWarhead);
    warhead->OnContact(*wall);  // dead already
    EXPECT_EQ(QueuedExplosionCount(), 1);
    ClearExplosionRequests();

    // Left to run out of time where it stands: it ends without a blast.
    auto* idle = Fire<CWeaponNuclearWarhead>(owner, WeaponId::kNuclearWarhead);
    ASSERT_NE(idle, nullptr);
    // At 150 units a second it would reach the wall at 200 in less than 2 s and explode there.
    // Standing still, it can end only by its life time.
    idle->Velocity = {};
    // The key is copied because the actor may be gone after the frames. The pointer is then only
    // compared, not followed.
    const OvString key = idle->keyName;
    Frames(10.2f);
    OvActor* found = nullptr;
    EXPECT_FALSE(map->AllActors().Find(key, found) && found == idle);
    EXPECT_EQ(QueuedExplosionCount(), 0);
}

}  // namespace
