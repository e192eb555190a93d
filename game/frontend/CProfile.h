#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

class KeyBindingSet;
class OvFileStream;

// The fourteen unlock tables of a profile, in memory order.
enum ProfileTable : int32_t
{
    TableShipsD0 = 0,
    TableShipsD1,
    TableShipsD2,
    TableMaps,
    TableWorlds,
    TableWeapons,
    TableHistories,
    TableStories,
    TableTournamentsD0,
    TableTournamentsD1,
    TableTournamentsD2,
    TableTournamentsWonD0,
    TableTournamentsWonD1,
    TableTournamentsWonD2,
    ProfileTableCount,
};

// One single-race participant place as the single-race page left it.
struct ProfileSlot
{
    int32_t kind = 0;
    OvString ship;
    int32_t team = 0;
};

// A named player: own key bindings, unlock and win tables, and the last single race's settings.
class CProfile
{
public:
    static constexpr int32_t kRecordVersion = 21;
    static constexpr int32_t kIdCount = 1000;
    static constexpr int32_t kSlotCount = 6;

    // The defaults, the tables from the "...DefaultUnlocked" lists of the configuration.
    CProfile();
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Name, tables and a clone of the bindings; the last map and ship names become "". Slots,
    // race settings, random flags and the last won tournament stay as they are.
    void CopyFrom(const CProfile& other);

    // One profile record, always version 21.
    void Write(OvFileStream& stream) const;
    // Reads one record of any version into this profile; fields the version lacks keep their
    // values. False, with a trace, when the data ends inside the record (the profile is then
    // partly read and should be dropped).
    bool Read(OvFileStream& stream);

    // The table entry alone; false for an id outside 0..999.
    bool HasFlag(ProfileTable table, int32_t id) const;
    // Sets an entry; ids outside 0..999 are ignored.
    void SetFlag(ProfileTable table, int32_t id, bool on);

    OvString name;
    KeyBindingSet* keyBindings;  // owned
    uint8_t tables[ProfileTableCount][kIdCount];
    OvString lastMapName;
    OvString lastShipName;
    ProfileSlot slots[kSlotCount];  // slot 0 is the human player's and is not stored
    uint8_t weapons = 1;
    uint8_t reserved = 1;
    int32_t laps = 3;
    int32_t raceType = 0;
    uint8_t dynamics = 1;
    uint8_t unlimitedTurbo = 0;
    int32_t difficulty = 1;
    uint8_t randomOpponents[kSlotCount] = {};
    int32_t lastWonTournament = 0;  // not stored
};

// Sets the entries of `table` for every id of a comma-separated list, up to its first empty
// field; ids outside 0..999 are ignored.
void UnlockFromList(CProfile& profile, ProfileTable table, const OvString& list);

// The one unlock test of every screen: an id outside 0..999 is never available; otherwise it is
// when "build.Options.AllUnlocked" is true, the unlock-everything toggle is on, or the current
// profile's entry is set.
bool IsUnlocked(ProfileTable table, int32_t id);

// The unlock-everything toggle of the hidden key sequences.
void SetUnlockEverything(bool on);
bool IsUnlockEverything();
// What resets the hidden key-sequence detectors when a profile is chosen (installed by them;
// null: nothing beyond turning the toggle off).
using HiddenSequenceReset = void (*)();
void SetHiddenSequenceReset(HiddenSequenceReset reset);

// Every profile, the current one and the campaign's spare snapshot, kept in "profiles.sav".
class ProfileList
{
public:
    static constexpr int32_t kFileVersion = 13;

    static ProfileList& Get();

    ProfileList();
    ~ProfileList();
    ProfileList(const ProfileList&) = delete;
    ProfileList& operator=(const ProfileList&) = delete;

    void SetCurrent(CProfile* profile) { current = profile; }
    CProfile* Current() const { return current; }
    // Copies the current profile's bindings into the live set of the options and resets the
    // hidden key sequences with every toggle off.
    void Select();
    // The first profile of exactly this name, or null.
    CProfile* Find(const OvString& profileName);
    // A new default profile of this name at the end of the list, saved at once; null, and no
    // save, when the name is taken. It is not made current.
    CProfile* Add(const OvString& profileName);
    // Deletes the first profile of this name (current becomes null when it was current). No save.
    void Remove(const OvString& profileName);
    // Deletes exactly this profile of the list (a file may hold two of one name); current becomes
    // null when it was current. Nothing for a profile not in the list. No save.
    void Remove(CProfile* profile);

    // Writes every profile to the save folder's "profiles.sav" through a temporary file; when
    // that fails the profiles stay in memory, and the old file is untouched. False on failure.
    bool Save();
    bool SaveTo(const OvString& path);
    // Replaces the list with the profiles of "profiles.sav" and makes current the one it names.
    void Load();
    void LoadFrom(const OvString& path);
    // Deletes every profile; none is current.
    void Clear();

    // Whether the last load met a damaged file; its bytes are copied once to "<file>.damaged"
    // before the next save replaces it.
    bool LoadedDamagedFile() const { return damagedPath.Length() > 0; }

    OvList<CProfile*>& Profiles() { return profiles; }
    CProfile& Spare() { return *spare; }

private:
    CProfile* current = nullptr;
    OvList<CProfile*> profiles;
    CProfile* spare;
    OvString damagedPath;  // the damaged file still to be copied aside, or ""
};

// Installs the profile list as the race's source of the player's name (the current profile's,
// or "Player" while none is current). Called once at start-up.
void InstallProfileFrontEnd();
// The current profile's name, "Player" while none is current.
OvString CurrentProfileName();
