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

// The phase that starts the second pass. Its first start loads the profiles and the game-wide
// catalogues and hands the current profile's bindings to the options; every start then opens the
// menus: the menu background with the main menu above it. The main menu's Instant Race starts a
// stand-in race on the sample track with the player and five AI crafts until the race set-up
// screens exist; leaving the race comes back here, and so to the menus.
class CLoadMenuPhase final : public OvAbstractPhase
{
public:
    static CLoadMenuPhase& Get();

    void Start() override;
    void HandleInput() override;

    // Fills the race set-up, loads the map into the race phase and wires the race phase back to
    // this one. False, with a trace and no map, when the map does not load.
    static bool PrepareRace(const OvString& mapName);
    // From the main menu over the menu background: prepares the stand-in race, then pops the
    // main menu and switches the background to the race. False (nothing requested) when the
    // map does not load.
    static bool RequestStandInRaceFromMenu();
    // Loads the map of the race set-up as the pages left it into the race phase, wired back to
    // this one. False, with a trace and no map, when the map does not load.
    static bool LoadRaceMap(const OvString& mapName);
    // From a set-up page over the menu background, once the set-up is complete: pops the page and
    // switches the background to the race on the set-up's map. A player without a ship flies the
    // profile's last one, else the catalogue's first. When the race cannot start the main menu
    // replaces the page instead (false).
    static bool RequestSetUpRace();

    // The next Start hands over to the stand-in race instead of opening the menus (cleared then).
    bool startRaceOnStart = false;

private:
    bool loaded = false;
};
