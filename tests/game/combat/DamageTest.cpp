// Damage, death and respawn of the crafts, their wreck parts, the craft repulsion and the
// localized explosions' models.

#include <cmath>
#include <string>
#include <vector>

#include "game/combat/CExplosion.h"
#include "game/combat/CTuberPart.h"
#include "game/combat/CombatDispatch.h"
#include "game/combat/ExplosionDescriptions.h"
#include "game/race/CRaceServices.h"
#include "game/race/CAIEvents.h"
#include "game/race/CScreenEffects.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Keeps every text the crafts show.
class RecordingRaceServices : public CRaceServices
{
public:
    // The returned handle is the number of texts so far, so the first text gets handle 1 and
    // handle n belongs to texts[n - 1]. Nothing is removed from texts, not even by DeleteText, so
    // a handle can still be matched to its text at the end of a test.
    int32_t ShowText(const CRaceText& text) override
    {
        texts.emplace_back(text.text.Text());
        return static_cast<int32_t>(texts.size());
    }
    // Only notes the handle. A test can then tell which text was taken down, and in what order.
    void DeleteText(int32_t handle) override { deleted.push_back(handle); }
    void PlayVoice(const OvString&, const OvString&) override {}
    std::vector<std::string> texts;
    std::vector<int32_t> deleted;
};

// The part availability, the fire template flag, the screen effects and the race services are
// global and outlive a single test. The fixture therefore resets them around each test, and a test
// that needs wreck parts or fire switches them on itself.
class DamageTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        // The services in use until now are kept so that TearDown can put them back. hud is a
        // member of the fixture, so the global pointer must not go on pointing to it once the test
        // is over.
        previousRace = SetRaceServices(&hud);
        // With no part available a dying craft throws no wreck parts, so the tests that kill
        // crafts are not mixed up with them.
        for (int32_t i = 0; i < CTuberPartFabric::kPartCount; ++i)
            CTuberPartFabric::Get().SetPartAvailable(i, false);
        CTuberPart::SetFireTemplateLoaded(false);
    }
    void TearDown() override
    {
        for (int32_t i = 0; i < CTuberPartFabric::kPartCount; ++i)
            CTuberPartFabric::Get().SetPartAvailable(i, false);
        CTuberPart::SetFireTemplateLoaded(false);
        // A player's death leaves a fade in the global effect slots, which the next test would
        // otherwise find there.
        ResetScreenEffects();
        SetRaceServices(previousRace);
        CombatWorldFixture::TearDown();
    }
    // Kills `victim` by `attacker` with one hit.
    void Kill(CTuber* victim, CTuber* attacker, int32_t cause)
    {
        // One point more than the remaining health leaves the craft at -1: at 100 health the hit
        // takes 101. A hit needs an attacker to destroy, and an invulnerable victim would ignore
        // it, so callers pass a vulnerable craft and a real attacker.
        victim->TakeDamage(victim->health + 1.0f, attacker, cause);
    }
    // Looks for the blast a craft sets off by dying: a localized request of type 8 in which the
    // craft is both attacker and target, with amount 0 and cause 0, so that it carries no damage
    // of its own. The whole queue is searched because other requests may stand before it.
    bool QueuedCraftExplosion(const CTuber* craft)
    {
        for (int32_t n = 0; n < QueuedExplosionCount(); ++n)
        {
            const ExplosionRequest& r = QueuedExplosion(n);
            if (r.Kind == ExplosionRequest::kLocalized && r.LocalizedType == 8 && r.Attacker == craft &&
                r.Target == craft && r.Amount == 0.0f && r.CauseId == 0)
                return true;
        }
        return false;
    }

    RecordingRaceServices hud;
    CRaceServices* previousRace = nullptr;
};

TEST_F(DamageTest, InvulnerableOrNonPositiveHitsChangeNothing)
{
    CTuber* attacker = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    const float before = target->health;
    // The two non-positive amounts are tried while the craft can still be hurt, so it is the
    // amount that refuses them and not the flag set below.
    EXPECT_FALSE(target->TakeDamage(0.0f, attacker, 1));
    EXPECT_FALSE(target->TakeDamage(-5.0f, attacker, 1));
    target->invulnerable = 1;
    EXPECT_FALSE(target->TakeDamage(1000.0f, attacker, 3));
    EXPECT_FLOAT_EQ(target->health, before);
    // A refused hit must also leave no trace in the bookkeeping. Otherwise a later death could be
    // credited to an attacker who did no damage.
    EXPECT_EQ(target->lastAttacker, nullptr);
    EXPECT_EQ(target->causeWeaponId, 0);
    EXPECT_EQ(attacker->lastVictim, nullptr);
    EXPECT_FALSE(target->tuberDead);
}

// Damage without an attacker may leave health below 0; the next hit with one destroys the craft.
TEST_F(DamageTest, OnlyAHitWithAnAttackerDestroys)
{
    CTuber* attacker = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    const float full = target->health;
    EXPECT_TRUE(target->TakeDamage(full + 10.0f, nullptr, 0));
    // Health is not clamped at 0: the full value less full + 10 gives -10.
    EXPECT_FLOAT_EQ(target->health, -10.0f);
    EXPECT_FALSE(target->tuberDead);
    EXPECT_EQ(QueuedExplosionCount(), 0);

    // Health is already at -10, so a single point is enough. What destroys the craft is a hit with
    // an attacker that finds or leaves health used up, not the moment at which health crosses 0.
    EXPECT_TRUE(target->TakeDamage(1.0f, attacker, WeaponId::kPlasmaBolt));
    EXPECT_TRUE(target->tuberDead);
    EXPECT_EQ(attacker->lastVictim, target);
    EXPECT_EQ(attacker->participant->frags, 1);
    EXPECT_EQ(attacker->killStreak, 1);
    EXPECT_TRUE(QueuedCraftExplosion(target));
    // A hit on the dead craft lowers health and does nothing more.
    EXPECT_TRUE(target->TakeDamage(5.0f, attacker, WeaponId::kPlasmaBolt));
    // Still one frag: a wreck can be hit again but not killed again, so repeated hits bring no
    // further score.
    EXPECT_EQ(attacker->participant->frags, 1);
}

TEST_F(DamageTest, FragsForEnemiesAndPenaltiesNeverBelowZero)
{
    CTuber* player = AddPlayer();
    // The third argument is the team. Team 1 is the player's own, so this kill is a team kill,
    // while the craft of team 2 below counts as an enemy.
    CTuber* mate = AddCraft(1, ParticipantAIEasy, 1, {0.0f, 0.0f, 30.0f});
    CTuber* enemy = AddCraft(2, ParticipantAIEasy, 2, {0.0f, 0.0f, 60.0f});
    Kill(mate, player, WeaponId::kPlasmaBolt);  // a team kill at 0 frags stays 0
    EXPECT_EQ(player->participant->frags, 0);
    // This frag also prepares the next step: only with a score of 1 can the suicide's penalty be
    // seen as a fall to 0.
    Kill(enemy, player, WeaponId::kPlasmaBolt);
    EXPECT_EQ(player->participant->frags, 1);
    Kill(player, player, WeaponId::kDynamicObject);  // a crash into an object: a suicide
    EXPECT_EQ(player->participant->frags, 0);
    EXPECT_EQ(player->killStreak, 0);
    ASSERT_FALSE(hud.texts.empty());
    // The last text is compared, since the two kills before may have shown texts of their own.
    EXPECT_EQ(hud.texts.back(), "MSG: SUICIDE");
}

TEST_F(DamageTest, DeathMessageNamesBothCraftsInTheirColours)
{
    CTuber* player = AddPlayer();
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    Kill(enemy, player, WeaponId::kHomingMissile);
    ASSERT_EQ(hud.texts.size(), 1u);
    // Without translations the key itself is shown; one variant by default.
    EXPECT_EQ(hud.texts[0], "MSG: DEATH_HOMINGMISSILE_1");

    // Each channel is clamped to 0..1 and written as two hex digits, alpha first: alpha 1 gives
    // FF, red 1.5 is cut to FF, green 0.5 becomes 127.5 and rounds to 80, and blue -1 is raised to
    // 00. Together that is FFFF8000.
    const float colour[4] = {1.5f, 0.5f, -1.0f, 1.0f};
    const OvString mark = CTuber::ColourMark(OvString("Ada"), colour);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows.
    // Written in one piece it would swallow the digits of the colour.
    EXPECT_EQ(std::string(mark.Text()), std::string("\x01" "FFFF8000Ada\x02"));
}

TEST_F(DamageTest, StreakOfKillsWithinFiveSecondsShowsMultiKillTexts)
{
    CTuber* player = AddPlayer();
    player->SetLocalPlayer();
    std::vector<CTuber*> enemies;
    for (int32_t i = 1; i <= 3; ++i)
        enemies.push_back(AddCraft(i, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f * static_cast<float>(i)}));
    for (int32_t i = 0; i < 3; ++i)
    {
        // The race time is set by hand and no frame runs in between. The kills fall at 10, 12 and
        // 14 s, each 2 s after the one before and so within the window of five.
        player->participant->raceTime = 10.0f + 2.0f * static_cast<float>(i);
        Kill(enemies[i], player, WeaponId::kPlasmaBolt);
    }
    EXPECT_EQ(player->killStreak, 3);
    // Death, death, multi-kill 2, death, multi-kill 3; the second multi-kill text ends the first.
    ASSERT_EQ(hud.texts.size(), 5u);
    // The index is one less than the handle: the first multi-kill text is texts[2] and has handle
    // 3, which is the handle expected among the deleted ones below.
    EXPECT_EQ(hud.texts[2], "MSG: MULTI_KILL_2");
    EXPECT_EQ(hud.texts[4], "MSG: MULTI_KILL_3");
    EXPECT_EQ(hud.deleted, std::vector<int32_t>{3});

    // A kill more than 5 s of race time after the last restarts the streak.
    CTuber* late = AddCraft(4, ParticipantAIEasy, 2, {0.0f, 0.0f, 150.0f});
    // The last kill was at 14 s, so 16 s have passed and the old streak is over.
    player->participant->raceTime = 30.0f;
    Kill(late, player, WeaponId::kPlasmaBolt);
    // One and not zero, because the kill that ends the old streak is also the first of the new
    // one.
    EXPECT_EQ(player->killStreak, 1);
}

TEST_F(DamageTest, PlayerDeathShakesAndFadesAndRespawnEndsTheFade)
{
    CTuber* player = AddPlayer();
    player->SetLocalPlayer();
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    Kill(player, enemy, WeaponId::kPlasmaBolt);
    UpdateScreenEffects();  // the race's effects step takes the request
    // The slot is read before the frames below run, while the fade of the death still occupies it.
    const ScreenEffectSlot& fade = GetScreenEffectSlot(0);
    EXPECT_EQ(fade.kind, ScreenEffectKind::kFadeToMonochrome);
    // The fade takes 0.7 of the two seconds a craft stays dead, which is 1.4 s, so the picture has
    // lost its colour before the respawn.
    EXPECT_FLOAT_EQ(fade.duration, 0.7f * 2.0f);
    EXPECT_EQ(fade.target, player);
    EXPECT_EQ(CPlayGamePhase::Get().camera.shakeMode, 1);

    // Slightly more than the respawn delay of two seconds, so the craft is back by now.
    Frames(2.1f);
    EXPECT_FALSE(player->tuberDead);
    AIEvent back;
    ASSERT_TRUE(CAIEvents::TakeEvent(back));
    // Slot 0 again, the one that holds the death's fade, so the return to colour takes its place
    // and does not run beside it.
    EXPECT_EQ(back.slot, 0);
    EXPECT_EQ(back.kind, ScreenEffectKind::kFadeToColour);
    EXPECT_EQ(back.target, nullptr);
    // Exactly one event may be waiting. TakeEvent removes what it returns, so the second call must
    // find the queue empty.
    EXPECT_FALSE(CAIEvents::TakeEvent(back));
}

TEST_F(DamageTest, RespawnAfterTheDelayAtThePlaceOfDeathWithFullHealth)
{
    CTuber* attacker = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    Frame();
    const float full = target->maximumHealth;
    Kill(target, attacker, WeaponId::kPlasmaBolt);
    ASSERT_TRUE(target->tuberDead);
    // The condition also accepts a craft without a physics body. The check after the respawn is
    // stricter and needs both a body and its collision.
    EXPECT_FALSE(target->physicHandle && target->physicHandle->IsCollisionEnabled());
    // Read after the kill, so this is the place of death and not the starting place.
    const OvVector3 place = target->GetWorldPosition();
    // The two waits enclose the delay: the craft is still dead after 1.9 s and back after 1.9 +
    // 0.2 = 2.1 s.
    Frames(1.9f);
    EXPECT_TRUE(target->tuberDead);
    Frames(0.2f);
    EXPECT_FALSE(target->tuberDead);
    EXPECT_FLOAT_EQ(target->health, full);
    EXPECT_TRUE(target->physicHandle && target->physicHandle->IsCollisionEnabled());
    EXPECT_LT(OvLength(target->GetWorldPosition() - place), 1.0f);
}

TEST_F(DamageTest, WreckPartsSpawnOnlyForLoadedModelsWithTheKick)
{
    CTuberPartFabric& fabric = CTuberPartFabric::Get();
    // The callback answers whether a model exists. Just three names are accepted, so three parts
    // are expected however many the fabric knows.
    fabric.LoadModels([](const OvString& name) {
        const std::string n = name.Text();
        return n == "Tubers.Parts.Part01" || n == "Tubers.Parts.Part04" || n == "Tubers.Parts.Part10";
    });
    CTuber* attacker = AddPlayer();
    CTuber* target = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    // A standing craft adds nothing to its parts' speed, so the velocities checked below are the
    // kick alone and must lie within its range of 10 to 15 on each axis.
    target->speed = 0.0f;
    Kill(target, attacker, WeaponId::kPlasmaBolt);
    const auto parts = ActorsOfKind<CTuberPart>(ActorKind::kTuberPart);
    ASSERT_EQ(parts.size(), 3u);
    // The parts appear in the order of their numbers. Part01 is an exploding one, Part04 and
    // Part10 are burning ones.
    EXPECT_EQ(parts[0]->partKind, CTuberPart::kExploding);
    EXPECT_EQ(parts[1]->partKind, CTuberPart::kBurning);
    EXPECT_EQ(parts[2]->partKind, CTuberPart::kBurning);
    for (const CTuberPart* part : parts)
        for (float axis : {part->velocity.x, part->velocity.y, part->velocity.z})
        {
            // The size is checked without the sign, as a kick may go either way along an axis.
            EXPECT_GE(std::fabs(axis), 10.0f);
            EXPECT_LE(std::fabs(axis), 15.0f);
        }
    // Longer than a part lives, so all three must have left the world by themselves.
    Frames(4.1f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kTuberPart).empty());
}

TEST(TuberPartVelocityTest, ForwardShareAndKick)
{
    // A fast craft: base plus kick.
    const OvVector3 fast = CTuberPartFabric::StartVelocity({0.0f, 0.0f, 75.0f}, {10.0f, -12.0f, 11.0f});
    // The two z values are simply added: 75 + 11 = 86.
    EXPECT_FLOAT_EQ(fast.z, 86.0f);
    // A result slower than the kick's minimum is the kick alone.
    const OvVector3 slow = CTuberPartFabric::StartVelocity({-10.0f, 12.0f, -11.0f}, {10.0f, -12.0f, 14.0f});
    // On z the sum would be -11 + 14 = 3, less than the 10 a kick has at least, so the base is
    // dropped and 14 remains. Without this rule a part could hang almost still in the air when
    // craft and kick cancel out.
    EXPECT_FLOAT_EQ(slow.z, 14.0f);
    for (int n = 0; n < 200; ++n)
    {
        // The kick is random, so many draws are tested to catch a value outside the range or one
        // near 0.
        const OvVector3 kick = CTuberPartFabric::DrawKick();
        for (float axis : {kick.x, kick.y, kick.z})
            EXPECT_TRUE(std::fabs(axis) >= 10.0f && std::fabs(axis) <= 15.0f) << axis;
    }
}

TEST_F(DamageTest, PartsBounceOnlyOnceBurningAndPastTheirDelay)
{
    auto* part = new CTuberPart(CTuberPart::kBurning);
    part->modelFlag = 0;
    part->SetPosition(0.0f, 0.0f, 50.0f);
    part->physicModel.physicsType = OvPhysicModel::kDynamicBox;
    part->physicModel.explicitSize = 1;
    part->physicModel.size[0] = part->physicModel.size[1] = part->physicModel.size[2] = 0.7f;
    part->physicModel.gravity = 0;
    map->AddActor(part);
    OvActor wall;
    part->velocity = {0.0f, -10.0f, 5.0f};
    const OvVector3 up{0.0f, 4.0f, 0.0f};  // normal force of a floor: any length
    CombatDispatch::OnPhysicsContact(*part, wall, up, {});
    EXPECT_FLOAT_EQ(part->velocity.y, -10.0f);  // no fire yet

    CTuberPart::SetFireTemplateLoaded(true);
    // The part needs a frame after the template is loaded before it counts as burning, as the
    // contact above changed nothing without the fire.
    Frame();
    // Set again because the frame just run may have changed the velocity, and the expected values
    // below start from exactly these numbers.
    part->velocity = {0.0f, -10.0f, 5.0f};
    part->age = part->bounceDelay - 0.01f;
    CombatDispatch::OnPhysicsContact(*part, wall, up, {});
    EXPECT_FLOAT_EQ(part->velocity.y, -10.0f);  // before the delay
    // The limit is inclusive: an age equal to the delay already bounces.
    part->age = part->bounceDelay;
    // The part now comes second. The dispatch has to find it on either side, because the order in
    // which physics names the two bodies says nothing about their roles.
    CombatDispatch::OnPhysicsContact(wall, *part, up, {});
    // The velocity is mirrored at the floor and keeps 0.8 of its size: y goes from -10 to 10 and
    // then to 8, z from 5 to 4. The normal has length 4 and must be normalized first. Used as it
    // is, it would turn y into -10 + 2 * 40 * 4 = 310 before the factor.
    EXPECT_FLOAT_EQ(part->velocity.y, 8.0f);
    EXPECT_FLOAT_EQ(part->velocity.z, 4.0f);
    CombatDispatch::OnPhysicsContact(*part, wall, OvVector3{}, {});  // no normal: unchanged
    EXPECT_FLOAT_EQ(part->velocity.y, 8.0f);
}

TEST_F(DamageTest, StaticWallsOnlyNoteTheContactAndCraftsTouchAudiblyOnlyWhenFast)
{
    CTuber* a = AddPlayer();
    CTuber* b = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    WallActor wall(50.0f);
    CombatDispatch::OnPhysicsContact(*a, wall, {0.0f, 0.0f, -8.0f}, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(QueuedExplosionCount(), 0);  // no crash damage from the level itself
    EXPECT_TRUE(a->wallContact);
    // The normal came in with length 8 and is stored with length 1, its direction kept.
    EXPECT_FLOAT_EQ(a->wallNormal.z, -1.0f);
    EXPECT_FLOAT_EQ(a->wallContactPoint.y, 2.0f);

    // The difference between the two speeds decides, not either speed alone: 40 - 21 = 19 stays
    // silent, 40 - 20 = 20 is heard.
    a->speed = 40.0f;
    b->speed = 21.0f;  // 19 apart: silent
    CombatDispatch::OnPhysicsContact(*a, *b, {}, {});
    // The timer counts the time since the last sound. It starts above 0.5, so the first fast touch
    // can sound at once, and the silent touch must not restart it.
    EXPECT_GT(a->collisionSoundTimer, 0.5f);
    b->speed = 20.0f;
    CombatDispatch::OnPhysicsContact(*a, *b, {}, {});
    EXPECT_FLOAT_EQ(a->collisionSoundTimer, 0.0f);
    EXPECT_FLOAT_EQ(b->collisionSoundTimer, 0.0f);
    // At 0.3 s since the last sound the same pair at the same difference of 20 is refused.
    a->collisionSoundTimer = 0.3f;
    EXPECT_FALSE(CombatDispatch::HandleTuberCollision(*a, *b));  // not again within 0.5 s
}

TEST_F(DamageTest, CraftsOnOnePointArePushedApartWithoutNaN)
{
    // Both crafts stand on the same point, so the vector from one to the other has length 0 and
    // gives no direction. Normalizing it would spread NaN into both velocities.
    CTuber* a = AddCraft(1, ParticipantAIEasy, 2, {0.0f, 0.0f, 30.0f});
    CTuber* b = AddCraft(2, ParticipantAIEasy, 3, {0.0f, 0.0f, 30.0f});
    Frame();
    const OvVector3 va = a->physicHandle->GetLinearVelocity();
    CombatDispatch::RepelTubers();
    const OvVector3 change = a->physicHandle->GetLinearVelocity() - va;
    EXPECT_TRUE(std::isfinite(change.x) && std::isfinite(change.y) && std::isfinite(change.z));
    // Even without a direction the push has its full size of 3.
    EXPECT_NEAR(OvLength(change), 3.0f, 1e-3f);
    // The other craft gets the same change in the opposite direction. Both started with the
    // velocity va, so its new velocity is va - change and the sum is 0.
    EXPECT_NEAR(OvLength(b->physicHandle->GetLinearVelocity() - va + change), 0.0f, 1e-3f);
}

TEST_F(DamageTest, ExplosionDescriptionsClampTheirModelCounts)
{
    LoadIni("Explosions",
               "[Tuber]\nModelsCount=12\nModel1=A\nLifeTime1=0.5\nModel2=B\nLifeTime2=1.5\n"
               "[HomingMissile]\nModelsCount=-3\n[PlasmaBolt]\nModelsCount=2\n");
    LoadExplosionDescriptions();
    // The count is cut to the range 0 to 8: 12 becomes 8, and -3 in the missile's section becomes
    // 0. The section Tuber describes type 8, HomingMissile type 1.
    EXPECT_EQ(GetExplosionDescription(8).ModelsCount, 8);
    // Fewer models are spawned than described: of the 8 slots only 6 count here.
    EXPECT_EQ(GetExplosionDescription(8).SpawnedCount(), 6);
    EXPECT_EQ(GetExplosionDescription(1).ModelsCount, 0);
    // The keys in the ini count from 1, the slots from 0, so Model2 is in Slots[1].
    EXPECT_EQ(std::string(GetExplosionDescription(8).Slots[1].Model.Text()), "B");
    // The craft explosion lasts as long as its second model.
    EXPECT_FLOAT_EQ(CExplosionLocalized::TypeLifeTime(8), 1.5f);

    LoadIni("Explosions", "[Tuber]\nModelsCount=1\nModel1=A\nLifeTime1=0.5\n");
    LoadExplosionDescriptions();
    // The life time falls back to 1 s and does not take the 0.5 s of the first model.
    EXPECT_FLOAT_EQ(CExplosionLocalized::TypeLifeTime(8), 1.0f);  // no second model
}

TEST_F(DamageTest, LocalizedExplosionLifetimesAndModels)
{
    // With no models described, the explosions cannot take a life time from the ini and use that
    // of their type.
    LoadIni("Explosions", "[Tuber]\nModelsCount=0\n[HomingMissile]\nModelsCount=0\n");
    LoadExplosionDescriptions();
    CTuber* player = AddPlayer();
    // A quantum bolt's cause on a type-0 hit: no flash, still 0.1 s.
    RequestLocalizedExplosion({0.0f, 0.0f, 10.0f}, player, 0.0f, nullptr, 0, WeaponId::kQuantumBolt);
    // A homing missile that hit a wall has no target to push.
    RequestLocalizedExplosion({0.0f, 0.0f, 20.0f}, player, 10.0f, nullptr, 1, WeaponId::kHomingMissile);
    // A craft's own blast on its own position.
    RequestLocalizedExplosion(player->GetWorldPosition(), player, 0.0f, player, 8, 0);
    // Up to here the requests only wait in the queue. The drain turns them into actors, and the
    // indices below follow the order of the requests.
    DrainExplosionRequests();
    auto explosions = ActorsOfKind<CExplosionLocalized>(ActorKind::kExplosion);
    ASSERT_EQ(explosions.size(), 3u);
    EXPECT_EQ(explosions[0]->Models[0].actor, nullptr);
    EXPECT_NE(explosions[2]->Shockwave.actor, nullptr);
    Frames(0.2f);
    // The explosion of 0.1 s has ended, the other two are still there. Its pointer remains in the
    // vector but must not be used any more.
    EXPECT_EQ(ActorsOfKind(ActorKind::kExplosion).size(), 2u);
    Frames(0.4f);
    // The index -1 asks for the shock wave. 0.6 s have passed, so the craft's blast is still alive
    // and its pointer can be used.
    OvActor* shockwave = explosions[2]->Live(-1);
    ASSERT_NE(shockwave, nullptr);
    EXPECT_GT(shockwave->scale.x, 0.0f);  // the shock wave grows
    // 1.2 s in all, past the end of both remaining explosions.
    Frames(0.6f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kExplosion).empty());
}

}  // namespace
