// The special mines: the singularity's stage cycle, pull, push and braking; the nuke mine's fuse;
// the electric and EMP mines acting on crafts in their spheres; the force wall and its burst.

#include "Engine/foundation/OvDebug.h"
#include "game/combat/CombatDispatch.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/MineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SpecialMineTest : public MineFixture
{
protected:
    void TearDown() override
    {
        SetElectricArcSink(nullptr);
        MineFixture::TearDown();
    }
};

bool Finite(const OvVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Waiting until armed, then one tick of stage 1, 5 s of pull and 0.2 s of push, over and over.
TEST_F(SpecialMineTest, TheSingularityCyclesThroughItsStages)
{
    auto* mine = Drop<CWeaponSingularityMine>(WeaponId::kSingularityMine);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->physicModel.group, 12);
    EXPECT_EQ(mine->Trigger->physicModel.group, 8);
    std::vector<std::pair<int32_t, float>> changes;  // stage and the time it began
    int32_t stage = mine->Stage;
    for (float t = kFrame; t < 18.0f; t += kFrame)
    {
        Frame();
        if (mine->Stage != stage)
            changes.emplace_back(stage = mine->Stage, t);
    }
    ASSERT_GE(changes.size(), 9u);
    EXPECT_EQ(changes[0].first, 1);
    EXPECT_NEAR(changes[0].second, 1.0f, 2.5f * kFrame);  // armed after its activation time
    for (size_t n = 1; n + 2 < changes.size(); n += 3)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(changes[n].first, 2);
        EXPECT_NEAR(changes[n].second - changes[n - 1].second, kFrame, 1e-4f);
        EXPECT_EQ(changes[n + 1].first, 3);
        EXPECT_NEAR(changes[n + 1].second - changes[n].second, 5.0f, 1.5f * kFrame);
        EXPECT_EQ(changes[n + 2].first, 1);
        EXPECT_NEAR(changes[n + 2].second - changes[n + 1].second, 0.2f, 1.5f * kFrame);
    }
}

// The change a loose body gets, by stage, place and speed (radius 40, pull 300, push 200).
TEST_F(SpecialMineTest, TheSingularityPullsAndPushesLooseBodiesWithinItsCaps)
{
    auto* mine = Drop<CWeaponSingularityMine>(WeaponId::kSingularityMine);
    const float dt = 0.1f;
    struct Case
    {
        const char* what;
        int32_t stage;
        OvVector3 offset, velocity;
        OvVector3 expected;
    };
    const Case cases[] = {
        {"waiting", 0, {20, 0, 0}, {}, {}},
        {"stage 1", 1, {20, 0, 0}, {}, {}},
        {"pulled halfway out", 2, {20, 0, 0}, {}, {-15, 0, 0}},
        {"pulled at the rim", 2, {0, 0, 40}, {}, {0, 0, -30}},
        {"pulled from beyond the rim, no harder", 2, {0, 0, 80}, {}, {0, 0, -30}},
        {"pulled at the centre: nothing", 2, {0, 0, 0}, {}, {}},
        {"already at 100: no pull", 2, {20, 0, 0}, {0, 0, 100}, {}},
        {"pushed halfway out", 3, {20, 0, 0}, {}, {10, 0, 0}},
        {"pushed at the rim: nothing", 3, {0, 40, 0}, {}, {}},
        {"pushed at the centre: straight up, full strength", 3, {0, 0, 0}, {}, {0, 20, 0}},
        {"already at 55: no push", 3, {20, 0, 0}, {0, 0, 55}, {}},
        {"at 50 still pushed", 3, {-20, 0, 0}, {0, 0, 50}, {-10, 0, 0}},
    };
    mine->SpinEnabled = 0;
    mine->SetRotation(OvMatrix());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mine->Stage = c.stage;
        const OvVector3 change = mine->BodyChange(c.offset, c.velocity, dt);
        ASSERT_TRUE(Finite(change));
        EXPECT_NEAR(OvLength(change - c.expected), 0.0f, 1e-3f);
    }
}

// A record with no radius, or one no larger than MinDistance, divides nothing by zero.
TEST_F(SpecialMineTest, TheSingularityWithoutARadiusMovesNothing)
{
    auto* mine = Drop<CWeaponSingularityMine>(WeaponId::kSingularityMine);
    WeaponDescription broken = *mine->Description;
    mine->Description = &broken;
    for (float radius : {0.0f, 2.0f, 1.0f})
    {
        SCOPED_TRACE(radius);
        broken.EffectiveRadius = radius;
        for (int32_t stage : {2, 3})
        {
            mine->Stage = stage;
            const OvVector3 change = mine->BodyChange({1.0f, 0.0f, 0.0f}, {}, 0.1f);
            EXPECT_TRUE(Finite(change));
            if (radius == 0.0f)
                EXPECT_FLOAT_EQ(OvLength(change), 0.0f);
        }
        const float braked = mine->BrakedSpeed(1.0f, 100.0f, 10.0f, 0.1f);
        EXPECT_TRUE(std::isfinite(braked));
        // No radius: no braking; a tiny one brakes at full strength.
        EXPECT_FLOAT_EQ(braked, radius == 0.0f ? 100.0f : 90.0f);
    }
}

// Crafts are braked (TuberPullSpeed 100, MinDistance 2, radius 40) toward the floor, never below
// it, never sped up from beyond the rim; a craft below the floor is left alone.
TEST_F(SpecialMineTest, TheSingularityBrakesCraftsTowardTheirFloor)
{
    auto* mine = Drop<CWeaponSingularityMine>(WeaponId::kSingularityMine);
    struct Case
    {
        float distance, speed, floor, expected;
    };
    const Case cases[] = {
        {1.0f, 100.0f, 25.0f, 90.0f},   // inside MinDistance: strongest
        {21.0f, 100.0f, 25.0f, 95.0f},  // halfway out
        {40.0f, 100.0f, 25.0f, 100.0f}, // at the rim: nothing
        {60.0f, 100.0f, 25.0f, 100.0f}, // centred beyond the rim, shape overlapping: not sped up
        {1.0f, 28.0f, 25.0f, 25.0f},    // never below the floor
        {1.0f, 20.0f, 25.0f, 20.0f},    // already below the floor: left alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " at " << c.speed);
        EXPECT_NEAR(mine->BrakedSpeed(c.distance, c.speed, c.floor, 0.1f), c.expected, 1e-3f);
    }

    // Through the trigger: nothing unarmed; armed, the craft keeps its direction.
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, mine->GetWorldPosition() + OvVector3{0.0f, 0.0f, -10.0f});
    ASSERT_NE(rival->physicHandle, nullptr);
    const OvVector3 velocity{30.0f, 0.0f, 160.0f};
    rival->physicHandle->SetLinearVelocity(velocity);
    mine->OnTrigger(*rival, *mine->Trigger);
    EXPECT_NEAR(OvLength(rival->physicHandle->GetLinearVelocity() - velocity), 0.0f, 1e-3f);
    Frames(1.1f);
    rival->SetPosition(mine->GetWorldPosition() + OvVector3{0.0f, 0.0f, -10.0f});
    rival->physicHandle->SetLinearVelocity(velocity);
    mine->OnTrigger(*rival, *mine->Trigger);
    rival->SyncPhysics(false);
    const OvVector3 after = rival->physicHandle->GetLinearVelocity();
    EXPECT_LT(OvLength(after), OvLength(velocity));
    EXPECT_NEAR(OvDot(after * (1.0f / OvLength(after)), velocity * (1.0f / OvLength(velocity))), 1.0f, 1e-4f);
}

// The fuse is the activation time (3 s); a craft's touch ends it in that frame; a shot disarms it.
TEST_F(SpecialMineTest, TheNukeMineGoesOffAfterItsFuseOrATouchButNotWhenShot)
{
    Drop<CWeaponNukeMine>(WeaponId::kNukeMine);
    Frames(2.9f);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    Frames(0.2f);
    const auto nukes = Queued(ExplosionRequest::kNuke);
    ASSERT_EQ(nukes.size(), 1u);
    EXPECT_FLOAT_EQ(nukes[0].Radius, 120.0f);
    EXPECT_FLOAT_EQ(nukes[0].Amount, 300.0f);
    EXPECT_EQ(nukes[0].Attacker, owner);
    EXPECT_EQ(nukes[0].CauseId, WeaponId::kNukeMine);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kMine).empty());

    ClearExplosionRequests();
    auto* touched = Drop<CWeaponNukeMine>(WeaponId::kNukeMine);
    Frame();
    Toucher craft(ActorKind::kTuber, OvPhysicModel::kDynamicBox);
    touched->OnContact(craft);
    EXPECT_EQ(QueuedExplosionCount(), 0);  // queued when the world deletes the mine
    Frame();
    EXPECT_EQ(Queued(ExplosionRequest::kNuke).size(), 1u);

    ClearExplosionRequests();
    auto* shot = Drop<CWeaponNukeMine>(WeaponId::kNukeMine);
    Toucher bolt(ActorKind::kProjectile, OvPhysicModel::kDynamicBox);
    shot->OnContact(bolt);
    shot->OnContact(craft);
    Frames(3.5f);
    EXPECT_TRUE(Queued(ExplosionRequest::kNuke).empty());
    EXPECT_EQ(Queued(ExplosionRequest::kLocalized).size(), 1u);
}

std::vector<CTuber*> gArcs;

// Once armed it burns every craft in its sphere, its owner too, and draws an arc to each; an
// invulnerable craft gets neither.
TEST_F(SpecialMineTest, TheElectricMineBurnsEveryCraftButTheInvulnerable)
{
    gArcs.clear();
    SetElectricArcSink([](CTuber& craft, int32_t group, const OvVector3&, float size) {
        EXPECT_EQ(group, 1);
        EXPECT_FLOAT_EQ(size, 0.0f);
        gArcs.push_back(&craft);
    });
    auto* mine = Drop<CWeaponElectricMine>(WeaponId::kElectricMine);
    EXPECT_EQ(mine->SpinAxis, 0);
    CTuber* shielded = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, -10.0f});
    shielded->invulnerable = 1;
    owner->damageMultiplier = 2.0f;
    const float health = owner->health;
    mine->OnTrigger(*owner, *mine->Trigger);
    EXPECT_FLOAT_EQ(owner->health, health);  // not armed
    Frames(1.1f);
    mine->OnTrigger(*owner, *mine->Trigger);
    mine->OnTrigger(*shielded, *mine->Trigger);
    EXPECT_NEAR(owner->health, health - 2.0f * 60.0f * kFrame, 1e-3f);
    ASSERT_EQ(gArcs.size(), 1u);
    EXPECT_EQ(gArcs[0], owner);
    EXPECT_FALSE(mine->Dead);  // not used up
}

// Every report switches the craft's weapons off and restarts its timer; 5 s after the last one
// they come back.
TEST_F(SpecialMineTest, TheEmpMineDisarmsCraftsUntilFiveSecondsAfterTheLastReport)
{
    auto* mine = Drop<CWeaponEMPMine>(WeaponId::kEMPMine);
    mine->OnTrigger(*owner, *mine->Trigger);
    EXPECT_EQ(owner->weaponsDisabled, 0);  // not armed
    Frames(1.1f);
    for (int n = 0; n < 30; ++n)
    {
        mine->OnTrigger(*owner, *mine->Trigger);
        Frame();
    }
    EXPECT_EQ(owner->weaponsDisabled, 1);
    mine->Kill();
    Frames(4.8f);
    EXPECT_EQ(owner->weaponsDisabled, 1);
    Frames(0.4f);
    EXPECT_EQ(owner->weaponsDisabled, 0);
}

// Any non-level touch pops an electric or EMP mine with the harmless type-5 explosion.
TEST_F(SpecialMineTest, FieldMinesPopHarmlesslyWhenTouched)
{
    for (int32_t id : {WeaponId::kElectricMine, WeaponId::kEMPMine})
    {
        SCOPED_TRACE(WeaponId::Name(id));
        ClearExplosionRequests();
        auto* mine = Drop<CMineWeapon>(id);
        Toucher level(ActorKind::kPlain, OvPhysicModel::kStaticMesh), crate(ActorKind::kPlain, OvPhysicModel::kDynamicBox);
        mine->OnContact(level);
        EXPECT_EQ(QueuedExplosionCount(), 0);
        mine->OnContact(crate);
        mine->OnContact(crate);
        const auto pops = Queued(ExplosionRequest::kLocalized);
        ASSERT_EQ(QueuedExplosionCount(), 1);
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_EQ(pops[0].LocalizedType, 5);
        EXPECT_EQ(pops[0].Target, nullptr);
        EXPECT_TRUE(mine->Dead);
        Frame();
    }
}

// The wall blocks before arming without bursting; the mine's own box bursts it armed or not;
// armed, the first craft meeting the wall bursts it once; a bolt explodes on the wall alone.
TEST_F(SpecialMineTest, TheForceWallBlocksThenBursts)
{
    auto* mine = Drop<CWeaponForceFieldMine>(WeaponId::kForceFieldMine);
    ASSERT_NE(mine, nullptr);
    CTrigger& wall = *mine->Trigger;
    EXPECT_EQ(wall.physicModel.physicsType, OvPhysicModel::kStaticBox);
    EXPECT_EQ(wall.physicModel.triggerFlags, 0);  // solid
    EXPECT_FLOAT_EQ(wall.physicModel.size[0], 50.0f);
    EXPECT_FLOAT_EQ(wall.physicModel.size[2], 5.0f);
    EXPECT_NEAR(mine->GetWorldPosition().z, -9.0f, 1e-4f);  // 5 farther behind
    EXPECT_FLOAT_EQ(mine->physicModel.size[2], 6.5f);
    ASSERT_NE(mine->FieldVisual, nullptr);

    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, -30.0f});
    EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(wall, *rival));
    EXPECT_EQ(QueuedExplosionCount(), 0);  // not armed: the wall only blocks

    // A bolt meeting the wall explodes there; the mine stands.
    owner->frontMuzzle = OvMatrixTranslation(0.0f, 0.0f, -6.0f);
    FireWeapon(owner, WeaponId::kPlasmaBolt, 0);
    auto* bolt = ActorsOfKind<CWeapon>(ActorKind::kProjectile).back();
    CombatDispatch::OnPhysicsContact(*bolt, wall, {}, {});
    EXPECT_TRUE(bolt->Dead);
    EXPECT_EQ(QueuedExplosionCount(), 1);
    EXPECT_FALSE(mine->Dead);
    ClearExplosionRequests();

    Frames(0.6f);
    CombatDispatch::DispatchTriggerContact(wall, *rival);
    CombatDispatch::DispatchTriggerContact(wall, *rival);
    const auto bursts = Queued(ExplosionRequest::kLocalized);
    ASSERT_EQ(QueuedExplosionCount(), 1);
    EXPECT_EQ(bursts[0].LocalizedType, 7);
    EXPECT_FLOAT_EQ(bursts[0].Amount, 0.0f);
    EXPECT_EQ(bursts[0].Target, nullptr);
    Frame();
    EXPECT_TRUE(ActorsOfKind(ActorKind::kMine).empty());
    for (CTrigger* left : ActorsOfKind<CTrigger>(ActorKind::kTrigger))
        EXPECT_NE(left->owner, static_cast<OvActor*>(mine));

    // Its own box sticks out of the wall: touching it bursts the mine even before arming.
    ClearExplosionRequests();
    auto* fresh = Drop<CWeaponForceFieldMine>(WeaponId::kForceFieldMine);
    Toucher craft(ActorKind::kTuber, OvPhysicModel::kDynamicBox);
    fresh->OnContact(craft);
    ASSERT_EQ(Queued(ExplosionRequest::kLocalized).size(), 1u);
    EXPECT_EQ(Queued(ExplosionRequest::kLocalized)[0].LocalizedType, 7);
}

}  // namespace

namespace {

// A mine whose record is missing still lies and works as far as it can; the log names the
// weapon once, however many are dropped.
TEST_F(SpecialMineTest, AMineWithoutItsRecordTracesItsNameOnce)
{
    WeaponDescription& record = gWeaponDescriptions.Records[WeaponId::kEMPMine];
    const WeaponDescription kept = record;
    record = WeaponDescription();
    OvDebugTraceCapture capture;
    for (int n = 0; n < 3; ++n)
        ASSERT_NE(Drop<CWeaponEMPMine>(WeaponId::kEMPMine), nullptr);
    record = kept;
    int named = 0;
    for (const std::string& trace : capture.Traces())
        named += trace.rfind("MINE EMPMine", 0) == 0 ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(owner->mines.Count(), 3);
}

}  // namespace

namespace {

// Through the physics: a craft flying at the wall before the mine is armed is stopped by it and
// bursts nothing; once armed, the craft against the wall bursts it.
TEST_F(SpecialMineTest, TheForceWallStopsACraftThroughThePhysics)
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.world = nullptr;
    race.Start();  // the race routes the physics reports
    OvTimer::Get().frameTimeF = kFrame;
    auto* mine = Drop<CWeaponForceFieldMine>(WeaponId::kForceFieldMine);
    owner->SetPosition(0.0f, 0.0f, 100.0f);
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {6.0f, 0.0f, -40.0f});  // clear of the mine's box
    Frame();
    ASSERT_NE(rival->physicHandle, nullptr);
    rival->physicHandle->SetLinearVelocity({0.0f, 0.0f, 100.0f});
    Frames(0.4f);
    EXPECT_LT(rival->GetWorldPosition().z, -13.0f);  // the wall's near face is at z = -14
    EXPECT_TRUE(Queued(ExplosionRequest::kLocalized).empty());
    EXPECT_FALSE(mine->Dead);
    for (int n = 0; n < 30 && Queued(ExplosionRequest::kLocalized).empty(); ++n)
    {
        rival->physicHandle->SetLinearVelocity({0.0f, 0.0f, 30.0f});
        Frame();
    }
    const auto bursts = Queued(ExplosionRequest::kLocalized);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].LocalizedType, 7);
    race.End();
}

}  // namespace
