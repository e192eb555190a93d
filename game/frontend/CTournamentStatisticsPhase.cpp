/*
 * Shows how a tournament ended and what it unlocked. Start builds the widgets, fills the unlocked
 * text by comparing the current profile with the spare one, and passes a leading human's totals to
 * the high-score table. The unlocks must therefore be in the profile before Start runs, since
 * nothing here applies them. The button and Escape both end in Leave, which requests the next
 * phase, and End closes the widgets.
 */
#include "game/frontend/CTournamentStatisticsPhase.h"

#include <set>
#include <string>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvInput.h"
#include "Engine/foundation/OvLocalization.h"
#include "Engine/ui/OvUIButton.h"
#include "Engine/ui/OvUIMain.h"
#include "Engine/ui/OvUIMultiList.h"
#include "Engine/ui/OvUIScrollFrame.h"
#include "Engine/ui/OvUIText.h"
#include "game/combat/WeaponDescription.h"
#include "game/frontend/CClassicCreditsPhase.h"
#include "game/frontend/CEndGamePhase.h"
#include "game/frontend/CMenuPhase.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/CTournamentManager.h"
#include "game/frontend/HighscoreTable.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/MenuPageWidgets.h"
#include "game/frontend/TournamentStats.h"
#include "game/race/MapNames.h"
#include "game/race/ShipCatalogue.h"

namespace
{
constexpr int32_t kClick2 = 1;
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kTextDefault = 5;  // centred horizontally and vertically
constexpr int32_t kWordWrap = 16;
// These names tie the screen together: Start creates widgets under them and passes some as
// parents, and End closes by them.
const OvString kRoot("Root");
const OvString kWindow("Tournament_Statistic_Window");
const OvString kBackButton("Tournament_Statistic_BackButton");
const OvString kList("Tournament_StatisticList");
const OvString kWinLose("Tournament_Statistic_WinLose");
const OvString kFrame("Tournament_UnlockedScrollFrame");
const OvString kText("Tournament_UnlockedText");

OvString Translate(const OvString& key) { return OvLocalization::Instance().Translate(key); }
OvString Translate(const char* key) { return Translate(OvString(key)); }

// The button goes through Leave like the Escape key, so both pass the same check for a pending
// request.
void OnFinish(int32_t, OvUIComponent*) { CTournamentStatisticsPhase::Get().Leave(); }

// "<label word> <name>\n".
void AddLine(OvString& text, const char* label, const OvString& name)
{
    // Only the label is translated here; the caller passes the name ready for display.
    text = text.Concat(Translate(label)).ConcatText(" ").Concat(name).ConcatText("\n");
}

bool Differs(const CProfile& now, const CProfile& before, ProfileTable table, int32_t id)
{
    // True for a change in either direction, so both profiles must hold the same kind of table for
    // the id.
    return now.HasFlag(table, id) != before.HasFlag(table, id);
}

// The encyclopedia entries of one category ("Encyclopedia.<category>.List", up to its first
// empty field) whose flag changed.
void AddEncyclopediaLines(OvString& text, const CProfile& now, const CProfile& before, const char* category,
                          const char* keyCategory, ProfileTable table, const char* label, const char* textPrefix)
{
    const OvString list =
        *OvConfig::GetString(OvString("Encyclopedia.").ConcatText(category).ConcatText(".List"), OvString());
    // Fields are commas plus one: "A,B,C" has two commas and gives 3. An empty list needs its own
    // case, as the sum would give it one field.
    const int32_t fields = list.IsEmpty() ? 0 : list.CountChar(',') + 1;
    for (int32_t field = 0; field < fields; ++field)
    {
        const OvString name = list.Field(',', field);
        if (name.IsEmpty())
            break;
        // An entry without an UnlockID falls back on id 0, which passes the range check below and
        // so follows flag 0 of the table.
        const int32_t id = *OvConfig::GetInt(
            OvString("Encyclopedia.").ConcatText(keyCategory).ConcatText(":").Concat(name).ConcatText(".UnlockID"), 0);
        // The profile keeps no flag outside 0..999: such an entry is never unlocked.
        if (id < 0 || id >= CProfile::kIdCount)
            continue;
        if (Differs(now, before, table, id))
            AddLine(text, label, Translate(OvString(textPrefix).Concat(name).ConcatText(": NAME")));
    }
}

int32_t LastTournamentId()
{
    // The key is looked up on the first call only; later calls read the value through the kept
    // pointer.
    static const int32_t* id = OvConfig::GetInt(OvString("Campaign.List.LastTournamentID"), 0);
    return *id;
}
}  // namespace

CTournamentStatisticsPhase& CTournamentStatisticsPhase::Get()
{
    static CTournamentStatisticsPhase phase;
    return phase;
}

void CTournamentStatisticsPhase::BuildUnlockedText(OvString& text)
{
    // Cleared before the profile check, so a caller's old text does not survive the early return.
    text = OvString();
    ProfileList& profiles = ProfileList::Get();
    const CProfile* now = profiles.Current();
    if (!now)
        return;
    const CProfile& before = profiles.Spare();

    MapCatalogue& maps = MapCatalogue::Get();
    std::set<std::string> listedBases;
    for (const OvString& mapName : maps.Names())
    {
        const MapDescriptor* descriptor = maps.Maps().FindValue(mapName);
        if (!descriptor || !Differs(*now, before, TableMaps, descriptor->unlockId))
            continue;
        const OvString base = MapBaseName(mapName);
        // insert reports true only for the first map of a base name, which drops the later
        // variants. The name is recorded after the flag test, so a variant whose flag did not
        // change cannot hide one whose flag did.
        if (listedBases.insert(base.Text()).second)
            AddLine(text, "UI: MAP", Translate(OvString("Maps: ").Concat(base).ConcatText(": NAME")));
    }

    const int32_t difficulty = CTournamentManager::Get().campaignDifficulty;
    // The ship tables of the difficulties follow one another from TableShipsD0: difficulty 2 reads
    // TableShipsD0 + 2, and a value outside 0..2 reads the first table.
    const auto shipTable = static_cast<ProfileTable>(TableShipsD0 + (difficulty >= 0 && difficulty <= 2 ? difficulty : 0));
    for (const OvString& shipName : gShipCatalogue.GetNames())
        if (const ShipDescription* ship = gShipCatalogue.Find(shipName);
            ship && Differs(*now, before, shipTable, ship->unlockId))
            AddLine(text, "UI: SHIP", ship->displayName);

    // The descriptions are loaded on demand, because the loop below needs their unlock ids and
    // display names.
    if (!gWeaponDescriptions.Loaded)
        gWeaponDescriptions.Load();
    for (int32_t id = WeaponId::kFirstWeapon; id <= WeaponId::kLastWeapon; ++id)
    {
        const WeaponDescription& weapon = gWeaponDescriptions.Get(id);
        if (Differs(*now, before, TableWeapons, weapon.UnlockID))
            AddLine(text, "UI: WEAPON", weapon.DisplayName);
    }

    // The first category names the list key, the second the key of each entry. For "Worlds" and a
    // field X these are "Encyclopedia.Worlds.List" and "Encyclopedia.Worlds:X.UnlockID", and the
    // line shows the translation of "Worlds: X: NAME".
    AddEncyclopediaLines(text, *now, before, "History", "History", TableHistories, "UI: HISTORY", "History: ");
    AddEncyclopediaLines(text, *now, before, "Worlds", "Worlds", TableWorlds, "UI: WORLD", "Worlds: ");
    AddEncyclopediaLines(text, *now, before, "Story", "Story", TableStories, "UI: STORY", "Story: ");
}

void CTournamentStatisticsPhase::Start()
{
    OvUIMain& ui = OvUIMain::Get();
    // The window comes first because the list and the scroll frame name it as their parent; the
    // frame in turn must exist before its text.
    ui.CreateWindowFromConfig(kWindow, Translate("UI: TOURNAMENT"), kRoot);
    ui.CreateButtonFromConfig(kBackButton, Translate("UI: FINISH TOURNAMENT"), kRoot, &OnFinish);
    TournamentStats& stats = TournamentStats::Get();
    FillStandingsList(*ui.CreateMultiListFromConfig(kList, kWindow), stats);

    // The verdict comes from the minimum-wins test, not from who leads the standings.
    ui.CreateLabelFromConfig(kWinLose, Translate(stats.HasMinWins() ? "UI: YOU WIN" : "UI: YOU LOSE"), kRoot,
                             kTextDefault);

    OvUIScrollFrame* frame = ui.CreateScrollFrameFromConfig(kFrame, kWindow);
    frame->SetContentWidth(frame->view.width);
    OvString items;
    BuildUnlockedText(items);
    // The heading appears only when at least one item is listed; otherwise the label is created
    // with empty text.
    const OvString text =
        items.IsEmpty() ? OvString() : Translate("UI: UNLOCKED ITEMS").ConcatText("\n\n").Concat(items);
    FitTextIntoScrollFrame(ui.CreateLabelFromConfig(kText, text, kFrame, kWordWrap), frame);

    // The human leader's totals count for the high scores, won or lost.
    const TournamentStatsRow* leader = stats.standings.IsEmpty() ? nullptr : &stats.standings.At(0);
    // The tests run from left to right and guard the reads in the call: the leader is null for
    // empty standings, and the tournament supplies the record number. An AI leader enters nothing,
    // even if the player came second.
    if (leader && leader->participant && leader->participant->kind == ParticipantHuman && stats.tournament)
        HighscoreTable::Instance().Insert(CTournamentManager::Get().campaignDifficulty, stats.tournament->number,
                                          leader->participant->displayName, leader->frags, leader->score,
                                          leader->time);
}

void CTournamentStatisticsPhase::End()
{
    OvUIMain& ui = OvUIMain::Get();
    // The list and the scroll frame were created inside the window, so they are not closed by
    // name; the button and the verdict hang on the root and need their own calls.
    ui.CloseWithFade(kWindow, false);
    ui.CloseWithFade(kBackButton, false);
    ui.CloseWithFade(kWinLose, false);
}

void CTournamentStatisticsPhase::HandleInput()
{
    if (OvInput::Get().ConsumeKeyPress(kKeyEscape))
        Leave();
}

void CTournamentStatisticsPhase::Leave()
{
    OvPhaseManager& phases = OvPhaseManager::Get();
    // If the button and Escape both fire in one frame, the second call returns here, before it can
    // play the sound or request another phase.
    if (phases.PendingRequests() > 0)
        return;  // one exit per frame
    PlayMenuSound(kClick2);
    const CProfile* profile = ProfileList::Get().Current();
    if (profile && profile->lastWonTournament == LastTournamentId())
    {
        // Set before the request, so that the credits phase finds it when it starts.
        CClassicCreditsPhase::Get().closingCredits = 1;
        phases.Request(&CClassicCreditsPhase::Get(), PhaseRequestSwitch);
    }
    else
        phases.Request(&CEndGamePhase::TournamentPage(), PhaseRequestSwitch);
}
