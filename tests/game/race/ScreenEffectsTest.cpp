// The screen pulse (bloom kicks, flashes, the path node's zoom) and the four screen-effect slots
// with their request queue, headless over the frame timer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/race/CAIEvents.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"

namespace
{

// The ranges on either side of the base differ, 0.4 below and 1.5 above, so a zoom scaled by the
// wrong one gives a wrong bloom.
constexpr float kLower = 0.6f, kBase = 1.0f, kUpper = 2.5f;

// Runs the pulse and the slots without a device, over a map that holds only the three screen
// values. The pulse, slots, request queue and timer are shared state, so each test starts and ends
// with a reset.
class ScreenEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map = std::make_unique<CGameMap>();
        map->header.screenValues[0] = kLower;
        map->header.screenValues[1] = kBase;
        map->header.screenValues[2] = kUpper;
        CPlayGamePhase::Get().world = map.get();
        ResetScreenEffects();
    }
    void TearDown() override
    {
        // The race singleton outlives the fixture, which destroys the map after this, so its
        // pointers are cleared while the map still exists.
        ResetScreenEffects();
        CPlayGamePhase& race = CPlayGamePhase::Get();
        race.world = nullptr;
        race.playerTuber = nullptr;
        race.setup = nullptr;
        OvTimer::Get().frameTimeF = 0.0f;
    }

    // One frame of the game as these effects see it. The time step must be set first, since both
    // updates take it from the timer. Requests posted earlier take effect inside this call, which
    // is why the tests look at the queue before a frame and at the slots after it.
    static void Frame(float dt)
    {
        OvTimer::Get().frameTimeF = dt;
        UpdateScreenPulse();
        UpdateScreenEffects();
    }
    static float Strength() { return OvPostProcess::flashColor[3]; }
    static float Bloom() { return gRenderDevice.bloomScale; }
    static bool InChain(OvPostProcessEffect* effect)
    {
        for (OvPostProcessEffect* e : OvPostProcess::effects)
            if (e == effect)
                return true;
        return false;
    }
    // Frames until the pulse went idle; -1 when it never did.
    static int32_t RunToIdle(float dt)
    {
        // A pulse that is requested but not yet started also has a current state of 0, so a frame
        // has to run before the state is looked at.
        for (int32_t frame = 1; frame <= 1000; ++frame)
        {
            Frame(dt);
            if (GetScreenPulse().current == 0)
                return frame;
        }
        return -1;
    }

    std::unique_ptr<CGameMap> map;
};

// One row: from a reset, request the state, run the given number of frames of dt seconds, then
// compare the state and one output value.
struct PulseCase
{
    const char* name;
    int32_t state;
    float dt;
    int32_t frames;
    int32_t current;  // after the frames
    bool bloom;       // checks the bloom scale, else the flash strength
    float expected;
};



TEST_F(ScreenEffectsTest, EachPulseStateFollowsItsCurveAndHandsOverTheNextFrame)
{
    // A state keeps the frame in which its time runs out, and the next state begins on the
    // following frame. In the "pickup falls" row, six frames of 1/128 s give 0.047 s, short of the
    // 0.05 s peak; the seventh passes it but still belongs to state 5. The eighth is the first of
    // state 6, which falls by 7 per second from 0.1, giving 0.1 - 7/128. Sums written as 7 + 1 or
    // 4 + 3 are the frames spent in each of the two states.
    const PulseCase cases[] = {
        {"nuke rises", ScreenPulse::kNuke, 0.25f, 1, 1, true, kBase + 4.0f},
        {"nuke peak", ScreenPulse::kNuke, 0.25f, 2, 1, true, kBase + 8.0f},
        {"nuke last frame of state 1", ScreenPulse::kNuke, 0.25f, 6, 1, true, kBase + 6.0f},
        {"nuke state 2 starts next frame", ScreenPulse::kNuke, 0.25f, 7, 2, true, kBase + 4.5f},
        {"teleport rises", ScreenPulse::kTeleport, 0.1f, 1, 3, false, 0.25f},
        {"teleport peak", ScreenPulse::kTeleport, 0.1f, 2, 3, false, 0.5f},
        {"teleport falls", ScreenPulse::kTeleport, 0.1f, 3, 4, false, 0.25f},
        {"pickup peak at 0.05 s", ScreenPulse::kPickup, 0.025f, 2, 5, false, 0.1f},
        {"pickup falls", ScreenPulse::kPickup, 1.0f / 128.0f, 7 + 1, 6, false, 0.1f - 7.0f / 128.0f},
        // The fall's curve runs on to -0.25; the flash itself stops at 0.
        {"pickup stops at 0", ScreenPulse::kPickup, 0.025f, 3, 6, false, 0.0f},
        {"pickup stops at 0 near the end", ScreenPulse::kPickup, 0.015f, 4 + 3, 6, false, 0.0f},
        {"slowing rocket rises", ScreenPulse::kSlowingRocket, 0.05f, 2, 11, false, 0.3f},
        {"slowing rocket state 12 jumps", ScreenPulse::kSlowingRocket, 0.05f, 3, 12, false, 0.6f * 1.75f},
    };
    for (const PulseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetScreenEffects();
        RequestScreenPulse(c.state);
        for (int32_t i = 0; i < c.frames; ++i)
            Frame(c.dt);
        EXPECT_EQ(GetScreenPulse().current, c.current);
        EXPECT_NEAR(c.bloom ? Bloom() : Strength(), c.expected, 1e-4f);
    }
}

TEST_F(ScreenEffectsTest, FlashColoursAreYellowCyanAndThePlayersTeamColour)
{
    CRaceSetup setup;
    // Team numbers start at 1, so the participant's team 3 takes the colour at index 2.
    setup.teamColors[2] = TeamColor{0.2f, 0.4f, 0.8f, 1.0f};
    CRaceParticipant* participant = setup.SetParticipant(0, ParticipantHuman, "", 3);
    CTuber player(participant);
    CPlayGamePhase::Get().setup = &setup;
    CPlayGamePhase::Get().playerTuber = &player;

    const struct
    {
        int32_t state;
        float red, green, blue;
    } cases[] = {{ScreenPulse::kPickup, 1, 1, 0}, {ScreenPulse::kSlowingRocket, 0, 1, 1}, {ScreenPulse::kTeleport, 0.2f, 0.4f, 0.8f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // There is no reset between the cases, so each request also has to replace the colour left
        // by the pulse before it.
        RequestScreenPulse(c.state);
        Frame(0.01f);
        EXPECT_FLOAT_EQ(OvPostProcess::flashColor[0], c.red);
        EXPECT_FLOAT_EQ(OvPostProcess::flashColor[1], c.green);
        EXPECT_FLOAT_EQ(OvPostProcess::flashColor[2], c.blue);
    }
    // The craft and its participant are locals of this test, so the links to the craft are cut
    // while everything still exists.
    CPlayGamePhase::Get().playerTuber = nullptr;
    participant->craft = nullptr;
}

TEST_F(ScreenEffectsTest, EveryPulseEndsIdleAndStaysIdle)
{
    for (int32_t state : {ScreenPulse::kNuke, ScreenPulse::kTeleport, ScreenPulse::kPickup, ScreenPulse::kPathNodeZoom,
                          ScreenPulse::kSlowingRocket})
    {
        SCOPED_TRACE(state);
        ResetScreenEffects();
        // A zoom needs an amount as well as a state, so it has its own request function.
        if (state == ScreenPulse::kPathNodeZoom)
            RequestScreenZoom(0.5f);
        else
            RequestScreenPulse(state);
        ASSERT_GT(RunToIdle(0.02f), 0);
        // Five more frames show that the end of the pulse leaves no request behind that would
        // start it again.
        for (int32_t i = 0; i < 5; ++i)
        {
            Frame(0.02f);
            EXPECT_EQ(GetScreenPulse().current, 0);
            EXPECT_EQ(GetScreenPulse().requested, 0);
            EXPECT_FLOAT_EQ(Bloom(), kBase);
            EXPECT_FLOAT_EQ(Strength(), 0.0f);
        }
    }
}

// Frames of 1/16 s keep the sums exact.
constexpr float kZoomFrame = 0.0625f;

TEST_F(ScreenEffectsTest, ZoomRisesToItsTargetAndComesBackOverTheUpperRange)
{
    // Each frame adds 3.33 * 0.0625 = 0.208 of the upper range: 0.208, 0.417, then 0.625, which is
    // held at 0.5. The bloom is then 1 + 0.5 * 1.5 = 1.75.
    RequestScreenZoom(0.5f);
    std::vector<float> blooms;
    for (int32_t i = 0; i < 3; ++i)
    {
        Frame(kZoomFrame);
        blooms.push_back(Bloom());
    }
    // 3.33 per second; the third frame passes the target and stops on it.
    EXPECT_NEAR(blooms[0], kBase + 3.3333333f * kZoomFrame * (kUpper - kBase), 1e-4f);
    EXPECT_NEAR(blooms[2], kBase + 0.5f * (kUpper - kBase), 1e-4f);
    // A target of 0 means the zoom has already turned round. From 0.5 it falls by 0.0625 a frame,
    // so it needs eight frames to get back.
    EXPECT_FLOAT_EQ(GetScreenPulse().zoomTarget, 0.0f);
    // Back down at one per second.
    EXPECT_EQ(RunToIdle(kZoomFrame), 8);
    EXPECT_FLOAT_EQ(Bloom(), kBase);
}

TEST_F(ScreenEffectsTest, NegativeZoomDarkensOverTheLowerRangeThenEnds)
{
    // Darkening goes at one per second, so -0.25 is reached in 0.25 / 0.0625 = 4 frames: the one
    // below and the three counted by RunToIdle. The first lowers the bloom by 0.0625 * 0.4 =
    // 0.025. Unlike the upward zoom there is no way back: the pulse ends at its target and the
    // bloom is at the base at once.
    RequestScreenZoom(-0.25f);
    Frame(kZoomFrame);
    EXPECT_NEAR(Bloom(), kBase - kZoomFrame * (kBase - kLower), 1e-4f);
    EXPECT_EQ(GetScreenPulse().current, ScreenPulse::kPathNodeZoom);
    EXPECT_EQ(RunToIdle(kZoomFrame), 3);
    EXPECT_FLOAT_EQ(Bloom(), kBase);
}

TEST_F(ScreenEffectsTest, NewRequestRestartsFromItsOwnState)
{
    RequestScreenPulse(ScreenPulse::kPickup);
    Frame(0.03f);
    Frame(0.03f);  // now in state 6
    RequestScreenPulse(ScreenPulse::kNuke);
    Frame(0.1f);
    EXPECT_EQ(GetScreenPulse().current, ScreenPulse::kNuke);
    // The time counts from the new request alone; had the pickup's clock run on it would read
    // 0.16. The nuke rises by 16 per second, so 0.1 s adds 1.6.
    EXPECT_FLOAT_EQ(GetScreenPulse().time, 0.1f);
    EXPECT_NEAR(Bloom(), kBase + 1.6f, 1e-4f);
}

TEST_F(ScreenEffectsTest, DeathFadesToGreyHeldWithItsEffectKeptThenRespawnBringsColourBack)
{
    CTuber player;
    player.localPlayer = 1;
    // Counted before the first request, so the last check holds whatever else is in the chain.
    const int32_t chainBefore = OvPostProcess::effects.Count();
    PostDeathScreenEffect(player, 1.0f);
    Frame(0.25f);
    // The reference follows slot 0 through every later change, while the effect pointer is a copy,
    // kept to show that the same effect object serves the whole fade and the hold.
    ScreenEffectSlot& slot = GetScreenEffectSlot(0);
    ASSERT_EQ(slot.kind, ScreenEffectKind::kFadeToMonochrome);
    OvPostProcessEffect* effect = slot.effect;
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(InChain(effect));
    EXPECT_TRUE(effect->enabled);
    EXPECT_EQ(effect->samplerFilter[0], 2);
    EXPECT_EQ(effect->samplerFilter[1], 2);
    EXPECT_EQ(effect->samplerAddress[0], 1);
    EXPECT_EQ(effect->samplerAddress[1], 1);
    // The parameter runs from 1 for full colour to 0 for grey, here 1 - 0.25 / 1.
    EXPECT_NEAR(effect->param, 0.75f, 1e-5f);

    // A second death request only changes the duration.
    PostDeathScreenEffect(player, 2.0f);
    // The elapsed time goes on from 0.25 to 0.5 under the new duration of 2, so the parameter is 1
    // - 0.5 / 2 = 0.75, the same as before. A restarted fade would give 0.875.
    Frame(0.25f);
    EXPECT_EQ(slot.effect, effect);
    EXPECT_FLOAT_EQ(slot.elapsed, 0.5f);
    EXPECT_NEAR(effect->param, 0.75f, 1e-5f);

    // Six frames add 1.5 s to the 0.5 s already spent, just reaching the duration of 2. The slot
    // then changes kind by itself, and its duration of -1 marks it as having no end.
    for (int32_t i = 0; i < 6; ++i)
        Frame(0.25f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kMonochrome);
    EXPECT_FLOAT_EQ(slot.duration, -1.0f);
    EXPECT_EQ(slot.effect, effect);
    EXPECT_FLOAT_EQ(effect->param, 0.0f);
    // Five more seconds must not end the grey; it takes the respawn request to do that.
    for (int32_t i = 0; i < 20; ++i)
        Frame(0.25f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kMonochrome);

    PostRespawnScreenEffect(player);
    Frame(0.5f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kFadeToColour);
    EXPECT_EQ(slot.target, nullptr);
    EXPECT_NEAR(slot.effect->param, 0.5f, 1e-5f);
    // This completes the one second of the fade back, after which the slot gives up its effect and
    // the chain is as long as at the start.
    Frame(0.5f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kNone);
    EXPECT_EQ(slot.effect, nullptr);
    EXPECT_EQ(OvPostProcess::effects.Count(), chainBefore);
}

TEST_F(ScreenEffectsTest, OnlyThePlayersCraftAndItsOwnGreyMakeRequests)
{
    CTuber player, other;
    player.localPlayer = 1;
    PostDeathScreenEffect(other, 1.0f);
    PostWeaponsSwitchedScreenEffect(other, true);
    // Checked before any frame runs, because a frame would empty the queue and hide a wrong
    // request.
    EXPECT_TRUE(CAIEvents::queue.IsEmpty());
    PostDeathScreenEffect(player, 1.0f);
    // The frame moves the player's request from the queue into slot 0, so the queue is empty again
    // and the grey is on when the other craft respawns.
    Frame(0.1f);
    PostRespawnScreenEffect(other);  // the grey is not this craft's
    EXPECT_TRUE(CAIEvents::queue.IsEmpty());
}

TEST_F(ScreenEffectsTest, IdleOrHeldSlotZeroStopsTheLaterSlots)
{
    SetScreenEffect(1, ScreenEffectKind::kWave, 1.0f, nullptr);
    // Slot 0 is idle, so slot 1 is not advanced: 0.3 s pass and its elapsed time stays at 0.
    Frame(0.3f);
    EXPECT_FLOAT_EQ(GetScreenEffectSlot(1).elapsed, 0.0f);
    // With a timed effect running in slot 0, slot 1 is advanced as well. Its four frames make 1.2
    // s, past its duration of 1, while slot 0 with its 10 s is still running.
    SetScreenEffect(0, ScreenEffectKind::kFadeToColour, 10.0f, nullptr);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(GetScreenEffectSlot(1).elapsed, 0.3f);
    Frame(0.3f);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(GetScreenEffectSlot(1).kind, ScreenEffectKind::kNone);  // its second ran out
}

TEST_F(ScreenEffectsTest, UntimedSlotStaysUntilAKindZeroRequest)
{
    // Slot 0 is kept busy for longer than the test lasts. If it were idle, slot 1 would not be
    // advanced and would stay for that reason alone, proving nothing about its duration of 0.
    SetScreenEffect(0, ScreenEffectKind::kFadeToColour, 100.0f, nullptr);
    CAIEvents::PostEvent(1, ScreenEffectKind::kWave, 0.0f, nullptr);
    for (int32_t i = 0; i < 50; ++i)
        Frame(0.1f);
    ScreenEffectSlot& slot = GetScreenEffectSlot(1);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kWave);
    // Kept because the slot forgets its effect when it clears. InChain only compares addresses, so
    // the pointer can be looked up even after the effect has been removed.
    OvPostProcessEffect* wave = slot.effect;
    EXPECT_TRUE(InChain(wave));
    CAIEvents::PostEvent(1, ScreenEffectKind::kNone, 0.0f, nullptr);
    Frame(0.1f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kNone);
    EXPECT_EQ(slot.effect, nullptr);
    EXPECT_FALSE(InChain(wave));
}

TEST_F(ScreenEffectsTest, QueuedRequestsApplyOldestFirst)
{
    const struct
    {
        std::vector<int32_t> kinds;
        // The kind left in the slot once all requests are applied. The first two rows are the same
        // pair in both orders, so neither newest-first nor a fixed preference for one kind could
        // pass both.
        int32_t last;
    } cases[] = {
        {{ScreenEffectKind::kWave, ScreenEffectKind::kNone}, ScreenEffectKind::kNone},
        {{ScreenEffectKind::kNone, ScreenEffectKind::kWave}, ScreenEffectKind::kWave},
        {{ScreenEffectKind::kWave, ScreenEffectKind::kWave2, ScreenEffectKind::kFadeToMonochrome},
         ScreenEffectKind::kFadeToMonochrome},
    };
    for (const auto& c : cases)
    {
        ResetScreenEffects();
        for (int32_t kind : c.kinds)
            CAIEvents::PostEvent(2, kind, 0.0f, nullptr);
        // A step of zero seconds applies the queue without moving any effect's clock. Requests
        // reach slot 2 even though slot 0 is idle.
        Frame(0.0f);
        EXPECT_EQ(GetScreenEffectSlot(2).kind, c.last);
        EXPECT_TRUE(CAIEvents::queue.IsEmpty());
        // One effect per slot, whatever came before.
        int32_t held = 0;
        for (OvPostProcessEffect* effect : OvPostProcess::effects)
            held += effect == GetScreenEffectSlot(2).effect ? 1 : 0;
        EXPECT_EQ(held, c.last == ScreenEffectKind::kNone ? 0 : 1);
    }
}

TEST_F(ScreenEffectsTest, BadSlotOrKindIsIgnored)
{
    const int32_t chainBefore = OvPostProcess::effects.Count();
    // Slots run from 0 to 3, so 4 and -1 are the nearest bad values on each side; the third
    // request has a good slot but an unknown kind.
    CAIEvents::PostEvent(4, ScreenEffectKind::kWave, 0.0f, nullptr);
    CAIEvents::PostEvent(-1, ScreenEffectKind::kWave, 0.0f, nullptr);
    CAIEvents::PostEvent(1, 9, 0.0f, nullptr);
    Frame(0.1f);
    EXPECT_EQ(OvPostProcess::effects.Count(), chainBefore);
    EXPECT_EQ(GetScreenEffectSlot(1).kind, ScreenEffectKind::kNone);
}

// Releasing the chain deletes every effect: the slots forget theirs, and a rebuilt chain gets
// them back with their timing, so a fade in progress goes on over a valid effect.
TEST_F(ScreenEffectsTest, ChainRebuildKeepsTheFadeAndItsElapsedTime)
{
    SetScreenEffect(0, ScreenEffectKind::kFadeToMonochrome, 1.0f, nullptr);
    Frame(0.4f);
    OvPostProcess::ClearEffects();  // what the chain's release does
    EXPECT_EQ(GetScreenEffectSlot(0).effect, nullptr);
    Frame(0.1f);  // a frame before the rebuild touches no freed effect
    // The hook is a function pointer called directly below, so the test must stop here if nothing
    // has set it.
    ASSERT_NE(OvPostProcess::chainBuiltHook, nullptr);
    OvPostProcess::chainBuiltHook();  // what the end of the chain's build does
    ScreenEffectSlot& slot = GetScreenEffectSlot(0);
    ASSERT_NE(slot.effect, nullptr);
    EXPECT_TRUE(InChain(slot.effect));
    // The clock ran on during the frame without an effect: 0.4 + 0.1. The new effect's parameter
    // is worked out from that time, 1 - 0.5 / 1, so the fade does not jump back to full colour.
    EXPECT_FLOAT_EQ(slot.elapsed, 0.5f);
    EXPECT_NEAR(slot.effect->param, 0.5f, 1e-5f);
    Frame(0.5f);
    EXPECT_EQ(slot.kind, ScreenEffectKind::kMonochrome);
    EXPECT_FLOAT_EQ(slot.effect->param, 0.0f);
}

TEST_F(ScreenEffectsTest, ResetClearsSlotsQueueAndPulse)
{
    SetScreenEffect(3, ScreenEffectKind::kWave2, 0.0f, nullptr);
    CAIEvents::PostEvent(0, ScreenEffectKind::kFadeToMonochrome, 1.0f, nullptr);
    RequestScreenPulse(ScreenPulse::kNuke);
    Frame(0.2f);
    ResetScreenEffects();
    // The loop covers slot 3, set directly, and slot 0, filled from the queue by the frame above.
    for (int32_t i = 0; i < kScreenEffectSlots; ++i)
    {
        EXPECT_EQ(GetScreenEffectSlot(i).kind, 0);
        EXPECT_EQ(GetScreenEffectSlot(i).effect, nullptr);
    }
    EXPECT_TRUE(CAIEvents::queue.IsEmpty());
    EXPECT_EQ(GetScreenPulse().current, 0);
    // At 0.2 s the nuke had raised the bloom by 3.2; the reset itself brings it back, with no
    // frame in between.
    EXPECT_FLOAT_EQ(Bloom(), kBase);
}

}  // namespace
