#pragma once

#include "Engine/foundation/OvPhaseManager.h"

// The phase of the first application pass. Movies are not played yet, so it shows nothing: its
// first update closes the game window, which ends the pass.
class CIntroPhase final : public OvAbstractPhase
{
public:
    static CIntroPhase& Get();

    void Start() override { closed = false; }
    bool Update() override;

private:
    bool closed = false;
};

#include "Engine/foundation/OvString.h"

// The phase that starts the second pass. Until the menus exist it sets up a race on the sample
// track with the player and five AI crafts, loads the map and hands over to the race phase on
// its first start; when the race is left it comes back here, where the screen stays black,
// Enter starts another race and Esc closes the game window.
class CLoadMenuPhase final : public OvAbstractPhase
{
public:
    static CLoadMenuPhase& Get();

    // The first start loads the profiles, the catalogues and the campaign, hands the current
    // profile's bindings to the options and starts the race.
    void Start() override;
    void HandleInput() override;

    // Fills the race set-up, loads the map into the race phase and wires the race phase back to
    // this one. False, with a trace and no map, when the map does not load.
    static bool PrepareRace(const OvString& mapName);

    // Start hands over to the race only while this is set (cleared after the first race).
    bool startRaceOnStart = true;
};
