#pragma once

#include <cstdint>

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvString.h"
#include "game/race/CMapHeader.h"

// One map of the catalogue: its unlock id, its world and its header as read at load time.
struct MapDescriptor
{
    int32_t unlockId = -1;
    OvString world;
    CMapHeader header;
};

// The maps of "Maps.List.Names" that have an unlock id and a file in "Maps", in that order, each
// assigned to a world of "Maps.Worlds.List" by the counts of "Maps.Worlds.MapsCount".
class MapCatalogue
{
public:
    static MapCatalogue& Get();

    MapCatalogue() = default;
    MapCatalogue(const MapCatalogue&) = delete;
    MapCatalogue& operator=(const MapCatalogue&) = delete;

    void Load();
    void Insert(const OvString& mapName, const MapDescriptor& descriptor);

    // The catalogued maps the current profile may choose, in catalogue order; with
    // `encyclopedia`, "build.Options.EncyclopediaUnlocked" lists every one of them.
    void ListAvailable(OvStringList& list, bool encyclopedia);
    // The world of a catalogued map, "" for any other name.
    OvString GetWorldName(const OvString& mapName);

    OvHashMap<MapDescriptor>& Maps() { return maps; }
    const CMapHeader& DefaultHeader() const { return defaultHeader; }
    OvStringList& Names() { return names; }

private:
    OvHashMap<MapDescriptor> maps;
    CMapHeader defaultHeader;
    OvStringList names;
};
