#pragma once

// Map tests of the race: a scratch "Maps" folder entered for each test, with the configuration
// reset around it.

#include "game/race/CMap.h"
#include "game/race/CStartLocation.h"
#include "tests/Engine/world/MapFolder.h"
#include "tests/game/race/ConfigFixture.h"

#include <memory>
#include <vector>

class MapFolderFixture : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        maps = std::make_unique<MapFolder>();
    }
    void TearDown() override
    {
        maps.reset();
        ConfigFixture::TearDown();
    }

    static OvString MapFile(const std::string& name) { return MapFolder::MapFile(name); }
    template <typename Writer>
    static RecordBytes Written(Writer write)
    {
        return MapFolder::Written(write);
    }

    std::unique_ptr<MapFolder> maps;
};

// Steps until the map is loaded; the number of steps.
inline int LoadAll(CMap& map)
{
    int steps = 0;
    while (!map.loaded && steps < 10000)
    {
        EXPECT_TRUE(map.LoadStep());
        ++steps;
    }
    return steps;
}

// The map's start locations in the all-actors map's order.
inline std::vector<CStartLocation*> StartLocations(CMap& map)
{
    std::vector<CStartLocation*> found;
    for (const auto& entry : map.AllActors())
        if (entry.value->kind == ActorKind::kStartLocation)
            found.push_back(static_cast<CStartLocation*>(entry.value));
    return found;
}
