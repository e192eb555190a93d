/*
 * Turns the tournament manager's current race into the global race set-up and moves on to map
 * loading. Start runs FillSetup on gRaceSetup and picks the next phase by its result. FillSetup
 * writes one thing back to the manager, the opponents' names: the first race stores them and later
 * races read them, so the first race must be set up before the others.
 */
#include "game/frontend/CTournamentMapPhase.h"

#include "Engine/foundation/OvDebug.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/CTournamentManager.h"
#include "game/race/CRaceSetup.h"

namespace
{
// Slot 0 is the player's, so the opponents take slots 1..kOpponentSlots.
constexpr int32_t kOpponentSlots = kParticipantCount - 1;
}

CTournamentMapPhase& CTournamentMapPhase::Get()
{
    static CTournamentMapPhase phase;
    return phase;
}

bool CTournamentMapPhase::FillSetup(CRaceSetup& setup, CTournamentManager& manager)
{
    TournamentMapEntry* entry = manager.InTournament() ? manager.GetCurrentMapEntry() : nullptr;
    if (!entry)
    {
        OvDebugTrace("CTournamentMapPhase: no tournament race to set up\n");
        return false;
    }
    setup.ResetWithPlayer();
    setup.mapName = entry->map;
    setup.lapCount = entry->laps;
    setup.raceType = entry->raceType;
    setup.instantRace = 0;
    setup.dynamics = 1;
    setup.weapons = entry->raceType == RaceTypeTimeTrial ? 0 : 1;
    setup.unlimitedTurbo = 0;
    // Campaign difficulties count from 0, race difficulties from 1: hard (2) becomes 3, while a
    // stray 5 gives 6 and falls back to 1.
    const int32_t difficulty = manager.campaignDifficulty + 1;
    setup.difficulty = difficulty >= 1 && difficulty <= 3 ? difficulty : 1;

    const bool firstRace = entry->number == 1;
    int32_t slot = 1;
    for (const TournamentAIEntry& opponent : manager.currentTournament->opponents)
    {
        if (slot > kOpponentSlots)
            break;
        if (!opponent.profile)
            continue;
        // The slot advances only for an opponent that is placed, so one without a profile leaves
        // no gap.
        CRaceParticipant* participant =
            setup.SetParticipant(slot++, opponent.profile->level, opponent.profile->ship, opponent.team);
        if (firstRace)
            participant->displayName = opponent.displayName;
    }

    if (firstRace)
    {
        // Must run before the names are copied below, or the blank ones would be stored for the
        // whole tournament.
        setup.AssignAINames();
        manager.opponentNames.Clear();
        for (int32_t i = 1; i <= kOpponentSlots; ++i)
            if (CRaceParticipant* participant = setup.GetParticipant(i); participant->IsAI())
                manager.opponentNames.PushBack(participant->displayName);
    }
    else
    {
        // Names are matched by the order of the AI slots, not by slot number; the walk stops when
        // the stored names run out.
        OvString* name = manager.opponentNames.First();
        for (int32_t i = 1; i <= kOpponentSlots && name; ++i)
            if (CRaceParticipant* participant = setup.GetParticipant(i); participant->IsAI())
            {
                participant->displayName = *name;
                name = manager.opponentNames.Next();
            }
    }
    setup.GetParticipant(0)->shipName = manager.GetTournamentShip();
    return true;
}

void CTournamentMapPhase::Start()
{
    if (FillSetup(gRaceSetup, CTournamentManager::Get()))
        OvPhaseManager::Get().Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
    else
        OvPhaseManager::Get().Request(returnPage ? returnPage : &CLoadMenuPhase::Get(), PhaseRequestSwitch);
}

void CTournamentMapPhase::Render() { CLoadMapPhase::Get().Render(); }
