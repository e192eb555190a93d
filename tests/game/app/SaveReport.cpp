// Test support for the driven journey: reads a save folder's "profiles.sav" and "Highscores.sav"
// with the game's own readers and prints what they hold, one fact a line, for a script to check:
//   profile <name> [current]
//   flag <name> <table> <id>          (every set entry of the fourteen unlock tables)
//   highscore <difficulty> <tournament> <place> <name> <score> <time>
// Usage: save_report <save folder>

#include <cstdio>
#include <string>

#include "Engine/foundation/OvString.h"
#include "game/frontend/CProfile.h"
#include "game/frontend/HighscoreTable.h"

namespace
{
constexpr const char* kTableNames[ProfileTableCount] = {
    "ShipsD0",         "ShipsD1",         "ShipsD2",   "Maps",          "Worlds",
    "Weapons",         "Histories",       "Stories",   "TournamentsD0", "TournamentsD1",
    "TournamentsD2",   "TournamentsWonD0", "TournamentsWonD1", "TournamentsWonD2"};

void ReportProfiles(const std::string& folder)
{
    ProfileList list;
    list.LoadFrom(OvString((folder + "/profiles.sav").c_str()));
    for (CProfile* profile : list.Profiles())
    {
        std::printf("profile %s%s\n", profile->name.Text(), profile == list.Current() ? " current" : "");
        for (int32_t table = 0; table < ProfileTableCount; ++table)
            for (int32_t id = 0; id < CProfile::kIdCount; ++id)
                if (profile->HasFlag(static_cast<ProfileTable>(table), id))
                    std::printf("flag %s %s %d\n", profile->name.Text(), kTableNames[table], id);
    }
}

void ReportHighscores(const std::string& folder)
{
    HighscoreTable table(OvString((folder + "/" + HighscoreTable::kFileName).c_str()));
    table.Load();
    for (int32_t difficulty = 0; difficulty < HighscoreTable::kDifficulties; ++difficulty)
        for (TournamentHighscores& results : table.Tournaments(difficulty))
            for (int32_t place = 0; place < TournamentHighscores::kPlaces; ++place)
            {
                const SHighscore& entry = results.entries[place];
                if (entry.name.IsEmpty())
                    continue;
                std::printf("highscore %d %d %d %s %d %.2f\n", difficulty, results.tournament, place + 1,
                            entry.name.Text(), entry.score, entry.time);
            }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: save_report <save folder>\n");
        return 2;
    }
    ReportProfiles(argv[1]);
    ReportHighscores(argv[1]);
    return 0;
}
