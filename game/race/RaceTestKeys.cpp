/*
 * Maps key codes to test actions and carries them out on the player's craft or the screen. One
 * table serves both the plain lookup and the per-frame poll, which passes each pressed key's
 * action on to be applied. Screen effects are only requested here, while damage changes the craft
 * directly.
 */
#include "game/race/RaceTestKeys.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvInput.h"
#include "game/race/CAIEvents.h"
#include "game/race/CScreenEffects.h"
#include "game/race/CTuber.h"

namespace RaceTestKeys {

namespace {

struct KeyAction
{
    int32_t keyCode;
    Action action;
};

constexpr KeyAction kKeys[] = {
    {37, kKill},          {35, kDamage},    {25, kPickupFlash}, {20, kTeleportFlash}, {48, kPathNodeBloom},
    {49, kNukeBloom},     {38, kSlowingFlash}, {47, kWave},     {34, kSecondWave},
};

// A wave slot switches between its wave and nothing.
void ToggleWave(int32_t slot, int32_t kind, CTuber& player)
{
    // The slot's current kind decides, not a flag kept here, so a slot showing some other effect
    // is switched to the wave rather than cleared.
    const bool on = GetScreenEffectSlot(slot).kind == kind;
    CAIEvents::PostEvent(slot, on ? ScreenEffectKind::kNone : kind, 0.0f, on ? nullptr : &player);
}

}  // namespace

Action ActionOfKey(int32_t keyCode)
{
    for (const KeyAction& key : kKeys)
        if (key.keyCode == keyCode)
            return key.action;
    return kNone;
}

void Apply(Action action, CTuber& player)
{
    OvDebugTrace("RACE TEST KEY: action %d\n", static_cast<int>(action));
    switch (action)
    {
    case kKill:
        // One point more than the remaining health, so the hit exceeds it whatever the craft has
        // left.
        if (!player.IsAlive())
            break;
        // Destroyed by itself, as a crash into a wall would be.
        if (!player.TakeDamage(player.health + 1.0f, &player, 0))
            OvDebugTrace("RACE TEST KEY: the craft is invulnerable, not destroyed\n");
        break;
    // Sets the health instead of subtracting: a maximum of 500 gives 200, and pressing again
    // leaves it at 200.
    case kDamage:
        if (player.IsAlive())
            player.health = 0.4f * player.maximumHealth;
        break;
    case kPickupFlash:
        RequestScreenPulse(ScreenPulse::kPickup);
        break;
    case kTeleportFlash:
        RequestScreenPulse(ScreenPulse::kTeleport);
        break;
    case kPathNodeBloom:
    {
        // The call takes all three values, but only the distance from base to upper is used; with
        // the starting values that is 2 - 1 = 1.
        float lower = 0.0f, base = 1.0f, upper = 2.0f;
        ScreenPulseRange(lower, base, upper);
        RequestScreenZoom(upper - base);
        break;
    }
    case kNukeBloom:
        RequestScreenPulse(ScreenPulse::kNuke);
        break;
    case kSlowingFlash:
        RequestScreenPulse(ScreenPulse::kSlowingRocket);
        break;
    case kWave:
        ToggleWave(1, ScreenEffectKind::kWave, player);
        break;
    case kSecondWave:
        ToggleWave(2, ScreenEffectKind::kWave2, player);
        break;
    default:
        break;
    }
}

void Handle(CTuber* player)
{
    OvInput& input = OvInput::Get();
    // Tested before any key is consumed, so presses without Ctrl stay available to other readers.
    if (!player || !input.ctrlDown)
        return;
    // The loop does not stop at the first hit: several keys pressed in one frame are applied in
    // table order, the kill before the damage.
    for (const KeyAction& key : kKeys)
        if (input.ConsumeKeyPress(key.keyCode))
            Apply(key.action, *player);
}

}  // namespace RaceTestKeys
