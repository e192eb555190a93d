#pragma once

#include "Engine/foundation/OvPhaseManager.h"

// The pause menu of a race, pushed by the race on Escape: the race stays paused below it while it
// is open. Resume and Escape go back to the race; Restart, Quit and Exit ask first; Options opens
// the options hub above it.
class CInGameMenuPhase final : public OvAbstractPhase
{
public:
    static CInGameMenuPhase& Get();

    void Start() override;
    void End() override;
    void OnCovered(OvAbstractPhase* newPhase) override;
    void OnUncovered(OvAbstractPhase* poppedPhase) override;
    void HandleInput() override;
    bool Update() override;

    // The confirmation's answers.
    static void QuitConfirmed(bool yes);
    static void RestartConfirmed(bool yes);
    static void ExitConfirmed(bool yes);
};

// Makes Escape in a race open the pause menu.
void InstallInGameMenu(class CPlayGamePhase& race);
