#pragma once

#include <cstdint>

#include "Engine/foundation/OvString.h"

class CPickup;
class CPickupAction;
class CTuber;

// What a craft does with the pickups it touches: weapons fill its picked-up slots, coins feed its
// score, streaks and turbo bonus, abilities run for a time. Also the abilities themselves:
// starting, refreshing, expiring, the race cheats' permanent ones, the invisibility fade and the
// VaskEngine's row of explosions.
namespace CTuberPickups {

inline constexpr int32_t kAbilityCount = 4;
inline constexpr float kAbilityDuration = 7.5f;
inline constexpr float kPermanentDuration = 1000000.0f;
inline constexpr float kQuadDamage = 4.0f;
inline constexpr float kVaskEngineTurboShare = 0.1f;
inline constexpr int32_t kBonusTextBytes = 199;

void OnPickup(CTuber& craft, CPickup& pickup);
void OnPickupWeapon(CTuber& craft, CPickup& pickup);
void PickupCoin(CTuber& craft, CPickup& pickup);
void PickupAbility(CTuber& craft, CPickup& pickup);

// Starts the ability or restarts the one running; null for a kind outside 0..3, or with the
// race's weapons off unless forced. A positive duration replaces the action's.
CPickupAction* AddAbility(CTuber& craft, int32_t kind, bool showAnimation, float duration, bool force);
// The race cheats: an ability that neither expires nor ends with death.
void SetPermanentAbility(CTuber& craft, int32_t kind, bool on);
// False when none runs, or it is permanent and not forced.
bool EndAbility(CTuber& craft, int32_t kind, bool playSound, bool force);
// Every ability, silently; permanent ones only when forced.
void EndAllAbilities(CTuber& craft, bool force);
CPickupAction* FindAbilityAction(CTuber& craft, int32_t kind);
// The slot the HUD shows an ability in: its running action's place in the list, or the list's
// length when none runs.
int32_t AbilitySlotIndex(CTuber& craft, int32_t kind);

// Once per craft frame: the actions' clocks, the VaskEngine's explosions, expiry.
void UpdateAbilities(CTuber& craft);
// Once per craft frame: the alpha toward hidden or shown, and the material preset it asks for.
void UpdateVisibility(CTuber& craft);

// A configured bonus text with its one integer placeholder replaced by `value` by hand (no other
// conversion is performed, "%%" gives "%"), cut to whole characters within 199 bytes.
OvString FormatBonusText(const OvString& format, int32_t value);

}  // namespace CTuberPickups
