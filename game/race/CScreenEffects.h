#pragma once

// Two small mechanisms that colour the race view. The screen pulse runs one short full-screen
// reaction at a time (a bloom kick, a coloured flash, a path node's bloom zoom) through the render
// device's bloom scale and the post-processing chain's flash colour. The screen-effect slots hold
// up to four post-processing effects (monochrome fades, two wave distortions) that last a given
// time or until replaced; requests reach them through the queue in CAIEvents.h.

#include <cstdint>

class CTuber;
class OvPostProcessEffect;

namespace ScreenPulse {
// The states a writer requests.
inline constexpr int32_t kNuke = 1;
inline constexpr int32_t kTeleport = 3;
inline constexpr int32_t kPickup = 5;
inline constexpr int32_t kPathNodeZoom = 7;
inline constexpr int32_t kSlowingRocket = 11;
}  // namespace ScreenPulse

struct ScreenPulseState
{
    int32_t requested = 0;
    int32_t current = 0;
    float time = 0.0f;
    float zoomTarget = 0.0f;
    float zoomValue = 0.0f;
};

namespace ScreenEffectKind {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kFadeToMonochrome = 1;
inline constexpr int32_t kMonochrome = 2;
inline constexpr int32_t kFadeToColour = 3;
inline constexpr int32_t kWave = 4;
inline constexpr int32_t kWave2 = 5;
}  // namespace ScreenEffectKind

struct ScreenEffectSlot
{
    OvPostProcessEffect* effect = nullptr;  // in the chain while set
    float duration = 0.0f;                  // 0 or less: until replaced
    float elapsed = 0.0f;
    int32_t kind = 0;
    CTuber* target = nullptr;  // stored only, never followed
};

inline constexpr int32_t kScreenEffectSlots = 4;

ScreenPulseState& GetScreenPulse();
ScreenEffectSlot& GetScreenEffectSlot(int32_t slot);  // 0..3

// The map's screen values (lower, base, upper bloom scale), or 0, 1, 2 without a race map.
void ScreenPulseRange(float& lower, float& base, float& upper);

void ResetScreenPulse();
// Starts `state` (one of ScreenPulse) next frame, restarting whatever runs.
void RequestScreenPulse(int32_t state);
// The path node's zoom: the target, then the request.
void RequestScreenZoom(float target);
void UpdateScreenPulse();

void SetScreenEffect(int32_t slot, int32_t kind, float duration, CTuber* target);
// Applies the queued requests, then advances the slots.
void UpdateScreenEffects();
// Every slot to kind 0, the queue emptied, the pulse reset (race start and end).
void ResetScreenEffects();

// The requests the crafts make (player's craft only; others are ignored): dying fades the view
// to monochrome over `fadeSeconds` and holds it; respawning fades it back when the grey was this
// craft's; weapons switched off or on by an EMP start or stop the second wave.
void PostDeathScreenEffect(CTuber& craft, float fadeSeconds);
void PostRespawnScreenEffect(CTuber& craft);
void PostWeaponsSwitchedScreenEffect(CTuber& craft, bool off);
