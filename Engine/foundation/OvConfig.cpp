/*
 * Keeps all settings in one hash map of records and hands out pointers into them. The first access
 * creates the map and loads the ini files: ParseResource feeds each file to a scanner, which calls
 * StoreRecord for every value. A getter goes through Get, which prefers a variant key and
 * otherwise finds or creates the plain one, and then fills in the default if the record has no
 * value yet. Destroy retires the map instead of freeing it, so pointers held by callers stay
 * readable until the exit hook runs.
 */
#include "Engine/foundation/OvConfig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvIniScanner.h"
#include "Engine/foundation/OvResourceType.h"
#include "Engine/foundation/OvVirtualFileSystem.h"

OvString OvConfig::variantSuffix;

namespace
{
using ConfigMap = OvHashMap<ConfigRecord>;

// Null until the first key is read: a plain pointer is zero-initialised before any static
// constructor runs, so a read from another file's static constructor finds it empty and creates it.
ConfigMap* store = nullptr;

// Stores emptied by Destroy before exit. Settings keep pointers into their records (often in
// function-level statics), so an emptied store's records stay allocated until exit; such a
// pointer then reads the value it had, never freed memory.
std::vector<ConfigMap*>* retiredStores = nullptr;

// The missing-key recorder of the tests.
OvStringList* missingKeys = nullptr;
OvString missingKeyPrefix;

// Tests inFile rather than hasValue, because a getter's default sets hasValue too. The length test
// comes before memcmp, so the comparison cannot run past the end of a shorter key.
void RecordIfMissing(const OvString& key, const ConfigRecord& record)
{
    if (!missingKeys || record.inFile || key.Length() < missingKeyPrefix.Length() ||
        std::memcmp(key.Text(), missingKeyPrefix.Text(), missingKeyPrefix.Length()) != 0)
        return;
    for (const OvString& listed : *missingKeys)
        if (listed == key)
            return;
    missingKeys->PushBack(key);
}

// The one place where records are freed; pointers from the getters are dead afterwards.
void DeleteStoreAtExit()
{
    delete store;
    store = nullptr;
    if (retiredStores)
        for (ConfigMap* retired : *retiredStores)
            delete retired;
    delete retiredStores;
    retiredStores = nullptr;
}

ConfigMap& Store()
{
    if (!store)
    {
        // The pointer must be set before Load, because loading calls Store again through LoadFrom
        // and FindOrCreate; with a null pointer that would recurse without end.
        store = new ConfigMap;
        // One registration serves later stores as well, as the hook reads the pointers when it
        // runs.
        static bool exitHookSet = false;
        if (!exitHookSet)
        {
            exitHookSet = true;
            std::atexit(DeleteStoreAtExit);
        }
        // Tried once for each store: if there is no file system at this moment, the store stays
        // empty until someone calls Load.
        OvConfig::Load(OvString());
    }
    return *store;
}

ConfigRecord& FindOrCreate(const OvString& key)
{
    ConfigMap& map = Store();
    if (ConfigRecord* record = map.FindValue(key))
        return *record;
    return *map.Insert(key, ConfigRecord{});
}

struct ParseTarget
{
    OvString filePrefix;  // "<file>."
};

// Called by the scanner for each value. File "Sounds", section "General" and key "Doppler" make
// "Sounds.General.Doppler". The text is converted to all types at once, so getters of different
// types can read the same key.
void StoreRecord(const OvString& section, const OvString& key, const OvString& value, void* context)
{
    const ParseTarget& target = *static_cast<const ParseTarget*>(context);
    OvString fullKey = target.filePrefix;
    fullKey.Append(section).AppendChar('.').Append(key);

    // An existing record is overwritten in place: the last value of a repeated key wins, and
    // pointers handed out earlier see the new value after a reload.
    ConfigRecord& record = FindOrCreate(fullKey);
    record.inFile = 1;
    record.hasValue = 1;
    record.text = value;
    record.intValue = value.ToInt(10);
    record.boolValue = record.intValue != 0;
    record.floatValue = value.ToFloat(0.0f);
}

void ParseResource(OvVirtualFileSystem& fileSystem, const OvString& fileName)
{
    OvString identifier("Config.Main.");
    identifier.Append(fileName);
    // A file that cannot be opened changes nothing; its keys keep their values or get defaults.
    if (!fileSystem.OpenRead(identifier, ResourceType::Ini))
        return;

    // The scanner holds the address of target, so target must live until Finish has returned.
    ParseTarget target{fileName.ConcatText(".")};
    OvIniScanner scanner(&StoreRecord, &target);
    OvFileStream& stream = fileSystem.Stream();
    char chunk[4096];
    while (!stream.AtEnd())
    {
        // Only the entry's own bytes: a read that reaches the window end of an archive entry
        // would go on into the next one.
        const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(stream.Remaining(), sizeof chunk));
        const int32_t got = stream.Read(chunk, wanted);
        // Ends the loop on a failed or empty read, which might otherwise never reach the end.
        if (got <= 0)
            break;
        scanner.Feed(chunk, got);
    }
    scanner.Finish();
    fileSystem.CloseRead();
}
}  // namespace

ConfigRecord* OvConfig::Find(const OvString& key, bool create)
{
    ConfigMap& map = Store();
    if (ConfigRecord* record = map.FindValue(key))
        return record;
    return create ? map.Insert(key, ConfigRecord{}) : nullptr;
}

ConfigRecord* OvConfig::Get(const OvString& key)
{
    // Looked up without creating: an empty variant record would hide the plain key from then on.
    if (ConfigRecord* variant = Find(key.Concat(variantSuffix), false))
        return variant;
    ConfigRecord* record = Find(key, true);
    RecordIfMissing(key, *record);
    return record;
}

void OvConfig::RecordMissingKeys(const OvString& prefix, OvStringList* missing)
{
    missingKeyPrefix = prefix;
    missingKeys = missing;
}

// The first default sticks, as hasValue is set with it: GetInt(key, 5) followed by GetInt(key, 9)
// gives 5 both times. The other typed getters work the same way, and a write through the returned
// pointer is seen by all later readers.
int32_t* OvConfig::GetInt(const OvString& key, int32_t defaultValue)
{
    ConfigRecord* record = Get(key);
    if (!record->hasValue)
    {
        record->intValue = defaultValue;
        record->hasValue = 1;
    }
    return &record->intValue;
}

uint8_t* OvConfig::GetBool(const OvString& key, bool defaultValue)
{
    ConfigRecord* record = Get(key);
    if (!record->hasValue)
    {
        record->boolValue = defaultValue ? 1 : 0;
        record->hasValue = 1;
    }
    return &record->boolValue;
}

float* OvConfig::GetFloat(const OvString& key, float defaultValue)
{
    ConfigRecord* record = Get(key);
    if (!record->hasValue)
    {
        record->floatValue = defaultValue;
        record->hasValue = 1;
    }
    return &record->floatValue;
}

OvString* OvConfig::GetString(const OvString& key, const OvString& defaultValue)
{
    ConfigRecord* record = Get(key);
    if (!record->hasValue)
    {
        record->text = defaultValue;
        record->hasValue = 1;
    }
    return &record->text;
}

void OvConfig::ListKeys(const OvString& prefix, OvStringList& out)
{
    out.Clear();
    ConfigMap& map = Store();
    const int32_t prefixLength = prefix.Length();
    // The map itself holds the iteration position, so no second walk may start inside this loop.
    for (auto* entry = map.IterFirst(); entry; entry = map.IterNext())
    {
        const OvString& key = entry->key;
        if (key.Length() >= prefixLength &&
            (prefixLength == 0 || std::memcmp(key.Text(), prefix.Text(), prefixLength) == 0))
            out.PushBack(key);
    }
}

void OvConfig::Load(const OvString& fileName)
{
    if (OvVirtualFileSystem* fileSystem = GetFileSystem())
        LoadFrom(*fileSystem, fileName);
}

void OvConfig::LoadFrom(OvVirtualFileSystem& fileSystem, const OvString& fileName)
{
    // If there is no store yet, this first loads the files of the current file system; the values
    // read below then replace those with the same key.
    Store();
    if (!fileName.IsEmpty())
    {
        ParseResource(fileSystem, fileName);
        return;
    }
    static OvStringList names;
    fileSystem.ListNames(names, OvString("Config"), OvString("Main"), ResourceType::Ini);
    for (OvString* name = names.First(); name; name = names.Next())
    {
        // Never loaded: every key of these files yields its default.
        if (*name == "debug" || *name == "MapEditor")
            continue;
        ParseResource(fileSystem, *name);
    }
}

void OvConfig::LoadText(const OvString& fileName, const char* bytes, int32_t count)
{
    Store();
    ParseTarget target{fileName.ConcatText(".")};
    OvIniScanner scanner(&StoreRecord, &target);
    scanner.Feed(bytes, count);
    scanner.Finish();
}

void OvConfig::Destroy()
{
    if (!store)
        return;
    if (!retiredStores)
        retiredStores = new std::vector<ConfigMap*>;
    // Only set aside. The next key read creates a new store and loads the ini files again.
    retiredStores->push_back(store);
    store = nullptr;
}

const OvString& GetBuildVersion()
{
    // A copy rather than a pointer, so neither a reload nor Destroy changes the version once it
    // has been read.
    static const OvString version = *OvConfig::GetString(OvString("build.Options.Version"), OvString("ver 1.0"));
    return version;
}
