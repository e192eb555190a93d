#pragma once

// The rules of the shipyard screen that need neither the garage scene nor the renderer: which
// ships it lists and which of them may be flown, the loading picture of each visit, the loading
// bar's value while the ships are listed, the loading colour and the stat bars' animation.

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvString.h"

class CTournamentManager;
class ShipDescription;

// What decides the list: a tournament (with its campaign difficulty and the prize ships of the
// first tournament from the current one on that awards any), or a single race.
struct ShipyardContext
{
    bool tournament = false;
    int32_t campaignDifficulty = 0;  // 0 easy .. 2 hard
    std::vector<int32_t> prizeShips;  // unlock ids
    int32_t raceType = 0;
    int32_t difficulty = 1;  // the single race's, 1..3

    // From the campaign's state and the race set-up.
    static ShipyardContext Current();
};

// The ".UnlockTubers" ids of the first tournament, from the current one on in campaign order,
// whose list is not empty; none while no tournament runs.
std::vector<int32_t> TournamentPrizeShips(CTournamentManager& campaign);

// A ship may be flown: its unlock id is 0..999 and the build switch, the hidden toggle or the
// profile's ship table unlocks it (in a tournament the table of the campaign difficulty, in a
// single race any of the three).
bool IsShipyardShipUnlocked(const ShipDescription& ship, const ShipyardContext& context);
// The ship is listed: in a tournament when unlocked or a prize ship (shown locked); in a single
// race when unlocked and flown by an AI profile of a level from L to 3, L being the race
// difficulty in a time trial and 1 otherwise.
bool IsShipOffered(const ShipDescription& ship, const ShipyardContext& context);

// The loading bar after the k-th of n listed ships (k from 1): 0.8 + 0.2 (k + 1) / n, at most 1,
// and 1 when there is nothing to list.
float ShipyardListProgress(int32_t k, int32_t n);

// The number of the loading picture of the next visit: 1, 2, ..., 10, then 1 again, counted for
// the whole run.
int32_t NextShipyardVisit();
// "Ingame.LoadingScreens.<first character of the world>Shipyard<number>".
OvString ShipyardLoadingPicture(const OvString& world, int32_t number);
// A hexadecimal ARGB text (as "FF8090A0"); an empty or unreadable one is opaque white.
uint32_t ParseShipyardColour(const OvString& text);
// The motion-blur mode to restore when the screen ends: pixel blur (2) only on a device that
// has it, else 1; any other mode as it was.
int32_t SavedMotionBlurMode(int32_t mode, bool pixelBlurSupported);

// The four stat bars (speed, acceleration, turbo, hit points) moving from the values shown to
// the next ship's.
struct ShipStatAnimation
{
    static constexpr int32_t kStats = 4;

    float start[kStats] = {};
    float target[kStats] = {};
    float current[kStats] = {};
    float progress = 1.0f;
    bool animating = false;

    // New targets from the values shown now; with `animate` false they show at once.
    void Begin(const float (&targets)[kStats], bool animate);
    // Progress grows by speed x frame time up to 1.
    void Advance(float frameTime, float speed);
};
