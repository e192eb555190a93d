#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvPhaseManager.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/MenuPageInput.h"

class OvUIButton;
class OvUIComponent;
class OvUILabel;
class OvUIScrollFrame;
struct TournamentRecord;

// The campaign page: three difficulty buttons that set the campaign difficulty and lead to the
// tournament page, and Back (or Escape) to the main menu.
class CCampaignPhase final : public OvAbstractPhase
{
public:
    static CCampaignPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;

    // A difficulty button: the click, difficulty 0, 1 or 2 by the button (another widget leaves
    // it), and the tournament page in place of this one.
    void OnDifficulty(OvUIComponent* button);

    OvUIButton* easyButton = nullptr;
    OvUIButton* mediumButton = nullptr;
    OvUIButton* hardButton = nullptr;
};

// The tournament page: one tournament of those the profile has unlocked on the campaign
// difficulty at a time (poster, name, description, races, opponents, a stamp when won), Prev and
// Next (or the rotate keys) to browse with wrapping, Enter to start it and fade to the shipyard,
// Back (or Escape) to the campaign page. With nothing unlocked the page shows empty texts and
// Enter, Prev and Next are disabled.
class CTournamentPhase final : public OvAbstractPhase
{
public:
    static CTournamentPhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;

    // Fills every widget from the tournament under the cursor, or empties them without one.
    void ShowTournament();
    // One tournament back (-1) or on (+1), wrapping at both ends, with the click.
    void Step(int32_t direction);
    // Starts the shown tournament and fades to what follows it; the click in any case, nothing
    // more without a tournament or when it is not unlocked.
    void Enter();
    // Back to the campaign page; no tournament stays current.
    void Back();
    // The tournament under the cursor, or null when none is shown.
    TournamentRecord* Shown() const;

    // The race lines of a tournament: each map's localized name with " / " and the localized
    // day, night and reverse words of its variants, the races separated by an empty line.
    static OvString MapLines(const TournamentRecord& tournament);
    // "UI: OPPONENTS: <count> <level word of the last opponent>", empty without opponents.
    static OvString OpponentLine(const TournamentRecord& tournament);
    // Whether a tournament may be shown and entered on the campaign difficulty.
    static bool IsAvailable(const TournamentRecord& tournament);

    // What the black fade after Enter runs once the screen is covered: pops this page and
    // switches the background to what comes after the tournament page. Until the shipyard is
    // there, the default starts the stand-in race on the tournament's first race map.
    static CPhaseFader::Callback goToShipyard;

    uint8_t leaving = 0;
    std::vector<TournamentRecord*> shown;
    int32_t cursor = 0;
    OvUIScrollFrame* mapNamesFrame = nullptr;
    OvUILabel* mapNamesLabel = nullptr;
    OvUIScrollFrame* descriptionFrame = nullptr;
    OvUILabel* descriptionLabel = nullptr;
    MenuStepKeys stepKeys;
};

// Makes the main menu's Campaign button open the campaign page.
void InstallCampaignPages();
