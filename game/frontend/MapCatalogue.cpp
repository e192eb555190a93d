#include "game/frontend/MapCatalogue.h"

#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvMapLoading.h"
#include "game/frontend/CProfile.h"
#include "game/race/CMap.h"

namespace
{
struct World
{
    OvString name;
    int32_t count = 0;
};

int32_t UnlockIdOf(const OvString& mapName)
{
    return *OvConfig::GetInt(OvString("Maps.").Concat(mapName).ConcatText(".UnlockID"), -1);
}

bool ValidId(int32_t id) { return id >= 0 && id < CProfile::kIdCount; }

// A fresh header for each map, so that a cut one keeps the defaults rather than the last map's.
void ReadHeader(CMap& map, const OvString& mapName)
{
    CMapHeader fresh;
    fresh.map = &map;
    map.header = fresh;
    map.LoadHeader(mapName);
}

bool EncyclopediaUnlocked()
{
    // Fetched on every call: the configuration may have been loaded again since the last one.
    return *OvConfig::GetBool(OvString("build.Options.EncyclopediaUnlocked"), false) != 0;
}
}  // namespace

MapCatalogue& MapCatalogue::Get()
{
    static MapCatalogue catalogue;
    return catalogue;
}

void MapCatalogue::Insert(const OvString& mapName, const MapDescriptor& descriptor)
{
    maps.Insert(mapName, descriptor);
}

void MapCatalogue::Load()
{
    names.Clear();
    maps.Init();

    const OvString worldNames = *OvConfig::GetString(OvString("Maps.Worlds.List"), OvString());
    const OvString counts = *OvConfig::GetString(OvString("Maps.Worlds.MapsCount"), OvString());
    std::vector<World> worlds;
    for (int32_t field = 0;; ++field)
    {
        OvString name = worldNames.Field(',', field);
        if (name.IsEmpty())
            break;
        const OvString count = counts.Field(',', field);
        worlds.push_back({name, count.IsEmpty() ? 0 : count.ToInt(10)});
    }
    if (worlds.empty())
        worlds.push_back({});

    const OvString mapNames = *OvConfig::GetString(OvString("Maps.List.Names"), OvString());
    size_t world = 0;
    int32_t placed = 0;
    CMap map;
    for (int32_t field = 0;; ++field)
    {
        const OvString name = mapNames.Field(',', field);
        if (name.IsEmpty())
            break;
        const int32_t id = UnlockIdOf(name);
        if (ValidId(id))
        {
            OvFileStream file;
            if (file.OpenRead(OvMapLoading::MapPath(name)))
            {
                file.Close();
                names.PushBack(name);
                ReadHeader(map, name);
                MapDescriptor* descriptor = maps.Insert(name, {id, worlds[world].name, map.header});
                descriptor->header.map = nullptr;  // the reading map goes at the end of the load
            }
            else
            {
                OvDebugTrace("MISSING MAP %s\n", name.Text());
            }
        }
        // Every listed name takes its place in its world, catalogued or not.
        if (++placed >= worlds[world].count)
        {
            placed = 0;
            if (world + 1 < worlds.size())
                ++world;
        }
    }
}

void MapCatalogue::ListAvailable(OvStringList& list, bool encyclopedia)
{
    list.Clear();
    OvStringList copy;
    for (const OvString& name : names)
        copy.PushBack(name);
    CMap map;
    for (const OvString& name : copy)
    {
        // Header and configuration are read again, so a change since start-up shows.
        ReadHeader(map, name);
        const int32_t id = UnlockIdOf(name);
        if (!ValidId(id))
            continue;
        if (IsUnlocked(TableMaps, id) || (encyclopedia && EncyclopediaUnlocked()))
            list.PushBack(name);
    }
}

OvString MapCatalogue::GetWorldName(const OvString& mapName)
{
    const MapDescriptor* descriptor = maps.FindValue(mapName);
    return descriptor ? descriptor->world : OvString();
}
