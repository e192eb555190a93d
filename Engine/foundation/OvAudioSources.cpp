#include "Engine/foundation/OvAudioSources.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvHashMap.h"

#include <utility>

namespace
{
// A setting: its value, the default its first reader gave, and whether it was set (as a key
// written in a configuration file is).
struct Setting
{
    float value = 0.0f;
    float defaultValue = 0.0f;
    bool hasDefault = false;
    bool isSet = false;
};

// Entries never move while they are in the map, so the value pointers handed out stay valid.
OvHashMap<Setting>& Settings()
{
    static OvHashMap<Setting> settings;
    return settings;
}

Setting& FindOrCreate(const char* key)
{
    OvHashMap<Setting>& settings = Settings();
    OvString name(key);
    if (Setting* setting = settings.FindValue(name))
        return *setting;
    return *settings.Insert(name, Setting{});
}

OvHashMap<std::vector<uint8_t>>& Provided()
{
    static OvHashMap<std::vector<uint8_t>> provided;
    return provided;
}

constexpr int32_t kOggResourceType = 16;
}

namespace OvAudioSettings
{
const float* GetFloat(const char* key, float defaultValue)
{
    Setting& setting = FindOrCreate(key);
    if (!setting.hasDefault)
    {
        setting.defaultValue = defaultValue;
        setting.hasDefault = true;
        if (!setting.isSet)
            setting.value = defaultValue;
    }
    return &setting.value;
}

void SetFloat(const char* key, float value)
{
    Setting& setting = FindOrCreate(key);
    setting.value = value;
    setting.isSet = true;
}

void ListKeys(const char* prefix, OvStringList& out)
{
    out.Clear();
    OvString start(prefix);
    for (const auto& entry : Settings())
    {
        if (entry.value.isSet && entry.key.Length() >= start.Length() &&
            entry.key.Substring(0, start.Length()) == start)
            out.PushBack(entry.key);
    }
}

void Reset()
{
    // Entries stay (pointers handed out earlier must remain valid); values go back to defaults.
    for (auto* entry = Settings().IterFirst(); entry; entry = Settings().IterNext())
    {
        entry->value.isSet = false;
        entry->value.value = entry->value.defaultValue;
    }
}
}

namespace OvAudioResources
{
bool Read(const OvString& name, std::vector<uint8_t>& out)
{
    out.clear();
    if (std::vector<uint8_t>* bytes = Provided().FindValue(name.ToLower()))
    {
        out = *bytes;
        return true;
    }
    OvDebugTrace("MISSING %s [%d]\n", name.Text(), kOggResourceType);
    return false;
}

void Provide(const OvString& name, std::vector<uint8_t> bytes)
{
    OvString key = name.ToLower();
    if (std::vector<uint8_t>* existing = Provided().FindValue(key))
        *existing = std::move(bytes);
    else
        Provided().Insert(key, std::move(bytes));
}

void ForgetProvided()
{
    Provided().FreeEntries();
}
}
