/*
 * Keeps the player profiles: their unlock tables, key bindings and last race settings, and the
 * file profiles.sav that holds them. ProfileList owns the profiles and writes them through
 * CProfile::Write; loading goes through CProfile::Read, which also accepts older record layouts by
 * their version. Unlock queries go through IsUnlocked, which looks at the global switches before
 * the current profile. A load that meets damage remembers the path, so that the next save to it
 * first puts a copy aside. The last part hands the current profile's name to the race.
 */
#include "game/frontend/CProfile.h"

#include <cstring>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "game/frontend/COptionsSettings.h"
#include "game/frontend/KeyBindingSet.h"
#include "game/frontend/SaveFile.h"
#include "game/frontend/SaveFolder.h"
#include "game/race/RaceLinks.h"

namespace
{
constexpr int32_t kIds = CProfile::kIdCount;

// Lives for the session and is not written to the save; ProfileList::Select turns it off again.
bool unlockEverything = false;
HiddenSequenceReset hiddenSequenceReset = nullptr;

bool ValidId(int32_t id) { return id >= 0 && id < kIds; }

// The tables of one per-id group of the first interleaved block, in file order, for a record
// version: ships d1/d2 came with 21, tournaments won d0 with 11, difficulties 1 and 2 with 17.
int32_t FirstBlockTables(int32_t version, ProfileTable (&order)[10])
{
    // The result is also the number of bytes per id: 10 from version 21, 8 for 17 to 20, 4 for 11
    // to 16 and 3 for 10. The order is the file layout, so a new table needs its own version check
    // or older records would be read out of step.
    int32_t n = 0;
    order[n++] = TableShipsD0;
    if (version >= 21)
    {
        order[n++] = TableShipsD1;
        order[n++] = TableShipsD2;
    }
    order[n++] = TableMaps;
    order[n++] = TableTournamentsD0;
    if (version >= 11)
        order[n++] = TableTournamentsWonD0;
    if (version >= 17)
    {
        order[n++] = TableTournamentsD1;
        order[n++] = TableTournamentsWonD1;
        order[n++] = TableTournamentsD2;
        order[n++] = TableTournamentsWonD2;
    }
    return n;
}

// The order inside these two arrays is part of the file format too.
constexpr ProfileTable kSecondBlock[] = {TableWorlds, TableWeapons, TableStories};
constexpr ProfileTable kThirdBlock[] = {TableHistories};

// The bytes are grouped by id, not by table: with 10 tables, the flag of id 3 in the third table
// is byte 3 * 10 + 2 = 32. ReadBlock uses the same formula.
void WriteBlock(OvFileStream& stream, const CProfile& profile, const ProfileTable* order, int32_t count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(kIds * count));
    for (int32_t id = 0; id < kIds; ++id)
        for (int32_t t = 0; t < count; ++t)
            bytes[static_cast<size_t>(id * count + t)] = profile.tables[order[t]][id];
    stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Reads one interleaved block; with `drop` the bytes are consumed and the tables kept.
bool ReadBlock(OvFileStream& stream, CProfile& profile, const ProfileTable* order, int32_t count, bool drop)
{
    const int32_t size = kIds * count;
    // A short block fails before any table is changed, so the tables are taken over whole or not
    // at all.
    if (stream.Remaining() < size)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (stream.ReadBytes(bytes.data(), size) != size)
        return false;
    if (drop)
        return true;
    for (int32_t id = 0; id < kIds; ++id)
        for (int32_t t = 0; t < count; ++t)
            profile.tables[order[t]][id] = bytes[static_cast<size_t>(id * count + t)];
    return true;
}

// The binding record carries its own version: below 10 it is only that version, else 90 bytes.
bool ReadBindings(OvFileStream& stream, KeyBindingSet& bindings)
{
    const int64_t left = stream.Remaining();
    if (left < 4)
        return false;
    // Looks ahead at the version and steps back those 4 bytes, because KeyBindingSet::Read expects
    // to start at its own version. The size check comes first so that a cut record is not handed
    // to it.
    const int32_t version = stream.ReadInt32();
    stream.Seek(-4, 1);
    if (version >= KeyBindingSet::kRecordVersion && left < KeyBindingSet::kRecordSize)
        return false;
    bindings.Read(stream);
    return true;
}

// A missing config entry yields an empty list, which unlocks nothing. The same list is applied to
// each table given.
void DefaultList(CProfile& profile, const char* key, std::initializer_list<ProfileTable> tables)
{
    const OvString list = *OvConfig::GetString(OvString(key), OvString());
    for (ProfileTable table : tables)
        UnlockFromList(profile, table, list);
}
}  // namespace

void UnlockFromList(CProfile& profile, ProfileTable table, const OvString& list)
{
    // The first empty field ends the list, so "3,,7" unlocks 3 and never reaches 7. Ids out of
    // range are ignored by SetFlag.
    for (int32_t field = 0;; ++field)
    {
        const OvString text = list.Field(',', field);
        if (text.IsEmpty())
            break;
        profile.SetFlag(table, text.ToInt(10), true);
    }
}

// A new profile owns its key bindings and starts with the configured default unlocks. Read depends
// on these defaults when stored unlocks are disabled.
CProfile::CProfile() : name("Player"), keyBindings(new KeyBindingSet)
{
    // Has to come before the lists, which only switch flags on.
    std::memset(tables, 0, sizeof(tables));
    DefaultList(*this, "tubers.List.DefaultUnlocked", {TableShipsD0, TableShipsD1, TableShipsD2});
    DefaultList(*this, "Maps.List.DefaultUnlocked", {TableMaps});
    DefaultList(*this, "Encyclopedia.Worlds.DefaultUnlocked", {TableWorlds});
    DefaultList(*this, "Weapons.List.DefaultUnlocked", {TableWeapons});
    DefaultList(*this, "Encyclopedia.History.DefaultUnlocked", {TableHistories});
    DefaultList(*this, "Encyclopedia.Story.DefaultUnlocked", {TableStories});
    DefaultList(*this, "Campaign.List.DefaultUnlocked",
                {TableTournamentsD0, TableTournamentsD1, TableTournamentsD2});
}

CProfile::~CProfile() { delete keyBindings; }

// Takes over the name, unlocks and a separate clone of the bindings, and clears the last map and
// ship. The participant slots and race settings of this profile stay as they were.
void CProfile::CopyFrom(const CProfile& other)
{
    // Without this test, copying a profile onto itself would clear its last map and ship.
    if (&other == this)
        return;
    name = other.name;
    std::memcpy(tables, other.tables, sizeof(tables));
    // Cloned before the old set is deleted, so the pointer never refers to a freed set, even if
    // cloning throws.
    KeyBindingSet* clone = other.keyBindings->Clone();
    delete keyBindings;
    keyBindings = clone;
    lastMapName = "";
    lastShipName = "";
}

// A table or id out of range counts as not set.
bool CProfile::HasFlag(ProfileTable table, int32_t id) const
{
    return table >= 0 && table < ProfileTableCount && ValidId(id) && tables[table][id] != 0;
}

// Ignores a table or id out of range, so ids from config text need no check by the caller.
void CProfile::SetFlag(ProfileTable table, int32_t id, bool on)
{
    if (table >= 0 && table < ProfileTableCount && ValidId(id))
        tables[table][id] = on ? 1 : 0;
}

// The order of the writes is the record format, and Read has to follow it step by step. Any change
// to it needs a new kRecordVersion and a matching branch in Read.
void CProfile::Write(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteString(name);
    ProfileTable first[10];
    // The array is filled while the arguments are evaluated, before WriteBlock's body reads it.
    WriteBlock(stream, *this, first, FirstBlockTables(kRecordVersion, first));
    keyBindings->Write(stream);
    stream.WriteString(lastMapName);
    stream.WriteString(lastShipName);
    WriteBlock(stream, *this, kSecondBlock, 3);
    WriteBlock(stream, *this, kThirdBlock, 1);
    // Slot 0 is not stored, here or in the random opponent flags below, so loading a current
    // record leaves it at its initial value.
    for (int32_t slot = 1; slot < kSlotCount; ++slot)
    {
        stream.WriteString(slots[slot].ship);
        stream.WriteInt32(slots[slot].team);
        stream.WriteInt32(slots[slot].kind);
    }
    stream.WriteU8(weapons);
    stream.WriteU8(reserved);
    stream.WriteInt32(laps);
    stream.WriteInt32(raceType);
    stream.WriteU8(dynamics);
    stream.WriteU8(unlimitedTurbo);
    stream.WriteInt32(difficulty);
    for (int32_t slot = 1; slot < kSlotCount; ++slot)
        stream.WriteU8(randomOpponents[slot]);
}

// Returns false when the data ends too early. The profile may then be partly filled, so LoadFrom
// discards it. Older versions end early with true, and what they lack keeps its constructed value.
bool CProfile::Read(OvFileStream& stream)
{
    CSaveFileReader reader(stream);
    // The lambda captures this by reference, so each section sets it first and the trace names the
    // section that failed.
    const char* field = "version";
    auto cut = [&] {
        OvDebugTrace("profiles.sav: profile record cut short in its %s\n", field);
        return false;
    };

    int32_t version = 0;
    if (!reader.ReadInt32(version))
        return cut();
    // Just the version has been consumed at this point, and the next record is expected right
    // behind it.
    if (version < 10)
        return true;  // such records held nothing this game reads
    // With unlocks disabled the stored bytes are still read past, to keep the stream in step, and
    // the constructor's defaults remain.
    const bool drop = *OvConfig::GetBool(OvString("build.Options.DisableUnlock"), false) != 0;

    field = "name";
    if (!reader.ReadString(name))
        return cut();
    field = "unlock tables";
    ProfileTable first[10];
    if (!ReadBlock(stream, *this, first, FirstBlockTables(version, first), drop))
        return cut();
    field = "key bindings";
    if (!ReadBindings(stream, *keyBindings))
        return cut();
    // Records up to version 18 hold one more integer here. It is read and thrown away so that the
    // following fields line up.
    if (version <= 18)
    {
        int32_t dropped = 0;
        field = "extra value";
        if (!reader.ReadInt32(dropped))
            return cut();
    }
    if (version >= 13)
    {
        field = "last map and ship";
        if (!reader.ReadString(lastMapName) || !reader.ReadString(lastShipName))
            return cut();
    }
    field = "encyclopedia tables";
    if (version >= 14 && !ReadBlock(stream, *this, kSecondBlock, 3, drop))
        return cut();
    if (version >= 18 && !ReadBlock(stream, *this, kThirdBlock, 1, drop))
        return cut();
    if (version < 15)
        return true;

    // Up to version 19 every slot was stored, each behind a text no longer used.
    const bool oldSlots = version <= 19;
    field = "participant slots";
    // The starting slot and the extra text go together: version 19 begins at slot 0 with a text
    // before each ship, version 20 at slot 1 without one.
    for (int32_t slot = oldSlots ? 0 : 1; slot < kSlotCount; ++slot)
    {
        OvString unused;
        if (oldSlots && !reader.ReadString(unused))
            return cut();
        if (!reader.ReadString(slots[slot].ship) || !reader.ReadInt32(slots[slot].team) ||
            !reader.ReadInt32(slots[slot].kind))
            return cut();
    }
    field = "race settings";
    if (!reader.ReadU8(weapons) || !reader.ReadU8(reserved) || !reader.ReadInt32(laps) ||
        !reader.ReadInt32(raceType) || !reader.ReadU8(dynamics) || !reader.ReadU8(unlimitedTurbo))
        return cut();
    // Version 15 ends after the race settings.
    if (version < 16)
        return true;
    field = "difficulty and random opponents";
    if (!reader.ReadInt32(difficulty))
        return cut();
    for (int32_t slot = oldSlots ? 0 : 1; slot < kSlotCount; ++slot)
        if (!reader.ReadU8(randomOpponents[slot]))
            return cut();
    return true;
}

// The range check comes first, so an invalid id stays locked even when everything is unlocked.
bool IsUnlocked(ProfileTable table, int32_t id)
{
    if (!ValidId(id) || table < 0 || table >= ProfileTableCount)
        return false;
    if (*OvConfig::GetBool(OvString("build.Options.AllUnlocked"), false) || unlockEverything)
        return true;
    // With no current profile everything counts as locked.
    const CProfile* current = ProfileList::Get().Current();
    return current != nullptr && current->HasFlag(table, id);
}

void SetUnlockEverything(bool on) { unlockEverything = on; }
bool IsUnlockEverything() { return unlockEverything; }
void SetHiddenSequenceReset(HiddenSequenceReset reset) { hiddenSequenceReset = reset; }

ProfileList& ProfileList::Get()
{
    static ProfileList list;
    return list;
}

ProfileList::ProfileList() : spare(new CProfile) {}

ProfileList::~ProfileList()
{
    Clear();
    delete spare;
}

// Drops the current pointer along with the profiles, since it points into the list and would
// dangle.
void ProfileList::Clear()
{
    current = nullptr;
    for (CProfile* profile : profiles)
        delete profile;
    profiles.Clear();
}

// Puts the current profile into effect: its bindings are copied into the options. Without a
// current profile the options keep their bindings, but the unlock switch and the hidden sequences
// are reset either way.
void ProfileList::Select()
{
    if (current != nullptr)
        COptionsSettings::Get().keyBindings = *current->keyBindings;
    unlockEverything = false;
    if (hiddenSequenceReset != nullptr)
        hiddenSequenceReset();
}

CProfile* ProfileList::Find(const OvString& profileName)
{
    // Comparing lengths first keeps memcmp inside both texts. The comparison is by bytes, so upper
    // and lower case differ.
    for (CProfile* profile : profiles)
        if (profile->name.Length() == profileName.Length() &&
            std::memcmp(profile->name.Text(), profileName.Text(), static_cast<size_t>(profileName.Length())) == 0)
            return profile;
    return nullptr;
}

// Names are unique: a name already in use gives null and changes nothing. The new profile is saved
// at once but does not become current, and a failed save is not reported. The list keeps ownership
// of the returned pointer.
CProfile* ProfileList::Add(const OvString& profileName)
{
    if (Find(profileName) != nullptr)
        return nullptr;
    CProfile* profile = new CProfile;
    profile->name = profileName;
    profiles.PushBack(profile);
    Save();
    return profile;
}

// An unknown name arrives at the other overload as null and is ignored. Neither overload saves.
void ProfileList::Remove(const OvString& profileName)
{
    Remove(Find(profileName));
}

void ProfileList::Remove(CProfile* profile)
{
    // Find also leaves the list positioned on the match, which EraseCurrent below relies on. No
    // other walk through the list may come between them.
    if (profile == nullptr || !profiles.Find(profile))
        return;
    // Cleared before the delete so that Current does not return a freed profile.
    if (profile == current)
        current = nullptr;
    profiles.EraseCurrent();
    delete profile;
}

// Returns false when there is no save path or the file could not be written.
bool ProfileList::Save()
{
    const OvString path = SaveFilePath("profiles.sav");
    return !path.IsEmpty() && SaveTo(path);
}

namespace
{
// Copies a damaged save aside before it is replaced, so that what it held can still be recovered.
bool KeepDamagedCopy(const OvString& path)
{
    OvFileStream in;
    if (!in.OpenRead(path))
        return true;  // gone already: nothing left to keep
    const OvString copyPath = OvString(path).ConcatText(".damaged");
    CSaveFileWriter writer(copyPath);
    // Failing here makes SaveTo give up, which leaves the damaged file in place.
    if (!writer.IsOpen())
        return false;
    // In pieces, whatever the size of the file.
    std::vector<uint8_t> piece(64 * 1024);
    for (int32_t read; (read = in.ReadBytes(piece.data(), static_cast<int32_t>(piece.size()))) > 0;)
        writer.Stream().WriteBytes(piece.data(), read);
    if (!writer.Commit())
        return false;
    OvDebugTrace("profiles.sav: the damaged file is kept as %s\n", copyPath.Text());
    return true;
}
}  // namespace

bool ProfileList::SaveTo(const OvString& path)
{
    // Applies only to the file the last load found damaged; saving to another path makes no copy.
    if (damagedPath == path)
    {
        if (!KeepDamagedCopy(path))
        {
            OvDebugTrace("profiles.sav: cannot keep a copy of the damaged %s, not saved\n", path.Text());
            return false;
        }
        // Cleared once the copy is made, so later saves do not copy the healthy file that replaces
        // the damaged one.
        damagedPath = "";
    }
    CSaveFileWriter writer(path);
    if (!writer.IsOpen())
        return false;
    OvFileStream& stream = writer.Stream();
    stream.WriteInt32(kFileVersion);
    stream.WriteInt32(profiles.Count());
    for (CProfile* profile : profiles)
        profile->Write(stream);
    // The current profile is stored by name, with an empty text for none. LoadFrom looks it up
    // again.
    stream.WriteString(current != nullptr ? current->name : OvString());
    return writer.Commit();
}

void ProfileList::Load()
{
    const OvString path = SaveFilePath("profiles.sav");
    if (path.IsEmpty())
    {
        Clear();
        damagedPath = "";
        return;
    }
    LoadFrom(path);
}

// Starts from an empty list, so a failure leaves just the profiles read before it and none
// current. Select is not called here, so loading alone does not change the bindings in the
// options.
void ProfileList::LoadFrom(const OvString& path)
{
    Clear();
    damagedPath = "";
    OvFileStream stream;
    if (!stream.OpenRead(path))
        return;  // a first start: no profiles yet
    CSaveFileReader reader(stream);
    auto damaged = [&](const char* what) {
        OvDebugTrace("profiles.sav: %s in %s; %d profiles kept, none current\n", what, path.Text(),
                     profiles.Count());
        // Tells SaveTo to keep a copy before it replaces this file.
        damagedPath = path;
    };

    int32_t version = 0;
    if (!reader.ReadInt32(version))
        return damaged("no file version");
    // An old version is not treated as damage: the path is not remembered and the list stays
    // empty.
    if (version < kFileVersion)
    {
        OvDebugTrace("profiles.sav: version %d of %s is too old, ignored\n", version, path.Text());
        return;
    }
    int32_t count = 0;
    if (!reader.ReadInt32(count) || count < 0)
        return damaged("no valid profile count");
    // Every record is at least its version; a larger count is damage, read until the data ends.
    const bool overCount = !reader.Holds(count, 4);
    // A count of 1000 with 100 bytes left cannot be true, yet the loop still keeps the records
    // that read whole. The flag only chooses the message when one fails.
    for (int32_t index = 0; index < count; ++index)
    {
        CProfile* profile = new CProfile;
        if (!profile->Read(stream))
        {
            delete profile;
            OvDebugTrace("profiles.sav: profile record %d of %d cut short, dropped\n", index, count);
            return damaged(overCount ? "a profile count beyond the file" : "a record cut short");
        }
        profiles.PushBack(profile);
    }
    OvString currentName;
    if (!reader.ReadString(currentName))
        return damaged("no current profile name");
    // A stored name that matches no profile also gives null.
    current = currentName.IsEmpty() ? nullptr : Find(currentName);
}

// Falls back to the same name the CProfile constructor gives.
OvString CurrentProfileName()
{
    const CProfile* current = ProfileList::Get().Current();
    return current != nullptr ? current->name : OvString("Player");
}

namespace
{
// The race asks the profile list for the player's name; AI names still come from the front end
// that was there before.
class ProfileFrontEnd final : public CRaceFrontEnd
{
public:
    OvString GetCurrentProfileName() override { return CurrentProfileName(); }
    void PickRandomNames(OvStringList& list, int32_t level, int32_t count) override
    {
        fallback->PickRandomNames(list, level, count);
    }

    // Set by InstallProfileFrontEnd before this front end is handed to the race, so
    // PickRandomNames can use it without a test.
    CRaceFrontEnd* fallback = nullptr;
};
}  // namespace

void InstallProfileFrontEnd()
{
    static ProfileFrontEnd frontEnd;
    // A second call must stop here. Otherwise the fallback would become this object itself, and
    // PickRandomNames would call itself without end.
    if (&GetRaceFrontEnd() == &frontEnd)
        return;
    frontEnd.fallback = &GetRaceFrontEnd();
    SetRaceFrontEnd(&frontEnd);
}
