/*
 * Checks how campaign ini text becomes tournament records, and how a running tournament moves from
 * race to race and writes its outcome into the current profile. The first fixture fills ini
 * tables, a map catalogue and an AI profile catalogue, then loads a campaign through them. The
 * second adds a profile, a scratch save folder and two participants, whose points go through the
 * shared TournamentStats before the manager is told to advance. The manager belongs to the
 * fixture, while the stats, the profile list and the ini tables outlive a test, so the second
 * fixture's TearDown resets them.
 */
#include "game/frontend/CTournamentManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvLocalization.h"
#include "game/frontend/AIProfileCatalogue.h"
#include "game/frontend/MapCatalogue.h"
#include "game/frontend/SaveFolder.h"
#include "game/frontend/TournamentStats.h"
#include "tests/game/frontend/CatalogueTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// A fake map catalogue (the default map, "Canyon" id 3, "Canyon (night)" id 4), two AI profiles,
// and a tournament name in the localization table.
class CampaignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadIniText("build", "[Options]\nAllUnlocked=0\nLanguage=Test\n");
        LoadIniText("LocalizationTest", "[Localization]\nTournaments: Tournament1: NAME=Rookie Cup\n"
                                        "Tournaments: Tournament1: DESC=Two laps to start with.\n");
        OvLocalization::Instance().Load();
        const std::pair<const char*, int32_t> catalogued[] = {{"Nano Factory (day)", 0}, {"Canyon", 3}, {"Canyon (night)", 4}};
        // A catalogued map needs both its name in the name list and a descriptor under the same
        // name. The unlock id given here comes back as the TableMaps flag of a raced map: Canyon
        // sets flag 3, its night variant flag 4.
        for (const auto& [name, id] : catalogued)
        {
            maps.Names().PushBack(OvString(name));
            MapDescriptor descriptor;
            descriptor.unlockId = id;
            maps.Insert(OvString(name), descriptor);
        }
        profiles.Insert(OvString("Ace"), {OvString("Ace"), 3, OvString("Wraith")});
        profiles.Insert(OvString("Rookie"), {OvString("Rookie"), 1, OvString("Kestrel")});
    }

    // A second call in the same test replaces the tournament list instead of adding to it.
    void LoadCampaign(const std::string& text)
    {
        LoadIniText("Campaign", text);
        manager.LoadCampaign(maps, profiles);
    }

    // The catalogues are declared before the manager and so destroyed after it, because its
    // opponent entries point at profiles inside the catalogue.
    MapCatalogue maps;
    AIProfileCatalogue profiles;
    CTournamentManager manager;
};

TEST_F(CampaignTest, LinesWithHolesLoadThroughTheirFallbacks)
{
    // Must exist before the load, since the traces checked at the end are written during it.
    OvDebugTraceCapture capture;
    LoadCampaign(
            "[List]\nCount=1\n"
            "[Tournament1]\nUnlockID=7\nDescriptionImage=Ingame.Tournaments.Rookie\nMinWins=1,,2\n"
            "AICount=4\nAI1=Ace,0,Zed\nAI2=Rookie,3\nAI3=Ghost,4,Boo\nAI4=Rookie,-2,Dee\n"
            "MapCount=7\n"
            "Map1=Nowhere,2,4\nMap1:LapTime=12,,30\n"
            "Map2=Canyon,3,5\n"
            "Map3=Canyon (night),1\n"
            "Map4=Canyon,7,2\n"
            "Map5=\n"
            "Map6=,1,3\nMap6:LapTime=x,1.5,,,0.25,9\n"
            "Map7=canyon,2,-3\n");
    ASSERT_EQ(manager.tournaments.Count(), 1);
    TournamentRecord& record = manager.tournaments.Front();
    EXPECT_EQ(record.number, 1);
    EXPECT_EQ(record.unlockId, 7);
    EXPECT_EQ(record.name, "Rookie Cup");
    EXPECT_EQ(record.description, "Two laps to start with.");
    EXPECT_EQ(record.descriptionImage, "Ingame.Tournaments.Rookie");
    // The empty middle field of 1,,2 reads as 0 and keeps its place, so the 2 stays with
    // difficulty 2.
    EXPECT_EQ(std::vector<int32_t>(record.minWins, record.minWins + 3), (std::vector<int32_t>{1, 0, 2}));

    // Expected opponents in line order. Team 0 is refused and becomes 2, while -2 is taken as it
    // stands. Profiles are compared by address, so an equal copy would not pass.
    struct Opponent
    {
        const AIProfile* profile;
        int32_t team;
        const char* name;
    } opponents[] = {
        {profiles.Profiles().FindValue(OvString("Ace")), 2, "Zed"},
        {profiles.Profiles().FindValue(OvString("Rookie")), 3, ""},
        {profiles.FindOrFirst(OvString("Ghost")), 4, "Boo"},  // the catalogue's first profile
        {profiles.Profiles().FindValue(OvString("Rookie")), -2, "Dee"},
    };
    ASSERT_EQ(record.opponents.Count(), 4);
    for (int32_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k + 1);
        const TournamentAIEntry& entry = record.opponents.At(k);
        EXPECT_EQ(entry.profile, opponents[k].profile);
        EXPECT_EQ(entry.team, opponents[k].team);
        EXPECT_EQ(entry.displayName, opponents[k].name);
    }

    const float none = -1.0f;
    // Expected races in line order. Map2 asks for 5 laps but gets 4, its opponent count. Map3
    // gives no lap count and gets 5. Map4 has the unknown type 7 and becomes a standard race but
    // keeps its 2 laps. The empty Map5 takes the default map, the standard type and 5 laps. In
    // Map6 the unreadable x counts as not given, and the sixth lap time, 9, has no slot. Map7
    // keeps its -3 laps.
    struct Race
    {
        const char* map;
        int32_t type;
        int32_t laps;
        std::vector<float> lapTimes;
    } races[] = {
        {"Nano Factory (day)", RaceTypeTimeTrial, 4, {12.0f, none, 30.0f, none, none}},
        {"Canyon", RaceTypeLastOne, 4, {none, none, none, none, none}},  // one lap per opponent
        {"Canyon (night)", RaceTypeStandard, 5, {none, none, none, none, none}},
        {"Canyon", RaceTypeStandard, 2, {none, none, none, none, none}},
        {"Nano Factory (day)", RaceTypeStandard, 5, {none, none, none, none, none}},
        {"Nano Factory (day)", RaceTypeStandard, 3, {none, 1.5f, none, none, 0.25f}},
        {"Nano Factory (day)", RaceTypeTimeTrial, -3, {none, none, none, none, none}},  // names match exactly
    };
    ASSERT_EQ(record.maps.Count(), 7);
    for (int32_t k = 0; k < 7; ++k)
    {
        SCOPED_TRACE(k + 1);
        const TournamentMapEntry& entry = record.maps.At(k);
        EXPECT_EQ(entry.number, k + 1);
        EXPECT_EQ(entry.map, races[k].map);
        EXPECT_EQ(entry.raceType, races[k].type);
        EXPECT_EQ(entry.laps, races[k].laps);
        EXPECT_EQ(std::vector<float>(entry.lapTimes, entry.lapTimes + 5), races[k].lapTimes);
    }
    // A time trial keeps the map's values where its own are not given.
    float targets[5] = {60.0f, 59.0f, 58.0f, 0.5f, 0.4f};
    // Slots 0 and 2 of the first race hold 12 and 30 and replace 60 and 58. Slots 1, 3 and 4 hold
    // -1, so 59, 0.5 and 0.4 stay.
    record.maps.At(0).ApplyLapTimes(targets);
    EXPECT_EQ(std::vector<float>(targets, targets + 5), (std::vector<float>{12.0f, 59.0f, 30.0f, 0.5f, 0.4f}));

    for (const char* trace : {
                 "CAMPAIGN: Rookie Cup, AI 1: Invalid team number!\n",
                 "CAMPAIGN: Rookie Cup, AI 3: Missing AI Profile Ghost\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map1: Map doesn't exist: Nowhere\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map2: Number of laps ignored in LASTONE mode!\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map3: Missing lap count!\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map4: Invalid race type -> 7\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map5: Missing map settings!\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map6: Missing map name!\n",
                 "CAMPAIGN: Tournament Map Campaign.Tournament1.Map7: Map doesn't exist: canyon\n",
         })
        EXPECT_TRUE(capture.Contains(trace)) << trace;
    EXPECT_FALSE(capture.Contains("AI 2:"));
    EXPECT_FALSE(capture.Contains("AI 4:"));
}

// The ids 1000 and -1 lie one step outside either end of the range and drop their tournaments,
// while 999 is kept. A missing or negative map count drops one too, so a single tournament of five
// is left.
TEST_F(CampaignTest, TournamentsThatCannotBePlayedAreLeftOut)
{
    OvDebugTraceCapture capture;
    // A missing name translation shows as its key.
    LoadCampaign(
            "[List]\nCount=5\n"
            "[Tournament1]\nUnlockID=1000\nMapCount=1\nMap1=Canyon,1,1\n"
            "[Tournament2]\nUnlockID=-1\nMapCount=1\nMap1=Canyon,1,1\n"
            "[Tournament3]\nUnlockID=2\n"
            "[Tournament4]\nUnlockID=3\nMapCount=-2\n"
            "[Tournament5]\nUnlockID=999\nMapCount=1\nMap1=Canyon,3\n");
    ASSERT_EQ(manager.tournaments.Count(), 1);
    TournamentRecord& kept = manager.tournaments.Front();
    // The number comes from the ini section, not from the list position: the survivor sits at
    // index 0 and still carries 5.
    EXPECT_EQ(kept.number, 5);
    EXPECT_EQ(kept.name, "Tournaments: Tournament5: NAME");
    EXPECT_EQ(kept.maps.Front().laps, 0);  // a last-one race without opponents
    EXPECT_TRUE(capture.Contains("CAMPAIGN: Rookie Cup: Unlock id 1000 outside 0..999"));
    EXPECT_TRUE(capture.Contains("Tournaments: Tournament2: NAME: Unlock id -1 outside 0..999"));
    EXPECT_TRUE(capture.Contains("CAMPAIGN: Tournaments: Tournament3: NAME: Invalid or missing map count!\n"));
    EXPECT_TRUE(capture.Contains("CAMPAIGN: Tournaments: Tournament4: NAME: Invalid or missing map count!\n"));

    // An empty campaign, and a manager with nothing running, refuse every step.
    LoadCampaign("[List]\nCount=0\n");
    EXPECT_TRUE(manager.tournaments.IsEmpty());
    EXPECT_FALSE(manager.StartTournament(nullptr));
    EXPECT_FALSE(manager.InTournament());
    EXPECT_EQ(manager.GetCurrentMapEntry(), nullptr);
    EXPECT_FALSE(manager.AdvanceToNextMap());
    TournamentRecord noRaces;
    EXPECT_FALSE(manager.StartTournament(&noRaces));
    EXPECT_FALSE(manager.InTournament());
}

// An empty catalogue has no first profile to fall back on, so Ace is dropped as well as Ghost. The
// tournament itself stays, as it still has a race.
TEST_F(CampaignTest, WithoutAnyAIProfileAnOpponentLineIsDropped)
{
    AIProfileCatalogue empty;
    LoadIniText("Campaign", "[List]\nCount=1\n[Tournament1]\nUnlockID=0\nAICount=2\nAI1=Ace,2\nAI2=Ghost,3\nMapCount=1\nMap1=Canyon,3,0\n");
    OvDebugTraceCapture capture;
    manager.LoadCampaign(maps, empty);
    ASSERT_EQ(manager.tournaments.Count(), 1);
    EXPECT_TRUE(manager.tournaments.Front().opponents.IsEmpty());
    EXPECT_TRUE(capture.Contains("CAMPAIGN: Rookie Cup, AI 2: no AI profiles, opponent left out"));
}

// A current profile in a scratch save folder, and a two-race tournament that unlocks something
// in every table it names.
class TournamentProgressTest : public CampaignTest
{
protected:
    // The environment variable must be set before GetSaveFolder is asked for the path. The default
    // unlock lists are emptied before the profile is added, because a flag already set would not
    // show up as new in NewFlags.
    void SetUp() override
    {
        CampaignTest::SetUp();
        documents = fs::temp_directory_path() / ("korv-campaign-" + std::to_string(::getpid()));
        fs::create_directories(documents);
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        for (const char* file : {"tubers", "Maps", "Weapons", "Campaign"})
            LoadIniText(file, "[List]\nDefaultUnlocked=\n");
        LoadIniText("Encyclopedia", "[Worlds]\nDefaultUnlocked=\n[History]\nDefaultUnlocked=\n[Story]\nDefaultUnlocked=\n");
        savePath = fs::path(GetSaveFolder().Text()) / "profiles.sav";
        ProfileList& list = ProfileList::Get();
        list.Clear();
        list.SetCurrent(list.Add(OvString("Pilot")));
        // With any earlier save removed, a later exists check can only see a file written by the
        // test's own steps.
        fs::remove(savePath);

        LoadCampaign(
                "[List]\nCount=1\n"
                "[Tournament1]\nUnlockID=7\nMinWins=0,2,0\nAICount=1\nAI1=Ace,2\n"
                "MapCount=2\nMap1=Canyon,1,2\nMap2=Canyon (night),1,2\n"
                "UnlockMaps=9\nUnlockTubers=2,5\nUnlockTournament=8\nUnlockWorlds=1\n"
                "UnlockWeapons=6\nUnlockHistories=3\nUnlockStories=,4\n");
        player.kind = ParticipantHuman;
        opponent.kind = ParticipantAIHard;
        // Selects the middle value of MinWins=0,2,0, so two race wins are needed, and the tables
        // ending in D1.
        manager.campaignDifficulty = 1;
    }
    // Reset(nullptr) takes the tournament pointer out of the shared stats before the fixture's
    // manager and its records are destroyed. DisableUnlock goes back to 0 because one test sets it
    // to 1.
    void TearDown() override
    {
        ProfileList::Get().Clear();
        TournamentStats::Get().Reset(nullptr);
        unsetenv("KORV_DOCUMENTS_DIR");
        fs::remove_all(documents);
        LoadIniText("build", "[Options]\nDisableUnlock=0\n");
    }

    // Starts the tournament and drives its races, the player winning `wins` of them; returns what
    // each AdvanceToNextMap answered.
    std::vector<bool> Drive(int32_t wins)
    {
        EXPECT_TRUE(manager.StartTournament(&manager.tournaments.Front()));
        // Named here so that the later check for an empty ship shows that the end of the
        // tournament cleared it.
        manager.tournamentShip = "Wraith";
        TournamentStats& stats = TournamentStats::Get();
        std::vector<bool> answers;
        for (int32_t race = 0; race < 2; ++race)
        {
            EXPECT_EQ(manager.GetCurrentMapEntry()->number, race + 1);
            // Drive(1) gives the player 10 + 0 points and the opponent 0 + 10, a tie with one race
            // win.
            player.points = race < wins ? 10 : 0;
            opponent.points = race < wins ? 0 : 10;
            // Points and race wins must be in the stats before AdvanceToNextMap, because the
            // advance after the last race judges the tournament by them.
            stats.Accumulate(&player);
            stats.Accumulate(&opponent);
            stats.Rank();
            stats.raceWins += race < wins ? 1 : 0;
            answers.push_back(manager.AdvanceToNextMap());
        }
        return answers;
    }

    // Every (table, id) flag the win set: the profile against the snapshot taken before it.
    static std::set<std::pair<int, int>> NewFlags()
    {
        ProfileList& list = ProfileList::Get();
        // The comparison is !=, so a flag that the win cleared would be listed too.
        std::set<std::pair<int, int>> flags;
        for (int table = 0; table < ProfileTableCount; ++table)
            for (int id = 0; id < CProfile::kIdCount; ++id)
                if (list.Current()->tables[table][id] != list.Spare().tables[table][id])
                    flags.insert({table, id});
        return flags;
    }

    fs::path documents;
    fs::path savePath;
    CRaceParticipant player{0};
    CRaceParticipant opponent{1};
};

TEST_F(TournamentProgressTest, AWinUnlocksItsListsAtTheCampaignDifficultyAndIsSaved)
{
    EXPECT_EQ(Drive(2), (std::vector<bool>{true, false}));
    EXPECT_FALSE(manager.InTournament());
    EXPECT_EQ(manager.GetTournamentShip(), "");
    // For the maps, 9 comes from UnlockMaps, and 3 and 4 from the two maps raced. UnlockTubers=2,5
    // lands in TableShipsD1, and the empty first field of UnlockStories=,4 counts as id 0.
    const std::set<std::pair<int, int>> expected = {
            {TableTournamentsWonD1, 7}, {TableMaps, 9}, {TableMaps, 3}, {TableMaps, 4},
            {TableTournamentsD1, 8},    {TableShipsD1, 2}, {TableShipsD1, 5}, {TableWorlds, 1},
            {TableWeapons, 6},          {TableHistories, 3}, {TableStories, 0}, {TableStories, 4},
    };
    EXPECT_EQ(NewFlags(), expected);
    EXPECT_EQ(ProfileList::Get().Current()->lastWonTournament, 7);
    EXPECT_TRUE(fs::exists(savePath));
}

// Even the raced maps 3 and 4 stay locked; the won flag and lastWonTournament do not depend on the
// switch.
TEST_F(TournamentProgressTest, WithUnlockingDisabledOnlyTheWinIsRecorded)
{
    LoadIniText("build", "[Options]\nDisableUnlock=1\n");
    Drive(2);
    EXPECT_EQ(NewFlags(), (std::set<std::pair<int, int>>{{TableTournamentsWonD1, 7}}));
    EXPECT_EQ(ProfileList::Get().Current()->lastWonTournament, 7);
}

TEST_F(TournamentProgressTest, ALostTournamentEndsUnlockingNothingButIsSaved)
{
    // A copy rather than a pointer, so the memcmp below compares with the state before the races.
    CProfile before;
    before.CopyFrom(*ProfileList::Get().Current());
    // Level on points, so the player leads, but medium asks for two wins.
    EXPECT_EQ(Drive(1), (std::vector<bool>{true, false}));
    EXPECT_FALSE(manager.InTournament());
    EXPECT_EQ(std::memcmp(before.tables, ProfileList::Get().Current()->tables, sizeof before.tables), 0);
    EXPECT_EQ(ProfileList::Get().Current()->lastWonTournament, 0);
    EXPECT_TRUE(fs::exists(savePath));
}

TEST_F(TournamentProgressTest, AnAbandonedTournamentWritesNothing)
{
    CProfile before;
    before.CopyFrom(*ProfileList::Get().Current());
    ASSERT_TRUE(manager.StartTournament(&manager.tournaments.Front()));
    manager.tournamentShip = "Wraith";
    ASSERT_TRUE(manager.AdvanceToNextMap());
    EXPECT_EQ(manager.GetCurrentMapEntry()->map, "Canyon (night)");
    // Enough wins to meet the medium requirement, so a lack of wins cannot be the reason that no
    // flag is written.
    TournamentStats::Get().raceWins = 2;
    manager.AbandonTournament();
    EXPECT_FALSE(manager.InTournament());
    EXPECT_EQ(manager.GetTournamentShip(), "");
    EXPECT_EQ(manager.GetCurrentMapEntry(), nullptr);
    EXPECT_FALSE(manager.AdvanceToNextMap());
    EXPECT_EQ(std::memcmp(before.tables, ProfileList::Get().Current()->tables, sizeof before.tables), 0);
    EXPECT_FALSE(fs::exists(savePath));

    // Entering again starts at the first race.
    ASSERT_TRUE(manager.StartTournament(&manager.tournaments.Front()));
    EXPECT_EQ(manager.GetCurrentMapEntry()->number, 1);
    EXPECT_EQ(TournamentStats::Get().raceWins, 0);
}

TEST_F(TournamentProgressTest, UnlockListsSetEveryFieldInRange)
{
    struct Case
    {
        const char* list;
        // An empty field between commas is id 0, so 3,,5 gives 0, 3 and 5, while an empty list
        // gives nothing. 1000 and -1 fall outside 0..999 and are passed over, and blanks around 12
        // do not matter.
        std::set<int> ids;
    } cases[] = {
        {"3,,5", {0, 3, 5}}, {"1000,-1", {}}, {"", {}}, {"7", {7}}, {" 12 ,999", {12, 999}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        // A new profile per case keeps ids from piling up. It is a local, so the list has to let
        // go of it before the iteration ends; the check in between is an EXPECT, which does not
        // return early.
        CProfile profile;
        ProfileList::Get().SetCurrent(&profile);
        CTournamentManager::ApplyUnlockList(TableWeapons, OvString(c.list));
        std::set<int> ids;
        for (int id = 0; id < CProfile::kIdCount; ++id)
            if (profile.HasFlag(TableWeapons, id))
                ids.insert(id);
        EXPECT_EQ(ids, c.ids);
        ProfileList::Get().SetCurrent(nullptr);
    }
}
}  // namespace
