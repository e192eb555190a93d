/*
 * Checks the player profiles: their default unlocks, the binary file they are stored in, the
 * choice of a current one and what is handed on to the options and the race. Most tests either
 * change profiles, save and load them again, or write a hand-made file and load that. The builder
 * in ProfileFile supplies records of any version with known flag values, against which the loaded
 * tables are compared. A new profile reads its defaults from the configuration when it is
 * constructed, so the ini text has to be loaded first. Profile list, options and race front end
 * are shared objects, hence the many steps that restore them.
 */
#include "game/frontend/CProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/CStartPhases.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/SaveFolder.h"
#include "game/race/RaceLinks.h"
#include "tests/game/frontend/ProfileFile.h"

namespace fs = std::filesystem;

namespace
{
// Reads the whole file; one that cannot be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works on the one shared ProfileList, with a save folder of its own for the process. Both ends of
// a test clear the list and reset the configuration, so the order of the tests does not matter.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, since profiles made later take their default unlocks from this
        // configuration.
        ResetConfig();
        documents = fs::temp_directory_path() / ("korv-profiles-" + std::to_string(::getpid()));
        fs::create_directories(documents);
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        // The environment variable above must already be set here; Save and Add write to this same
        // path.
        file = fs::path(GetSaveFolder().Text()) / "profiles.sav";
        list.Clear();
        SetUnlockEverything(false);
    }
    void TearDown() override
    {
        list.Clear();
        SetUnlockEverything(false);
        // A test installs a function of this file as the hook, which must not stay behind.
        SetHiddenSequenceReset(nullptr);
        unsetenv("KORV_DOCUMENTS_DIR");
        fs::remove_all(documents);
        ResetConfig();
    }

    // The keys these tests set, back to what a bare configuration gives. The store itself stays:
    // other objects of the program keep pointers into it.
    static void ResetConfig()
    {
        // With empty lists a new profile has nothing unlocked unless a test names ids itself.
        for (const char* file : {"tubers", "Maps", "Weapons", "Campaign"})
            LoadIni(file, "[List]\nDefaultUnlocked=\n");
        LoadIni("Encyclopedia", "[Worlds]\nDefaultUnlocked=\n[History]\nDefaultUnlocked=\n[Story]\nDefaultUnlocked=\n");
        LoadIni("build", "[Options]\nAllUnlocked=0\nDisableUnlock=0\n");
    }

    static void LoadIni(const char* fileName, const char* text)
    {
        OvConfig::LoadText(OvString(fileName), text, static_cast<int32_t>(std::strlen(text)));
    }
    // Reads back the file that Save writes, or one that the test has put there.
    void Load() { list.LoadFrom(OvString(file.c_str())); }

    // A file of the given records (version, name) naming `current`.
    static ProfileFile FileOf(std::initializer_list<std::pair<int32_t, const char*>> records, const char* current)
    {
        ProfileFile bytes;
        // The file version 13 and the record count form a header of 8 bytes. The marks note field
        // boundaries, which the test with cut files uses as cutting points.
        bytes.I32(13).I32(static_cast<int32_t>(records.size())).Mark();
        for (const auto& [version, name] : records)
            bytes.Record(version, name);
        // The name of the current profile comes after all records, so a file cut anywhere loses
        // it.
        bytes.Str(current).Mark();
        return bytes;
    }

    ProfileList& list = ProfileList::Get();
    fs::path documents;
    fs::path file;
};

// Which tables a record of a version carries, and whether the fixture's flags reached them.
void ExpectTable(const CProfile& read, const CProfile& fresh, int table, bool stored)
{
    for (int id = 0; id < 1000; ++id)
    {
        // A stored table must show the builder's pattern; any other must equal that of a new
        // profile, so defaults count as untouched.
        const uint8_t expected = stored ? ProfileFile::Flag(table, id) : fresh.tables[table][id];
        // The assertion leaves the function at the first wrong id, which gives one message per
        // table instead of up to a thousand.
        ASSERT_EQ(read.tables[table][id], expected) << "table " << table << " id " << id;
    }
}
}  // namespace

TEST_F(ProfileTest, DefaultListsStopAtTheFirstEmptyFieldAndIgnoreIdsOutOfRange)
{
    // 1000 and -1 lie just outside the table and are skipped; 0 and 999 are its two ends. In
    // "3,,5" the empty field ends the list, so 5 stays locked.
    const struct
    {
        const char* list;
        std::vector<int> unlocked;
    } cases[] = {{"3,,5", {3}}, {"1000", {}}, {"-1", {}}, {"0,999,7", {0, 7, 999}}, {"", {}}};
    for (const auto& c : cases)
    {
        CProfile profile;
        // Removes what the constructor unlocked, so that only the list under test sets flags.
        std::memset(profile.tables, 0, sizeof profile.tables);
        UnlockFromList(profile, TableMaps, OvString(c.list));
        std::vector<int> set;
        // Ids are gathered in rising order, which is why "0,999,7" is expected as 0, 7, 999.
        for (int id = 0; id < 1000; ++id)
            if (profile.tables[TableMaps][id])
                set.push_back(id);
        EXPECT_EQ(set, c.unlocked) << c.list;
    }
}

TEST_F(ProfileTest, NewProfileTakesTheDefaultListsShipsAndTournamentsForEveryDifficulty)
{
    LoadIni("tubers", "[List]\nDefaultUnlocked=0,1\n");
    LoadIni("Campaign", "[List]\nDefaultUnlocked=4\n");
    LoadIni("Maps", "[List]\nDefaultUnlocked=2\n");
    LoadIni("Encyclopedia", "[Worlds]\nDefaultUnlocked=5\n[History]\nDefaultUnlocked=6\n[Story]\nDefaultUnlocked=7\n");
    LoadIni("Weapons", "[List]\nDefaultUnlocked=8\n");
    // Constructed only after all lists are loaded, since it takes its defaults at this moment.
    CProfile profile;
    EXPECT_EQ(profile.name, "Player");
    // One ship list fills the tables of all three difficulties, and the tournament list below does
    // the same.
    for (ProfileTable t : {TableShipsD0, TableShipsD1, TableShipsD2})
        EXPECT_TRUE(profile.HasFlag(t, 0) && profile.HasFlag(t, 1) && !profile.HasFlag(t, 2));
    for (ProfileTable t : {TableTournamentsD0, TableTournamentsD1, TableTournamentsD2})
        EXPECT_TRUE(profile.HasFlag(t, 4) && !profile.HasFlag(t, 0));
    EXPECT_TRUE(profile.HasFlag(TableMaps, 2));
    EXPECT_TRUE(profile.HasFlag(TableWorlds, 5));
    EXPECT_TRUE(profile.HasFlag(TableHistories, 6));
    EXPECT_TRUE(profile.HasFlag(TableStories, 7));
    EXPECT_TRUE(profile.HasFlag(TableWeapons, 8));
    // Being unlocked does not count as won: tournament 4 is open but has no victory.
    for (ProfileTable t : {TableTournamentsWonD0, TableTournamentsWonD1, TableTournamentsWonD2})
        EXPECT_FALSE(profile.HasFlag(t, 4));
}

TEST_F(ProfileTest, UnlockTestNeverAnswersForIdsOutsideTheTable)
{
    CProfile* profile = list.Add("Ann");
    list.SetCurrent(profile);
    profile->SetFlag(TableShipsD0, 3, true);
    EXPECT_TRUE(IsUnlocked(TableShipsD0, 3));
    EXPECT_FALSE(IsUnlocked(TableShipsD0, 4));

    // The override opens id 4, whose flag is not set, but the range check still holds for 1000 and
    // -1.
    SetUnlockEverything(true);
    EXPECT_TRUE(IsUnlocked(TableShipsD0, 4));
    EXPECT_FALSE(IsUnlocked(TableShipsD0, 1000));
    EXPECT_FALSE(IsUnlocked(TableShipsD0, -1));
    SetUnlockEverything(false);

    // The configuration switch is a second way to unlock everything and obeys the same range.
    LoadIni("build", "[Options]\nAllUnlocked=1\n");
    EXPECT_TRUE(IsUnlocked(TableMaps, 999));
    EXPECT_FALSE(IsUnlocked(TableMaps, 1000));
    EXPECT_FALSE(IsUnlocked(TableMaps, -1));
    list.SetCurrent(nullptr);
    EXPECT_TRUE(IsUnlocked(TableMaps, 0));  // without a profile too
}

TEST_F(ProfileTest, EveryStoredFieldSurvivesASaveAndTheLastWonIdDoesNot)
{
    CProfile* profile = list.Add("Zoë");
    // The pattern depends on both table and id, so that tables stored in the wrong order can be
    // told apart.
    for (int t = 0; t < ProfileTableCount; ++t)
        for (int id = 0; id < 1000; ++id)
            profile->tables[t][id] = ProfileFile::Flag(t, id);
    profile->keyBindings->Binding(BindTurbo) = {5, 1, 0};
    profile->keyBindings->invertMouse = 1;
    profile->keyBindings->crosshair = 0;
    profile->lastMapName = "Canyon";
    profile->lastShipName = "Wraith";
    // Each place gets values of its own: place 3 has kind 23, ship "Ship3", team -3 and a random
    // flag of 1. Place 0 is left to the lines below.
    for (int slot = 1; slot < 6; ++slot)
    {
        profile->slots[slot] = {slot + 20, OvString("Ship").ConcatText(std::to_string(slot).c_str()), -slot};
        profile->randomOpponents[slot] = static_cast<uint8_t>(slot % 2);
    }
    profile->slots[0] = {7, "Human", 9};  // the player's own place is not stored
    profile->weapons = 0;
    profile->reserved = 0;
    profile->laps = 9;
    profile->raceType = 2;
    profile->dynamics = 0;
    profile->unlimitedTurbo = 1;
    profile->difficulty = 3;
    profile->lastWonTournament = 17;
    list.Add("");  // an empty name is a 2-byte string
    list.SetCurrent(profile);
    ASSERT_TRUE(list.Save());

    // Loading rebuilds the list, so the checks go through list.Current() and no longer through the
    // pointer from Add.
    Load();
    ASSERT_EQ(list.Profiles().Count(), 2);
    const CProfile& read = *list.Current();
    ASSERT_EQ(&read, list.Find("Zoë"));
    // With stored set to true the comparison profile is not looked at, so read is simply passed
    // twice.
    for (int t = 0; t < ProfileTableCount; ++t)
        ExpectTable(read, read, t, true);
    // A default set with the same three changes: equality also shows that the other bindings came
    // through as they were.
    KeyBindingSet bindings;
    bindings.Binding(BindTurbo) = {5, 1, 0};
    bindings.invertMouse = 1;
    bindings.crosshair = 0;
    EXPECT_EQ(*read.keyBindings, bindings);
    EXPECT_EQ(read.lastMapName, "Canyon");
    EXPECT_EQ(read.lastShipName, "Wraith");
    EXPECT_EQ(read.slots[0].kind, 0);
    EXPECT_TRUE(read.slots[0].ship.IsEmpty());
    for (int slot = 1; slot < 6; ++slot)
    {
        EXPECT_EQ(read.slots[slot].kind, slot + 20);
        EXPECT_EQ(read.slots[slot].team, -slot);
        EXPECT_EQ(read.slots[slot].ship, OvString("Ship").ConcatText(std::to_string(slot).c_str()));
        EXPECT_EQ(read.randomOpponents[slot], slot % 2);
    }
    EXPECT_EQ(read.weapons, 0);
    EXPECT_EQ(read.reserved, 0);
    EXPECT_EQ(read.laps, 9);
    EXPECT_EQ(read.raceType, 2);
    EXPECT_EQ(read.dynamics, 0);
    EXPECT_EQ(read.unlimitedTurbo, 1);
    EXPECT_EQ(read.difficulty, 3);
    // 17 was set before saving; the loaded profile has 0 again.
    EXPECT_EQ(read.lastWonTournament, 0);
    EXPECT_NE(list.Find(""), nullptr);
}

// Equal bytes show that Save writes file version 13 and record version 21, keeps the order of the
// records and ends with the current name.
TEST_F(ProfileTest, WriterLaysOutTheFileAsStored)
{
    // A version-21 file read and saved again comes out byte for byte.
    const ProfileFile bytes = FileOf({{21, "Ann"}, {21, "Bo"}}, "Bo");
    bytes.Write(file);
    Load();
    ASSERT_EQ(list.Profiles().Count(), 2);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(FileBytes(file), bytes.bytes);
}

namespace
{
// Each flag stands for a group of fields: true means the record supplies them, false that they
// keep the values of a new profile.
struct VersionCase
{
    int32_t version;
    bool name, shipsD1D2, wonD0, difficulties12, mapAndShip, encyclopedia, histories, slots, difficulty;
};
}  // namespace

// The groups are added step by step: a name from version 10, map and ship from 13, slots from 15,
// the ships of the other difficulties from 21. Version 9 yields a plain default profile, and 25 is
// read like 21. Versions 19 and 20 have the same flags but differ in slot 0, which is checked
// separately.
TEST_F(ProfileTest, EachRecordVersionReadsWhatItHeld)
{
    // name, ships d1/d2, won d0, difficulties 1-2 tournaments, map+ship, worlds/weapons/stories,
    // histories, slots and race settings, difficulty and random flags.
    const VersionCase cases[] = {
        {9, false, false, false, false, false, false, false, false, false},
        {10, true, false, false, false, false, false, false, false, false},
        {11, true, false, true, false, false, false, false, false, false},
        {13, true, false, true, false, true, false, false, false, false},
        {14, true, false, true, false, true, true, false, false, false},
        {15, true, false, true, false, true, true, false, true, false},
        {16, true, false, true, false, true, true, false, true, true},
        {17, true, false, true, true, true, true, false, true, true},
        {18, true, false, true, true, true, true, true, true, true},
        {19, true, false, true, true, true, true, true, true, true},
        {20, true, false, true, true, true, true, true, true, true},
        {21, true, true, true, true, true, true, true, true, true},
        {25, true, true, true, true, true, true, true, true, true},
    };
    // Defaults that are not empty let the test tell a table left alone from one filled with zeros.
    LoadIni("tubers", "[List]\nDefaultUnlocked=1,2\n");
    LoadIni("Campaign", "[List]\nDefaultUnlocked=3\n");
    // Made after the lists above, so it holds the same defaults as each profile created during
    // loading.
    const CProfile fresh;
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE("record version " + std::to_string(c.version));
        // A second record behind the first shows that each consumed exactly its own bytes.
        FileOf({{c.version, "Ann"}, {21, "Bo"}}, "Bo").Write(file);
        Load();
        ASSERT_EQ(list.Profiles().Count(), 2);
        ASSERT_NE(list.Current(), nullptr);
        EXPECT_EQ(list.Current()->name, "Bo");
        const CProfile& read = *list.Profiles().At(0);
        EXPECT_EQ(read.name, c.name ? "Ann" : "Player");
        ExpectTable(read, fresh, TableShipsD0, c.name);
        ExpectTable(read, fresh, TableMaps, c.name);
        ExpectTable(read, fresh, TableTournamentsD0, c.name);
        ExpectTable(read, fresh, TableShipsD1, c.shipsD1D2);
        ExpectTable(read, fresh, TableShipsD2, c.shipsD1D2);
        ExpectTable(read, fresh, TableTournamentsWonD0, c.wonD0);
        for (int t : {TableTournamentsD1, TableTournamentsWonD1, TableTournamentsD2, TableTournamentsWonD2})
            ExpectTable(read, fresh, t, c.difficulties12);
        for (int t : {TableWorlds, TableWeapons, TableStories})
            ExpectTable(read, fresh, t, c.encyclopedia);
        ExpectTable(read, fresh, TableHistories, c.histories);
        // The key bindings have no flag of their own; they come with the name from version 10 on.
        EXPECT_EQ(read.keyBindings->invertMouse, c.name ? 1 : 0);
        EXPECT_EQ(read.keyBindings->Binding(BindTurbo).code, c.name ? 106 : KeyBindingSet().Binding(BindTurbo).code);
        EXPECT_EQ(read.lastMapName, c.mapAndShip ? "Canyon" : "");
        EXPECT_EQ(read.lastShipName, c.mapAndShip ? "Wraith" : "");
        // Up to version 19 the record also holds the player's own place. Version 15 therefore
        // gives "Ship0" for slot 0, while version 20 leaves it empty and still gives "Ship5" for
        // slot 5.
        const bool oldSlots = c.version <= 19;
        EXPECT_EQ(read.slots[0].ship, c.slots && oldSlots ? "Ship0" : "");
        EXPECT_EQ(read.slots[5].ship, c.slots ? "Ship5" : "");
        EXPECT_EQ(read.slots[5].team, c.slots ? 5 : 0);
        EXPECT_EQ(read.slots[5].kind, c.slots ? 15 : 0);
        // 3 laps, no unlimited turbo and difficulty 1 are the values of a new profile.
        EXPECT_EQ(read.laps, c.slots ? 7 : 3);
        EXPECT_EQ(read.unlimitedTurbo, c.slots ? 1 : 0);
        EXPECT_EQ(read.difficulty, c.difficulty ? 3 : 1);
        EXPECT_EQ(read.randomOpponents[1], c.difficulty ? 1 : 0);
        EXPECT_EQ(read.randomOpponents[0], 0);  // slot 0's flag was 0 in the old files too
    }
}

TEST_F(ProfileTest, DisableUnlockKeepsOnlyTheDefaultTables)
{
    LoadIni("build", "[Options]\nDisableUnlock=1\n");
    LoadIni("tubers", "[List]\nDefaultUnlocked=0,1\n");
    CProfile* all = list.Add("Ann");
    // The tables hold one byte per flag, so filling them with 1 unlocks and wins everything.
    std::memset(all->tables, 1, sizeof all->tables);
    all->keyBindings->invertMouse = 1;
    all->laps = 8;
    list.SetCurrent(all);
    ASSERT_TRUE(list.Save());
    Load();
    // Built under the same configuration, so its tables hold just the default unlocks, ships 0 and
    // 1 among them.
    const CProfile fresh;
    ASSERT_NE(list.Current(), nullptr);
    const CProfile& read = *list.Current();
    EXPECT_EQ(std::memcmp(read.tables, fresh.tables, sizeof fresh.tables), 0);
    // The switch affects the tables alone: name, bindings and laps come back as saved.
    EXPECT_EQ(read.name, "Ann");
    EXPECT_EQ(read.keyBindings->invertMouse, 1);
    EXPECT_EQ(read.laps, 8);
}

TEST_F(ProfileTest, CurrentNameMustMatchExactly)
{
    // Two names that differ only in case are two profiles. "Play" is a mere beginning of both and
    // selects neither, and an empty or unknown name leaves no current profile.
    const struct
    {
        const char* current;
        const char* expected;  // null: none current
    } cases[] = {{"", nullptr}, {"Nobody", nullptr}, {"player", "player"}, {"Player", "Player"}, {"Play", nullptr}};
    for (const auto& c : cases)
    {
        FileOf({{21, "Player"}, {21, "player"}}, c.current).Write(file);
        Load();
        ASSERT_EQ(list.Profiles().Count(), 2);
        if (c.expected == nullptr)
            EXPECT_EQ(list.Current(), nullptr) << c.current;
        else
            EXPECT_EQ(list.Current(), list.Find(c.expected)) << c.current;
    }
    // Find distinguishes case as well; otherwise the first record would be returned.
    EXPECT_EQ(list.Find("player"), list.Profiles().At(1));
}

TEST_F(ProfileTest, AddOfATakenNameChangesNothingAndRemoveClearsTheCurrent)
{
    CProfile* ann = list.Add("Ann");
    ASSERT_NE(ann, nullptr);
    // Add saves at once, without a separate call to Save.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(list.Current(), nullptr);  // Add does not choose
    const auto before = fs::last_write_time(file);
    const std::vector<uint8_t> bytes = FileBytes(file);
    // Gives a rewrite a later time stamp. The bytes alone could not reveal one, since the same
    // profiles would produce the same file.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    EXPECT_EQ(list.Add("Ann"), nullptr);
    EXPECT_EQ(list.Profiles().Count(), 1);
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(FileBytes(file), bytes);

    ASSERT_NE(list.Add("Bo"), nullptr);
    list.SetCurrent(ann);
    // A name that is not in the list must not disturb the current profile.
    list.Remove("Nobody");
    EXPECT_EQ(list.Current(), ann);
    list.Remove("Ann");
    EXPECT_EQ(list.Current(), nullptr);
    ASSERT_EQ(list.Profiles().Count(), 1);
    EXPECT_EQ(list.Profiles().At(0)->name, "Bo");
}

TEST_F(ProfileTest, OldOrMissingFilesGiveAnEmptyList)
{
    // No file has been written yet. Starting without one is normal and does not count as damage.
    Load();
    EXPECT_EQ(list.Profiles().Count(), 0);
    EXPECT_FALSE(list.LoadedDamagedFile());
    // Version 12 is ignored (and replaced at the next save), not treated as damage.
    ProfileFile old;
    // The record inside is of a current version, so only the file version 12 can be the reason for
    // the empty list.
    old.I32(12).I32(1).Record(21, "Ann").Str("Ann");
    old.Write(file);
    Load();
    EXPECT_EQ(list.Profiles().Count(), 0);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_FALSE(list.LoadedDamagedFile());
}

TEST_F(ProfileTest, CutFilesKeepTheWholeRecordsAndACopyOfTheOriginal)
{
    const ProfileFile bytes = FileOf({{21, "Ann"}, {21, "Bo"}}, "Bo");
    // The offset just behind the first record: 8 bytes of header plus the record, whose size is
    // taken from the builder.
    const size_t firstEnd = 8 + ProfileFile().Record(21, "Ann").bytes.size();
    const size_t secondEnd = firstEnd + ProfileFile().Record(21, "Bo").bytes.size();
    // Every field boundary, and a few cuts inside fields.
    std::vector<size_t> cuts(bytes.marks.begin(), bytes.marks.end() - 1);
    // These fall in the version, behind it, inside the first and the second record, and one byte
    // before the end.
    for (size_t inside : {size_t{1}, size_t{4}, size_t{20}, firstEnd + 3000, bytes.bytes.size() - 1})
        cuts.push_back(inside);
    const fs::path copy = fs::path(file).concat(".damaged");
    for (size_t cut : cuts)
    {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        fs::remove(copy);
        bytes.Write(file, cut);
        {
            OvDebugTraceCapture traces;
            Load();
            EXPECT_TRUE(traces.Contains("profiles.sav"));
        }
        EXPECT_TRUE(list.LoadedDamagedFile());
        // The current name is the last field, so every one of these cuts makes it incomplete even
        // when both records survive.
        EXPECT_EQ(list.Current(), nullptr);
        // A record counts only when it is complete: a cut exactly at firstEnd keeps Ann, one byte
        // less keeps nothing.
        const int32_t kept = cut < firstEnd ? 0 : cut < secondEnd ? 1 : 2;
        ASSERT_EQ(list.Profiles().Count(), kept);
        if (kept > 0)
        {
            EXPECT_EQ(list.Profiles().At(0)->name, "Ann");
        }

        // The first save after a damaged load puts the original bytes aside before it writes the
        // surviving profiles.
        ASSERT_TRUE(list.Save());
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(FileBytes(copy), std::vector<uint8_t>(bytes.bytes.begin(), bytes.bytes.begin() + static_cast<long>(cut)));
        // The copy is made once: a second save leaves it alone.
        fs::remove(copy);
        ASSERT_TRUE(list.Save());
        EXPECT_FALSE(fs::exists(copy));
    }
}

TEST_F(ProfileTest, DamagedCountsAndLengthsEndTheReading)
{
    // A count of 1 << 30 still keeps the one record that is there, then reading ends for lack of
    // data. The length bytes 0xff 0xff announce a name of 65535 bytes where a single one follows,
    // so that record is lost.
    const struct
    {
        const char* what;
        ProfileFile file;
        int32_t kept;
    } cases[] = {
        {"negative count", [] { ProfileFile f; f.I32(13).I32(-1).Record(21, "Ann").Str("Ann"); return f; }(), 0},
        {"count beyond the file", [] { ProfileFile f; f.I32(13).I32(1 << 30).Record(21, "Ann"); return f; }(), 1},
        {"name longer than the file", [] { ProfileFile f; f.I32(13).I32(1).I32(21).U8(0xff).U8(0xff).U8(65); return f; }(), 0},
    };
    for (const auto& c : cases)
    {
        c.file.Write(file);
        Load();
        EXPECT_TRUE(list.LoadedDamagedFile()) << c.what;
        EXPECT_EQ(list.Profiles().Count(), c.kept) << c.what;
        EXPECT_EQ(list.Current(), nullptr) << c.what;
    }
}

TEST_F(ProfileTest, AFailedSaveKeepsTheProfilesAndTheOldFile)
{
    list.Add("Ann");
    const std::vector<uint8_t> before = FileBytes(file);
    list.Add("Bo");  // saved
    const std::vector<uint8_t> withBo = FileBytes(file);
    EXPECT_NE(before, withBo);
    // The folder "missing" does not exist, so the file cannot be created; the save reports this by
    // returning false.
    EXPECT_FALSE(list.SaveTo(OvString((documents / "missing" / "profiles.sav").c_str())));
    EXPECT_EQ(list.Profiles().Count(), 2);
    EXPECT_EQ(FileBytes(file), withBo);
}

TEST_F(ProfileTest, CopyFromTakesNameTablesAndAClonedBindingSet)
{
    CProfile source;
    source.name = "Ann";
    source.tables[TableMaps][9] = 1;
    source.keyBindings->invertMouse = 1;
    CProfile copy;
    // These three differ from the source, to show which fields the copy overwrites: the two names
    // end up empty as in the source, whereas laps keeps its 6.
    copy.lastMapName = "Canyon";
    copy.lastShipName = "Wraith";
    copy.laps = 6;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.name, "Ann");
    EXPECT_EQ(std::memcmp(copy.tables, source.tables, sizeof source.tables), 0);
    // Different pointers with equal contents: a later change to one profile's keys does not reach
    // the other.
    EXPECT_NE(copy.keyBindings, source.keyBindings);
    EXPECT_EQ(*copy.keyBindings, *source.keyBindings);
    EXPECT_TRUE(copy.lastMapName.IsEmpty());
    EXPECT_TRUE(copy.lastShipName.IsEmpty());
    EXPECT_EQ(copy.laps, 6);
}

namespace
{
// Counts at file level because the hook is a plain function without an object.
int resets = 0;
void CountReset() { ++resets; }
}  // namespace

TEST_F(ProfileTest, SelectHandsTheBindingsToTheOptionsAndResetsTheSequences)
{
    CProfile* ann = list.Add("Ann");
    ann->keyBindings->Binding(BindFireWeapon) = {2, 1, 0};
    COptionsSettings& options = COptionsSettings::Get();
    // Taken by value, as Select overwrites the live bindings that other tests also use.
    const KeyBindingSet saved = options.keyBindings;
    SetHiddenSequenceReset(&CountReset);
    // Switched on so that the first Select can be seen to switch it off again.
    SetUnlockEverything(true);
    resets = 0;

    list.Select();  // none current: the live set stays
    EXPECT_EQ(options.keyBindings, saved);
    EXPECT_FALSE(IsUnlockEverything());
    // The hook runs on each Select, even when there is no profile to take bindings from.
    EXPECT_EQ(resets, 1);

    list.SetCurrent(ann);
    list.Select();
    EXPECT_EQ(options.keyBindings, *ann->keyBindings);
    EXPECT_EQ(resets, 2);
    options.keyBindings = saved;
}

TEST_F(ProfileTest, TheRaceTakesTheCurrentProfilesName)
{
    CRaceFrontEnd* before = SetRaceFrontEnd(nullptr);
    InstallProfileFrontEnd();
    // Without a current profile the race gets the default name.
    EXPECT_EQ(GetRaceFrontEnd().GetCurrentProfileName(), "Player");
    list.SetCurrent(list.Add("Ann"));
    EXPECT_EQ(GetRaceFrontEnd().GetCurrentProfileName(), "Ann");
    OvStringList names;
    GetRaceFrontEnd().PickRandomNames(names, 1, 2);
    // Only the number of names matters here; which ones are drawn depends on the name pools, and
    // those have tests of their own.
    EXPECT_EQ(names.Count(), 2);
    SetRaceFrontEnd(before);
}

TEST_F(ProfileTest, StartUpLoadsTheProfilesAndHandsOnTheCurrentBindings)
{
    // Written before list.Load(), which finds the file in the save folder by itself.
    FileOf({{21, "Ann"}, {21, "Bo"}}, "Bo").Write(file);
    COptionsSettings& options = COptionsSettings::Get();
    const KeyBindingSet saved = options.keyBindings;
    CRaceFrontEnd* before = SetRaceFrontEnd(nullptr);

    // The loading step's profiles, then the hand-over to the menus (the requests stay queued).
    list.Load();
    InstallProfileFrontEnd();
    CLoadMenuPhase::OpenMenus();
    ASSERT_EQ(list.Profiles().Count(), 2);
    ASSERT_EQ(list.Current(), list.Find("Bo"));
    // 106 and the inverted mouse come from the builder's record, so they show that the bindings of
    // Bo reached the live options.
    EXPECT_EQ(options.keyBindings.Binding(BindTurbo).code, 106);
    EXPECT_EQ(options.keyBindings.invertMouse, 1);
    EXPECT_EQ(GetRaceFrontEnd().GetCurrentProfileName(), "Bo");

    // The options and the race front end outlast this test, so both get their former state back.
    options.keyBindings = saved;
    SetRaceFrontEnd(before);
}
