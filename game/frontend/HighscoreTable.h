#pragma once

#include <cstdint>

#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

// One tournament result of the high-score table.
struct SHighscore
{
    SHighscore() = default;
    SHighscore(const SHighscore&) = default;
    SHighscore& operator=(const SHighscore&) = default;
    virtual ~SHighscore() = default;

    OvString name;
    int32_t frags = 0;
    int32_t score = 0;
    float time = 0.0f;  // seconds
};

// The ten best results of one tournament on one campaign difficulty, highest score first; places
// without a result hold default entries.
struct TournamentHighscores
{
    static constexpr int32_t kPlaces = 10;

    int32_t tournament = 0;  // the tournament's number, counted from 1
    SHighscore entries[kPlaces];
};

// The ten best results of every tournament on each of the three campaign difficulties. The file
// "Highscores.sav" is the only lasting copy: every operation reads it again first, every insertion
// writes it back at once, and the table is never saved at exit.
class HighscoreTable
{
public:
    static constexpr int32_t kFileVersion = 13;
    static constexpr int32_t kDifficulties = 3;
    static constexpr const char* kFileName = "Highscores.sav";
    // Where a damaged file is kept before the first save replaces it (beside it, this suffix added).
    static constexpr const char* kDamagedSuffix = ".damaged";

    // The table of "Highscores.sav" in the save folder (looked up at every operation).
    HighscoreTable() = default;
    // A table kept in the file at `path` (tests, tools).
    explicit HighscoreTable(const OvString& path) : fixedPath(path), hasFixedPath(true) {}
    HighscoreTable(const HighscoreTable&) = delete;
    HighscoreTable& operator=(const HighscoreTable&) = delete;

    // The game's one table.
    static HighscoreTable& Instance();

    // Empties the table and reads the file. A missing or unreadable file, or a version below 13,
    // leaves it empty; a file that ends before its counts are met keeps the records read in full.
    void Load();
    // Writes the whole table (a temporary file renamed over the old one). A damaged file read by
    // the last Load is first copied aside, and stays when that fails. Failure leaves the old file
    // and only makes a trace; the result is for tests.
    bool Save();

    // The results of `tournament` on `difficulty` (0..2), or null. Loads first.
    TournamentHighscores* Find(int32_t difficulty, int32_t tournament);
    // A copy of the entry at `place` (0..9), or a default entry when there is none. Loads first.
    SHighscore Get(int32_t difficulty, int32_t tournament, int32_t place);
    // Puts a result after every result with the same or a higher score, dropping the tenth place;
    // a result below all ten changes nothing. Loads first and saves last, also when nothing changed.
    void Insert(int32_t difficulty, int32_t tournament, const OvString& name, int32_t frags, int32_t score,
                float time);

    // The tournaments of one difficulty (0..2) as last loaded, in the order of their first result
    // (or of the file).
    OvList<TournamentHighscores>& Tournaments(int32_t difficulty) { return lists[difficulty]; }
    // Whether the last Load stopped before the file's counts were met.
    bool LoadedDamaged() const { return loadedDamaged; }

private:
    OvString FilePath() const;
    void Clear();
    bool ReadFrom(const OvString& path);
    bool KeepDamagedCopy(const OvString& path);
    static bool IsDifficulty(int32_t difficulty) { return difficulty >= 0 && difficulty < kDifficulties; }

    OvList<TournamentHighscores> lists[kDifficulties];
    OvString fixedPath;
    bool hasFixedPath = false;
    bool loadedDamaged = false;
};
