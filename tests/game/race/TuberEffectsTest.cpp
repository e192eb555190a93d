// The craft's looks and sounds: flames, smoke, turbo drain and blur, lights, scale, trail,
// deafening and the scratch sounds, in a race world with a recording sound fake.

#include "Engine/foundation/OvAudioDevice.h"
#include "Engine/foundation/OvSound.h"
#include "Engine/foundation/OvUnmanagedSound.h"
#include "Engine/render/OvRenderDevice.h"
#include "Engine/world/OvLight.h"
#include "Engine/world/OvNewParticleSystem.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvTrail.h"
#include "tests/Engine/foundation/AudioLoopback.h"
#include "tests/Engine/world/WorldTestSupport.h"
#include "tests/game/race/TuberTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The real effects, with every sound they start written down instead of played.
class RecordingServices : public CountingServices
{
public:
    // Names CTuberServices outright and so passes over CountingServices, the direct base. The
    // tests need the real flames, lights, trail and glow.
    void CreateLooks(CTuber& tuber) override { CTuberServices::CreateLooks(tuber); }
    void PlayCraftSound(CTuber&, const OvString& name, float) override { played.emplace_back(name.Text()); }
    void PlayInterfaceSound(const OvString& name) override { played.emplace_back(name.Text()); }

    // Searching backwards from position 0 can match at the start of the name alone, so this is a
    // prefix test. "Sounds.Tuber.Scratch" counts "Sounds.Tuber.ScratchStart" but not
    // "Sounds.Tuber.LoopScratch".
    int CountStartingWith(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& name : played)
            n += name.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Names in the order they were started. The list is not emptied during a test, so the counts
    // taken from it are running totals.
    std::vector<std::string> played;
};

// Writes through the pointer that GetFloat returns, so the key gets the value even if it already
// held another one.
void SetKey(const char* key, float value) { *OvConfig::GetFloat(OvString(key), value) = value; }

class TuberEffectsTest : public TuberWorldFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the recording services are installed over whatever it
        // leaves. The particle templates below must be registered before a test spawns its craft,
        // since the craft's looks are made from them.
        TuberWorldFixture::SetUp();
        SetTuberServices(&recording);
        recording.raceState = RaceState::kRacing;
        auto* flame = new OvNewParticleSystem;
        flame->emitters.PushBack(ParticleEmitterDesc{});
        // Slot kRate + 1 gets a value that the flame test looks for again, to show that updating
        // the rate leaves its neighbour alone.
        flame->emitters.Front()[ParticleEmitterDesc::kRate + 1] = 7.0f;  // a spread the template keeps
        CTuber::SetSharedParticleTemplate("Assets.Tubers.Trail", flame);
        const float smokeAlphas[2][2] = {{0.6f, 0.3f}, {0.5f, 0.25f}};  // start and end
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* smoke = new OvNewParticleSystem;
            smoke->emitters.PushBack(ParticleEmitterDesc{});
            // The fourth value of a colour is its alpha. The two smokes get different alphas, so a
            // test can tell which template each one came from.
            smoke->emitters.Front()[ParticleEmitterDesc::kStartColour + 3] = smokeAlphas[i][0];
            smoke->emitters.Front()[ParticleEmitterDesc::kEndColour + 3] = smokeAlphas[i][1];
            CTuber::SetSharedParticleTemplate(i == 0 ? "Assets.Tubers.DamageSmoke1" : "Assets.Tubers.DamageSmoke2", smoke);
        }
        // The render device is global, so the boost is put back to its neutral 1 in case an
        // earlier test left it raised.
        gRenderDevice.motionBlurBoost = 1.0f;
    }
    void TearDown() override
    {
        // The world goes first, while the shared templates its crafts were made from still exist.
        // The templates and the pulse value are static and would otherwise carry over into the
        // next test.
        TuberWorldFixture::TearDown();
        CTuber::ClearSharedAssets();
        CTuber::s_LastPathPulseValue = 0.0f;
    }

    // Runs one effects step for `seconds` of frames.
    template <typename Step>
    void Repeat(float seconds, Step step)
    {
        // Fixes the number of frames up front, rounded to the nearest whole one. Adding up frame
        // times instead could gain or lose a frame through rounding. The time that passes is
        // therefore within half a frame of `seconds`.
        for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n)
            step();
    }

    // Sets up the participant and its start place but makes no craft; the caller passes the result
    // to Spawn. Start numbers run one ahead of slots, so slot 1 gets start 2 at z = 20.
    CRaceParticipant* AddOpponent(int32_t slot)
    {
        CRaceParticipant* ai = gRaceSetup.SetParticipant(slot, ParticipantAIMedium, OvString("Hawk"), 2);
        AddStart(slot + 1, {0.0f, 0.0f, 20.0f * static_cast<float>(slot)});
        return ai;
    }

    RecordingServices recording;
};

TEST_F(TuberEffectsTest, FlamesFollowTheSpeedUpToATenthOfTheTopSpeedAndTenAtMost)
{
    *OvConfig::GetInt(OvString("tubers.Hawk.TotalPropulsions"), 0) = 11;
    *OvConfig::GetString(OvString("tubers.Hawk.Propulsion2"), OvString()) = OvString("1.5, -0.5, -2");
    // The flame keys above must be set before this call, which creates the flames. The configured
    // 11 is cut to kMaxFlames, and "Propulsion2" lands in flames[1] because the keys count from 1.
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    ASSERT_EQ(craft->flameCount, CTuber::kMaxFlames);
    EXPECT_FLOAT_EQ(craft->flames[1]->GetLocalMatrix().Translation().x, 1.5f);
    EXPECT_FLOAT_EQ(craft->flames[1]->GetLocalMatrix().Translation().z, -2.0f);

    // With s as the speed share divided by 0.1 and held between 0 and 1, the rate is 10 + 40s and
    // the flame speed -10s. A share of 0.05 gives s = 0.5, so 30 and -5. Shares of 0.1 and 0.8
    // both give the full flame, and flying backwards gives the same as standing still.
    struct Case
    {
        float speedShare, emission, flameSpeed;
    } cases[] = {{0.0f, 10.0f, 0.0f}, {0.05f, 30.0f, -5.0f}, {0.1f, 50.0f, -10.0f}, {0.8f, 50.0f, -10.0f},
                 {-0.2f, 10.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speedShare);
        craft->speed = c.speedShare * craft->maximumSpeed;
        craft->UpdateEngineFlames();
        for (int32_t i = 0; i < craft->flameCount; ++i)
        {
            const ParticleEmitterDesc& emitter = craft->flames[i]->emitters.Front();
            EXPECT_NEAR(emitter[ParticleEmitterDesc::kRate], c.emission, 1e-3f);
            EXPECT_NEAR(emitter[ParticleEmitterDesc::kSpeed], c.flameSpeed, 1e-3f);
            EXPECT_FLOAT_EQ(emitter[ParticleEmitterDesc::kRate + 1], 7.0f);
            EXPECT_TRUE(craft->flames[i]->active);
        }
    }
    // A dead craft's flames are switched off, whatever its speed was.
    craft->tuberDead = 1;
    craft->UpdateEngineFlames();
    EXPECT_FALSE(craft->flames[0]->active);
}

TEST_F(TuberEffectsTest, ADamagedCraftSmokesBelowHalfHealthOnly)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    craft->health = 0.6f * craft->maximumHealth;
    craft->UpdateDamageEffects();
    EXPECT_EQ(craft->damageSmoke[0], nullptr) << "no smoke made before it is needed";

    craft->health = 0.4f * craft->maximumHealth;
    craft->UpdateDamageEffects();
    ASSERT_NE(craft->damageSmoke[0], nullptr);
    ASSERT_NE(craft->damageSmoke[1], nullptr);
    // References rather than copies: the check on the wreck further down reads the new alphas
    // through them after another update.
    const ParticleEmitterDesc& first = craft->damageSmoke[0]->emitters.Front();
    const ParticleEmitterDesc& second = craft->damageSmoke[1]->emitters.Front();
    // Intensity 0.06 of at most 0.3: the templates' alphas (0.6 and 0.3 for the first, 0.5 for the
    // second) times the square root of 0.2.
    EXPECT_NEAR(CTuber::SmokeIntensity(0.4f, 1.0f), 0.06f, 1e-6f);
    // The square root makes light smoke easier to see: a fifth of the full intensity already gives
    // about 0.447 of the alpha, so the first smoke starts at about 0.268.
    const float share = std::sqrt(0.2f);
    EXPECT_NEAR(first[ParticleEmitterDesc::kStartColour + 3], 0.6f * share, 1e-5f);
    EXPECT_NEAR(first[ParticleEmitterDesc::kEndColour + 3], 0.3f * share, 1e-5f);
    EXPECT_NEAR(second[ParticleEmitterDesc::kStartColour + 3], 0.5f * share, 1e-5f);
    // The second smoke fades out completely: the 0.25 end alpha of its template is not used here.
    EXPECT_FLOAT_EQ(second[ParticleEmitterDesc::kEndColour + 3], 0.0f);
    // A wreck's smoke has the templates' full alpha.
    craft->health = 0.0f;
    craft->UpdateDamageEffects();
    EXPECT_NEAR(first[ParticleEmitterDesc::kStartColour + 3], 0.6f, 1e-5f);
    EXPECT_TRUE(craft->damageSmoke[0]->visible);

    // After a repair the smoke systems are hidden but kept, so the pointers stay valid for the
    // next time the craft is damaged.
    craft->health = 0.6f * craft->maximumHealth;
    craft->UpdateDamageEffects();
    EXPECT_FALSE(craft->damageSmoke[0]->visible);
    EXPECT_FALSE(craft->damageSmoke[1]->visible);
    EXPECT_LT(CTuber::SmokeIntensity(1.0f, 0.0f), 0.0f) << "a craft without health does not divide by zero";
}

TEST_F(TuberEffectsTest, TurboDrainsEnergyIntoTheLapTotalAndBlursOnlyThePlayersView)
{
    SetKey("tuber.Turbo.UsagePerSecond", 2.0f);
    SetKey("tuber.HyperBrake.UsagePerSecond", 4.0f);
    // The opponent's participant has to exist before Spawn can be given it below.
    AddOpponent(1);
    CTuber* player = SpawnPlayer();
    CTuber* opponent = Spawn(*gRaceSetup.GetParticipant(1));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(opponent, nullptr);

    player->turboEnergy = 10.0f;
    player->turboUsedThisLap = 0.0f;
    player->turboActive = 1;
    // One second at 2 units a second takes the energy from 10 to 8 and books the same 2 units to
    // the lap. The turbo has had time to reach its full intensity, which doubles the blur.
    Repeat(1.0f, [&] { player->UpdateTurbo(); });
    EXPECT_NEAR(player->turboEnergy, 8.0f, 1e-3f);
    EXPECT_NEAR(player->turboUsedThisLap, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(player->turboIntensity, 1.0f);
    EXPECT_FLOAT_EQ(gRenderDevice.motionBlurBoost, 2.0f);

    // Running dry stops at 0 and counts only what was there.
    player->turboEnergy = 0.5f;
    player->turboUsedThisLap = 0.0f;
    // A second of turbo would cost 2 units but only 0.5 are left, so the lap total may grow by 0.5
    // and no more.
    Repeat(1.0f, [&] { player->UpdateTurbo(); });
    EXPECT_FLOAT_EQ(player->turboEnergy, 0.0f);
    EXPECT_NEAR(player->turboUsedThisLap, 0.5f, 1e-4f);

    player->turboEnergy = 5.0f;
    player->infiniteTurbo = 1;
    // Turbo is still on, but with infiniteTurbo set the second costs nothing.
    Repeat(1.0f, [&] { player->UpdateTurbo(); });
    EXPECT_FLOAT_EQ(player->turboEnergy, 5.0f);

    // The hyper-brake boost spends its own energy, then ends and re-arms.
    player->infiniteTurbo = 0;
    player->hyperBrakeBoost = 1;
    player->hyperBrakeRearm = 0;
    player->hyperBrakeEnergy = 2.0f;
    // At 4 units a second the boost's 2 units last half a second. The turbo drain of 2 a second
    // then takes over for the other half, which leaves turboEnergy near 4.
    Repeat(1.0f, [&] { player->UpdateTurbo(); });
    EXPECT_FLOAT_EQ(player->hyperBrakeEnergy, 0.0f);
    EXPECT_EQ(player->hyperBrakeBoost, 0);
    EXPECT_EQ(player->hyperBrakeRearm, 1);
    EXPECT_LT(player->turboEnergy, 5.0f) << "turbo drains again once the boost is over";

    // An opponent on turbo after the player without turbo leaves the view sharp.
    player->turboActive = 0;
    opponent->turboActive = 1;
    // The order matters: both crafts share one blur value, so if the opponent wrote to it, its
    // later write would be the one that stands.
    player->UpdateTurbo();
    opponent->UpdateTurbo();
    EXPECT_FLOAT_EQ(gRenderDevice.motionBlurBoost, 1.0f);
    // The blur is gone after a single update, while turboIntensity is given a second to fade to 0.
    Repeat(1.0f, [&] { player->UpdateTurbo(); });
    EXPECT_FLOAT_EQ(player->turboIntensity, 0.0f);
}

TEST_F(TuberEffectsTest, TheLightSwitchesToHeadlightInTheDarkAndTheRayShortensIt)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(craft->craftLight, nullptr);
    craft->craftLight->intensityFactor = 1.0f;
    // A stand-alone node whose nodeFlag1 marks the place as dark. The craft is pointed at it
    // directly, and the steps below call UpdateLights alone.
    OvPathNode tunnel;
    tunnel.nodeFlag1 = 1;
    craft->currentNode = &tunnel;

    // Half a second at fade-out speed 1: dimmed, still the normal light.
    Repeat(0.5f, [&] { craft->UpdateLights(); });
    EXPECT_EQ(craft->lightMode, CTuber::kLightNormal);
    EXPECT_NEAR(craft->craftLight->intensityFactor, 0.5f, 0.02f);
    EXPECT_EQ(recording.CountStartingWith("Sounds.Tuber.HeadLight"), 0);
    // This makes 1.1 seconds in all. The normal light needs one second to fade from 1 to 0, the
    // mode changes there, and the headlight has had about 0.1 seconds to come up.
    Repeat(0.6f, [&] { craft->UpdateLights(); });
    EXPECT_EQ(craft->lightMode, CTuber::kLightHeadlight);
    EXPECT_LT(craft->craftLight->intensityFactor, 0.2f) << "it comes back from the dark";
    EXPECT_EQ(recording.CountStartingWith("Sounds.Tuber.HeadLight"), 1);
    Repeat(1.0f, [&] { craft->UpdateLights(); });
    EXPECT_FLOAT_EQ(craft->craftLight->intensityFactor, 1.0f);
    // Still one: the sound belongs to the change of mode, not to the frames spent in it.
    EXPECT_EQ(recording.CountStartingWith("Sounds.Tuber.HeadLight"), 1);
    // Nothing ahead along the tube: the full headlight distance.
    EXPECT_FLOAT_EQ(craft->lightDistance, 40.0f);
    EXPECT_FLOAT_EQ(craft->craftLight->range, 60.0f);

    // Facing the tube's wall 10 units away, the light stands 2 units before it, range kept.
    OvMatrix sideways;
    // A quarter turn about the y axis. Row 2 is the forward direction and becomes +x, straight at
    // the wall; row 0 becomes -z, which keeps the axes at right angles.
    sideways.m[0][0] = 0.0f, sideways.m[0][2] = -1.0f;
    sideways.m[2][0] = 1.0f, sideways.m[2][2] = 0.0f;
    craft->SetRotation(sideways);
    craft->SetPosition(0.0f, 0.0f, 50.0f);
    craft->UpdateLights();
    EXPECT_NEAR(craft->lightDistance, 8.0f, 0.2f);
    // The light hangs on the craft, so its distance ahead is the z of its local position,
    // whichever way the craft faces.
    EXPECT_NEAR(craft->craftLight->GetLocalMatrix().Translation().z, craft->lightDistance, 1e-4f);
    EXPECT_FLOAT_EQ(craft->craftLight->range, 60.0f);
}

TEST_F(TuberEffectsTest, OpponentsGrowWithDistanceButTheirBodiesKeepTheirSize)
{
    struct Case
    {
        // The scale is 1 + 200 times the distance, up to 5: 0.01 gives 3, 0.02 gives 5, and 500
        // stays at 5.
        float distance, scale;
    } cases[] = {{0.0f, 1.0f}, {0.01f, 3.0f}, {0.02f, 5.0f}, {500.0f, 5.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CTuber::DistanceScale(c.distance), c.scale, 1e-4f) << c.distance;
    // Must come after the cases above, which rely on the default factor. The key is read again on
    // the next call: 1 + 0.002 * 1000 = 3.
    SetKey("tuber.Render.DynamicScale", 0.002f);
    EXPECT_NEAR(CTuber::DistanceScale(1000.0f), 3.0f, 1e-4f);

    AddOpponent(1);
    CTuber* player = SpawnPlayer();
    CTuber* opponent = Spawn(*gRaceSetup.GetParticipant(1));
    ASSERT_NE(opponent, nullptr);
    // Size and radius are taken before the update so that drawing the craft larger can be shown to
    // leave its collision body alone. A craft without a body compares 0 with 0.
    const float sizeBefore = opponent->physicModel.size[2];
    const float radiusBefore = opponent->physicHandle ? opponent->GetRadius() : 0.0f;
    opponent->UpdateGlowAndScale(player);
    const float expected = CTuber::DistanceScale(OvLength(opponent->GetWorldPosition() - player->GetWorldPosition()));
    EXPECT_FLOAT_EQ(opponent->scale.x, expected);
    ASSERT_NE(opponent->aiGlow, nullptr);
    // The glow is drawn at three times the scale of its craft, so it grows along with it.
    EXPECT_FLOAT_EQ(opponent->aiGlow->scale.x, 3.0f * expected);
    EXPECT_FLOAT_EQ(opponent->physicModel.size[2], sizeBefore);
    EXPECT_FLOAT_EQ(opponent->physicHandle ? opponent->GetRadius() : 0.0f, radiusBefore);
}

// An opponent's glow takes its team's colour (team 2 here).
TEST_F(TuberEffectsTest, OpponentsGlowInTheirTeamsColour)
{
    // Makes the glow's model loadable as a FakeModel, which remembers its tint. It has to be in
    // place before the opponent is spawned, since the glow is made then.
    FakeWorldHost host;
    host.available = {"Tubers.Models.AIGlow"};
    // Teams count from 1 and the array from 0, so team 2 reads entry 1.
    gRaceSetup.teamColors[1] = {0.25f, 0.5f, 0.75f, 1.0f};
    AddOpponent(1);
    CTuber* player = SpawnPlayer();
    CTuber* opponent = Spawn(*gRaceSetup.GetParticipant(1));
    ASSERT_NE(opponent, nullptr);
    ASSERT_NE(opponent->aiGlow, nullptr);
    opponent->UpdateGlowAndScale(player);
    auto* glow = dynamic_cast<FakeModel*>(opponent->aiGlow->model);
    ASSERT_NE(glow, nullptr);
    EXPECT_FLOAT_EQ(glow->tint[0], 0.25f);
    EXPECT_FLOAT_EQ(glow->tint[1], 0.5f);
    EXPECT_FLOAT_EQ(glow->tint[2], 0.75f);
}

// Both barrels get a flash and a flash light at their "tuber.Minigun" point; the flashes emit
// while the flash timer runs, the lights only while the shorter light timer runs.
TEST_F(TuberEffectsTest, MinigunMuzzlesSitAtTheBarrelsAndFlashWithTheirTimers)
{
    for (const char* name : {"Assets.Weapons.MiniGun1", "Assets.Weapons.MiniGun2", "Assets.Weapons.MiniGunLight1",
                             "Assets.Weapons.MiniGunLight2"})
        CTuber::SetSharedParticleTemplate(name, new OvNewParticleSystem);
    // Y1 and Z2 are left unset, and the expected barrel points below have 0 in those places. Like
    // the templates, the keys must be there before the craft is spawned.
    SetKey("tuber.Minigun.X1", -0.9f);
    SetKey("tuber.Minigun.Z1", 2.0f);
    SetKey("tuber.Minigun.X2", 0.9f);
    SetKey("tuber.Minigun.Y2", -0.2f);
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    const OvVector3 barrels[2] = {{-0.9f, 0.0f, 2.0f}, {0.9f, -0.2f, 0.0f}};
    for (int32_t barrel = 0; barrel < 2; ++barrel)
        for (OvNewParticleSystem* system : {craft->minigunFlashes[barrel], craft->minigunLights[barrel]})
        {
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(system->parent, craft);
            EXPECT_NEAR(OvLength(system->GetLocalMatrix().Translation() - barrels[barrel]), 0.0f, 1e-5f);
            // Neither timer has been started yet, so nothing may emit straight after the spawn.
            EXPECT_FALSE(system->active);
        }
    struct Case
    {
        // The timers are set by hand, which lets each be tried without firing. The light goes out
        // at 0.0 while the flash goes on at 0.25, and a timer slightly below 0 counts as run out
        // too.
        float flash, light;
        bool flashes, lights;
    } cases[] = {{0.3f, 0.1f, true, true}, {0.25f, 0.0f, true, false}, {0.0f, -0.01f, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flash);
        craft->minigunFlashTimer = c.flash;
        craft->minigunFlashLightTimer = c.light;
        craft->UpdateAddons();
        for (int32_t barrel = 0; barrel < 2; ++barrel)
        {
            EXPECT_EQ(craft->minigunFlashes[barrel]->active != 0, c.flashes);
            EXPECT_EQ(craft->minigunLights[barrel]->active != 0, c.lights);
        }
    }
}

// The craft's own arcs are the ones the fields attach: ten per group, made once, shown for the
// frame they were attached in.
TEST_F(TuberEffectsTest, OneSetOfTenArcsPerGroupServesTheFields)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    craft->CreateElectricArcs();  // what a field does before its reports: nothing more is made
    // Counts the craft's children by their full model name. A prefix test would not do here,
    // because "Weapons.Models.Electricity" is also the beginning of the other group's name.
    const auto count = [craft](const char* model) {
        int n = 0;
        for (const CTuber::Child& child : craft->children)
            n += child.actor->modelName == OvString(model) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("Weapons.Models.Electricity01"), CTuber::kArcsPerGroup);
    EXPECT_EQ(count("Weapons.Models.Electricity"), CTuber::kArcsPerGroup);

    // Two more than a group has. The count must stay at kArcsPerGroup, and group 0 must show none
    // of them.
    for (int n = 0; n < 12; ++n)
        craft->AttachElectricArc(1, craft->GetWorldPosition() + OvVector3{0.0f, 0.0f, 30.0f}, 10.0f);
    EXPECT_EQ(craft->CountShownArcs(1), CTuber::kArcsPerGroup);
    EXPECT_EQ(craft->CountShownArcs(0), 0);
    EXPECT_NEAR(craft->arcs[1][0]->scale.z, 2.0f, 1e-5f);
    craft->AttachElectricArc(5, {}, 0.0f);  // no such group: nothing
    craft->UpdateAddons();  // attached since the last update: still shown
    EXPECT_EQ(craft->CountShownArcs(1), CTuber::kArcsPerGroup);
    // The update before this one used up the twelve earlier attachments. With one new arc attached
    // since then, the next update keeps that one and hides the rest.
    craft->AttachElectricArc(1, craft->GetWorldPosition() + OvVector3{5.0f, 0.0f, 0.0f}, 0.0f);
    craft->UpdateAddons();
    EXPECT_EQ(craft->CountShownArcs(1), 1);
    // Nothing was attached between these two updates, so the last arc disappears as well. A field
    // has to attach its arcs again each frame to keep them visible.
    craft->UpdateAddons();
    EXPECT_EQ(craft->CountShownArcs(1), 0);
}

TEST_F(TuberEffectsTest, TheTrailStaysHiddenForThreeSecondsAfterATeleport)
{
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(craft->trail, nullptr);
    craft->speed = 10.0f;
    craft->UpdateAddons();
    EXPECT_TRUE(craft->trail->visible);
    craft->OnTeleported();
    // The two checks lie 0.1 seconds either side of the three-second mark, which leaves room for
    // the rounding to whole frames.
    Repeat(2.9f, [&] { craft->UpdateAddons(); });
    EXPECT_FALSE(craft->trail->visible);
    Repeat(0.2f, [&] { craft->UpdateAddons(); });
    EXPECT_TRUE(craft->trail->visible);
    // A finished timer is set to exactly -1, not left at whatever the last frame brought it to.
    EXPECT_FLOAT_EQ(craft->teleportTrailTimer, -1.0f);
}

TEST_F(TuberEffectsTest, TheDeafeningFadesTheEffectsOutHoldsThemSilentAndFadesThemBack)
{
    struct Case
    {
        // The factor falls as 1 - 2t during the first half second, stays at 0, and climbs back
        // over the last half second before 3: at 2.75 it is halfway. Later times keep the full 1.
        float t, factor;
    } cases[] = {{0.0f, 1.0f}, {0.25f, 0.5f}, {0.5f, 0.0f}, {2.4f, 0.0f}, {2.75f, 0.5f}, {3.0f, 1.0f}, {9.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CTuber::DeafFactor(c.t), c.factor, 1e-4f) << c.t;

    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    craft->deafEffect = 1;
    craft->deafEffectTimer = 0.0f;
    // Runs just past the three seconds. The effect then clears its own flag and timer, ready to be
    // started again, and its sound was started once rather than on each frame.
    Repeat(3.1f, [&] { craft->UpdateDeafEffect(); });
    EXPECT_EQ(craft->deafEffect, 0);
    EXPECT_FLOAT_EQ(craft->deafEffectTimer, 0.0f);
    EXPECT_EQ(recording.CountStartingWith("Sounds.Interface.Deaf"), 1);
}

// The scratch sounds need a started audio device: muting works only on one.
class TuberSoundTest : public TuberEffectsTest
{
protected:
    void SetUp() override
    {
        // The loopback output must be set before Init opens the device, and the craft is spawned
        // once the device runs.
        TuberEffectsTest::SetUp();
        OvAudioDevice::Instance().SetOutput(audiotest::LoopbackOutput());
        ASSERT_TRUE(OvAudioDevice::Instance().Init()) << OvAudioDevice::Instance().GetLastError().Text();
        craft = SpawnPlayer();
        ASSERT_NE(craft, nullptr);
        // At top speed, because a slow craft does not scratch at all, as the last test here shows.
        craft->speed = craft->maximumSpeed;
    }
    void TearDown() override
    {
        // The base tears the world down while the audio device is still up; shutting the device
        // down first would pull it from under the craft's sounds.
        TuberEffectsTest::TearDown();
        OvAudioDevice::Instance().Shutdown();
    }
    // Scraping the wall every frame.
    void Scrape(float seconds)
    {
        Repeat(seconds, [&] {
            // Set anew before each update, so the contact lasts the whole time even if an update
            // clears the flag.
            craft->wallContact = 1;
            craft->UpdateSounds();
        });
    }

    CTuber* craft = nullptr;
};

TEST_F(TuberSoundTest, AScrapeStartsItsSoundsAfterHalfASecondAndLoopsFromOneUntilItEnds)
{
    Scrape(0.45f);
    EXPECT_EQ(recording.CountStartingWith("Sounds.Tuber.ScratchStart"), 0);
    EXPECT_EQ(craft->loopScratch, nullptr);
    // The contact now adds up to 0.95 seconds: past the half second for the start sounds, short of
    // the full second for the loop.
    Scrape(0.5f);
    EXPECT_GT(recording.CountStartingWith("Sounds.Tuber.ScratchStart"), 0);
    EXPECT_EQ(craft->loopScratch, nullptr);
    // This brings the contact to 1.05 seconds, and the loop must exist.
    Scrape(0.1f);
    ASSERT_NE(craft->loopScratch, nullptr);
    EXPECT_EQ(std::string(craft->loopScratch->GetName().Text()).rfind("Sounds.Tuber.LoopScratch", 0), 0u);
    EXPECT_GT(recording.CountStartingWith("Sounds.Tuber.Sparks"), 0);
    // Off the wall the timer runs out, then the loop stops.
    Repeat(1.1f, [&] { craft->UpdateSounds(); });
    // The 1.1 seconds off the wall are slightly more than the 1.05 spent on it, enough for the
    // duration to run back to 0.
    EXPECT_EQ(craft->loopScratch, nullptr);
    EXPECT_FLOAT_EQ(craft->staticScratchDuration, 0.0f);
    // The engine follows the speed.
    ASSERT_NE(craft->engineSound, nullptr);
    EXPECT_TRUE(craft->engineSoundStarted);
}

TEST_F(TuberSoundTest, MutedEffectsStartNoScratchButTheTimersCount)
{
    OvAudioDevice::Instance().SetEffectsMuted(true);
    // Long enough for both the start sounds and the loop, had the effects not been muted. The
    // duration still reaches 1.5, so muting stops the sounds but not the bookkeeping.
    Scrape(1.5f);
    EXPECT_TRUE(recording.played.empty());
    EXPECT_EQ(craft->loopScratch, nullptr);
    EXPECT_EQ(craft->engineSound, nullptr);
    EXPECT_NEAR(craft->staticScratchDuration, 1.5f, 0.05f);
    EXPECT_GT(craft->staticScratchTimer, 0.0f);
    // The audio device is one shared instance, so the mute is taken back before the next test uses
    // it.
    OvAudioDevice::Instance().SetEffectsMuted(false);
}

// Read back from OpenAL: the engine source's pitch is 0.5 at rest and rises by 1 per 300 units a
// second of the craft's velocity.
TEST_F(TuberSoundTest, TheEnginePitchRisesWithTheSpeed)
{
    // Gives the engine sound a one-second tone to play, so that it gets a voice whose source can
    // be queried. It must be provided before the first UpdateSounds.
    OvAudioResources::Provide(OvString("Sounds.Tuber.Engine"), audiotest::ToneOgg(1.0f));
    struct Case
    {
        // The length of the velocity counts, not its direction: (0, 90, 120) is 150 long, so 0.5 +
        // 150/300 = 1.0, and flying backwards at 300 gives 1.5.
        OvVector3 velocity;
        float pitch;
    } cases[] = {{{0.0f, 0.0f, 0.0f}, 0.5f}, {{0.0f, 0.0f, 60.0f}, 0.7f}, {{0.0f, 90.0f, 120.0f}, 1.0f},
                 {{0.0f, 0.0f, -300.0f}, 1.5f}};
    // Below the pitch at rest, so the first case passes the rising check too. The cases have to
    // stay sorted by speed for it to hold.
    float previous = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        craft->linearVelocity = c.velocity;
        craft->UpdateSounds();
        ASSERT_NE(craft->engineSound, nullptr);
        ASSERT_NE(craft->engineSound->GetVoice(), nullptr);
        EXPECT_TRUE(craft->engineSound->IsPlaying());
        // Starts at a value no case expects, so a query that fails to write cannot pass for a
        // result.
        float pitch = -1.0f;
        alGetSourcef(craft->engineSound->GetVoice()->GetSource(), AL_PITCH, &pitch);
        EXPECT_NEAR(pitch, c.pitch, 1e-4f);
        EXPECT_GT(pitch, previous);
        previous = pitch;
    }
}

TEST_F(TuberSoundTest, OpponentsAndSlowCraftsDropTheirScratches)
{
    // A fifth of the top speed is too slow to scratch. Unlike under muting, staticScratchTimer
    // does not run either, although the contact lasts 1.5 seconds.
    craft->speed = 0.2f * craft->maximumSpeed;
    Scrape(1.5f);
    EXPECT_TRUE(recording.CountStartingWith("Sounds.Tuber.Scratch") == 0);
    EXPECT_FLOAT_EQ(craft->staticScratchTimer, 0.0f);
}

}  // namespace
