// What a hit shows besides its flash models: the explosions' lights and flares, the effects the
// translocator and the slowing rocket start on crafts, the craft blast's camera shake, the quantum
// bolt's pull and the wreck parts' fire.

#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/physics/OvPhysicHandle.h"
#include "game/combat/CExplosion.h"
#include "game/combat/CTuberPart.h"
#include "game/combat/CWeaponAssets.h"
#include "game/combat/CWeaponClasses.h"
#include "game/combat/DeafEffect.h"
#include "game/race/CAIEvents.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTrigger.h"
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Keeps a local player in each test, since several looks appear only for the craft the player sees
// from. The event queue is global, so it is emptied before and after a test; events left by one
// test would be counted by the next.
class ExplosionLooksTest : public CombatWorldFixture
{
protected:
    void SetUp() override
    {
        CombatWorldFixture::SetUp();
        CAIEvents::ClearEvents();
        player = AddPlayer();
        player->localPlayer = 1;
        // The camera shake asks the game phase for the player's craft, so setting the flag on the
        // craft is not enough.
        CPlayGamePhase::Get().playerTuber = player;
    }
    void TearDown() override
    {
        CAIEvents::ClearEvents();
        // Particle templates registered by a test are global too and would give fire to the parts
        // of later tests.
        CWeaponAssets::Clear();
        CombatWorldFixture::TearDown();
    }
    // The localized explosion of that type the drain placed.
    CExplosionLocalized* Explode(int32_t type, CTuber* target, int32_t cause = 0, const OvVector3& at = {0, 0, 20})
    {
        // The amount is 0, so a test sees only what the explosion shows and starts, with no damage
        // that could kill a craft. Request and drain follow each other at once, so the actor
        // exists before any frame runs.
        RequestLocalizedExplosion(at, player, 0.0f, target, type, cause);
        DrainExplosionRequests();
        auto explosions = ActorsOfKind<CExplosionLocalized>(ActorKind::kExplosion);
        // Null if no localized explosion is in the world, so callers that use the pointer check it
        // first.
        return explosions.empty() ? nullptr : explosions.back();
    }
    // Takes the events out of the queue, so a second call returns only those posted since the
    // first.
    std::vector<AIEvent> Events()
    {
        std::vector<AIEvent> events;
        for (AIEvent event; CAIEvents::TakeEvent(event);)
            events.push_back(event);
        return events;
    }

    CTuber* player = nullptr;
};

// Which types light up, in what colour; the range falls by 40 over the lifetime.
TEST_F(ExplosionLooksTest, LightsByTypeShrinkOverTheirLifetime)
{
    struct Case
    {
        int32_t type;
        float colour[4];  // alpha 0: no light
        bool flare;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}, false}, {1, {1, 1, 1, 1}, false}, {2, {0, 1, 0, 1}, true},
        {3, {0, 0, 0, 0}, false}, {4, {0, 0, 0, 0}, false}, {5, {1, 1, 1, 1}, false},
        {6, {0, 1, 1, 1}, false}, {7, {0, 1, 1, 1}, true},  {8, {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases)
    {
        // The number of lights before the explosion is the measure at the end, so other lights in
        // the world do not disturb the test.
        const int32_t lightsBefore = OvLight::LiveCount();
        CExplosionLocalized* explosion = Explode(c.type, nullptr);
        ASSERT_NE(explosion, nullptr) << c.type;
        if (c.colour[3] == 0.0f)
        {
            EXPECT_EQ(explosion->Light, nullptr) << c.type;
            // Lets an explosion without a light end before the next type is tried.
            Frames(2.0f);
            continue;
        }
        ASSERT_NE(explosion->Light, nullptr) << c.type;
        OvLight& light = *explosion->Light;
        EXPECT_EQ(light.lightKind, 2);
        ASSERT_EQ(light.keyFrames.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(light.keyFrames[0].diffuse[i], c.colour[i]) << c.type;
        EXPECT_FLOAT_EQ(light.keyFrames[0].specularIntensity, 0.5f);
        EXPECT_EQ(light.textureSetSwitch != 0, c.flare) << c.type;
        EXPECT_FLOAT_EQ(light.range, 100.0f);
        // Copied now, because the explosion and its light are gone after the last frames. From
        // there on neither may be touched, and only the number of lights is compared.
        const float lifetime = explosion->TotalLifeTime;
        Frames(lifetime * 0.5f);
        // The range falls evenly from 100 to 60, so halfway through it is 80. The tolerance covers
        // the size of a frame.
        EXPECT_NEAR(light.range, 80.0f, 1.0f) << c.type;
        Frames(lifetime * 0.5f + 1.0f);
        EXPECT_EQ(OvLight::LiveCount(), lightsBefore) << "the light goes with its explosion, type " << c.type;
    }
}

TEST_F(ExplosionLooksTest, AFlareRisesForATenthThenFades)
{
    CExplosionLocalized* explosion = Explode(2, nullptr);
    ASSERT_NE(explosion->Light, nullptr);
    OvLight& light = *explosion->Light;
    EXPECT_EQ(light.textureName, OvString("Flare.Flare3Quantumlaser.Corona"));
    EXPECT_EQ(light.textureSetNames[4], OvString("Flare.Flare3Quantumlaser.Ring5"));
    Frames(0.05f);
    // 0.05 s is half of the rise of 0.1 s, so the brightness is at 0.5 and the first texture value
    // at half of 0.7, which is 0.35.
    EXPECT_NEAR(light.keyFrames[0].extra[0], 0.5f, 0.05f);
    EXPECT_NEAR(light.textureValues[0], 0.35f, 0.04f);
    // 0.55 s have passed now. The rise took 0.1 s and 0.45 s of the remaining 0.9 s are over, so
    // the brightness has dropped to 0.5 while the first texture value goes on growing to 0.7 + 0.4
    // = 1.1.
    Frames(0.5f);  // g: half of the rest
    EXPECT_NEAR(light.keyFrames[0].extra[5], 0.5f, 0.03f);
    EXPECT_NEAR(light.textureValues[0], 0.7f + 0.8f * 0.5f, 0.03f);
    EXPECT_NEAR(light.textureValues[1], 0.3f, 0.03f);
}

TEST_F(ExplosionLooksTest, TheTranslocatorFlashesBothCraftsAndWavesThePlayersView)
{
    CTuber* victim = AddCraft(1, ParticipantAIEasy, 2, {0, 0, 40});
    Explode(4, nullptr);
    EXPECT_FALSE(player->translocatorFlash);
    EXPECT_TRUE(Events().empty()) << "no target: no effect";

    // A value left from an earlier flash: the new one has to start from 0 and not carry on at 0.7.
    player->translocatorFlashTimer = 0.7f;
    Explode(4, victim, WeaponId::kTranslocator);
    EXPECT_TRUE(player->translocatorFlash);
    EXPECT_FLOAT_EQ(player->translocatorFlashTimer, 0.0f);
    EXPECT_TRUE(victim->translocatorFlash);
    std::vector<AIEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].slot, 1);
    EXPECT_EQ(events[0].kind, ScreenEffectKind::kWave);

    Frames(1.2f);  // both explosions end: each clears the wave
    events = Events();
    // Two events, although only the second explosion had a target: the one without a target also
    // ends the wave.
    ASSERT_EQ(events.size(), 2u);
    // Slot and kind are packed into one number: slot 1 with kind 0 gives 1 * 10 + 0 = 10.
    for (const AIEvent& event : events)
        EXPECT_EQ(event.slot * 10 + event.kind, 10);
}

TEST_F(ExplosionLooksTest, OnlyATargetedSlowingRocketBlastDeafens)
{
    CTuber* victim = AddCraft(1, ParticipantAIEasy, 2, {0, 0, 40});
    Explode(6, nullptr);
    EXPECT_FALSE(victim->deafEffect);
    EXPECT_FALSE(player->deafEffect);
    // A running effect must start again from 0, so the timer is given another value first.
    victim->deafEffectTimer = 1.0f;
    Explode(6, victim, WeaponId::kSlowingRocket);
    EXPECT_TRUE(victim->deafEffect);
    EXPECT_FLOAT_EQ(victim->deafEffectTimer, 0.0f);
}

TEST_F(ExplosionLooksTest, DeafnessFadesOutHoldsAndFadesBackForThePlayerOnly)
{
    // The volume falls to 0 within 0.5 s, stays there until 2.5 s and is back at 1 by 3 s. At 0.25
    // s and at 2.75 s it is halfway, and times after the end stay at 1.
    const std::pair<float, float> volumes[] = {{0.0f, 1.0f}, {0.25f, 0.5f}, {0.5f, 0.0f}, {2.4f, 0.0f},
                                               {2.75f, 0.5f}, {3.0f, 1.0f}, {9.0f, 1.0f}};
    for (const auto& [seconds, volume] : volumes)
        EXPECT_NEAR(DeafEffect::VolumeAt(seconds), volume, 1e-4f) << seconds;

    CTuber* other = AddCraft(1, ParticipantAIEasy, 2, {0, 0, 40});
    for (CTuber* craft : {player, other})
    {
        craft->deafEffect = 1;
        craft->deafEffectTimer = 0.0f;
    }
    float elapsed = 0.0f;
    // Runs until the player's flag clears. The limit of 5 s makes an effect that does not end fail
    // the check below instead of looping forever.
    for (; player->deafEffect && elapsed < 5.0f; elapsed += kFrame)
        for (CTuber* craft : {player, other})
            DeafEffect::Update(*craft, kFrame);
    EXPECT_NEAR(elapsed, 3.0f, 2.0f * kFrame) << "the flag clears once the sounds are back";
    EXPECT_FLOAT_EQ(player->deafEffectTimer, 0.0f);
    EXPECT_TRUE(other->deafEffect) << "only the player's craft goes deaf";
    EXPECT_FLOAT_EQ(other->deafEffectTimer, 0.0f);
}

TEST_F(ExplosionLooksTest, ACraftBlastShakesThePlayersCameraOnlyInFrontAndInSight)
{
    Frame();
    EXPECT_TRUE(CExplosionLocalized::ShakesPlayerCamera({0, 0, 60}));
    EXPECT_FALSE(CExplosionLocalized::ShakesPlayerCamera({0, 0, -60})) << "behind";
    // The wall at 30 stands between the camera and the same point at 60 that shook it a moment
    // ago, so only the blocked view changes the answer.
    map->AddActor(new WallActor(30.0f));
    Frame();
    EXPECT_FALSE(CExplosionLocalized::ShakesPlayerCamera({0, 0, 60})) << "behind a wall";
    CPlayGamePhase::Get().playerTuber = nullptr;
    EXPECT_FALSE(CExplosionLocalized::ShakesPlayerCamera({0, 0, 60})) << "no player";
}

TEST_F(ExplosionLooksTest, SoundsByTypeAndCause)
{
    // Type 1 is shared by several weapons, so the cause picks the sound.
    EXPECT_STREQ(CExplosionLocalized::SoundName(1, WeaponId::kSwarmer), "Sounds.Explosions.Swarmer");
    EXPECT_STREQ(CExplosionLocalized::SoundName(1, WeaponId::kHomingMissile), "Sounds.Explosions.StandardRocket");
    EXPECT_STREQ(CExplosionLocalized::SoundName(7, 0), "Sounds.Explosions.QuantumBolt");
    // A null name means that no sound is played. The number 9 lies beyond the types 0 to 8 and
    // must be answered in the same way.
    for (int32_t silent : {0, 3, 5, 9})
        EXPECT_EQ(CExplosionLocalized::SoundName(silent, 0), nullptr) << silent;
}

TEST_F(ExplosionLooksTest, TheQuantumBoltDrawsLooseBodiesInButNeverCrafts)
{
    CTuber* enemy = AddCraft(1, ParticipantAIEasy, 2, {5, 0, 200});
    auto* crate = new CrateActor({5, 0, 6}, 24);
    map->AddActor(crate);
    Frame();
    // The bolt starts at the muzzle, 5 units beside the crate, so the pull has a clear direction.
    player->frontMuzzle = OvMatrixTranslation(0, 0, 6);
    FireWeapon(player, WeaponId::kQuantumBolt, 1);
    auto* bolt = ActorsOfKind<CWeaponQuantumBolt>(ActorKind::kProjectile).back();
    ASSERT_NE(bolt->Trigger, nullptr);
    EXPECT_EQ(bolt->Trigger->physicModel.triggerFlags, 2);
    EXPECT_FLOAT_EQ(bolt->Trigger->physicModel.size[0], 30.0f);
    ASSERT_NE(bolt->Light, nullptr);
    EXPECT_FLOAT_EQ(bolt->Light->range, 80.0f);

    // Direction and velocity are both read before the pull, so the difference is the effect of
    // this one call.
    const OvVector3 toBolt = OvNormalize(bolt->GetWorldPosition() - crate->GetWorldPosition());
    const OvVector3 before = crate->physicHandle->GetLinearVelocity();
    bolt->OnTrigger(*crate, *bolt->Trigger);
    const OvVector3 change = crate->physicHandle->GetLinearVelocity() - before;
    // The part along the direction to the bolt and the whole length are both 150. Only a pull
    // exactly toward the bolt meets both conditions.
    EXPECT_NEAR(OvDot(change, toBolt), 150.0f, 0.05f);
    EXPECT_NEAR(OvLength(change), 150.0f, 0.05f);

    const OvVector3 craftBefore = enemy->physicHandle->GetLinearVelocity();
    bolt->OnTrigger(*enemy, *bolt->Trigger);
    EXPECT_NEAR(OvLength(enemy->physicHandle->GetLinearVelocity() - craftBefore), 0.0f, 1e-4f);
    // Now the crate is at the bolt's own position, the distance is 0 and there is no direction to
    // pull in.
    crate->SetPosition(bolt->GetWorldPosition());
    const OvVector3 still = crate->physicHandle->GetLinearVelocity();
    bolt->OnTrigger(*crate, *bolt->Trigger);
    EXPECT_NEAR(OvLength(crate->physicHandle->GetLinearVelocity() - still), 0.0f, 1e-4f) << "on the spot: no pull";
}

// With their templates loaded an exploding part burns and smokes, a burning one only burns; the
// fire goes when the part does.
TEST_F(ExplosionLooksTest, WreckPartsCarryTheirFire)
{
    // The names are the parts' own constants, so the parts find these templates when they light
    // their fire.
    for (const char* name : {CTuberPart::kBurningTemplate, CTuberPart::kExplosionFireTemplate,
                             CTuberPart::kExplosionSmokeTemplate})
        CWeaponAssets::SetParticleTemplate(name, new OvNewParticleSystem);
    auto* exploding = new CTuberPart(CTuberPart::kExploding);
    auto* burning = new CTuberPart(CTuberPart::kBurning);
    for (CTuberPart* part : {exploding, burning})
    {
        part->modelFlag = 0;
        part->SetPosition(0, 0, 30);
        map->AddActor(part);
    }
    Frame();
    ASSERT_NE(exploding->fire, nullptr);
    EXPECT_NE(exploding->smoke, nullptr);
    ASSERT_NE(burning->fire, nullptr);
    EXPECT_EQ(burning->smoke, nullptr);
    // The fire is a child of the part, so it follows the part's flight.
    EXPECT_EQ(burning->fire->parent, burning);
    EXPECT_TRUE(burning->effect);
    Frames(CTuberPart::kLifeTime + 0.5f);
    EXPECT_TRUE(ActorsOfKind(ActorKind::kTuberPart).empty());
}

}  // namespace
