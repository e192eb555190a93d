// The trigger mines: what sets each off, arming, the motion mine's swing, the homing mine's lock
// and flight, and what a mine leaves behind when it goes.

#include "game/combat/CExplosion.h"
#include "game/combat/CombatDispatch.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/MineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kTriggerMines[] = {WeaponId::kContactMine, WeaponId::kProximityMine, WeaponId::kStealthMine,
                                     WeaponId::kMotionMine, WeaponId::kHomingMine};

}  // namespace

using TriggerMineTest = MineFixture;

// Whatever touches a mine: a shot destroys it with only the tiny type-5 effect; a craft or a loose
// body sets it off at once, armed or not; the level sets off only the contact mine.
TEST_F(TriggerMineTest, ContactsSetMinesOffOrShootThemDown)
{
    struct Case
    {
        int32_t actorKind, physicsType;
        bool levelPart;
    };
    const Case cases[] = {
        {ActorKind::kProjectile, OvPhysicModel::kDynamicBox, false},
        {ActorKind::kTuber, OvPhysicModel::kDynamicBox, false},
        {ActorKind::kPlain, OvPhysicModel::kDynamicBox, false},
        {ActorKind::kExplosion, OvPhysicModel::kDynamicSphere, false},
        {ActorKind::kPlain, OvPhysicModel::kStaticMesh, true},
        {ActorKind::kPlain, OvPhysicModel::kStaticBox, true},
    };
    for (int32_t id : kTriggerMines)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << WeaponId::Name(id) << " touched by kind " << c.actorKind << " type "
                                            << c.physicsType);
            ClearExplosionRequests();
            CMineWeapon* mine = Drop(id);
            ASSERT_NE(mine, nullptr);
            Frame();  // one frame after the drop: not armed yet
            Toucher other(c.actorKind, c.physicsType);
            mine->OnContact(other);
            mine->OnContact(other);  // a second report changes nothing
            const bool shot = c.actorKind == ActorKind::kProjectile;
            const bool setOff = !shot && (!c.levelPart || id == WeaponId::kContactMine);
            const auto splashes = Queued(ExplosionRequest::kSplash);
            const auto pops = Queued(ExplosionRequest::kLocalized);
            EXPECT_EQ(splashes.size(), setOff ? 1u : 0u);
            ASSERT_EQ(pops.size(), shot ? 1u : 0u);
            if (shot)
                EXPECT_EQ(pops[0].LocalizedType, 5);
            if (setOff)
            {
                EXPECT_FLOAT_EQ(splashes[0].Radius, CMineWeapon::kSplashRadius);
                EXPECT_FLOAT_EQ(splashes[0].Amount, gWeaponDescriptions.Records[id].Damage);
                EXPECT_EQ(splashes[0].SplashKind, 1);
                EXPECT_EQ(splashes[0].CauseId, id);
                EXPECT_EQ(splashes[0].Attacker, owner);
            }
            EXPECT_EQ(mine->Dead != 0, shot || setOff);
            mine->Kill();
            Frame();
        }
}

// A craft in the sphere before the activation time does nothing; afterwards any craft sets the
// mine off, its own owner included; a loose body in the sphere never does.
TEST_F(TriggerMineTest, SphereMinesGoOffForArmedCraftsOnly)
{
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 60.0f});
    for (int32_t id : {WeaponId::kProximityMine, WeaponId::kStealthMine, WeaponId::kMotionMine})
        for (CTuber* craft : {rival, owner})
        {
            SCOPED_TRACE(testing::Message() << WeaponId::Name(id) << (craft == owner ? " owner" : " rival"));
            ClearExplosionRequests();
            CMineWeapon* mine = Drop(id);
            ASSERT_NE(mine->Trigger, nullptr);
            EXPECT_FLOAT_EQ(mine->Trigger->physicModel.size[0], gWeaponDescriptions.Records[id].EffectiveRadius);
            Toucher crate(ActorKind::kPlain, OvPhysicModel::kDynamicBox);
            Frames(0.5f);
            EXPECT_TRUE(CombatDispatch::DispatchTriggerContact(*mine->Trigger, *craft));
            EXPECT_EQ(QueuedExplosionCount(), 0);
            Frames(0.6f);
            CombatDispatch::DispatchTriggerContact(*mine->Trigger, crate);
            EXPECT_EQ(QueuedExplosionCount(), 0);
            CombatDispatch::DispatchTriggerContact(*mine->Trigger, *craft);
            CombatDispatch::DispatchTriggerContact(*mine->Trigger, *craft);
            EXPECT_EQ(Queued(ExplosionRequest::kSplash).size(), 1u);
            Frame();
            EXPECT_TRUE(ActorsOfKind(ActorKind::kMine).empty());
            EXPECT_EQ(owner->mines.Count(), 0);
        }
}

// A blast sphere reaching two mines sets both off, each once, however often it reports them.
TEST_F(TriggerMineTest, ABlastChainsMines)
{
    owner->backMuzzle = OvMatrixTranslation(3.0f, 0.0f, -4.0f);
    CMineWeapon* first = Drop(WeaponId::kProximityMine);
    owner->backMuzzle = OvMatrixTranslation(-3.0f, 0.0f, -4.0f);
    CMineWeapon* second = Drop(WeaponId::kContactMine);
    CExplosion blast;
    blast.hasPhysics = 1;
    for (int n = 0; n < 3; ++n)
        for (CMineWeapon* mine : {first, second})
            CombatDispatch::OnPhysicsTrigger(blast, *mine, 4);
    EXPECT_EQ(Queued(ExplosionRequest::kSplash).size(), 2u);
    EXPECT_TRUE(first->Dead && second->Dead);
}

// The real physics: a craft parked in an armed proximity mine's sphere is reported and sets it off.
TEST_F(TriggerMineTest, ACraftInTheSphereSetsTheMineOffThroughThePhysics)
{
    CPlayGamePhase& race = CPlayGamePhase::Get();
    race.world = nullptr;
    race.Start();  // the race routes the physics reports
    OvTimer::Get().frameTimeF = kFrame;
    CMineWeapon* mine = Drop(WeaponId::kProximityMine);
    const OvVector3 at = mine->GetWorldPosition();
    owner->SetPosition(0.0f, 0.0f, 300.0f);  // out of the sphere, or it would set the mine off itself
    Frames(1.2f);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    AddCraft(1, ParticipantAIEasy, 2, at + OvVector3{0.0f, 0.0f, -3.0f});
    Frames(0.2f);
    EXPECT_EQ(Queued(ExplosionRequest::kSplash).size(), 1u);
    race.End();
}

// Still until armed, then a swing about the drop point: 12 units along z, 4 along x and y.
TEST_F(TriggerMineTest, TheMotionMineSwingsOnceArmed)
{
    CMineWeapon* mine = Drop(WeaponId::kMotionMine);
    const OvVector3 drop = mine->GetWorldPosition();
    float most[3] = {};
    for (int n = 0; n < 50; ++n)  // most of the first second
    {
        Frame();
        EXPECT_NEAR(OvLength(mine->GetWorldPosition() - drop), 0.0f, 1e-4f);
    }
    Frames(0.2f);
    for (int n = 0; n < 600; ++n)
    {
        Frame();
        const OvVector3 offset = mine->GetWorldPosition() - drop;
        EXPECT_NEAR(OvLength(mine->Trigger->GetWorldPosition() - mine->GetWorldPosition()), 0.0f, 1e-3f);
        most[0] = std::max(most[0], std::abs(offset.x));
        most[1] = std::max(most[1], std::abs(offset.y));
        most[2] = std::max(most[2], std::abs(offset.z));
    }
    EXPECT_NEAR(most[0], 4.0f, 0.05f);
    EXPECT_NEAR(most[1], 4.0f, 0.05f);
    EXPECT_NEAR(most[2], 12.0f, 0.1f);
}

// Locks only enemies, switches no sooner than a second after its last lock (the first craft no
// longer lists it as incoming), flies at its target and drifts on once the target is dead.
TEST_F(TriggerMineTest, TheHomingMineLocksEnemiesAndChasesThem)
{
    CTuber* mate = AddCraft(1, ParticipantAIEasy, 1, {20.0f, 0.0f, 0.0f});
    CTuber* first = AddCraft(2, ParticipantAIEasy, 2, {0.0f, 0.0f, -20.0f});
    CTuber* second = AddCraft(3, ParticipantAIEasy, 3, {0.0f, 5.0f, -10.0f});
    auto* mine = Drop<CWeaponHomingMine>(WeaponId::kHomingMine);
    ASSERT_NE(mine->physicHandle, nullptr);
    CTrigger& sphere = *mine->Trigger;
    mine->OnTrigger(*first, sphere);
    EXPECT_EQ(mine->LockedTarget, nullptr);  // not armed
    Frames(1.05f);
    mine->OnTrigger(*mate, sphere);
    mine->OnTrigger(*owner, sphere);
    EXPECT_EQ(mine->LockedTarget, nullptr);
    mine->OnTrigger(*first, sphere);
    ASSERT_EQ(mine->LockedTarget, first);
    EXPECT_TRUE(first->incomingWeapons.Find(mine));
    EXPECT_EQ(mine->BobEnabled, 0);
    Frames(0.5f);
    mine->OnTrigger(*second, sphere);
    EXPECT_EQ(mine->LockedTarget, first);
    const OvVector3 toward = mine->physicHandle->GetLinearVelocity();
    EXPECT_LT(toward.z, -0.5f);  // on its way to the first craft
    Frames(0.55f);
    mine->OnTrigger(*second, sphere);
    EXPECT_EQ(mine->LockedTarget, second);
    EXPECT_FALSE(first->incomingWeapons.Find(mine));
    EXPECT_TRUE(second->incomingWeapons.Find(mine));

    second->tuberDead = 1;
    Frame();
    EXPECT_EQ(mine->LockedTarget, nullptr);
    const OvVector3 drift = mine->physicHandle->GetLinearVelocity();
    Frames(0.2f);
    EXPECT_NEAR(OvLength(mine->physicHandle->GetLinearVelocity() - drift), 0.0f, 1e-3f);
}

// A target right on the mine gives no direction: no change, no NaN.
TEST_F(TriggerMineTest, AHomingMineOnItsTargetStaysFinite)
{
    auto* mine = Drop<CWeaponHomingMine>(WeaponId::kHomingMine);
    CTuber* rival = AddCraft(1, ParticipantAIEasy, 2, mine->GetWorldPosition());
    rival->hasPhysics = 0;  // only its position matters here
    Frames(1.05f);
    mine->OnTrigger(*rival, *mine->Trigger);
    ASSERT_EQ(mine->LockedTarget, rival);
    rival->SetPosition(mine->GetWorldPosition());
    Frame();
    const OvVector3 v = mine->physicHandle->GetLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_TRUE(std::isfinite(mine->GetWorldPosition().x));
}

// The stealth mine shows no light and makes no sound; like every mine it expires after 20 s
// without a splash and leaves its owner's list.
TEST_F(TriggerMineTest, TheStealthMineIsDarkAndSilentAndExpiresQuietly)
{
    CMineWeapon* proximity = Drop(WeaponId::kProximityMine);
    EXPECT_NE(proximity->Light, nullptr);
    EXPECT_NE(proximity->Hum, nullptr);
    CMineWeapon* stealth = Drop(WeaponId::kStealthMine);
    EXPECT_EQ(stealth->Light, nullptr);
    EXPECT_EQ(stealth->Hum, nullptr);
    ASSERT_EQ(owner->mines.Count(), 2);
    Frames(CWeapon::kMineLifeTime + 0.2f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kMine).empty());
    EXPECT_EQ(owner->mines.Count(), 0);
    EXPECT_EQ(QueuedExplosionCount(), 0);
    for (CTrigger* sphere : ActorsOfKind<CTrigger>(ActorKind::kTrigger))  // theirs went with them
        EXPECT_EQ(sphere->owner, owner);
}
