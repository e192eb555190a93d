/*
 * Checks how the map catalogue is built from config lists and map file headers, and which maps it
 * offers for a profile. The tests write small headers under a scratch "Maps" folder, set the
 * "Maps" records to match, call Load() and compare the names, worlds and headers that result. The
 * scratch folder is the process's working directory meanwhile, since map files are found by
 * relative path. Config and profiles are global, so the teardown empties the lists for the tests
 * that follow.
 */
#include "game/frontend/MapCatalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/foundation/OvConfig.h"
#include "Engine/foundation/OvDebug.h"
#include "game/frontend/CProfile.h"
#include "tests/game/frontend/CatalogueTestSupport.h"
#include "game/race/CMap.h"

namespace fs = std::filesystem;

namespace
{
// A scratch working folder with a "Maps" folder, where map files are looked for.
class MapCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        folder = fs::temp_directory_path() / ("korv-catalogue-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Maps");
        fs::current_path(folder);
        LoadIniText("build", "[Options]\nAllUnlocked=0\nEncyclopediaUnlocked=1\n");
        SetUnlockEverything(false);
    }
    void TearDown() override
    {
        ProfileList::Get().Clear();
        // The process has to leave the scratch folder before it is removed, since some systems
        // refuse to delete a working directory.
        fs::current_path(previous);
        fs::remove_all(folder);
        LoadIniText("Maps", "[List]\nNames=\n[Worlds]\nList=\nMapsCount=\n");
    }

    // A map file whose header carries `fogStart`, written as the map writer writes headers.
    static void WriteMap(const std::string& name, float fogStart)
    {
        CMap map;
        map.header.fogStart = fogStart;
        ASSERT_TRUE(map.SaveHeader(OvString(("Maps/" + name + ".map").c_str())));
    }

    fs::path previous;
    fs::path folder;
    MapCatalogue catalogue;
};

TEST_F(MapCatalogueTest, MapsTakeTheirPlacesInTheWorldsInOrder)
{
    for (const char* name : {"M1", "M2", "M3", "M4", "M5"})
        WriteMap(name, 10.0f);
    // M2 has no unlock id: it is left out, yet M3 still opens the second world.
    LoadIniText("Maps",
            "[Worlds]\nList=A,B\nMapsCount=2,2\n[List]\nNames=M1,M2,M3,M4,M5\n"
            "[M1]\nUnlockID=0\n[M3]\nUnlockID=2\n[M4]\nUnlockID=3\n[M5]\nUnlockID=4\n");
    catalogue.Load();
    EXPECT_EQ(Names(catalogue.Names()), (std::vector<std::string>{"M1", "M3", "M4", "M5"}));
    // The counts 2,2 give M1 and M2 to A, then M3 and M4 to B. M2 uses up its place without being
    // listed, and M5, beyond the four counted places, stays in the last world.
    const std::pair<const char*, const char*> worlds[] = {{"M1", "A"}, {"M2", ""}, {"M3", "B"}, {"M4", "B"}, {"M5", "B"}, {"Other", ""}};
    for (const auto& [map, world] : worlds)
        EXPECT_EQ(catalogue.GetWorldName(OvString(map)), world) << map;
    EXPECT_EQ(catalogue.Maps().FindValue(OvString("M4"))->unlockId, 3);
}

TEST_F(MapCatalogueTest, MissingAndCutFilesAreHandled)
{
    WriteMap("Whole", 123.0f);
    {
        // A head and three bytes of a header record.
        std::ofstream out(folder / "Maps" / "Cut.map", std::ios::binary);
        const char bytes[] = {1, 0, 0, 0, 18, 0, 0};
        out.write(bytes, sizeof bytes);
    }
    LoadIniText("Maps",
            "[Worlds]\nList=W\nMapsCount=3\n[List]\nNames=Whole,Gone,Cut\n"
            "[Whole]\nUnlockID=0\n[Gone]\nUnlockID=1\n[Cut]\nUnlockID=1000\n");
    // Has to exist before Load(), whose trace it collects.
    OvDebugTraceCapture capture;
    catalogue.Load();
    EXPECT_TRUE(capture.Contains("MISSING MAP Gone"));
    EXPECT_EQ(Names(catalogue.Names()), (std::vector<std::string>{"Whole"}));
    EXPECT_FLOAT_EQ(catalogue.Maps().FindValue(OvString("Whole"))->header.fogStart, 123.0f);

    // With a valid id the cut header stays catalogued with defaults for what it lacks.
    LoadIniText("Maps", "[Cut]\nUnlockID=2\n");
    // A second Load() starts afresh: Whole is listed once, not twice.
    catalogue.Load();
    EXPECT_EQ(Names(catalogue.Names()), (std::vector<std::string>{"Whole", "Cut"}));
    const MapDescriptor* cut = catalogue.Maps().FindValue(OvString("Cut"));
    ASSERT_NE(cut, nullptr);
    EXPECT_FLOAT_EQ(cut->header.fogStart, CMapHeader().fogStart);
    EXPECT_EQ(cut->world, "W");
}

TEST_F(MapCatalogueTest, TheEncyclopediaListsEveryMapWhileRacesListTheUnlockedOnes)
{
    WriteMap("Open", 1.0f);
    WriteMap("Locked", 1.0f);
    LoadIniText("Maps", "[List]\nNames=Open,Locked\n[Open]\nUnlockID=0\n[Locked]\nUnlockID=1\n");
    catalogue.Load();
    ProfileList& profiles = ProfileList::Get();
    CProfile* pilot = profiles.Add(OvString("Pilot"));
    ASSERT_NE(pilot, nullptr);
    profiles.SetCurrent(pilot);
    // The flags are indexed by unlock id, so 0 is Open and 1 is Locked.
    pilot->SetFlag(TableMaps, 0, true);
    pilot->SetFlag(TableMaps, 1, false);

    OvStringList list;
    // The list is refilled, not extended: the same object is passed three times and holds no names
    // left from the call before.
    catalogue.ListAvailable(list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Open"}));
    catalogue.ListAvailable(list, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Open", "Locked"}));

    // An id taken away since loading is never listed.
    LoadIniText("Maps", "[Locked]\nUnlockID=-1\n");
    catalogue.ListAvailable(list, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Open"}));
}
}  // namespace
