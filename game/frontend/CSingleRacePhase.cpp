/*
 * Runs the single race set-up page, from its widgets to the race set-up they edit and the profile
 * that remembers it. Start lists the AI profiles and maps, builds the windows from config, loads
 * the current profile into the global gRaceSetup and brings the widgets in line with it. The free
 * callback functions then write each choice into gRaceSetup through the one page object and have
 * the page refresh what depends on it. End saves the choices to the profile first and only then
 * turns random opponents into real ships. The `starting` flag, set once the start fade begins,
 * shuts off browsing and going back and decides how End removes the windows.
 */
#include "game/frontend/CSingleRacePhase.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIComboBox.h"
#include "Engine/ui/OvUIHost.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIPicture.h"
#include "Engine/ui/OvUIText.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/CMainMenuPhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CPhaseFader.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CLoadMapPhase.h"
#include "game/frontend/MapCatalogue.h"
#include "game/race/CMapHeader.h"
#include "game/race/CRaceSetup.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kClick1 = 0;
constexpr int32_t kAlignLeftTop = 0;
constexpr int32_t kAlignWordWrap = 16;
constexpr float kDisabledAlpha = 0.5f;

// These names are the keys for both building and finding the widgets. The option combos are built
// from literals in BuildOptionsWindow, so a name changed here has to change there too, or Find
// returns null and the option is silently skipped.
const OvString kRoot("Root");
const OvString kRootWindow("SingleRace_RootWindow");
const OvString kMapWindow("SingleRace_MapDescription_Window");
const OvString kOptionsWindow("SingleRace_Options_Window");
const OvString kPlayersCombo("SingleRace_PlayersCombo");
const OvString kTeamsCombo("SingleRace_Teams");
const OvString kColorBack("SingleRace_TeamColors_Back");
const OvString kColorFrame("SingleRace_TeamColors");
const OvString kMapTitle("SingleRace_MapTitle");
const OvString kMapDescription("SingleRace_MapDescription");
const OvString kMapImage("SingleRace_MapImage");
const OvString kPrevMap("SingleRace_PrevMap");
const OvString kNextMap("SingleRace_NextMap");
const OvString kBackButton("SingleRace_Back_Button");
const OvString kStartButton("SingleRace_Start_Button");
const OvString kRaceTypeCombo("SingleRace_RaceType_Combobox");
const OvString kWeaponsCombo("SingleRace_Weapons_Combobox");
const OvString kDynamicsCombo("SingleRace_Dynamics_Combobox");
const OvString kTurboCombo("SingleRace_UnlimitedTurbo_Combobox");
const OvString kLapCombo("SingleRace_LapCount_Combobox");
const OvString kDifficultyCombo("SingleRace_RaceDifficulty_Combobox");

CSingleRacePhase& Page() { return CSingleRacePhase::Get(); }
CRaceSetup& Setup() { return gRaceSetup; }

OvString Translate(const char* key) { return OvLocalization::Instance().Translate(OvString(key)); }
OvString Decimal(int32_t value) { return OvString(std::to_string(value).c_str()); }

// Null when no widget has the name or when it is of another type, so callers test the result
// before use.
template <typename T>
T* Find(const OvString& name)
{
    return dynamic_cast<T*>(OvUIMain::Get().FindComponent(name));
}
// Row widgets are named by base, blank and slot: slot 3 of the team combos is "SingleRace_Teams
// 3". SlotOf reads the slot back out of that form.
OvString RowName(const OvString& base, int32_t slot) { return base.ConcatText((" " + std::to_string(slot)).c_str()); }
template <typename T>
T* FindRow(const OvString& base, int32_t slot)
{
    return Find<T>(RowName(base, slot));
}

// The row number after the blank of a row widget's name; -1 when there is none.
int32_t SlotOf(const OvUIComponent* widget)
{
    if (!widget)
        return -1;
    const std::string name = widget->name.Text();
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos || blank + 1 >= name.size())
        return -1;
    const std::string digits = name.substr(blank + 1);
    // Only one or two digits pass, which keeps std::stoi from throwing on a long number.
    // "SingleRace_Teams 3" gives 3; a name ending in a blank or in letters gives -1. The number is
    // not checked against the participant count here.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2)
        return -1;
    return std::stoi(digits);
}

bool RequestPending() { return OvPhaseManager::Get().PendingRequests() > 0; }

void SetAlpha(OvUIComponent* widget, float alpha)
{
    if (widget)
        widget->baseColor.a = alpha;
}

// An option's combo box and its title, enabled at full alpha or disabled at half.
void EnableOption(const OvString& comboName, bool on)
{
    auto* combo = Find<OvUIComboBox>(comboName);
    if (combo)
        combo->enabled = on ? 1 : 0;
    SetAlpha(combo, on ? 1.0f : kDisabledAlpha);
    SetAlpha(OvUIMain::Get().FindComponent(comboName.ConcatText("_title")), on ? 1.0f : kDisabledAlpha);
}

// The three switches: item 0 ("ON") is 1, any other item 0.
void SelectSwitch(const OvString& comboName, uint8_t value)
{
    if (auto* combo = Find<OvUIComboBox>(comboName))
        combo->SelectIndex(value == 1 ? 0 : 1, -1);
}
// The reverse of SelectSwitch: item 0 gives 1, while another item, no selection or a widget that
// is not a combo box gives 0.
uint8_t SwitchValue(OvUIComponent* widget)
{
    auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    return combo && combo->GetSelectedIndex() == 0 ? 1 : 0;
}

// Position of the first match, or -1; callers use it to turn a stored value into a combo item.
int32_t IndexOf(const std::vector<int32_t>& values, int32_t value)
{
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : static_cast<int32_t>(found - values.begin());
}

void Show(OvUIComponent* widget, bool on)
{
    if (widget)
        widget->visible = on ? 1 : 0;
}

// ---- Widget callbacks ----------------------------------------------------------------------

void OnPrevMap(int32_t, OvUIComponent*) { Page().StepMap(-1); }
void OnNextMap(int32_t, OvUIComponent*) { Page().StepMap(+1); }

// Once the start fade runs, its callback will leave the page, so going back is ignored from then
// on.
void BackToMainMenu()
{
    if (!Page().starting)
        ReturnToMainMenu();
}
void OnBack(int32_t, OvUIComponent*) { BackToMainMenu(); }

// A click is dropped while the fade runs or a phase change is still queued, so the page is not
// left twice. The flag is set before the fader starts, and GoToShipyard does the actual leaving as
// the fader's callback.
void OnStartClicked(int32_t, OvUIComponent*)
{
    CSingleRacePhase& page = Page();
    if (page.starting || RequestPending())
        return;
    PlayMenuSound(kClick1);
    page.starting = 1;
    CPhaseFader::Get().Start(&GoToShipyard, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The old type is read before the new one is written because ApplyRaceType has to know whether a
// time trial is being left. Rows come first: RefreshRows counts the active racers, on which the
// last-one lap count and the start button depend. Without a valid selection the type stays as it
// was, but the refresh still runs.
void OnRaceTypeChanged(OvUIComponent* widget)
{
    const int32_t previous = Setup().raceType;
    const auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    const int32_t index = combo ? combo->GetSelectedIndex() : -1;
    if (index >= RaceTypeStandard && index <= RaceTypeLastOne)
    {
        Setup().raceType = index;
        // A time trial is flown alone, so slots 1 and up are opened for good: switching back to
        // another type does not bring the earlier opponents back.
        if (index == RaceTypeTimeTrial)
            for (int32_t slot = 1; slot < kParticipantCount; ++slot)
                Setup().GetParticipant(slot)->kind = ParticipantOpen;
    }
    Page().RefreshRows();
    Page().ApplyRaceType(previous);
}

void OnWeaponsChanged(OvUIComponent* widget) { Setup().weapons = SwitchValue(widget); }
void OnDynamicsChanged(OvUIComponent* widget) { Setup().dynamics = SwitchValue(widget); }
void OnUnlimitedTurboChanged(OvUIComponent* widget) { Setup().unlimitedTurbo = SwitchValue(widget); }

void OnLapCountChanged(OvUIComponent* widget)
{
    const auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    const int32_t index = combo ? combo->GetSelectedIndex() : -1;
    const std::vector<int32_t>& laps = Page().lapCounts;
    if (index >= 0 && index < static_cast<int32_t>(laps.size()))
        Setup().lapCount = laps[static_cast<size_t>(index)];
    // Puts the combo back in step with the set-up, also when the selected index was out of range
    // and nothing was stored.
    Page().SyncOptionCombos();
}

// The combo index is not the level, because levels without profiles are left out of the list. With
// levels 1 and 3 offered, index 1 means level 3.
void OnDifficultyChanged(OvUIComponent* widget)
{
    const auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    const int32_t index = combo ? combo->GetSelectedIndex() : -1;
    const std::vector<int32_t>& offered = Page().offeredDifficulties;
    if (index >= 0 && index < static_cast<int32_t>(offered.size()))
        Page().ChangeDifficulty(offered[static_cast<size_t>(index)]);
}

void OnPlayerChanged(OvUIComponent* widget)
{
    const auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    if (combo)
        Page().ChoosePlayer(SlotOf(widget), combo->GetSelectedIndex());
}

// Combo items count from 0 and teams from 1, so item 2 stores team 3. A widget name without a slot
// number gives slot -1, and the null check on the participant ends the call there.
void OnTeamChanged(OvUIComponent* widget)
{
    const auto* combo = dynamic_cast<OvUIComboBox*>(widget);
    CRaceParticipant* participant = Setup().GetParticipant(SlotOf(widget));
    const int32_t team = combo ? combo->GetSelectedIndex() : -1;
    if (!participant || team < 0)
        return;
    participant->team = team + 1;
    Page().RefreshRows();
}

// ---- Building ------------------------------------------------------------------------------

void BuildPlayerRows()
{
    OvUIMain& ui = OvUIMain::Get();
    std::vector<OvString> teams;
    const OvString teamWord = Translate("UI: TEAM");
    for (int32_t n = 1; n <= kParticipantCount; ++n)
        teams.push_back(teamWord.ConcatText(" ").Concat(Decimal(n)));
    for (int32_t i = 0; i < kParticipantCount; ++i)
    {
        ui.CreateComboBoxRowFromConfig(kPlayersCombo, kRootWindow, i, &OnPlayerChanged)->SelectIndex(0, -1);
        OvUIComboBox* teamCombo = ui.CreateComboBoxRowFromConfig(kTeamsCombo, kRootWindow, i, &OnTeamChanged);
        teamCombo->SetItems(teams);
        teamCombo->SelectIndex(i, -1);
        ui.CreateColorFrameRowFromConfig(kColorBack, kRootWindow, i)->baseColor = {0.0f, 0.0f, 0.0f, 1.0f};
        const TeamColor& color = Setup().teamColors[i];
        ui.CreateColorFrameRowFromConfig(kColorFrame, kRootWindow, i)->baseColor = {color.red, color.green, color.blue,
                                                                                     color.alpha};
    }
}

void BuildMapWindow()
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateWindowFromConfig(kMapWindow, Translate("UI: MAP DESCRIPTION"), kRoot)->visible = 0;
    ui.CreateLabelFromConfig(kMapTitle, OvString(), kMapWindow, kAlignLeftTop);
    ui.CreateLabelFromConfig(kMapDescription, OvString(), kMapWindow, kAlignWordWrap);
    // The half-transparent white is only a starting value; RefreshMapInfo sets the colour again,
    // by whether the map is unlocked, before Start ends.
    ui.CreatePictureFromConfig(kMapImage, kMapWindow)->baseColor = {1.0f, 1.0f, 1.0f, 128.0f / 255.0f};
    ui.CreateButtonFromConfig(kPrevMap, Translate("UI: PREV"), kMapWindow, &OnPrevMap);
    ui.CreateButtonFromConfig(kNextMap, Translate("UI: NEXT"), kMapWindow, &OnNextMap);
    ui.CreateButtonFromConfig(kBackButton, Translate("UI: BACK"), kMapWindow, &OnBack);
    ui.CreateButtonFromConfig(kStartButton, Translate("UI: START"), kMapWindow, &OnStartClicked);
    ui.ShowWithFade(kMapWindow, false);
}

// Adds a title label and a combo box to the options window, which must exist already. The combo is
// returned so that the caller can select a first item.
OvUIComboBox* BuildOption(const char* comboName, const char* titleName, const char* title,
                          OvUINotifyCallback callback, const std::vector<OvString>& items)
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateLabelFromConfig(OvString(titleName), Translate(title), kOptionsWindow, -1);
    OvUIComboBox* combo = ui.CreateComboBoxFromConfig(OvString(comboName), kOptionsWindow, callback);
    combo->SetItems(items);
    return combo;
}

void BuildOptionsWindow(CSingleRacePhase& page)
{
    OvUIMain& ui = OvUIMain::Get();
    ui.CreateWindowFromConfig(kOptionsWindow, Translate("UI: GAME OPTIONS"), kRoot)->visible = 0;
    ui.ShowWithFade(kOptionsWindow, false);
    const std::vector<OvString> onOff = {Translate("UI: ON"), Translate("UI: OFF")};
    BuildOption("SingleRace_RaceType_Combobox", "SingleRace_RaceType_Title", "UI: MAP TYPE", &OnRaceTypeChanged,
                {Translate("UI: STANDARD RACE"), Translate("UI: TIME TRIAL"), Translate("UI: LAST ONE")})
        ->SelectIndex(0, -1);
    // The titles of the options that can be disabled must be named as the combo plus "_title",
    // since EnableOption finds them by that suffix. The race type is not passed to EnableOption,
    // so its title may be named differently.
    BuildOption("SingleRace_Weapons_Combobox", "SingleRace_Weapons_Combobox_title", "UI: WEAPONS", &OnWeaponsChanged,
                onOff);
    BuildOption("SingleRace_Dynamics_Combobox", "SingleRace_Dynamics_Combobox_title", "UI: DYNAMICS",
                &OnDynamicsChanged, onOff);
    BuildOption("SingleRace_UnlimitedTurbo_Combobox", "SingleRace_UnlimitedTurbo_Combobox_title",
                "UI: UNLIMITED_TURBO", &OnUnlimitedTurboChanged, onOff);
    std::vector<OvString> laps;
    for (int32_t count : page.lapCounts)
        laps.push_back(Decimal(count));
    BuildOption("SingleRace_LapCount_Combobox", "SingleRace_LapCount_Combobox_title", "UI: LAP COUNT",
                &OnLapCountChanged, laps);

    static const char* const kLevelKeys[CSingleRacePhase::kLevels] = {"UI: DIFF_EASY", "UI: DIFF_MEDIUM",
                                                                      "UI: DIFF_HARD"};
    // offeredDifficulties and the combo's items are filled side by side, so the same index means
    // the same level in both; OnDifficultyChanged relies on it. The AI profile lists must be
    // filled before this runs.
    page.offeredDifficulties.clear();
    std::vector<OvString> levels;
    for (int32_t level = 1; level <= CSingleRacePhase::kLevels; ++level)
        if (!page.ProfilesOf(level).empty())
        {
            page.offeredDifficulties.push_back(level);
            levels.push_back(Translate(kLevelKeys[level - 1]));
        }
    BuildOption("SingleRace_RaceDifficulty_Combobox", "SingleRace_RaceDifficulty_Combobox_title", "UI: DIFFICULTY",
                &OnDifficultyChanged, levels)
        ->SelectIndex(0, -1);
}

// An empty level-1 list moves to 2, else 3; an empty level-3 list to 2, then 1; an empty
// level-2 list to 1.
int32_t FixDifficulty(const CSingleRacePhase& page, int32_t difficulty)
{
    // Called with a level from 1 to 3. For example, level 3 with no profiles becomes 2 if that
    // level has some, and 1 otherwise.
    const auto empty = [&](int32_t level) { return page.ProfilesOf(level).empty(); };
    if (difficulty == 1 && empty(1))
        return empty(2) ? 3 : 2;
    if (difficulty == 3 && empty(3))
        return empty(2) ? 1 : 2;
    if (difficulty == 2 && empty(2))
        return 1;
    return difficulty;
}
}  // namespace

// ---- The page ------------------------------------------------------------------------------

CSingleRacePhase& CSingleRacePhase::Get()
{
    static CSingleRacePhase phase;
    return phase;
}

// Gives the main menu its pointer to this page.
void InstallSingleRacePage() { CMainMenuPhase::Get().pages.singleRace = &CSingleRacePhase::Get(); }

// Runs as the callback of the start fade. The pop is requested before the switch, so the page
// leaves the stack first and the switch then replaces the phase beneath it.
void GoToShipyard()
{
    CSingleRacePhase& page = CSingleRacePhase::Get();
    OvPhaseManager& phases = OvPhaseManager::Get();
    phases.Request(nullptr, PhaseRequestPop);
    if (page.shipyard)
    {
        phases.Request(page.shipyard, PhaseRequestSwitch);
        return;
    }
    // Without the shipyard the player flies the profile's last ship, else the catalogue's first.
    CRaceParticipant* player = Setup().GetParticipant(0);
    // A last ship the catalogue no longer knows counts as none and falls through to the first
    // catalogue ship. With an empty catalogue the participant keeps the ship name it had.
    const CProfile* profile = ProfileList::Get().Current();
    if (profile && gShipCatalogue.Find(profile->lastShipName))
        player->shipName = profile->lastShipName;
    else if (!gShipCatalogue.GetNames().IsEmpty())
        player->shipName = gShipCatalogue.GetNames().Front();
    phases.Request(&CLoadMapPhase::Get(), PhaseRequestSwitch);
}

// Reads a comma-separated list and keeps the order and any duplicates. "1,3,x,5" gives 1, 3 and 5,
// while "3,,5" gives only 3 because an empty field ends the list. The result can be empty; Start
// then adds a count of 1.
std::vector<int32_t> CSingleRacePhase::ParseLapCounts(const OvString& text)
{
    std::vector<int32_t> counts;
    // The limit is on accepted counts, not on fields read, so a dropped field does not use up a
    // place.
    for (int32_t field = 0; static_cast<int32_t>(counts.size()) < kMaxLapCounts; ++field)
    {
        const OvString value = text.Field(',', field);
        if (value.IsEmpty())
            break;
        // A field that is not a decimal number counts as 0 and is dropped.
        char* end = nullptr;
        const long count = std::strtol(value.Text(), &end, 10);
        // The end pointer must have moved and must stand at the terminator, so "3x" is refused as
        // a whole instead of being read as 3. The upper bound protects the cast where long is
        // wider than 32 bits.
        if (end != value.Text() && *end == '\0' && count > 0 && count <= INT32_MAX)
            counts.push_back(static_cast<int32_t>(count));
    }
    return counts;
}

// A level outside 1 to kLevels gets the list of level 1 instead of reading past the array. The
// reference points into the page's own lists, which Start refills on the next visit.
const std::vector<const AIProfile*>& CSingleRacePhase::ProfilesOf(int32_t level) const
{
    return aiProfiles[level >= 1 && level <= kLevels ? level - 1 : 0];
}

// The order matters. Lap counts and AI profiles come before the widgets that list them, the set-up
// is reset before the profile is loaded over it, and the map cursor is found before the combos are
// synced. Player items are filled last because they depend on the final difficulty.
void CSingleRacePhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    CRaceSetup& setup = Setup();

    starting = 0;
    lapCounts = ParseLapCounts(*OvConfig::GetString(OvString("game.GamePlay.LapCounts"), OvString("1")));
    // From here on lapCounts has at least one entry, so LoadSettingsFromProfile may call front()
    // without a check.
    if (lapCounts.empty())
    {
        OvDebugTrace("Single race: game.GamePlay.LapCounts holds no lap count, 1 lap offered\n");
        lapCounts.push_back(1);
    }
    stepKeys = {};

    ui.CreateWindowFromConfig(kRootWindow, Translate("UI: SINGLE RACE"), kRoot)->visible = 0;
    ui.ShowWithFade(kRootWindow, false);
    // The lists are rebuilt on each visit because the set of unlocked profiles may have changed,
    // and they are cleared first because the page object is reused.
    for (int32_t level = 1; level <= kLevels; ++level)
    {
        OvList<const AIProfile*> list;
        AIProfileCatalogue::Get().ListUnlockedForLevel(list, level);
        aiProfiles[level - 1].clear();
        for (const AIProfile* profile : list)
            aiProfiles[level - 1].push_back(profile);
    }

    BuildPlayerRows();
    BuildMapWindow();
    BuildOptionsWindow(*this);

    setup.ResetWithPlayer();
    MapCatalogue::Get().ListAvailable(availableMaps, false);
    setup.instantRace = 0;
    activeCount = 0;

    LoadSettingsFromProfile();
    // The stored level may have no unlocked profile, and the difficulty combo offers only levels
    // that have some, so the level is moved before the combos are synced.
    setup.difficulty = FixDifficulty(*this, setup.difficulty);

    mapCursor = -1;
    int32_t index = 0;
    for (const OvString& name : availableMaps)
    {
        if (name == setup.mapName)
        {
            mapCursor = index;
            break;
        }
        ++index;
    }
    // A map that is no longer available falls back to the first in the list. With no maps at all
    // the cursor stays -1, which RefreshMapInfo and IsMapUnlocked take as no map to show or start.
    if (mapCursor < 0 && !availableMaps.IsEmpty())
        mapCursor = 0;
    if (mapCursor >= 0)
        setup.mapName = availableMaps.At(mapCursor);
    else
        OvDebugTrace("Single race: no map is open to the profile\n");

    SyncOptionCombos();
    // Called by hand to apply the loaded type to the rows and options. The combo was synced just
    // before, so the old and new types are equal and the loaded weapons switch is kept outside a
    // time trial. If the loaded type is a time trial, the opponents loaded from the profile are
    // opened here.
    OnRaceTypeChanged(Find<OvUIComboBox>(kRaceTypeCombo));

    RefreshMapInfo();
    FillPlayerCombos();
    // FillPlayerCombos has just replaced the items and itself selects only the open rows, so
    // random opponents are put back on item 1.
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        const CRaceParticipant* participant = setup.GetParticipant(slot);
        if (participant->IsAI() && setup.slotFlags[slot])
            if (auto* combo = FindRow<OvUIComboBox>(kPlayersCombo, slot))
                combo->SelectIndex(1, -1);
    }
    ui.arrowVisible = 1;
}

// Copies the current profile into the set-up and checks kinds, teams, laps, race type and
// difficulty against their ranges. Without a profile only the options get defaults; map and slots
// stay as ResetWithPlayer left them. The difficulty may still be a level without profiles, which
// Start corrects next.
void CSingleRacePhase::LoadSettingsFromProfile()
{
    CRaceSetup& setup = Setup();
    const CProfile* profile = ProfileList::Get().Current();
    if (!profile)
    {
        OvDebugTrace("Single race: no current profile, the default settings\n");
        setup.weapons = 1;
        setup.lapCount = lapCounts.front();
        setup.raceType = RaceTypeStandard;
        setup.dynamics = 1;
        setup.unlimitedTurbo = 0;
        setup.difficulty = 1;
        return;
    }
    if (!profile->lastMapName.IsEmpty())
        setup.mapName = profile->lastMapName;
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        CRaceParticipant* participant = setup.GetParticipant(slot);
        if (participant->kind == ParticipantHuman)
            continue;
        const ProfileSlot& stored = profile->slots[slot];
        int32_t kind = stored.kind;
        int32_t team = stored.team;
        // A damaged record must not add a second player or point past the six team colours.
        if (kind < ParticipantOpen || kind > ParticipantAIHard)
        {
            OvDebugTrace("Single race: slot %d holds kind %d, left open\n", slot, kind);
            kind = ParticipantOpen;
        }
        // A team out of range becomes the slot's own: slot 2 gets team 3.
        if (team < 1 || team > kParticipantCount)
            team = slot + 1;
        participant->kind = kind;
        participant->shipName = stored.ship;
        participant->team = team;
        // RefreshRows shows this name in the row of an opponent who is not random.
        if (!stored.ship.IsEmpty())
            participant->displayName = gShipCatalogue.GetDisplayName(stored.ship);
        // A set flag marks a random opponent, whose ship End draws anew; a clear one keeps the
        // stored ship.
        setup.slotFlags[slot] = profile->randomOpponents[slot];
    }
    setup.weapons = profile->weapons;
    // The stored count is kept only if it is still offered. With 3, 5 and 10 on offer, a stored 4
    // becomes 3.
    setup.lapCount = IndexOf(lapCounts, profile->laps) >= 0 ? profile->laps : lapCounts.front();
    setup.raceType = profile->raceType >= RaceTypeStandard && profile->raceType <= RaceTypeLastOne ? profile->raceType
                                                                                                   : RaceTypeStandard;
    setup.dynamics = profile->dynamics;
    setup.unlimitedTurbo = profile->unlimitedTurbo;
    setup.difficulty = profile->difficulty >= 1 && profile->difficulty <= kLevels ? profile->difficulty : 1;
}

// The mirror of LoadSettingsFromProfile, changing the profile in memory only; End writes it to
// disk. The human's slot is skipped in both directions, so the profile's record for it stays
// untouched.
void CSingleRacePhase::StoreSettingsToProfile()
{
    const CRaceSetup& setup = Setup();
    CProfile* profile = ProfileList::Get().Current();
    if (!profile)
        return;
    profile->lastMapName = setup.mapName;
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        const CRaceParticipant* participant = setup.GetParticipant(slot);
        if (participant->kind == ParticipantHuman)
            continue;
        profile->slots[slot] = {participant->kind, participant->shipName, participant->team};
        profile->randomOpponents[slot] = setup.slotFlags[slot];
    }
    profile->weapons = setup.weapons;
    profile->laps = setup.lapCount;
    profile->raceType = setup.raceType;
    profile->dynamics = setup.dynamics;
    profile->unlimitedTurbo = setup.unlimitedTurbo;
    profile->difficulty = setup.difficulty;
}

// Carries values one way, from the set-up to the combos, so the set-up must be right before the
// call.
void CSingleRacePhase::SyncOptionCombos()
{
    const CRaceSetup& setup = Setup();
    if (auto* combo = Find<OvUIComboBox>(kRaceTypeCombo))
        combo->SelectIndex(setup.raceType, -1);
    SelectSwitch(kWeaponsCombo, setup.weapons);
    SelectSwitch(kDynamicsCombo, setup.dynamics);
    SelectSwitch(kTurboCombo, setup.unlimitedTurbo);
    // A lap count not on the list, which the last-one rule can produce, selects item 0 while
    // setup.lapCount keeps its own value.
    if (auto* combo = Find<OvUIComboBox>(kLapCombo))
        combo->SelectIndex(std::max(IndexOf(lapCounts, setup.lapCount), 0), -1);
    if (auto* combo = Find<OvUIComboBox>(kDifficultyCombo))
        combo->SelectIndex(IndexOf(offeredDifficulties, setup.difficulty), -1);
    UpdateStartButton();
}

// A time trial forces weapons and unlimited turbo off and dynamics on, and disables the three
// switches. Leaving it turns only the weapons back on; turbo stays off and dynamics on, as earlier
// choices are not remembered. Laps are disabled in a last-one race, where RefreshRows works out
// the count.
void CSingleRacePhase::ApplyRaceType(int32_t previous)
{
    CRaceSetup& setup = Setup();
    const bool timeTrial = setup.raceType == RaceTypeTimeTrial;
    if (timeTrial)
    {
        setup.weapons = 0;
        setup.unlimitedTurbo = 0;
        setup.dynamics = 1;
    }
    else if (previous == RaceTypeTimeTrial)
    {
        setup.weapons = 1;
    }
    EnableOption(kWeaponsCombo, !timeTrial);
    EnableOption(kTurboCombo, !timeTrial);
    EnableOption(kDynamicsCombo, !timeTrial);
    EnableOption(kLapCombo, setup.raceType != RaceTypeLastOne);
    SyncOptionCombos();
}

// Brings all player rows in line with the set-up and recounts the active racers. To be called
// after any change of a participant's kind or team or of the race type.
void CSingleRacePhase::RefreshRows()
{
    CRaceSetup& setup = Setup();
    activeCount = setup.CountActive();
    for (int32_t slot = 0; slot < kParticipantCount; ++slot)
    {
        const CRaceParticipant* participant = setup.GetParticipant(slot);
        auto* players = FindRow<OvUIComboBox>(kPlayersCombo, slot);
        auto* teams = FindRow<OvUIComboBox>(kTeamsCombo, slot);
        auto* color = FindRow<OvUIComponent>(kColorFrame, slot);
        auto* back = FindRow<OvUIComponent>(kColorBack, slot);
        // A row lacking any of its four widgets is skipped whole, so the lines below need no
        // further null checks.
        if (!players || !teams || !color || !back)
            continue;
        const bool hidden = setup.raceType == RaceTypeTimeTrial && slot >= 1;
        Show(players, !hidden);
        const bool active = participant->IsActive() && !hidden;
        Show(teams, active);
        Show(color, active);
        Show(back, active);
        if (hidden)
            continue;
        players->enabled = 1;
        players->baseColor.a = 1.0f;
        if (participant->kind == ParticipantOpen)
        {
            players->SelectIndex(0, -1);
            continue;
        }
        if (!participant->IsActive())
            continue;
        if (slot == 0 || !setup.slotFlags[slot])
        {
            // The player's own row cannot be changed, so its combo is disabled and dimmed.
            if (participant->kind == ParticipantHuman)
            {
                players->enabled = 0;
                players->baseColor.a = kDisabledAlpha;
            }
            // Only a blank text is filled in, so a ship just picked from the list keeps the text
            // the combo shows, even though ChoosePlayer clears its displayName.
            if (players->text->text.IsEmpty())
                players->text->text = participant->displayName;
        }
        else
        {
            players->SelectIndex(1, -1);
        }
        teams->enabled = 1;
        teams->baseColor.a = 1.0f;
        teams->SelectIndex(participant->team - 1, -1);
        // Teams count from 1 and the colour table from 0; the check keeps the index inside the
        // table.
        if (participant->team >= 1 && participant->team <= kParticipantCount)
        {
            const TeamColor& team = setup.teamColors[participant->team - 1];
            color->baseColor = {team.red, team.green, team.blue, team.alpha};
        }
    }
    // A last-one race has one lap fewer than active racers, and at least one: 6 racers give 5
    // laps, a lone racer 1. The sync also refreshes the start button, which depends on the racer
    // count in this race type alone.
    if (setup.raceType == RaceTypeLastOne)
    {
        setup.lapCount = std::max(activeCount - 1, 1);
        SyncOptionCombos();
    }
}

void CSingleRacePhase::RefreshMapInfo()
{
    const CRaceSetup& setup = Setup();
    MapCatalogue& catalogue = MapCatalogue::Get();
    const MapDescriptor* descriptor = mapCursor >= 0 ? catalogue.Maps().FindValue(setup.mapName) : nullptr;
    // The header belongs to the catalogue and is only pointed to. It has to be set before
    // IsMapUnlocked and UpdateStartButton below, since both judge the map by it.
    header = descriptor ? &descriptor->header : &catalogue.DefaultHeader();

    if (auto* label = Find<OvUILabel>(kMapDescription))
        label->text->text = header->description;
    if (auto* label = Find<OvUILabel>(kMapTitle))
        label->text->text = header->displayName;
    auto* picture = Find<OvUIPicture>(kMapImage);
    OvUIHost& host = OvGetUIHost();
    // With no map to show there is no picture either, rather than the default texture.
    mapPicture = mapCursor >= 0 ? host.GetTexture(header->text3) : nullptr;
    host.SetFullDetail(mapPicture);
    if (picture)
    {
        picture->texture = mapPicture;
        // A locked map can still be browsed and seen, but its picture is tinted with the
        // configured colour.
        if (IsMapUnlocked())
            picture->baseColor = {1.0f, 1.0f, 1.0f, 1.0f};
        else
            picture->baseColor = {*OvConfig::GetFloat("UI.Alpha.MapImageRed", 0.8f),
                                  *OvConfig::GetFloat("UI.Alpha.MapImageGreen", 0.8f),
                                  *OvConfig::GetFloat("UI.Alpha.MapImageBlue", 0.8f),
                                  *OvConfig::GetFloat("UI.Alpha.MapImageAlpha", 0.8f)};
    }
    const bool browsable = !availableMaps.IsEmpty();
    for (const OvString& name : {kPrevMap, kNextMap})
        if (auto* button = Find<OvUIButton>(name))
        {
            button->enabled = browsable ? 1 : 0;
            button->baseColor.a = browsable ? 1.0f : kDisabledAlpha;
        }
    UpdateStartButton();
}

bool CSingleRacePhase::IsMapUnlocked() const
{
    // IsUnlocked holds the build switch, the hidden toggle, the profile's table and the id range.
    return header != nullptr && mapCursor >= 0 && IsUnlocked(TableMaps, header->unlockId);
}

// Starting needs an unlocked map and, in a last-one race, at least two active racers. It reads
// header, mapCursor and activeCount, so it has to run after they change.
void CSingleRacePhase::UpdateStartButton()
{
    auto* button = Find<OvUIButton>(kStartButton);
    if (!button)
        return;
    const bool enabled = IsMapUnlocked() && !(Setup().raceType == RaceTypeLastOne && activeCount < 2);
    button->enabled = enabled ? 1 : 0;
    button->baseColor.a = enabled ? 1.0f : kDisabledAlpha;
}

// Item 0 is open, item 1 random, and from item 2 on come the ships of the current difficulty in
// profile order. ChoosePlayer decodes the index by the same layout, so both must change together.
// Slot 0 is the player and gets no such list.
void CSingleRacePhase::FillPlayerCombos()
{
    std::vector<OvString> items = {Translate("UI: OPEN"), Translate("UI: RANDOM")};
    for (const AIProfile* profile : ProfilesOf(Setup().difficulty))
        items.push_back(gShipCatalogue.GetDisplayName(profile->ship));
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        auto* combo = FindRow<OvUIComboBox>(kPlayersCombo, slot);
        if (!combo)
            continue;
        combo->SetItems(items);
        if (Setup().GetParticipant(slot)->kind == ParticipantOpen)
            combo->SelectIndex(0, -1);
    }
}

void CSingleRacePhase::StepMap(int32_t direction)
{
    PlayMenuSound(kClick1);
    const int32_t count = availableMaps.Count();
    if (count == 0)
        return;
    // The second addition of count is needed because % keeps the sign in C++. With 5 maps,
    // stepping back from 0 gives -1, then 4; stepping on from 4 gives 5, then 0.
    mapCursor = ((mapCursor + direction) % count + count) % count;
    Setup().mapName = availableMaps.At(mapCursor);
    RefreshMapInfo();
}

// Choosing the current level again changes nothing, so named opponents survive it. A real change
// turns every AI opponent into a random one, because the ships picked before came from the old
// level's list. Their kind keeps the old level until End draws a profile.
void CSingleRacePhase::ChangeDifficulty(int32_t difficulty)
{
    CRaceSetup& setup = Setup();
    if (difficulty == setup.difficulty)
        return;
    setup.difficulty = difficulty >= 1 && difficulty <= kLevels ? difficulty : 1;
    FillPlayerCombos();
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        if (!setup.GetParticipant(slot)->IsAI())
            continue;
        if (auto* combo = FindRow<OvUIComboBox>(kPlayersCombo, slot))
            combo->SelectIndex(1, -1);
        setup.slotFlags[slot] = 1;
    }
}

// Slot 0, an unknown slot and a missing selection are refused. An item beyond the list changes no
// participant, though the rows are still refreshed.
void CSingleRacePhase::ChoosePlayer(int32_t slot, int32_t item)
{
    CRaceSetup& setup = Setup();
    CRaceParticipant* participant = slot >= 1 ? setup.GetParticipant(slot) : nullptr;
    if (!participant || item < 0)
        return;
    const std::vector<const AIProfile*>& profiles = ProfilesOf(setup.difficulty);
    if (item == 0)
    {
        participant->kind = ParticipantOpen;
        setup.slotFlags[slot] = 0;
    }
    else if (item == 1)
    {
        // The difficulty is stored directly as the kind, which relies on the AI kinds having the
        // same numbers as levels 1 to 3. The ship is not chosen yet; End draws it. Choosing an AI
        // also puts the slot back on its own team.
        participant->kind = setup.difficulty;
        participant->team = slot + 1;
        setup.slotFlags[slot] = 1;
    }
    else if (item - 2 < static_cast<int32_t>(profiles.size()))
    {
        // Two fixed items precede the profiles, so item 5 is the profile at index 3.
        const AIProfile* profile = profiles[static_cast<size_t>(item - 2)];
        setup.slotFlags[slot] = 0;
        setup.SetParticipant(slot, profile->level, profile->ship, slot + 1)->displayName = OvString();
    }
    RefreshRows();
}

bool CSingleRacePhase::Update()
{
    // The fade to black has begun: the keys no longer browse.
    if (!starting)
        stepKeys.Run([this](int32_t direction) { StepMap(direction); });
    return true;
}

void CSingleRacePhase::HandleInput()
{
    if (!starting)
        HandleMenuPageEscape();
}

// The settings are stored before the draw, so that a slot opened below for want of profiles is not
// saved as open. The draw in turn comes before the windows go, because it reads the team combos.
void CSingleRacePhase::End()
{
    CRaceSetup& setup = Setup();
    StoreSettingsToProfile();
    if (!ProfileList::Get().Save())
        OvDebugTrace("Single race: profiles.sav could not be written\n");

    const std::vector<const AIProfile*>& profiles = ProfilesOf(setup.difficulty);
    const auto count = static_cast<int32_t>(profiles.size());
    for (int32_t slot = 1; slot < kParticipantCount; ++slot)
    {
        CRaceParticipant* participant = setup.GetParticipant(slot);
        if (!participant->IsAI() || !setup.slotFlags[slot])
            continue;
        if (count == 0)
        {
            OvDebugTrace("Single race: no AI profile of difficulty %d, slot %d stays open\n", setup.difficulty, slot);
            participant->kind = ParticipantOpen;
            continue;
        }
        // Scales a draw from 0 to 32767 evenly onto the list. With 5 profiles, 6553 gives 0, 6554
        // gives 1 and 32767 gives 4. The clamp keeps the index inside the list whatever the draw
        // returns.
        const int32_t r = std::clamp(AIProfileCatalogue::DrawRandom(), 0, 32767);
        const AIProfile* profile = profiles[static_cast<size_t>(r * count / 32768)];
        const auto* teams = FindRow<OvUIComboBox>(kTeamsCombo, slot);
        // The team shown in the row wins; the participant's own team serves only if the combo is
        // missing or has no selection.
        const int32_t selected = teams ? teams->GetSelectedIndex() : -1;
        const int32_t team = selected >= 0 ? selected + 1 : participant->team;
        setup.SetParticipant(slot, profile->level, profile->ship, team)->displayName = OvString();
    }
    // Runs after the loop, when every AI slot has its final ship and the newly set ones have an
    // empty name.
    setup.AssignAINames();
    availableMaps.Clear();
    mapCursor = -1;
    // Without a header IsMapUnlocked is false, so the start button stays disabled on the next
    // visit until RefreshMapInfo has run.
    header = nullptr;

    OvUIMain& ui = OvUIMain::Get();
    for (const OvString& window : {kRootWindow, kMapWindow, kOptionsWindow})
    {
        // After a start the screen has already faded, so the windows are destroyed at once; on the
        // way back to the menu they fade out.
        if (starting)
            ui.DestroyComponent(window);
        else
            ui.CloseWithFade(window, false);
    }
}
