#pragma once

#include <cstdint>
#include <vector>

#include "Engine/foundation/OvPhaseManager.h"
#include "Engine/foundation/OvString.h"
#include "game/frontend/MenuPageInput.h"

class CMapHeader;
class OvTexture;
class OvUIComboBox;
class OvUIComponent;
struct AIProfile;

// The single race set-up page above the menu background: a map browsed among those open to the
// profile, the race type, the laps, the AI difficulty, three switches and six participant rows.
// Every choice goes at once into the race set-up; the page restores the profile's last choices
// when it starts and stores them back (and saves "profiles.sav") whenever it ends. Start fades
// to black and goes on to the shipyard; Back and Escape return to the main menu.
class CSingleRacePhase final : public OvAbstractPhase
{
public:
    static constexpr int32_t kMaxLapCounts = 20;
    static constexpr int32_t kLevels = 3;

    static CSingleRacePhase& Get();

    void Start() override;
    void End() override;
    void HandleInput() override;
    bool Update() override;

    // The lap counts of a comma list: read up to the first empty field or 20 values, keeping
    // only those above 0.
    static std::vector<int32_t> ParseLapCounts(const OvString& text);

    void LoadSettingsFromProfile();
    void StoreSettingsToProfile();
    // The map name, laps and rows of the set-up as the widgets should show them.
    void SyncOptionCombos();
    void RefreshRows();
    void RefreshMapInfo();
    void FillPlayerCombos();
    void UpdateStartButton();
    // One map back (-1) or on (+1), wrapping; nothing with no map to browse.
    void StepMap(int32_t direction);
    bool IsMapUnlocked() const;
    // The AI profiles of a level 1..3 (level 1's outside that range).
    const std::vector<const AIProfile*>& ProfilesOf(int32_t level) const;
    // The race-type rules for the selected race type; `previous` is the type before the change.
    void ApplyRaceType(int32_t previous);
    // A difficulty (1..3) from the offered list chosen: the AI rows turn random for it.
    void ChangeDifficulty(int32_t difficulty);
    // Item k of a slot's players combo chosen: 0 open, 1 random, k >= 2 AI profile k - 2.
    void ChoosePlayer(int32_t slot, int32_t item);

    // Where GoToShipyard leads once the screen is black: the shipyard page, or (null) straight
    // to the map loading screen with the player on the profile's last ship.
    OvAbstractPhase* shipyard = nullptr;

    OvTexture* mapPicture = nullptr;
    uint8_t starting = 0;
    OvStringList availableMaps;
    int32_t mapCursor = -1;  // the current map's index in availableMaps; -1 while it is empty
    const CMapHeader* header = nullptr;
    int32_t activeCount = 0;
    std::vector<int32_t> offeredDifficulties;
    std::vector<const AIProfile*> aiProfiles[kLevels];
    std::vector<int32_t> lapCounts;
    MenuStepKeys stepKeys;
};

// The end of Start's fade: the set-up page leaves the stack and the shipyard replaces the menu
// background.
void GoToShipyard();

// Makes the main menu's Single Race button open this page.
void InstallSingleRacePage();
