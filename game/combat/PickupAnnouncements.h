#pragma once

#include <cstdint>

class CTuber;

// The HUD's announcements of the local player's pickups: a weapon or mine taken, an ability
// started that was not running.
void AnnounceWeaponPickup(int32_t code);
void AnnounceAbilityPickup(CTuber& craft, int32_t code);
