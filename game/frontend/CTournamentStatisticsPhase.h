#pragma once

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"

class OvUIMultiList;
class TournamentStats;

// The tournament result screen over the menu background, after the last race's results: won or
// lost, the final standings and every item the win unlocked. The human leader's totals go into
// the high scores. Finish (or Escape) leads to the tournament page, or into the closing credits
// after the campaign's final tournament was won.
class CTournamentStatisticsPhase final : public OvAbstractPhase
{
public:
    static CTournamentStatisticsPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;

    // One line per item the current profile has unlocked since the campaign's snapshot of it:
    // maps (one line per base name), ships of the campaign difficulty, weapons, histories,
    // worlds and stories; empty without a current profile.
    static void BuildUnlockedText(OvString& text);
    void Leave();
};

// The standings columns and one row per standings entry, first place first (the results screen
// and the tournament result screen show the same list).
void FillStandingsList(OvUIMultiList& list, TournamentStats& stats);
