#pragma once

#include <cstdint>

#include "Engine/foundation/OvPhaseManager.h"

class CRaceSetup;

// The main menu's one-click race: once the menu's windows have faded out it draws a random race
// set-up (map, dynamics, laps, difficulty, opponents, the player's ship), fades to black and
// goes straight to the map loading screen. It takes the main menu's place above the menu
// background. Nothing is saved.
class CInstantRacePhase final : public OvAbstractPhase
{
public:
    static CInstantRacePhase& Get();

    void Start() override { done = 0; }
    bool Update() override;

    // The set-up's random draws, in their fixed order, from the front end's random source. False,
    // with a trace, when there is no open map or no AI profile of any level to draw from; the
    // set-up is not to be raced then.
    static bool DrawSetup(CRaceSetup& setup);
    // The fade's end: the menu background goes, the loading screen comes.
    static void StartInstantRaceFaded();

    uint8_t done = 0;
};
