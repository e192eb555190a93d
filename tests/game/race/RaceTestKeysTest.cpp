// The test-support keys that make the race's effects happen on demand: what each does to the
// player's craft and the screen, and that they are read only with Ctrl held.

#include "Engine/foundation/OvInput.h"
#include "game/race/CAIEvents.h"
#include "game/race/CScreenEffects.h"
#include "game/race/RaceTestKeys.h"
#include "tests/game/race/TuberTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a spawned player craft and clean screen effects. Effects and input are global
// state that outlasts a test, so TearDown resets them too.
class RaceTestKeysTest : public TuberWorldFixture
{
protected:
    void SetUp() override
    {
        TuberWorldFixture::SetUp();
        ResetScreenEffects();
        player = SpawnPlayer();
        // A fatal failure here makes the test body be skipped, so the tests can dereference the
        // player without checking.
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        ResetScreenEffects();
        OvInput::Get().BeginFrame();
        TuberWorldFixture::TearDown();
    }
    // Fakes one key press by writing the input fields directly. BeginFrame comes first so that it
    // cannot disturb the values set after it. The single pending event lets a test see whether
    // Handle consumed the key.
    static void Press(int32_t keyCode, bool ctrl)
    {
        OvInput& input = OvInput::Get();
        input.BeginFrame();
        input.keyboardNow[keyCode] = 1;
        input.keyboardEvent[keyCode] = 1;
        input.pendingEvents = 1;
        input.ctrlDown = ctrl ? 1 : 0;
    }

    CTuber* player = nullptr;
};

TEST_F(RaceTestKeysTest, EachPulseKeyRequestsItsPulse)
{
    struct Case
    {
        int32_t key;
        RaceTestKeys::Action action;
        int32_t state;
    } cases[] = {
        {25, RaceTestKeys::kPickupFlash, ScreenPulse::kPickup},
        {20, RaceTestKeys::kTeleportFlash, ScreenPulse::kTeleport},
        {49, RaceTestKeys::kNukeBloom, ScreenPulse::kNuke},
        {38, RaceTestKeys::kSlowingFlash, ScreenPulse::kSlowingRocket},
        {48, RaceTestKeys::kPathNodeBloom, ScreenPulse::kPathNodeZoom},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so a request left by the previous key cannot satisfy the check.
        ResetScreenPulse();
        ASSERT_EQ(RaceTestKeys::ActionOfKey(c.key), c.action);
        RaceTestKeys::Apply(c.action, *player);
        EXPECT_EQ(GetScreenPulse().requested, c.state);
    }
    // The path node's zoom reaches the top of the map's bloom range.
    float lower = 0.0f, base = 0.0f, upper = 0.0f;
    ScreenPulseRange(lower, base, upper);
    // Relies on the path node being the last case, since its pulse is still the current one. The
    // target is an offset above the base, not an absolute level.
    EXPECT_FLOAT_EQ(GetScreenPulse().zoomTarget, upper - base);
    EXPECT_EQ(RaceTestKeys::ActionOfKey(17), RaceTestKeys::kNone);  // W drives
}

TEST_F(RaceTestKeysTest, KillFadesToGreyAndDamageLeavesFortyPercent)
{
    RaceTestKeys::Apply(RaceTestKeys::kDamage, *player);
    EXPECT_FLOAT_EQ(player->health, 0.4f * player->maximumHealth);
    EXPECT_TRUE(player->IsAlive());

    RaceTestKeys::Apply(RaceTestKeys::kKill, *player);
    EXPECT_FALSE(player->IsAlive());
    UpdateScreenEffects();
    EXPECT_EQ(GetScreenEffectSlot(0).kind, ScreenEffectKind::kFadeToMonochrome);
    RaceTestKeys::Apply(RaceTestKeys::kKill, *player);  // already dead: nothing more
    // Setting health to forty percent regardless would bring the dead craft back to life.
    RaceTestKeys::Apply(RaceTestKeys::kDamage, *player);
    EXPECT_FALSE(player->IsAlive());

    // An invulnerable craft survives the key.
    player->Respawn();
    // Set after Respawn, so that nothing the respawn does to the flag can affect the check.
    player->invulnerable = 1;
    RaceTestKeys::Apply(RaceTestKeys::kKill, *player);
    EXPECT_TRUE(player->IsAlive());
}

// Applying the same action twice must switch the effect on and then off. The effects are updated
// after each step, before the slot is read. The two waves use separate slots, 1 and 2.
TEST_F(RaceTestKeysTest, WaveKeysSwitchTheirSlotOnAndOff)
{
    struct Case
    {
        RaceTestKeys::Action action;
        int32_t slot, kind;
    } cases[] = {{RaceTestKeys::kWave, 1, ScreenEffectKind::kWave}, {RaceTestKeys::kSecondWave, 2, ScreenEffectKind::kWave2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        RaceTestKeys::Apply(c.action, *player);
        UpdateScreenEffects();
        EXPECT_EQ(GetScreenEffectSlot(c.slot).kind, c.kind);
        RaceTestKeys::Apply(c.action, *player);
        UpdateScreenEffects();
        EXPECT_EQ(GetScreenEffectSlot(c.slot).kind, ScreenEffectKind::kNone);
    }
}

TEST_F(RaceTestKeysTest, KeysAreTakenOnlyWithCtrlAndAPlayersCraft)
{
    Press(37, false);  // K alone stays a key for the bindings
    RaceTestKeys::Handle(player);
    EXPECT_TRUE(player->IsAlive());
    // A refused key stays pending, so the ordinary bindings can still receive it.
    EXPECT_EQ(OvInput::Get().pendingEvents, 1);

    Press(37, true);
    // Ctrl is held but there is no craft to act on, so the event must stay pending.
    RaceTestKeys::Handle(nullptr);
    EXPECT_EQ(OvInput::Get().pendingEvents, 1);

    // Needs no new press: the event refused for the null player is still waiting. This time it is
    // acted on and consumed, so the count drops from 1 to 0.
    RaceTestKeys::Handle(player);
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(OvInput::Get().pendingEvents, 0);
}

}  // namespace
