#pragma once

#include <cstdint>

class CTuber;

// Test support only: keys that make the race's screen and craft effects happen on demand, so a
// driven run can see them (the race cheats have no kill). The game switches them on only with
// the platform's test-support switch "SCREEN_EFFECTS"; a player's game never has them. Each key
// is read with Ctrl held, so no driving binding fires with it.
namespace RaceTestKeys {

enum Action : int32_t
{
    kNone = 0,
    kKill,            // Ctrl+K: the player's craft is destroyed (it respawns as usual)
    kDamage,          // Ctrl+H: down to 40 % health (sparks and smoke)
    kPickupFlash,     // Ctrl+P
    kTeleportFlash,   // Ctrl+T
    kPathNodeBloom,   // Ctrl+B: the zoom of a path node with pulse value 1
    kNukeBloom,       // Ctrl+N
    kSlowingFlash,    // Ctrl+L
    kWave,            // Ctrl+V: the first wave on, or off again
    kSecondWave,      // Ctrl+G: the second wave on, or off again
    kActionCount,
};

// The action of a keyboard code (with Ctrl held), kNone for any other key.
Action ActionOfKey(int32_t keyCode);
// Does it to the player's craft or to the screen.
void Apply(Action action, CTuber& player);
// Takes this frame's pressed test keys while Ctrl is down and applies them. Nothing without a
// player's craft.
void Handle(CTuber* player);

}  // namespace RaceTestKeys
