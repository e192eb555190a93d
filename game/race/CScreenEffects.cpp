/*
 * Drives two kinds of screen feedback through the post-process chain and the render device. One is
 * a single pulse, a small state machine that changes the bloom scale and the flash colour; the
 * other is a set of slots, each holding a timed shader effect. Pulses are requested directly,
 * while craft events go through the CAIEvents queue, which UpdateScreenEffects empties before it
 * advances the slots. Both update functions take the frame time from OvTimer and are meant to run
 * once a frame. The state is shared by the whole program, so ResetScreenEffects has to clear it
 * between uses.
 */
#include "game/race/CScreenEffects.h"

#include <algorithm>

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvTimer.h"
#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvRenderDevice.h"
#include "game/race/CAIEvents.h"
#include "game/race/CMap.h"
#include "game/race/CPlayGamePhase.h"
#include "game/race/CRaceSetup.h"
#include "game/race/CTuber.h"

namespace {

ScreenPulseState gPulse;
ScreenEffectSlot gSlots[kScreenEffectSlots];

// Zoom units per second on the way up, so a rise of 1 takes 0.3 s; the fall in StepZoom runs at 1
// unit per second.
constexpr float kZoomRiseSpeed = 3.3333333f;
constexpr int32_t kFilterLinear = 2, kAddressClamp = 1;

// The fourth component of the flash colour serves as its strength. Returning a reference lets the
// pulse code write it in place.
float& FlashStrength() { return OvPostProcess::flashColor[3]; }

void SetFlashColour(float red, float green, float blue)
{
    OvPostProcess::flashColor[0] = red;
    OvPostProcess::flashColor[1] = green;
    OvPostProcess::flashColor[2] = blue;
}

float BaseBloom()
{
    float lower = 0.0f, base = 1.0f, upper = 2.0f;
    ScreenPulseRange(lower, base, upper);
    return base;
}

// The pulse is over: idle until the next request. The request is cleared too, or the last state's
// request would start it again next frame.
void EndPulse()
{
    gPulse.current = 0;
    gPulse.requested = 0;
    FlashStrength() = 0.0f;
    gRenderDevice.bloomScale = BaseBloom();
}

// The player's craft's team colour; white without one.
void PlayerTrailColour(float& red, float& green, float& blue)
{
    red = green = blue = 1.0f;
    CPlayGamePhase& race = CPlayGamePhase::Get();
    const CTuber* player = race.playerTuber;
    if (!player || !player->participant)
        return;
    // The running race may have its own set-up; the global one is used only when it has none.
    const CRaceSetup& setup = race.setup ? *race.setup : gRaceSetup;
    const int32_t team = player->participant->team;
    // Teams count from 1 and the colour array from 0. Team 0, which an open slot has, falls out
    // here and leaves the colour white.
    if (team < 1 || team > kParticipantCount)
        return;
    const TeamColor& colour = setup.teamColors[team - 1];
    red = colour.red;
    green = colour.green;
    blue = colour.blue;
}

// Rises to the target, then falls back to 0; true once back.
bool StepZoom(float dt)
{
    if (gPulse.zoomTarget > gPulse.zoomValue)
    {
        gPulse.zoomValue += kZoomRiseSpeed * dt;
        if (gPulse.zoomValue >= gPulse.zoomTarget)
        {
            gPulse.zoomValue = gPulse.zoomTarget;
            // Setting the target to 0 turns the rise into the fall on the next call. A target of
            // 0.5 from rest takes about 0.15 s up and 0.5 s down.
            gPulse.zoomTarget = 0.0f;
        }
        return false;
    }
    gPulse.zoomValue -= dt;
    if (gPulse.zoomValue <= gPulse.zoomTarget)
    {
        gPulse.zoomValue = gPulse.zoomTarget;
        return true;
    }
    return false;
}

const char* ShaderOfKind(int32_t kind)
{
    switch (kind)
    {
    case ScreenEffectKind::kFadeToMonochrome:
    case ScreenEffectKind::kMonochrome:
    case ScreenEffectKind::kFadeToColour: return "Shaders.PostProcess.Monochrome";
    case ScreenEffectKind::kWave: return "Shaders.PostProcess.Wave";
    case ScreenEffectKind::kWave2: return "Shaders.PostProcess.Wave2";
    // No shader for kNone, so CreateEffect must only be called for a slot with a real kind.
    default: return nullptr;
    }
}

// "PPParam" of a slot: the share of colour left (kind 1 fades out, kind 3 back in).
float ParamOf(const ScreenEffectSlot& slot)
{
    // The test avoids a division by zero. A fade without a duration counts as just begun.
    const float share = slot.duration > 0.0f ? slot.elapsed / slot.duration : 0.0f;
    if (slot.kind == ScreenEffectKind::kFadeToMonochrome)
        return 1.0f - share;
    if (slot.kind == ScreenEffectKind::kFadeToColour)
        return share;
    return 0.0f;
}

// Only the pointers are dropped, because the chain has already deleted the objects. Kind and
// timing stay, which is what RebuildSlotEffects needs to create them again.
void ForgetSlotEffects()
{
    for (ScreenEffectSlot& slot : gSlots)
        slot.effect = nullptr;
}

// A rebuilt chain gets the slots' effects back, their timing kept: a held grey stays grey.
void RebuildSlotEffects();

void CreateEffect(ScreenEffectSlot& slot)
{
    // The chain deletes every effect when it is released; the slots must hear of it.
    OvPostProcess::effectsClearedHook = &ForgetSlotEffects;
    // Both hooks are set before the effect joins the chain, so it cannot be released without the
    // slots hearing of it. Setting them again for later effects changes nothing.
    OvPostProcess::chainBuiltHook = &RebuildSlotEffects;
    OvPostProcessEffect* effect = OvPostProcess::NewEffect(ShaderOfKind(slot.kind));
    effect->enabled = 1;
    for (int32_t stage : {0, 1})
    {
        effect->samplerFilter[stage] = kFilterLinear;
        effect->samplerAddress[stage] = kAddressClamp;
    }
    // Taken from the slot's elapsed time, so a fade rebuilt halfway continues at 0.5 and does not
    // start over.
    effect->param = ParamOf(slot);
    slot.effect = effect;
}

void RebuildSlotEffects()
{
    // Slots that still have an effect are skipped; a second one would leave the first in the chain
    // with no slot pointing to it.
    for (ScreenEffectSlot& slot : gSlots)
        if (slot.kind != ScreenEffectKind::kNone && !slot.effect)
            CreateEffect(slot);
}

void DeleteEffect(ScreenEffectSlot& slot)
{
    if (!slot.effect)
        return;
    // The slot may delete the effect only after taking it out of the chain. If the chain no longer
    // knows it, the pointer may already be dead, so it is just forgotten.
    if (OvPostProcess::RemoveEffect(slot.effect))
        delete slot.effect;
    else
        OvDebugTrace("screen effects: an effect was no longer in the chain\n");
    slot.effect = nullptr;
}

void ClearSlot(ScreenEffectSlot& slot)
{
    DeleteEffect(slot);
    slot.duration = 0.0f;
    slot.target = nullptr;
    slot.kind = ScreenEffectKind::kNone;
}

}  // namespace

ScreenPulseState& GetScreenPulse() { return gPulse; }

// The index is not checked: it must lie between 0 and kScreenEffectSlots - 1.
ScreenEffectSlot& GetScreenEffectSlot(int32_t slot) { return gSlots[slot]; }

void ScreenPulseRange(float& lower, float& base, float& upper)
{
    lower = 0.0f;
    base = 1.0f;
    upper = 2.0f;
    // The map header supplies the three levels; with no map loaded the defaults 0, 1 and 2 stand.
    if (const CGameMap* world = CPlayGamePhase::Get().world)
    {
        lower = world->header.screenValues[0];
        base = world->header.screenValues[1];
        upper = world->header.screenValues[2];
    }
}

void ResetScreenPulse()
{
    gPulse = ScreenPulseState{};
    FlashStrength() = 0.0f;
    gRenderDevice.bloomScale = BaseBloom();
}

// Takes effect in the next UpdateScreenPulse and replaces a pulse still running. Requesting the
// state that is already current does not restart its clock.
void RequestScreenPulse(int32_t state) { gPulse.requested = state; }

void RequestScreenZoom(float target)
{
    gPulse.zoomTarget = target;
    gPulse.requested = ScreenPulse::kPathNodeZoom;
}

void UpdateScreenPulse()
{
    const float dt = OvTimer::Get().frameTimeF;
    // Follow-up states requested in the switch below are picked up here one frame later, with the
    // clock back at 0. The formulas therefore count time from the start of their own state.
    if (gPulse.requested != gPulse.current)
    {
        gPulse.time = 0.0f;
        gPulse.current = gPulse.requested;
    }
    gPulse.time += dt;
    const float t = gPulse.time;
    float lower = 0.0f, base = 1.0f, upper = 2.0f;
    ScreenPulseRange(lower, base, upper);
    // A reference into the flash colour itself, so the 0 written by EndPulse and the clamp at the
    // end act on the same value.
    float& strength = FlashStrength();

    switch (gPulse.current)
    {
    case ScreenPulse::kNuke:
        // Climbs to base + 8 in the first half second, then sinks by 2 a second to base + 6 at 1.5
        // s. State 2 takes over at that level and brings it down to base in one more second.
        gRenderDevice.bloomScale = t < 0.5f ? base + 16.0f * t : base + 8.0f - 2.0f * (t - 0.5f);
        if (t >= 1.5f)
            gPulse.requested = 2;
        break;
    case 2:
        gRenderDevice.bloomScale = base + 6.0f * (1.0f - t);
        if (t >= 1.0f)
            EndPulse();
        break;
    case ScreenPulse::kTeleport:
    {
        float red, green, blue;
        PlayerTrailColour(red, green, blue);
        SetFlashColour(red, green, blue);
        // Reaches 0.5 after 0.2 s, the value from which state 4 falls back to 0 in the same time.
        strength = 2.5f * t;
        if (t >= 0.2f)
            gPulse.requested = 4;
        break;
    }
    case 4:
        strength = 0.5f - 2.5f * t;
        if (t >= 0.2f)
            EndPulse();
        break;
    case ScreenPulse::kPickup:
        SetFlashColour(1.0f, 1.0f, 0.0f);
        // Peaks at 0.1 after 0.05 s, where state 6 begins its fall.
        strength = 2.0f * t;
        if (t >= 0.05f)
            gPulse.requested = 6;
        break;
    case 6:
        strength = 0.1f - 7.0f * t;
        if (t >= 0.05f)
            EndPulse();
        break;
    case ScreenPulse::kPathNodeZoom:
        if (StepZoom(dt))
            EndPulse();
        else
        {
            // Values above 0 move the bloom towards the upper level and values below 0 towards the
            // lower one. With levels 0, 1 and 2, a zoom of 0.5 gives 1.5 and -0.5 gives 0.5.
            const float range = gPulse.zoomValue > 0.0f ? upper - base : base - lower;
            gRenderDevice.bloomScale = base + gPulse.zoomValue * range;
        }
        break;
    case ScreenPulse::kSlowingRocket:
        SetFlashColour(0.0f, 1.0f, 1.0f);
        strength = 3.0f * t;
        if (t >= 0.1f)
            gPulse.requested = 12;
        break;
    case 12:
        // Starts at 1.2, above the 0.3 state 11 ends on: a jump kept as the game has it.
        strength = 0.6f * (1.0f - 5.0f * (t - 0.2f));
        if (t >= 0.2f)
            EndPulse();
        break;
    default:
        break;
    }
    // The pickup flash's fall overshoots 0 before its state ends; a negative strength would
    // flash the complement colour (yellow turns the view purple), so the flash stops at 0.
    strength = std::max(strength, 0.0f);
}

void SetScreenEffect(int32_t slotIndex, int32_t kind, float duration, CTuber* target)
{
    if (slotIndex < 0 || slotIndex >= kScreenEffectSlots || kind < ScreenEffectKind::kNone ||
        kind > ScreenEffectKind::kWave2)
    {
        OvDebugTrace("screen effects: request for slot %d, kind %d ignored\n", static_cast<int>(slotIndex),
                     static_cast<int>(kind));
        return;
    }
    ScreenEffectSlot& slot = gSlots[slotIndex];
    slot.duration = duration;
    slot.target = target;
    // Elapsed time is kept as well, so the share is recomputed against the new duration: a fade 1
    // s into 2 s that is given 4 s goes from 0.5 to 0.25.
    if (kind != ScreenEffectKind::kNone && kind == slot.kind)
        return;  // the running effect goes on with the new duration
    // The old effect has to go before CreateEffect overwrites the slot's pointer to it.
    DeleteEffect(slot);
    slot.kind = kind;
    if (kind == ScreenEffectKind::kNone)
    {
        slot.target = nullptr;
        return;
    }
    slot.elapsed = 0.0f;
    CreateEffect(slot);
}

void UpdateScreenEffects()
{
    AIEvent request;
    // Emptying the queue first lets a request posted earlier in the frame start in this one.
    while (CAIEvents::TakeEvent(request))
        SetScreenEffect(request.slot, request.kind, request.duration, request.target);

    const float dt = OvTimer::Get().frameTimeF;
    for (ScreenEffectSlot& slot : gSlots)
    {
        if (slot.duration <= 0.0f)
            break;  // an idle or held slot stops the later ones for this frame
        if (slot.kind == ScreenEffectKind::kNone)
            continue;
        slot.elapsed += dt;
        if (slot.elapsed >= slot.duration)
        {
            if (slot.kind == ScreenEffectKind::kFadeToMonochrome)
            {
                slot.kind = ScreenEffectKind::kMonochrome;
                // A duration below 0 marks the slot as held: the test at the top of the loop no
                // longer advances it, and the grey stays until another request changes the slot.
                slot.duration = -1.0f;
                if (slot.effect)
                    slot.effect->param = 0.0f;  // fully grey while held
            }
            else
                ClearSlot(slot);
        }
        // Kind and effect are checked again because the block above may have cleared the slot or
        // turned it into a held grey, whose 0 must not be overwritten.
        if (slot.effect && (slot.kind == ScreenEffectKind::kFadeToMonochrome ||
                            slot.kind == ScreenEffectKind::kFadeToColour))
            slot.effect->param = ParamOf(slot);
    }
}

void ResetScreenEffects()
{
    // Requests still waiting would otherwise start effects after the reset, with targets from
    // before it.
    CAIEvents::ClearEvents();
    for (ScreenEffectSlot& slot : gSlots)
    {
        ClearSlot(slot);
        slot.elapsed = 0.0f;
    }
    ResetScreenPulse();
}

void PostDeathScreenEffect(CTuber& craft, float fadeSeconds)
{
    // Other crafts' deaths leave the view alone. The fade is only queued here and begins in the
    // next UpdateScreenEffects.
    if (craft.localPlayer)
        CAIEvents::PostEvent(0, ScreenEffectKind::kFadeToMonochrome, fadeSeconds, &craft);
}

void PostRespawnScreenEffect(CTuber& craft)
{
    // Colour returns only if slot 0 still belongs to this craft's death fade. The request carries
    // no target, so once it is applied, a further call for the craft posts nothing.
    if (gSlots[0].target == &craft)
        CAIEvents::PostEvent(0, ScreenEffectKind::kFadeToColour, 1.0f, nullptr);
}

void PostWeaponsSwitchedScreenEffect(CTuber& craft, bool off)
{
    if (!craft.localPlayer)
        return;
    // With a duration of 0 the wave is never timed out by UpdateScreenEffects; it stays until the
    // kNone request removes it when the weapons come back on.
    if (off)
        CAIEvents::PostEvent(2, ScreenEffectKind::kWave2, 0.0f, &craft);
    else
        CAIEvents::PostEvent(2, ScreenEffectKind::kNone, 0.0f, nullptr);
}
