/*
 * Reads the campaign's tournaments from configuration strings into records, and tracks which
 * tournament and race are being played. LoadCampaign builds the records, StartTournament selects
 * one, AdvanceToNextMap steps through its races and, after the last, has FinishTournament write
 * the win and its unlocks into the current profile. The current tournament is a plain pointer into
 * the record list, and TournamentStats is given that pointer too, so both are reset before the
 * list is rebuilt. Bad configuration is traced and replaced by defaults where possible; a
 * tournament without races or with an unusable unlock id is dropped.
 */
#include "game/frontend/CTournamentManager.h"

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/TournamentStats.h"
#include "game/race/MapNames.h"

namespace
{
OvString WithNumber(const char* head, int32_t number)
{
    OvString text(head);
    text.AppendNumber(static_cast<uint32_t>(number), 1, 10, true);
    return text;
}

// Builds the numbered keys of a tournament's entries: prefix "Campaign.Tournament3", head ".Map"
// and number 2 give "Campaign.Tournament3.Map2".
OvString KeyWithNumber(const OvString& prefix, const char* head, int32_t number)
{
    return prefix.Concat(WithNumber(head, number));
}

const OvString& Text(const OvString& key) { return *OvConfig::GetString(key, OvString()); }
int32_t Int(const OvString& key, int32_t defaultValue) { return *OvConfig::GetInt(key, defaultValue); }

// Guards each index into a profile's flag tables, so ids from configuration must pass here before
// SetFlag.
bool ValidId(int32_t id) { return id >= 0 && id < CProfile::kIdCount; }
bool ValidDifficulty(int32_t difficulty) { return difficulty >= 0 && difficulty <= 2; }

// Read at the first unlock and kept for the run.
bool UnlockingDisabled()
{
    // The static keeps the pointer, so the key is looked up once, while the byte behind it is read
    // on each call.
    static const uint8_t* disabled = OvConfig::GetBool(OvString("build.Options.DisableUnlock"), false);
    return *disabled != 0;
}

bool IsCatalogued(MapCatalogue& catalogue, const OvString& mapName)
{
    for (const OvString& name : catalogue.Names())
        if (name == mapName)
            return true;
    return false;
}

// Relies on the three difficulty tables of a kind following each other in the enum; the difficulty
// must already be within 0 to 2, or the sum names an unrelated table.
ProfileTable TableOfDifficulty(ProfileTable first, int32_t difficulty)
{
    return static_cast<ProfileTable>(first + difficulty);
}
}  // namespace

// The lap count in the configuration matters only for standard and time trial races, where 0
// stands for missing. A last-one race derives its laps from the opponents: 5 opponents give 5 laps
// whatever the line says, so the record's opponents must be loaded first.
int32_t TournamentMapEntry::ResolveLaps(int32_t givenLaps, const OvString& key, const TournamentRecord& record) const
{
    switch (raceType)
    {
    case RaceTypeStandard:
    case RaceTypeTimeTrial:
        if (givenLaps != 0)
            return givenLaps;
        OvDebugTrace("CAMPAIGN: Tournament Map %s: Missing lap count!\n", key.Text());
        return DefaultTournamentLaps;
    case RaceTypeLastOne:
        // One racer drops out per lap.
        if (givenLaps != 0)
            OvDebugTrace("CAMPAIGN: Tournament Map %s: Number of laps ignored in LASTONE mode!\n", key.Text());
        return record.opponents.Count();
    default:
        return DefaultTournamentLaps;
    }
}

// A negative stored time means "not given" and leaves the caller's target as it was, so targets
// must hold its defaults beforehand. A time of 0 does overwrite.
void TournamentMapEntry::ApplyLapTimes(float targets[kLapTimeCount]) const
{
    for (int32_t i = 0; i < kLapTimeCount; ++i)
        if (lapTimes[i] >= 0.0f)
            targets[i] = lapTimes[i];
}

// Parses one race line of the form "map,type,laps", with the lap times under a key of their own.
// The entry is first reset, so an early return leaves a usable race with default values and
// nothing from an earlier load.
void TournamentMapEntry::Load(const OvString& key, const TournamentRecord& record, int32_t raceNumber,
                              MapCatalogue& catalogue)
{
    *this = TournamentMapEntry();
    number = raceNumber;
    const OvString line = Text(key);
    if (line.IsEmpty())
    {
        OvDebugTrace("CAMPAIGN: Tournament Map %s: Missing map settings!\n", key.Text());
        map = DefaultTournamentMap;
        return;
    }

    map = line.Field(',', 0);
    if (map.IsEmpty())
    {
        OvDebugTrace("CAMPAIGN: Tournament Map %s: Missing map name!\n", key.Text());
        map = DefaultTournamentMap;
    }
    // Also catches a misspelt name, which would otherwise surface only when the race is to be
    // loaded.
    if (!IsCatalogued(catalogue, map))
    {
        OvDebugTrace("CAMPAIGN: Tournament Map %s: Map doesn't exist: %s\n", key.Text(), map.Text());
        map = DefaultTournamentMap;
    }

    // The file counts race types from 1 and the code from 0, so "2" is stored as 1. Anything
    // outside 1 to 3 becomes a standard race. The type must be settled before ResolveLaps, which
    // switches on it.
    const int32_t type = line.Field(',', 1).ToInt(10);
    if (type >= 1 && type <= 3)
    {
        raceType = type - 1;
    }
    else
    {
        OvDebugTrace("CAMPAIGN: Tournament Map %s: Invalid race type -> %d\n", key.Text(), type);
        raceType = RaceTypeStandard;
    }
    laps = ResolveLaps(line.Field(',', 2).ToInt(10), key, record);
    ParseLapTimes(Text(key.ConcatText(":LapTime")), lapTimes);
}

// Fills the record from the keys of one tournament, numbered from 1. False means the record must
// not be used, and LoadCampaign then erases it. Both lists are cleared first, because the loops
// below only append.
bool TournamentRecord::Load(int32_t tournamentNumber, MapCatalogue& mapCatalogue, AIProfileCatalogue& profiles)
{
    maps.Clear();
    opponents.Clear();
    number = tournamentNumber;
    const OvString prefix = WithNumber("Campaign.Tournament", tournamentNumber);
    const OvString textKey = WithNumber("Tournaments: Tournament", tournamentNumber);
    OvLocalization& localization = OvLocalization::Instance();
    name = localization.Translate(textKey.ConcatText(": NAME"));
    description = localization.Translate(textKey.ConcatText(": DESC"));
    descriptionImage = Text(prefix.ConcatText(".DescriptionImage"));

    const int32_t opponentCount = Int(prefix.ConcatText(".AICount"), 0);
    for (int32_t k = 1; k <= opponentCount; ++k)
    {
        const OvString line = Text(KeyWithNumber(prefix, ".AI", k));
        const OvString profileName = line.Field(',', 0);
        // The exact lookup comes first so that a missing name is traced; FindOrFirst alone would
        // hide the substitution.
        const AIProfile* profile = profiles.Profiles().FindValue(profileName);
        if (profile == nullptr)
        {
            OvDebugTrace("CAMPAIGN: %s, AI %d: Missing AI Profile %s\n", name.Text(), k, profileName.Text());
            profile = profiles.FindOrFirst(profileName);
            if (profile == nullptr)
            {
                // No profile at all to fall back on: an opponent without one could not race.
                OvDebugTrace("CAMPAIGN: %s, AI %d: no AI profiles, opponent left out\n", name.Text(), k);
                // The opponent list can therefore be shorter than AICount, and a last-one race
                // gets fewer laps accordingly.
                continue;
            }
        }
        TournamentAIEntry& entry = opponents.PushBack();
        // Points into the profile catalogue without owning the profile, so the catalogue's entries
        // must stay in place while the record is in use.
        entry.profile = profile;
        entry.team = line.Field(',', 1).ToInt(10);
        // Team 0 counts as not given and is replaced by team 2.
        if (entry.team == 0)
        {
            OvDebugTrace("CAMPAIGN: %s, AI %d: Invalid team number!\n", name.Text(), k);
            entry.team = 2;
        }
        entry.displayName = line.Field(',', 2);
    }

    // After the opponents, so that a last-one race counts all of them.
    const int32_t raceCount = Int(prefix.ConcatText(".MapCount"), 0);
    if (raceCount < 1)
        OvDebugTrace("CAMPAIGN: %s: Invalid or missing map count!\n", name.Text());
    for (int32_t k = 1; k <= raceCount; ++k)
        maps.PushBack().Load(KeyWithNumber(prefix, ".Map", k), *this, k, mapCatalogue);

    // One number per difficulty, in order: "1,2,3" asks for 2 wins at difficulty 1.
    const OvString& wins = Text(prefix.ConcatText(".MinWins"));
    for (int32_t d = 0; d < 3; ++d)
        minWins[d] = wins.Field(',', d).ToInt(10);

    unlockMaps = Text(prefix.ConcatText(".UnlockMaps"));
    unlockTubers = Text(prefix.ConcatText(".UnlockTubers"));
    unlockTournament = Text(prefix.ConcatText(".UnlockTournament"));
    unlockWorlds = Text(prefix.ConcatText(".UnlockWorlds"));
    unlockWeapons = Text(prefix.ConcatText(".UnlockWeapons"));
    unlockHistories = Text(prefix.ConcatText(".UnlockHistories"));
    unlockStories = Text(prefix.ConcatText(".UnlockStories"));
    // A missing id reads as 0, which passes the range check below.
    unlockId = Int(prefix.ConcatText(".UnlockID"), 0);

    // A profile keeps 1000 won and unlocked flags per difficulty: an id beyond them has no place.
    if (!ValidId(unlockId))
    {
        OvDebugTrace("CAMPAIGN: %s: Unlock id %d outside 0..999, tournament left out\n", name.Text(), unlockId);
        return false;
    }
    if (maps.IsEmpty())
    {
        OvDebugTrace("CAMPAIGN: %s: no races, tournament left out\n", name.Text());
        return false;
    }
    return true;
}

// A difficulty outside 0 to 2 is answered with the value for 0, which keeps the array index in
// range.
int32_t TournamentRecord::MinWins(int32_t difficulty) const
{
    return minWins[ValidDifficulty(difficulty) ? difficulty : 0];
}

CTournamentManager& CTournamentManager::Get()
{
    static CTournamentManager manager;
    return manager;
}

void CTournamentManager::LoadCampaign() { LoadCampaign(MapCatalogue::Get(), AIProfileCatalogue::Get()); }

void CTournamentManager::LoadCampaign(MapCatalogue& maps, AIProfileCatalogue& profiles)
{
    // Nothing may point into the old records once they go.
    currentTournament = nullptr;
    currentRace = 0;
    tournamentShip = OvString();
    TournamentStats::Get().Reset(nullptr);
    tournaments.Clear();
    // Kept for UnlockTournamentMaps, so the catalogue passed in must outlive its use by this
    // manager.
    mapCatalogue = &maps;

    const int32_t count = Int(OvString("Campaign.List.Count"), 0);
    for (int32_t i = 1; i <= count; ++i)
    {
        // The record is loaded in place and removed again if rejected. List positions can thus
        // differ from campaign numbers: if the second of three is dropped, the list holds numbers
        // 1 and 3.
        TournamentRecord& record = tournaments.PushBack();
        if (!record.Load(i, maps, profiles))
            tournaments.Erase(record);
    }
}

// A refused start changes nothing, so a tournament already running stays current.
bool CTournamentManager::StartTournament(TournamentRecord* tournament)
{
    if (tournament == nullptr || tournament->maps.IsEmpty())
    {
        OvDebugTrace("tournament: %s cannot be started without races\n",
                     tournament ? tournament->name.Text() : "(none)");
        return false;
    }
    currentTournament = tournament;
    currentRace = 0;
    tournamentShip = OvString();
    TournamentStats::Get().Reset(tournament);
    return true;
}

// Null when no tournament is running or the races are used up. currentRace counts from 0, whereas
// the entry's own number counts from 1.
TournamentMapEntry* CTournamentManager::GetCurrentMapEntry()
{
    if (currentTournament == nullptr || currentRace >= currentTournament->maps.Count())
        return nullptr;
    return &currentTournament->maps.At(currentRace);
}

bool CTournamentManager::AdvanceToNextMap()
{
    if (currentTournament == nullptr)
        return false;
    // With 3 races, the third call raises currentRace from 2 to 3 and ends the tournament. The
    // profiles are saved after FinishTournament, so that new flags are included, and also when the
    // tournament was not won.
    if (++currentRace < currentTournament->maps.Count())
        return true;
    FinishTournament();
    ProfileList::Get().Save();
    return false;
}

int32_t CTournamentManager::DifficultyIndex() const
{
    return ValidDifficulty(campaignDifficulty) ? campaignDifficulty : 0;
}

// Records the win if enough races were won, then ends the tournament in every case. The unlocks
// must come before AbandonTournament, because UnlockTournamentMaps reads currentTournament.
void CTournamentManager::FinishTournament()
{
    TournamentRecord* record = currentTournament;
    ProfileList& list = ProfileList::Get();
    CProfile* profile = list.Current();
    if (record != nullptr && TournamentStats::Get().HasMinWins(campaignDifficulty))
    {
        if (profile == nullptr)
        {
            OvDebugTrace("tournament: %s won without a current profile, nothing recorded\n", record->name.Text());
        }
        else
        {
            // Clamped because it is added to a table's enum value below.
            const int32_t d = DifficultyIndex();
            // The result screen lists what differs from the state before this win.
            list.Spare().CopyFrom(*profile);
            // The win itself counts even while unlocking is switched off.
            profile->SetFlag(TableOfDifficulty(TableTournamentsWonD0, d), record->unlockId, true);
            UnlockTournamentMaps();
            ApplyUnlockList(TableOfDifficulty(TableTournamentsD0, d), record->unlockTournament);
            ApplyUnlockList(TableOfDifficulty(TableShipsD0, d), record->unlockTubers);
            ApplyUnlockList(TableWorlds, record->unlockWorlds);
            ApplyUnlockList(TableWeapons, record->unlockWeapons);
            ApplyUnlockList(TableHistories, record->unlockHistories);
            ApplyUnlockList(TableStories, record->unlockStories);
            profile->lastWonTournament = record->unlockId;
        }
    }
    AbandonTournament();
}

// Leaves TournamentStats untouched, unlike StartTournament and LoadCampaign, which reset it.
void CTournamentManager::AbandonTournament()
{
    currentTournament = nullptr;
    currentRace = 0;
    tournamentShip = OvString();
}

// Sets the flag of each id in a comma-separated list; flags are only ever set here, not cleared.
// "3,,7" has two commas, hence three fields, and unlocks 3, 0 and 7. The check for an empty list
// is needed because it would otherwise count as one empty field and unlock id 0.
void CTournamentManager::ApplyUnlockList(ProfileTable table, const OvString& list)
{
    CProfile* profile = ProfileList::Get().Current();
    if (list.IsEmpty() || profile == nullptr || UnlockingDisabled())
        return;
    // Every field counts, an empty one as id 0.
    const int32_t fields = list.CountChar(',') + 1;
    for (int32_t field = 0; field < fields; ++field)
    {
        const int32_t id = list.Field(',', field).ToInt(10);
        if (ValidId(id))
            profile->SetFlag(table, id, true);
    }
}

// Unlocks the maps listed for the tournament and also each map raced in it, whether listed or not.
void CTournamentManager::UnlockTournamentMaps()
{
    if (currentTournament == nullptr)
        return;
    ApplyUnlockList(TableMaps, currentTournament->unlockMaps);
    CProfile* profile = ProfileList::Get().Current();
    // Checked again because the test inside ApplyUnlockList covers only the listed maps, not the
    // flags set directly below.
    if (profile == nullptr || UnlockingDisabled())
        return;
    MapCatalogue& catalogue = mapCatalogue ? *mapCatalogue : MapCatalogue::Get();
    for (const TournamentMapEntry& race : currentTournament->maps)
    {
        const MapDescriptor* descriptor = catalogue.Maps().FindValue(race.map);
        // A map the catalogue does not know, or one whose id has no place in the profile, is
        // skipped and the remaining races still count.
        if (descriptor != nullptr && ValidId(descriptor->unlockId))
            profile->SetFlag(TableMaps, descriptor->unlockId, true);
    }
}
