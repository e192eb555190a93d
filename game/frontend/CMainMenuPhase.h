#pragma once

#include <cstdint>

#include "Engine/foundation/OvPhaseManager.h"

// The hub of the front end, above the menu background: the main-menu window with its seven
// buttons and the single-player window with three, shown together. A button switches to its
// page (the main menu is replaced); Exit and Escape ask first through the confirmation dialog.
class CMainMenuPhase final : public OvAbstractPhase
{
public:
    static CMainMenuPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    virtual ~CMainMenuPhase() = default;

    // The pages the buttons lead to, set as their screens are built; a null page plays the
    // denied sound and the menu stays.
    struct Pages
    {
        OvAbstractPhase* options = nullptr;
        OvAbstractPhase* highScores = nullptr;
        OvAbstractPhase* credits = nullptr;
        void (*beforeCredits)() = nullptr;  // clears the credits' closing mode
        OvAbstractPhase* profiles = nullptr;
        OvAbstractPhase* encyclopedia = nullptr;
        OvAbstractPhase* singleRace = nullptr;
        OvAbstractPhase* campaign = nullptr;
        OvAbstractPhase* instantRace = nullptr;
    };
    Pages pages;

    // The exit question's answer: yes pops the menu and ends the main loop after this frame.
    static void ExitCallback(bool yes);

    // "build.Options.Campaign" (default true), read once: off disables High Scores and Campaign.
    static bool CampaignEnabled();

    // Set by the first Start, which builds the fallback-mode notice.
    bool startedOnce = false;
};
