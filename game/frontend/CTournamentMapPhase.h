#pragma once

#include "Engine/foundation/OvPhaseManager.h"

class CRaceSetup;
class CTournamentManager;

// One frame between the races of a tournament: fills the race set-up with the running
// tournament's current race (its map, laps, type, opponents and the player's tournament ship)
// and hands over to the map loading screen, whose screen it draws meanwhile. The opponents'
// pilot names are drawn on the tournament's first race and kept for its later ones.
class CTournamentMapPhase final : public OvAbstractPhase
{
public:
    static CTournamentMapPhase& Get();

    void Start() override;
    void Render() override;

    // The set-up for the manager's current race. False, with a trace and nothing changed, while
    // no tournament runs or it has no current race.
    static bool FillSetup(CRaceSetup& setup, CTournamentManager& manager);

    // Where Start goes when there is no race to set up: the tournament page once it is built;
    // null opens the menus through the start screen.
    static inline OvAbstractPhase* returnPage = nullptr;
};
