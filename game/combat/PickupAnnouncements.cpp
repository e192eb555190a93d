/*
 * Both functions have empty bodies, so calling them changes nothing.
 */
#include "game/combat/PickupAnnouncements.h"

void AnnounceWeaponPickup(int32_t) {}
void AnnounceAbilityPickup(CTuber&, int32_t) {}
